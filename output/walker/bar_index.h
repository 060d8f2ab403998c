#pragma once
// The bar index: MusicXML and NIFF need the score as measures that line up across all staves.
// CSGReaderIndexer walks every musical staff once and records one BarIndexEntry per bar and
// staff, where a "bar" is the stretch of a staff up to its next bar end marker (0x80, one
// system's row) and may hold several measures. It then aligns the bars: each gets one list of
// time signatures (one entry per barline), one length and one start time for all staves, so a
// time signature written in one staff reaches all. A staff with fewer bars than the longest
// (common after recognition) is read as having empty bars there. The page breaks of slot 0
// (page-level texts) are found as well.

#include "output/walker/walker.h"

#include <cstdint>
#include <vector>

struct BarIndexEntry {
    int32_t Page = 0;  // page-end markers read before the bar ended
    int32_t Bar = 0;   // the bar's ordinal in its staff, from 0
    int32_t Staff = 0; // staff slot 1..StaffCount-1
    FileExporting::CTimeSig TimeSignature;
    CBeatCounter StartTime;
    CBeatCounter Length;                  // 0 for a bar with no music
    int32_t PositionA = 0, PositionB = 0; // the last position record: the staff's (x, y)
    int32_t FirstBarNumber = 1;
    int32_t BarNumberSpan = 0; // measures (barlines) the bar took
    const uint8_t* StreamPosition = nullptr;
    std::vector<FileExporting::CTimeSig> TimeSignatureList; // per barline; 0/1 for no change
    int32_t OwnBarlines = 0; // barlines this staff itself met in the bar

    CBeatCounter GetEndTime() const { return StartTime + Length; }
    void AdvanceToNextBar() {
        StartTime.Add(Length);
        Length = CBeatCounter();
    }
    // Entry i, or 0/1 beyond the end.
    FileExporting::CTimeSig GetTimeSignature(size_t i) const {
        return i < TimeSignatureList.size() ? TimeSignatureList[i]
                                            : FileExporting::CTimeSig::None();
    }
    bool Matches(int32_t staff, int32_t page) const {
        return Staff == staff && (page < 0 || Page == page);
    }
};

class CSGReaderIndexer : public CSGReader {
public:
    // Indexes every musical staff, then aligns the bars.
    void BuildBarIndex();
    // Where each page's part of slot 0 begins.
    void FindPageBreaks();
    void BuildIndex() {
        BuildBarIndex();
        FindPageBreaks();
    }

    // The longest length of the bar over all staves, with that staff's span. A longer length
    // with a smaller span than one already taken throws.
    CBeatCounter GetBarLength(int32_t bar, int32_t* span) const;
    // Throws when the staff has no such bar.
    CBeatCounter GetStaffBarLength(int32_t staff, int32_t bar) const;
    int32_t CountBarsOnPage(int32_t page) const;
    const uint8_t* GetPageBreak(int32_t page) const;
    int32_t GetPageBreakCount() const { return static_cast<int32_t>(pageBreaks_.size()); }
    int32_t GetTotalBarNumbers() const { return totalBarNumbers_; }
    // Bars of the longest staff.
    int32_t GetBarCount() const { return barCount_; }
    const BarIndexEntry* FindEntry(int32_t bar, int32_t staff, int32_t page = -1) const;
    // The entry of the first staff, from 1, whose bar has music.
    const BarIndexEntry* FindFilledStaffEntry(int32_t bar) const;
    void SetBarTimeSignatureAndStart(int32_t bar, const FileExporting::CTimeSig& ts,
                                     const CBeatCounter& start);
    void SetBarLength(int32_t bar, const CBeatCounter& length, int32_t span);
    // The entries of a staff, bar by bar.
    const std::vector<BarIndexEntry>& StaffEntries(int32_t staff) const;
    // The time-signature queue a walker of staff needs: every barline's entry, bar by bar.
    TimeSignatureQueue QueueForStaff(int32_t staff) const;

    void OnTimeSignature(const FileExporting::CTimeSig& ts, bool hidden) override;
    void OnBarline(int32_t code) override;
    void OnBarEnd() override;
    void OnPageEnd() override { ++pagesRead_; }
    void OnStaffEnd() override { Stopped = 1; }
    void OnPositionRecord(int32_t a, int32_t b) override { positionA_ = a, positionB_ = b; }

private:
    void IndexStaff(int32_t staff);
    void MergeBarTimeSignatures(int32_t bar);
    void AlignBars();
    BarIndexEntry* Entry(int32_t bar, int32_t staff);
    void AddMissingBars(int32_t staff, int32_t bars);
    template <typename Visit> void ForBar(int32_t bar, Visit visit);

    std::vector<std::vector<BarIndexEntry>> byStaff_; // [staff][bar]
    std::vector<const uint8_t*> pageBreaks_;
    int32_t pagesRead_ = 0, barsRead_ = 0;
    int32_t barCount_ = 0;
    const uint8_t* barStartPosition_ = nullptr;
    CBeatCounter barStartTime_;
    FileExporting::CTimeSig barTimeSignature_;
    FileExporting::CTimeSig pending_ = FileExporting::CTimeSig::None();
    int32_t staff_ = 0, barNumberAtStart_ = 1, totalBarNumbers_ = 0;
    int32_t positionA_ = 0, positionB_ = 0;
    std::vector<FileExporting::CTimeSig> barList_;
};
