#pragma once
// The platform layer's error report. A function that can fail returns null when it succeeded
// and the address of a static block holding the failure's message when it failed.

#include <cstdint>

// Units of ErrorBlock::message, terminator included.
constexpr int32_t kErrorMessageUnits = 252;

struct ErrorBlock {
    int32_t number;                       // the file helpers always store 0
    char16_t message[kErrorMessageUnits]; // UTF-16, terminated; kept until the next failure
};

// Sets the block's number to 0, loads string stringId of the string table into its message
// (cut to fit) and returns the block, so a failing path can end with
// `return LoadErrorMessage(block, id);`.
ErrorBlock* LoadErrorMessage(ErrorBlock* block, int32_t stringId);
