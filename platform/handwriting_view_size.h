#pragma once
// The size constant of the handwriting view: a base of 44 plus a margin of 6.

#include <cstdint>

constexpr int32_t kHandwritingViewSize = 44 + 6;
