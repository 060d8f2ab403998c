#pragma once
// Smoothing for the recognition passes: the 1-4-5-4-1 blur of 32 x 32 feature maps, and
// Gaussian smoothing of integer profiles (one tabulated kernel for small sigmas; [1 2 1] passes
// at doubling spacings and a kernel for large ones), all in integers.

#include <cstdint>

inline constexpr int32_t kGaussianKernelCount = 27;
inline constexpr int32_t kGaussianKernelTaps = 27; // the longest kernel's taps and its end mark

// One kernel: the centre tap, then one side, ended by the first tap of 0 or less. Its centre
// plus twice its side taps make 2048.
using GaussianKernel = const int32_t*;

// One output row (32 values) of the feature-map blur from the input row in a 32 x 32 byte map:
// the first inner row (nothing two rows above), an inner row, the last inner row (nothing two
// rows below). inputRow points at the row inside the map.
void SmoothFeatureMapFirstRow(int32_t* out, const uint8_t* inputRow);
void SmoothFeatureMapRow(int32_t* out, const uint8_t* inputRow);
void SmoothFeatureMapLastRow(int32_t* out, const uint8_t* inputRow);
// All 30 rows of a map: out[r - 1] for map rows 1..30.
void SmoothFeatureMap(int32_t out[30][32], const uint8_t map[32][32]);

// The table's kernel for sigma (a sigma on a threshold takes the higher kernel).
GaussianKernel SelectGaussianKernel(double sigma);
// Halves every value (rounding half away from zero, k halvings at once) until the largest
// magnitude is below 2^20; returns k. A null profile is an engine fault.
int32_t ScaleDownForSmoothing(int32_t* profile, int32_t n);
// destination[i] = 2 source[i] + source[i - s] + source[i + s]. Missing neighbours count as 0,
// or are reflected when reflect is 1.
void SmoothAtSpacing(const int32_t* source, int32_t* destination, int32_t n, int32_t spacing,
                     int32_t reflect);
// destination[i] = the kernel at spacing s over source, rounded half away from zero.
void ConvolveKernel(int32_t* destination, const int32_t* source, int32_t n, GaussianKernel kernel,
                    int32_t spacing, int32_t reflect);
// Gaussian smoothing in place, sigma at most 8.
void GaussianSmooth(int32_t* profile, int32_t n, double sigma, int32_t reflect);
// Gaussian smoothing in place, 8 < sigma < 256.
void GaussianSmoothWide(int32_t* profile, int32_t n, double sigma, int32_t reflect);
// GaussianSmoothWide above sigma 8, else GaussianSmooth; plain or reflected ends.
void SmoothProfile(int32_t* profile, int32_t n, double sigma);
void SmoothProfileReflected(int32_t* profile, int32_t n, double sigma);
