/*
 * Fills an error block with a string-table message and returns it.
 */
#include "platform/error_block.h"

#include "platform/ui_services.h"

ErrorBlock* LoadErrorMessage(ErrorBlock* block, int32_t stringId) {
    block->number = 0;
    UiLoadString(stringId, block->message, kErrorMessageUnits);
    return block;
}
