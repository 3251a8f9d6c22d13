// floor-plan PLAN [OUTPUT]: reads an ASCII floor plan and writes the floor's Lua file, or prints
// it when no output is named. Status 0 done, 1 a bad plan or a file that cannot be read or
// written, 2 wrong arguments.
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanArrays.h"
#include "tools/tool-files/ReplacingWrite.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

namespace {

using Fenmoor::Tools::FloorPlan::CFloorPlan;

int usage() {
    std::cerr << "usage: floor-plan <plan.txt> [<output.lua>]\n"
                 "  Turns an ASCII floor plan into the floor's Lua file: its size, start and the map's\n"
                 "  cell-type and room arrays in Base64. Without an output file it prints the file.\n"
                 "  One character per cell, one line per row; lines beginning with ';' are comments:\n"
                 "    ' ' None   '#' Wall   'H' HardWall   '.' Floor   '~' Water\n"
                 "    'o' Floor in a room   'w' Water in a room\n"
                 "    '+' gate: corridor floor beside the room it leads into\n"
                 "    '@' start: floor in a room (exactly one)\n"
                 "  Rooms are rectangles of room cells with two cells at least between rooms.\n";
    return 2;
}

bool readFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        return usage();
    }
    const std::filesystem::path input = argv[1];
    std::string text;
    if (!readFile(input, text)) {
        std::cerr << "floor-plan: cannot read " << input.string() << "\n";
        return 1;
    }
    CFloorPlan plan;
    std::string error;
    if (!plan.parseText(text, error)) {
        std::cerr << "floor-plan: " << input.string() << ": " << error << "\n";
        return 1;
    }
    if (!plan.hasStart()) {
        std::cerr << "floor-plan: " << input.string() << ": the plan has no start '@'\n";
        return 1;
    }
    // The heading names the plan by its folder and file only, so the output does not depend on
    // where the sources lie.
    const std::string sourceName = (input.parent_path().filename() / input.filename()).generic_string();
    const std::string lua = Fenmoor::Tools::FloorPlan::writePlanLua(plan, sourceName);
    if (argc == 2) {
        std::cout << lua;
        return std::cout.flush() ? 0 : 1;
    }
    if (!Tavrin::Tools::writeFileReplacing(argv[2], lua.data(), lua.size())) {
        std::cerr << "floor-plan: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
