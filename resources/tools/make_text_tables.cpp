// Builds the binary text tables of the resource folder from the readable sources in
// resources/texttables (their layout is described in resources/texttables/README.md).
// Usage: make_text_tables SOURCE_FOLDER OUTPUT_FOLDER
// Exits with 1 and a message naming the line on any mistake in a source, so a bad edit stops
// the build instead of shipping a table the program misreads.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Number of section lines instruments.txt must hold; both the per-line limit and the final check
// use it.
constexpr int kSectionCount = 9;
// Longest stored name in bytes, counted after Encode, so it limits Windows-1252 bytes rather than
// UTF-8 bytes.
constexpr size_t kMaxNameBytes = 127;
// Each language index picks one group of name fields in a source line and one output table from
// each of the two arrays below, in the same order.
constexpr int kLanguageCount = 3;
const char* const kSectionTables[kLanguageCount] = {"insttypetext", "insttypetextD",
                                                    "insttypetextI"};
const char* const kInstrumentTables[kLanguageCount] = {"instrtext", "instrtextD", "instrtextI"};

// Pairs a source file name with the name of the output table that BuildWordList makes from it.
struct WordList {
    const char* source;
    const char* table;
};
const WordList kWordLists[] = {{"composer.txt", "compotext"},
                               {"lyricist.txt", "lyrictext"},
                               {"expression.txt", "exprtext"},
                               {"technique.txt", "techntext"},
                               {"tempo.txt", "tempotext"}};

// Reports where (a path or path:line) and what went wrong, then ends the whole run with status 1,
// so no later table is written.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "make_text_tables: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// Windows-1252 bytes 0x80-0x9F and the code points they stand for (0 where undefined).
const uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Any other code point is looked
// up in kCp1252High, where entry i stands for byte 0x80 + i and zero entries match nothing. A code
// point that is not found ends the run.
uint8_t ToCp1252(uint32_t code, const std::string& where) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<uint8_t>(code);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == code)
            return static_cast<uint8_t>(0x80 + i);
    }
    Fail(where, "a character that Windows-1252 cannot hold");
}

// UTF-8 text to Windows-1252 bytes.
std::string Encode(const std::string& text, const std::string& where) {
    // Decodes one UTF-8 sequence per step and emits one byte for it. Example: "é" is C3 A9; lead
    // C3 gives code 0x03 and one extra byte, then (0x03 << 6) | 0x29 gives 0xE9, which ToCp1252
    // returns unchanged.
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t code = lead;
        int extra = 0;
        // The lead byte sets how many continuation bytes follow and how many of its low bits
        // belong to the code; a continuation byte (0x80-0xBF) found as a lead fails.
        if (lead >= 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if (lead >= 0x80) {
            Fail(where, "text that is not UTF-8");
        }
        // Every extra byte must lie inside the text, that is i + extra must be below its size.
        if (i + static_cast<size_t>(extra) >= text.size() && extra > 0)
            Fail(where, "text that is not UTF-8");
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            // Each continuation byte must have the form 10xxxxxx; its six low bits are shifted
            // into the code.
            if ((next & 0xC0) != 0x80)
                Fail(where, "text that is not UTF-8");
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(static_cast<char>(ToCp1252(code, where)));
        i += 1 + extra;
    }
    return out;
}

// The meaningful lines of a source: no comments, no empty lines, no trailing CR.
std::vector<std::pair<int, std::string>> ReadLines(const std::string& path) {
    // Line numbers count every physical line, skipped ones too, so Fail messages point at the line
    // as an editor shows it.
    std::ifstream in(path);
    if (!in)
        Fail(path, "cannot be read");
    std::vector<std::pair<int, std::string>> lines;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Dropping a trailing CR lets sources with Windows line ends give the same fields; a line
        // is a comment only when its very first character is '#'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        lines.emplace_back(number, line);
    }
    return lines;
}

// Splits on tabs with no quoting. A trailing tab yields no empty last field, so such a line has
// one field fewer; empty fields between two tabs are kept.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

// A name or abbreviation as the tables store it: starts with a byte from 4 to 127 (a reader
// takes lower bytes as markers and skips higher ones) and holds no control byte.
std::string CheckedName(const std::string& text, const std::string& where) {
    // Encoding comes first, so the length and byte checks apply to the bytes that are stored.
    const std::string bytes = Encode(text, where);
    if (bytes.empty() || bytes.size() > kMaxNameBytes)
        Fail(where, "a name must have 1 to 127 characters");
    // The first byte must lie in 0x20..0x7F, above the bytes 0, 1 and 3 that the builders write
    // between names, so a name never begins like one of them.
    if (static_cast<uint8_t>(bytes[0]) >= 0x80 || static_cast<uint8_t>(bytes[0]) < 0x20)
        Fail(where, "a name must start with a plain letter, digit or sign");
    for (char c : bytes) {
        if (static_cast<uint8_t>(c) < 0x20)
            Fail(where, "a control character in a name");
    }
    return bytes;
}

// Each text in a table ends with a zero byte.
void Append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void WriteTable(const std::string& folder, const char* name, const Bytes& bytes) {
    const std::string path = folder + "/" + name;
    // A stream that failed to open stays failed through the write, so the check below reports an
    // unopened file too.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail(path, "cannot be written");
}

// Each line's checked name, zero-terminated, then one more zero that ends the list; an empty
// source gives a table of a single zero byte.
void BuildWordList(const std::string& source, const std::string& output, const WordList& list) {
    const std::string path = source + "/" + list.source;
    Bytes table;
    for (const auto& [number, line] : ReadLines(path))
        Append(table, CheckedName(line, path + ":" + std::to_string(number)));
    table.push_back(0);
    WriteTable(output, list.table, table);
}

// Reads instruments.txt once and fills a section table and an instrument table for every language
// at the same time.
void BuildInstrumentTables(const std::string& source, const std::string& output) {
    const std::string path = source + "/instruments.txt";
    // One byte buffer per language and table; sectionCount counts section lines seen,
    // instrumentsInSection the instruments since the latest one.
    Bytes sections[kLanguageCount];
    Bytes instruments[kLanguageCount];
    int sectionCount = 0;
    int instrumentsInSection = 0;
    for (const auto& [number, line] : ReadLines(path)) {
        const std::string where = path + ":" + std::to_string(number);
        const std::vector<std::string> fields = SplitTabs(line);
        // A section line is "section" and one name per language. The first section writes nothing
        // into the instrument tables; each later one writes byte 3 and its 0-based index first.
        // Example: on the second section line sectionCount is 1, so each instrument table gets 3,
        // 1 and sectionCount becomes 2.
        if (fields.size() == 4 && fields[0] == "section") {
            if (sectionCount == kSectionCount)
                Fail(where, "more than nine sections");
            // Checked before the counters change, so it judges the section that this line closes.
            if (sectionCount > 0 && instrumentsInSection == 0)
                Fail(where, "a section without instruments");
            for (int language = 0; language < kLanguageCount; ++language) {
                Append(sections[language], CheckedName(fields[1 + language], where));
                if (sectionCount > 0) {
                    instruments[language].push_back(3);
                    instruments[language].push_back(static_cast<uint8_t>(sectionCount));
                }
            }
            ++sectionCount;
            instrumentsInSection = 0;
            continue;
        }
        // An instrument line holds a name and an abbreviation for each language, in language
        // order, then the program number.
        if (fields.size() != 7)
            Fail(where, "expected a section line or an instrument line of seven fields");
        if (sectionCount == 0)
            Fail(where, "an instrument before the first section");
        // atoi gives 0 for text that is not a number, which the range check then rejects.
        const int program = std::atoi(fields[6].c_str());
        if (program < 1 || program > 128)
            Fail(where, "the General MIDI program must be 1 to 128");
        for (int language = 0; language < kLanguageCount; ++language) {
            // Fields 0-1, 2-3 and 4-5 go to languages 0, 1 and 2; each entry ends with byte 1 and
            // the program as a single byte.
            Append(instruments[language], CheckedName(fields[2 * language], where));
            Append(instruments[language], CheckedName(fields[2 * language + 1], where));
            instruments[language].push_back(1);
            instruments[language].push_back(static_cast<uint8_t>(program));
        }
        ++instrumentsInSection;
    }
    // Also catches an empty last section, which the section-line check cannot see because no
    // section line follows it.
    if (sectionCount != kSectionCount || instrumentsInSection == 0)
        Fail(path, "expected nine sections, each with instruments");
    // Nothing is written until every line has passed its checks.
    for (int language = 0; language < kLanguageCount; ++language) {
        sections[language].push_back(0);
        instruments[language].push_back(0);
        WriteTable(output, kSectionTables[language], sections[language]);
        WriteTable(output, kInstrumentTables[language], instruments[language]);
    }
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count returns 2, apart from the 1 of a bad source.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_text_tables SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    // Instrument tables come first; a failure there ends the run before any word list is read.
    BuildInstrumentTables(argv[1], argv[2]);
    for (const WordList& list : kWordLists)
        BuildWordList(argv[1], argv[2], list);
    return 0;
}
