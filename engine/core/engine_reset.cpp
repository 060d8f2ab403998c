#include "engine/core/engine_reset.h"

#include "engine/core/blobs.h"
#include "engine/core/engine_arena.h"
#include "engine/core/grouping.h"
#include "engine/core/object_index.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/vertical_segments.h"

namespace {

EngineModuleRelease ModuleRelease = nullptr;

} // namespace

void SetEngineModuleRelease(EngineModuleRelease release) {
    ModuleRelease = release;
}

// The releases run in the engine's fixed order; the stages that later modules add put theirs
// at their places in it.
int32_t ResetEngine() {
    if (ModuleRelease != nullptr)
        ModuleRelease();
    FreeBlobs();
    FreeObjectIndex();
    EndGrouping();
    FreeGroupHeap();
    FreePageBitmap();
    FreeVerticalSegments();
    ArenaRelease();
    return 0;
}
