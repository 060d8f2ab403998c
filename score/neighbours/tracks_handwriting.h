#pragma once
// What the score model reads of the note tracks and the handwriting side: whether the score shown
// is being built from note tracks or comes from handwriting. Until they provide their own, the
// stand-ins in score/score_stand_ins.cpp serve; their owner moves these declarations to its own
// header and deletes the stand-ins in the same commit.

extern bool ScoreCreationMode;    // a score is being built from note tracks
extern bool HandwrittenScoreMode; // the score shown comes from handwriting
