/*
 * Keeps the walker's bar and voice timing. An event first leaves its length pending on its voice.
 * AdvanceVoice later commits that length either for the one voice running ahead alone or for every
 * voice, and in the second case it raises all voices to the latest position. NextBar moves to the
 * next bar and takes the next entry of the shared time-signature queue.
 */
#include "output/walker/staff_clock.h"

#include <utility>

TimeSignatureQueue::TimeSignatureQueue(std::vector<FileExporting::CTimeSig> entries)
    : entries_(std::make_shared<const std::vector<FileExporting::CTimeSig>>(std::move(entries))) {}

void StaffClock::Reset() {
    CurrentTime = CBeatCounter(-1, 1);
    BarStart = CBeatCounter();
    ResetVoices();
    BarNumber = 1;
    CurrentVoice = -1;
}

void StaffClock::SetBarStart(const CBeatCounter& t) {
    CurrentTime = CBeatCounter(-1, 1);
    BarStart = t;
    ResetVoices();
}

void StaffClock::NextBar() {
    // The bar that ends is measured with its own metre before the queued metre is applied.
    BarStart.Add(TimeSignature.Length());
    ++BarNumber;
    ApplyQueuedTimeSignature();
    ResetVoices();
    CurrentTime = CBeatCounter();
}

void StaffClock::ApplyQueuedTimeSignature() {
    if (Queue.Empty())
        return;
    if (Queue.Front().IsNonZero())
        TimeSignature = Queue.Front();
    Queue.PopFront();
}

void StaffClock::SetQueue(const TimeSignatureQueue& queue) {
    Queue = queue;
    ApplyQueuedTimeSignature();
}

void StaffClock::ResetVoices() {
    for (VoiceTime& v : Voices)
        v = VoiceTime();
}

void StaffClock::ResetVoice(int32_t voice) {
    for (int32_t v = 0; v < kVoices; ++v)
        if (voice < 0 || v == voice)
            Voices[v] = {CBeatCounter(), CurrentTime};
}

void StaffClock::SetVoiceLength(int32_t voice, const CBeatCounter& d) {
    for (int32_t v = 0; v < kVoices; ++v)
        if (voice < 0 || v == voice)
            Voices[v].Pending.TakeMax(d);
    CurrentVoice = voice;
}

void StaffClock::AdvanceVoice(int32_t voice, bool commitOne) {
    int32_t v = voice;
    if (commitOne && v >= 0) {
        const VoiceTime& self = Voices[VoiceIndex(v)];
        CBeatCounter maxP;
        for (int32_t o = 0; o < kVoices; ++o)
            if (o != v && Voices[o].Pending.IsNonZero())
                maxP.TakeMax(Voices[o].Position);
        // The voice commits alone when it ends past every other pending voice's position, or when
        // another pending voice ends before it starts; otherwise all voices commit. For example,
        // voice 0 at 0 pending 1/4 and voice 1 at 1/2 pending 1/4 meet neither test, so both
        // commit and both move to 3/4.
        bool alone = self.Pending.IsNonZero() && self.Position + self.Pending > maxP;
        for (int32_t o = 0; o < kVoices && !alone; ++o)
            if (o != v && Voices[o].Pending.IsNonZero() &&
                Voices[o].Position + Voices[o].Pending < self.Position)
                alone = true;
        if (!alone)
            v = -1;
    }
    for (int32_t o = 0; o < kVoices; ++o)
        if (v < 0 || o == v) {
            Voices[o].Position.Add(Voices[o].Pending);
            Voices[o].Pending = CBeatCounter();
        }
    // SyncVoices acts only for -1, so voices are raised only after every voice has committed.
    if (commitOne || v < 0)
        SyncVoices(v);
}

void StaffClock::SyncVoices(int32_t voice) {
    if (voice >= 0)
        return;
    CBeatCounter latest = Voices[0].Position;
    for (const VoiceTime& t : Voices)
        latest.TakeMax(t.Position);
    for (VoiceTime& t : Voices)
        t.Position = latest;
}

CBeatCounter StaffClock::GetVoiceTime(int32_t voice) const {
    const VoiceTime& t = Voices[VoiceIndex(voice)];
    return t.Position + t.Pending;
}

bool StaffClock::FitsInBar(const CBeatCounter& d) const {
    // The test is measured from CurrentTime, not from any voice's time.
    return d + CurrentTime <= TimeSignature.Length();
}

bool StaffClock::BarNeedsPadding(bool barHasRecords) const {
    if (TimeUnset())
        return false;
    bool passed = GetVoiceTime(0) > CBeatCounter() || GetVoiceTime(1) > CBeatCounter();
    return passed && barHasRecords;
}
