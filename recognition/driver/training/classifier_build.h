#pragma once
// The build of the shape classifier's data from training material: grid templates ("XxX.txt",
// into ShapeTemplateSet, TypePartCounts, TypeDblwFlags and LRSymbolLists) and symbol
// descriptions ("NotesXxX.txt", into SymbolDescriptionSet and InkTargetTable), leaving the
// globals of symbol_data.h exactly as the readers of "Xxxdata" and "Notation" would. Runs at
// build time in the resource tool, never in the program. Files are described in
// training_lists.h; bitmaps are read from "Symb8x16/<name>.bmp" and so on under bitmapFolder.
//
// The statistics pass prints its lines ("Line Block added", "Group score thresholds", the
// choice made for every prototype and the final accuracy line) to log.

#include "recognition/driver/training/training_bitmap.h"
#include "recognition/driver/training/training_lists.h"

#include <cstdint>
#include <string>

// Both builds; on failure the globals are freed and error says where and why.
bool BuildClassifierData(const std::string& trainingFolder, const std::string& bitmapFolder,
                         std::string& log, TrainingError& error);

bool BuildSymbolTemplates(const std::string& trainingFolder, const std::string& bitmapFolder,
                          const TypeLists& types, TrainingError& error);
bool BuildSymbolDescriptions(const std::string& trainingFolder, const std::string& bitmapFolder,
                             const TypeLists& types, std::string& log, TrainingError& error);

// The 8 records of one training sample of the grid, each with the header: cells sampled over the
// whole bitmap (1), shifted by (-width/16, +height/16) (2), (-width/16, -height/16) (3),
// (0, +height/8) (4), (0, -height/8) (5-7), and the blank points of 5 (8). Points outside the
// bitmap count nothing.
constexpr int32_t kTemplateVariants = 8;
void BuildTemplateVariants(const TrainingBitmap& bitmap, int32_t grid,
                           const uint8_t header[kTemplateHeaderBytes], uint8_t* records);

// Loads the bitmap of a sample of the grid; false with "file:line: why" in error.
bool LoadSampleBitmap(const std::string& bitmapFolder, const TrainingList& list, int32_t grid,
                      const TrainingSample& sample, TrainingBitmap& bitmap, TrainingError& error);
