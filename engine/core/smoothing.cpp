/*
 * Smooths integer profiles with fixed-point Gaussian kernels, and a 32x32 feature map with a
 * 1-4-5-4-1 filter. A profile is first scaled down by a power of two so its largest value stays
 * under 2^20, then convolved with a symmetric kernel whose weights sum to 2048, then scaled back.
 * For sigma above 8, repeated [1 2 1] passes at halving spacings spread the profile first, and a
 * narrower kernel at spacing 2^passes finishes the job. The reflect flag chooses between zero ends
 * and mirrored ends. Every pass reads one array and writes another, so source and destination must
 * differ.
 */
#include "engine/core/smoothing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/fixed_point.h"

namespace {

// The Gaussian kernels by sigma, centre tap first, each summing to 2048 over both sides and
// ended by 0. A sigma takes the first kernel whose upper bound lies above it.
const double kKernelUpperSigma[kGaussianKernelCount - 1] = {
    0.595, 0.771, 1.0,   1.091, 1.189, 1.297, 1.414, 1.542, 1.682, 1.834, 2.0,   2.181, 2.378,
    2.594, 2.828, 3.084, 3.364, 3.668, 4.0,   4.362, 4.757, 5.187, 5.657, 6.169, 6.727, 7.336};

// Row k is the kernel for sigmas below kKernelUpperSigma[k]. The taps past the listed ones are
// zero, which ends the kernel for ConvolveKernel. Example: the first row gives 1550 + 2 x (248 +
// 1) = 2048.
const int32_t kGaussianKernels[kGaussianKernelCount][kGaussianKernelTaps] = {
    {1550, 248, 1},
    {1206, 406, 15},
    {930, 486, 70, 3},
    {782, 494, 125, 13, 1},
    {718, 488, 153, 22, 2},
    {658, 475, 180, 36, 4},
    {602, 459, 203, 52, 8, 1},
    {554, 440, 221, 70, 14, 2},
    {508, 418, 235, 90, 23, 4},
    {466, 396, 243, 108, 35, 8, 1},
    {426, 373, 247, 125, 48, 14, 3, 1},
    {392, 349, 247, 140, 63, 22, 6, 1},
    {358, 326, 244, 151, 77, 32, 11, 3, 1},
    {330, 303, 238, 159, 90, 43, 18, 6, 2},
    {302, 282, 230, 163, 101, 55, 26, 11, 4, 1},
    {276, 261, 220, 165, 111, 66, 35, 17, 7, 3, 1},
    {254, 242, 209, 164, 117, 76, 45, 24, 12, 5, 2, 1},
    {232, 223, 198, 162, 122, 84, 54, 32, 17, 9, 4, 2, 1},
    {214, 206, 186, 157, 124, 91, 63, 40, 24, 13, 7, 3, 2, 1},
    {196, 190, 174, 151, 124, 96, 70, 48, 31, 19, 11, 6, 3, 2, 1},
    {180, 175, 163, 145, 122, 98, 75, 55, 38, 25, 16, 10, 6, 3, 2, 1},
    {164, 162, 152, 137, 119, 99, 79, 61, 45, 32, 22, 14, 9, 5, 3, 2, 1},
    {150, 148, 141, 130, 115, 99, 82, 66, 51, 38, 27, 19, 13, 8, 5, 3, 2, 1, 1},
    {138, 136, 131, 122, 110, 97, 83, 69, 55, 43, 33, 24, 18, 12, 8, 6, 4, 2, 1, 1},
    {126, 125, 121, 114, 105, 94, 82, 70, 59, 48, 38, 29, 22, 17, 12, 8, 6, 4, 3, 2, 1, 1},
    {116, 115, 112, 106, 99, 91, 81, 71, 61, 51, 42, 34, 27, 21, 16, 12, 9, 6, 4, 3, 2, 1, 1, 1},
    {106, 106, 103, 99, 93, 86, 78, 70, 62, 54, 46, 38, 31,
     25,  20,  16,  12, 9,  7,  5,  4,  2,  2,  1,  1,  1},
};

// Applied once down the rows and once along them, these weights spread each pixel over its 5x5
// neighbourhood with a total weight of 15 x 15 = 225.
constexpr int32_t kFeatureWeights[5] = {1, 4, 5, 4, 1};
constexpr int32_t kMaxKernelTaps = 64;

// The vertical 1-4-5-4-1 sums of one output row, over the map rows from firstOffset to
// lastOffset (relative to the input row), then the horizontal pass with zero borders.
void SmoothFeatureRows(int32_t* out, const uint8_t* inputRow, int32_t firstOffset,
                       int32_t lastOffset) {
    // Two zero cells on each side stand in for the columns outside the map in the horizontal pass.
    int32_t vertical[32 + 4] = {};
    for (int32_t dy = firstOffset; dy <= lastOffset; ++dy) {
        // Map rows are 32 bytes long, so dy steps whole rows. The offsets passed in leave out the
        // rows that would fall outside the map for the first and last output rows.
        const uint8_t* row = inputRow + dy * 32;
        // dy + 2 maps the offsets -2 to 2 onto the weight indices 0 to 4.
        int32_t w = kFeatureWeights[dy + 2];
        for (int32_t c = 0; c < 32; ++c)
            vertical[c + 2] += w * row[c];
    }
    for (int32_t c = 0; c < 32; ++c)
        out[c] = vertical[c] + 4 * vertical[c + 1] + 5 * vertical[c + 2] + 4 * vertical[c + 3] +
                 vertical[c + 4];
}

// The source value at index k, with the ends as the reflect flag says; a reflected index that
// still falls outside a short profile is clamped into it.
inline int64_t SourceAt(const int32_t* source, int32_t n, int64_t k, int32_t reflect) {
    if (k >= 0 && k < n)
        return source[k];
    if (reflect == 0)
        return 0;
    int64_t r = k < 0 ? 1 - k : 2 * int64_t{n} - 1 - k;
    if (r < 0)
        r = 0;
    if (r >= n)
        r = n - 1;
    return source[r];
}

int64_t RoundedDivideBy2048(int64_t v) {
    // The kernels sum to 2048, so this brings a convolved sum back to the input's scale, rounding
    // half away from zero.
    return DivideRoundHalfAway(v, 2048);
}

} // namespace

void SmoothFeatureMapFirstRow(int32_t* out, const uint8_t* inputRow) {
    SmoothFeatureRows(out, inputRow, -1, 2);
}

void SmoothFeatureMapRow(int32_t* out, const uint8_t* inputRow) {
    SmoothFeatureRows(out, inputRow, -2, 2);
}

void SmoothFeatureMapLastRow(int32_t* out, const uint8_t* inputRow) {
    SmoothFeatureRows(out, inputRow, -2, 1);
}

void SmoothFeatureMap(int32_t out[30][32], const uint8_t map[32][32]) {
    // Output row r - 1 comes from input row r, so input rows 1 to 30 give the 30 output rows; the
    // first and last leave out the offsets that would reach rows -1 and 32.
    SmoothFeatureMapFirstRow(out[0], map[1]);
    for (int32_t r = 2; r <= 29; ++r)
        SmoothFeatureMapRow(out[r - 1], map[r]);
    SmoothFeatureMapLastRow(out[29], map[30]);
}

GaussianKernel SelectGaussianKernel(double sigma) {
    // A linear search through the bounds; a sigma at or above the last bound takes the widest
    // kernel. Example: sigma 1.0 is not below 1.0, so it takes the fourth kernel.
    for (int32_t k = 0; k < kGaussianKernelCount - 1; ++k)
        if (sigma < kKernelUpperSigma[k])
            return kGaussianKernels[k];
    return kGaussianKernels[kGaussianKernelCount - 1];
}

int32_t ScaleDownForSmoothing(int32_t* profile, int32_t n) {
    CheckEnginePointer(profile);
    int64_t largest = 0;
    for (int32_t i = 0; i < n; ++i)
        largest = std::max<int64_t>(largest, std::llabs(int64_t{profile[i]}));
    // k is the smallest shift that brings the largest magnitude, rounded, under 2^20; the caller
    // shifts back by it afterwards. Example: a largest value of 3,000,000 gives k 2 (750,000).
    int32_t k = 0;
    while (DivideRoundHalfAway(largest, int64_t{1} << k) >= (1 << 20))
        ++k;
    // Nothing needs scaling, so the profile is left untouched.
    if (k == 0)
        return 0;
    for (int32_t i = 0; i < n; ++i)
        profile[i] = static_cast<int32_t>(DivideRoundHalfAway(profile[i], int64_t{1} << k));
    return k;
}

void SmoothAtSpacing(const int32_t* source, int32_t* destination, int32_t n, int32_t spacing,
                     int32_t reflect) {
    CheckEnginePointer(source);
    CheckEnginePointer(destination);
    EngineCheck(source != destination);
    EngineCheck(n > 0 && spacing > 0);
    for (int32_t i = 0; i < n; ++i) {
        // A [1 2 1] pass at the given spacing; the sum is four times the input's scale and is not
        // divided.
        int64_t v = 2 * int64_t{source[i]} + SourceAt(source, n, int64_t{i} - spacing, reflect) +
                    SourceAt(source, n, int64_t{i} + spacing, reflect);
        destination[i] = static_cast<int32_t>(v);
    }
}

void ConvolveKernel(int32_t* destination, const int32_t* source, int32_t n, GaussianKernel kernel,
                    int32_t spacing, int32_t reflect) {
    CheckEnginePointer(destination);
    CheckEnginePointer(source);
    CheckEnginePointer(kernel);
    EngineCheck(source != destination);
    EngineCheck(n > 0 && spacing > 0);
    int32_t taps = 1;
    // Taps are counted up to the first zero, at most 64, which is where each kernel's listed
    // weights end.
    while (taps < kMaxKernelTaps && kernel[taps] > 0)
        ++taps;
    // The middle, where every tap lies inside the profile, needs no end handling.
    int64_t reach = int64_t{taps - 1} * spacing;
    for (int32_t i = 0; i < n; ++i) {
        int64_t sum = int64_t{kernel[0]} * source[i];
        // Inside this band every index i ± j x spacing lies on the profile, so plain indexing is
        // used; elsewhere SourceAt applies the end rule.
        if (i >= reach && i + reach < n) {
            for (int32_t j = 1; j < taps; ++j)
                sum += int64_t{kernel[j]} *
                       (int64_t{source[i - j * spacing]} + source[i + j * spacing]);
        } else {
            for (int32_t j = 1; j < taps; ++j) {
                int64_t d = int64_t{j} * spacing;
                sum += kernel[j] *
                       (SourceAt(source, n, i - d, reflect) + SourceAt(source, n, i + d, reflect));
            }
        }
        destination[i] = static_cast<int32_t>(RoundedDivideBy2048(sum));
    }
}

void GaussianSmooth(int32_t* profile, int32_t n, double sigma, int32_t reflect) {
    CheckEnginePointer(profile);
    EngineCheck(sigma <= 8.0);
    EngineCheck(n > 0);
    // The scratch holds the scaled input, because ConvolveKernel cannot work in place.
    ArenaScratch<int32_t> scratch(n);
    int32_t k = ScaleDownForSmoothing(profile, n);
    std::memcpy(scratch.get(), profile, static_cast<size_t>(n) * sizeof(int32_t));
    ConvolveKernel(profile, scratch.get(), n, SelectGaussianKernel(sigma), 1, reflect);
    // Shifting back by k restores the input's scale; the kernel's 2048 has already been divided
    // out.
    if (k > 0)
        for (int32_t i = 0; i < n; ++i)
            profile[i] = static_cast<int32_t>(int64_t{profile[i]} * (int64_t{1} << k));
}

void GaussianSmoothWide(int32_t* profile, int32_t n, double sigma, int32_t reflect) {
    CheckEnginePointer(profile);
    EngineCheck(sigma > 8.0 && sigma < 256.0);
    EngineCheck(n > 0);
    ArenaScratch<int32_t> scratch(n, false);
    int32_t k1 = ScaleDownForSmoothing(profile, n);
    // Wider sigmas take more passes. Example: sigma 20 takes 2 passes and f 4, and the final
    // kernel is chosen for sigma 5 at spacing 4.
    int32_t passes = sigma > 128.0 ? 5 : sigma > 64.0 ? 4 : sigma > 32.0 ? 3 : sigma > 16.0 ? 2 : 1;
    int32_t f = 1 << passes;
    // Each [1 2 1] pass quadruples the sum; the passes alternate between the two arrays so that
    // the last one ends in the scratch.
    int32_t* from = profile;
    int32_t* to = scratch.get();
    if (passes % 2 == 0) {
        std::memcpy(scratch.get(), profile, static_cast<size_t>(n) * sizeof(int32_t));
        from = scratch.get();
        to = profile;
    }
    // The spacings run from f / 2 down to 1. Example: 2 passes use spacing 2, then 1.
    for (int32_t spacing = f / 2; spacing >= 1; spacing /= 2) {
        SmoothAtSpacing(from, to, n, spacing, reflect);
        int32_t* t = from;
        from = to;
        to = t;
    }
    // Each pass multiplies the values by 4, so the spread profile is scaled down again before the
    // convolution.
    int32_t k2 = ScaleDownForSmoothing(scratch.get(), n);
    // The final kernel reads the scratch and writes the profile, with taps f apart to match the
    // spread the passes built.
    ConvolveKernel(profile, scratch.get(), n, SelectGaussianKernel(sigma / f), f, reflect);
    int32_t mShift = k1 + k2;
    // The passes left a factor 2^(2 x passes) and the scalings a factor 2^-(k1 + k2), and the net
    // shift returns the profile to the input's scale. Example: passes 2, k1 0 and k2 1 divide by
    // 2^(4 - 1) = 8.
    int32_t lShift = 2 * passes;
    if (mShift > lShift) {
        for (int32_t i = 0; i < n; ++i)
            profile[i] =
                static_cast<int32_t>(int64_t{profile[i]} * (int64_t{1} << (mShift - lShift)));
    } else if (mShift < lShift) {
        int64_t divisor = int64_t{1} << (lShift - mShift);
        for (int32_t i = 0; i < n; ++i)
            profile[i] = static_cast<int32_t>(DivideRoundHalfAway(profile[i], divisor));
    }
}

void SmoothProfile(int32_t* profile, int32_t n, double sigma) {
    // GaussianSmooth accepts sigma only up to 8, so larger sigmas take the wide path, which needs
    // sigma below 256; reflect 0 leaves zeros beyond the ends.
    if (sigma > 8.0)
        GaussianSmoothWide(profile, n, sigma, 0);
    else
        GaussianSmooth(profile, n, sigma, 0);
}

void SmoothProfileReflected(int32_t* profile, int32_t n, double sigma) {
    // The same split as SmoothProfile, but with mirrored ends.
    if (sigma > 8.0)
        GaussianSmoothWide(profile, n, sigma, 1);
    else
        GaussianSmooth(profile, n, sigma, 1);
}
