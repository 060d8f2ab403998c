/*
 * Reads, counts, sets, clears, searches and copies ranges of packed bits. A range [a, b) spans a
 * masked first word, whole middle words and a masked last word. Engine checks reject null arrays
 * and empty ranges in the counting, reading, clearing and copying entry points. SetBitRange and
 * the searches instead do nothing or return -1. Unpacking turns bits into one byte per pixel,
 * eight at a time, through a table built at compile time.
 */
#include "engine/core/bit_ranges.h"

#include <bit>
#include <cstring>

#include "engine/core/engine_fault.h"

namespace {

// Bits lo..hi-1 of a word (0 <= lo < hi <= 32).
uint32_t WordMask(int32_t lo, int32_t hi) {
    // Shifting 1u by 32 is undefined, so the full upper mask is a special case. For example, lo 3
    // and hi 6 give 0x38.
    uint32_t upper = hi >= 32 ? ~0u : ((1u << hi) - 1u);
    return upper & ~((1u << lo) - 1u);
}

// Eight pixels of a byte as eight bytes 0/1, the first pixel first in memory.
struct ByteExpansion {
    uint64_t table[256];
    constexpr ByteExpansion() : table() {
        // Bit k of v sets byte k of the entry, so v 0x05 gives 0x0000000000010001.
        for (int32_t v = 0; v < 256; ++v) {
            uint64_t e = 0;
            for (int32_t k = 0; k < 8; ++k)
                if (v & (1 << k))
                    e |= uint64_t{1} << (8 * k);
            table[v] = e;
        }
    }
};
constexpr ByteExpansion kExpand;

// ORs the low n bits of value (n <= 32) into the array at bit b.
void OrValueAt(uint32_t* bits, int64_t b, uint32_t value, int32_t n) {
    int64_t word = b >> 5;
    int32_t shift = static_cast<int32_t>(b & 31);
    bits[word] |= value << shift;
    // The next word is touched only when the value crosses the word end. With b 30 and n 4, value
    // bits 0..1 go to bits 30..31 and value bits 2..3 go to bits 0..1 of the next word. A shift of
    // 0 never spills, which keeps 32 - shift below 32.
    if (shift + n > 32)
        bits[word + 1] |= value >> (32 - shift);
}

// Sets or clears bits a .. a + n - 1 (n > 0): masks at the two end words, whole words between.
void WriteBitRange(uint32_t* bits, int64_t a, int64_t n, bool set) {
    int64_t b = a + n;
    int64_t first = a >> 5;
    int64_t last = (b - 1) >> 5;
    int32_t lo = static_cast<int32_t>(a & 31);
    // hi is the exclusive end within the last word, from 1 to 32. With a 30 and n 40: first is 0,
    // last is 2, lo is 30 and hi is 6. So word 0 gets bits 30..31, word 1 is filled whole, and
    // word 2 gets bits 0..5.
    int32_t hi = static_cast<int32_t>(((b - 1) & 31) + 1);
    auto apply = [set](uint32_t& word, uint32_t mask) { word = set ? word | mask : word & ~mask; };
    if (first == last) {
        apply(bits[first], WordMask(lo, hi));
        return;
    }
    apply(bits[first], WordMask(lo, 32));
    if (last > first + 1)
        std::memset(bits + first + 1, set ? 0xFF : 0, static_cast<size_t>(last - first - 1) * 4);
    apply(bits[last], WordMask(0, hi));
}

} // namespace

int32_t CountSetBitsInRange(const uint32_t* bits, int64_t a, int64_t b) {
    CheckEnginePointer(bits);
    EngineCheck(a < b);
    int64_t first = a >> 5;
    int64_t last = (b - 1) >> 5;
    int32_t lo = static_cast<int32_t>(a & 31);
    int32_t hi = static_cast<int32_t>(((b - 1) & 31) + 1);
    if (first == last)
        return std::popcount(bits[first] & WordMask(lo, hi));
    int64_t count = std::popcount(bits[first] & WordMask(lo, 32));
    for (int64_t w = first + 1; w < last; ++w)
        count += std::popcount(bits[w]);
    count += std::popcount(bits[last] & WordMask(0, hi));
    return static_cast<int32_t>(count);
}

void ClearBitRange(uint32_t* bits, int64_t a, int64_t n) {
    CheckEnginePointer(bits);
    EngineCheck(n > 0);
    WriteBitRange(bits, a, n, false);
}

void SetBitRange(uint32_t* bits, int64_t a, int64_t n) {
    if (n > 0)
        WriteBitRange(bits, a, n, true);
}

uint32_t ReadBits(const uint32_t* bits, int64_t a, int32_t n) {
    CheckEnginePointer(bits);
    EngineCheck(n >= 0 && n <= 32);
    if (n == 0)
        return 0;
    int64_t word = a >> 5;
    int32_t shift = static_cast<int32_t>(a & 31);
    // The second word is widened to 64 bits before shifting, so its bits land above the first
    // word's. With a 30 and n 4, this takes bits 30..31 of word 0 and bits 0..1 of word 1, masked
    // with 0xF.
    uint64_t v = bits[word] >> shift;
    if (shift + n > 32)
        v |= uint64_t{bits[word + 1]} << (32 - shift);
    // n of 32 skips the mask because 1u << 32 is undefined.
    return n == 32 ? static_cast<uint32_t>(v) : static_cast<uint32_t>(v & ((1u << n) - 1u));
}

void OrBits(const uint32_t* source, int64_t a, uint32_t* destination, int64_t b, int64_t n) {
    CheckEnginePointer(source);
    CheckEnginePointer(destination);
    EngineCheck(n > 0);
    // Copies in 32-bit chunks, so n 70 reads 32, 32 and 6 bits. All-zero chunks leave the
    // destination unwritten.
    for (int64_t done = 0; done < n; done += 32) {
        int32_t chunk = n - done < 32 ? static_cast<int32_t>(n - done) : 32;
        uint32_t v = ReadBits(source, a + done, chunk);
        if (v != 0)
            OrValueAt(destination, b + done, v, chunk);
    }
}

void UnpackBitRange(uint8_t* bytes, const uint32_t* bits, int64_t a, int64_t count) {
    int64_t i = 0;
    // Single bits up to a byte boundary, then eight pixels per table lookup.
    while (i < count && ((a + i) & 7) != 0) {
        bytes[i] = static_cast<uint8_t>(ReadBit(bits, a + i));
        ++i;
    }
    // The word array is read byte by byte, so byte j is taken to hold bits 8j..8j+7. That is how
    // the words lie in memory on a little-endian machine.
    const uint8_t* byteBits = reinterpret_cast<const uint8_t*>(bits);
    for (; i + 8 <= count; i += 8) {
        uint64_t e = kExpand.table[byteBits[(a + i) >> 3]];
        std::memcpy(bytes + i, &e, 8);
    }
    for (; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(ReadBit(bits, a + i));
}

void UnpackBits(uint8_t* bytes, int32_t rows, int32_t bitsPerRow, const uint32_t* bits) {
    // rows times bitsPerRow is formed in 64 bits.
    UnpackBitRange(bytes, bits, 0, int64_t{rows} * bitsPerRow);
}

int64_t FindFirstSetBit(const uint32_t* bits, int64_t a, int64_t b) {
    if (a >= b)
        return -1;
    int64_t word = a >> 5;
    int64_t last = (b - 1) >> 5;
    // The first word is masked below a and the last word above b - 1. With a 5 and b 40, the
    // search covers bits 5..31 of word 0, then bits 0..7 of word 1.
    uint32_t v = bits[word] & WordMask(static_cast<int32_t>(a & 31), 32);
    while (true) {
        if (word == last)
            v &= WordMask(0, static_cast<int32_t>(((b - 1) & 31) + 1));
        if (v != 0)
            return word * 32 + std::countr_zero(v);
        if (word == last)
            return -1;
        v = bits[++word];
    }
}

int64_t FindLastSetBit(const uint32_t* bits, int64_t a, int64_t b) {
    if (a >= b)
        return -1;
    int64_t first = a >> 5;
    int64_t word = (b - 1) >> 5;
    uint32_t v = bits[word] & WordMask(0, static_cast<int32_t>(((b - 1) & 31) + 1));
    while (true) {
        if (word == first)
            v &= WordMask(static_cast<int32_t>(a & 31), 32);
        // 31 minus the leading-zero count is the index of the highest set bit in the word.
        if (v != 0)
            return word * 32 + 31 - std::countl_zero(v);
        if (word == first)
            return -1;
        v = bits[--word];
    }
}

int32_t IsBitColumnClear(int32_t stride, const uint32_t* bits, int32_t rows, int64_t first) {
    // The bits lie stride apart, one per row, and the scan stops at the first 1.
    for (int32_t r = 0; r < rows; ++r)
        if (ReadBit(bits, first + int64_t{r} * stride) != 0)
            return 0;
    return 1;
}

int32_t IsBitRowClear(int32_t rowLength, const uint32_t* bits, int32_t row) {
    int64_t a = int64_t{row} * rowLength;
    return FindFirstSetBit(bits, a, a + rowLength) < 0 ? 1 : 0;
}
