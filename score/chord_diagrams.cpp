/*
 * Reads and writes the packed fields of chord diagram text tokens, either a token passed in or the
 * editor's current token through EditorTokenPointer. DiagramIndex decides whether a token
 * qualifies; when it does not, every accessor changes nothing and returns false or 0.
 */
#include "score/chord_diagrams.h"

#include "score/neighbours/editor.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

namespace {

constexpr uint8_t kChordLengthLowByte = 7;

// Index of the first diagram byte of a chord diagram token (after the length field and the x
// and y offsets), or -1 when token is not one.
int32_t DiagramIndex(const uint8_t* token) {
    if (token == nullptr || token[0] != TextTokenByte0(kTextChordSymbol) ||
        token[1] != kChordLengthLowByte)
        return -1;
    return TextHeaderBytes(StreamVersion) + 2;
}

uint8_t* DiagramBytes(uint8_t* token) {
    int32_t index = DiagramIndex(token);
    return index < 0 ? nullptr : token + index;
}

uint8_t* EditorChordBytes() {
    return DiagramBytes(EditorTokenPointer);
}

} // namespace

// Three diagram bytes hold two flag bits, a 4-bit value and six 3-bit values, some split across
// bytes; out[1] takes the top two bits of d[0] and the low bit of d[1].
bool UnpackChordDiagram(const uint8_t* token, uint8_t out[7]) {
    int32_t index = DiagramIndex(token);
    if (index < 0)
        return false;
    const uint8_t* d = token + index;
    out[0] = (d[0] >> 2) & 15;
    out[1] = static_cast<uint8_t>((d[0] >> 6) | (d[1] & 1) << 2);
    out[2] = (d[1] >> 1) & 7;
    out[3] = (d[1] >> 4) & 7;
    out[4] = static_cast<uint8_t>((d[1] >> 7) | (d[2] & 3) << 1);
    out[5] = (d[2] >> 2) & 7;
    out[6] = (d[2] >> 5) & 7;
    return true;
}

bool PackChordDiagram(uint8_t* token, bool grid, const uint8_t values[7]) {
    uint8_t* d = DiagramBytes(token);
    if (d == nullptr)
        return false;
    uint8_t s[7];
    for (int i = 1; i < 7; ++i)
        s[i] = values[i] & 7;
    // Bit 1 of d[0] is kept as it was, so packing never changes the flag that GetChordNameFlag
    // reads.
    d[0] =
        static_cast<uint8_t>((grid ? 1 : 0) | (d[0] & 2) | (values[0] & 15) << 2 | (s[1] & 3) << 6);
    d[1] = static_cast<uint8_t>(s[1] >> 2 | s[2] << 1 | s[3] << 4 | (s[4] & 1) << 7);
    d[2] = static_cast<uint8_t>(s[4] >> 1 | s[5] << 2 | s[6] << 5);
    return true;
}

int32_t GetChordGridFlag() {
    const uint8_t* d = EditorChordBytes();
    return d ? d[0] & 1 : 0;
}

int32_t GetChordNameFlag() {
    const uint8_t* d = EditorChordBytes();
    return d ? (d[0] >> 1) & 1 : 0;
}

int32_t GetChordRoot() {
    const uint8_t* d = EditorChordBytes();
    return d ? d[3] & 0x1F : 0;
}

int32_t GetChordType() {
    // type is six bits: the low three in bits 5-7 of d[3], the high three in bits 0-2 of d[4].
    // Example: type 13 stores 5 and 1, and (1 << 3) | 5 gives 13 back.
    const uint8_t* d = EditorChordBytes();
    return d ? (d[4] & 7) << 3 | d[3] >> 5 : 0;
}

int32_t GetChordBass() {
    const uint8_t* d = EditorChordBytes();
    return d ? d[4] >> 3 : 0;
}

void SetChordSymbol(bool nameFlag, int32_t root, int32_t type, int32_t bass) {
    uint8_t* d = EditorChordBytes();
    if (d == nullptr)
        return;
    d[0] = static_cast<uint8_t>((d[0] & ~2) | (nameFlag ? 2 : 0));
    d[3] = static_cast<uint8_t>((root & 0x1F) | (type & 7) << 5);
    d[4] = static_cast<uint8_t>(bass << 3 | ((type >> 3) & 7));
}
