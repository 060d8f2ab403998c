// The reader of the page result's keyword text.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_fault.h"
#include "engine/core/text_tokens.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_lists.h"
#include "engine/result/result_names.h"
#include "engine/result/result_records.h"
#include "engine/result/result_text.h"
#include "engine/result/result_text_fields.h"

namespace {

constexpr ErrorToken kTokenRead = "Xmsread";
constexpr ErrorToken kTokenNoToken = "Xmstoken";
constexpr ErrorToken kTokenNoQuote = "Xmsnodq";
constexpr ErrorToken kTokenSyntax = "Xmssyntax";
constexpr ErrorToken kTokenListSyntax = "Xmsarrsyn";
constexpr ErrorToken kTokenMemory = "Xmsrdmem";
constexpr ErrorToken kTokenVersion = "Xmsversion";
constexpr ErrorToken kTokenStavePoint = "Xmsstavept";
constexpr ErrorToken kTokenImagePoint = "Xmsimagept";

// Tokens are words of at most this many characters; a longer word reads as several tokens.
constexpr int32_t kTokenChars = 32;
// Points and fractions hold 16-bit parts.
constexpr int32_t kPartLimit = 32767;

#define RETURN_IF_ERROR(expression)                                                                \
    do {                                                                                           \
        if (ErrorToken error_ = (expression))                                                      \
            return error_;                                                                         \
    } while (0)

using Token = char[kTokenChars + 1];

bool Is(const char* token, const char* word) {
    return std::strcmp(token, word) == 0;
}

// The leading decimal number of a text, as the C library converts it (0 when there is none),
// held to the int32 range.
int32_t DecimalValue(const char* text) {
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Two numbers of a token separated by a comma or a slash. A missing separator, nothing after
// it or a number outside the 16-bit range is an engine fault.
void SplitPair(const char* token, char separator, int32_t* first, int32_t* second) {
    const char* split = std::strchr(token, separator);
    EngineCheck(split != nullptr && split[1] != 0);
    *first = DecimalValue(token);
    *second = DecimalValue(split + 1);
    EngineCheck(*first >= -kPartLimit && *first <= kPartLimit);
    EngineCheck(*second >= -kPartLimit && *second <= kPartLimit);
}

// The bar as the text gives it, before its entries are put together.
struct StagedBar {
    ResultList<ResultClef> clefs;
    ResultList<ResultKeySignature> keysigs;
    int32_t hasTimesig;
    ResultTimeSignature timesig;
    ResultList<ResultChord> chords;
    int32_t hasBarline;
    ResultBarline barline;
};

void FreeStagedBars(ResultList<StagedBar>& bars) {
    for (int32_t i = 0; i < bars.count; ++i) {
        FreeResultList(bars.items[i].clefs);
        FreeResultList(bars.items[i].keysigs);
        FreeResultList(bars.items[i].chords);
    }
    FreeResultList(bars);
}

void FreeStaveBars(ResultStave* stave) {
    for (int32_t b = 0; b < stave->bars.count; ++b)
        FreeResultList(stave->bars.items[b]);
    FreeResultList(stave->bars);
}

void FreeLyricLines(ResultStave* stave) {
    for (int32_t l = 0; l < stave->lyriclines.count; ++l)
        FreeResultList(stave->lyriclines.items[l].elements);
    FreeResultList(stave->lyriclines);
}

class ResultTextReader {
public:
    ResultTextReader(FILE* input, ResultTextHeader* header)
        : input_(input), header_(header), end_(EndOffset(input)) {}

    ErrorToken ReadDocument(PageResultRecord* result) {
        *header_ = {};
        Token keyword;
        for (;;) {
            RETURN_IF_ERROR(ReadToken(keyword));
            if (Is(keyword, "version")) {
                RETURN_IF_ERROR(ReadInteger(&header_->version));
                if (header_->version > kResultTextVersion)
                    return kTokenVersion;
            } else if (Is(keyword, "characterencoding")) {
                RETURN_IF_ERROR(ReadName(CharacterEncodingNames, &header_->characterencoding));
            } else if (Is(keyword, "pageresult")) {
                *result = InitPageResultRecord();
                return ReadRecord([&](const char* k) { return ReadPageResultField(result, k); });
            } else {
                RETURN_IF_ERROR(SkipValue(keyword));
            }
        }
    }

private:
    // ---- values -------------------------------------------------------------------------

    ErrorToken EndOfInput() const { return std::ferror(input_) ? kTokenRead : kTokenNoToken; }

    ErrorToken ReadToken(Token token) {
        int c = std::getc(input_);
        while (c != EOF && IsSpace(c))
            c = std::getc(input_);
        if (c == EOF)
            return EndOfInput();
        int32_t length = 0;
        while (c != EOF && !IsSpace(c) && length < kTokenChars) {
            token[length++] = static_cast<char>(c);
            c = std::getc(input_);
        }
        if (c != EOF)
            std::ungetc(c, input_); // the white space, or the start of the next piece
        token[length] = 0;
        return std::ferror(input_) ? kTokenRead : nullptr;
    }

    ErrorToken Expect(const char* word, ErrorToken otherwise) {
        Token token;
        RETURN_IF_ERROR(ReadToken(token));
        return Is(token, word) ? nullptr : otherwise;
    }

    ErrorToken ReadInteger(int32_t* value) {
        Token token;
        RETURN_IF_ERROR(ReadToken(token));
        *value = DecimalValue(token);
        return nullptr;
    }

    ErrorToken ReadName(const ResultNameTable& table, int32_t* value) {
        Token token;
        RETURN_IF_ERROR(ReadToken(token));
        *value = LookupResultName(table, token);
        return nullptr;
    }

    ErrorToken ReadBoolean(int32_t* value) { return ReadName(BooleanNames, value); }

    ErrorToken ReadFlag(uint8_t* flag) {
        int32_t value = 0;
        RETURN_IF_ERROR(ReadBoolean(&value));
        *flag = static_cast<uint8_t>(value);
        return nullptr;
    }

    ErrorToken ReadPoint(ResultPoint* point) {
        Token token;
        RETURN_IF_ERROR(ReadToken(token));
        SplitPair(token, ',', &point->row, &point->column);
        return nullptr;
    }

    ErrorToken ReadStavePoint(ResultPoint* point) {
        RETURN_IF_ERROR(ReadPoint(point));
        return point->column >= 0 ? nullptr : kTokenStavePoint;
    }

    ErrorToken ReadImagePoint(ResultPoint* point) {
        RETURN_IF_ERROR(ReadPoint(point));
        return point->row >= 0 && point->column >= 0 ? nullptr : kTokenImagePoint;
    }

    ErrorToken ReadFraction(Fraction* fraction) {
        Token token;
        RETURN_IF_ERROR(ReadToken(token));
        int32_t numerator = 0;
        int32_t denominator = 0;
        SplitPair(token, '/', &numerator, &denominator);
        *fraction = static_cast<Fraction>((static_cast<uint32_t>(denominator & 0xFFFF) << 16) |
                                          static_cast<uint32_t>(numerator & 0xFFFF));
        return nullptr;
    }

    // A quoted string: optional spaces, a double quote, the text with "" for one quote, a
    // closing quote. The text is cut to size - 1 characters; the rest up to the closing quote is
    // read and dropped. A null destination skips the string.
    ErrorToken ReadString(char* destination, int32_t size) {
        int c = std::getc(input_);
        while (c == ' ')
            c = std::getc(input_);
        if (c == EOF)
            return EndOfInput();
        if (c != '"')
            return kTokenNoQuote;
        int32_t length = 0;
        for (;;) {
            c = std::getc(input_);
            if (c == EOF)
                return EndOfInput(); // no closing quote before the end
            if (c == '"') {
                const int next = std::getc(input_);
                if (next != '"') {
                    if (next != EOF)
                        std::ungetc(next, input_);
                    break;
                }
            }
            if (destination != nullptr && length < size - 1)
                destination[length++] = static_cast<char>(c);
        }
        if (destination != nullptr)
            destination[length] = 0;
        return nullptr;
    }

    // Skips the value of an unknown keyword: a string for a keyword ending in "$", else one
    // token, and when that token opens a block, every keyword and value up to its closing brace.
    ErrorToken SkipValue(const char* keyword) {
        int32_t depth = 0;
        const char* current = keyword;
        Token token;
        for (;;) {
            const size_t length = std::strlen(current);
            if (length > 0 && current[length - 1] == '$') {
                RETURN_IF_ERROR(ReadString(nullptr, 0));
            } else {
                RETURN_IF_ERROR(ReadToken(token));
                if (Is(token, "{"))
                    ++depth;
            }
            // Inside a block the next token is a keyword, or the block's closing brace.
            for (;;) {
                if (depth == 0)
                    return nullptr;
                RETURN_IF_ERROR(ReadToken(token));
                if (!Is(token, "}"))
                    break;
                --depth;
            }
            current = token;
        }
    }

    // The value of keyword into record when table names the field; any other keyword's value
    // is skipped. A name field without a table of its own takes listNames.
    ErrorToken ReadField(void* record, const ResultFieldTable& table, const char* keyword,
                         const ResultNameTable* listNames = nullptr) {
        const ResultTextField* field = FindResultField(table, keyword);
        if (field == nullptr)
            return SkipValue(keyword);
        switch (field->kind) {
        case ResultFieldKind::Integer:
            return ReadInteger(&ResultFieldValue<int32_t>(record, *field));
        case ResultFieldKind::Boolean:
            return ReadBoolean(&ResultFieldValue<int32_t>(record, *field));
        case ResultFieldKind::Flag:
            return ReadFlag(&ResultFieldValue<uint8_t>(record, *field));
        case ResultFieldKind::Name:
            return ReadName(field->names != nullptr ? *field->names : *listNames,
                            &ResultFieldValue<int32_t>(record, *field));
        case ResultFieldKind::Point:
            return ReadPoint(&ResultFieldValue<ResultPoint>(record, *field));
        case ResultFieldKind::StavePoint:
            return ReadStavePoint(&ResultFieldValue<ResultPoint>(record, *field));
        case ResultFieldKind::ImagePoint:
            return ReadImagePoint(&ResultFieldValue<ResultPoint>(record, *field));
        case ResultFieldKind::Fraction:
            return ReadFraction(&ResultFieldValue<Fraction>(record, *field));
        case ResultFieldKind::String:
            return ReadString(&ResultFieldValue<char>(record, *field), field->size);
        case ResultFieldKind::UnitsPerSpace: {
            int32_t ignored = 0;
            return ReadInteger(&ignored);
        }
        }
        return SkipValue(keyword);
    }

    // ---- records and lists --------------------------------------------------------------

    template <class Handler> ErrorToken ReadRecord(Handler handle) {
        RETURN_IF_ERROR(Expect("{", kTokenSyntax));
        Token keyword;
        for (;;) {
            RETURN_IF_ERROR(ReadToken(keyword));
            if (Is(keyword, "}"))
                return nullptr;
            RETURN_IF_ERROR(handle(keyword));
        }
    }

    // A list cannot hold more elements than the text has bytes left (each takes at least its
    // keyword): a damaged count is refused before its records are allocated.
    ErrorToken ReadListCount(int32_t* count) {
        RETURN_IF_ERROR(Expect("{", kTokenSyntax));
        RETURN_IF_ERROR(Expect("nof", kTokenSyntax));
        RETURN_IF_ERROR(ReadInteger(count));
        return *count >= 1 && *count <= BytesLeft() ? nullptr : kTokenSyntax;
    }

    // Where the input ends, or -1 when it cannot be told (a pipe).
    static int64_t EndOffset(FILE* input) {
        const long here = std::ftell(input);
        if (here < 0 || std::fseek(input, 0, SEEK_END) != 0)
            return -1;
        const long end = std::ftell(input);
        std::fseek(input, here, SEEK_SET);
        return end;
    }
    int64_t BytesLeft() const {
        const long here = std::ftell(input_);
        return end_ < 0 || here < 0 ? INT64_MAX : end_ - here;
    }

    // Reads the elements of a list whose count is read and whose records exist: each element
    // keyword must be the expected one, each record starts from its defaults.
    template <class T, class Init, class Handler>
    ErrorToken ReadElements(T* items, int32_t count, const char* element, Init init,
                            Handler handle) {
        Token token;
        for (int32_t i = 0; i < count; ++i) {
            RETURN_IF_ERROR(ReadToken(token));
            if (!Is(token, element))
                return kTokenListSyntax;
            items[i] = init();
            RETURN_IF_ERROR(ReadRecord([&](const char* k) { return handle(&items[i], k); }));
        }
        return Expect("}", kTokenListSyntax);
    }

    // A list into an empty list field. The count is kept as soon as the array exists, so that
    // whatever was read before an error is released with the result.
    template <class List, class Init, class Handler>
    ErrorToken ReadList(List& list, const char* element, Init init, Handler handle) {
        int32_t count = 0;
        RETURN_IF_ERROR(ReadListCount(&count));
        if (ArenaAllocArray(list.items, count) == 0)
            return kTokenMemory;
        list.count = count;
        if constexpr (requires { list.capacity; })
            list.capacity = count;
        return ReadElements(list.items, count, element, init, handle);
    }

    template <class T> static T Zeroed() { return T{}; }

    // ---- keywords of each record ----------------------------------------------------------

    ErrorToken ReadPageResultField(PageResultRecord* r, const char* k) {
        if (Is(k, "pages")) {
            FreeAllPages(r);
            return ReadList(r->pages, "page", Zeroed<ResultPage>,
                            [&](ResultPage* p, const char* f) { return ReadPageField(p, f); });
        }
        return ReadField(r, PageResultFields, k);
    }

    static void FreeAllPages(PageResultRecord* r) {
        for (int32_t p = 0; p < r->pages.count; ++p)
            FreeResultPage(&r->pages.items[p]);
        FreeResultList(r->pages);
    }

    ErrorToken ReadPageField(ResultPage* p, const char* k) {
        if (Is(k, "systems")) {
            for (int32_t s = 0; s < p->systems.count; ++s)
                FreeResultSystem(&p->systems.items[s]);
            FreeResultList(p->systems);
            return ReadList(p->systems, "system", Zeroed<ResultSystem>,
                            [&](ResultSystem* s, const char* f) { return ReadSystemField(s, f); });
        }
        return ReadField(p, PageFields, k);
    }

    ErrorToken ReadSystemField(ResultSystem* s, const char* k) {
        if (Is(k, "staves")) {
            for (int32_t j = 0; j < s->staves.count; ++j)
                FreeResultStave(&s->staves.items[j]);
            FreeResultList(s->staves);
            return ReadList(s->staves, "stave", InitResultStave,
                            [&](ResultStave* v, const char* f) { return ReadStaveField(v, f); });
        }
        if (Is(k, "slurs")) {
            FreeResultList(s->slurs);
            return ReadList(s->slurs, "slur", InitResultSlur, [&](ResultSlur* v, const char* f) {
                return ReadField(v, SlurFields, f);
            });
        }
        return ReadField(s, SystemFields, k);
    }

    ErrorToken ReadStaveField(ResultStave* s, const char* k) {
        if (Is(k, "bars")) {
            FreeStaveBars(s);
            return ReadBars(s);
        }
        if (Is(k, "lyriclines")) {
            FreeLyricLines(s);
            return ReadList(
                s->lyriclines, "lyricline", InitResultLyricLine,
                [&](ResultLyricLine* l, const char* f) { return ReadLyricLineField(l, f); });
        }
        if (Is(k, "texts")) {
            FreeResultList(s->texts);
            return ReadList(s->texts, "text", InitResultText, [&](ResultText* t, const char* f) {
                return ReadField(t, TextFields, f);
            });
        }
        if (Is(k, "dynamics")) {
            FreeResultList(s->dynamics);
            return ReadList(s->dynamics, "dynamic", Zeroed<ResultDynamic>,
                            [&](ResultDynamic* d, const char* f) {
                                return ReadField(d, MarkFields, f, &DynamicTypeNames);
                            });
        }
        if (Is(k, "flowcontrols")) {
            FreeResultList(s->flowcontrols);
            return ReadList(s->flowcontrols, "flowcontrol", Zeroed<ResultFlowControl>,
                            [&](ResultFlowControl* d, const char* f) {
                                return ReadField(d, MarkFields, f, &FlowControlTypeNames);
                            });
        }
        if (Is(k, "floatingsymbols")) {
            FreeResultList(s->floatingsymbols);
            return ReadList(s->floatingsymbols, "floatingsymbol", Zeroed<ResultFloatingSymbol>,
                            [&](ResultFloatingSymbol* v, const char* f) {
                                return ReadField(v, FloatingSymbolFields, f);
                            });
        }
        return ReadField(s, StaveFields, k);
    }

    // Bars are read into staged records and put together once the list is complete: clefs, key
    // signatures, the time signature when given, chords, and always a closing barline.
    ErrorToken ReadBars(ResultStave* s) {
        // The staged lists go however the read ends, an engine fault included.
        struct StagedBars {
            ResultList<StagedBar> list{};
            ~StagedBars() { FreeStagedBars(list); }
        } staged;
        const ErrorToken error =
            ReadList(staged.list, "bar", Zeroed<StagedBar>,
                     [&](StagedBar* b, const char* f) { return ReadBarField(b, f); });
        return error != nullptr ? error : AssembleBars(s, staged.list);
    }

    static ErrorToken AssembleBars(ResultStave* s, const ResultList<StagedBar>& staged) {
        if (ArenaAllocArray(s->bars.items, staged.count) == 0)
            return kTokenMemory;
        s->bars.count = staged.count;
        s->bars.capacity = staged.count;
        for (int32_t i = 0; i < staged.count; ++i) {
            const StagedBar& from = staged.items[i];
            ResultBar& bar = s->bars.items[i];
            const int32_t entries =
                from.clefs.count + from.keysigs.count + from.hasTimesig + from.chords.count + 1;
            if (ArenaAllocArray(bar.items, entries) == 0)
                return kTokenMemory;
            bar.capacity = entries;
            auto append = [&bar](int32_t kind) -> ResultBarEntry& {
                ResultBarEntry& entry = bar.items[bar.count++];
                entry.kind = kind;
                return entry;
            };
            for (int32_t j = 0; j < from.clefs.count; ++j)
                append(kEntryClef).clef = from.clefs.items[j];
            for (int32_t j = 0; j < from.keysigs.count; ++j)
                append(kEntryKeySignature).keysig = from.keysigs.items[j];
            if (from.hasTimesig)
                append(kEntryTimeSignature).timesig = from.timesig;
            for (int32_t j = 0; j < from.chords.count; ++j)
                append(kEntryChord).chord = from.chords.items[j];
            // A bar always closes: without a barline in the text, a plain one, not invented.
            append(kEntryBarline).barline = from.hasBarline ? from.barline : ResultBarline{};
        }
        return nullptr;
    }

    ErrorToken ReadBarField(StagedBar* b, const char* k) {
        if (Is(k, "clefs")) {
            FreeResultList(b->clefs);
            return ReadList(b->clefs, "clef", DefaultClef, [&](ResultClef* c, const char* f) {
                return ReadField(c, ClefFields, f);
            });
        }
        if (Is(k, "keysigs")) {
            FreeResultList(b->keysigs);
            return ReadList(b->keysigs, "keysig", Zeroed<ResultKeySignature>,
                            [&](ResultKeySignature* c, const char* f) {
                                return ReadField(c, KeySignatureFields, f);
                            });
        }
        if (Is(k, "timesig")) {
            b->hasTimesig = 1; // even when the record fails
            b->timesig = {};
            return ReadRecord(
                [&](const char* f) { return ReadField(&b->timesig, TimeSignatureFields, f); });
        }
        if (Is(k, "chords")) {
            FreeResultList(b->chords);
            return ReadList(b->chords, "chord", InitResultChord,
                            [&](ResultChord* c, const char* f) { return ReadChordField(c, f); });
        }
        if (Is(k, "barline")) {
            b->hasBarline = 1;
            b->barline = {};
            return ReadRecord(
                [&](const char* f) { return ReadField(&b->barline, BarlineFields, f); });
        }
        return SkipValue(k);
    }

    static ResultClef DefaultClef() {
        ResultClef clef{};
        clef.shape = kClefTreble;
        clef.pitchposn = 2;
        return clef;
    }

    ErrorToken ReadChordField(ResultChord* c, const char* k) {
        if (Is(k, "beam")) {
            c->beam = {};
            return ReadRecord([&](const char* f) { return ReadField(&c->beam, BeamFields, f); });
        }
        if (Is(k, "notes"))
            return ReadNotes(c);
        return ReadField(c, ChordFields, k);
    }

    // The chord's inline notes: read like a list, at most kMaxChordNotes of them.
    ErrorToken ReadNotes(ResultChord* c) {
        int32_t count = 0;
        RETURN_IF_ERROR(ReadListCount(&count));
        if (count > kMaxChordNotes)
            return kTokenSyntax;
        c->noteCount = count;
        return ReadElements(
            c->notes, count, "note", Zeroed<ResultNote>,
            [&](ResultNote* n, const char* f) { return ReadField(n, NoteFields, f); });
    }

    ErrorToken ReadLyricLineField(ResultLyricLine* l, const char* k) {
        if (Is(k, "elements")) {
            FreeResultList(l->elements);
            return ReadList(l->elements, "lyricelement", Zeroed<ResultLyricElement>,
                            [&](ResultLyricElement* e, const char* f) {
                                return ReadField(e, LyricElementFields, f);
                            });
        }
        RETURN_IF_ERROR(ReadField(l, LyricLineFields, k));
        // Older texts kept no height of their own.
        if (Is(k, "height") && header_->version < kLyricHeightVersion)
            l->height = kOldLyricLineHeight;
        return nullptr;
    }

    FILE* input_;
    ResultTextHeader* header_;
    int64_t end_;
};

} // namespace

ErrorToken ReadPageResultText(FILE* input, ResultTextHeader* header, PageResultRecord* result) {
    // The reader is no recognition run: a malformed text ends the read with the fault's token,
    // and neither the frame nor the engine's state hears of it.
    try {
        ResultTextReader reader(input, header);
        return reader.ReadDocument(result);
    } catch (const EngineFault& fault) {
        return fault.Token();
    } catch (const std::bad_alloc&) {
        return kTokenMemory;
    }
}
