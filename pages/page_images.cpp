/*
 * Holds the current page's image areas as globals. Replacing an area frees the previous one unless
 * it is the very same block, so each area is held in one place at a time. New areas come from
 * AllocPageArea, which checks the size and writes the area's size and first-sprite offset.
 * NewPageSprite builds on it, sizing an area for one sprite of the given width, height and mode
 * and creating that sprite in it.
 */
#include "pages/page_images.h"

#include <cstring>

#include "platform/alloc_or_report.h"

SpriteArea* LoadedImageArea = nullptr;
SpriteArea* OriginalPageImage = nullptr;
char PageSpriteName[12] = "scanned";
SpriteInfo CurrentPageImageInfo = {};
std::u16string CurrentImagePath;

void ReplacePageImage(SpriteArea* area) {
    // Passing the area already held keeps it, instead of freeing it and then storing a freed
    // pointer.
    if (PageImageArea != area)
        FreeSpriteArea(PageImageArea);
    PageImageArea = area;
    if (area == nullptr) {
        // With no page image, the info is zeroed so no stale width, height or mode remains.
        CurrentPageImageInfo = {};
        return;
    }
    Sprite_GetName(area, PageSpriteName);
    Sprite_ReadInfo(area, PageSpriteName, &CurrentPageImageInfo);
}

void ReplaceOriginalImage(SpriteArea* area) {
    if (OriginalPageImage != area)
        FreeSpriteArea(OriginalPageImage);
    OriginalPageImage = area;
}

void FreeLoadedImage() {
    FreeSpriteArea(LoadedImageArea);
    LoadedImageArea = nullptr;
}

SpriteArea* AllocPageArea(int64_t size, int32_t messageId) {
    // A block smaller than the pixel offset cannot hold the headers, and one above INT32_MAX would
    // not fit the 32-bit areaSize field.
    if (size < kSpritePixelOffset || size > INT32_MAX)
        return nullptr;
    void* block = nullptr;
    if (!AllocOrReport(&block, static_cast<size_t>(size), messageId, false))
        return nullptr;
    auto* area = static_cast<SpriteArea*>(block);
    area->areaSize = static_cast<int32_t>(size);
    area->firstOffset = kSpriteHeaderOffset;
    return area;
}

SpriteArea* NewPageSprite(int32_t width, int32_t height, int32_t mode, int32_t messageId) {
    if (width < 1 || height < 1 || width > kSpriteMaxDimension || height > kSpriteMaxDimension)
        return nullptr;
    SpriteArea* area =
        AllocPageArea(SpriteRowBytes(width, mode) * height + kSpritePixelOffset, messageId);
    // Sprite_Create reports failure by a non-null result; the area is then freed and null
    // returned.
    if (area != nullptr && Sprite_Create(area, "scanned", width, height, mode) != nullptr) {
        FreeSpriteArea(area);
        return nullptr;
    }
    return area;
}
