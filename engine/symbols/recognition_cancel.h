#pragma once
// The recognition driver's cancel poll as the engine calls it: with the argument 1, it answers
// 0 once the user has cancelled (Escape), 1 otherwise.

#include <cstdint>

int32_t CheckUserCancel(int32_t poll);
