#pragma once
// The recognition driver's progress as the engine reports it between its page stages.

#include <cstdint>

// Sets the recognition progress to percent of the driver's progress scale and repaints the
// progress window; returns the new value.
int32_t SetRecognitionProgress(int32_t percent);
