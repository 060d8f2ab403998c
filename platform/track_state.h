#pragma once
// The test of a note track's handwriting object that the shell's commands make.

#include "platform/track_records.h"

// True when the state word of object is 0. With null, the object attached to the current
// track; false when no track is current or it has no object.
bool TestTrackStateFlag(const NoteTrackObject* object);
