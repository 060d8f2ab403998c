// Stand-ins for the score editor's handling of the score view's keys and clicks, until the
// editor builds them: nothing is edited. A file of their own, so that a test can be the editor's
// input side. Plain definitions: the editor deletes them in the commit that brings its own.

#include "shell/pending_services.h"

bool HandleEditCommand(int32_t) {
    return false;
}
void ResetEditorInsertion() {}
bool HandleScoreClick(const ViewEvent&) {
    return false;
}
