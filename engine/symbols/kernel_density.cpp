/*
 * Fills a byte Gaussian table and uses it to add symmetric, cut-off bumps and flat floors to
 * integer density arrays. BuildKernelTable has to run before AddKernelBump, whose check faults
 * otherwise.
 */
#include "engine/symbols/kernel_density.h"

#include <cmath>

#include "engine/core/engine_fault.h"

uint8_t KernelTable[kKernelTableSize];
int32_t KernelTableReady = 0;

void FillKernelTable() {
    for (int32_t i = 0; i < kKernelTableSize; ++i) {
        const double x = i / 256.0;
        KernelTable[i] = uint8_t(std::floor(std::exp(-x * x / 2) * 255 + 0.5));
    }
}

void BuildKernelTable() {
    FillKernelTable();
    KernelTableReady = 1;
}

void AddKernelBump(int32_t* values, int32_t centre, int32_t w, int32_t b, int32_t n) {
    EngineCheck(KernelTableReady != 0 && w > 0 && b >= 0 && b < 1024);
    if (b == 0)
        return;
    // Table steps per array entry, 64 to a table entry, so entry k reads the table at x = k / w.
    const int32_t step = ((w >> 1) + 16384) / w;
    auto share = [&](int32_t k) {
        // The step is 16384 / w rounded. The factors bring the total to about 16384 / w × 255/256
        // × 1641/64 × w√(2π) ≈ 1024 per unit of b, and since b < 1024 and step ≤ 16384 the
        // products stay within int32. For example, w = 4 and b = 100 give step 4096 and a centre
        // share of 10204.
        return (b * step / 1024 * KernelTable[k * step / 64]) / 256 * 1641 / 64;
    };
    if (centre >= 0 && centre < n)
        values[centre] += share(0);
    // The tails stop at 4w entries, at the table's end, at a zero table entry, or when a share
    // rounds to 0.
    for (int32_t k = 1; k < 4 * w && int64_t{k} * step < 65536; ++k) {
        if (KernelTable[k * step / 64] == 0)
            break;
        const int32_t t = share(k);
        if (t == 0)
            break;
        if (centre + k >= 0 && centre + k < n)
            values[centre + k] += t;
        if (centre - k >= 0 && centre - k < n)
            values[centre - k] += t;
    }
}

void AddUniformFloor(int32_t* values, int32_t b, int32_t count) {
    if (count <= 0)
        return;
    // The share is truncated; for example, b = 3 over 1000 entries adds 3 to each, 3000 in all
    // rather than 3072.
    const int32_t each = b * 1024 / count;
    for (int32_t i = 0; i < count; ++i)
        values[i] += each;
}
