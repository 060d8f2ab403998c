// Stand-ins for services that page acquisition, the recognition driver and the settings store
// will provide. Each does nothing harmful until its owner replaces it.
#include "pages/preparation_services.h"

// Stands in for the settings store (General and Global settings).
PreparationSettings PagePreparationSettings;
// Stand in for page acquisition's preview state.
bool ScanPreviewMode = false;
int32_t ScanPreviewCrop[4] = {0, 0, 0, 0};
// Stands in for the recognition driver's flag.
uint8_t StaveFileFlag = 0;

// Stands in for page acquisition's scan naming: the page keeps the name it came with.
void MakeDefaultScanName(char16_t*) {}

// Stands in for the application dialog of the black-and-white advice: nothing is shown.
void ShowBlackWhiteScanWarning() {}
