/*
 * Runs the hairpin test over each blob of the page and appends one page-pixel box per accepted
 * blob; the list grows in steps of kHairpinCandidateStep.
 */
#include "engine/pipeline/hairpin_candidates.h"

#include "engine/core/blobs.h"
#include "engine/result/result_lists.h"
#include "engine/symbols/hairpin_wedges.h"

ResultCapacityList<HairpinCandidate> HairpinCandidates = {};

void FindHairpins() {
    HairpinCandidates.count = 0;
    const int32_t blobs = GetBlobCount();
    for (int32_t i = 0; i < blobs; ++i) {
        const Blob blob = GetBlob(i);
        const int32_t opening = TestHairpin(blob);
        // TestHairpin's sign gives the direction: positive is stored as opening 1, negative as 0,
        // and zero means the blob is no wedge.
        if (opening == 0)
            continue;
        *ReserveResultItem(HairpinCandidates, kHairpinCandidateStep) = {
            opening > 0 ? 1 : 0, blob.top, blob.top + blob.height, blob.left,
            blob.left + blob.width};
        HairpinCandidates.count += 1;
    }
}

void FreeHairpinCandidates() {
    FreeResultList(HairpinCandidates);
}
