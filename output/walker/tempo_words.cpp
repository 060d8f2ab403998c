/*
 * Matches words of score text against a table of tempo and expression terms, parses metronome
 * marks, and reads the characters of text records. MatchTempoWord walks each word start, builds a
 * punctuation-free candidate of two words and then one, and returns the kind and value of the
 * first TempoWordTable row that matches. Characters 1 to 7 stand for note symbols. NoteSymbolWord
 * names them, ReadTextRecordString expands them into those names, and ParseMetronomeText finds
 * them either raw or as names to choose the beat unit. Record text is clamped to 255 characters.
 */
#include "output/walker/tempo_words.h"

#include "output/walker/text_records.h"
#include "platform/message_text.h"
#include "recognition/textitems/text_helpers.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>

namespace {

// Short spellings for the table's prefix column. A W row must equal a whole one- or two-word
// candidate, while a P row need only begin the text at the word start.
constexpr bool W = false, P = true;

bool IsLetter(char16_t c) {
    // Besides ASCII letters, every code unit from 0xC0 up counts as a letter except two, so
    // accented letters such as those in the table both start and continue words.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsPunctuation(char16_t c) {
    // Everything else, including the note symbol characters 1 to 7, counts as punctuation and is
    // dropped from candidates.
    return !IsLetter(c) && !IsDigit(c) && c != u' ';
}

bool EqualNoCase(const char16_t* a, const char16_t* b, size_t n) {
    // Reads exactly n units from both strings, so callers check the lengths first.
    for (size_t i = 0; i < n; ++i)
        if (ToLowerChar(a[i]) != ToLowerChar(b[i]))
            return false;
    return true;
}

// Up to `words` words from start with punctuation left out, ending before the words-th space.
std::u16string Candidate(const std::u16string& text, size_t start, int32_t words) {
    // Example: for "Piu mosso, con" from 0, two words give "Piu mosso", because the first space is
    // kept, the comma is dropped and the second space stops the scan; one word gives "Piu". The
    // output is capped at 255 units.
    std::u16string out;
    int32_t spaces = 0;
    for (size_t i = start; i < text.size() && out.size() < 255; ++i) {
        if (text[i] == u' ' && ++spaces >= words)
            break;
        if (!IsPunctuation(text[i]))
            out.push_back(text[i]);
    }
    // Trailing spaces remain when punctuation sat before the stopping space: for "a , b" with two
    // words the loop yields "a ", which is trimmed to "a".
    while (!out.empty() && out.back() == u' ')
        out.pop_back();
    return out;
}

const TempoWordRow* MatchRow(const std::u16string& text, size_t start,
                             const std::u16string& candidate) {
    // Rows are tried in table order and the first hit wins. For "Moderately", the whole-word row
    // "Moderato" fails on length and the prefix row "Moderate" matches.
    for (const TempoWordRow& row : TempoWordTable) {
        size_t n = std::char_traits<char16_t>::length(row.word);
        if (row.prefix) {
            // Prefix rows compare the raw text, punctuation included, so "Allargando" matches
            // "Allarg". Whole rows compare the candidate, so "Piu mosso," matches "Piu mosso".
            if (text.size() - start >= n && EqualNoCase(text.c_str() + start, row.word, n))
                return &row;
        } else if (candidate.size() == n && EqualNoCase(candidate.c_str(), row.word, n)) {
            return &row;
        }
    }
    return nullptr;
}

bool ContainsNoCase(const std::u16string& text, const std::u16string& word) {
    if (word.empty() || word.size() > text.size())
        return false;
    // Tries every offset; an empty word, or one longer than the text, never matches.
    for (size_t at = 0; at + word.size() <= text.size(); ++at)
        if (EqualNoCase(text.c_str() + at, word.c_str(), word.size()))
            return true;
    return false;
}

// Characters of a text from start, count clamped to the record and to 255.
std::u16string RecordCharacters(const uint8_t* token, int32_t start, int32_t count) {
    // A negative count reads nothing.
    return RawRecordText(token, start, std::clamp(count, 0, 255));
}

std::u16string Stripped(std::u16string text) {
    // StripTextControlChars writes into the same buffer and returns the new length, which the
    // resize keeps.
    text.resize(StripTextControlChars(text.c_str(), text.data()));
    return text;
}

} // namespace

// Each row holds the word, the prefix flag, and the kind and value that MatchTempoWord hands back.
const TempoWordRow TempoWordTable[kTempoWordRows] = {
    {u"Adagio", W, 6, 60},
    {u"Allarg", P, 7, 80},
    {u"Allegretto", W, 6, 100},
    {u"Allegro", W, 6, 120},
    {u"Andante", W, 6, 80},
    {u"Con brio", W, 6, 120},
    {u"Con moto", W, 6, 120},
    {u"Grave", W, 6, 50},
    {u"Largo", W, 6, 50},
    {u"Lento", W, 6, 60},
    {u"Maestoso", W, 6, 70},
    {u"Meno mosso", W, 7, 90},
    {u"Moderato", W, 6, 100},
    {u"Molto allarg", P, 7, 70},
    {u"Pi\u00F9 allegro", W, 7, 110},
    {u"Piu allegro", W, 7, 110},
    {u"Pi\u00F9 lento", W, 7, 90},
    {u"Piu lento", W, 7, 90},
    {u"Pi\u00F9 mosso", W, 7, 110},
    {u"Piu mosso", W, 7, 110},
    {u"Poco allarg", P, 7, 110},
    {u"Prestissimo", W, 6, 180},
    {u"Presto", W, 6, 160},
    {u"Stringendo", W, 7, 110},
    {u"Stretto", W, 7, 120},
    {u"Vivace", W, 6, 120},
    {u"Vivo", W, 6, 120},
    {u"Dotted eighths", W, 9, 5},
    {u"Fast", W, 6, 120},
    {u"Faster", W, 7, 110},
    {u"Quickly", W, 6, 120},
    {u"Heavy swing", W, 9, 3},
    {u"Light swing", W, 9, 1},
    {u"Lively", W, 6, 120},
    {u"Moderate", P, 6, 100},
    {u"Notes in\u00E9gales", W, 9, 4},
    {u"Notes inegales", W, 9, 4},
    {u"Slow", W, 6, 60},
    {u"Slowly", W, 6, 60},
    {u"Slower", W, 7, 90},
    {u"Straight", W, 9, 0},
    {u"Swing", W, 9, 2},
    {u"Swung", W, 9, 2},
    {u"Very fast", W, 6, 160},
    {u"Very slow", W, 6, 40},
    {u"With movement", W, 6, 120},
    {u"En pressant", W, 7, 110},
    {u"En retenant", W, 7, 90},
    {u"Lent", P, 6, 60},
    {u"Vif", W, 6, 120},
    {u"Vite", W, 6, 120},
    {u"Vivement", W, 6, 160},
    {u"Bewegt", W, 6, 100},
    {u"Langsam", W, 6, 60},
    {u"Lebhaft", W, 6, 120},
    {u"M\u00E4ssig", W, 6, 100},
    {u"Schnell", W, 6, 160},
    {u"Schneller", W, 6, 180},
    {u"ppp", P, 1, 34},
    {u"pp", W, 1, 40},
    {u"p", W, 1, 48},
    {u"mp", W, 1, 56},
    {u"mf", W, 1, 66},
    {u"f", W, 1, 77},
    {u"ff", W, 1, 89},
    {u"fff", P, 1, 100},
    {u"loud", P, 1, 77},
    {u"fort", P, 1, 77},
    {u"dehors", W, 1, 77},
    {u"soft", P, 1, 38},
    {u"quiet", P, 1, 48},
    {u"stacc", P, 5, 50},
    {u"legato", W, 5, 100},
    {u"non legato", P, 5, 90},
    {u"decres", P, 3, -10},
    {u"cres", P, 3, 10},
    {u"augment", P, 2, 10},
    {u"dim", P, 3, -10},
    {u"marcato", P, 4, 30},
    {u"senza sord", P, 8, -1},
    {u"sans sourd", P, 8, -1},
    {u"sord", P, 2, -15},
    {u"sourd", P, 2, -15},
    {u"una corda", W, 2, -15},
    {u"tre cord", P, 2, -15},
    {u"solo", P, 2, 15},
    {u"sf", P, 4, 30},
    {u"fz", W, 4, 30},
    {u"rf", P, 4, 30},
    {u"pizz", P, 8, 45},
    {u"arco", P, 8, -1},
    {u"Alto Sax", P, 8, 65},
    {u"Baritone Sax", P, 8, 67},
    {u"Cel", W, 8, 8},
    {u"Celest", P, 8, 8},
    {u"Cl", W, 8, 71},
    {u"Clar", P, 8, 71},
    {u"Cor A", P, 8, 69},
    {u"Eng H", P, 8, 69},
    {u"English H", P, 8, 69},
    {u"fp", P, 1, 48},
    {u"Fl", W, 8, 73},
    {u"Flute", P, 8, 73},
    {u"Glock", P, 8, 9},
    {u"Mar", W, 8, 12},
    {u"Marim", P, 8, 12},
    {u"meno f", P, 1, 71},
    {u"meno p", P, 1, 52},
    {u"nat", W, 8, -1},
    {u"naturale", W, 8, -1},
    {u"non leg", P, 5, 90},
    {u"Ob", W, 8, 68},
    {u"Oboe", P, 8, 68},
    {u"ord", W, 8, -1},
    {u"Picc", P, 8, 72},
    {u"pi\u00F9 f", P, 1, 83},
    {u"piu f", P, 1, 83},
    {u"pi\u00F9 p", P, 1, 44},
    {u"piu p", P, 1, 44},
    {u"Sax", P, 8, 66},
    {u"silent", P, 1, 0},
    {u"snap pizz", P, 8, 45},
    {u"Soprano Sax", P, 8, 64},
    {u"tacet", W, 1, 0},
    {u"Tenor Sax", P, 8, 66},
    {u"tenuto", W, 5, 100},
    {u"tre corde", W, 2, 15},
    {u"tutti", W, 8, -1},
    {u"Xyl", P, 8, 13},
};

bool MatchTempoWord(const char16_t* input, uint8_t* kind, int32_t* value) {
    // A null input reads as empty and matches nothing.
    std::u16string text = input != nullptr ? input : u"";
    for (size_t at = 0; at < text.size(); ++at) {
        // Only word starts are tried, meaning a letter not preceded by a letter, so no row is
        // matched from inside a word.
        if (!IsLetter(text[at]) || (at > 0 && IsLetter(text[at - 1])))
            continue;
        // Two words are tried before one, so a two-word row beats any one-word row at the same
        // start.
        for (int32_t words : {2, 1}) {
            const TempoWordRow* row = MatchRow(text, at, Candidate(text, at, words));
            if (row != nullptr) {
                // Both outputs are optional, and either may be null.
                if (kind != nullptr)
                    *kind = row->kind;
                if (value != nullptr)
                    *value = row->value;
                return true;
            }
        }
    }
    return false;
}

std::u16string NoteSymbolWord(int32_t character) {
    static constexpr const char16_t* kWords[7] = {u"<32nd>", u"<16th>",  u"<Eighth>", u"<Quarter>",
                                                  u"<Half>", u"<Whole>", u"<Dotted>"};
    // Characters outside 1 to 7 give an empty word.
    if (character < 1 || character > 7)
        return std::u16string();
    std::u16string word = LoadMessageText(11900 + character);
    // A loaded message text is preferred; the bracketed word is the fallback when none is found.
    return word.empty() ? std::u16string(kWords[character - 1]) : word;
}

bool ParseMetronomeText(const char16_t* input, int32_t* tempo, int32_t* beatUnit) {
    std::u16string text = input != nullptr ? input : u"";
    bool symbol[8] = {};
    // Only the names of characters 3 to 7 are searched, so "<32nd>" and "<16th>" are found only as
    // the raw characters 1 and 2.
    for (int32_t c = 3; c <= 7; ++c)
        symbol[c] = ContainsNoCase(text, NoteSymbolWord(c));
    for (char16_t c : text)
        if (c >= 1 && c <= 7)
            symbol[c] = true;
    // Code and quarter notes per beat of the shortest value present, 32nd first.
    static constexpr int32_t kPlainCode[7] = {0, 5, 4, 3, 2, 1, 0};
    static constexpr double kFactor[7] = {0, 0.125, 0.25, 0.5, 1, 2, 4};
    // With no symbol present, code 2 and factor 1 remain, the same as for character 4.
    int32_t code = 2;
    double factor = 1;
    // The first flagged value from 1 up is the shortest note. A dot (character 7) adds 7 to its
    // code and scales its factor by 1.5.
    for (int32_t value = 1; value <= 6; ++value)
        if (symbol[value]) {
            code = kPlainCode[value] + (symbol[7] ? 7 : 0);
            factor = kFactor[value] * (symbol[7] ? 1.5 : 1);
            break;
        }
    // The last run of digits, read without overflow.
    int64_t number = -1;
    // Scans from the end, so in "3 <Quarter> = 120" the number read is 120.
    for (size_t i = text.size(); i-- > 0;) {
        if (!IsDigit(text[i]))
            continue;
        size_t start = i;
        while (start > 0 && IsDigit(text[start - 1]))
            --start;
        number = 0;
        // Digits stop accumulating once number reaches 100000, which keeps it in range and above
        // 999.
        for (size_t k = start; k <= i && number < 100000; ++k)
            number = number * 10 + (text[k] - u'0');
        break;
    }
    // Also fails when there are no digits, because number stays -1.
    if (number < 10 || number > 999)
        return false;
    // With a beatUnit, tempo is the raw number. Without one, the number is scaled by the factor:
    // "<Eighth> = 132" gives 132 * 0.5 + 0.5, so 66, and a dotted quarter at 60 gives 90.
    if (beatUnit != nullptr) {
        *beatUnit = code;
        if (tempo != nullptr)
            *tempo = static_cast<int32_t>(number);
    } else if (tempo != nullptr) {
        *tempo = static_cast<int32_t>(number * factor + 0.5);
    }
    return true;
}

std::u16string ReadTextRecordText(const uint8_t* token) {
    int32_t size = TextRecordSize(token);
    bool wide = StreamVersion >= kWideTextVersion;
    // Wide records read two-byte characters from offset 7, so a size of 27 gives (27 - 7) / 2 = 10
    // characters. Otherwise reading starts at 6, taking the stored length less 4.
    int32_t count = wide ? (size - 7) / 2 : TextStoredLength(token) - 4;
    return Stripped(RecordCharacters(token, wide ? 7 : 6, count));
}

std::u16string ReadTextRecordString(const uint8_t* token, bool strip) {
    bool wide = StreamVersion >= kWideTextVersion;
    int32_t start = (wide ? 5 : 4) + ((token[0] & 0xF8) == 0x60 ? 1 : 0);
    // Every character up to the record's end; the record holds no terminator.
    int32_t count = wide ? (TextRecordSize(token) - start) / 2 : token[1] - start + 2;
    std::u16string text = RecordCharacters(token, start, count);
    std::u16string expanded;
    // Each note symbol character becomes its word, so one character can grow into several.
    for (char16_t c : text) {
        if (c >= 1 && c <= 7)
            expanded += NoteSymbolWord(c);
        else
            expanded.push_back(c);
    }
    // Expansion can pass the 255-unit read limit, so the text is cut again before stripping.
    if (expanded.size() > 255)
        expanded.resize(255);
    return strip ? Stripped(expanded) : expanded;
}
