/*
 * Works out which rests fill a bar's unfilled gap. The NIFF padder hands each rest to its walker
 * as a rest event, using a shape derived from the rest's length.
 */
#include "output/walker/bar_padders.h"

#include "output/walker/walker.h"

void CBarPadder::PadBar(StaffClock& clock, const CBeatCounter& granularity) {
    CBeatCounter bar = clock.TimeSignature.Length();
    CBeatCounter gap = bar - clock.CurrentTime;
    int32_t voice = clock.CurrentVoice;
    // If nothing of the bar has passed, the gap equals the bar and a single bar rest covers it.
    if (gap < bar)
        PadGap(clock, gap, CBeatCounter(1, clock.TimeSignature.denominator), voice, granularity);
    else
        AddBarRest(clock, gap, voice);
}

void CBarPadder::PadGap(StaffClock& clock, const CBeatCounter& gap, CBeatCounter unit,
                        int32_t voice, const CBeatCounter& granularity) {
    // The floor is the larger of 1/64 and the granularity; gaps below it get no rest.
    CBeatCounter smallest(1, 64);
    smallest.TakeMax(granularity);
    if (gap < smallest)
        return;
    // The unit is halved until it fits the gap, but never below the floor.
    while (unit > gap && unit >= smallest)
        unit.HalveInPlace();
    if (unit < smallest)
        return;
    // The remainder is filled first, then this unit. Example: a gap of 3/8 with unit 1/4 recurses
    // on 1/8, which halves the unit to 1/8, so the rests come out as 1/8, then 1/4.
    PadGap(clock, gap - unit, unit, voice, granularity);
    AddRest(clock, unit, voice);
}

uint8_t PaddingRestShape(int32_t denominator) {
    uint8_t shape = 2;
    // Shapes count up with each doubling: for 8, d goes 1, 2, 4, 8 and the shape goes 2 to 5,
    // giving 5.
    for (int32_t d = 1; d <= 64; d *= 2, ++shape)
        if (d == denominator)
            return shape;
    return 9;
}

namespace {

// Feeds a padding rest back into the walker as if the stream held it.
void FeedRest(CSGReader* walker, const CBeatCounter& duration, int32_t voice, uint8_t shape,
              int32_t barCount) {
    // No rest is fed once the walker has stopped.
    if (walker->Stopped)
        return;
    RestEvent rest;
    rest.Duration = duration;
    rest.Voice = voice < 0 ? 0 : voice;
    rest.RestShape = shape;
    rest.BarCount = barCount;
    walker->OnRest(rest);
    walker->PreReadNewBlock();
}

} // namespace

void CBarPadderNiff::AddRest(StaffClock&, const CBeatCounter& unit, int32_t voice) {
    FeedRest(walker_, unit, voice, PaddingRestShape(unit.denominator), 0);
}

void CBarPadderNiff::AddBarRest(StaffClock&, const CBeatCounter& gap, int32_t voice) {
    // A bar rest uses shape 2 with BarCount 1.
    FeedRest(walker_, gap, voice, 2, 1);
}
