#pragma once
// What page preparation takes from its neighbours besides the settings in force ("Auto rotate"
// and "Read handwritten music" in GeneralSettings, "Show BWWarning dialog" in GlobalSettings):
// the scanning preview and the recognition driver's stave-file flag, a scan's default name and
// the black-and-white advice.

#include <cstdint>

// Set while a freshly scanned page is shown as a preview before it is filed; preparation then
// writes the printed area into ScanPreviewCrop (x0, y0, x1, y1 in page pixels) instead of
// cropping.
extern bool ScanPreviewMode;
extern int32_t ScanPreviewCrop[4];

// Nonzero while the page being read came with a stave position file: cleaning then leaves small
// gaps alone, so the given staves stay where they are.
extern uint8_t StaveFileFlag;

// Writes the name a new scan receives into name (at least 212 units).
void MakeDefaultScanName(char16_t* name);
// Shows the advice to scan with 256 grey levels (with a box that turns the advice off).
void ShowBlackWhiteScanWarning();
