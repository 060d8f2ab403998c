#pragma once
// MusicXmlWriter's text layer: every element of an exported MusicXML file goes through these
// primitives, so the whole file is ASCII with CR LF line ends and one space of indentation a
// nesting level. The document is built in memory and reaches the disk in one checked write.
//
// CXMLOptionalSection is a wrapper element (attributes, notations, direction-type ...) that is
// opened only when its first child is written, so an empty wrapper never appears.

#include <cstdint>
#include <string>

class MusicXmlWriter;

class CXMLOptionalSection {
public:
    explicit CXMLOptionalSection(const char* name) : name_(name) {}
    void SetParent(CXMLOptionalSection* parent) { parent_ = parent; }
    CXMLOptionalSection* Parent() const { return parent_; }
    bool Opened() const { return opened_; }
    // Opens the unopened enclosing sections from the outside in, then this one.
    void OpenIfClosed(MusicXmlWriter& writer);
    void CloseIfOpen(MusicXmlWriter& writer);

private:
    const char* name_;
    bool opened_ = false;
    CXMLOptionalSection* parent_ = nullptr;
};

// Element text made safe for XML and ASCII: letters, digits and a fixed set of punctuation
// stand as they are, & " < > become entity references and every other character a
// hexadecimal character reference. A surrogate pair becomes one reference to its code point,
// a lone surrogate U+FFFD, and the controls XML cannot hold at all are dropped.
std::string EscapeXmlText(const char16_t* text);
std::string EscapeXmlText(const std::u16string& text);

class MusicXmlWriter {
public:
    std::string out; // the document so far
    int32_t depth = 0;
    CXMLOptionalSection* currentSection = nullptr;

    void WriteIndent() { out.append(static_cast<size_t>(depth < 0 ? 0 : depth), ' '); }
    void WriteRaw(const char* text) { out += text; }
    // <name> then trail.
    void WriteStartTag(const char* name, const char* trail = "");
    // <name> on its own line; the children go one level deeper.
    void OpenElement(const char* name);
    void CloseElement(const char* name);
    // <name="prefix value"suffix> then trail; name holds the fixed attributes and the last
    // attribute's name ("measure number", "tuplet type=\"start\" number").
    void WriteStartTagWithAttribute(const char* name, const char* prefix, const char* value,
                                    const char* suffix, const char* trail);
    void WriteStartTagWithIntAttribute(const char* name, int32_t value, const char* prefix,
                                       const char* suffix, const char* trail);
    void OpenElementWithAttribute(const char* name, const char* value);
    void OpenElementWithIntAttribute(const char* name, int32_t value);
    void WriteIntElement(const char* name, int32_t value);
    void WriteCharElement(const char* name, char value);
    // Escaped text; a null text writes <name />. closeName (when given) ends the element
    // ("creator type=\"poet\"" closes as "creator").
    void WriteTextElement(const char* name, const char16_t* text, const char* closeName = nullptr);
    // Fixed ASCII text, written as it stands.
    void WriteAsciiElement(const char* name, const char* text);
    void WriteEmptyElement(const char* name);

    // Optional sections: enter makes the section current, ensure opens it (and its unopened
    // parents) before a child is written, leave closes it if it was opened.
    void EnterSection(CXMLOptionalSection& section);
    void EnsureSectionOpen();
    void LeaveSection();
    // Ensures the current section is open, then writes <name> CR LF ("mordent/").
    void WriteSectionChild(const char* name);

    // <measure number="n"> (implicit="yes" for 0), depth + 1.
    void OpenMeasure(int32_t n);
};
