/*
 * Reports whether a track object's state word is zero; given null, it uses the object attached to
 * the current track instead.
 */
#include "platform/track_state.h"

bool TestTrackStateFlag(const NoteTrackObject* object) {
    if (object == nullptr) {
        if (CurrentTrack < 0)
            return false;
        const TrackRecord* record = GetTrackRecord(CurrentTrack);
        if (record == nullptr || record->object == nullptr)
            return false;
        object = record->object;
    }
    return object->stateWord == 0;
}
