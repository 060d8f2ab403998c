#pragma once
// The score's pages: saving and loading a page's data file, showing a page, deleting it,
// closing and clearing the score, page ids and the time signature in force at a page's start.

#include "score/score_record.h"

#include <cstdint>

// Writes the data file of the current page (record null) or of the page record describes (the
// page being recognised, at TargetScorePage). With newStamp the page gets a new layout stamp
// first. A page without anchors or without a folder number is skipped. True when written.
bool SaveCurrentPage(bool newStamp, ScoreRecord* record);
// Loads the data file of the current score page (or, fromPageList, of the page list's current
// entry) into the current record; keepLayout leaves PageLayoutRows alone. A missing or damaged
// file gives a page without staves or anchors, which the painter lays out anew.
void LoadPageFile(bool fromPageList, bool keepLayout);
// Makes page n (clamped to the score) the current page; false without a score or when n is
// current already.
bool ShowPage(int32_t n, bool skipPageSave, bool resetScroll);
// Closes the open score, asking with string question (0: the default) when ask is set and the
// score has unsaved changes. False when the close was refused or cancelled.
bool CloseScore(int16_t question, bool deleteUndo, bool ask);
// Asks with string question (Yes, No, Cancel) whether to save the open score first; Yes sends
// the frame's Save command. False when the user cancelled or the save did not happen, so the
// caller goes no further and nothing unsaved is lost.
bool SaveChangesFirst(int32_t question);
// Empties the score's streams and tables (no pages, no staves), stopping its playback, and
// updates the page counters.
void ResetScoreTables();
// Empties the document without a question and without closing the score window.
void ClearScoreDocument();
// Deletes the current score page; silent skips the questions and the refresh.
void DeleteCurrentPage(bool silent);
// A page id or layout stamp that is in use nowhere.
int32_t MakeUniquePageId();
// Sets PageStartNumerator and PageStartDenominatorCode from the streams before the current
// page.
void FindTimeSignatureAtPageStart();
