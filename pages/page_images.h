#pragma once
// The current page's images, declared together. PageImageArea and CurrentPageResolution live in
// platform/sprite_area.h, because the image writers read them.
//  - LoadedImageArea: the image as loaded from a file or received from a scanner (1, 4 or 8 bits
//    per pixel), the input of page preparation, which consumes it;
//  - PageImageArea: the prepared page, always 1 bit per pixel;
//  - OriginalPageImage: the page's original 8-bit image when it has one; it is cropped and
//    turned with the page.

#include <cstdint>
#include <string>

#include "platform/sprite_area.h"

extern SpriteArea* LoadedImageArea;
extern SpriteArea* OriginalPageImage;
// The name of the current page sprite ("scanned" for every image the program makes).
extern char PageSpriteName[12];
// Width, height, mask and mode of the current page sprite (the PageImageInfo of the page shown).
extern SpriteInfo CurrentPageImageInfo;
// The path of the image file being prepared; preparation may rename it (a page with a stave
// position file takes a scan's name, a rasterised PDF page loses its ".tif").
extern std::u16string CurrentImagePath;

// Makes area the page image: frees the previous one, takes the sprite's name into
// PageSpriteName and its size and mode into CurrentPageImageInfo. A null area just frees.
void ReplacePageImage(SpriteArea* area);
// Replaces the original image (the previous one is freed).
void ReplaceOriginalImage(SpriteArea* area);
// Frees LoadedImageArea.
void FreeLoadedImage();

// A block of size bytes from the C heap for a sprite area (area size and first-sprite offset
// stored); null after the memory message messageId (through AllocOrReport).
SpriteArea* AllocPageArea(int64_t size, int32_t messageId);
// A new area with one cleared sprite "scanned" of that size and mode; null after the memory
// message messageId (through AllocOrReport).
SpriteArea* NewPageSprite(int32_t width, int32_t height, int32_t mode, int32_t messageId);
