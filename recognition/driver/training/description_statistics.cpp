/*
 * Turns the drafts into the packed description and prototype blocks of "Notation". Every kept
 * prototype is read as a glyph against every other prototype of its typeface, filling an n by n
 * distance table. That table gives each description its safe and maybe thresholds and its
 * ambiguous kinds. It also records, for each prototype, whether its nearest other prototype is of
 * its own kind. Prototypes are laid end to end in draft order, and each description lists the byte
 * offsets of its own. Drafts of type 255 enter neither block.
 */
#include "recognition/driver/training/description_statistics.h"

#include "recognition/driver/grid_features.h"
#include "recognition/driver/segment_list_edits.h"
#include "recognition/driver/segment_lists.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// Ink runs longer than this (three quarters of the grid, in eighths of a cell) make line blocks.
constexpr int32_t kLineRunLength = 48;
// The ambiguity length byte is ((2 * (pairs + 1)) & 0xFC) + 4. 124 pairs give 248 + 4 = 252, while
// 125 pairs would give 256, which a byte cannot hold.
constexpr int32_t kMostAmbiguities = 124;
constexpr int32_t kMostThreshold = 65535; // the entry's fields are 16 bits

// vsnprintf cuts a line at 511 characters.
void Appendf(std::string& log, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log += text;
}

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    for (int32_t b = 0; b < 4; ++b)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b)));
}

// Sharps and flats of the key signature count as the accidentals of the same sign.
int32_t TypeFamily(int32_t type) {
    if (type == 130)
        return 16;
    if (type == 129)
        return 17;
    return type;
}

// Prototypes are listed in draft order, so the prototypes of one description are adjacent and in
// sample order.
struct Prototype {
    int32_t description; // index among the kept descriptions
    int32_t sample;      // index within its description
    const std::vector<uint8_t>* shape;
};

struct Kept {
    const DescriptionDraft* draft;
    int32_t part;
};

// Two descriptions are the same kind when their type families and parts agree. The ambiguity list
// still stores raw types.
bool SameKind(const Kept& a, const Kept& b) {
    return TypeFamily(a.draft->type) == TypeFamily(b.draft->type) && a.part == b.part;
}

// The longest ink run of a list longer than the line length, or 0.
int32_t LongInkRun(const uint8_t* list) {
    int32_t longest = 0;
    // A list's first byte is its byte length and its first 4 bytes are a head, so a 12-byte list
    // holds 2 runs. A run is ink when its first byte is nonzero, and its third byte is its length.
    for (int32_t r = 0; r < (list[0] - 4) / 4; ++r) {
        const uint8_t* run = list + 4 + 4 * r;
        if (run[0] != 0 && run[2] > kLineRunLength)
            longest = std::max<int32_t>(longest, run[2]);
    }
    return longest;
}

// Row g holds glyph g read against every prototype.
struct Distances {
    int32_t count;
    std::vector<uint32_t> values; // [glyph * count + prototype]
    uint32_t At(int32_t glyph, int32_t prototype) const {
        return values[static_cast<size_t>(glyph) * count + prototype];
    }
};

} // namespace

// The part is bits 4 and 5 of the header entry's fourth byte, so it ranges from 0 to 3. A draft
// not led by a header entry gets part 0.
int32_t DescriptionPart(const DescriptionDraft& draft) {
    // The code-3 entry is the first one a draft holds.
    return draft.entries.size() >= 4 && draft.entries[0] == kEntryHeader
               ? (draft.entries[3] >> 4) & 3
               : 0;
}

void CollectLineBlocks(const DescriptionDraft& draft, std::vector<uint8_t>& entries,
                       std::string& log) {
    if (draft.type == 0 || draft.prototypes.empty())
        return;
    // Ids keep counting across both directions.
    int32_t id = 0;
    for (int32_t direction = 0; direction < 2; ++direction) {
        // Row lists come first in a shape; all prototypes share the counts of the 8x8 grid.
        const uint8_t* first = draft.prototypes[0].data();
        // Direction 0 walks the row lists, counted by byte 5. Direction 1 walks the column lists,
        // counted by byte 4, which come after the rows.
        const int32_t lists = direction == 0 ? first[5] : first[4];
        const int32_t skip = direction == 0 ? 0 : first[5];
        int32_t blockStart = -1, shortest = 0, longest = 0;
        // The extra pass with i equal to lists never qualifies, so a block still open at the last
        // list is closed and written.
        for (int32_t i = 0; i <= lists; ++i) {
            int32_t low = 256, high = 0;
            bool everywhere = i < lists;
            // A list index qualifies only if every prototype has the first prototype's list counts
            // and a long ink run in that list. The loop stops at the first prototype that fails.
            for (size_t p = 0; everywhere && p < draft.prototypes.size(); ++p) {
                const uint8_t* shape = draft.prototypes[p].data();
                if (shape[4] != first[4] || shape[5] != first[5]) {
                    everywhere = false;
                    break;
                }
                const uint8_t* pointers[512];
                ChainListPointers(shape + kPackedShapeHeadBytes, pointers, shape[4] + shape[5]);
                const int32_t run = LongInkRun(pointers[skip + i]);
                everywhere = run > 0;
                low = std::min(low, run);
                high = std::max(high, run);
            }
            // For example, if rows 2, 3 and 4 qualify and row 5 does not, reaching row 5 writes
            // one block from 2 to 4, with run bounds gathered over rows 2 to 4.
            if (everywhere) {
                if (blockStart < 0) {
                    blockStart = i;
                    shortest = low;
                    longest = high;
                }
                shortest = std::min(shortest, low);
                longest = std::max(longest, high);
                continue;
            }
            if (blockStart < 0)
                continue;
            // The 8-byte entry holds the code, length, direction, shortest and longest run, first
            // and last list, and id, each in one byte.
            entries.insert(entries.end(),
                           {kEntryLineBlock, 8, static_cast<uint8_t>(direction),
                            static_cast<uint8_t>(shortest), static_cast<uint8_t>(longest),
                            static_cast<uint8_t>(blockStart), static_cast<uint8_t>(i - 1),
                            static_cast<uint8_t>(id)});
            Appendf(log,
                    "Line Block added: %s minlen: %d maxlen: %d, stpos: %d, enpos: %d, id: %d\n",
                    direction == 0 ? "Horizontal" : "Vertical", shortest, longest, blockStart,
                    i - 1, id);
            ++id;
            blockStart = -1;
        }
    }
}

DescriptionBlocks BuildDescriptionStatistics(const std::vector<DescriptionDraft>& drafts,
                                             std::string& log) {
    std::vector<Kept> kept;
    std::vector<Prototype> prototypes;
    for (const DescriptionDraft& draft : drafts) {
        if (draft.type == 255)
            continue;
        const int32_t index = static_cast<int32_t>(kept.size());
        kept.push_back({&draft, DescriptionPart(draft)});
        for (size_t s = 0; s < draft.prototypes.size(); ++s)
            prototypes.push_back({index, static_cast<int32_t>(s), &draft.prototypes[s]});
    }

    // Every prototype read as a glyph against every other of its typeface.
    const int32_t n = static_cast<int32_t>(prototypes.size());
    // The diagonal and pairs from different typefaces keep kNoDistance, and the later loops skip
    // them.
    Distances distances{n, std::vector<uint32_t>(static_cast<size_t>(n) * n, kNoDistance)};
    // A bare end entry, so the comparison sees only the two shapes and no description entries.
    const uint8_t noEntries[] = {kEntryEnd, 4, 0, 0};
    // Scratch lists, made once on the heap and shared by every comparison.
    auto a = std::make_unique<SegmentList>();
    auto b = std::make_unique<SegmentList>();
    for (int32_t g = 0; g < n; ++g) {
        for (int32_t p = 0; p < n; ++p) {
            const Prototype& glyph = prototypes[g];
            const Prototype& prototype = prototypes[p];
            if (g == p || kept[glyph.description].draft->typeface !=
                              kept[prototype.description].draft->typeface)
                continue;
            int32_t grade = 0;
            distances.values[static_cast<size_t>(g) * n + p] = CompareSegmentLists(
                prototype.shape->data(), glyph.shape->data(), noEntries, &grade, a.get(), b.get());
        }
    }

    DescriptionBlocks blocks;
    // offsets[p] is the byte offset of prototype p in the prototype block; each description lists
    // these values for its own prototypes.
    std::vector<int32_t> offsets(static_cast<size_t>(n));
    for (int32_t p = 0; p < n; ++p) {
        offsets[p] = static_cast<int32_t>(blocks.prototypes.size());
        blocks.prototypes.insert(blocks.prototypes.end(), prototypes[p].shape->begin(),
                                 prototypes[p].shape->end());
    }
    blocks.prototypeCount = n;

    int32_t evaluated = 0, correct = 0, nodes = 0;
    double chosenDistances = 0;
    for (size_t k = 0; k < kept.size(); ++k) {
        const Kept& description = kept[k];
        const DescriptionDraft& draft = *description.draft;
        // Entries start from the draft's header entry, followed by line blocks, thresholds and the
        // ambiguity entry, in that order.
        std::vector<uint8_t> entries = draft.entries;
        CollectLineBlocks(draft, entries, log);

        // Per prototype: the distances to its own kind and to the others.
        int64_t safe = kMostThreshold, maybeSum = 0;
        int32_t withStatistics = 0;
        for (int32_t p = 0; p < n; ++p) {
            if (prototypes[p].description != static_cast<int32_t>(k))
                continue;
            int64_t sameSum = 0, differentSum = 0;
            int32_t sameCount = 0, differentCount = 0;
            uint32_t largestSame = 0, smallestDifferent = kNoDistance;
            // Same-kind neighbours include prototypes of other descriptions with the same family
            // and part. Only the same typeface counts, since every other pair holds kNoDistance.
            for (int32_t q = 0; q < n; ++q) {
                const uint32_t d = distances.At(p, q);
                if (q == p || d == kNoDistance)
                    continue;
                if (SameKind(kept[prototypes[q].description], description)) {
                    sameSum += d;
                    ++sameCount;
                    largestSame = std::max(largestSame, d);
                } else {
                    differentSum += d;
                    ++differentCount;
                    smallestDifferent = std::min(smallestDifferent, d);
                }
            }
            if (sameCount == 0 || differentCount == 0) {
                Appendf(log,
                        "Type %d, sample %d part %d - Can't find both same and different "
                        "statistics\n",
                        draft.type, prototypes[p].sample, description.part);
                continue;
            }
            const int32_t meanSame = DivideRounded(static_cast<int32_t>(sameSum), sameCount);
            const int32_t meanDifferent =
                DivideRounded(static_cast<int32_t>(differentSum), differentCount);
            // For example, meanSame 100 and smallestDifferent 300 give min(300, 200) = 200, which
            // stays at or below every different-kind distance.
            const int32_t prototypeSafe =
                std::min<int32_t>(smallestDifferent,
                                  HalveRounded(meanSame + static_cast<int32_t>(smallestDifferent)));
            // Likewise, largestSame 180 and meanDifferent 500 give max(180, 340) = 340, which is
            // at or above every same-kind distance.
            const int32_t prototypeMaybe = std::max<int32_t>(
                largestSame, HalveRounded(static_cast<int32_t>(largestSame) + meanDifferent));
            safe = std::min<int64_t>(safe, prototypeSafe);
            maybeSum += prototypeMaybe;
            ++withStatistics;
        }
        const int32_t prototypeTotal = static_cast<int32_t>(draft.prototypes.size());
        DescriptionThresholds thresholds = {0, static_cast<int32_t>(kNoDistance)};
        if (withStatistics > 0) {
            // Without statistics the description keeps no thresholds (safe 0, maybe 65536),
            // which 16-bit fields could not hold.
            thresholds.safe = static_cast<int32_t>(safe);
            // maybe is capped at 65535 to fit the 16-bit field; safe already fits through its
            // starting value.
            thresholds.maybe = std::min<int32_t>(
                kMostThreshold, DivideRounded(static_cast<int32_t>(maybeSum), withStatistics));
            // The 8-byte entry holds the code, length, safe and maybe as 16-bit little-endian
            // values, then two zero bytes.
            entries.insert(entries.end(),
                           {kEntryThresholds, 8, static_cast<uint8_t>(thresholds.safe),
                            static_cast<uint8_t>(thresholds.safe >> 8),
                            static_cast<uint8_t>(thresholds.maybe),
                            static_cast<uint8_t>(thresholds.maybe >> 8), 0, 0});
        }
        Appendf(log, "(Merged %d shapes into %d) Group score thresholds - safe: %d, maybe: %d\n",
                prototypeTotal, prototypeTotal, thresholds.safe, thresholds.maybe);

        // The closest other prototype, and the kinds of other descriptions within the
        // thresholds.
        std::vector<std::pair<int32_t, int32_t>> ambiguous;
        for (int32_t p = 0; p < n; ++p) {
            if (prototypes[p].description != static_cast<int32_t>(k))
                continue;
            const uint8_t* shape = prototypes[p].shape->data();
            // The shape's runs: the bytes after the head, less each list's 4-byte head, divided
            // into 4-byte runs.
            nodes += (static_cast<int32_t>(prototypes[p].shape->size()) - kPackedShapeHeadBytes -
                      4 * (shape[4] + shape[5])) /
                     4;
            // closest may come from any description, so each prototype is judged leave-one-out and
            // never chooses itself.
            int32_t closest = -1;
            for (int32_t q = 0; q < n; ++q) {
                const uint32_t d = distances.At(p, q);
                if (q == p || d == kNoDistance)
                    continue;
                // Every other prototype competes, so that a kind trained in one description can
                // be chosen right.
                if (closest < 0 || d < distances.At(p, closest))
                    closest = q;
                if (prototypes[q].description == static_cast<int32_t>(k))
                    continue;
                const Kept& other = kept[prototypes[q].description];
                const std::pair<int32_t, int32_t> kind = {other.draft->type, other.part};
                // A kind counts as ambiguous when it differs from this one and some prototype of
                // it lies at a distance from safe up to, but not including, maybe. Each kind is
                // recorded once, as raw type and part, with at most 124 in all.
                if (!SameKind(other, description) && static_cast<int32_t>(d) >= thresholds.safe &&
                    static_cast<int64_t>(d) < thresholds.maybe &&
                    std::find(ambiguous.begin(), ambiguous.end(), kind) == ambiguous.end() &&
                    static_cast<int32_t>(ambiguous.size()) < kMostAmbiguities)
                    ambiguous.push_back(kind);
            }
            if (closest < 0)
                continue;
            const Kept& chosen = kept[prototypes[closest].description];
            const bool right = SameKind(chosen, description);
            ++evaluated;
            correct += right ? 1 : 0;
            chosenDistances += distances.At(p, closest);
            Appendf(log, "%sChose Type %x(%d) sample: %d part: %d (score %d)\n",
                    right ? "CORRECT! - " : "WRONG! - ", chosen.draft->type, chosen.draft->type,
                    prototypes[closest].sample, chosen.part,
                    static_cast<int32_t>(distances.At(p, closest)));
        }
        const int32_t pairs = static_cast<int32_t>(ambiguous.size());
        entries.push_back(kEntryAmbiguity);
        // The length is rounded to a multiple of 4 that holds the code, length, count and pairs: 0
        // pairs get 4 bytes for the 3 needed, and 3 pairs get 12 bytes for 9.
        entries.push_back(static_cast<uint8_t>(((2 * (pairs + 1)) & 0xFC) + 4));
        // The entry ends that many bytes after its code, which sits two bytes back. The resize
        // pads the rest with zeros.
        const size_t ambiguityEnd = entries.size() - 2 + entries.back();
        entries.push_back(static_cast<uint8_t>(pairs));
        for (const auto& [type, part] : ambiguous) {
            entries.push_back(static_cast<uint8_t>(type));
            entries.push_back(static_cast<uint8_t>(part));
        }
        entries.resize(ambiguityEnd, 0);

        std::vector<uint8_t>& out = blocks.descriptions;
        const size_t start = out.size();
        // The first two bytes are filled with the description's length once it is complete.
        out.insert(out.end(),
                   {0, 0, static_cast<uint8_t>(draft.typeface), static_cast<uint8_t>(draft.type)});
        out.insert(out.end(), entries.begin(), entries.end());
        out.insert(out.end(), {kEntryEnd, 4, 0, 0});
        // The count matches the offsets written, since this description's prototypes are exactly
        // its draft's prototypes.
        PutInt32(out, prototypeTotal);
        for (int32_t p = 0; p < n; ++p) {
            if (prototypes[p].description == static_cast<int32_t>(k))
                PutInt32(out, offsets[p]);
        }
        const size_t length = out.size() - start;
        out[start] = static_cast<uint8_t>(length);
        out[start + 1] = static_cast<uint8_t>(length >> 8);
        ++blocks.descriptionCount;
    }
    // Accuracy is the percentage of judged prototypes whose nearest neighbour was of their own
    // kind. With nothing judged, it and the average distance print as 0.
    const double accuracy = evaluated > 0 ? 100.0 * correct / evaluated : 0.0;
    const double averageDistance = evaluated > 0 ? chosenDistances / evaluated : 0.0;
    const double averageNodes = n > 0 ? static_cast<double>(nodes) / n : 0.0;
    Appendf(log,
            "\nAlgorithm Performance - Accuracy: %f%%, Ratio level: %f, Average distance: %f, "
            "Average nodes: %f (%f of orig.)\n\n",
            accuracy, 1.0, averageDistance, averageNodes, 1.0);
    return blocks;
}
