#pragma once
// The string-table messages of the page store, the page list model and the open queue.

#include <cstdint>

enum : int32_t {
    kMsgOnlyGreyOrBlackAndWhite = 10011, // only 2, 16 or 256 grey levels can be read
    kMsgNoMemoryToProcessPage = 10012,
    kMsgTooManyScannedPages = 10013, // %d: the maximum
    kMsgScoreFullOfPages = 10014,
    kMsgNoStavesFound = 10027,
    kMsgNoMemoryToLoadPage = 10036,
    kMsgAlreadyReadAsPage = 10082,    // before the page number
    kMsgReadingAgainReplaces = 10083, // between the two page numbers
    kMsgCorrectionsLost = 10084,      // after the second page number
    kMsgImageCaption = 10110,
    kMsgNoCurrentPage = 10193,    // the page field without a current page
    kMsgNoPageCount = 10194,      // the page-count field without a score
    kMsgPageAbbreviation = 10295, // a space and the abbreviation of "page"
    kMsgPageWord = 10308,
    kMsgNoPercussionFreeStaves = 10455,
    kMsgPageWordShort = 10693,
    kMsgNoHandwrittenMusic = 10694,
    kMsgScorePathTooLong = 26300,
    kMsgTiffDidNotOpen = 26301,
    kMsgPageIndexDamaged = 26302,   // %d: the pages that could be read
    kMsgPagePackageDamaged = 26303, // %s: the package's path
    kMsgPdfImportNotAvailable = 26304,
    kMsgProjectsNotAvailable = 26305,
};
