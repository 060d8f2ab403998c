/*
 * Reads the General MIDI resource file once into a process-wide cache of lines and matches
 * instrument names against the quoted names in it. FindGeneralMidiProgram first rewrites the
 * wanted name through the instrument tables, then scans the cached lines. A name the tables
 * recognise must equal a quoted name; any other name takes the line with the longest quoted name
 * found at one of its word starts. The matched line's fields are parsed into a transposition,
 * clefs and a drum map. ForgetGeneralMidiFile clears the cache, and LookupGeneralMidiName reads
 * the file anew on every call.
 */
#include "output/walker/general_midi.h"

#include "output/walker/record_decoders.h"
#include "platform/codepage1252.h"
#include "platform/error_messages.h"
#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "recognition/textitems/text_helpers.h"
#include "score/score_state.h"
#include "shell/portable/instrument_tables.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Lines longer than this are split when the file is loaded for matching.
constexpr size_t kMaxLine = 4095;
constexpr size_t kMaxName = 255;

// tried stays set after a failed load, so a missing file is looked for only once until the cache
// is cleared. ok is set only when the file existed.
struct LoadedFile {
    bool tried = false;
    bool ok = false;
    std::vector<std::string> lines;
};

LoadedFile& File() {
    static LoadedFile file;
    return file;
}

// Works on its own copy, so the caller's string is left as it was.
std::u16string Lower(std::u16string text) {
    ToLowerInPlace(text.data());
    return text;
}

// Digits, ASCII letters, and code units from 0xC0 up (apart from the multiplication and division
// signs) count as part of a word.
bool IsWordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Whether word occurs (already lower-cased both) at the start of text or of a later word.
bool AtWordStart(const std::u16string& text, const std::u16string& word) {
    if (word.empty() || word.size() > text.size())
        return false;
    // A position counts only at the text's start or after a non-word character, so bass is found
    // in double bass but not in contrabass. Only the start of the word is checked, so bass is also
    // found in bassoon.
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (at > 0 && IsWordChar(text[at - 1]))
            continue;
        if (text.compare(at, word.size(), word) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> ReadLines(const std::u16string& path, size_t maxLine) {
    std::vector<std::string> lines;
    // A file that cannot be opened yields no lines rather than an error.
    FILE* file = UniFopen(path.c_str(), u"rb");
    if (file == nullptr)
        return lines;
    std::string line;
    // Splitting on newline and dropping a trailing carriage return reads both line-end styles, and
    // empty lines are kept. With maxLine 3, abcde followed by a newline yields abc and de.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else if (line.size() >= maxLine) {
            // An over-long line is reported and cut; the rest of it reads as the next line.
            ShowErrorMessage(u"getLine() - Could not fit whole line into buffer.");
            lines.push_back(line);
            line.assign(1, static_cast<char>(c));
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    // A last line without a newline is still kept.
    if (!line.empty())
        lines.push_back(line);
    std::fclose(file);
    return lines;
}

// Returns an empty path when BuildResourcePath fails, and callers treat that as a missing file.
std::u16string ResourceFile() {
    char16_t path[kPathUnits];
    return BuildResourcePath(path, u"GeneralMIDI.txt") ? std::u16string(path) : std::u16string();
}

const LoadedFile& LoadFile() {
    LoadedFile& file = File();
    // Loads at most once until ForgetGeneralMidiFile; every later call returns the same lines.
    if (!file.tried) {
        file.tried = true;
        std::u16string path = ResourceFile();
        if (!path.empty() && FileExists(path.c_str())) {
            file.lines = ReadLines(path, kMaxLine);
            file.ok = true;
        }
    }
    return file;
}

// The program at the line's start: the first run of characters above the space, read as a
// decimal number (0 when it does not begin with a digit), without overflow.
int32_t ReadProgram(const std::string& line, size_t* after) {
    // For a line of two spaces, 41 and a space, the value is 41 and after is 4, the index of that
    // space. Digits stop adding once the value reaches 100000, which keeps it within int32_t.
    size_t at = 0;
    while (at < line.size() && static_cast<uint8_t>(line[at]) <= ' ')
        ++at;
    int32_t value = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        if (value < 100000)
            value = value * 10 + (line[at] - '0');
    // Any non-space characters that follow the digits are passed over as part of the program
    // field.
    while (at < line.size() && static_cast<uint8_t>(line[at]) > ' ')
        ++at;
    *after = at;
    return value;
}

// The quoted name after from; npos when the line has none.
bool ReadQuoted(const std::string& line, size_t from, std::u16string* name, size_t* after) {
    // Takes the text between the first two double quotes at or after from, mapping each byte
    // through code page 1252, and leaves after just past the closing quote. A false result leaves
    // name and after untouched.
    size_t open = line.find('"', from);
    if (open == std::string::npos)
        return false;
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    name->clear();
    for (size_t i = open + 1; i < close; ++i)
        name->push_back(Cp1252ToUnit(static_cast<uint8_t>(line[i])));
    *after = close + 1;
    return true;
}

// Holds the three outputs of a matched line together, so ParseFields can reset them in one step.
struct Outputs {
    int8_t transposition = 0;
    GeneralMidiClefs clefs{};
    DrumMap drums{};
};

void DefaultDrums(DrumMap& map) {
    // The natural notes of the treble clef: A2 at position 1, E4 at the bottom line (12).
    static constexpr int32_t kNatural[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    map.notes[0] = 0;
    int32_t octave = 2;
    // Position 1 is A with octave 2, giving 12 x 3 + 9 = 45. The octave rises at each C (positions
    // 3, 10, 17, 24 and 31), so position 12 is E with octave 4, giving 64, and position 31 is C
    // with octave 7, giving 96.
    for (int32_t p = 1; p <= 31; ++p) {
        int32_t degree = (p - 1) % 7;
        if (degree == 2 && p > 1)
            ++octave;
        map.notes[p] = static_cast<uint8_t>(12 * (octave + 1) + kNatural[degree]);
    }
}

// A clef field: optional "8" or "1x" before the word, the word, optional "8" or "1x" after.
void ParseClef(const std::string& field, GeneralMidiClefs& clefs) {
    // The first word the field starts with wins, so TREBLE&BASS must stay ahead of TREBLE.
    struct Row {
        const char* word;
        uint8_t kind;
    } static constexpr kWords[] = {{"FRENCHTREBLE", 1}, {"TREBLE&BASS", 12}, {"TREBLE", 2},
                                   {"MEZZOSOPRANO", 4}, {"SOPRANO", 3},      {"ALTO", 5},
                                   {"TENOR", 6},        {"BARITONE", 7},     {"BASS", 8}};
    // Clefs past the fourth, and fields that name no listed word, add nothing.
    if (clefs.count >= kMaxGeneralMidiClefs)
        return;
    std::string upper;
    for (char c : field)
        upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    size_t at = 0;
    uint8_t octave = 0;
    // A leading 1 takes two characters, while a leading 8 takes one.
    if (!upper.empty() && upper[0] == '8')
        octave = 2, at = 1;
    else if (upper.size() >= 2 && upper[0] == '1')
        octave = 4, at = 2;
    for (const Row& row : kWords) {
        size_t n = std::char_traits<char>::length(row.word);
        if (upper.compare(at, n, row.word) != 0)
            continue;
        size_t rest = at + n;
        // A marker after the word replaces one before it, so 8treble8 ends with octave code 1. For
        // example, treble8 upper-cases to TREBLE8, giving kind 2 and octave code 1.
        if (rest < upper.size() && upper[rest] == '8')
            octave = 1;
        else if (rest + 1 < upper.size() && upper[rest] == '1')
            octave = 3;
        clefs.kinds[clefs.count] = row.kind;
        clefs.octaves[clefs.count] = octave;
        ++clefs.count;
        return;
    }
}

bool IsTransposition(const std::string& field, int8_t* value) {
    // Accepts a sign followed by one or two digits: +12 gives 12 and -5 gives -5. A bare + or +123
    // is rejected and then tried as a clef.
    if (field.size() < 2 || field.size() > 3 || (field[0] != '+' && field[0] != '-'))
        return false;
    int32_t v = 0;
    for (size_t i = 1; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return false;
        v = v * 10 + (field[i] - '0');
    }
    *value = static_cast<int8_t>(field[0] == '-' ? -v : v);
    return true;
}

// The fields after the name: up to the first ',' or the line's end.
void ParseFields(const std::string& line, size_t from, int32_t program, Outputs& out) {
    // Starts from fresh outputs so nothing of an earlier matched line survives.
    out = Outputs();
    DefaultDrums(out.drums);
    size_t end = line.find(',', from);
    std::string list = line.substr(from, end == std::string::npos ? std::string::npos : end - from);
    std::vector<std::string> fields;
    // Text before the first colon is ignored. Each field runs to the next colon and is trimmed of
    // spaces and control characters at both ends.
    for (size_t at = list.find(':'); at != std::string::npos;) {
        size_t next = list.find(':', at + 1);
        std::string field =
            list.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        while (!field.empty() && static_cast<uint8_t>(field.back()) <= ' ')
            field.pop_back();
        while (!field.empty() && static_cast<uint8_t>(field.front()) <= ' ')
            field.erase(field.begin());
        fields.push_back(field);
        at = next;
    }
    // Percussion lines read their fields in pairs of position and note. A pair 60 and 37 sets
    // position 12 to note 36, and a pair out of range leaves the default. The transposition stays
    // 0, and the percussion clef is the only clef.
    if (program >= kPercussionProgramBase) {
        for (size_t i = 0; i + 1 < fields.size(); i += 2) {
            int32_t p = std::atoi(fields[i].c_str()) - 48;
            int32_t n = std::atoi(fields[i + 1].c_str());
            if (p >= 1 && p <= 31 && n >= 2 && n <= 128)
                out.drums.notes[p] = static_cast<uint8_t>(n - 1);
        }
        out.clefs.kinds[0] = kPercussionClefKind;
        out.clefs.count = 1;
        return;
    }
    // The POLY_ fields are recognised only to be skipped; anything else that is not a
    // transposition is tried as a clef.
    for (const std::string& field : fields) {
        int8_t t = 0;
        if (IsTransposition(field, &t))
            out.transposition = t;
        else if (field == "POLY_NONE" || field == "POLY_SOME" || field == "POLY_MANY")
            continue;
        else
            ParseClef(field, out.clefs);
    }
}

} // namespace

int32_t GetTabStaffProgram(int32_t staff) {
    if (!StaffIsTablature(staff))
        return 1;
    return StaffLineCount(staff) == 4 ? 33 : 26;
}

void ForgetGeneralMidiFile() {
    File() = LoadedFile();
}

// The three tables are searched with the same entry index, and the name is taken from kInstrText
// at that index, so the tables need matching orders. Only a strictly longer entry replaces the
// best, so on equal lengths the earlier table or entry wins.
bool CanonicaliseInstrumentName(std::u16string& name) {
    std::u16string lower = Lower(name);
    std::vector<InstrumentTableEntry> canonical = ReadInstrumentTable(kInstrText);
    size_t best = 0;
    int32_t bestIndex = -1;
    for (TextTableId id : {kInstrText, kInstrTextD, kInstrTextI}) {
        std::vector<InstrumentTableEntry> entries =
            id == kInstrText ? canonical : ReadInstrumentTable(id);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name.size() <= best)
                continue;
            if (AtWordStart(lower, Lower(entries[i].name))) {
                best = entries[i].name.size();
                bestIndex = static_cast<int32_t>(i);
            }
        }
    }
    // With no match, or an index beyond kInstrText, the name is left unchanged.
    if (bestIndex < 0 || bestIndex >= static_cast<int32_t>(canonical.size()))
        return false;
    name = canonical[bestIndex].name;
    return true;
}

int32_t FindGeneralMidiProgram(const char16_t* name, int8_t* transposition, int32_t staff,
                               DrumMap* drumMap, GeneralMidiClefs* clefs) {
    Outputs out;
    DefaultDrums(out.drums);
    auto deliver = [&](const Outputs& o) {
        if (transposition != nullptr)
            *transposition = o.transposition;
        if (drumMap != nullptr)
            *drumMap = o.drums;
        if (clefs != nullptr)
            *clefs = o.clefs;
    };
    // Defaults are delivered first, so callers get defined outputs even when the fallback is
    // returned.
    deliver(out);
    int32_t fallback = GetTabStaffProgram(staff);

    std::u16string wanted = name != nullptr ? name : u"";
    // Names are cut to 255 code units before matching.
    if (wanted.size() > kMaxName)
        wanted.resize(kMaxName);
    // exact records whether the tables recognised the name, which switches the scan to matching by
    // equality.
    bool exact = CanonicaliseInstrumentName(wanted);
    std::u16string lowerWanted = Lower(wanted);

    const LoadedFile& file = LoadFile();
    if (!file.ok)
        return fallback;
    // A percussion line is used only when its program is 1000 plus this staff's line count; with
    // staff -1, every percussion line qualifies.
    int32_t lines = staff >= 0 ? StaffLineCount(staff) : 0;
    size_t bestLength = 0;
    int32_t bestProgram = 0;
    for (const std::string& line : file.lines) {
        // Lines whose first non-blank characters are // are comments.
        size_t at = line.find_first_not_of(" \t");
        if (at != std::string::npos && line.compare(at, 2, "//") == 0)
            continue;
        size_t afterProgram = 0;
        int32_t program = ReadProgram(line, &afterProgram);
        // A line that does not start with a digit reads as program 0 and is skipped.
        if (program == 0)
            continue;
        if (staff >= 0 && program >= kPercussionProgramBase &&
            program != kPercussionProgramBase + lines)
            continue;
        std::u16string quoted;
        size_t afterName = 0;
        if (!ReadQuoted(line, afterProgram, &quoted, &afterName))
            continue;
        std::u16string lowerQuoted = Lower(quoted);
        // When the name is recognised, or the quoted name is no longer than the best so far, only
        // an equal name counts, and it returns at once. Otherwise, a longer quoted name found at a
        // word start of the wanted name becomes the best and its fields are delivered at once. Any
        // later, longer match replaces it.
        if (exact || lowerQuoted.size() <= bestLength) {
            if (lowerQuoted == lowerWanted) {
                ParseFields(line, afterName, program, out);
                deliver(out);
                return program;
            }
            continue;
        }
        if (AtWordStart(lowerWanted, lowerQuoted)) {
            bestLength = lowerQuoted.size();
            bestProgram = program;
            ParseFields(line, afterName, program, out);
            deliver(out);
        }
    }
    // A recognised name with no equal line falls back to the default program and keeps the default
    // outputs.
    return !exact && bestProgram != 0 ? bestProgram : fallback;
}

std::u16string LookupGeneralMidiName(int32_t program) {
    std::u16string unknown = u"Unknown";
    if (program < 1 || program > 128)
        return unknown;
    // Reads the file afresh each time, independent of the cache, with lines cut at 1023 bytes.
    std::u16string path = ResourceFile();
    if (path.empty() || !FileExists(path.c_str()))
        return unknown;
    for (const std::string& line : ReadLines(path, 1023)) {
        size_t after = 0;
        if (ReadProgram(line, &after) != program)
            continue;
        std::u16string name;
        if (ReadQuoted(line, after, &name, &after)) {
            // The first line with the program and a quoted name answers, with its name cut to 127
            // units.
            if (name.size() > 127)
                name.resize(127);
            return name;
        }
    }
    return unknown;
}
