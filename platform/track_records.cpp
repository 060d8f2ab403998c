#include "platform/track_records.h"

// Stand-in for the note tracks' records (see track_records.h): no track exists.
int32_t CurrentTrack = -1;

TrackRecord* GetTrackRecord(int32_t) {
    return nullptr;
}
