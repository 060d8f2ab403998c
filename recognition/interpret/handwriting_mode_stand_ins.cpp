// Stand in for the handwriting worker's mode switches until the handwriting recognition builds
// them: no handwritten bar is ever interpreted, so every switch stays off.

#include "recognition/interpret/handwriting_modes.h"

uint8_t KRWResultsMode;
uint8_t HandwrittenBarMode;
uint8_t ReplayKRWResults;
