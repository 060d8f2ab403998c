#pragma once
// The statistics pass of the description build: from the descriptions as the samples made them
// (a header entry and prototypes), the descriptions the matchers read, with line blocks (code
// 4), score thresholds (code 10) and ambiguity lists (code 11). Every prototype is kept as it
// was made: none is simplified or merged.

#include <cstdint>
#include <string>
#include <vector>

// One description while it is built: its head fields, its entries other than the end entry,
// and its prototypes (each a PackedShape).
struct DescriptionDraft {
    int32_t typeface = 255;
    int32_t type = 255;
    std::vector<uint8_t> entries;
    std::vector<std::vector<uint8_t>> prototypes;
};

// The part index of a description: bits 4-5 of header byte 1 of its code-3 entry.
int32_t DescriptionPart(const DescriptionDraft& draft);

// Drops descriptions of type 255, adds the statistics entries, and lays the result out as the
// description and prototype blocks of "Notation" (counts returned through the vectors' owners).
struct DescriptionBlocks {
    int32_t descriptionCount = 0;
    std::vector<uint8_t> descriptions;
    int32_t prototypeCount = 0;
    std::vector<uint8_t> prototypes;
};
DescriptionBlocks BuildDescriptionStatistics(const std::vector<DescriptionDraft>& drafts,
                                             std::string& log);

// Code-4 entries: ink runs longer than three quarters of the grid (48 units) in consecutive lists
// that every prototype of the description has, per direction (0 row lists, 1 column lists).
void CollectLineBlocks(const DescriptionDraft& draft, std::vector<uint8_t>& entries,
                       std::string& log);
