/*
 * Builds the bar index in two passes. First, IndexStaff walks each staff from slot 1, and OnBarEnd
 * turns each bar end marker into an entry holding the time signatures met at each barline. Then
 * staves with fewer bars than the longest get placeholder bars. AlignBars gives each bar a single
 * length, span, time-signature list and start time across staves. Entry and FindEntry return null
 * out of range. FindPageBreaks separately walks slot 0 and records where each page begins.
 */
#include "output/walker/bar_index.h"

#include "output/walker/export_error.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

namespace {

// Records where each page's part of slot 0 begins.
class CSGReaderIndexerBaseStaff : public CSGReader {
public:
    std::vector<const uint8_t*>* breaks = nullptr;
    const uint8_t* pageStart = nullptr;
    // A page-end marker closes the page begun at pageStart, and the next page begins one byte on.
    // A last page with no page end after it is never recorded.
    void OnPageEnd() override {
        breaks->push_back(pageStart);
        pageStart = Current + 1;
    }
    void OnStaffEnd() override { Stopped = 1; }
    void OnBarEnd() override {}
};

const std::vector<BarIndexEntry> kNoEntries;

} // namespace

// Only staves that reach the bar are visited; slot 0's list is never filled, so it is never
// visited.
template <typename Visit> void CSGReaderIndexer::ForBar(int32_t bar, Visit visit) {
    for (auto& staff : byStaff_)
        if (bar >= 0 && bar < static_cast<int32_t>(staff.size()))
            visit(staff[bar]);
}

const std::vector<BarIndexEntry>& CSGReaderIndexer::StaffEntries(int32_t staff) const {
    return staff >= 0 && staff < static_cast<int32_t>(byStaff_.size()) ? byStaff_[staff]
                                                                       : kNoEntries;
}

void CSGReaderIndexer::BuildBarIndex() {
    // One list per slot keeps indices equal to slot numbers, and slot 0's list stays empty. A
    // non-positive StaffCount gives no lists.
    byStaff_.assign(StaffCount > 0 ? StaffCount : 0, {});
    barCount_ = 0;
    totalBarNumbers_ = 0;
    for (int32_t s = 1; s < StaffCount; ++s)
        IndexStaff(s);
    // Placeholders come only after every staff is read, because only then is barCount_ the
    // maximum.
    for (int32_t s = 1; s < StaffCount; ++s)
        AddMissingBars(s, barCount_);
    AlignBars();
}

void CSGReaderIndexer::IndexStaff(int32_t staff) {
    BeginRead(TimeSignatureQueue());
    SetStream(staff >= 0 && staff < kStaffSlots ? ScoreStreams[staff] : nullptr, staff);
    staff_ = staff;
    barStartPosition_ = StreamStart;
    pagesRead_ = barsRead_ = 0;
    barStartTime_ = CBeatCounter();
    barNumberAtStart_ = 1;
    barTimeSignature_ = FileExporting::CTimeSig();
    pending_ = FileExporting::CTimeSig::None();
    positionA_ = positionB_ = 0;
    barList_.clear();
    Read(0);
    if (barsRead_ > barCount_)
        barCount_ = barsRead_;
}

void CSGReaderIndexer::OnTimeSignature(const FileExporting::CTimeSig& ts, bool) {
    pending_ = ts;
    SyncVoiceClock(-1, false);
}

void CSGReaderIndexer::OnBarline(int32_t code) {
    // Each barline adds the time signature pending since the previous barline, or 0/1 when there
    // was none, so the list has one entry per barline.
    barList_.push_back(pending_);
    pending_ = FileExporting::CTimeSig::None();
    CSGReader::OnBarline(code);
}

void CSGReaderIndexer::OnBarEnd() {
    BarIndexEntry e;
    e.Page = pagesRead_;
    e.Bar = barsRead_;
    e.Staff = staff_;
    e.TimeSignature = barTimeSignature_;
    e.StartTime = barStartTime_;
    // Length and span are the clock's advance since the bar began, in time and in bar numbers.
    e.Length = Clock.BarStart - barStartTime_;
    e.PositionA = positionA_;
    e.PositionB = positionB_;
    e.FirstBarNumber = barNumberAtStart_;
    e.BarNumberSpan = Clock.BarNumber - barNumberAtStart_;
    e.StreamPosition = barStartPosition_;
    e.TimeSignatureList = barList_;
    e.OwnBarlines = static_cast<int32_t>(barList_.size());
    byStaff_[staff_].push_back(std::move(e));

    barStartTime_ = Clock.BarStart;
    ++barsRead_;
    barNumberAtStart_ = Clock.BarNumber;
    // The next bar starts after the bar end marker, skipping a page-end marker right behind it.
    const uint8_t* next = Current + 1;
    if (next < StreamEnd && *next == kPageEnd)
        ++next;
    barStartPosition_ = next;
    barTimeSignature_ = Clock.TimeSignature;
    barList_.clear();
}

void CSGReaderIndexer::AddMissingBars(int32_t staff, int32_t bars) {
    std::vector<BarIndexEntry>& list = byStaff_[staff];
    int32_t have = static_cast<int32_t>(list.size());
    // Placeholders inherit the page of the staff's last real bar, or 0 when the staff has none.
    int32_t page = have > 0 ? list.back().Page : 0;
    const uint8_t* end = ScoreStreams[staff] + ScoreStreamLengths[staff];
    for (int32_t b = have; b < bars; ++b) {
        BarIndexEntry e;
        e.Page = page;
        e.Bar = b;
        e.Staff = staff;
        // Each placeholder points at the stream's last byte; an empty stream leaves it at the end.
        e.StreamPosition = end > ScoreStreams[staff] ? end - 1 : end; // its end marker
        list.push_back(std::move(e));
    }
}

BarIndexEntry* CSGReaderIndexer::Entry(int32_t bar, int32_t staff) {
    if (staff < 0 || staff >= static_cast<int32_t>(byStaff_.size()) || bar < 0 ||
        bar >= static_cast<int32_t>(byStaff_[staff].size()))
        return nullptr;
    return &byStaff_[staff][bar];
}

const BarIndexEntry* CSGReaderIndexer::FindEntry(int32_t bar, int32_t staff, int32_t page) const {
    // Entry is reused here, and its result is only read through the returned const pointer.
    const BarIndexEntry* e = const_cast<CSGReaderIndexer*>(this)->Entry(bar, staff);
    return e != nullptr && e->Matches(staff, page) ? e : nullptr;
}

const BarIndexEntry* CSGReaderIndexer::FindFilledStaffEntry(int32_t bar) const {
    for (int32_t s = 1; s < StaffCount; ++s) {
        const BarIndexEntry* e = FindEntry(bar, s);
        if (e != nullptr && e->Length.IsNonZero())
            return e;
    }
    return nullptr;
}

CBeatCounter CSGReaderIndexer::GetBarLength(int32_t bar, int32_t* span) const {
    CBeatCounter longest;
    int32_t takenSpan = 0;
    for (int32_t s = 1; s < static_cast<int32_t>(byStaff_.size()); ++s) {
        const BarIndexEntry* found = FindEntry(bar, s);
        // Only a strictly longer length replaces the one taken, so a tie keeps the lower staff.
        // Example: 3/4 with span 1 on staff 1, then 6/4 with span 2 on staff 2, gives 6/4 and span
        // 2; if staff 2's span were 0, it would throw.
        if (found == nullptr || !(found->Length > longest))
            continue;
        const BarIndexEntry& e = *found;
        if (e.BarNumberSpan < takenSpan)
            ThrowExportError();
        longest = e.Length;
        takenSpan = e.BarNumberSpan;
    }
    if (span != nullptr)
        *span = takenSpan;
    return longest;
}

CBeatCounter CSGReaderIndexer::GetStaffBarLength(int32_t staff, int32_t bar) const {
    const BarIndexEntry* e = FindEntry(bar, staff);
    if (e == nullptr)
        ThrowExportError();
    return e->Length;
}

int32_t CSGReaderIndexer::CountBarsOnPage(int32_t page) const {
    int32_t n = 0;
    for (const BarIndexEntry& e : StaffEntries(1))
        n += page < 0 || e.Page == page ? 1 : 0;
    return n;
}

const uint8_t* CSGReaderIndexer::GetPageBreak(int32_t page) const {
    return page >= 0 && page < GetPageBreakCount() ? pageBreaks_[page] : nullptr;
}

void CSGReaderIndexer::SetBarTimeSignatureAndStart(int32_t bar, const FileExporting::CTimeSig& ts,
                                                   const CBeatCounter& start) {
    ForBar(bar, [&](BarIndexEntry& e) {
        e.TimeSignature = ts;
        e.StartTime = start;
    });
}

void CSGReaderIndexer::SetBarLength(int32_t bar, const CBeatCounter& length, int32_t span) {
    ForBar(bar, [&](BarIndexEntry& e) {
        // Bars with no music keep length 0, which FindFilledStaffEntry relies on to skip them.
        if (e.Length.IsNonZero()) {
            e.Length = length;
            e.BarNumberSpan = span;
        }
    });
}

void CSGReaderIndexer::MergeBarTimeSignatures(int32_t bar) {
    size_t m = 0;
    ForBar(bar, [&](BarIndexEntry& e) {
        if (e.TimeSignatureList.size() > m)
            m = e.TimeSignatureList.size();
    });
    // The merged list is as long as the longest list. At each barline, a nonzero entry from a
    // later staff replaces an earlier one. Example: staff 1 [0/1, 3/4] and staff 2 [2/4] give
    // [2/4, 3/4].
    std::vector<FileExporting::CTimeSig> merged(m, FileExporting::CTimeSig::None());
    for (int32_t s = 1; s < StaffCount; ++s) {
        const BarIndexEntry* e = Entry(bar, s);
        if (e == nullptr)
            continue;
        for (size_t j = 0; j < e->TimeSignatureList.size(); ++j)
            if (e->TimeSignatureList[j].IsNonZero())
                merged[j] = e->TimeSignatureList[j];
    }
    ForBar(bar, [&](BarIndexEntry& e) { e.TimeSignatureList = merged; });
}

void CSGReaderIndexer::AlignBars() {
    // Bar numbers are totalled from the unaligned lengths and spans, before SetBarLength
    // overwrites them.
    for (int32_t i = 0; i < barCount_; ++i) {
        int32_t span = 0;
        GetBarLength(i, &span);
        totalBarNumbers_ += span;
    }
    for (int32_t i = 0; i < barCount_; ++i)
        MergeBarTimeSignatures(i);
    FileExporting::CTimeSig running;
    CBeatCounter start;
    for (int32_t i = 0; i < barCount_; ++i) {
        // Staff 1's list drives the timing, and the loop ends at the first bar staff 1 lacks.
        const BarIndexEntry* first = Entry(i, 1);
        if (first == nullptr)
            break;
        // The bar's time signature is its first barline's entry when nonzero; otherwise the one in
        // force carries over.
        FileExporting::CTimeSig barTs = running;
        const auto& list = first->TimeSignatureList;
        if (!list.empty() && list[0].IsNonZero())
            barTs = list[0];
        CBeatCounter length;
        // Each barline adds the length of the time signature in force. Example: running 3/4 and
        // list [0/1, 2/4] give 3/4 + 2/4 = 5/4, and the bar's signature stays 3/4.
        for (const FileExporting::CTimeSig& ts : list) {
            if (ts.IsNonZero())
                running = ts;
            length.Add(running.Length());
        }
        // The span becomes the number of barlines in the merged list.
        SetBarLength(i, length, static_cast<int32_t>(list.size()));
        SetBarTimeSignatureAndStart(i, barTs, start);
        start.Add(length);
    }
}

TimeSignatureQueue CSGReaderIndexer::QueueForStaff(int32_t staff) const {
    std::vector<FileExporting::CTimeSig> queue;
    for (int32_t bar = 0; bar < barCount_; ++bar) {
        const BarIndexEntry* e = FindEntry(bar, staff);
        if (e == nullptr)
            continue;
        // Only the staff's own barlines are queued, because merging may have made the list longer
        // than the barlines this staff met.
        for (int32_t j = 0;
             j < e->OwnBarlines && j < static_cast<int32_t>(e->TimeSignatureList.size()); ++j)
            queue.push_back(e->TimeSignatureList[j]);
    }
    return TimeSignatureQueue(std::move(queue));
}

void CSGReaderIndexer::FindPageBreaks() {
    pageBreaks_.clear();
    // There must be at least one staff for slot 0 to be walked.
    if (StaffCount <= 0)
        ThrowExportError();
    CSGReaderIndexerBaseStaff base;
    base.BeginRead(TimeSignatureQueue());
    base.SetStream(ScoreStreams[0], 0);
    base.breaks = &pageBreaks_;
    base.pageStart = base.StreamStart;
    base.Read(0);
}
