#pragma once
// The engine's integer number formats: logarithms and exponentials in 20-bit fixed point through
// tables, angles through an arctangent table (radians x 1024, pi = 3217, or hundredths of a
// degree), and the integer square root.

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kFixedOne = 1 << 20; // 1.0 in 20-bit fixed point
inline constexpr int32_t kEnginePi = 3217;    // pi in radians x 1024
inline constexpr int32_t kEngineRightAngle = 1608;
inline constexpr int32_t kFixedExpNegLimit = 15263167; // about 14.556: larger arguments give 0

// num / den rounded half away from zero (den > 0).
inline int64_t DivideRoundHalfAway(int64_t num, int64_t den) {
    return num >= 0 ? (num + den / 2) / den : (num - den / 2) / den;
}

// v rounded to the nearest integer, halves away from zero, without a call into the maths library
// (hot loops).
inline int32_t RoundHalfAway(double v) {
    return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// Builds the logarithm, power-of-two and both arctangent tables. Never fails (null).
ErrorToken InitFixedPointTables();
void BuildLnTable();
void BuildPowerOfTwoTable();
void BuildAtanTable();
void BuildAtanDegreeTable();

// ln(x / 2^20) in 20-bit fixed point, x > 0. FixedLn(0), outside the domain, is INT32_MIN.
int32_t FixedLn(uint32_t x);
// e^(-x / 2^20) in 20-bit fixed point for 0 <= x <= kFixedExpNegLimit; 0 otherwise.
int32_t FixedExpNeg(int32_t x);
// a x 16 / ln 2 with the sign of a, for |a| below 2^24.
int32_t ToBase2Scale(int32_t a);
// atan2(u, v) in radians x 1024, -3217..3217: v along the zero direction, u along the quarter
// turn. FixedAtan2(0, 0), outside the domain, is 0.
int32_t FixedAtan2(int32_t u, int32_t v);
// The same in hundredths of a degree, -18000..18000.
int32_t FixedAtan2Degrees(int32_t u, int32_t v);

// The square root rounded to nearest (truncated for a >= 2^29); 0 for a <= 0.
int32_t IntSqrt(int32_t a);
// IntSqrt(dx x dx + dy x dy), the sum saturated to the int32 range.
int32_t VectorLength(int32_t dx, int32_t dy);
