// The writer of the page result's keyword text: the fields the reader takes, indented two
// spaces per level, empty lists left out.

#include <string>

#include "engine/result/result_names.h"
#include "engine/result/result_text.h"

namespace {

class ResultTextWriter {
public:
    std::string Take() { return std::move(out_); }

    void Document(const PageResultRecord& r) {
        Line("version " + std::to_string(kResultTextVersion));
        Line(std::string("characterencoding ") + ResultNameOf(CharacterEncodingNames, 0));
        Open("pageresult");
        String("title$", r.title);
        Integer("unitsperstavespacing", kResultUnitsPerSpace);
        Boolean("preedit", r.preedit);
        Integer("midivelocity", r.midivelocity);
        Integer("miditempo", r.miditempo);
        Boolean("midirepeats", r.midirepeats);
        Boolean("midilyrics", r.midilyrics);
        List("pages", "page", r.pages.items, r.pages.count,
             [this](const ResultPage& p) { Page(p); });
        Close();
    }

private:
    // ---- layout ---------------------------------------------------------------------------

    void Line(const std::string& text) {
        out_.append(static_cast<size_t>(2 * depth_), ' ');
        out_ += text;
        out_ += '\n';
    }
    void Open(const std::string& keyword) {
        Line(keyword + " {");
        ++depth_;
    }
    void Close() {
        --depth_;
        Line("}");
    }

    void Integer(const char* keyword, int32_t value) {
        Line(std::string(keyword) + ' ' + std::to_string(value));
    }
    void Boolean(const char* keyword, int32_t value) {
        Line(std::string(keyword) + ' ' + (value != 0 ? "True" : "False"));
    }
    // A value outside its enumeration has no name; it is written as the first one.
    void Name(const char* keyword, const ResultNameTable& table, int32_t value) {
        const char* name = ResultNameOf(table, value);
        Line(std::string(keyword) + ' ' + (name != nullptr ? name : table.names[0]));
    }
    void Point(const char* keyword, ResultPoint p) {
        Line(std::string(keyword) + ' ' + std::to_string(p.row) + ',' + std::to_string(p.column));
    }
    void FractionValue(const char* keyword, Fraction f) {
        const auto numerator = static_cast<int16_t>(f & 0xFFFF);
        const auto denominator = static_cast<int16_t>((static_cast<uint32_t>(f) >> 16) & 0xFFFF);
        Line(std::string(keyword) + ' ' + std::to_string(numerator) + '/' +
             std::to_string(denominator));
    }
    // Quotes in the text are doubled.
    void String(const char* keyword, const char* text) {
        std::string value = std::string(keyword) + " \"";
        for (const char* c = text; *c != 0; ++c) {
            if (*c == '"')
                value += '"';
            value += *c;
        }
        Line(value + '"');
    }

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
        Integer("width", p.width);
        Integer("height", p.height);
        Integer("origwidth", p.origwidth);
        Integer("origheight", p.origheight);
        Integer("skewangle", p.skewangle);
        Integer("rowoffset", p.rowoffset);
        Integer("coloffset", p.coloffset);
        Integer("spacing", p.spacing);
        String("imagefpath$", p.imagefpath);
        List("systems", "system", p.systems.items, p.systems.count,
             [this](const ResultSystem& s) { System(s); });
    }

    void System(const ResultSystem& s) {
        Integer("top", s.top);
        Integer("left", s.left);
        Integer("width", s.width);
        Integer("height", s.height);
        List("staves", "stave", s.staves.items, s.staves.count,
             [this](const ResultStave& v) { Stave(v); });
        List("slurs", "slur", s.slurs.items, s.slurs.count, [this](const ResultSlur& v) {
            Point("leftpt", v.leftpt);
            Point("rightpt", v.rightpt);
            Integer("radius", v.radius);
        });
    }

    void Stave(const ResultStave& s) {
        Integer("top", s.top);
        Integer("left", s.left);
        Integer("width", s.width);
        Integer("size", s.size);
        Boolean("voicessplit", s.voicessplit);
        Boolean("joinedtobelow", s.joinedtobelow);
        Integer("stavelink", s.stavelink);
        Boolean("invented", s.invented);
        List("bars", "bar", s.bars.items, s.bars.count, [this](const ResultBar& b) { Bar(b); });
        List("lyriclines", "lyricline", s.lyriclines.items, s.lyriclines.count,
             [this](const ResultLyricLine& l) { LyricLine(l); });
        List("texts", "text", s.texts.items, s.texts.count, [this](const ResultText& t) {
            Integer("abot", t.abot);
            Integer("c0", t.c0);
            Integer("c1", t.c1);
            Integer("height", t.height);
            Integer("style", t.style);
            Integer("type", t.type);
            String("text$", t.text);
        });
        List("dynamics", "dynamic", s.dynamics.items, s.dynamics.count,
             [this](const ResultDynamic& d) { Mark(d, DynamicTypeNames); });
        List("flowcontrols", "flowcontrol", s.flowcontrols.items, s.flowcontrols.count,
             [this](const ResultFlowControl& d) { Mark(d, FlowControlTypeNames); });
        List("floatingsymbols", "floatingsymbol", s.floatingsymbols.items, s.floatingsymbols.count,
             [this](const ResultFloatingSymbol& f) {
                 Name("type", FloatingSymbolTypeNames, f.type);
                 Integer("r", f.r);
                 Integer("c", f.c);
             });
    }

    // The text keeps a bar as its clefs, key signatures, first time signature, chords and
    // closing barline; the reader puts them back in that order.
    void Bar(const ResultBar& b) {
        BarItems("clefs", "clef", b, kEntryClef, [this](const ResultBarEntry& e) { Clef(e.clef); });
        BarItems("keysigs", "keysig", b, kEntryKeySignature, [this](const ResultBarEntry& e) {
            Integer("key", e.keysig.key);
            Point("centre", e.keysig.centre);
            FractionValue("timeslice", e.keysig.timeslice);
        });
        for (int32_t i = 0; i < b.count; ++i) {
            if (b.items[i].kind == kEntryTimeSignature) {
                TimeSignature(b.items[i].timesig);
                break;
            }
        }
        BarItems("chords", "chord", b, kEntryChord,
                 [this](const ResultBarEntry& e) { Chord(e.chord); });
        if (b.count > 0 && b.items[b.count - 1].kind == kEntryBarline)
            Barline(b.items[b.count - 1].barline);
    }

    template <class Element>
    void BarItems(const char* keyword, const char* element, const ResultBar& b, int32_t kind,
                  Element write) {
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

    void Clef(const ResultClef& c) {
        Name("shape", ClefShapeNames, c.shape);
        Point("centre", c.centre);
        FractionValue("timeslice", c.timeslice);
        Integer("pitchposn", c.pitchposn);
    }

    void TimeSignature(const ResultTimeSignature& t) {
        Open("timesig");
        Boolean("showasalpha", t.showasalpha);
        Integer("top", t.top);
        Integer("bottom", t.bottom);
        Point("centre", t.centre);
        FractionValue("timeslice", t.timeslice);
        Close();
    }

    void Barline(const ResultBarline& b) {
        Open("barline");
        Name("type", BarlineTypeNames, b.type);
        Point("origcentre", b.origcentre);
        Integer("leftlinex", b.leftlinex);
        Integer("rightlinex", b.rightlinex);
        FractionValue("timeslice", b.timeslice);
        Boolean("invented", b.invented);
        Close();
    }

    void Chord(const ResultChord& c) {
        Boolean("virtualstem", c.virtualstem);
        Boolean("stemup", c.stemup);
        Boolean("stemslash", c.stemslash);
        FractionValue("tuplettransform", c.tuplettransform);
        Integer("tupletID", c.tupletID);
        Integer("nofmmrestbars", c.nofmmrestbars);
        Boolean("accent", c.accent);
        Boolean("staccato", c.staccato);
        Boolean("marcato", c.marcato);
        Boolean("staccatissimo", c.staccatissimo);
        Boolean("tenuto", c.tenuto);
        Boolean("pause", c.pause);
        Boolean("upbow", c.upbow);
        Boolean("downbow", c.downbow);
        Boolean("trill", c.trill);
        Boolean("mordent", c.mordent);
        Boolean("invmordent", c.invmordent);
        Integer("naugdots", c.naugdots);
        Integer("nflags", c.nflags);
        Point("flagposn", c.flagposn);
        Integer("headend", c.headend);
        Open("beam");
        Integer("id", c.beam.id);
        Integer("nofnodes", c.beam.nofnodes);
        Integer("nofleft", c.beam.nofleft);
        Integer("nofright", c.beam.nofright);
        Close();
        List("notes", "note", c.notes, c.noteCount, [this](const ResultNote& n) {
            Integer("staveoffset", n.staveoffset);
            Integer("p", n.p);
            Name("accid", AccidentalNames, n.accid);
            Integer("accid_dc", n.accid_dc);
            Name("shape", NoteShapeNames, n.shape);
            Boolean("normalside", n.normalside);
        });
    }

    void LyricLine(const ResultLyricLine& l) {
        Integer("abot", l.abot);
        Integer("height", l.height);
        Integer("style", l.style);
        List("elements", "lyricelement", l.elements.items, l.elements.count,
             [this](const ResultLyricElement& e) {
                 Boolean("extender", e.extender);
                 Integer("c0", e.c0);
                 Integer("c1", e.c1);
                 String("text$", e.text);
                 Integer("midc", e.midc);
             });
    }

    void Mark(const ResultMark& m, const ResultNameTable& types) {
        Name("type", types, m.type);
        Integer("r", m.r);
        Integer("c", m.c);
        Integer("c0", m.c0);
        Integer("c1", m.c1);
    }

    std::string out_;
    int32_t depth_ = 0;
};

} // namespace

std::string WritePageResultText(const PageResultRecord& result) {
    ResultTextWriter writer;
    writer.Document(result);
    return writer.Take();
}
