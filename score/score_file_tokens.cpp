/*
 * Converts token streams between memory and the score file. EncodeStreamForFile copies each token
 * to out, widens one-byte-length text tokens when the target uses the wide layout, halves text
 * positions and then clears what the target version lacks, in that order. DecodeStreamFromFile
 * works in place, optionally folding old voice bits and doubling text positions back. Each walk
 * measures tokens with GetTokenLengthWithin and stops at a size of 0.
 */
#include "score/score_file_tokens.h"

#include "platform/codepage1252.h"
#include "score/score_tokens.h"

#include <algorithm>

namespace {

// Where a text token keeps its positions (byte indices in the wide layout; one less in the
// one-byte-length layout).
enum class PositionLayout {
    kNone,
    kOffsets,   // bytes 3 and 4: sign-and-magnitude offsets of 0.5 mm
    kPositions, // bytes 3-4 and 5-6: unsigned 16-bit positions of 0.2 mm
    kHairpin,   // 15+1 x offset, 7+1 y, 15+1 length, 7+1 y, 8-bit opening
};

// Takes the five-bit text kind (callers pass token[0] >> 3); kinds not listed get kNone and are
// left unscaled.
PositionLayout PositionLayoutOf(uint8_t kind) {
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
    case 12:
    case 14:
    case 21:
    case 22:
    case 23:
    case 24:
        return PositionLayout::kOffsets;
    case 5:
    case 6:
    case 7:
    case 8:
    case 13:
    case 16:
    case 17:
    case 20:
    case 25:
        return PositionLayout::kPositions;
    case 18:
    case 19:
        return PositionLayout::kHairpin;
    default:
        return PositionLayout::kNone;
    }
}

// Bytes of the payload in front of the text of a text token, and whether a text follows;
// -1 for kinds whose layout is not known.
int32_t TextPrefixBytes(uint8_t kind, bool* hasText) {
    *hasText = true;
    // The prefix covers the fixed bytes ahead of the text: two offsets, plus one for an ending;
    // two 16-bit positions; or the seven hairpin bytes (2+1+2+1+1).
    switch (PositionLayoutOf(kind)) {
    case PositionLayout::kOffsets:
        if (kind == kTextChordSymbol) {
            *hasText = false;
            return 7;
        }
        return kind == kTextEnding ? 3 : 2;
    case PositionLayout::kPositions:
        if (kind == kTextPosition) {
            *hasText = false;
            return 4;
        }
        // Kind 13 is scaled like the other position kinds but has no known prefix, so it cannot be
        // widened.
        return kind == 13 ? -1 : 4;
    case PositionLayout::kHairpin:
        *hasText = false;
        return 7;
    default:
        if (kind == kTextFingering) {
            *hasText = false;
            return 5;
        }
        return -1;
    }
}

// Sign-and-magnitude fields.
uint8_t HalveOffset(uint8_t b) {
    // Keeps the sign bit and halves the magnitude rounding up: 0x85 (minus 5) becomes 0x83.
    return static_cast<uint8_t>((b & 0x80) | (((b & 0x7F) + 1) >> 1));
}
uint8_t DoubleOffset(uint8_t b) {
    // The cap keeps a doubled magnitude out of the sign bit: 80 becomes 127, not 160.
    return static_cast<uint8_t>((b & 0x80) | std::min((b & 0x7F) * 2, 0x7F));
}

uint16_t Get16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}
void Put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// Applies halve (or double) to the positions of a text token in the layout of version. Only
// bytes inside the token are touched.
void ScaleTextPositions(uint8_t* token, int32_t length, int32_t version, bool halve) {
    // The token must already be in the layout of version, since base sets where byte 3 lies: after
    // a one-byte length, or after a 16-bit length.
    int32_t base = version < kWideTextVersion ? 2 : 3; // index of byte "3"
    // A field is touched only if it fits within length, so a short token is left partly unscaled
    // and is never read past its end.
    auto inside = [&](int32_t index, int32_t bytes) { return base + index + bytes <= length; };
    auto offset = [&](int32_t index) {
        if (inside(index, 1))
            token[base + index] =
                halve ? HalveOffset(token[base + index]) : DoubleOffset(token[base + index]);
    };
    auto position = [&](int32_t index) {
        if (!inside(index, 2))
            return;
        uint32_t v = Get16(token + base + index);
        // Halving rounds up and doubling caps at 0xFFFF: 1001 goes to 501 and back to 1002, and
        // 0xFFFF goes to 0x8000 and back.
        Put16(token + base + index, halve ? (v + 1) >> 1 : std::min<uint32_t>(v * 2, 0xFFFF));
    };
    auto signedPosition = [&](int32_t index) {
        if (!inside(index, 2))
            return;
        uint32_t v = Get16(token + base + index);
        uint32_t m = v & 0x7FFF;
        m = halve ? (m + 1) >> 1 : std::min<uint32_t>(m * 2, 0x7FFF);
        Put16(token + base + index, (v & 0x8000) | m);
    };
    switch (PositionLayoutOf(token[0] >> 3)) {
    case PositionLayout::kOffsets:
        offset(0);
        offset(1);
        break;
    case PositionLayout::kPositions:
        position(0);
        position(2);
        break;
    case PositionLayout::kHairpin:
        signedPosition(0);
        offset(2);
        signedPosition(3);
        offset(5);
        if (inside(6, 1)) {
            uint8_t& b = token[base + 6];
            b = static_cast<uint8_t>(halve ? (b + 1) >> 1 : std::min(b * 2, 255));
        }
        break;
    case PositionLayout::kNone:
        break;
    }
}

// Moves a text token of the one-byte-length layout to the wide layout: 16-bit length and
// UTF-16 text.
bool WidenTextToken(const uint8_t* token, int32_t length, std::vector<uint8_t>& out) {
    uint8_t kind = token[0] >> 3;
    bool hasText;
    int32_t prefix = TextPrefixBytes(kind, &hasText);
    if (prefix < 0)
        return false;
    // The narrow header is byte 0 plus a one-byte length, so the payload is length - 2.
    int32_t payload = length - 2;
    const uint8_t* bytes = token + 2;
    // Without text the whole payload is copied; with text the prefix is kept and each later byte
    // becomes one UTF-16 unit, so length 11 with prefix 4 gives payload 9, 5 text bytes and a new
    // payload of 4 + 10 = 14.
    int32_t kept = hasText ? std::min(prefix, payload) : payload;
    int32_t textBytes = payload - kept;
    uint32_t newPayload = static_cast<uint32_t>(kept + 2 * textBytes);
    out.push_back(token[0]);
    out.push_back(static_cast<uint8_t>(newPayload));
    out.push_back(static_cast<uint8_t>(newPayload >> 8));
    out.insert(out.end(), bytes, bytes + kept);
    for (int32_t i = 0; i < textBytes; ++i) {
        char c = static_cast<char>(bytes[kept + i]);
        char16_t unit;
        DecodeCp1252(&c, 1, &unit);
        out.push_back(static_cast<uint8_t>(unit));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return true;
}

// Clears what a file of target version does not know, in the token's target layout.
void ConvertDown(uint8_t* token, int32_t length, int32_t target) {
    // Runs on a token already in the target layout and changes bytes in place, never its length;
    // each branch acts only below version 4 or 5.
    switch (TokenClass(token[0])) {
    case kTokenControl:
        if (target < 5 && token[0] == kIgnoredBarline)
            token[0] = 0x00;
        break;
    case kTokenClef:
        if (target < 4 && (token[0] == 0x51 || token[0] == 0xD1))
            token[0] = 0x09; // no percussion clef: a G clef
        break;
    case kTokenKey:
        if (target < 5)
            token[0] &= 0x7F;
        break;
    case kTokenChord:
        if (target < 4 && (token[4] & 0x10) != 0)
            token[4] = static_cast<uint8_t>((token[4] & ~0x18) | 0x10); // voices 2, 3 -> 2
        if (target < 5)
            token[2] &= 0xE3;
        break;
    case kTokenRest:
        if (target < 4 && (token[1] & 0x80) != 0)
            token[1] &= 0xBF;
        if (target < 5 && (token[0] & 0x08) == 0)
            token[1] &= 0xC3;
        break;
    case kTokenSpan:
        if (target < 4 && (token[2] & 0x80) != 0)
            token[2] &= 0xBF;
        if (target < 5) {
            // The span kind here is four bits (3 to 6), not the five-bit text kind.
            uint8_t kind = (token[0] >> 3) & 0x0F;
            if (kind == 10 || kind == 12)
                token[0] = kSpanNeutral;
        }
        break;
    default: { // text
        uint8_t kind = token[0] >> 3;
        if (target >= 5 || (kind != kTextCoda && kind != kTextSegno && kind != kTextEnding))
            break;
        int32_t header = TextHeaderBytes(target);
        if (kind == kTextEnding && length >= header + 3) {
            // The ending's extra byte goes; the token keeps its length with a zero at the end.
            std::copy(token + header + 3, token + length, token + header + 2);
            token[length - 1] = 0;
        }
        token[0] = TextTokenByte0(kTextMisc);
        break;
    }
    }
}

} // namespace

StreamEncodeResult EncodeStreamForFile(const uint8_t* stream, int32_t length, int32_t sourceVersion,
                                       int32_t targetVersion, std::vector<uint8_t>& out) {
    bool sourceWide = sourceVersion >= kWideTextVersion;
    bool targetWide = targetVersion >= kWideTextVersion;
    if (sourceWide && !targetWide)
        return StreamEncodeResult::kLayoutNotConvertible;
    for (int32_t at = 0; at < length;) {
        const uint8_t* token = stream + at;
        int32_t size = GetTokenLengthWithin(token, length - at, sourceVersion);
        if (size == 0)
            return StreamEncodeResult::kDamaged;
        size_t start = out.size();
        if (TokenClass(token[0]) == kTokenText && sourceWide != targetWide) {
            if (!WidenTextToken(token, size, out))
                return StreamEncodeResult::kLayoutNotConvertible;
        } else {
            out.insert(out.end(), token, token + size);
        }
        // Taken after the append, because inserting may move the storage of out.
        uint8_t* written = out.data() + start;
        int32_t writtenSize = static_cast<int32_t>(out.size() - start);
        if (TokenClass(written[0]) == kTokenText)
            ScaleTextPositions(written, writtenSize, targetVersion, true);
        ConvertDown(written, writtenSize, targetVersion);
        at += size;
    }
    return StreamEncodeResult::kOk;
}

bool DecodeStreamFromFile(uint8_t* stream, int32_t length, int32_t version, bool upgradeVoices) {
    for (int32_t at = 0; at < length;) {
        uint8_t* token = stream + at;
        int32_t size = GetTokenLengthWithin(token, length - at, version);
        // Returns false at the first token measured as 0; earlier tokens are already converted.
        if (size == 0)
            return false;
        switch (TokenClass(token[0])) {
        case kTokenChord:
            // Bit 4 of byte 4 set clears bits 3 and 4; rests and spans clear bits 6 and 7 when bit
            // 7 is set.
            if (upgradeVoices && (token[4] & 0x10) != 0)
                token[4] &= static_cast<uint8_t>(~0x18);
            break;
        case kTokenRest:
            if (upgradeVoices && (token[1] & 0x80) != 0)
                token[1] &= 0x3F;
            break;
        case kTokenSpan:
            if (upgradeVoices && (token[2] & 0x80) != 0)
                token[2] &= 0x3F;
            break;
        case kTokenText:
            // Doubling undoes the halving from EncodeStreamForFile up to rounding: magnitude 5
            // comes back as 6.
            ScaleTextPositions(token, size, version, false);
            break;
        default:
            break;
        }
        at += size;
    }
    return true;
}

std::vector<uint8_t> CollectStreamMarkers(const uint8_t* stream, int32_t length, int32_t version) {
    std::vector<uint8_t> markers;
    // A null stream gives an empty list; a token measured as 0 ends the walk with the markers
    // found so far.
    for (int32_t at = 0; stream != nullptr && at < length;) {
        int32_t size = GetTokenLengthWithin(stream + at, length - at, version);
        if (size == 0)
            break;
        if (IsSkeletonMarker(stream[at]))
            markers.push_back(stream[at]);
        at += size;
    }
    return markers;
}
