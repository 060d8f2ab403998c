#pragma once
// The installed notation program (Kantorel): where its executable is registered and its file
// version. The search runs once per process; a notation program installed while the program
// runs is seen at the next start.

#include <windows.h>

#include <cstdint>

constexpr int32_t kNotationPathUnits = 260;
extern WCHAR NotationProgramPath[kNotationPathUnits];
// The major file version, 0 when none was read.
extern double NotationProgramVersion;

// 1 when the notation program's application path is registered (the executable itself need
// not exist), else 0. Only the first call searches.
int32_t FindNotationProgram();
// 1 when the notation program's guitar sibling is installed. It is never reported so: nothing
// can be sent to it, and its menu item goes.
int32_t FindGuitarProgram();
// The file version of NotationProgramPath; each part 0 when the file has no version resource.
void GetNotationProgramVersion(int32_t* major, int32_t* minor, int32_t* third, int32_t* fourth);
// Forgets the search so the next call searches again (tests).
void ResetNotationProgramSearch();
