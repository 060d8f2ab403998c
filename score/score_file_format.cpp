/*
 * Packs and unpacks the 24-bit staff property word of the file, bringing stave line counts down to
 * what the target version can draw.
 */
#include "score/score_file_format.h"

uint32_t PackStaffProperty(const StaffProperty& property, int32_t version, bool printTabRhythm) {
    uint32_t lines = property.lineCount & 7;
    // Older versions draw every stave with five lines (or none); 1 to 3 lines came with 4.
    if (version < 4 && lines >= 1 && lines <= 3)
        lines = 5;
    if (version < 3 && lines > 0)
        lines = 5;
    uint32_t withoutRhythm = version >= 3 && property.tablature && !printTabRhythm ? 1 : 0;
    uint32_t high = withoutRhythm + 2 * lines + 16 * (property.small ? 1 : 0) +
                    32 * (property.hidden ? 1 : 0) + 64 * (property.tablature ? 1 : 0);
    // Bits 0-4 hold reserved[0], 5-9 reserved[1], from 10 reserved[2], then bit 17 the no-rhythm
    // flag, 18-20 lines, 21 small, 22 hidden and 23 tablature; five small lines give high 26,
    // shifted up 17.
    return ((high * 128 + (property.reserved[2] & 0x7F)) * 32 + (property.reserved[1] & 0x1F)) *
               32 +
           (property.reserved[0] & 0x1F);
}

StaffProperty UnpackStaffProperty(uint32_t packed, bool* withoutTabRhythm) {
    StaffProperty property{};
    property.reserved[0] = packed & 0x1F;
    property.reserved[1] = (packed >> 5) & 0x1F;
    property.reserved[2] = (packed >> 10) & 0x1F;
    *withoutTabRhythm = (packed >> 17) & 1;
    property.lineCount = (packed >> 18) & 7;
    property.small = (packed >> 21) & 1;
    property.hidden = (packed >> 22) & 1;
    property.tablature = (packed >> 23) & 1;
    return property;
}
