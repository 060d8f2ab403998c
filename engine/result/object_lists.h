#pragma once
// What the page result's readers ask of the engine's object lists: the box and the match
// distance behind a note's source. The lists' own modules answer; every index outside its list
// (or a deleted symbol) is an engine fault.

#include "engine/symbols/band_objects.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/symbol_list.h"
