/*
 * Parses a line-based text listing into one encoded byte stream per staff slot, then installs
 * those streams as the global open score. ReadFixtureListing handles the header keywords and
 * passes each word of an "@S" line to Token, which picks an encoding by the word's spelling and
 * uses Chord, Rest, Head, Text and Length128 for the larger token shapes. A StaffState per slot
 * carries the current clef's base number from a clef token to the noteheads that follow on the
 * same slot, so a clef must come before the notes it governs. A "staves" line must come before any
 * line naming a slot, since it sizes every per-slot vector. LoadFixtureIntoScore copies the
 * streams into malloc'd buffers with headroom, fills staff properties and names, and derives page
 * offsets from page-end tokens.
 */
#include "tests/output/fixture_listing.h"

#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Head subtracts this from a pitch's diatonic number to get its stave position; clef tokens
// replace it, e.g. clef:F sets 6.
struct StaffState {
    int32_t clefBase = 18; // diatonic number of position 0: treble
};

// Every parse error becomes a runtime_error that carries the 1-based listing line.
[[noreturn]] void Fail(int32_t line, const std::string& what) {
    throw std::runtime_error("listing line " + std::to_string(line) + ": " + what);
}

// Maps a duration letter to 8 ('b') down to 1 ('x'); −1 marks any other letter, which Token uses
// to reject non-chords and Rest rejects, along with 8.
int32_t ValueCode(char c) {
    switch (c) {
    case 'b':
        return 8;
    case 'w':
        return 7;
    case 'h':
        return 6;
    case 'q':
        return 5;
    case 'e':
        return 4;
    case 's':
        return 3;
    case 't':
        return 2;
    case 'x':
        return 1;
    default:
        return -1;
    }
}

// Decodes two- and three-byte UTF-8 sequences into single UTF-16 units, e.g. bytes C3 A9 give
// (0x03 << 6) | 0x29 = 0xE9; a sequence cut off by the end of the text and any other byte are
// pushed unchanged as one unit each.
std::u16string Widen(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            out.push_back(static_cast<char16_t>((c & 0x1F) << 6 | (text[i + 1] & 0x3F)));
            ++i;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
            out.push_back(static_cast<char16_t>((c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 |
                                                (text[i + 2] & 0x3F)));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Emits kind << 3 | 7, a little-endian 16-bit payload length, then the prefix and each unit low
// byte first; lyric "la" gives 0x0F, 6, 0, 0, 0x84 and then four text bytes.
void Text(std::vector<uint8_t>& s, int32_t kind, const std::vector<uint8_t>& prefix,
          const std::u16string& text) {
    std::vector<uint8_t> payload = prefix;
    for (char16_t c : text) {
        payload.push_back(static_cast<uint8_t>(c));
        payload.push_back(static_cast<uint8_t>(c >> 8));
    }
    s.push_back(static_cast<uint8_t>(kind << 3 | 7));
    s.push_back(static_cast<uint8_t>(payload.size()));
    s.push_back(static_cast<uint8_t>(payload.size() >> 8));
    s.insert(s.end(), payload.begin(), payload.end());
}

// "a/b" as 128ths.
int32_t Length128(const std::string& text, int32_t line) {
    size_t slash = text.find('/');
    if (slash == std::string::npos)
        Fail(line, "length " + text);
    int32_t n = std::atoi(text.substr(0, slash).c_str());
    int32_t d = std::atoi(text.substr(slash + 1).c_str());
    if (d <= 0 || (128 * n) % d != 0)
        Fail(line, "length " + text);
    return 128 * n / d;
}

// Takes the text between the first and last double quote, so inner quotes are kept; fewer than two
// quotes fails.
std::string Quoted(const std::string& token, int32_t line) {
    size_t open = token.find('"');
    size_t close = token.rfind('"');
    if (open == std::string::npos || close == open)
        Fail(line, "text " + token);
    return token.substr(open + 1, close - open - 1);
}

// Returns one byte: a tablature head packs string << 5 | fret, a percussion head is the raw
// position, and a pitch packs its accidental code above a 5-bit stave position.
uint8_t Head(const std::string& head, const StaffState& staff, int32_t line) {
    if (head.size() >= 4 && head[0] == 's') { // s<string>f<fret>
        size_t f = head.find('f');
        int32_t string = std::atoi(head.substr(1, f - 1).c_str());
        int32_t fret = std::atoi(head.substr(f + 1).c_str());
        return static_cast<uint8_t>(string << 5 | fret);
    }
    if (head.size() >= 2 && head[0] == 'p')
        return static_cast<uint8_t>(std::atoi(head.substr(1).c_str()));
    static const std::string kSteps = "cdefgab";
    // Step is 0..6 for c..b; g4 on the default treble base gives 4 + 28 − 18 = 14, and positions
    // outside 1..31 cannot fit five bits and fail.
    size_t step = kSteps.find(head[0]);
    if (step == std::string::npos || head.size() < 2)
        Fail(line, "note " + head);
    size_t at = 1;
    int32_t accidental = 0;
    if (head[at] == '#')
        accidental = head.size() > at + 1 && head[at + 1] == '#' ? 4 : 2;
    else if (head[at] == 'b')
        accidental = head.size() > at + 1 && head[at + 1] == 'b' ? 5 : 3;
    else if (head[at] == 'n')
        accidental = 1;
    at += accidental == 4 || accidental == 5 ? 2 : (accidental != 0 ? 1 : 0);
    int32_t octave = std::atoi(head.substr(at).c_str());
    int32_t position = static_cast<int32_t>(step) + 7 * octave - staff.clefBase;
    if (position < 1 || position > 31)
        Fail(line, "note off the stave " + head);
    return static_cast<uint8_t>(accidental << 5 | position);
}

// Token only calls this when a colon is present, so the flag loop always ends at it.
void Chord(std::vector<uint8_t>& s, const std::string& token, const StaffState& staff,
           int32_t line) {
    size_t colon = token.find(':');
    int32_t code = ValueCode(token[0]);
    int32_t dots = 0, voice = 0;
    bool beamStart = false, beamed = false, withPrevious = false, grace = false;
    for (size_t i = 1; i < colon; ++i) {
        char c = token[i];
        if (c == '.')
            ++dots;
        else if (c == '[')
            beamStart = beamed = true;
        else if (c == '=')
            beamed = true;
        else if (c == '&')
            withPrevious = true;
        else if (c == '^')
            grace = true;
        else if (c >= '0' && c <= '3')
            voice = c - '0';
        else
            Fail(line, "chord " + token);
    }
    std::vector<uint8_t> heads;
    std::stringstream list(token.substr(colon + 1));
    for (std::string head; std::getline(list, head, ',');)
        heads.push_back(Head(head, staff, line));
    // The head count goes in the upper bits; "h.:e4,g4,c5" gives 3 << 3 | 4 = 0x1C, then 1 << 6 |
    // 6 << 2 = 0x58.
    s.push_back(static_cast<uint8_t>(heads.size() << 3 | 4));
    s.push_back(static_cast<uint8_t>(dots << 6 | code << 2 | (withPrevious ? 1 : 0)));
    s.push_back(0);
    s.push_back(0);
    s.push_back(static_cast<uint8_t>((beamStart ? 0x80 : 0) | (beamed ? 0x40 : 0) | voice << 3 |
                                     (grace ? 4 : 0)));
    s.insert(s.end(), heads.begin(), heads.end());
}

// "r:h.1" yields value "h.1", so code 6, one dot and voice 1, and emits 0x65 then 0x41; any
// non-dot character after the letter is read as the voice digit.
void Rest(std::vector<uint8_t>& s, const std::string& token, int32_t line) {
    std::string value = token.substr(2);
    int32_t code = ValueCode(value[0]);
    if (code < 0 || code > 7)
        Fail(line, "rest " + token);
    int32_t dots = 0, voice = 0;
    for (size_t i = 1; i < value.size(); ++i)
        if (value[i] == '.')
            ++dots;
        else
            voice = value[i] - '0';
    s.push_back(static_cast<uint8_t>(code << 4 | 5));
    s.push_back(static_cast<uint8_t>(voice << 6 | dots));
}

// Prefix tests run before the chord test because "tempo:", "time:", "text:", "tuplet:", "title:",
// "slur:" and "ending:" begin with duration letters and contain a colon.
void Token(std::vector<uint8_t>& s, const std::string& t, StaffState& staff, int32_t line) {
    auto starts = [&t](const char* p) { return t.rfind(p, 0) == 0; };
    if (t == "|") {
        s.insert(s.end(), {0x00, 0x03, 0x80});
    } else if (t == "||" || t == "|:" || t == ":|" || t == ":|:" || t == "|.") {
        // The barline's code goes into the top bits of the first byte, e.g. ":|" gives 3 << 3 =
        // 0x18, followed by the same two bytes as a plain bar.
        int32_t code = t == "||" ? 1 : t == "|:" ? 2 : t == ":|" ? 3 : t == ":|:" ? 4 : 5;
        s.insert(s.end(), {static_cast<uint8_t>(code << 3), 0x03, 0x80});
    } else if (t == "/") {
        s.push_back(0x80);
    } else if (t == "//") {
        s.push_back(0x88);
    } else if (starts("clef:")) {
        std::string c = t.substr(5);
        // Base is the diatonic number of stave position 0 under that clef; the octave-transposing
        // G8 lowers it by 7 from 18 to 11, and tab and perc keep treble's 18.
        struct Clef {
            const char* name;
            int32_t code, octave, base;
        } static const kClefs[] = {{"G", 1, 0, 18},    {"G8", 1, 1, 11}, {"F", 7, 0, 6},
                                   {"C3", 4, 0, 12},   {"C4", 5, 0, 10}, {"tab", 9, 0, 18},
                                   {"perc", 10, 0, 18}};
        for (const Clef& k : kClefs)
            if (c == k.name) {
                s.push_back(static_cast<uint8_t>(k.code << 3 | 1));
                s.push_back(static_cast<uint8_t>(k.octave));
                // Later heads on this slot only are placed against the new base.
                staff.clefBase = k.base;
                return;
            }
        Fail(line, "clef " + t);
    } else if (starts("key:")) {
        std::string k = t.substr(4);
        // Only the leading digits give the count, and a '#' anywhere marks sharps; "key:2#" gives
        // 0x2A and "key:3b" gives 0x32, while a count of 0 adds 0x80.
        int32_t count = std::atoi(k.c_str());
        bool sharps = k.find('#') != std::string::npos;
        s.push_back(
            static_cast<uint8_t>(count << 4 | (sharps ? 8 : 0) | 2 | (count == 0 ? 0x80 : 0)));
    } else if (starts("time:")) {
        std::string v = t.substr(5);
        int32_t beats = 4, unit = 4;
        bool symbol = v == "c";
        if (!symbol) {
            beats = std::atoi(v.c_str());
            unit = std::atoi(v.substr(v.find('/') + 1).c_str());
        }
        // Finds the shift with 128 >> code equal to the unit, e.g. 4 gives 5 and 8 gives 4; units
        // that are not powers of two from 1 to 128, and beats outside 1..31, fail.
        int32_t code = 0;
        while (code < 8 && (128 >> code) != unit)
            ++code;
        if (code == 8 || beats < 1 || beats > 31)
            Fail(line, "time " + t);
        s.push_back(static_cast<uint8_t>(beats << 3 | 3));
        s.push_back(static_cast<uint8_t>(code | (symbol ? 0x20 : 0)));
    } else if (starts("r:")) {
        Rest(s, t, line);
    } else if (starts("mr:")) {
        // The count's low four bits sit above the 0x08 flag and the next six bits go in the second
        // byte, e.g. "mr:20" gives 0x4D then 1; only counts up to 1023 survive the masks.
        int32_t bars = std::atoi(t.substr(3).c_str());
        s.push_back(static_cast<uint8_t>((bars & 15) << 4 | 0x08 | 5));
        s.push_back(static_cast<uint8_t>((bars >> 4) & 0x3F));
    } else if (starts("tuplet:")) {
        // "tuplet:3/8:1/4" gives 3 notes, unit 8 and total 32, emitting 0x06, 32, 0, 3, 128 / 8 −
        // 1 = 15.
        size_t second = t.find(':', 7);
        std::string ratio = t.substr(7, second - 7);
        int32_t notes = std::atoi(ratio.c_str());
        int32_t unit = std::atoi(ratio.substr(ratio.find('/') + 1).c_str());
        int32_t total = Length128(t.substr(second + 1), line);
        s.insert(s.end(), {0x06, static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8),
                           static_cast<uint8_t>(notes), static_cast<uint8_t>(128 / unit - 1)});
    } else if (starts("slur:")) {
        int32_t length = Length128(t.substr(5), line);
        s.insert(s.end(),
                 {0x0E, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0, 0});
    } else if (t == "tie") {
        s.insert(s.end(), {0x16, 0, 0, 0, 0});
    } else if (starts("lyric:")) {
        // The text tokens differ only in kind number and fixed prefix bytes, which are copied as
        // given.
        Text(s, 1, {0, 0x84}, Widen(Quoted(t, line)));
    } else if (starts("dyn:")) {
        Text(s, 21, {0, 0x86}, Widen(Quoted(t, line)));
    } else if (starts("text:")) {
        Text(s, 0, {0, 0x08}, Widen(Quoted(t, line)));
    } else if (starts("tempo:")) {
        Text(s, 23, {0, 0x0A}, Widen(Quoted(t, line)));
    } else if (starts("title:")) {
        Text(s, 5, {0, 1, 40, 0}, Widen(Quoted(t, line)));
    } else if (starts("composer:")) {
        Text(s, 6, {0, 4, 60, 0}, Widen(Quoted(t, line)));
    } else if (starts("chord:")) {
        int32_t root = 0, type = 0, bass = 0;
        // Fields missing from the spec stay 0; type's low three bits go above the 5-bit root, and
        // its remaining bits go below bass << 3.
        std::sscanf(t.c_str() + 6, "%d,%d,%d", &root, &type, &bass);
        std::vector<uint8_t> payload = {0,
                                        0x0C,
                                        2,
                                        0,
                                        0,
                                        static_cast<uint8_t>(root | (type & 7) << 5),
                                        static_cast<uint8_t>((type >> 3) | bass << 3)};
        // The header is built by hand as kind 14 with a one-byte length, matching Text's layout
        // for payloads under 256 bytes.
        s.insert(s.end(), {14 << 3 | 7, static_cast<uint8_t>(payload.size()), 0});
        s.insert(s.end(), payload.begin(), payload.end());
    } else if (t == "segno" || t == "coda") {
        // Segno is kind 10 and coda is kind 9, each carrying only the two prefix bytes and no
        // text.
        Text(s, t == "segno" ? 10 : 9, {0, 0}, u"");
    } else if (starts("ending:")) {
        // Defaults are ending 1 over 1 bar; "ending:2:3" writes text "2." with a bars byte of 3.
        int32_t number = 1, bars = 1;
        std::sscanf(t.c_str() + 7, "%d:%d", &number, &bars);
        Text(s, 12, {0, 0, static_cast<uint8_t>(bars)},
             std::u16string(1, static_cast<char16_t>(u'0' + number)) + u".");
    } else if (t == "cresc" || t == "dim") {
        // Crescendo and diminuendo share one fixed payload and differ only in kind 18 or 19.
        std::vector<uint8_t> payload = {0, 0, 0x84, 20, 0, 0x84, 2};
        s.insert(s.end(), {static_cast<uint8_t>((t == "cresc" ? 18 : 19) << 3 | 7),
                           static_cast<uint8_t>(payload.size()), 0});
        s.insert(s.end(), payload.begin(), payload.end());
    } else if (ValueCode(t[0]) >= 0 && t.find(':') != std::string::npos) {
        Chord(s, t, staff, line);
    } else {
        Fail(line, "token " + t);
    }
}

} // namespace

// Line numbers also count blank and comment lines, so error messages match the file's own lines.
FixtureListing ReadFixtureListing(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    FixtureListing listing;
    std::vector<StaffState> states;
    std::string text;
    for (int32_t number = 1; std::getline(in, text); ++number) {
        // Comments are whole lines: a '#' elsewhere is a sharp.
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#')
            continue;
        std::stringstream words(text);
        std::string head;
        if (!(words >> head))
            continue;
        // Slots 0..N need N + 1 entries, defaulting to five lines, no tablature, an empty name and
        // an empty stream; a later "staves" line discards everything read before it.
        if (head == "staves") {
            words >> listing.staves;
            int32_t slots = listing.staves + 1;
            listing.names.assign(slots, u"");
            listing.lines.assign(slots, 5);
            listing.tablature.assign(slots, false);
            listing.streams.assign(slots, {});
            states.assign(slots, StaffState());
            continue;
        }
        int32_t slot = -1;
        if (head == "name" || head == "lines" || head == "tab") {
            words >> slot;
            if (slot < 0 || slot > listing.staves)
                Fail(number, "staff " + std::to_string(slot));
            if (head == "name") {
                std::string rest;
                std::getline(words, rest);
                listing.names[slot] = Widen(Quoted(rest, number));
            } else if (head == "lines") {
                words >> listing.lines[slot];
            } else {
                listing.tablature[slot] = true;
            }
            continue;
        }
        // Any other line must be "@S" with a slot from 0 to the staff count.
        if (head[0] != '@')
            Fail(number, "line " + head);
        slot = std::atoi(head.c_str() + 1);
        if (slot < 0 || slot > listing.staves)
            Fail(number, "staff " + head);
        std::string token;
        while (words >> token) {
            // A word with a single quote starts a quoted text split at spaces, so the next words
            // are joined with one space each until one holds a quote, e.g. `text:"molto` and
            // `dolce"` become `text:"molto dolce"`.
            if (token.find('"') != std::string::npos &&
                std::count(token.begin(), token.end(), '"') == 1) {
                std::string more;
                while (words >> more) {
                    token += " " + more;
                    if (more.find('"') != std::string::npos)
                        break;
                }
            }
            Token(listing.streams[slot], token, states[slot], number);
        }
    }
    // Every slot's stream, including unused ones, is closed with the 0x90 end byte.
    for (auto& s : listing.streams)
        s.push_back(0x90);
    return listing;
}

// Replaces the global score: every slot's old buffer is freed, and its properties are reset to
// five lines before being refilled.
void LoadFixtureIntoScore(const FixtureListing& listing) {
    StreamVersion = kCurrentStreamVersion;
    StaffCount = listing.staves + 1;
    std::memset(PageStaffOffsets, 0, sizeof PageStaffOffsets);
    std::memset(StaffNames, 0, sizeof StaffNames);
    int32_t pages = 0;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        std::free(ScoreStreams[slot]);
        ScoreStreams[slot] = nullptr;
        ScoreStreamLengths[slot] = ScoreStreamCapacities[slot] = 0;
        StaffProperties[slot] = StaffProperty{};
        StaffProperties[slot].lineCount = 5;
        if (slot >= StaffCount) {
            // Unused slots carry the skeleton of rows and pages, as the score model keeps them.
            const std::vector<uint8_t>& model = listing.streams[listing.staves > 0 ? 1 : 0];
            std::vector<uint8_t> skeleton;
            for (size_t at = 0; at < model.size();) {
                if (model[at] == kRowEnd || model[at] == kPageEnd)
                    skeleton.push_back(model[at]);
                at +=
                    static_cast<size_t>(GetTokenLengthForVersion(model.data() + at, StreamVersion));
            }
            skeleton.push_back(kStreamEnd);
            ScoreStreams[slot] =
                static_cast<uint8_t*>(std::malloc(skeleton.size() + kStreamHeadroom));
            std::memcpy(ScoreStreams[slot], skeleton.data(), skeleton.size());
            ScoreStreamLengths[slot] = static_cast<int32_t>(skeleton.size());
            ScoreStreamCapacities[slot] = ScoreStreamLengths[slot] + kStreamHeadroom;
            continue;
        }
        const std::vector<uint8_t>& s = listing.streams[slot];
        // Each buffer gets kStreamHeadroom spare bytes past its content, and the recorded capacity
        // includes them.
        ScoreStreams[slot] = static_cast<uint8_t*>(std::malloc(s.size() + kStreamHeadroom));
        std::memcpy(ScoreStreams[slot], s.data(), s.size());
        ScoreStreamLengths[slot] = static_cast<int32_t>(s.size());
        ScoreStreamCapacities[slot] = static_cast<int32_t>(s.size()) + kStreamHeadroom;
        StaffProperties[slot].lineCount = static_cast<uint8_t>(listing.lines[slot]);
        StaffProperties[slot].tablature = listing.tablature[slot];
        const std::u16string& name = listing.names[slot];
        // Names are cut to kStaffNameUnits − 1 units so the last unit stays zero from the memset
        // above.
        std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), kStaffNameUnits - 1),
                  StaffNames[slot]);
        // Each page's part begins after the previous page end.
        int32_t page = 1;
        // Page 1 starts at offset 0 and each page-end token at byte n starts the next page at n +
        // 1, e.g. a page end at 40 puts page 2 at 41; no further offsets are recorded once page
        // exceeds kMaxScorePages.
        PageStaffOffsets[1][slot] = 0;
        for (size_t at = 0; at < s.size();) {
            int32_t size = GetTokenLengthForVersion(s.data() + at, StreamVersion);
            if (s[at] == kPageEnd && page <= kMaxScorePages)
                PageStaffOffsets[++page][slot] = static_cast<int32_t>(at + 1);
            at += static_cast<size_t>(size);
        }
        // Slot 1 alone decides the page count, the number of page ends it held; with none, the
        // count is 0 and no page is current.
        if (slot == 1)
            pages = page - 1;
    }
    ScorePageCount = pages;
    CurrentScorePage = pages > 0 ? 1 : 0;
}
