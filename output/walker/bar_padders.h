#pragma once
// Bar padders: a bar that holds less music than its time signature is filled with rests at its
// barline. CBarPadder computes which rests fill the gap (never dotted, never longer than the
// beat unit, the remainder first); a subclass decides what a padding rest is. CBarPadderNiff
// feeds it back into the walker as if the stream held it, so every reader's clocks and open
// states advance; the MusicXML writer has a padder of its own that writes rest elements.

#include "output/walker/beat_counter.h"

#include <cstdint>

class CSGReader;
class StaffClock;

class CBarPadder {
public:
    virtual ~CBarPadder() = default;
    virtual void AddRest(StaffClock& clock, const CBeatCounter& unit, int32_t voice) = 0;
    // A rest for a whole bar of which nothing has passed.
    virtual void AddBarRest(StaffClock& clock, const CBeatCounter& gap, int32_t voice) = 0;

    // Fills the clock's bar from its current time to its time signature.
    void PadBar(StaffClock& clock, const CBeatCounter& granularity);
    // Fills a gap with rests from unit down; nothing below 1/64 or the granularity.
    void PadGap(StaffClock& clock, const CBeatCounter& gap, CBeatCounter unit, int32_t voice,
                const CBeatCounter& granularity);
};

class CBarPadderNiff : public CBarPadder {
public:
    explicit CBarPadderNiff(CSGReader* walker) : walker_(walker) {}
    void AddRest(StaffClock& clock, const CBeatCounter& unit, int32_t voice) override;
    void AddBarRest(StaffClock& clock, const CBeatCounter& gap, int32_t voice) override;

private:
    CSGReader* walker_;
};

// Rest shape of a padding rest of 1/d: 1 -> 2, 2 -> 3 ... 64 -> 8, any other 9.
uint8_t PaddingRestShape(int32_t denominator);
