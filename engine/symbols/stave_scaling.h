#pragma once
// Thresholds in percent of the staves' spaces (PercentOfScaled and PercentOfPageSpace are the
// engine core's), the page pipeline's stave column trend and the helpers of the page skew.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/core/stave_space_scale.h"

// PercentOfScaled of one stave's space: at least 1 for p >= 0, at most -1 for p < 0.
int32_t PercentOfStaveSpace(int32_t stave, int32_t percentage);
// PercentOfScaled of the largest stave space, at least 1.
int32_t PercentOfMaxStaveSpace(int32_t percentage);
// PageStaveSpace x p / 102400, unrounded.
double PercentOfPageSpaceExact(int32_t percentage);

// The first stage of the page pipeline: whether the staves grow or shrink in width from top to
// bottom (StaveColumnTrend, TrendFirstColumn, TrendEndColumn).
void CheckStaveColumns();

// PageSkew = the width-weighted mean of the staves' skews, rounded; unchanged when the staves
// have no width.
void ComputePageSkew();
void UseStaveSearchSkew();
// Offsets of the deskewed page: -(PageSkew x height) when PageSkew <= 0, else 0; and
// PageSkew x width when PageSkew > 0, else 0 (both x1024).
int32_t SkewRowOffset();
int32_t SkewColumnOffset();
// A page point (row a, column b) turned by the page skew and shifted so no coordinate is
// negative, and back.
EnginePoint DeskewPoint(int32_t row, int32_t column);
EnginePoint SkewPoint(int32_t row, int32_t column);
