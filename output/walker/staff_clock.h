#pragma once
// StaffClock: the musical time inside a score walker. Where the current bar starts, the time
// signature in force, where the walker stands inside the bar and how far each of four voices
// has got. The time signature changes only through the queue that the bar index fills (one
// entry per barline, so that every staff of a score shares one metre); time-signature records
// in a stream do not reach it. Times inside a bar are relative to the bar's start.

#include "output/walker/beat_counter.h"

#include <cstddef>
#include <memory>
#include <vector>

// A first-in first-out list of time signatures. Its entries are shared between copies and
// each copy keeps its own front, so copying a clock for a look-ahead or a fit test costs no
// allocation.
class TimeSignatureQueue {
public:
    TimeSignatureQueue() = default;
    explicit TimeSignatureQueue(std::vector<FileExporting::CTimeSig> entries);

    bool Empty() const { return entries_ == nullptr || front_ >= entries_->size(); }
    size_t Size() const { return Empty() ? 0 : entries_->size() - front_; }
    const FileExporting::CTimeSig& Front() const { return (*entries_)[front_]; }
    void PopFront() { ++front_; }
    void Clear() { entries_.reset(), front_ = 0; }

private:
    std::shared_ptr<const std::vector<FileExporting::CTimeSig>> entries_;
    size_t front_ = 0;
};

struct VoiceTime {
    CBeatCounter Pending;  // length of the event the voice is sounding, not yet added
    CBeatCounter Position; // committed time of the voice inside the bar
};

class StaffClock {
public:
    static constexpr int32_t kVoices = 4;

    CBeatCounter BarStart;                 // from the start of the staff
    FileExporting::CTimeSig TimeSignature; // the bar's length as a fraction
    CBeatCounter CurrentTime;              // -1/1: not yet set in this reading
    VoiceTime Voices[kVoices];
    int32_t CurrentVoice = -1; // voice of the last event given a length
    int32_t BarNumber = 1;
    TimeSignatureQueue Queue;

    StaffClock() { Reset(); }

    // Bar start 0, voices 0, bar number 1, current time unset; metre and queue kept.
    void Reset();
    void SetBarStart(const CBeatCounter& t);
    // Moves to the next bar: the bar start advances by the bar length and the next queued
    // time signature takes over.
    void NextBar();
    // Takes the front entry of the queue; an entry 0/1 keeps the time signature in force.
    void ApplyQueuedTimeSignature();
    void SetQueue(const TimeSignatureQueue& queue);
    void SetTimeSignature(const FileExporting::CTimeSig& ts) { TimeSignature = ts; }
    void ResetVoices();
    // Places the voice (or all for -1) where the walker stands, without committing anything:
    // for an event that starts with the previous one.
    void ResetVoice(int32_t voice);
    // Leaves the longest length pending on the voice (or on all for -1).
    void SetVoiceLength(int32_t voice, const CBeatCounter& d);
    // The commit step before each event of voice (commitOne) and at clefs, keys, time
    // signatures and barlines (voice -1, commitOne false).
    void AdvanceVoice(int32_t voice, bool commitOne);
    // With -1, raises every voice to the latest position.
    void SyncVoices(int32_t voice);

    CBeatCounter GetVoiceTime(int32_t voice) const;
    CBeatCounter GetCurrentTime() const { return GetVoiceTime(CurrentVoice); }
    CBeatCounter GetCurrentVoiceTime() const { return Voices[VoiceIndex(CurrentVoice)].Pending; }
    // d from the current time still ends inside the bar.
    bool FitsInBar(const CBeatCounter& d) const;
    // Time has passed in the bar (voice 0, or else voice 1) and the bar holds records.
    bool BarNeedsPadding(bool barHasRecords) const;
    bool TimeUnset() const { return CurrentTime == CBeatCounter(-1, 1); }

    static int32_t VoiceIndex(int32_t voice) { return voice < 0 || voice >= kVoices ? 0 : voice; }
};
