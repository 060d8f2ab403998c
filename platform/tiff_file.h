#pragma once
// TIFF files of sprites through libtiff, opened by host path (platform/host_path.h) so that the
// same code runs natively and under Wine. Single pages are written; one page of a multi-page
// file is read, the one numbered by ImportPageIndex.
//
// Grey sprites (4 and 8 bits, 0 black) are written "black is zero" and 1-bit sprites "white is
// zero", so that other programs show them as they are and they load back unchanged. A page
// loads as 1 bit when it has one 1-bit sample, as 4-bit grey when it has one 4-bit sample, and
// as 8-bit grey otherwise (colour pages become the mean of red, green and blue).

#include <cstdint>
#include <string>

#include "platform/error_block.h"
#include "platform/image_file_info.h"
#include "platform/sprite_area.h"

// The page (directory) of a multi-page TIFF that the readers take; its low 16 bits count. The
// importer sets it and resets it to 0 before loading other files.
extern int32_t ImportPageIndex;

// Writes the sprite as a single-page TIFF at the current page resolution.
ErrorBlock* Sprite_SaveTIFF(SpriteArea* area, const char16_t* path);
// The TIFF road of ReadImageFileInfo. A file that cannot be opened, or lacks the page, is not
// reported here: the sizes are 0 (area size 1024) and the mode is left alone. pdfPage gives a
// page rasterised from a PDF file the current page resolution.
void ReadTiffFileInfo(const char16_t* path, bool pdfPage, ImageFileInfo* info);
// The TIFF road of LoadImageFileToSprite.
ErrorBlock* LoadTiffToSprite(SpriteArea* area, const char16_t* path);
// The number of pages (directories) of a TIFF file; 0 when it cannot be read.
int32_t CountTiffPages(const char16_t* path);

// The last message libtiff reported on this thread (its handlers never print), and a clear.
const std::string& LastTiffMessage();
void ClearTiffMessage();
