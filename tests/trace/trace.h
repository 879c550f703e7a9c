#pragma once

// The trace tool's work over streams, so that the tool and the golden test run the same
// code: one generate of the real generator on a recording drawing area, printed fill by
// fill.
//
// in:  "W H" (the map's size in twips), then one draw per line, in the order taken.
// out: "clear", then per fill "x y value r g b left top width height", then
//      "draws N paints M", every line ended by a bare "\n". Bad input: one line on err,
//      status 2, nothing on out.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/generate.h"
#include "tests/support/recording.h"

namespace tracetool {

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
inline std::optional<float> parsefloat(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return {};
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return {};
    return value;
}

inline std::string trimmed(std::string line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

inline cloud::Extent readsize(std::istream& in) {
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

inline std::vector<float> readdraws(std::istream& in) {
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

inline std::string trace(cloud::Extent size, const std::vector<float>& draws) {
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

// Reads a run's input from in and writes its trace to out; the status for the tool's exit.
inline int cloudtrace(std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        const cloud::Extent size = readsize(in);
        const std::vector<float> draws = readdraws(in);
        out << trace(size, draws) << std::flush;
        return 0;
    } catch (const Failure& failure) {
        err << "cloudtrace: " << failure.message << "\n";
    } catch (const testing_support::OutOfDraws& ranout) {
        err << "cloudtrace: ran out of draws after " << ranout.taken << "\n";
    }
    return 2;
}

}  // namespace tracetool
