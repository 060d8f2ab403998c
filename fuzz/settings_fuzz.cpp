// Settings values: both settings passes read every value from the input, then the tool windows
// are placed from the stored sizes, offsets and anchors as the score window places them.

#include <cstdint>

#include "fuzz/settings_stream.h"
#include "platform/headless/recorded_ui.h"
#include "platform/placement.h"
#include "platform/settings_groups.h"

namespace {

bool NoNotationProgram() {
    return false;
}
bool NoWiaScanner() {
    return false;
}
bool NoScannedMusicFolder(char16_t*, int32_t) {
    return false;
}

void PlaceToolWindow(uint8_t anchor, int32_t xOffset, int32_t yOffset, int32_t width,
                     int32_t height) {
    const PlaceRect work = {0, 0, 1280, 994};
    const PlaceRect anchorArea = {40, 80, 1240, 960};
    PlacePoint point;
    ToolWindowPlacePosition(work, anchorArea, anchor, xOffset, yOffset, width, height, 6, point);
    ToolWindowSizedPosition(anchorArea, anchor, xOffset, yOffset, width, height, point);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const SettingsEnvironment environment = {NoNotationProgram, NoWiaScanner, NoScannedMusicFolder};
    SettingsStreamStore store(data, size);
    ReadGeneralSettingsFrom(store, environment);
    ReadGlobalSettingsFrom(store, environment);
    const GlobalSettingsRecord& g = GlobalSettings;
    PlaceToolWindow(g.detailAnchor, g.detailXOffset, g.detailYOffset, g.detailWidth,
                    g.detailHeight);
    PlaceToolWindow(g.rhythmErrorsAnchor, g.rhythmErrorsXOffset, g.rhythmErrorsYOffset,
                    g.rhythmErrorsWidth, g.rhythmErrorsHeight);
    PlaceToolWindow(g.paletteAnchor, g.paletteXOffset, g.paletteYOffset, 200, 300);
    return 0;
}
