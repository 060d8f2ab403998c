#pragma once
// The process-wide switches of the handwriting road that the interpretation stages and the
// score model's page building read. The handwriting worker owns them; until it exists the
// stand-ins in recognition/interpret/handwriting_mode_stand_ins.cpp hold them, all off.

#include <cstdint>

// The stages take the handwriting recogniser's results instead of the engine's.
extern uint8_t KRWResultsMode;
// One handwritten bar is being interpreted: its layout's size and kBarLayoutDpi stand for the
// page's.
extern uint8_t HandwrittenBarMode;
// The imports read the recogniser's stored context lists instead of calling it.
extern uint8_t ReplayKRWResults;

// Resolution of the bar recognition layout, dots per inch.
constexpr int32_t kBarLayoutDpi = 300;
