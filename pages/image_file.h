#pragma once
// Image files of every kind the program opens: BMP, TIFF (one page of a multi-page file, the one
// numbered by ImportPageIndex) and JPEG. The type comes from the file's first bytes (the TIFF,
// JPEG and BMP signatures), else from the extension (".bmp", ".tif", ".tiff", ".jpg", ".jpeg",
// any case); a file of no known type is read as a BMP file. A name ending in ".pdf.bmp" or
// ".pdf.tif" is a page rasterised from a PDF file.
//
// Calling order: ReadImageFileInfo, allocate at least info.areaSize bytes (callers add 8), store
// the area size in the area, LoadImageFileToSprite, then Sprite_ReadInfo.

#include "platform/error_block.h"
#include "platform/image_file_info.h"
#include "platform/sprite_area.h"

enum class ImageFileType { Bmp, Tiff, Jpeg };

ImageFileType ImageFileTypeOf(const char16_t* path);
// Whether the name ends in ".pdf.bmp" or ".pdf.tif".
bool IsRasterisedPdfPage(const char16_t* path);

// Reads the header: the area a load needs, the size, the mode (1, 4 and 8 bits only; left as it
// was otherwise) and the resolution. A JPEG always reads as 300 dpi, its size upright.
ErrorBlock* ReadImageFileInfo(const char16_t* path, ImageFileInfo* info);
// Loads the image into the area as one sprite "scanned". acceptTrueColour admits 24- and
// 32-bit BMP files. A failed load leaves the area's headers as they were.
ErrorBlock* LoadImageFileToSprite(SpriteArea* area, const char16_t* path, bool acceptTrueColour);
