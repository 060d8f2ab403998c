#pragma once
// What the score model calls of playback: stopping it. Until playback provides its own, the
// stand-in in score/score_stand_ins.cpp serves; playback moves this declaration to its own
// header and deletes the stand-in in the same commit.

void StopScorePlayback();
