/*
 * Gathers sharps and flats close to the stave's middle into key signatures. GroupKeySignatures
 * filters the candidates and chains them with the grouping engine using KeySignatureDistance. Each
 * group is then resolved into a new symbol coded 500 + n for sharps or 510 + n for flats, and its
 * members' −1-valued links are moved onto that symbol. When the group's last accidental is linked
 * to a notehead, two readings are kept, with and without it, linked as conflicts. Every run ends
 * with LinkKeySignaturesToClefs, which tests each key symbol, including those just created,
 * against each clef-shaped one.
 */
#include "engine/symbols/key_signatures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/grouping.h"
#include "engine/symbols/link_store.h"
#include "engine/symbols/object_relations.h"
#include "engine/symbols/symbol_codes.h"
#include "engine/symbols/symbol_list.h"

namespace {

constexpr int32_t kMaxKeyAccidentals = 7;
constexpr int32_t kCellSize = 32;
constexpr int32_t kSharp = 90;
constexpr int32_t kFlat = 91;

int32_t Member(const GroupNode* node) {
    return int32_t(node->item);
}

int32_t CentreX(const EngineBox& box) {
    return (box.left + box.right) / 2;
}

GridPoint KeySignatureGroupKey(const GroupNode* group) {
    // The grid key is the centre of the group's first member.
    const EngineBox box = GetSymbolBox(Member(group));
    return {CentreX(box), (box.top + box.bottom) / 2};
}

const GroupSearchBox* KeySignatureSearchBox(GroupSearchBox* out, const GroupNode* group) {
    // The next accidental is searched for right of the group's last member: from 20 % of a space
    // past its left edge to two spaces past its right, and five spaces above and below.
    const EngineBox box = GetSymbolBox(Member(group->tail));
    *out = {box.left + PageSpacePercent(20), box.top - PageSpacePercent(500),
            box.right + PageSpacePercent(200), box.bottom + PageSpacePercent(500)};
    return out;
}

// 0 when the other group's first accidental may follow this group's last in one key signature.
int32_t KeySignatureDistance(const GroupNode* group, const GroupNode* other) {
    const int32_t a = Member(group->tail);
    const int32_t b = Member(other);
    const EngineBox boxA = GetSymbolBox(a);
    const EngineBox boxB = GetSymbolBox(b);
    // Centres are compared doubled. A follower whose centre lies left of the last member's is
    // refused, which keeps each chain ordered left to right.
    if (boxB.left + boxB.right < boxA.right + boxA.left)
        return 2;
    const int32_t gap = boxB.left - boxA.right;
    // An overlap of up to 35 % of a space plus two pixels is allowed, and a gap of up to one
    // space.
    if (gap < -PageSpacePercent(35) - 2 || gap > PageSpacePercent(100))
        return 2;
    const SymbolStavePosition pa = GetSymbolStavePosition(a);
    const SymbolStavePosition pb = GetSymbolStavePosition(b);
    const int32_t code = GetSymbolType(a);
    if (pa.stave != pb.stave || code != GetSymbolType(b))
        return 2;
    // Sharps step by +3 or −4 stave positions and flats by −3 or +4; a sharp at 2 may be followed
    // by one at 5 or −2.
    const int32_t step = pb.position - pa.position;
    if (code == kSharp)
        return step == 3 || step == -4 ? 0 : 2;
    return step == -3 || step == 4 ? 0 : 2;
}

// MergeGroups is given a callback that does nothing further.
void MergeKeySignatureGroups(GroupNode*, GroupNode*) {}

void LinkSymbolsAsConflict(int32_t a, int32_t b) {
    LinkObjects(-1, -1, -1, GetSymbolType(a), a, GetSymbolType(b), b);
}

double SpacingFactor(const int32_t* members, int32_t n, bool sharps) {
    // A single accidental's value is not rescaled.
    if (n == 1)
        return 1.0;
    int32_t centres[kMaxKeyAccidentals];
    for (int32_t i = 0; i < n; ++i)
        centres[i] = CentreX(GetSymbolBox(members[i]));
    if (n == 2) {
        const int32_t gap = centres[1] - centres[0];
        // This holds because KeySignatureDistance refuses followers whose centre lies further
        // left.
        EngineCheck(gap >= 0);
        const double expected = PageSpacePercent(sharps ? 120 : 100);
        // For example, flats with an expected gap of 20 px and an actual gap of 25 give 0.7 + 0.3
        // × 5 / 20 = 0.775.
        return 0.7 + 0.3 * std::abs(gap - expected) / expected;
    }
    double mean = 0;
    for (int32_t i = 0; i + 1 < n; ++i)
        mean += centres[i + 1] - centres[i];
    mean /= n - 1;
    double spread = 0;
    for (int32_t i = 0; i + 1 < n; ++i)
        spread += std::abs(centres[i + 1] - centres[i] - mean);
    // For example, n = 4 with gaps 20, 22, 18 has mean 20 and spread 4, which with a 20 px space
    // gives 0.5 + 4 / 60 ≈ 0.567.
    return 1 / std::sqrt(double(n)) + spread / ((n - 1) * double(PageSpacePercent(100)));
}

void ResolveKeySignatureGroup(GroupNode* group) {
    int32_t members[kMaxKeyAccidentals];
    int32_t n = 0;
    // Members are taken in chain order, at most seven; any further members are left out.
    for (const GroupNode* node = group; node != nullptr && n < kMaxKeyAccidentals;
         node = node->next)
        members[n++] = Member(node);
    EngineCheck(n > 0);
    const int32_t last = members[n - 1];
    // The kind follows the last member, and KeySignatureDistance joins only accidentals of one
    // type.
    const bool sharps = GetSymbolType(last) == kSharp;
    const int32_t key = AddKeySignatureSymbol(members, n, sharps);
    const int32_t lastCode = GetSymbolType(last);
    // With no notehead linked to the last accidental, the key replaces every member.
    if (FindCheapestLinkedOfKind(kObjectNotehead, 999, lastCode, last) < 0) {
        ReplaceMembersByGroup(members, n, key, -1);
        return;
    }
    // The last accidental may be its note's: the key without it is the other reading.
    if (n > 1) {
        // The shorter key replaces the first n − 1 members alongside the full one, and the two are
        // marked as conflicting.
        const int32_t shorter = AddKeySignatureSymbol(members, n - 1, sharps);
        LinkSymbolsAsConflict(key, shorter);
        ReplaceMembersByGroup(members, n - 1, key, shorter);
    }
    // The last accidental keeps its own symbol and links, and the full key is marked as
    // conflicting with it; with one member, nothing is replaced.
    LinkSymbolsAsConflict(key, last);
}

} // namespace

int32_t IsKeySignatureCandidate(int32_t index) {
    // Only sharps and flats within five stave positions either side of position 0 qualify.
    if (IsAccidentalCode(index) == 0)
        return 0;
    const int32_t code = GetSymbolType(index);
    if (code != kSharp && code != kFlat)
        return 0;
    const int32_t position = GetSymbolStavePosition(index).position;
    return position >= -5 && position <= 5 ? 1 : 0;
}

int32_t AddKeySignatureSymbol(const int32_t* members, int32_t count, bool sharps) {
    EngineCheck(count >= 1 && count <= kMaxKeyAccidentals);
    EngineBox box = GetSymbolBox(members[0]);
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const EngineBox b = GetSymbolBox(members[i]);
        box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
               std::max(box.bottom, b.bottom)};
        sum += GetSymbolValue(members[i]);
    }
    // The mean value is scaled by the spacing factor and truncated; for example, values 800 and
    // 900 with factor 0.775 give 658.
    const int32_t value = int32_t(sum / count * SpacingFactor(members, count, sharps));
    // For example, three flats give code 513.
    const int32_t code = (sharps ? 500 : 510) + count;
    // The anchor row is taken from the first member.
    const int32_t index = AddSymbol(code, value, box, GetSymbolAnchorY(members[0]));
    AddLinkNode(code, index);
    return index;
}

void ReplaceMembersByGroup(const int32_t* members, int32_t count, int32_t a, int32_t b) {
    for (int32_t m = 0; m < count; ++m) {
        LinkNode* node = FindLinkNode(GetSymbolType(members[m]), members[m]);
        for (int32_t i = 0; i < node->linkCount; ++i) {
            // Only links whose value is −1 move to a and b, and a negative a or b is skipped; the
            // member's link node is deleted afterwards.
            if (GetLinkValue(node, i) != -1)
                continue;
            const LinkNode* other = GetLinkTarget(node, i);
            if (a >= 0)
                LinkObjects(-1, -1, -1, GetSymbolType(a), a, other->kind, other->index);
            if (b >= 0)
                LinkObjects(-1, -1, -1, GetSymbolType(b), b, other->kind, other->index);
        }
        DeleteLinkNode(node, 1);
    }
}

void LinkKeySignaturesToClefs() {
    int32_t* keys = nullptr;
    int32_t* clefs = nullptr;
    const int32_t keyCount = FilterSymbols(IsKeySignatureCode, &keys);
    const int32_t clefCount = FilterSymbols(IsClefShapeCode, &clefs);
    for (int32_t k = 0; k < keyCount; ++k)
        for (int32_t c = 0; c < clefCount; ++c) {
            const ObjectRelation r = TestKeySignatureAfterClef(keys[k], clefs[c]);
            // A firstRole of 0 means the pair has no relation.
            if (r.firstRole != 0)
                LinkObjects(r.firstRole, r.secondRole, r.cost, GetSymbolType(keys[k]), keys[k],
                            GetSymbolType(clefs[c]), clefs[c]);
        }
    ArenaFreeArray(keys);
    ArenaFreeArray(clefs);
}

void GroupKeySignatures() {
    int32_t* candidates = nullptr;
    const int32_t count = FilterSymbols(IsKeySignatureCandidate, &candidates);
    // Even with no candidates, existing key symbols are still linked to clefs.
    if (count == 0) {
        ArenaFreeArray(candidates);
        LinkKeySignaturesToClefs();
        return;
    }
    BeginGrouping();
    for (int32_t i = 0; i < count; ++i)
        AddGroupingItem(candidates[i]);
    BuildGroups(KeySignatureDistance, KeySignatureGroupKey, KeySignatureSearchBox, kCellSize,
                kCellSize);
    MergeGroups(KeySignatureDistance, MergeKeySignatureGroups, KeySignatureSearchBox, nullptr, 1);
    // Each live group is resolved into key symbols before the grouping state ends.
    ForEachLiveGroup(ResolveKeySignatureGroup);
    EndGrouping();
    ArenaFreeArray(candidates);
    LinkKeySignaturesToClefs();
}
