// The text tables read the ways their readers take them: the instrument chooser's stream of
// sections, names and settings; the abbreviation table walk; word lists of zero-ended texts.

#include "tests/resources/resource_files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kLanguages[3] = {"", "D", "I"};

std::string ZeroEnded(const Bytes& table, size_t& pos) {
    std::string text;
    while (pos < table.size() && table[pos] != 0)
        text.push_back(static_cast<char>(table[pos++]));
    ++pos; // the zero
    return text;
}

// The instrument chooser's reading: 0 ends; 3 and a byte start the next section; 1 or 2 and a
// byte are settings; a byte from 4 to 127 starts a name, followed by further names that also
// begin above 3; bytes from 128 are skipped. Returns (section, first name) pairs.
std::vector<std::pair<int, std::string>> ChooserEntries(const Bytes& table) {
    std::vector<std::pair<int, std::string>> entries;
    int section = 0;
    size_t pos = 0;
    while (pos < table.size() && table[pos] != 0) {
        const uint8_t b = table[pos];
        if (b == 1 || b == 2) {
            pos += 2;
        } else if (b == 3) {
            section = table[pos + 1];
            pos += 2;
        } else if (b < 128) {
            entries.emplace_back(section, ZeroEnded(table, pos));
            while (pos < table.size() && table[pos] > 3 && table[pos] < 128)
                ZeroEnded(table, pos);
        } else {
            ++pos;
        }
    }
    EXPECT_LT(pos, table.size()) << "the table must end with its zero";
    return entries;
}

// The abbreviation walk: full name, abbreviation (none when it begins with 1), further bytes up
// to and including a 1, one byte, and a pair more when the next byte is 2 or 3; a zero where an
// entry would begin ends the table.
std::vector<std::pair<std::string, std::string>> AbbreviationEntries(const Bytes& table) {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t pos = 0;
    while (pos < table.size() && table[pos] != 0) {
        std::string name = ZeroEnded(table, pos);
        std::string abbreviation;
        if (table[pos] != 1)
            abbreviation = ZeroEnded(table, pos);
        while (pos < table.size() && table[pos] != 1)
            ++pos;
        pos += 2; // the 1 and the byte after it
        if (pos < table.size() && (table[pos] == 2 || table[pos] == 3))
            pos += 2;
        entries.emplace_back(name, abbreviation);
    }
    return entries;
}

// A word list: zero-ended texts up to an empty one, which is the file's last byte.
std::vector<std::string> WordList(const Bytes& table) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < table.size()) {
        std::string word = ZeroEnded(table, pos);
        if (word.empty())
            break;
        words.push_back(word);
    }
    EXPECT_EQ(pos, table.size()) << "nothing may follow the empty text";
    return words;
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
    for (const std::string& w : words) {
        if (w == word)
            return true;
    }
    return false;
}

TEST(TextTables, SectionTablesHoldNineNames) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const std::vector<std::string> sections =
            WordList(ReadResource(std::string("insttypetext") + language));
        EXPECT_EQ(sections.size(), 9u);
    }
    EXPECT_EQ(WordList(ReadResource("insttypetextD"))[0], "Holzbl\xE4ser");
}

TEST(TextTables, InstrumentTablesListTheSameInstrumentsInEveryLanguage) {
    std::vector<std::pair<int, std::string>> english = ChooserEntries(ReadResource("instrtext"));
    ASSERT_GT(english.size(), 50u);
    EXPECT_EQ(english.front(), std::make_pair(0, std::string("Piccolo")));
    EXPECT_EQ(english.back().first, 8);
    for (const char* language : {"D", "I"}) {
        SCOPED_TRACE(language);
        std::vector<std::pair<int, std::string>> other =
            ChooserEntries(ReadResource(std::string("instrtext") + language));
        ASSERT_EQ(other.size(), english.size());
        for (size_t i = 0; i < other.size(); ++i)
            EXPECT_EQ(other[i].first, english[i].first) << english[i].second;
    }
    // Every section has instruments.
    for (int section = 0; section < 9; ++section) {
        bool found = false;
        for (const auto& entry : english)
            found = found || entry.first == section;
        EXPECT_TRUE(found) << section;
    }
}

TEST(TextTables, AbbreviationWalkFindsEveryNameWithItsShortForm) {
    const struct {
        const char* language;
        const char* name;
        const char* abbreviation;
    } cases[] = {{"", "Violin", "Vln."},
                 {"", "Double Bass", "Cb."},
                 {"D", "Klarinette", "Klar."},
                 {"D",
                  "Gro\xDF"
                  "e Trommel",
                  "Gr. Tr."},
                 {"I", "Pianoforte", "Pf."},
                 {"I", "Handbells", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + c.name);
        const Bytes table = ReadResource(std::string("instrtext") + c.language);
        const auto entries = AbbreviationEntries(table);
        EXPECT_EQ(entries.size(), ChooserEntries(table).size());
        std::string found;
        bool present = false;
        for (const auto& [name, abbreviation] : entries) {
            if (name == c.name) {
                present = true;
                found = abbreviation;
            }
        }
        EXPECT_EQ(present, c.abbreviation[0] != 0);
        if (present) {
            EXPECT_EQ(found, c.abbreviation);
        }
    }
}

// The name matcher reads the instrument tables as zero-ended texts, skipping a marker byte 1,
// 2 or 3 and the byte after it; the names must come out whole and in the same order in every
// language.
TEST(TextTables, InstrumentNamesReadAsTextsWithMarkers) {
    std::vector<std::vector<std::string>> lists;
    for (const char* language : kLanguages) {
        const Bytes table = ReadResource(std::string("instrtext") + language);
        std::vector<std::string> texts;
        size_t pos = 0;
        while (pos < table.size()) {
            std::string text = ZeroEnded(table, pos);
            if (text.empty())
                break;
            while (!text.empty() && static_cast<uint8_t>(text[0]) <= 3)
                text.erase(0, std::min<size_t>(2, text.size()));
            texts.push_back(text);
        }
        lists.push_back(texts);
    }
    ASSERT_EQ(lists[1].size(), lists[0].size());
    ASSERT_EQ(lists[2].size(), lists[0].size());
    EXPECT_TRUE(Contains(lists[0], "Violin"));
    EXPECT_TRUE(Contains(lists[1], "Violine"));
    EXPECT_TRUE(Contains(lists[2], "Violino"));
}

TEST(TextTables, WordListsHoldTheirWords) {
    const struct {
        const char* table;
        const char* word;
    } cases[] = {{"tempotext", "Allegro"},  {"tempotext", "M\xE4\xDFig"},
                 {"exprtext", "cresc."},    {"exprtext", "mf"},
                 {"techntext", "pizz."},    {"techntext", "sul tasto"},
                 {"lyrictext", "Words by"}, {"compotext", "Arranged by"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::vector<std::string> words = WordList(ReadResource(c.table));
        EXPECT_GT(words.size(), 10u);
        EXPECT_TRUE(Contains(words, c.word)) << c.word;
    }
}

} // namespace
