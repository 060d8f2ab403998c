/*
 * Maps preference icon indexes to their control ids, pages and kinds through one constant table,
 * searched linearly on each lookup.
 */
#include "platform/preference_icons.h"

namespace {

struct IconEntry {
    int32_t icon;
    int32_t control;
    // Also the page value Icon_Lookup hands back.
    int32_t page; // 0..3: dialogs 301, 302, 303, 304
    IconKind kind;
};

// The mapped icons; every other number in 1..48 has no control.
constexpr IconEntry kIcons[] = {
    {1, 1060, 1, IconKind::CheckBox},   {2, 1061, 1, IconKind::CheckBox},
    {5, 1052, 2, IconKind::CheckBox},   {16, 1064, 0, IconKind::CheckBox},
    {18, 1048, 1, IconKind::CheckBox},  {19, 1066, 1, IconKind::CheckBox},
    {20, 1090, 0, IconKind::CheckBox},  {22, 1228, 0, IconKind::CheckBox},
    {23, 1229, 0, IconKind::CheckBox},  {24, 1230, 0, IconKind::CheckBox},
    {25, 1067, 1, IconKind::CheckBox},  {27, 1022, 2, IconKind::CheckBox},
    {28, 1023, 2, IconKind::CheckBox},  {31, 1119, 3, IconKind::CheckBox},
    {35, 1049, 1, IconKind::CheckBox},  {36, 1054, 2, IconKind::CheckBox},
    {37, 1244, 3, IconKind::TextField}, {38, 1071, 0, IconKind::CheckBox},
    {39, 1233, 0, IconKind::ComboBox},  {40, 1062, 1, IconKind::PushButton},
    {41, 1078, 1, IconKind::CheckBox},  {44, 1091, 1, IconKind::CheckBox},
    {45, 1026, 2, IconKind::CheckBox},  {46, 1027, 2, IconKind::CheckBox},
    {47, 1120, 3, IconKind::CheckBox},  {48, 1121, 3, IconKind::CheckBox},
};

} // namespace

int32_t Icon_Lookup(int32_t iconIndex, int32_t* page, IconKind* kind) {
    for (const IconEntry& entry : kIcons) {
        // The table holds icon numbers, so one is taken away before comparing. An index outside
        // 0..47 matches no entry and falls through to -1.
        if (entry.icon - 1 != iconIndex)
            continue;
        // Either out pointer may be null. On a miss neither is written. Example: index 36 finds
        // icon 37, giving control 1244, page 3 and TextField.
        if (page != nullptr)
            *page = entry.page;
        if (kind != nullptr)
            *kind = entry.kind;
        return entry.control;
    }
    return -1;
}
