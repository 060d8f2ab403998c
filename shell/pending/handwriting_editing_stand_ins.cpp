// Stand-ins for the handwriting window's editing (its selection drag, undo and redo), until the
// handwriting side builds them: there is nothing to edit. A file of their own, so that a test can
// be the handwriting window. Plain definitions: the handwriting side deletes them in the commit
// that brings its own.

#include "shell/pending_services.h"

bool HandwritingSelectionDragPending() {
    return false;
}
void EndSelectionDrag() {}
void UndoRedoHandwriting(int32_t) {}
