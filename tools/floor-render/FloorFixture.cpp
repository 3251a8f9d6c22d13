/*
 * Turns the text of a floor fixture into the fields of CFloorFixture and gives up at the first bad
 * statement, naming its line. The text is split into lines first, so that a plan can take a whole
 * block of them while the other statements take one each. Values that can be judged alone are
 * checked as they are read. Checks that need several statements together, such as a step against
 * the cell size or an object against the plan, wait until the last line is read, so statements may
 * come in any order.
 */
#include "tools/floor-render/FloorFixture.h"

#include <cmath>
#include <sstream>

namespace Fenmoor::Tools::FloorRender {

namespace {

// Far beyond any screen: an offset past it is a mistake, not a placement.
constexpr float kMaxMiniMapOffset = 4096.0f;
// Also the first bound on a step, since the fixture's own cell size may stand further down the
// text.
constexpr float kMaxCellSize = 512.0f;

// Each byte becomes one UTF-16 unit with no decoding, so a UTF-8 sequence would not come out as
// its character.
std::u16string widen(const std::string& text) {
    // Archive paths in fixtures are ASCII.
    return std::u16string(text.begin(), text.end());
}

// Only the exact lower-case words count. On a missing or different word the value keeps what it
// had.
bool readSwitch(std::istringstream& words, bool& value) {
    std::string word;
    if (!(words >> word) || (word != "on" && word != "off")) {
        return false;
    }
    value = word == "on";
    return true;
}

// Writes the kind only when the word is known, so a false return leaves the caller's default in
// place.
bool readCells(const std::string& word, FloorPlan::EChipLayerKind& kind) {
    using FloorPlan::EChipLayerKind;
    if (word == "floor") {
        kind = EChipLayerKind::Floor;
    } else if (word == "water") {
        kind = EChipLayerKind::Water;
    } else if (word == "wall") {
        kind = EChipLayerKind::Wall;
    } else if (word == "glow") {
        kind = EChipLayerKind::Glow;
    } else {
        return false;
    }
    return true;
}

} // namespace

// Fields are set as their lines are read, so after a false return the statements before the bad
// one have already taken effect. Layers and objects are appended, so a second call on the same
// fixture adds to the first one's; parse each file into a fresh fixture.
bool CFloorFixture::parseText(std::string_view text, std::string& error) {
    std::vector<std::string> lines;
    // The braces matter: with parentheses this line would declare a function instead of a stream.
    std::istringstream input{std::string(text)};
    for (std::string line; std::getline(input, line);) {
        // The caller reads the file in binary mode, so CRLF line ends arrive whole. A '\r' left in
        // place would keep "end" from matching below and would end up in the plan's rows.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    bool sawPlan = false;
    int players = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        // A ';' starts a comment only as the very first character. A line of spaces is not empty
        // and ends as an unknown statement.
        if (line.empty() || line[0] == ';') {
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "plan") {
            std::vector<std::string> rows;
            size_t end = i + 1;
            // Rows are taken as they stand, blank lines and lines with ';' included. The closing
            // line must be exactly "end", with no spaces around it.
            while (end < lines.size() && lines[end] != "end") {
                rows.push_back(lines[end]);
                ++end;
            }
            if (end == lines.size()) {
                error = where + "the plan has no \"end\"";
                return false;
            }
            std::string planError;
            if (!plan.parse(rows, planError)) {
                error = where + "plan: " + planError;
                return false;
            }
            sawPlan = true;
            // The loop's own increment then steps past "end". With "plan" at index 4 and three
            // rows, end is 8 and reading goes on at index 9.
            i = end;
        } else if (keyword == "cell-size") {
            int value = 0;
            // Read as a signed int so that "-5" fails the range check instead of wrapping to a
            // large unsigned size.
            if (!(words >> value) || value < 8 || value > static_cast<int>(kMaxCellSize)) {
                error = where + "cell-size takes a size from 8 to 512";
                return false;
            }
            cellSize = static_cast<uint32_t>(value);
        } else if (keyword == "updates") {
            int value = 0;
            if (!(words >> value) || value < 1 || value > 1000) {
                error = where + "updates takes a count from 1 to 1000";
                return false;
            }
            updates = static_cast<uint32_t>(value);
        } else if (keyword == "darkness" || keyword == "minimap" || keyword == "map-view") {
            bool& value = keyword == "darkness" ? darkness : keyword == "minimap" ? miniMap : mapView;
            if (!readSwitch(words, value)) {
                error = where + keyword + " takes on or off";
                return false;
            }
        } else if (keyword == "minimap-offset") {
            float x = 0.0f;
            float y = 0.0f;
            // Written as "not within" rather than "beyond" so that a NaN, which compares false
            // with everything, would be refused too.
            if (!(words >> x >> y) || !(std::abs(x) <= kMaxMiniMapOffset) ||
                !(std::abs(y) <= kMaxMiniMapOffset)) {
                error = where + "minimap-offset takes X Y in pixels from -4096 to 4096";
                return false;
            }
            miniMapOffsetX = x;
            miniMapOffsetY = y;
        } else if (keyword == "step") {
            float x = 0.0f;
            float y = 0.0f;
            // This bounds the step by the largest cell allowed; the fixture's own cell size is
            // applied after the loop.
            if (!(words >> x >> y) || !(std::abs(x) <= kMaxCellSize) || !(std::abs(y) <= kMaxCellSize)) {
                error = where + "step takes DX DY in pixels, each at most a cell";
                return false;
            }
            stepX = x;
            stepY = y;
        } else if (keyword == "hud") {
            std::string script;
            int floor = 0;
            int life = 0;
            int maxLife = 0;
            // The number checks run only once all four words have been read, because || stops at
            // the first failure. Life 0 is accepted, and so is life equal to MAX.
            if (!(words >> script >> floor >> life >> maxLife) || floor < 1 || floor > 99 || life < 0 ||
                maxLife < 1 || life > maxLife || maxLife > 9999) {
                error =
                    where + "hud takes SCRIPT FLOOR LIFE MAX (floor 1 to 99, life 0 to MAX, MAX 1 to 9999)";
                return false;
            }
            hud.script = widen(script);
            hud.floorNumber = floor;
            hud.life = life;
            hud.maxLife = maxLife;
        } else if (keyword == "explored") {
            std::string word;
            words >> word;
            if (word != "all" && word != "room") {
                error = where + "explored takes all or room";
                return false;
            }
            exploreAll = word == "all";
        } else if (keyword == "layer") {
            std::string name, picture, cells;
            int edge = -1;
            CFixtureLayer layer;
            if (!(words >> name >> picture >> edge >> cells) || (edge != 0 && edge != 1) ||
                !readCells(cells, layer.cells)) {
                error = where + "layer takes NAME PICTURE EDGE(0|1) CELLS(floor|water|wall|glow)";
                return false;
            }
            // A word read from the stream cannot be empty, so "-" stands for the empty name.
            layer.name = name == "-" ? std::u16string() : widen(name);
            layer.picture = widen(picture);
            layer.edge = edge == 1;
            layers.push_back(layer);
        } else if (keyword == "player" || keyword == "enemy" || keyword == "npc" || keyword == "item" ||
                   keyword == "landform") {
            CFixtureObject object;
            std::string picture;
            if (!(words >> object.cell.x >> object.cell.y >> picture)) {
                error = where + keyword + " takes X Y PICTURE";
                return false;
            }
            object.picture = widen(picture);
            // Landform is the fallback, which holds because the branch admits just these five
            // keywords. A new object keyword needs its own case here or it would become a
            // landform.
            object.kind = keyword == "player"  ? CFixtureObject::Player
                          : keyword == "enemy" ? CFixtureObject::Enemy
                          : keyword == "npc"   ? CFixtureObject::NonPlayer
                          : keyword == "item"  ? CFixtureObject::Item
                                               : CFixtureObject::Landform;
            players += object.kind == CFixtureObject::Player ? 1 : 0;
            objects.push_back(object);
        } else {
            error = where + "unknown statement \"" + keyword + "\"";
            return false;
        }
        std::string extra;
        // Catches leftovers of a number as well: "cell-size 96.5" reads 96 and leaves ".5" to be
        // refused here.
        if (keyword != "plan" && words >> extra) {
            error = where + "unexpected \"" + extra + "\"";
            return false;
        }
    }
    // Comes before the object check, which needs the plan's width and height.
    if (!sawPlan) {
        error = "the file has no plan";
        return false;
    }
    if (players != 1) {
        error = "a fixture floor needs exactly one player";
        return false;
    }
    // With the default cell size of 96, a step of 120 passes the earlier bound of 512 and is
    // refused here, while -96 is still accepted.
    if (std::abs(stepX) > static_cast<float>(cellSize) || std::abs(stepY) > static_cast<float>(cellSize)) {
        error = "the step is longer than a cell";
        return false;
    }
    if ((stepX != 0.0f || stepY != 0.0f) && darkness) {
        error = "a step does not go with the darkness";
        return false;
    }
    for (const CFixtureObject& object : objects) {
        // Cells count from 0, so a plan 20 wide takes x from 0 to 19.
        if (object.cell.x < 0 || object.cell.y < 0 || object.cell.x >= plan.getWidth() ||
            object.cell.y >= plan.getHeight()) {
            error = "an object stands outside the plan at " + std::to_string(object.cell.x) + "," +
                    std::to_string(object.cell.y);
            return false;
        }
    }
    return true;
}

} // namespace Fenmoor::Tools::FloorRender
