#pragma once
// Message boxes by string id and the error box, over the UI services.

#include <cstdint>

// Loads string id as a printf format (FormatText rules), formats the arguments into at most 512
// units and shows it with the program's caption (string 10408) and the information icon.
// reserved is 0 at every call. Returns the box's answer.
int32_t ShowResMessage(int32_t reserved, int32_t stringId, ...);
// The same box for a ready text.
int32_t ShowInfoMessage(const char16_t* text);
// The error box on the frame window with the program's caption; returns the answer.
int32_t ShowErrorMessage(const char16_t* text);
// Yes/No question with the program's caption: 1 for Yes, 2 otherwise.
int32_t AskYesNo(const char16_t* text);
// Yes/No question from a string: loads string id (at most 255 units) as a printf format,
// formats the arguments into at most 255 units and asks it with AskYesNo: 1 for Yes, 2
// otherwise.
int32_t AskYesNoResource(int32_t stringId, ...);
