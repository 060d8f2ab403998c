#include "engine/pipeline/engine_release.h"

#include "engine/pipeline/hairpin_candidates.h"
#include "engine/pipeline/later_stages.h"
#include "engine/result/result_builder.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/symbol_list.h"

void ReleaseEngineModules() {
    // The core's blobs, object index, grouping, page bitmap, vertical segments and arena follow
    // in ResetEngine; the modules without a release of their own yet keep nothing.
    FreeLinkPassState();
    FreeTextSegmentation();
    ReleaseBarAssembly();
    FreeStaveBarlineLists();
    FreeSegmentCache();
    FreeEntryTables();
    FreeBarlineCandidates();
    ResetRunObjects();
    FreeLineAnalysis();
    FreeNoteheads();
    FreeHairpinCandidates();
    ClearShortLines();
    FreeBands();
    FreeSegmentObjects();
    ResetStaveSearch();
    FreeTextLineLists();
    ClearLinkStore();
    ReleaseSymbolList();
    FreePageResult();
    ReleaseRecognitionData();
    ReleaseGlyphClassData();
    FreeGlyphClassifier();
    FreeTextLearnedData();
    FreeTextPools();
    ClearCurveRecords();
    FreeUserDictionary();
}
