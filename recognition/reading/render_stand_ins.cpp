// Stands in for the page rhythm check of the score rendering (recognition/reading/reading_end.h)
// until the rendering builds it: it cannot check, so no page is flagged. A plain definition: the
// commit that brings the check deletes it.

#include "recognition/reading/reading_end.h"

bool CheckBarRhythms(const ScoreRecord&, int32_t, bool, int32_t* totalBars, int32_t* wrongBars,
                     bool* flag) {
    *totalBars = *wrongBars = 0;
    *flag = false;
    return false;
}
