#pragma once
// The string-table messages of the score model and the frame command it sends.

#include <cstdint>

enum : int32_t {
    kMsgLowDiskSpace = 10017,        // little free space on the working drive
    kMsgNoMemoryForScore = 10037,    // a score file's streams cannot be allocated
    kMsgNotAScoreFile = 10052,       // the header is not this program's
    kMsgNeed = 10056,                // "Need", before the missing amount
    kMsgBytesMore = 10057,           // after an amount in bytes
    kMsgKilobytesMore = 10058,       // after an amount in kilobytes
    kMsgNoMemory = 10060,            // a stream cannot grow
    kMsgHeapDamaged = 10061,         // the heap checks as damaged
    kMsgSaveQuestionCaption = 10075, // caption of the save questions
    kMsgSaveBeforeClosing = 10076,   // save this score first?
    kMsgSaveBeforeOpening = 10077,   // save the current score first?
    kMsgDeletePageQuestion = 10079,
    kMsgOutputCaption = 10088, // the score window's caption without a score
    kMsgSeparator = 10182,     // between the parts of a composed message
    kMsgSpace = 10183,         // before a number in a composed message
    kMsgBackupName = 11533,    // the name of a backup score without a recorded path
    kMsgCancelReadingBeforeDelete = 11537,
    kMsgCancelReadingBeforeClose = 11538,
    kMsgCannotOpenWhileReading = 11541,
    kMsgTooManyStaves = 11590,
    kMsgTooManyPages = 25010,
    kMsgCannotOpenPrefix = 25013, // followed directly by the path
    kMsgScoreFileDamaged = 25030,
    kMsgScoreFileNewerVersion = 25031, // %d: the file's version
    kMsgScoreNotSaved = 25032,         // %s: the path
    kMsgVersionNotWritable = 25033,
};

// The frame's Save command, sent when the user wants the open score saved first.
constexpr int32_t kSaveCommand = 42002;
