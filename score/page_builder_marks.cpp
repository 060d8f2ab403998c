// The page builder's marks: what the marks of a note or rest write before its token (slurs and
// ties, hairpins, tuplets, pedal marks, ornaments, fingering), the texts and chord diagrams
// written after it, and the tuplets derived from numbers written over beam groups.

#include "platform/settings_groups.h"
#include "platform/text_conversion.h"
#include "score/anchor_rows.h"
#include "score/chord_diagrams.h"
#include "score/chord_symbol_services.h"
#include "score/page_builder_state.h"
#include "score/page_texts.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/stream_buffers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Span tokens are five bytes: a kind byte and four data bytes. CloseBeamGroup also shifts a
// staff's stream by this many bytes when it inserts a tuplet span in front of a beam group.
constexpr int32_t kSpanBytes = 5;
// StartCurve writes this into bytes 1 and 2 of a curve span. CloseCurve later overwrites them with
// the chord count and 0.
constexpr uint8_t kUnclosed = 0xFF;
// WriteText replaces a metronome text that starts with this unit by default tempo text built from
// the metre in force.
constexpr char16_t kNoteSign = 8;
// Capacity of that tempo text. The local buffer has one extra unit, so it always stays
// zero-terminated.
constexpr int32_t kTempoTextUnits = 16;
// Largest payload a one-byte length field can hold; the wide field below holds two bytes.
constexpr int32_t kMaxNarrowLength = 255;
constexpr int32_t kMaxWideLength = 0xFFFF;

// Text item types as the page builder meets them on notes and rests.
enum AttachedTextType : int32_t {
    kItemDynamic = 6,
    kItemTechnique = 7,
    kItemMetronome = 8,
    kItemOther = 9,
    kItemChordSymbol = 10,
    kItemTupletNumber = 11,
    kItemLyric = 13,
    kItemType15 = 15,
    kItemDigit = 16,
    kItemCoda = 19,
    kItemSegno = 20,
    kItemEnding = 21,
    kItemRehearsal = 23,
};

// The text kind an attached item is written as, or -1.
int32_t AttachedTextKind(int32_t type) {
    switch (type) {
    case kItemChordSymbol:
        return kTextChordSymbol;
    case kItemLyric:
        return kTextLyric;
    case kItemDynamic:
        return kTextDynamic;
    case kItemTechnique:
        return kTextTechnique;
    case kItemMetronome:
        return kTextMetronome;
    case kItemType15:
        return kTextType15;
    case kItemOther:
        return kTextMisc;
    case kItemCoda:
        return kTextCoda;
    case kItemSegno:
        return kTextSegno;
    case kItemEnding:
        return kTextEnding;
    case kItemRehearsal:
        return kTextRehearsal;
    default:
        return -1;
    }
}

// One view over either a character record or a word record. text and type point into the page
// record, so setting *type to kTextItemUsed marks the record itself. units is the buffer capacity,
// not the text length.
struct TextItem {
    char16_t* text;
    int32_t units; // capacity
    int32_t* type;
    int16_t left, top, right, bottom, baseline;
    uint8_t extra;
    bool isChar;
};

// The text item a mark names, when it exists and is not used yet.
bool FindTextItem(int32_t ref, TextItem& item) {
    PageArrays& page = *Builder.page;
    if (ref >= 0 && ref < kWordItemRefBase && ref < page.textCharCount) {
        TextCharRecord& c = page.textChars[ref];
        item = {c.text,  kTextCharUnits, &c.type,    c.left,  c.top,
                c.right, c.bottom,       c.baseline, c.extra, true};
    } else if (ref >= kWordItemRefBase && ref - kWordItemRefBase < page.textWordCount) {
        TextWordRecord& w = page.textWords[ref - kWordItemRefBase];
        item = {w.text,  kTextWordUnits, &w.type,    w.left,  w.top,
                w.right, w.bottom,       w.baseline, w.extra, false};
    } else {
        return false;
    }
    // The item is filled even when it is already used; callers read it only when this returns
    // true.
    return *item.type != kTextItemUsed;
}

// Counts units up to the first zero. A buffer with no terminator stops at its capacity.
int32_t TextUnits(const char16_t* text, int32_t capacity) {
    int32_t n = 0;
    while (n < capacity && text[n] != 0)
        ++n;
    return n;
}

// Little-endian: low byte first.
void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The length field of a text token and where its payload starts.
int32_t WriteTextHeader(uint8_t* token, int32_t kind, int32_t payload) {
    token[0] = TextTokenByte0(static_cast<uint8_t>(kind));
    if (StreamVersion < kWideTextVersion) {
        token[1] = static_cast<uint8_t>(payload);
        return 2;
    }
    Put16(token + 1, static_cast<uint16_t>(payload));
    return 3;
}

// Integer mean of the stave's top and bottom. Text and frame heights are measured from here.
int32_t StaveMiddle() {
    const StaveRecord& stave = CurrentStave();
    return (stave.top + stave.bottom) / 2;
}

// One static buffer that WriteText reuses. Its contents are valid only until the next WriteText
// call.
std::vector<uint8_t>& Scratch() {
    static std::vector<uint8_t> scratch;
    return scratch;
}

// Adds the anchor only when the five bytes were appended, which keeps one anchor row per token.
bool EmitSpan(uint8_t byte0, uint8_t byte1, uint8_t byte2, uint8_t byte3, uint8_t byte4,
              const NoteMark& box) {
    const uint8_t span[kSpanBytes] = {byte0, byte1, byte2, byte3, byte4};
    if (!EmitBytes(span, kSpanBytes))
        return false;
    AddAnchor(box.left, box.top, box.right, box.bottom);
    return true;
}

// objectIndex is packed as follows. Bits 0-7 hold a count, bits 8-14 the number, and bits 16-20 a
// unit exponent held at 8. Example: count 3, number 3, exponent 5 gives unit 32 and word 96. Byte
// 2 is voice<<6, byte 3 is 3 (or 0x83 with bracketed tuplets), and byte 4 is 31.
bool WriteTupletMark(const NoteMark& mark, int32_t voice) {
    int32_t value = mark.objectIndex;
    int32_t unit = 1 << std::min((value >> 16) & 31, 8);
    int32_t word = ((value & 255) * unit) & 0x3FFF;
    uint8_t number =
        static_cast<uint8_t>(((value >> 8) & 0x7F) | (GlobalSettings.bracketTuplets ? 0x80 : 0));
    return EmitSpan(kSpanTuplet, static_cast<uint8_t>(word & 0xFF),
                    static_cast<uint8_t>(voice << 6 | (word >> 8)), number,
                    static_cast<uint8_t>(unit - 1), mark);
}

// Kinds below kMarkOrnamentFirst are pedal marks. Byte 3 holds the kind's offset from the first
// kind of its group.
bool WriteSignMark(const NoteMark& mark) {
    if (mark.kind < kMarkOrnamentFirst)
        return EmitSpan(kSpanPedal, 0, 0, static_cast<uint8_t>(mark.kind - kMarkPedalFirst), 0,
                        mark);
    return EmitSpan(kSpanOrnament, 0, 0, static_cast<uint8_t>(mark.kind - kMarkOrnamentFirst), 0,
                    mark);
}

// A 16-bit offset in 0.5 mm units, sign and magnitude.
uint16_t Offset16(int32_t pixels) {
    // pixels * 50.8 / dpi gives half-millimetres: 25.4 mm per inch, two units per mm, truncated
    // toward zero. Example at 300 dpi: -30 px gives -5.08, which becomes -5, encoded as 0x8005.
    // The magnitude is held at 0x7FFF.
    int32_t value = static_cast<int32_t>(pixels * 50.8 / Builder.dpi);
    return static_cast<uint16_t>((value < 0 ? 0x8000 : 0) | std::min(std::abs(value), 0x7FFF));
}

bool WriteHairpin(const NoteMark& mark, int32_t left) {
    const PageArrays& page = *Builder.page;
    // A missing hairpin, or one without flag bit 0, writes nothing. It still returns true, so the
    // other marks go on.
    if (mark.objectIndex < 0 || mark.objectIndex >= page.hairpinCount)
        return true;
    const HairpinRecord& hairpin = page.hairpins[mark.objectIndex];
    if ((hairpin.hairpinFlags & 1) == 0)
        return true;
    uint8_t token[10];
    int32_t at =
        WriteTextHeader(token, mark.kind == kMarkCrescendo ? kTextCrescendo : kTextDiminuendo, 7);
    int32_t width = hairpin.rightX - hairpin.leftX;
    // A hairpin whose right end lies left of its left end gets a width of 10 pixels.
    if (width < 0)
        width = 10;
    // The full opening (twice halfOpening) in half-millimetres, clamped to 0..255. A zero is
    // written as 1 below.
    uint8_t opening = static_cast<uint8_t>(std::clamp<int32_t>(
        static_cast<int32_t>(2 * hairpin.halfOpening * 50.8 / Builder.dpi), 0, 255));
    Put16(token + at, Offset16(hairpin.leftX - left));
    token[at + 2] = OffsetByte(hairpin.staveMidY - hairpin.leftY, false);
    // The width's sign bit is cleared, so the width always reads as positive.
    Put16(token + at + 3, static_cast<uint16_t>(Offset16(width) & 0x7FFF));
    token[at + 5] = OffsetByte(hairpin.staveMidY - hairpin.rightY, false);
    token[at + 6] = opening == 0 ? 1 : opening;
    if (!EmitBytes(token, at + 7))
        return false;
    AddAnchor(hairpin.leftX, std::min(hairpin.leftY, hairpin.rightY), hairpin.rightX,
              std::max(hairpin.leftY, hairpin.rightY));
    return true;
}

// Patches the span at its recorded stream position. Byte 1 becomes the chord count, held at 255,
// and byte 2 becomes 0, replacing both kUnclosed bytes. The slot is then freed. CloseBeamGroup
// keeps curve.position valid when it inserts bytes before it.
void CloseCurve(OpenCurve& curve) {
    uint8_t* span = PageStreams[Builder.slot] + curve.position;
    span[1] = static_cast<uint8_t>(std::min(curve.count, 255));
    span[2] = 0;
    curve = OpenCurve{};
}

// The stem side of the shorter note on the stave where a curve ends, or -1.
int32_t StemOfCurveEnd(int32_t curve, int16_t stave) {
    const PageArrays& page = *Builder.page;
    for (int32_t i = 0; i < page.noteCount; ++i) {
        const NoteRecord& note = page.notes[i];
        if (note.stave != stave || note.type >= 7)
            continue;
        for (int32_t m = 0; m < std::min<int32_t>(note.markCount, kMaxRecordMarks); ++m)
            if (note.marks[m].kind == kMarkSlurEnd && note.marks[m].objectIndex == curve)
                return note.stemDown != 0 ? 1 : 0;
    }
    return -1;
}

bool StartCurve(const NoteRecord& note, const NoteMark& mark, ChordMarks& marks) {
    const PageArrays& page = *Builder.page;
    int32_t index = mark.objectIndex;
    // An out-of-range or deleted curve writes nothing and returns true.
    if (index < 0 || index >= page.curveCount || page.curves[index].apexPos == kCurveDeleted)
        return true;
    const CurveRecord& curve = page.curves[index];
    // Two curves from one chord at one place are a slur drawn twice.
    for (int32_t k = 0; k < marks.curveSpanCount; ++k)
        if (std::abs(page.curves[marks.curveOfSpan[k]].leftX - curve.leftX) <=
            note.right - note.left) {
            // The earlier span's kind byte becomes a definite slur, and no second span is written.
            // The tolerance is the note's width.
            PageStreams[Builder.slot][marks.curveSpans[k]] = kSpanSlur;
            return true;
        }
    OpenCurve* free = nullptr;
    for (OpenCurve& open : Builder.curves)
        if (!open.open) {
            free = &open;
            break;
        }
    // When all kOpenCurves slots are open, the curve is left out and building continues.
    if (free == nullptr)
        return true;
    // Per ChordMarks.stemOverride, a slur starting on a whole note or breve takes the stem side of
    // the note where it ends.
    if (mark.kind == kMarkSlurStart && note.type >= 7)
        marks.stemOverride = StemOfCurveEnd(index, note.stave);
    double space = note.staveSpace > 0 ? note.staveSpace : CurrentStave().lineSpacing;
    // Example: space 10 and note top 100 give a reference of 105. A curve left y of 130 is 25
    // away, which is more than 20, so the span is undecided. Ties are always undecided.
    bool far = std::abs(curve.leftY - (note.top + space / 2)) > 2 * space;
    uint8_t byte0 = mark.kind == kMarkTieStart || far ? kSpanUndecidedCurve : kSpanSlur;
    // Taken before the bytes are emitted, so it points at the span's kind byte, which is what
    // CloseCurve and the duplicate check patch.
    int32_t position = PageStreamLengths[Builder.slot];
    const uint8_t span[kSpanBytes] = {byte0, kUnclosed, kUnclosed, curve.apexPos, curve.apexHeight};
    if (!EmitBytes(span, kSpanBytes))
        return false;
    AddAnchor(std::min(curve.leftX, curve.rightX), std::min(curve.leftY, curve.rightY),
              std::max(curve.leftX, curve.rightX), std::max(curve.leftY, curve.rightY));
    // Only spans that fit here are checked for duplicates. Later spans are still written and
    // tracked as open curves.
    if (marks.curveSpanCount < static_cast<int32_t>(std::size(marks.curveSpans))) {
        marks.curveSpans[marks.curveSpanCount] = position;
        marks.curveOfSpan[marks.curveSpanCount++] = index;
    }
    *free = OpenCurve{true, position, 0, index};
    // A tie, or a curve that covers only the next chord, is closed at once over that chord.
    if (mark.kind != kMarkSlurStart) {
        // A count of 1 closes the span as covering one chord.
        free->count = 1;
        CloseCurve(*free);
    }
    return true;
}

// Closes the first open slot with this curve. An end mark with no open curve does nothing.
void EndCurve(const NoteMark& mark) {
    for (OpenCurve& curve : Builder.curves)
        if (curve.open && curve.curve == mark.objectIndex) {
            CloseCurve(curve);
            return;
        }
}

uint8_t ValueMark(int32_t kind) {
    static constexpr uint8_t kValueMarks[8] = {1, 1, 2, 3, 4, 5, 6, 6};
    // The caller passes only the eight kinds starting at kMarkValueFirst, so the index stays in
    // range.
    return kValueMarks[kind - kMarkValueFirst];
}

uint8_t ArticulationBit(int32_t kind) {
    // Returns a single bit, which WriteNoteMarks ORs into the chord's articulation byte.
    static constexpr uint8_t kBits[8] = {0, 1, 1, 2, 3, 4, 5, 6};
    return static_cast<uint8_t>(1 << kBits[kind - (kMarkValueFirst + 8)]);
}

void AddFollower(ChordMarks& marks, int32_t textRef, int32_t frame) {
    // Followers beyond kMaxFollowers are dropped.
    if (marks.followerCount < kMaxFollowers)
        marks.followers[marks.followerCount++] = {textRef, frame};
}

// A text mark: a number over the beam waits for the beam to close, digits on a chord are its
// fingering, every other item follows the chord or rest.
void TakeTextMark(const NoteMark& mark, ChordMarks& marks, bool rest) {
    TextItem item;
    if (!FindTextItem(mark.objectIndex, item))
        return;
    int32_t type = *item.type;
    if (type == kItemTupletNumber) {
        // Only the first unit of the number is kept. A later number in the same voice overwrites
        // it, and CloseBeamGroup compares it with the group's chord count.
        Builder.pendingTuplet[marks.voice] = item.text[0];
        *item.type = kTextItemUsed;
        return;
    }
    if (type == kItemDigit) {
        // Digits on rests, and digits held in word records, are not taken and stay unused.
        if (!rest && item.isChar && marks.digitCount < kMaxFingerDigits)
            marks.digits[marks.digitCount++] = mark.objectIndex;
        return;
    }
    // Rests do not take type-15 items.
    if (AttachedTextKind(type) < 0 || (rest && type == kItemType15))
        return;
    // The item is not marked used here; WriteText marks it when it writes the token.
    AddFollower(marks, mark.objectIndex, -1);
}

bool IsSignMark(int32_t kind) {
    // Covers both pedal marks and ornaments; WriteSignMark splits them at kMarkOrnamentFirst.
    return kind >= kMarkPedalFirst && kind <= kMarkSignLast;
}

// The chord-symbol bytes of a chord name: root and type, then the type's high bits and the
// bass; a name that cannot be read keeps root 0 and type 0, a missing bass is the root.
void ChordSymbolBytes(const char16_t* name, int32_t units, uint8_t out[2]) {
    out[0] = out[1] = 0;
    if (units == 0)
        return;
    char16_t text[kTextWordUnits] = {};
    // At most kTextWordUnits-1 units are copied, so the zeroed buffer stays terminated for the
    // parsers.
    std::copy(name, name + std::min(units, kTextWordUnits - 1), text);
    int32_t length = 0, read = 0;
    int32_t root = ParseChordRoot(text, &length);
    int32_t type = 0, bass = -1;
    // With no readable root, type stays 0 and no bass is parsed, so bass becomes the root, 0.
    if (root < 0) {
        root = 0;
    } else {
        read = length;
        int32_t parsedType = ParseChordType(text + read, &length);
        // An unreadable type leaves type 0, and the bass is parsed right after the root.
        if (parsedType >= 0) {
            type = parsedType;
            read += length;
        }
        bass = ParseChordBass(text + read, &length);
    }
    if (bass < 0)
        bass = root;
    // Example: root 2, type 9, bass 7 give out[0] = 2 | 1<<5 = 34 and out[1] = 1 | 7<<3 = 57.
    out[0] = static_cast<uint8_t>((root & 0x1F) | (type & 7) << 5);
    out[1] = static_cast<uint8_t>(((type >> 3) & 7) | bass << 3);
}

// A chord-symbol token (kind 14): offsets, three diagram bytes, two chord-symbol bytes.
bool WriteChordSymbolToken(uint8_t x, uint8_t y, const GuitarFrameRecord* frame,
                           const char16_t* name, int32_t nameUnits, int32_t x0, int32_t y0,
                           int32_t x1, int32_t y1) {
    uint8_t token[11] = {};
    int32_t at = WriteTextHeader(token, kTextChordSymbol, 7);
    token[at] = x;
    token[at + 1] = y;
    // Payload byte 2 is 2 when there is a name and 0 without one.
    token[at + 2] = nameUnits > 0 ? 2 : 0;
    // A frame marked kFrameWithoutGrid writes no diagram; only its name is used.
    if (frame != nullptr && frame->baseFret != kFrameWithoutGrid) {
        uint8_t values[7] = {static_cast<uint8_t>(frame->baseFret & 15)};
        for (int32_t s = 0; s < 6; ++s)
            values[1 + s] = frame->strings[s];
        PackChordDiagram(token, true, values);
    }
    // The two chord-symbol bytes are the last two of the seven payload bytes.
    ChordSymbolBytes(name, nameUnits, token + at + 5);
    if (!EmitBytes(token, at + 7))
        return false;
    AddAnchor(x0, y0, x1, y1);
    return true;
}

bool WriteFrame(int32_t frameIndex, int32_t left) {
    const PageArrays& page = *Builder.page;
    // An out-of-range frame writes nothing and returns true.
    if (frameIndex < 0 || frameIndex >= page.guitarFrameCount)
        return true;
    const GuitarFrameRecord& frame = page.guitarFrames[frameIndex];
    int32_t units = TextUnits(frame.name, static_cast<int32_t>(std::size(frame.name)));
    // Both offsets are rounded. y runs from the stave middle to the frame's bottom.
    return WriteChordSymbolToken(OffsetByte(frame.left - left, true),
                                 OffsetByte(StaveMiddle() - frame.bottom, true), &frame, frame.name,
                                 units, frame.left, frame.top, frame.right, frame.bottom);
}

bool WriteText(int32_t ref, int32_t left) {
    TextItem item;
    if (!FindTextItem(ref, item))
        return true;
    int32_t type = *item.type;
    int32_t kind = AttachedTextKind(type);
    if (kind < 0)
        return true;
    *item.type = kTextItemUsed;
    uint8_t x = OffsetByte(item.left - left, false);
    // Only chord symbols round their y offset; x is never rounded here.
    uint8_t y = OffsetByte(StaveMiddle() - item.baseline, type == kItemChordSymbol);
    const char16_t* text = item.text;
    int32_t units = TextUnits(item.text, item.units);
    // A chord symbol written from text gets a chord-symbol token with no diagram, not a text
    // token.
    if (kind == kTextChordSymbol)
        return WriteChordSymbolToken(x, y, nullptr, text, units, item.left, item.top, item.right,
                                     item.bottom);
    char16_t tempo[kTempoTextUnits + 1] = {};
    if (kind == kTextMetronome && units > 0 && text[0] == kNoteSign) {
        MakeDefaultTempoText(tempo, Builder.numerator, Builder.denominatorCode);
        text = tempo;
        units = TextUnits(tempo, kTempoTextUnits);
    }
    int32_t fixed = kind == kTextEnding ? 3 : 2; // the offsets, and an ending's extra byte
    std::vector<uint8_t>& token = Scratch();
    bool narrow = StreamVersion < kWideTextVersion;
    const char* bytes = nullptr;
    int32_t textBytes;
    // A text longer than its length field can say is cut to fit, so the field and the text
    // always agree.
    if (narrow) {
        // The copy gives the converter a zero-terminated text of exactly units units.
        std::u16string terminated(text, static_cast<size_t>(units));
        bytes = WideToNarrow(terminated.c_str());
        // The byte count is capped so that fixed plus text fits one byte. With fixed 2, at most
        // 253 text bytes are kept.
        textBytes = std::min(static_cast<int32_t>(std::strlen(bytes)), kMaxNarrowLength - fixed);
    } else {
        // Two bytes per unit. The cap is kept even so only whole units are written: (65535-2)&~1 =
        // 65532.
        textBytes = std::min(2 * units, (kMaxWideLength - fixed) & ~1);
    }
    // 3 + fixed + textBytes has room for the longer header.
    token.assign(static_cast<size_t>(3 + fixed + textBytes), 0);
    int32_t at = WriteTextHeader(token.data(), kind, fixed + textBytes);
    token[at++] = x;
    token[at++] = y;
    if (kind == kTextEnding)
        token[at++] = item.extra;
    if (narrow)
        std::memcpy(token.data() + at, bytes, static_cast<size_t>(textBytes));
    else
        for (int32_t i = 0; i < textBytes / 2; ++i)
            Put16(token.data() + at + 2 * i, text[i]);
    // at already includes the header and the fixed bytes.
    if (!EmitBytes(token.data(), at + textBytes))
        return false;
    AddAnchor(item.left, item.top, item.right, item.bottom);
    return true;
}

} // namespace

// Called once per chord of the staff. The counts it raises are what CloseCurve writes into each
// span.
void CountChordForCurves() {
    for (OpenCurve& curve : Builder.curves)
        if (curve.open)
            ++curve.count;
}

bool WriteNoteMarks(const NoteRecord& note, int32_t, ChordMarks& marks) {
    // A negative mark count gives no marks; counts above kMaxRecordMarks are held at it.
    int32_t count = std::clamp<int32_t>(note.markCount, 0, kMaxRecordMarks);
    // Curve ends first, so a chord that ends one slur and starts the next frees its slot.
    for (int32_t m = 0; m < count; ++m)
        if (note.marks[m].kind == kMarkSlurEnd)
            EndCurve(note.marks[m]);
    for (int32_t m = 0; m < count; ++m) {
        const NoteMark& mark = note.marks[m];
        int32_t kind = mark.kind;
        bool ok = true;
        // The last value mark seen wins, while articulation bits accumulate.
        if (kind >= kMarkValueFirst && kind < kMarkValueFirst + 8)
            marks.valueMark = ValueMark(kind);
        else if (kind >= kMarkValueFirst + 8 && kind <= kMarkArticulationLast)
            marks.articulations |= ArticulationBit(kind);
        else if (kind == kMarkCrescendo || kind == kMarkDiminuendo)
            ok = WriteHairpin(mark, note.left);
        else if (kind >= kMarkSlurStart && kind <= kMarkShortCurveStart)
            ok = StartCurve(note, mark, marks);
        else if (kind == kMarkTuplet)
            ok = WriteTupletMark(mark, marks.voice);
        else if (IsSignMark(kind))
            ok = WriteSignMark(mark);
        else if (kind == kMarkGuitarFrame)
            AddFollower(marks, -1, mark.objectIndex);
        else if (kind >= kMarkTextFirst && kind <= kMarkTextLast)
            TakeTextMark(mark, marks, false);
        // The first stream failure stops the remaining marks.
        if (!ok)
            return false;
    }
    return true;
}

bool WriteRestMarks(const SymbolRecord& rest, ChordMarks& marks, uint8_t* restMark) {
    int32_t count = std::clamp<int32_t>(rest.markCount, 0, kMaxRecordMarks);
    // The first pass writes only the span tokens that go before the rest: tuplets, pedal marks and
    // ornaments. Curves, hairpins and value marks are not taken on rests.
    for (int32_t m = 0; m < count; ++m) {
        const NoteMark& mark = rest.marks[m];
        bool ok = true;
        if (mark.kind == kMarkTuplet)
            ok = WriteTupletMark(mark, marks.voice);
        else if (IsSignMark(mark.kind))
            ok = WriteSignMark(mark);
        if (!ok)
            return false;
    }
    // The second pass picks the rest mark (the last matching kind wins) and gathers the followers.
    // It writes nothing, so it cannot fail.
    for (int32_t m = 0; m < count; ++m) {
        const NoteMark& mark = rest.marks[m];
        switch (mark.kind) {
        case 144:
        case 145:
        case 148:
            *restMark = 1;
            break;
        case 146:
            *restMark = 2;
            break;
        case 147:
            *restMark = 3;
            break;
        case kMarkGuitarFrame:
            AddFollower(marks, -1, mark.objectIndex);
            break;
        default:
            if (mark.kind >= kMarkTextFirst && mark.kind <= kMarkTextLast)
                TakeTextMark(mark, marks, true);
            break;
        }
    }
    return true;
}

bool WriteFingering(const ChordMarks& marks) {
    if (marks.digitCount == 0)
        return true;
    PageArrays& page = *Builder.page;
    int32_t order[kMaxFingerDigits];
    for (int32_t i = 0; i < marks.digitCount; ++i)
        order[i] = marks.digits[i];
    // Lowest digit first.
    std::stable_sort(order, order + marks.digitCount, [&](int32_t a, int32_t b) {
        return page.textChars[a].bottom > page.textChars[b].bottom;
    });
    uint8_t token[8] = {};
    int32_t at = WriteTextHeader(token, kTextFingering, 5);
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int32_t i = 0; i < marks.digitCount; ++i) {
        TextCharRecord& digit = page.textChars[order[i]];
        // A digit whose text is "10" gives 10. Any other digit gives its first unit minus '0',
        // clamped to 0..15.
        int32_t value = digit.text[0] == u'1' && digit.text[1] == u'0'
                            ? 10
                            : std::clamp(digit.text[0] - u'0', 0, 15);
        // Two digits per byte, the first in the low nibble. Example: '3' below '1' gives 0x13. Ten
        // digits fill the five payload bytes.
        token[at + i / 2] |= static_cast<uint8_t>((value & 15) << ((i & 1) * 4));
        // Marked used so the digit is not written again as text.
        digit.type = kTextItemUsed;
        x0 = std::min<int32_t>(x0, digit.left);
        y0 = std::min<int32_t>(y0, digit.top);
        x1 = std::max<int32_t>(x1, digit.right);
        y1 = std::max<int32_t>(y1, digit.bottom);
    }
    if (!EmitBytes(token, at + 5))
        return false;
    AddAnchor(x0, y0, x1, y1);
    return true;
}

bool WriteFollowers(const ChordMarks& marks, int32_t left, bool) {
    for (int32_t i = 0; i < marks.followerCount; ++i) {
        const Follower& follower = marks.followers[i];
        // Followers are written in the order they were gathered; the first failure stops the rest.
        bool ok = follower.frame >= 0 ? WriteFrame(follower.frame, left)
                                      : WriteText(follower.textRef, left);
        if (!ok)
            return false;
    }
    return true;
}

bool CloseBeamGroup(int32_t voice) {
    BeamGroup& group = Builder.beams[voice];
    char16_t pending = Builder.pendingTuplet[voice];
    // A tuplet is inserted only when the group is open and the pending number equals its chord
    // count. Example: '3' over three chords.
    if (group.open && pending != 0 && pending == u'0' + group.chords) {
        // The number written over the beam group makes it a tuplet: its span goes in front of
        // the group's first chord. byte4 holds the count of normal notes it stands for.
        int32_t digit = pending - u'0';
        static constexpr uint8_t kNormalNotes[16] = {0,  1, 3, 2, 6, 4, 4, 4,
                                                     12, 8, 8, 8, 8, 8, 8, 8};
        int32_t slot = Builder.slot;
        // The stream pointer is read only after the reserve.
        if (!ReservePageStream(slot, kSpanBytes))
            return false;
        uint8_t* stream = PageStreams[slot];
        // The stretch regions overlap, so memmove is needed to shift everything from the group's
        // start by five bytes.
        std::memmove(stream + group.position + kSpanBytes, stream + group.position,
                     static_cast<size_t>(PageStreamLengths[slot] - group.position));
        // Packed like WriteTupletMark's word: the low byte, then the voice in bits 6-7 above the
        // high six bits. Unlike there, byte 3 carries no bracket bit.
        int32_t units = group.units & 0x3FFF;
        const uint8_t span[kSpanBytes] = {
            kSpanTuplet, static_cast<uint8_t>(units & 0xFF),
            static_cast<uint8_t>(voice << 6 | units >> 8), static_cast<uint8_t>(digit & 0x7F),
            digit < 16 ? kNormalNotes[digit] : static_cast<uint8_t>(digit)};
        std::memcpy(stream + group.position, span, kSpanBytes);
        PageStreamLengths[slot] += kSpanBytes;
        ScoreRecord& record = RecognitionPageRecord;
        // The new span gets an anchor row at the group's first row, copied from the row already
        // there, or empty when that row is past the end. This keeps rows in token order.
        ObjectAnchor row =
            group.row < record.anchorCount ? record.anchors[group.row] : ObjectAnchor{};
        ReplaceObjectAnchors(record, group.row, 0, &row, nullptr, 1);
        // Open curves and other open beam groups at or after the insertion point move by five
        // bytes, and the groups' rows by one. Without this, later patches would land on the wrong
        // bytes.
        for (OpenCurve& curve : Builder.curves)
            if (curve.open && curve.position >= group.position)
                curve.position += kSpanBytes;
        for (BeamGroup& other : Builder.beams)
            if (&other != &group && other.open && other.position >= group.position) {
                other.position += kSpanBytes;
                ++other.row;
            }
    }
    // Reset whether or not a tuplet was inserted, so a number that did not match is dropped.
    group = BeamGroup{};
    Builder.pendingTuplet[voice] = 0;
    return true;
}
