// cloudtrace: runs one generate of the real generator on a recording drawing area and
// prints what it painted, for tests and for looking at a run cell by cell.
//
// stdin:  "W H" (the map's size in twips), then one draw per line, in the order taken.
// stdout: "clear", then per fill "x y value r g b left top width height", then
//         "draws N paints M". Bad input: one line on stderr, exit status 2, no stdout.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/generate.h"
#include "tests/support/recording.h"

namespace {

struct Failure {
    std::string message;
};

struct Fill {
    float left, top, width, height;
    cloud::Colour colour;
};

// Records the fills; with a cloud to look at, also the value each fill shows.
struct TraceArea {
    cloud::Extent size;
    const cloud::Cloud* cloud = nullptr;
    bool cleared = false;
    std::vector<Fill> fills;
    std::vector<float> values;

    cloud::Extent extent() const { return size; }
    void clear() { cleared = true; }
    void fill(float left, float top, float width, float height, cloud::Colour colour) {
        fills.push_back({left, top, width, height, colour});
        if (cloud) {
            values.push_back(cloud->grid[static_cast<int>(left) + 1][static_cast<int>(top) + 1]);
        }
    }
};

// A whole decimal number as one float, or nothing if the text is anything else.
std::optional<float> parsefloat(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return {};
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return {};
    return value;
}

std::string trimmed(std::string line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

cloud::Extent readsize(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) throw Failure{"missing the size line \"W H\""};
    std::istringstream fields(trimmed(line));
    std::string width, height, extra;
    fields >> width >> height >> extra;
    const auto w = parsefloat(width), h = parsefloat(height);
    if (!w || !h || !extra.empty() || *w < 0 || *h < 0)
        throw Failure{"the size line must be two sizes in twips, \"W H\", not \"" + line + "\""};
    return {*w, *h};
}

std::vector<float> readdraws(std::istream& in) {
    std::vector<float> draws;
    std::string line;
    for (int number = 2; std::getline(in, line); ++number) {
        line = trimmed(line);
        if (line.empty()) continue;
        const auto draw = parsefloat(line);
        if (!draw || *draw < 0 || *draw >= 1)
            throw Failure{"line " + std::to_string(number) +
                          ": a draw must be a number with 0 <= r < 1, not \"" + line + "\""};
        draws.push_back(*draw);
    }
    return draws;
}

std::string trace(cloud::Extent size, const std::vector<float>& draws) {
    // The cells' indices and values come from a second run with the same draws on an
    // area of 257 x 257 twips, where each cell is one twip and a fill's corner names it.
    auto state = std::make_unique<cloud::Cloud>();
    TraceArea cells;
    cells.size = {cloud::cells, cloud::cells};
    cells.cloud = state.get();
    testing_support::ScriptedRandom forcells{draws};
    cloud::generate(*state, cells, forcells);

    auto picture = std::make_unique<cloud::Cloud>();
    TraceArea map;
    map.size = size;
    testing_support::ScriptedRandom random{draws};
    cloud::generate(*picture, map, random);

    std::string out = map.cleared ? "clear\n" : "";
    char line[256];
    for (std::size_t i = 0; i < map.fills.size(); ++i) {
        const Fill& f = map.fills[i];
        std::snprintf(line, sizeof line, "%d %d %.9g %d %d %d %.9g %.9g %.9g %.9g\n",
                      static_cast<int>(cells.fills[i].left) + 1,
                      static_cast<int>(cells.fills[i].top) + 1, cells.values[i],
                      cloud::red(f.colour), cloud::green(f.colour), cloud::blue(f.colour), f.left,
                      f.top, f.width, f.height);
        out += line;
    }
    std::snprintf(line, sizeof line, "draws %zu paints %zu\n", random.taken, map.fills.size());
    return out + line;
}

}  // namespace

int main() {
    try {
        const cloud::Extent size = readsize(std::cin);
        const std::vector<float> draws = readdraws(std::cin);
        std::fputs(trace(size, draws).c_str(), stdout);
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "cloudtrace: %s\n", failure.message.c_str());
    } catch (const testing_support::OutOfDraws& out) {
        std::fprintf(stderr, "cloudtrace: ran out of draws after %zu\n", out.taken);
    }
    return 2;
}
