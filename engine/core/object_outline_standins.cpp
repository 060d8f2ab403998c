// Stand-ins for the outlines of the object modules of the symbol recognition (segment objects
// and noteheads), which are not built yet. Until they are, those
// object lists are empty, so every index is outside its list: an engine fault, as the modules
// themselves will answer. Each module removes its stand-in when it arrives.

#include "engine/core/engine_fault.h"
#include "engine/core/object_shapes.h"

// Stands in for the segment objects' outline.
void GetSegmentOutline(int32_t index, ObjectShape* shape) {
    (void)shape;
    CheckEngineIndex(index, 0);
}

// Stands in for the notehead objects' outline.
void BuildNoteheadShape(int32_t index, ObjectShape* shape) {
    (void)shape;
    CheckEngineIndex(index, 0);
}
