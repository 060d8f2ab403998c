// Stand-in for the recognition driver's cancel poll, which the page recognition driver provides
// (Escape held while the program has the focus). Until it exists nothing cancels the engine.

#include "engine/symbols/recognition_cancel.h"

int32_t CheckUserCancel(int32_t) {
    return 1;
}
