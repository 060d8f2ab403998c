/*
 * Deletes one entry of a fixed-size array in place by shifting the later entries down and
 * decrementing the caller's count; an index outside 0..count-1 changes nothing.
 */
#include "recognition/interpret/record_removal.h"

#include <algorithm>

namespace {

template <class Record> void RemoveRecord(Record* records, int32_t& count, int32_t index) {
    if (index < 0 || index >= count)
        return;
    std::copy(records + index + 1, records + count, records + index);
    --count;
}

} // namespace

void RemoveNoteRecord(NoteRecord* notes, int32_t& count, int32_t index) {
    RemoveRecord(notes, count, index);
}

void RemoveSymbolRecord(SymbolRecord* symbols, int32_t& count, int32_t index) {
    RemoveRecord(symbols, count, index);
}

void RemoveNoteMark(NoteRecord& note, int32_t index) {
    // Clamped so that a bad stored count never reaches past the marks array.
    int32_t count = std::clamp<int32_t>(note.markCount, 0, kMaxRecordMarks);
    RemoveRecord(note.marks, count, index);
    note.markCount = static_cast<int16_t>(count);
}
