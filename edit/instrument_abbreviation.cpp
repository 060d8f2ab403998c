/*
 * Builds short instrument labels. AbbreviateInstrumentName looks in a lower-cased copy of the name
 * for the longest entry of three instrument tables that stands at the start of a word. It splices
 * that entry's abbreviation into the original-case name, or else cuts each word to three letters.
 * GetStaffAbbreviation keeps one result per staff slot in a cache that it creates on first use,
 * and recomputes a result only when the slot's name has changed.
 */
#include "edit/instrument_abbreviation.h"

#include "platform/staff_abbreviation_cache.h"
#include "recognition/textitems/text_helpers.h"
#include "score/score_state.h"
#include "shell/portable/instrument_tables.h"

namespace {

bool IsLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0;
}

// Where entry (lower case) first stands at the start of lower or of one of its later words;
// npos when nowhere.
size_t FindAtWordStart(const std::u16string& lower, const std::u16string& entry) {
    size_t at = 0;
    // The size test comes first so that the unsigned subtraction cannot wrap when entry is longer
    // than lower. After a miss, the scan skips the rest of the current word and the gap after it.
    // For "bass clarinet" and "clarinet", position 0 fails, the skips reach 5, and the match
    // returns 5.
    while (entry.size() <= lower.size() && at <= lower.size() - entry.size()) {
        if (lower.compare(at, entry.size(), entry) == 0)
            return at;
        while (at < lower.size() && IsLetterOrDigit(lower[at]))
            ++at;
        while (at < lower.size() && !IsLetterOrDigit(lower[at]))
            ++at;
    }
    return std::u16string::npos;
}

std::u16string ThreeLetterForm(const std::u16string& name) {
    std::u16string out;
    int32_t inWord = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (IsSpace(c) || c == u'-') {
            out.push_back(c);
            inWord = 0;
            continue;
        }
        if (inWord < 3) {
            out.push_back(c);
            // Words end at spaces and hyphens. A full stop follows a third letter only when more
            // text follows without a space: "Violin" gives "Vio.", "Alto Sax" gives "Alt. Sax",
            // and "Sax" stays "Sax".
            if (++inWord == 3 && i + 1 < name.size() && !IsSpace(name[i + 1]))
                out.push_back(u'.');
        }
    }
    return out;
}

} // namespace

std::u16string AbbreviateInstrumentName(const char16_t* input) {
    std::u16string name = input != nullptr ? input : u"";
    if (name.empty())
        return name;
    std::u16string lower = name;
    ToLowerInPlace(lower.data());
    size_t bestAt = 0, bestLength = 0;
    std::u16string bestAbbreviation;
    for (TextTableId id : {kInstrText, kInstrTextD, kInstrTextI}) {
        for (const InstrumentTableEntry& entry : ReadInstrumentTable(id)) {
            // Only a strictly longer name replaces the best so far, so among equal lengths the
            // earliest table and entry win. Entries without an abbreviation never match.
            if (entry.name.size() <= bestLength || entry.abbreviation.empty())
                continue;
            std::u16string key = entry.name;
            ToLowerInPlace(key.data());
            size_t at = FindAtWordStart(lower, key);
            if (at == std::u16string::npos)
                continue;
            bestAt = at;
            bestLength = key.size();
            bestAbbreviation = entry.abbreviation;
        }
    }
    if (bestLength == 0)
        return ThreeLetterForm(name);
    // Lower-casing keeps each code unit in place, so the offsets found in lower also cut the
    // original-case name.
    return name.substr(0, bestAt) + bestAbbreviation + name.substr(bestAt + bestLength);
}

const char16_t* GetStaffAbbreviation(int32_t slot) {
    if (slot < 0 || slot >= kStaffSlots)
        return u"";
    if (StaffAbbreviationCache == nullptr)
        CreateStaffAbbreviationCache();
    StaffAbbreviation& cached = StaffAbbreviationCache[slot];
    // The short form is recomputed only when the slot's name no longer equals the cached full
    // name.
    if (cached.fullName != StaffNames[slot]) {
        cached.fullName = StaffNames[slot];
        cached.abbreviation = AbbreviateInstrumentName(StaffNames[slot]);
    }
    return cached.abbreviation.c_str();
}
