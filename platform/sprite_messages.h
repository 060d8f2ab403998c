/*
 * Ids passed to SpriteError, which loads the text into the thread's sprite error block for return.
 */
#pragma once
// String-table messages of the sprite layer and the image files.

#include <cstdint>

enum : int32_t {
    kMsgImageCannotOpen = 10262,
    kMsgImage24BitRefused = 10263,
    kMsgBadBitmapFile = 10266,
    kMsgSpriteAreaTooSmall = 10267,
    kMsgBitmapReadProblem = 10268,
    kMsgSpriteModeUnsupported = 10269,
    kMsgBitmapCannotCreate = 10270,
    kMsgBitmapTooWide = 10273,
    kMsgBitmapSaveProblem = 10274,
    kMsgSpriteNotFound = 10275,
    kMsgCompressedBmpRefused = 10288,
    kMsgOpeningImage = 10454,
    // Raised when a page's raster is over its size limit or cannot be allocated.
    kMsgTiffNoMemory = 10457,
    kMsgTiffReadProblem = 10458,
};
