/*
 * Reads and writes the page data file. Each stave's geometry, samples and gap go through ReadStave
 * and WritePageStaves, and the anchors, stamp, weights, size and offsets follow. Writing always
 * uses the current layout, while reading accepts every version up to kPageDataVersion and branches
 * on it field by field. ReadPageData hands out the rows as stored and only then shifts the
 * record's rows by the offsets read.
 */
#include "score/page_data_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Samples per line in version-4 files.
constexpr int32_t kOldLineSamples = 256;

// Geometry fields in file order: 0, 2, 1, 3, then 4 to 11.
int16_t* GeometryField(StaffLayoutRow& row, int32_t index) {
    // Index i is the i-th field in the file. Version 0 stops at index 10, so kind keeps the zero
    // that row{} gave it.
    int16_t* const fields[12] = {&row.left,          &row.right,   &row.top,       &row.bottom,
                                 &row.lineThickness, &row.group,   &row.lineCount, &row.slope,
                                 &row.middleX,       &row.middleY, &row.rightY,    &row.kind};
    return fields[index];
}

bool SamplesStorable(const StaffLayoutRow& row) {
    return row.lineCount >= 0 && row.lineCount <= kMaxStaveLines;
}

void ClearStaveExtras(ScoreRecord& record, int32_t stave) {
    record.samplesPresent[stave] = 0;
    record.samplesNeedAdjust[stave] = 0;
    record.lineWarning[stave] = 0;
}

// Version-4 lines hold 256 samples; spread them over 1024 points, interpolating between
// neighbours so the line keeps its shape.
void ExpandOldSamples(const int16_t* old, int16_t* line) {
    for (int32_t i = 0; i < kLineSamples; ++i) {
        int32_t j = i / 4;
        int32_t next = std::min(j + 1, kOldLineSamples - 1);
        int32_t frac = i % 4;
        // Rounded linear blend between neighbours. For example, i = 5 gives j = 1 and frac = 1, so
        // line[5] = (3*old[1] + old[2] + 2) / 4. Points 1020 to 1023 clamp next to 255 and all
        // copy old[255].
        line[i] = static_cast<int16_t>((old[j] * (4 - frac) + old[next] * frac + 2) / 4);
    }
}

// One stave of the file; dest null drops it.
bool ReadStave(CheckedFileInput& in, int32_t version, ScoreRecord& record, int32_t stave,
               bool keep) {
    StaffLayoutRow row{};
    // Line spacing appears from version 3, samples from version 4 and the gap from version 6.
    // Older files get 0.0 and -1 instead.
    int32_t geometryFields = version == 0 ? 11 : 12;
    for (int32_t i = 0; i < geometryFields; ++i)
        *GeometryField(row, i) = static_cast<int16_t>(in.I32());
    row.lineSpacing = version >= 3 ? in.F64() : 0.0;
    bool present = false;
    int32_t warning = 0;
    int32_t perLine = version == 4 ? kOldLineSamples : kLineSamples;
    if (version >= 4) {
        present = in.I32() != 0;
        if (present) {
            warning = in.I32();
            int32_t lines = row.lineCount;
            // The line count is widened to 64 bits before the multiply, so a huge count cannot
            // overflow. A negative count fails the whole read.
            if (lines < 0 || !in.Holds(int64_t{lines} * perLine, 2)) {
                in.Fail();
                return false;
            }
            int16_t old[kOldLineSamples];
            for (int32_t line = 0; line < lines; ++line) {
                // Lines past kMaxStaveLines, and every line of a dropped stave, are still consumed
                // so the input stays aligned. They are just not stored.
                bool stored = keep && line < kMaxStaveLines;
                int16_t* dest = stored ? record.lineSamples[stave][line] : nullptr;
                for (int32_t i = 0; i < perLine; ++i) {
                    int16_t v = static_cast<int16_t>(in.U16BE());
                    if (!stored)
                        continue;
                    if (perLine == kLineSamples)
                        dest[i] = v;
                    else
                        old[i] = v;
                }
                if (stored && perLine != kLineSamples)
                    ExpandOldSamples(old, dest);
            }
        }
    }
    if (version >= 6) {
        row.gapStart = static_cast<int16_t>(in.I32());
        row.gapEnd = static_cast<int16_t>(in.I32());
    } else {
        row.gapStart = -1;
        row.gapEnd = -1;
    }
    // A failed read returns before the record is touched, so record.rows[stave] keeps its previous
    // contents.
    if (!in.Ok())
        return false;
    if (keep) {
        record.rows[stave] = row;
        ClearStaveExtras(record, stave);
        // The flag is set only when lineCount fits lineSamples. This keeps the writer from
        // emitting lines that were never stored.
        record.samplesPresent[stave] = present && SamplesStorable(row) ? 1 : 0;
        record.lineWarning[stave] = warning != 0 ? 1 : 0;
    }
    return true;
}

void ShiftRows(ScoreRecord& record) {
    for (int32_t i = 0; i < record.staveCount; ++i)
        ShiftStaffLayoutRow(record.rows[i], record.xOffset, record.yOffset);
}

bool ReadBody(CheckedFileInput& in, ScoreRecord& record, PageDataLoad& load) {
    int32_t header = in.I32();
    // The top 16 bits must be zero. For example, 0x0703 decodes to version 7 with 3 staves.
    if (!in.Ok() || (header >> 16) != 0 || ((header >> 8) & 0xFF) > kPageDataVersion)
        return false;
    int32_t version = (header >> 8) & 0xFF;
    int32_t staves = header & 0xFF;
    load.version = version;
    for (int32_t i = 0; i < staves; ++i)
        if (!ReadStave(in, version, record, std::min(i, kMaxPageStaves - 1), i < kMaxPageStaves))
            return false;
    record.staveCount = std::min(staves, kMaxPageStaves);

    int32_t anchors = in.I32();
    // Each anchor is four 32-bit fields, so 16 bytes.
    if (anchors < 0 || !in.Holds(anchors, 16))
        return false;
    int32_t kept = std::min(anchors, kMaxAnchors);
    for (int32_t i = 0; i < anchors; ++i) {
        ObjectAnchor a;
        a.x0 = in.I32();
        a.x1 = in.I32();
        a.y0 = in.I32();
        a.y1 = in.I32();
        if (i < kept)
            record.anchors[i] = a;
    }
    // Zeroed first because files before version 2 carry no weights.
    std::fill(record.anchorWeights, record.anchorWeights + kept, 0.0f);
    load.stamp = in.I32();
    if (!in.Ok())
        return false;
    record.anchorCount = static_cast<int16_t>(kept);
    if (version < 2)
        return true;
    for (int32_t i = 0; i < anchors; ++i) {
        // Before version 7, weights are integers in thousandths, so 1500 becomes 1.5f.
        float weight = version >= 7 ? in.F32() : in.I32() / 1000.0f;
        if (i < kept)
            record.anchorWeights[i] = weight;
    }
    int32_t width = in.I32();
    int32_t height = in.I32();
    int32_t xOffset = in.I32();
    int32_t yOffset = in.I32();
    if (!in.Ok())
        return false;
    // Files of the page store carry no size; the record keeps the score's.
    if (width > 0 && height > 0) {
        record.pageWidth = width;
        record.pageHeight = height;
    }
    record.xOffset = xOffset;
    record.yOffset = yOffset;
    // Version 2 files onward report a size even when it is non-positive and the record keeps its
    // own.
    load.hasSize = true;
    return true;
}

} // namespace

void WritePageStaves(CheckedFileOutput& out, const ScoreRecord& record, const StaffLayoutRow* rows,
                     int32_t staves) {
    for (int32_t s = 0; s < staves; ++s) {
        StaffLayoutRow row = rows[s];
        for (int32_t i = 0; i < 12; ++i)
            out.I32(*GeometryField(row, i));
        out.F64(row.lineSpacing);
        // This uses the same test as the reader, so a flag set on a row with an out-of-range
        // lineCount writes no samples.
        bool present = record.samplesPresent[s] != 0 && SamplesStorable(row);
        out.I32(present ? 1 : 0);
        if (present) {
            out.I32(record.lineWarning[s] != 0 ? 1 : 0);
            // Samples are always written at 1024 per line, big-endian, which is the layout that
            // version 5 and later read.
            for (int32_t line = 0; line < row.lineCount; ++line)
                for (int32_t i = 0; i < kLineSamples; ++i)
                    out.U16BE(static_cast<uint16_t>(record.lineSamples[s][line][i]));
        }
        out.I32(row.gapStart);
        out.I32(row.gapEnd);
    }
}

void WritePageData(CheckedFileOutput& out, const ScoreRecord& record, const StaffLayoutRow* rows,
                   int32_t rowCount, int32_t stamp, bool withOffsets) {
    int32_t staves = std::clamp(rowCount, 0, kMaxPageStaves);
    // The version goes in the second byte and the stave count in the low byte, matching how
    // ReadBody decodes the header.
    out.I32(kPageDataVersion << 8 | staves);
    WritePageStaves(out, record, rows, staves);
    int32_t anchors = std::clamp<int32_t>(record.anchorCount, 0, kMaxAnchors);
    out.I32(anchors);
    for (int32_t i = 0; i < anchors; ++i) {
        const ObjectAnchor& a = record.anchors[i];
        out.I32(a.x0);
        out.I32(a.x1);
        out.I32(a.y0);
        out.I32(a.y1);
    }
    out.I32(stamp);
    for (int32_t i = 0; i < anchors; ++i)
        out.F32(record.anchorWeights[i]);
    out.I32(record.pageWidth);
    out.I32(record.pageHeight);
    // Without withOffsets, zeros are written and a later read leaves the rows unshifted.
    out.I32(withOffsets ? record.xOffset : 0);
    out.I32(withOffsets ? record.yOffset : 0);
}

bool ReadPageData(CheckedFileInput& in, ScoreRecord& record, StaffLayoutRow* layoutRows,
                  int32_t* layoutRowCount, PageDataLoad* load) {
    PageDataLoad result{0, 0, false};
    // Offsets are reset so that files before version 2, which stop before the offsets, shift by
    // zero.
    record.xOffset = 0;
    record.yOffset = 0;
    bool ok = ReadBody(in, record, result);
    if (!ok) {
        record.staveCount = 0;
        record.anchorCount = 0;
        result = {0, 0, false};
    }
    if (layoutRows != nullptr) {
        // Copied before ShiftRows, so callers get the rows as stored in the file. These are the
        // unshifted rows that WritePageData expects back.
        std::copy(record.rows, record.rows + record.staveCount, layoutRows);
        if (layoutRowCount != nullptr)
            *layoutRowCount = record.staveCount;
    }
    // This runs on failure too. By then staveCount is 0, so nothing moves.
    ShiftRows(record);
    if (load != nullptr)
        *load = result;
    return ok;
}
