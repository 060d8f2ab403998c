#pragma once
// Which commands the program can carry out now. A command whose subsystem is not part of the
// program yet is greyed in every menu and does nothing when an accelerator reaches it.

#include <cstdint>

bool CommandAvailable(int32_t commandId);
// The resource-folder document a help or advice command opens, or null.
const char16_t* ResourceDocumentOf(int32_t commandId);
