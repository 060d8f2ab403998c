// Stand-in for the recognition driver's progress state until its thread is built: nothing is
// being read. A plain definition: the driver deletes it in the commit that brings its own (a
// definition left behind clashes at link, or in the duplicate-symbol check of the test command).

#include "recognition/driver/recognition_progress_state.h"

RecognitionProgressState RecognitionProgress;
