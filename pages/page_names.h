#pragma once
// Names made from page names: the base name of default page and score names, the title a new
// score takes from its first page, and the names a page image is offered under when it is
// saved elsewhere.

#include "pages/page_table.h"

#include <cstdint>

// The current page's name without a final three-letter extension, twice: the default names of
// the page image's Save As (TIFF and BMP).
extern char16_t PageImageSaveNames[2][kPageNameUnits];

// The name without trailing white space and digits, with each of : / \ " ' replaced by _.
// Returns a static buffer of kPageNameUnits units (shared with MakeScoreTitleFromName).
const char16_t* MakeBaseName(const char16_t* name);
// A score title from a page name: the name cut at its first '.' after its first character,
// trailing white space, digits and '_' removed, then a trailing word "page" (string 10308) or
// else "pg" (10693), ignoring case, when the name is at least two units longer than it, then
// trailing white space and , . : _ removed. The first character always stays.
const char16_t* MakeScoreTitleFromName(const char16_t* name);
// Sets both save-as names to name without its final three-letter extension (a '.' fourth from
// the end of a name longer than four units).
void SetPageImageSaveNames(const char16_t* name);
