#pragma once
// What the score model asks of the application shell: the frame's commands, the score commands'
// state, the Save choices, and the notation program. The program's shell defines them;
// programs without the shell take them from shell/headless/ (the notation program, natively,
// from score/score_stand_ins.cpp).

#include <cstdint>

// Carries out a menu command of the frame as if the user chose it.
void SendFrameCommand(int32_t commandId);
void EnableScoreCommands();
// After a score was opened: the "Print guitar tab rhythm" menu check follows the setting the file
// gave, and the score window opens (or comes to the front) with the focus.
void ShowOpenedScore();
// Repaints the tool window that shows the time signature at the current page's start.
void RepaintPageStartTimeSignature();
// A score was opened: its Save writes the current version, and its Save As starts from the
// score's own name and type, not from the choices made for the score before.
void ResetScoreSaveChoices();
// 1 when the notation program is installed; its major version is then in NotationProgramVersion
// (0 when unknown). The winelib build's platform layer searches the registry for it.
int32_t FindNotationProgram();
extern double NotationProgramVersion;
