/*
 * Loads a training BMP into a temporary sprite area and copies its pixels into a TrainingBitmap,
 * releasing the area before returning.
 */
#include "recognition/driver/training/training_bitmap.h"

#include "platform/bmp_file.h"
#include "platform/host_path.h"
#include "platform/sprite_area.h"
#include "platform/utf8.h"

#include <cstring>

namespace {

// Platform error messages are UTF-16, while training errors are UTF-8 text.
std::string ErrorText(const ErrorBlock* block) {
    return Utf8FromUtf16(block->message);
}

} // namespace

bool LoadTrainingBitmap(const std::string& path, TrainingBitmap& bitmap, std::string& error) {
    const std::u16string widePath = WidePathFromHost(path);
    ImageFileInfo info{};
    if (const ErrorBlock* failed = ReadBmpFileInfo(widePath.c_str(), &info)) {
        error = path + ": " + ErrorText(failed);
        return false;
    }
    // The area is sized from the file's header, which is read before any pixels load.
    SpriteArea* area = AllocSpriteArea(info.areaSize);
    if (area == nullptr) {
        error = path + ": no memory for the bitmap";
        return false;
    }
    // From here every path reaches FreeSpriteArea, so the pixels are copied out; bitmap is written
    // only once every check has passed.
    bool loaded = false;
    SpriteHeader* header = nullptr;
    SpriteInfo spriteInfo{};
    // The sprite calls return an error block on failure, so any non-null result means there is no
    // usable sprite named "scanned".
    if (const ErrorBlock* failed = LoadBmpToSprite(area, widePath.c_str(), false)) {
        error = path + ": " + ErrorText(failed);
    } else if (Sprite_Select(area, "scanned", &header) != nullptr ||
               Sprite_ReadInfo(area, "scanned", &spriteInfo) != nullptr) {
        error = path + ": the loaded bitmap has no sprite";
    } else if (NormaliseSpriteMode(spriteInfo.mode) != kSpriteMode1Bit) {
        error = path + ": a training bitmap has one bit a pixel";
    } else {
        bitmap.width = spriteInfo.width;
        bitmap.height = spriteInfo.height;
        bitmap.wordsMinusOne = header->widthWords1;
        // Whole rows are copied, including the padding to the 32-bit word width, so Ink can index
        // rows by RowBytes.
        const size_t bytes = static_cast<size_t>(bitmap.RowBytes()) * bitmap.height;
        bitmap.bytes.assign(SpritePixels(area), SpritePixels(area) + bytes);
        loaded = true;
    }
    FreeSpriteArea(area);
    return loaded;
}

// Lets samplers read near and beyond the edges without a range test of their own.
int32_t GetBitChecked(const TrainingBitmap& bitmap, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return 0;
    return bitmap.Ink(x, y) ? 1 : 0;
}
