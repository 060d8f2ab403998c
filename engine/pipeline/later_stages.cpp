// Stand-ins for the engine services that later modules provide (declared in
// engine/pipeline/later_stages.h). Each does the least that keeps the page pipeline whole: a
// stage finds nothing, a list is empty, a release has nothing to free. The data loaders of
// engine start only check that their files can be opened, so that a missing data file stops the
// engine as the real loaders will. Each module removes its stand-ins from here when it arrives.

#include "engine/pipeline/later_stages.h"

#include <cstdio>

#include "engine/core/data_files.h"

namespace {

bool CanOpen(const char* path) {
    FILE* file = OpenDataFile(path, "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Learned/<name> below the resource folder.
bool CanOpenLearned(const char* name) {
    char learned[kDataPathBytes];
    char path[kDataPathBytes];
    JoinDataPath(learned, EngineResourceFolder, "Learned");
    return CanOpen(JoinDataPath(path, learned, name));
}

} // namespace

// Stands in for the text recogniser's start.
ErrorToken InitTextRecogniser(const char* language) {
    if (!CanOpenLearned("Text"))
        return "Xreaddat";
    if (!CanOpen(LanguageDataPath(language)) || !CanOpen(LanguageNgramPath(language)))
        return "Xspllinit";
    if (!CanOpen(UserDictionaryPath()))
        return "Xudicinit";
    return nullptr;
}

// Stands in for the learned character data's loader.
ErrorToken LoadTextLearnedData() {
    return CanOpenLearned("Text") ? nullptr : "Xreaddat";
}

// Stands in for the text recogniser's result pools.
void CreateTextPools() {}

// Stand in for the segment objects: none are found.
void FindSegmentObjects() {}

// Stand in for the text-line finder: both lists stay empty.
void FindTextLines(int32_t, int32_t) {}

// Stand in for the association stages: no object is linked.
void AssociateObjects() {}
void AssociateTextWords() {}

// Stand in for the curve records: no arc is fitted.
void ClearCurveRecords() {}
int32_t GetCurveRecordCount() {
    return 0;
}
void FitBlobArc(Blob) {}
void BuildCurveObjects() {}

// Stand in for bar assembly and result assembly: the staves of the result stay empty.
void AssemblePageBars() {}
void AttachSlurs() {}
void AttachLyrics() {}
void AttachTexts() {}
void AttachDynamics() {}
void AttachFlowControls() {}
void AttachFloatingSymbols() {}

// Stand in for those modules' releases: nothing was allocated.
void FreeTextSegmentation() {}
void ReleaseBarAssembly() {}
void FreeStaveBarlineLists() {}
void FreeSegmentCache() {}
void FreeLineAnalysis() {}
void FreeTextLineLists() {}
void ReleaseRecognitionData() {}
void FreeGlyphClassifier() {}
void FreeTextLearnedData() {}
void FreeTextPools() {}
void FreeUserDictionary() {}
