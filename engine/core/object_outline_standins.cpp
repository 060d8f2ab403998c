// Stand-in for the outline of the segment objects of the symbol recognition, which are not built
// yet. Until they are, their list is empty, so every index is outside it: an engine fault, as the
// module itself will answer. The module removes this stand-in when it arrives.

#include "engine/core/engine_fault.h"
#include "engine/core/object_shapes.h"

// Stands in for the segment objects' outline.
void GetSegmentOutline(int32_t index, ObjectShape* shape) {
    (void)shape;
    CheckEngineIndex(index, 0);
}
