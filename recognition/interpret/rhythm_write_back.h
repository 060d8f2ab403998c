#pragma once
// Writing a solved bar back into its tokens: chords and rests re-encoded from their events,
// removed ones deleted, tuplet and digit tokens re-emitted in front of the events that own them,
// the voices of other spans updated, and the object anchor rows of the page being recognised
// (RecognitionPageRecord) kept one per token. The new bar is built aside first, so a bar is
// either rewritten whole or left as it was.

#include "recognition/interpret/rhythm_events.h"

#include <cstdint>
#include <vector>

// A rewritten bar waiting to replace the old one: its bytes and the anchor rows of its tokens.
struct BarRewrite {
    std::vector<uint8_t> bytes;
    std::vector<ObjectAnchor> rows;
    std::vector<float> weights;
    int32_t oldRowCount = 0; // rows of the old bar in the record
};

// Where a tuplet's number is drawn relative to its notes.
enum class TupletPlacement : uint8_t { kNone, kAbove, kBelow, kAtRest };

// Builds the rewritten bytes[start, end) and its rows into out. clearKeep clears the keep marks.
void RewriteBar(const uint8_t* bytes, int32_t start, int32_t end, RhythmBar& bar, int32_t firstRow,
                bool clearKeep, BarRewrite& out);
// The most a bar of bytes[start, end) can grow when it is rewritten.
int32_t BarRewriteGrowthBound(const uint8_t* bytes, int32_t start, int32_t end);
// Puts a rewritten bar in place of bytes[start, end) of a buffer holding length bytes (with
// room for the growth) and its rows in place of the old ones from firstRow. Returns the new end.
int32_t ApplyBarRewrite(uint8_t* bytes, int32_t length, int32_t start, int32_t end,
                        const BarRewrite& rewrite, int32_t firstRow);

// Rewrites bytes[start, end) of a buffer of length bytes and capacity bytes from the bar's
// events; returns the new end. A bar whose rewrite would not fit the capacity is left as it was.
int32_t WriteBackBar(uint8_t* bytes, int32_t length, int32_t capacity, int32_t start, int32_t end,
                     RhythmBar& bar, int32_t firstRow, bool clearKeep);
// Sets tupletRow to a copy of noteRow squeezed to the line where the tuplet's number goes, above
// or below the notes of the event by its stem and height, and records that placement.
void PlaceTupletAnchor(ObjectAnchor& tupletRow, const ObjectAnchor& noteRow,
                       const RhythmEvent& event, TupletPlacement& placement);
// Anchor rows of the page being recognised.
int32_t GetObjectAnchorCount();
