/*
 * Turns the command line into one call of packFolder, listArchive or extractArchive, and the
 * result into an exit code. A single pass sorts everything after the command into a PackOptions
 * and a list of positionals, so options may stand before, between or after the paths. The command
 * is matched only after that pass, by its name together with the number of positionals. The exit
 * code is 0 for success, 1 for a failed operation with its reason on stderr, and 2 for a refused
 * command line.
 */
#include "tools/tfa-pack/ArchivePacker.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Returns 2 so that main can leave with the code for a bad command line in one statement.
int usage() {
    std::cerr << "usage:\n"
                 "  tfa-pack pack <folder> <archive> [--plain] [--key N] [--resident PATTERN]...\n"
                 "                [--add NAME=FILE]... [--add-named NAME=FILE]...\n"
                 "      Packs every file below the folder (dot files left out; \"-\" for no folder).\n"
                 "      Names are relative paths with backslashes; .lua sources (any case) get \".lcd\"\n"
                 "      appended; names differing only in case are refused; the archive itself is left out.\n"
                 "      Leading \"%2E%2E\" folders stand for \"..\": \"%2E%2E/sample/x.lua\" is stored as\n"
                 "      \"..\\sample\\x.lua.lcd\", a name the game asks for as it stands.\n"
                 "      Scrambled with the game's key unless --plain; --resident marks matching\n"
                 "      entries ('*' and '?' wildcards) to be loaded when the archive is mounted.\n"
                 "      --add stores a file under a name below the folder; --add-named under the\n"
                 "      name the game asks for, which may begin with \"..\" folders.\n"
                 "  tfa-pack list <archive> [--key N]\n"
                 "  tfa-pack extract <archive> <folder> [--key N]\n"
                 "      Writes nothing outside the folder: an entry named above it (leading \"..\")\n"
                 "      goes below \"%2E%2E\" folders, so that packing the folder gives the archive back.\n";
    return 2;
}

bool parseKey(const char* text, uint8_t& key) {
    char* end = nullptr;
    // Base 0 reads the prefix, so 26, 0x1A and 032 all give 26. A number too large for the type
    // comes back as the largest value and fails the range test.
    const unsigned long value = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || value > 255) {
        std::cerr << "tfa-pack: key must be a number from 0 to 255: " << text << "\n";
        return false;
    }
    key = static_cast<uint8_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace Tavrin::Tools;
    if (argc < 3) {
        return usage();
    }
    const std::string command = argv[1];
    std::vector<std::string> positional;
    PackOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last skips its own branch and falls through to
        // the "--" test, which prints the usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--plain") {
            options.scramble = false;
        } else if (arg == "--key" && hasValue) {
            if (!parseKey(argv[++i], options.key)) {
                return 2;
            }
        } else if (arg == "--resident" && hasValue) {
            options.residentPatterns.push_back(argv[++i]);
        } else if ((arg == "--add" || arg == "--add-named") && hasValue) {
            const std::string argument = argv[++i];
            // The first '=' splits, so a=b=c gives the name a and the file b=c.
            const size_t equals = argument.find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
                std::cerr << "tfa-pack: " << arg << " wants NAME=FILE: " << argument << "\n";
                return 2;
            }
            (arg == "--add" ? options.extraFiles : options.namedFiles)
                .emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
        } else if (arg.rfind("--", 0) == 0) {
            // A lone "-" does not get here: it has one dash and stays positional, for pack to read
            // as no folder.
            return usage();
        } else {
            positional.push_back(arg);
        }
    }

    std::string error;
    bool ok = false;
    if (command == "pack" && positional.size() == 2) {
        const std::filesystem::path folder =
            positional[0] == "-" ? std::filesystem::path() : std::filesystem::path(positional[0]);
        ok = packFolder(folder, positional[1], options, error);
    } else if (command == "list" && positional.size() == 1) {
        ok = listArchive(positional[0], options.key, std::cout, error);
    } else if (command == "extract" && positional.size() == 2) {
        ok = extractArchive(positional[0], options.key, positional[1], error);
    } else {
        return usage();
    }
    if (!ok) {
        std::cerr << "tfa-pack: " << error << "\n";
        return 1;
    }
    return 0;
}
