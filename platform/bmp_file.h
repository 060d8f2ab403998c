#pragma once
// Windows BMP files of sprites: written uncompressed with 1, 4, 8, 24 or 32 bits per pixel, read
// uncompressed with 1, 4 or 8 bits (and 24 or 32 where true colour is accepted). Palette images
// load as grey levels: 1 bit black 1, 4 and 8 bits 0 black.

#include <cstdint>

#include "platform/error_block.h"
#include "platform/image_file_info.h"
#include "platform/sprite_area.h"

// Rows wider than this cannot be saved (string 10273).
constexpr int32_t kBmpMaxSaveWidth = 16384;

ErrorBlock* Sprite_SaveBMP(SpriteArea* area, const char16_t* path);
// The BMP road of ReadImageFileInfo: the area a load needs and the file's resolution.
ErrorBlock* ReadBmpFileInfo(const char16_t* path, ImageFileInfo* info);
// The BMP road of LoadImageFileToSprite: fills the area with one sprite "scanned".
ErrorBlock* LoadBmpToSprite(SpriteArea* area, const char16_t* path, bool acceptTrueColour);
