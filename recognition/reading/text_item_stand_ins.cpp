// Stand-ins for the text-item stages that the stave-group pipeline calls
// (recognition/reading/text_item_stages.h), until the text items build them: nothing is
// classified. Plain definitions: the commit that brings one deletes it here.

#include "recognition/reading/text_item_stages.h"

bool ClassifyTextItems(PageArrays&, int32_t) {
    return true;
}
bool CollectHandwrittenTuplets(PageArrays&, int32_t) {
    return true;
}
void ClassifyTempo(PageArrays&, int32_t, bool) {}
