// Stand-ins for two modules of the stave search that are being built alongside the page
// pipeline: the short horizontal lines beyond five-line staves and the stave-line removal. They
// are weak so that the real modules replace them as soon as they are linked; remove this file
// when both have arrived.

#include "engine/pipeline/later_stages.h"

// Stands in for the short-line finder: no ledger lines are found.
[[gnu::weak]] void FindShortHorizontalLines() {}
[[gnu::weak]] void ClearShortLines() {}

// Stands in for the stave-line removal: the page keeps its stave lines.
[[gnu::weak]] void RemoveStaveLines() {}
