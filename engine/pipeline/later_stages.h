#pragma once
// The engine services the page pipeline calls that belong to modules built later: the data
// loaders of engine start, the object modules, the link graph and its pruning, text lines,
// curves, association, bar assembly and result assembly, with the releases ResetEngine runs.
// Until each module arrives, engine/pipeline/later_stages.cpp stands in for it.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/link_pruning.h"
#include "engine/symbols/link_store.h"
#include "engine/symbols/support_rules.h"
#include "engine/symbols/trial_prune.h"
#include "engine/symbols/text_line_lists.h"

// ---------------------------------------------------------------------------------------------
// Engine start: learned and language data below the resource folder

// The text recogniser for a language: "Xreaddat" (Learned/Text), "Xspllinit" (the language's
// langdata.txt and sylngram.bin) or "Xudicinit" (User/dict.txt).
ErrorToken InitTextRecogniser(const char* language);
// The learned character data: "Xnewldocr" when loaded already, "Xreaddat" when unreadable.
ErrorToken LoadTextLearnedData();
// The five text result pools of the recogniser.
void CreateTextPools();

// ---------------------------------------------------------------------------------------------
// Object modules (page stages)

void FindSegmentObjects();

// ---------------------------------------------------------------------------------------------
// Text lines: the lyric list (objects of kind 30) and the text list (kind 29)

// Fills both lists from the page's blobs; 0 and 0 return at once.
void FindTextLines(int32_t texts, int32_t lyrics);

// ---------------------------------------------------------------------------------------------
// Association: the stages that link the page's objects in the link graph

void AssociateObjects();
void AssociateTextWords();

// ---------------------------------------------------------------------------------------------
// Curves

// Empties the curve records before the arcs of a page are fitted.
void ClearCurveRecords();
int32_t GetCurveRecordCount();
// Fits an arc to one blob and appends a curve record when it fits.
void FitBlobArc(Blob blob);
void BuildCurveObjects();

// ---------------------------------------------------------------------------------------------
// Bar and result assembly

void AssemblePageBars();
void AttachSlurs();
void AttachLyrics();
void AttachTexts();
void AttachDynamics();
void AttachFlowControls();
void AttachFloatingSymbols();

// ---------------------------------------------------------------------------------------------
// Releases of those modules, in the order ResetEngine runs them

void FreeTextSegmentation();
void ReleaseBarAssembly();
void FreeStaveBarlineLists();
void FreeSegmentCache();
void FreeLineAnalysis();
void FreeTextLineLists();
void ReleaseRecognitionData();
void FreeGlyphClassifier();
void FreeTextLearnedData();
void FreeTextPools();
void FreeUserDictionary();
