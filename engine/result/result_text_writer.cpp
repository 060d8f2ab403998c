// The writer of the page result's keyword text: the fields the reader takes, indented two
// spaces per level, empty lists left out.

#include <string>

#include "engine/result/result_names.h"
#include "engine/result/result_text.h"
#include "engine/result/result_text_fields.h"

namespace {

// Builds the whole text in out_, with depth_ as the current nesting level. Open and Close must
// come in pairs so that depth_ is back at 0 once Document returns. WritePageResultText calls
// Document once, then Take.
class ResultTextWriter {
public:
    // Moves the text out, which leaves out_ valid but unspecified, so Take gives the text only
    // once.
    std::string Take() { return std::move(out_); }

    // Output order is a version line and a characterencoding line at depth 0, then one pageresult
    // block holding the record's fields and its pages list.
    void Document(const PageResultRecord& r) {
        Line("version " + std::to_string(kResultTextVersion));
        // The encoding is always the name at index 0 of CharacterEncodingNames; nothing in the
        // record selects it.
        Line(std::string("characterencoding ") + ResultNameOf(CharacterEncodingNames, 0));
        Open("pageresult");
        Fields(&r, PageResultFields);
        List("pages", "page", r.pages.items, r.pages.count,
             [this](const ResultPage& p) { Page(p); });
        Close();
    }

private:
    // ---- layout ---------------------------------------------------------------------------

    void Line(const std::string& text) {
        // Two spaces per level, so a line at depth 3 starts with 6 spaces.
        out_.append(static_cast<size_t>(2 * depth_), ' ');
        out_ += text;
        out_ += '\n';
    }
    void Open(const std::string& keyword) {
        Line(keyword + " {");
        // The keyword line is written before the increment, so it sits at the outer level and its
        // contents sit one level deeper.
        ++depth_;
    }
    void Close() {
        // The decrement comes first so that the closing brace lines up with its keyword.
        --depth_;
        Line("}");
    }

    void Integer(const char* keyword, int32_t value) {
        Line(std::string(keyword) + ' ' + std::to_string(value));
    }
    void Boolean(const char* keyword, int32_t value) {
        // Any nonzero value is written as True, not only 1.
        Line(std::string(keyword) + ' ' + (value != 0 ? "True" : "False"));
    }
    // A value outside its enumeration has no name; it is written as the first one.
    void Name(const char* keyword, const ResultNameTable& table, int32_t value) {
        const char* name = ResultNameOf(table, value);
        Line(std::string(keyword) + ' ' + (name != nullptr ? name : table.names[0]));
    }
    void Point(const char* keyword, ResultPoint p) {
        // Row comes first: row 12, column 40 gives "keyword 12,40".
        Line(std::string(keyword) + ' ' + std::to_string(p.row) + ',' + std::to_string(p.column));
    }
    void FractionValue(const char* keyword, Fraction f) {
        // The low 16 bits hold the numerator and the high 16 bits the denominator, both read as
        // signed. For example, 0x00040003 is written as "3/4".
        const auto numerator = static_cast<int16_t>(f & 0xFFFF);
        const auto denominator = static_cast<int16_t>((static_cast<uint32_t>(f) >> 16) & 0xFFFF);
        Line(std::string(keyword) + ' ' + std::to_string(numerator) + '/' +
             std::to_string(denominator));
    }
    // Quotes in the text are doubled.
    void String(const char* keyword, const char* text) {
        std::string value = std::string(keyword) + " \"";
        // Reads up to the terminating NUL, so the text must be terminated. The value a"b is
        // written as "a""b".
        for (const char* c = text; *c != 0; ++c) {
            if (*c == '"')
                value += '"';
            value += *c;
        }
        Line(value + '"');
    }

    // Every field of table, in its order. A name field without a table of its own takes
    // listNames.
    void Fields(const void* record, const ResultFieldTable& table,
                const ResultNameTable* listNames = nullptr) {
        // Each entry reads its value straight from the record at the place the field describes.
        // The value's type follows the kind: int32_t for Integer, Boolean and Name, and one byte
        // for Flag.
        for (int32_t i = 0; i < table.count; ++i) {
            const ResultTextField& field = table.fields[i];
            const char* keyword = field.keyword;
            switch (field.kind) {
            case ResultFieldKind::Integer:
                Integer(keyword, ResultFieldValue<int32_t>(record, field));
                break;
            case ResultFieldKind::Boolean:
                Boolean(keyword, ResultFieldValue<int32_t>(record, field));
                break;
            case ResultFieldKind::Flag:
                Boolean(keyword, ResultFieldValue<uint8_t>(record, field));
                break;
            case ResultFieldKind::Name:
                // The field's own name table wins. listNames is used only when field.names is
                // null, as with MarkFields, whose type names come from the dynamics or
                // flow-control caller.
                Name(keyword, field.names != nullptr ? *field.names : *listNames,
                     ResultFieldValue<int32_t>(record, field));
                break;
            case ResultFieldKind::Point:
            // The three point kinds share one layout and are written the same way.
            case ResultFieldKind::StavePoint:
            case ResultFieldKind::ImagePoint:
                Point(keyword, ResultFieldValue<ResultPoint>(record, field));
                break;
            case ResultFieldKind::Fraction:
                FractionValue(keyword, ResultFieldValue<Fraction>(record, field));
                break;
            case ResultFieldKind::String:
                // A String field is a character array inside the record, and its text is read in
                // place from its first character.
                String(keyword, &ResultFieldValue<char>(record, field));
                break;
            case ResultFieldKind::UnitsPerSpace:
                // Writes the constant kResultUnitsPerSpace rather than anything stored in the
                // record.
                Integer(keyword, kResultUnitsPerSpace);
                break;
            }
        }
    }

    // Writes nothing at all when count is zero or negative. Otherwise it writes keyword { nof
    // count }, followed by one element block per item in index order. Two pages give "pages {", "
    // nof 2", then two "  page {" blocks.
    template <class T, class Element>
    void List(const char* keyword, const char* element, const T* items, int32_t count,
              Element write) {
        if (count <= 0)
            return;
        Open(keyword);
        Integer("nof", count);
        for (int32_t i = 0; i < count; ++i) {
            Open(element);
            write(items[i]);
            Close();
        }
        Close();
    }

    // ---- records --------------------------------------------------------------------------

    void Page(const ResultPage& p) {
        // A page is its own fields followed by its systems. Each level below it writes fields
        // first and child lists after.
        Fields(&p, PageFields);
        List("systems", "system", p.systems.items, p.systems.count,
             [this](const ResultSystem& s) { System(s); });
    }

    void System(const ResultSystem& s) {
        // Slurs carry fields only, so they are written with no child lists.
        Fields(&s, SystemFields);
        List("staves", "stave", s.staves.items, s.staves.count,
             [this](const ResultStave& v) { Stave(v); });
        List("slurs", "slur", s.slurs.items, s.slurs.count,
             [this](const ResultSlur& v) { Fields(&v, SlurFields); });
    }

    void Stave(const ResultStave& s) {
        // The lists follow in a fixed order. Any empty list is skipped without leaving a
        // placeholder.
        Fields(&s, StaveFields);
        List("bars", "bar", s.bars.items, s.bars.count, [this](const ResultBar& b) { Bar(b); });
        List("lyriclines", "lyricline", s.lyriclines.items, s.lyriclines.count,
             [this](const ResultLyricLine& l) { LyricLine(l); });
        List("texts", "text", s.texts.items, s.texts.count,
             [this](const ResultText& t) { Fields(&t, TextFields); });
        List("dynamics", "dynamic", s.dynamics.items, s.dynamics.count,
             [this](const ResultDynamic& d) { Fields(&d, MarkFields, &DynamicTypeNames); });
        List("flowcontrols", "flowcontrol", s.flowcontrols.items, s.flowcontrols.count,
             [this](const ResultFlowControl& d) { Fields(&d, MarkFields, &FlowControlTypeNames); });
        List("floatingsymbols", "floatingsymbol", s.floatingsymbols.items, s.floatingsymbols.count,
             [this](const ResultFloatingSymbol& f) { Fields(&f, FloatingSymbolFields); });
    }

    // The text keeps a bar as its clefs, key signatures, first time signature, chords and
    // closing barline; the reader puts them back in that order.
    void Bar(const ResultBar& b) {
        // Each group walks all of items, so entries of one kind keep their relative order even
        // when kinds are interleaved.
        BarItems("clefs", "clef", b, kEntryClef,
                 [this](const ResultBarEntry& e) { Fields(&e.clef, ClefFields); });
        BarItems("keysigs", "keysig", b, kEntryKeySignature,
                 [this](const ResultBarEntry& e) { Fields(&e.keysig, KeySignatureFields); });
        for (int32_t i = 0; i < b.count; ++i) {
            // Only the first time-signature entry is written, and any later ones are dropped from
            // the text.
            if (b.items[i].kind == kEntryTimeSignature) {
                Record("timesig", &b.items[i].timesig, TimeSignatureFields);
                break;
            }
        }
        BarItems("chords", "chord", b, kEntryChord,
                 [this](const ResultBarEntry& e) { Chord(e.chord); });
        // The barline is written only when it is the final entry, so a barline anywhere else in
        // items is not written.
        if (b.count > 0 && b.items[b.count - 1].kind == kEntryBarline)
            Record("barline", &b.items[b.count - 1].barline, BarlineFields);
    }

    template <class Element>
    void BarItems(const char* keyword, const char* element, const ResultBar& b, int32_t kind,
                  Element write) {
        // The first pass counts the matching entries so that nof can be written before any
        // element. For example, items clef, chord, clef give nof 2 under clefs.
        int32_t count = 0;
        for (int32_t i = 0; i < b.count; ++i)
            count += b.items[i].kind == kind ? 1 : 0;
        if (count == 0)
            return;
        Open(keyword);
        Integer("nof", count);
        for (int32_t i = 0; i < b.count; ++i) {
            if (b.items[i].kind != kind)
                continue;
            Open(element);
            write(b.items[i]);
            Close();
        }
        Close();
    }

    // A record of fields only, in braces.
    void Record(const char* keyword, const void* record, const ResultFieldTable& table) {
        // Unlike List, a record is always written with its braces, even if the table has no
        // fields.
        Open(keyword);
        Fields(record, table);
        Close();
    }

    void Chord(const ResultChord& c) {
        Fields(&c, ChordFields);
        // Every chord gets a beam block, whether or not the beam record holds anything.
        Record("beam", &c.beam, BeamFields);
        // Notes are a bare pointer and count rather than a list record, but they are written the
        // same way.
        List("notes", "note", c.notes, c.noteCount,
             [this](const ResultNote& n) { Fields(&n, NoteFields); });
    }

    void LyricLine(const ResultLyricLine& l) {
        Fields(&l, LyricLineFields);
        List("elements", "lyricelement", l.elements.items, l.elements.count,
             [this](const ResultLyricElement& e) { Fields(&e, LyricElementFields); });
    }

    std::string out_;
    int32_t depth_ = 0;
};

} // namespace

std::string WritePageResultText(const PageResultRecord& result) {
    // A fresh writer per call means depth_ starts at 0 and out_ starts empty.
    ResultTextWriter writer;
    writer.Document(result);
    return writer.Take();
}
