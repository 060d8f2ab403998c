#pragma once
// The engraver's truth for the object tests: what svg_truth.py wrote from LilyPond's SVG output
// of tests/data/objects/objects.ly (every drawn primitive of the grobs named by output-attributes,
// in the SVG's page units), scaled here to the pixels of a page rendered from the same score.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace objects_test {

constexpr int32_t kNoValue = -999;

struct TruthItem {
    std::string grob;        // the class: NoteHead, Stem, BarLine, ...
    int32_t log = kNoValue;  // noteheads: duration log
    int32_t size = kNoValue; // noteheads: font size (grace heads are smaller)
    int32_t pos = kNoValue;  // noteheads: staff position
    std::string primitive;   // rect, line or shape
    // Pixels. rect and shape: box x0, y0, x1, y1 (shape: then its left end x, y, its right end
    // x, y, and the least and greatest row of its points with the control points of its
    // curves); line: x0, y0, x1, y1 and the stroke width.
    double v[10] = {};

    double Left() const { return primitive == "line" ? std::min(v[0], v[2]) : v[0]; }
    double Right() const { return primitive == "line" ? std::max(v[0], v[2]) : v[2]; }
    double Top() const { return primitive == "line" ? std::min(v[1], v[3]) : v[1]; }
    double Bottom() const { return primitive == "line" ? std::max(v[1], v[3]) : v[3]; }
    double CentreX() const { return (Left() + Right()) / 2; }
    double CentreY() const { return (Top() + Bottom()) / 2; }
};

// A stave of the truth: its five line rows (pixels, top first) and its columns.
struct TruthStave {
    double lines[5] = {};
    double left = 0;
    double right = 0;
    double Space() const { return (lines[4] - lines[0]) / 4; }
    double Middle() const { return lines[2]; }
    // The staff position (half spaces below the middle line) nearest a row.
    int32_t PositionOf(double row) const {
        return int32_t(std::lround((row - Middle()) / (Space() / 2)));
    }
};

struct EngravedTruth {
    double scale = 0; // pixels per SVG unit
    std::vector<TruthItem> items;
    std::vector<TruthStave> staves; // top to bottom

    std::vector<const TruthItem*> Of(const std::string& grob) const {
        std::vector<const TruthItem*> out;
        for (const TruthItem& item : items)
            if (item.grob == grob)
                out.push_back(&item);
        return out;
    }
    // The stave a ledger line at a row belongs to: the nearest one that it lies a whole number
    // of spaces beyond (staves of a system are often a whole number of spaces apart).
    int32_t LedgerStave(double row) const {
        int32_t best = -1;
        double bestDistance = 1e30;
        for (size_t i = 0; i < staves.size(); ++i) {
            const double spaces = std::fabs(row - staves[i].Middle()) / staves[i].Space();
            if (spaces >= 2.5 && spaces <= 8.5 && std::fabs(spaces - std::round(spaces)) < 0.15 &&
                spaces < bestDistance) {
                bestDistance = spaces;
                best = int32_t(i);
            }
        }
        return best;
    }
    // The truth stave whose lines are nearest a row.
    int32_t StaveNear(double row) const {
        int32_t best = -1;
        double bestDistance = 1e30;
        for (size_t i = 0; i < staves.size(); ++i) {
            const double d = std::fabs(row - staves[i].Middle());
            if (d < bestDistance) {
                bestDistance = d;
                best = int32_t(i);
            }
        }
        return best;
    }
};

inline int32_t ReadAttribute(const std::string& text) {
    return text == "-" ? kNoValue : std::stoi(text);
}

// Reads the truth file for a page rendered at dpi; false when it cannot be read.
inline bool LoadEngravedTruth(const std::string& path, int32_t dpi, EngravedTruth& truth) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return false;
    std::istringstream head(line);
    std::string word;
    double width = 0, height = 0, millimetres = 0;
    if (!(head >> word >> width >> height >> millimetres) || word != "page" || width <= 0)
        return false;
    truth = {};
    truth.scale = millimetres / width * dpi / 25.4;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TruthItem item;
        std::string log, size, pos;
        fields >> item.grob >> log >> size >> pos >> item.primitive;
        item.log = ReadAttribute(log);
        item.size = ReadAttribute(size);
        item.pos = ReadAttribute(pos);
        const int32_t n = item.primitive == "rect" ? 4 : item.primitive == "line" ? 5 : 10;
        for (int32_t i = 0; i < n; ++i) {
            fields >> item.v[i];
            item.v[i] *= truth.scale;
        }
        if (!fields)
            return false;
        truth.items.push_back(item);
    }
    // Staff lines: a stave's five lines share their columns.
    std::vector<const TruthItem*> lines = truth.Of("StaffSymbol");
    std::sort(lines.begin(), lines.end(),
              [](const TruthItem* a, const TruthItem* b) { return a->v[1] < b->v[1]; });
    for (size_t i = 0; i + 5 <= lines.size(); i += 5) {
        TruthStave s;
        for (int32_t k = 0; k < 5; ++k)
            s.lines[k] = lines[i + k]->v[1];
        s.left = lines[i]->Left();
        s.right = lines[i]->Right();
        truth.staves.push_back(s);
    }
    return lines.size() % 5 == 0;
}

} // namespace objects_test
