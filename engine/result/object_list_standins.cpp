// Stand-ins for the object lists of the symbol recognition that are not built yet: the
// recognised-symbol list and the segment objects. Until they are, those
// lists are empty, so every index is outside its list: an engine fault, as the modules
// themselves will answer. Each module removes its stand-in from this file when it arrives.

#include "engine/core/engine_fault.h"
#include "engine/result/object_lists.h"

// Stands in for the recognised-symbol list's box.
EngineBox GetSymbolBox(int32_t index) {
    CheckEngineIndex(index, 0);
    return {};
}

// Stands in for the recognised-symbol list's match distance.
int32_t GetSymbolValue(int32_t index) {
    CheckEngineIndex(index, 0);
    return 0;
}

// Stands in for the segment objects' match distance.
int32_t GetSegmentDistance(int32_t index) {
    CheckEngineIndex(index, 0);
    return 0;
}
