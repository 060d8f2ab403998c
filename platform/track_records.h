#pragma once
// Stand-in for the note tracks' records (the note-track subsystem owns them): the current track
// and, per track, the handwriting object attached to it. Until that subsystem exists there is
// no track (CurrentTrack is -1).

#include <cstdint>

struct NoteTrackObject {
    int32_t stateWord = 0;
};

struct TrackRecord {
    NoteTrackObject* object = nullptr; // null when none is attached
};

// The index of the current track, -1 when there is none.
extern int32_t CurrentTrack;
// The record of track index; null when there is no such track.
TrackRecord* GetTrackRecord(int32_t index);
