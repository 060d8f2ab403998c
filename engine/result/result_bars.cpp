// The bars of the page result and their entries, as bar assembly appends them stave by stave.

#include <algorithm>

#include "engine/core/engine_fault.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_frames.h"
#include "engine/result/result_lists.h"
#include "engine/result/result_records.h"
#include "engine/symbols/engine_staves.h"

namespace {

// Distinct beam groups a bar can number.
constexpr int32_t kMaxBarBeamGroups = 100;

// Checks the system and stave against the result before it maps them, so a pair that the result
// has no stave for faults before any engine lookup.
int32_t EngineStaveOf(int32_t system, int32_t stave) {
    ResultStaveOf(system, stave); // checks the pair against the laid-out page
    return GetSystemStave(system, stave);
}

// The slot is zeroed before the count takes it in, so an entry that the caller fills only in part
// has no stale fields.
ResultBarEntry* AppendEntry(ResultBar* bar) {
    ResultBarEntry* entry = ReserveResultItem(*bar, kResultEntryStep);
    *entry = {};
    bar->count += 1;
    return entry;
}

// Insertion sort into ascending p. Equal pitches keep their order: p values 5, 2, 7 become 2, 5,
// 7.
void SortNotesByPitch(ResultChord* chord) {
    ResultNote* notes = chord->notes;
    for (int32_t i = 1; i < chord->noteCount; ++i) {
        const ResultNote note = notes[i];
        int32_t j = i;
        for (; j > 0 && notes[j - 1].p > note.p; --j)
            notes[j] = notes[j - 1];
        notes[j] = note;
    }
}

// Every barline sorts after every non-barline, and two barlines never swap. This order is what
// lets GetResultBarBarline look only at the last entry. Other entries sort by BarEntryPosition,
// and strict less-than keeps entries with equal positions in arrival order.
bool EntrySortsBefore(const ResultBarEntry& a, const ResultBarEntry& b) {
    const bool aBarline = a.kind == kEntryBarline;
    const bool bBarline = b.kind == kEntryBarline;
    if (aBarline != bBarline)
        return bBarline;
    if (aBarline)
        return false;
    return BarEntryPosition(a) < BarEntryPosition(b);
}

bool HasEntryOfKind(const ResultBar& bar, int32_t kind) {
    for (int32_t i = 0; i < bar.count; ++i)
        if (bar.items[i].kind == kind)
            return true;
    return false;
}

// A key signature right after a plain barline, in a bar of chords without a clef, repeats the
// one in force: it is a misreading of the following notes' accidentals or a courtesy sign.
void DropRepeatedKeySignatures(ResultBar* bar) {
    // Removes every key signature in the bar, not just the first. Each one is replaced with the
    // last entry and i is not advanced, so the moved entry is tested too. This breaks bar order,
    // which is why FinishResultBar sorts after it.
    for (int32_t i = 0; i < bar->count;) {
        if (bar->items[i].kind == kEntryKeySignature) {
            bar->items[i] = bar->items[bar->count - 1];
            bar->count -= 1;
        } else {
            ++i;
        }
    }
}

// Every chord of a beam group is joined on both sides except the group's outer ends.
void CloseBeamGroups(ResultBar* bar, int32_t groups) {
    // Expects ids already numbered 0 to groups minus 1 by RenumberBarBeams. For a group of three
    // chords, the ends first get at least 1 on both sides, then the first chord's left and the
    // last chord's right are set to 0: (0,1), (1,1), (1,0). A group of one chord ends with 0 on
    // both sides.
    for (int32_t g = 0; g < groups; ++g) {
        ResultChord* first = nullptr;
        ResultChord* last = nullptr;
        for (int32_t i = 0; i < bar->count; ++i) {
            ResultBarEntry& entry = bar->items[i];
            if (entry.kind != kEntryChord || entry.chord.beam.id != g)
                continue;
            ResultBeam& beam = entry.chord.beam;
            beam.nofleft = std::max(beam.nofleft, 1);
            beam.nofright = std::max(beam.nofright, 1);
            if (first == nullptr)
                first = &entry.chord;
            last = &entry.chord;
        }
        // Holds for renumbered ids, because each group number comes from a chord that carries it.
        EngineCheck(first != nullptr);
        first->beam.nofleft = 0;
        last->beam.nofright = 0;
    }
}

} // namespace

// The writable counterpart of the read-side lookups, with the same order of checks: page, then
// system, then stave.
ResultStave* ResultStaveOf(int32_t system, int32_t stave) {
    EngineCheck(PageResult.pages.count > 0);
    ResultPage& page = PageResult.pages.items[0];
    CheckEngineIndex(system, page.systems.count);
    ResultSystem& s = page.systems.items[system];
    CheckEngineIndex(stave, s.staves.count);
    return &s.staves.items[stave];
}

// Faults when the stave has no bar yet, so AddResultBar must run before any entry is added to the
// stave or the bar is finished.
ResultBar* LastResultBar(int32_t system, int32_t stave) {
    ResultStave* s = ResultStaveOf(system, stave);
    EngineCheck(s->bars.count > 0);
    return &s->bars.items[s->bars.count - 1];
}

// The new bar is zeroed and so starts empty; entries are then appended to it as the stave's last
// bar.
void AddResultBar(int32_t system, int32_t stave) {
    ResultStave* s = ResultStaveOf(system, stave);
    ResultBar* bar = ReserveResultItem(s->bars, kResultBarStep);
    *bar = {};
    s->bars.count += 1;
}

// A rest has no stem, so its box is used: the midpoint of rows 100 and 140 is 120, and that point
// is placed in the stave frame.
void SetRestPosition(ResultChord* chord, int32_t engineStave) {
    const int32_t row = (chord->stemTopRow + chord->stemBottomRow) / 2;
    const int32_t column = (chord->stemTopColumn + chord->stemBottomColumn) / 2;
    chord->flagposn = {StaveRelativeY(engineStave, row, column),
                       StaveRelativeX(engineStave, column)};
}

// Converts accid_dc in place. Each chord must pass through this once, since a second call would
// convert values that are already in result units.
void SetChordStemPosition(ResultChord* chord, int32_t engineStave) {
    const int32_t column = (chord->stemTopColumn + chord->stemBottomColumn) / 2;
    chord->flagposn.column = StaveRelativeX(engineStave, column);
    chord->headend = GetChordHeadEnd(*chord);
    // The flag sits at the stem's free end: the top row when the stem points up, the bottom row
    // when it points down.
    const int32_t freeEnd = chord->stemup ? chord->stemTopRow : chord->stemBottomRow;
    chord->flagposn.row = StaveRelativeY(engineStave, freeEnd, column);
    for (int32_t i = 0; i < chord->noteCount; ++i)
        chord->notes[i].accid_dc = ToResultUnits(chord->notes[i].accid_dc);
}

// A chord must have between 1 and kMaxChordNotes notes. Notes are sorted before
// SetChordStemPosition, so the head end is worked out from notes in pitch order. A rest skips both
// the sort and the stem steps.
void AddResultChordEntry(ResultBar* bar, const ResultChord& chord, int32_t engineStave) {
    EngineCheck(chord.noteCount >= 1 && chord.noteCount <= kMaxChordNotes);
    ResultBarEntry* entry = AppendEntry(bar);
    entry->kind = kEntryChord;
    entry->chord = chord;
    if (IsRestChord(entry->chord)) {
        SetRestPosition(&entry->chord, engineStave);
    } else {
        SortNotesByPitch(&entry->chord);
        SetChordStemPosition(&entry->chord, engineStave);
    }
}

// Takes only kinds from clef to barline, and appends to the stave's last bar, which must already
// exist.
void AddResultBarEntry(int32_t system, int32_t stave, const ResultBarEntry& entry) {
    EngineCheck(entry.kind >= kEntryClef && entry.kind <= kEntryBarline);
    ResultBarEntry* copy = AppendEntry(LastResultBar(system, stave));
    *copy = entry;
}

// The centre row comes from the engine stave's centre at the barline's column, while the column
// stays in page pixels. The edges are stored exactly as given.
void AddResultBarline(int32_t system, int32_t stave, const SystemBarline& source, int32_t leftEdge,
                      int32_t rightEdge) {
    const int32_t engineStave = EngineStaveOf(system, stave);
    ResultBarEntry entry{};
    entry.kind = kEntryBarline;
    ResultBarline& barline = entry.barline;
    barline.type = source.type;
    barline.origcentre = {GetEngineStaveCentreY(engineStave, source.column), source.column};
    barline.leftEdge = leftEdge;
    barline.rightEdge = rightEdge;
    barline.leftlinex = ToResultUnits(source.leftLineX);
    barline.rightlinex = ToResultUnits(source.rightLineX);
    barline.timeslice = 0;
    barline.invented = source.invented;
    AddResultBarEntry(system, stave, entry);
}

namespace {

// A clef, key or time signature entry: its centre in the stave frame from its source point.
template <class Item>
void AddSignEntry(int32_t system, int32_t stave, int32_t kind, Item item,
                  Item& (*slot)(ResultBarEntry&)) {
    // item is a copy, so the centre and timeslice set here never reach the caller's record. slot
    // picks the entry field that matches kind.
    const int32_t engineStave = EngineStaveOf(system, stave);
    item.centre = StavePoint(engineStave, item.sourceRow, item.sourceColumn);
    item.timeslice = 0;
    ResultBarEntry entry{};
    entry.kind = kind;
    slot(entry) = item;
    AddResultBarEntry(system, stave, entry);
}

} // namespace

void AddClefEntry(int32_t system, int32_t stave, ResultClef clef) {
    // The unary plus turns the captureless lambda into a plain function pointer. Without it, Item
    // could not be deduced from the slot parameter.
    AddSignEntry(
        system, stave, kEntryClef, clef, +[](ResultBarEntry& e) -> ResultClef& { return e.clef; });
}

void AddKeySignatureEntry(int32_t system, int32_t stave, ResultKeySignature keysig) {
    AddSignEntry(
        system, stave, kEntryKeySignature, keysig,
        +[](ResultBarEntry& e) -> ResultKeySignature& { return e.keysig; });
}

void AddTimeSignatureEntry(int32_t system, int32_t stave, ResultTimeSignature timesig) {
    AddSignEntry(
        system, stave, kEntryTimeSignature, timesig,
        +[](ResultBarEntry& e) -> ResultTimeSignature& { return e.timesig; });
}

// A barline sorts by its left line x. A kind that is not listed aborts the engine thread instead
// of returning a position.
int32_t BarEntryPosition(const ResultBarEntry& entry) {
    switch (entry.kind) {
    case kEntryChord:
        return ChordCentreColumn(entry.chord);
    case kEntryClef:
        return entry.clef.centre.column;
    case kEntryKeySignature:
        return entry.keysig.centre.column;
    case kEntryTimeSignature:
        return entry.timesig.centre.column;
    case kEntryBarline:
        return entry.barline.leftlinex;
    default:
        AbortEngineThread();
    }
}

// An entry that already follows its neighbour is skipped, so a bar that arrives in order costs one
// comparison per entry.
void SortBarEntries(ResultBar* bar) {
    // Insertion sort: bars are short and arrive nearly in order, and it needs no buffer for the
    // large entries.
    ResultBarEntry* entries = bar->items;
    for (int32_t i = 1; i < bar->count; ++i) {
        if (!EntrySortsBefore(entries[i], entries[i - 1]))
            continue;
        const ResultBarEntry moving = entries[i];
        int32_t j = i;
        for (; j > 0 && EntrySortsBefore(moving, entries[j - 1]); --j)
            entries[j] = entries[j - 1];
        entries[j] = moving;
    }
}

// Ids are collected in order of first appearance, up to 100 distinct ids, and then mapped to their
// indices: ids 7, 7, 3, 7 become 0, 0, 1, 0, and the function returns 2. An id beyond the first
// 100 groups is left unchanged.
int32_t RenumberBarBeams(ResultBar* bar) {
    int32_t ids[kMaxBarBeamGroups];
    int32_t groups = 0;
    for (int32_t i = 0; i < bar->count && groups < kMaxBarBeamGroups; ++i) {
        if (bar->items[i].kind != kEntryChord)
            continue;
        const int32_t id = bar->items[i].chord.beam.id;
        if (std::find(ids, ids + groups, id) == ids + groups)
            ids[groups++] = id;
    }
    for (int32_t i = 0; i < bar->count; ++i) {
        if (bar->items[i].kind != kEntryChord)
            continue;
        int32_t& id = bar->items[i].chord.beam.id;
        const int32_t* found = std::find(ids, ids + groups, id);
        if (found != ids + groups)
            id = static_cast<int32_t>(found - ids);
    }
    return groups;
}

// Key signatures are dropped only when the previous bar ended with a single barline and this bar
// has chords but no clef. The drop comes first so the sort repairs the order it breaks.
// Renumbering runs after the sort, so group numbers follow the final bar order.
void FinishResultBar(int32_t system, int32_t stave) {
    ResultStave* s = ResultStaveOf(system, stave);
    ResultBar* bar = LastResultBar(system, stave);
    bool afterPlain = false;
    if (s->bars.count > 1) {
        const ResultBar& previous = s->bars.items[s->bars.count - 2];
        // Every earlier bar must end with a barline by now; a previous bar that is empty or has no
        // barline at the end is an engine fault.
        EngineCheck(previous.count > 0 && previous.items[previous.count - 1].kind == kEntryBarline);
        afterPlain = previous.items[previous.count - 1].barline.type == kBarlineSingle;
    }
    if (afterPlain && HasEntryOfKind(*bar, kEntryChord) && !HasEntryOfKind(*bar, kEntryClef))
        DropRepeatedKeySignatures(bar);
    SortBarEntries(bar);
    CloseBeamGroups(bar, RenumberBarBeams(bar));
}
