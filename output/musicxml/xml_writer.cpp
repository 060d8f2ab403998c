/*
 * Builds MusicXML text in memory, one element at a time, onto the writer's out string.
 * EscapeXmlText turns UTF-16 element text into pure ASCII, and the tag helpers add indentation
 * from depth and close each line with CR LF. Only the Open* methods, OpenMeasure and OpenIfClosed
 * raise depth, and only CloseElement lowers it, so each open call needs a matching close. Optional
 * sections form a stack through their parent links: EnterSection pushes one, EnsureSectionOpen
 * writes its tag and those of any unopened parents, and LeaveSection closes it and pops back to
 * the parent.
 */
#include "output/musicxml/xml_writer.h"

#include "output/walker/export_error.h"

#include <cstdio>
#include <cstring>

namespace {

// Only printable ASCII letters, digits and the listed punctuation pass as they are; & " < > are
// absent from the list so they reach their entity branches, and any other ASCII symbol becomes a
// character reference.
bool IsXmlSafeChar(char32_t c) {
    if (c < 0x20 || c >= 0x80)
        return false;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::strchr(" !$%^*()-=_+[]{};'#:@~,./?", static_cast<int>(c)) != nullptr;
}

void AppendCharRef(std::string& out, char32_t c) {
    char buffer[16];
    // %04x pads to at least four hex digits (a tab becomes &#x0009;), and 16 bytes hold even the
    // longest reference, &#x10ffff;.
    std::snprintf(buffer, sizeof buffer, "&#x%04x;", static_cast<unsigned>(c));
    out += buffer;
}

} // namespace

std::string EscapeXmlText(const char16_t* text) {
    std::string out;
    if (text == nullptr)
        return out;
    // Stops at the first zero unit, so text[i + 1] is at worst the terminator, and the
    // high-surrogate test then fails on it.
    for (size_t i = 0; text[i] != 0; ++i) {
        char32_t c = text[i];
        if (IsXmlSafeChar(c)) {
            out += static_cast<char>(c);
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A character outside the basic plane is one reference, never two halves.
            AppendCharRef(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Skips the low half, which is already in the reference. For example, D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as &#x1f600;.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendCharRef(out, 0xFFFD);
        } else if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE ||
                   c == 0xFFFF) {
            // Characters XML cannot carry even as references.
        } else {
            // Tab, LF, CR and all non-ASCII characters that XML allows end up here as references.
            AppendCharRef(out, c);
        }
    }
    return out;
}

std::string EscapeXmlText(const std::u16string& text) {
    return EscapeXmlText(text.c_str());
}

void CXMLOptionalSection::OpenIfClosed(MusicXmlWriter& writer) {
    if (opened_)
        return;
    // The recursion writes the outermost unopened ancestor first, so the tags nest in the right
    // order and each level adds one to depth.
    if (parent_ != nullptr)
        parent_->OpenIfClosed(writer);
    writer.WriteStartTag(name_, "\r\n");
    ++writer.depth;
    opened_ = true;
}

void CXMLOptionalSection::CloseIfOpen(MusicXmlWriter& writer) {
    if (!opened_)
        return;
    // Closes only this element; the parents stay open until their own CloseIfOpen.
    writer.CloseElement(name_);
    opened_ = false;
}

void MusicXmlWriter::WriteStartTag(const char* name, const char* trail) {
    WriteIndent();
    out += '<';
    out += name;
    out += '>';
    out += trail;
}

void MusicXmlWriter::OpenElement(const char* name) {
    WriteStartTag(name, "\r\n");
    ++depth;
}

void MusicXmlWriter::CloseElement(const char* name) {
    // Depth drops before the indent, so the closing tag lines up with its opening tag.
    --depth;
    WriteIndent();
    out += "</";
    out += name;
    out += ">\r\n";
}

void MusicXmlWriter::WriteStartTagWithAttribute(const char* name, const char* prefix,
                                                const char* value, const char* suffix,
                                                const char* trail) {
    WriteIndent();
    out += '<';
    out += name;
    // The attribute name is the tail of name, so the result is, for example, <measure
    // number="prefix value"suffix>.
    out += "=\"";
    out += prefix;
    out += value;
    out += '"';
    out += suffix;
    out += '>';
    out += trail;
}

void MusicXmlWriter::WriteStartTagWithIntAttribute(const char* name, int32_t value,
                                                   const char* prefix, const char* suffix,
                                                   const char* trail) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", static_cast<int>(value));
    WriteStartTagWithAttribute(name, prefix, buffer, suffix, trail);
}

void MusicXmlWriter::OpenElementWithAttribute(const char* name, const char* value) {
    WriteStartTagWithAttribute(name, "", value, "", "\r\n");
    ++depth;
}

void MusicXmlWriter::OpenElementWithIntAttribute(const char* name, int32_t value) {
    WriteStartTagWithIntAttribute(name, value, "", "", "\r\n");
    ++depth;
}

void MusicXmlWriter::WriteIntElement(const char* name, int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    WriteAsciiElement(name, buffer);
}

void MusicXmlWriter::WriteCharElement(const char* name, char value) {
    const char text[2] = {value, 0};
    WriteAsciiElement(name, text);
}

void MusicXmlWriter::WriteAsciiElement(const char* name, const char* text) {
    // An empty trail keeps the text on the tag's line, and depth is unchanged because the element
    // closes on the same line.
    WriteStartTag(name);
    out += text;
    out += "</";
    out += name;
    out += ">\r\n";
}

void MusicXmlWriter::WriteTextElement(const char* name, const char16_t* text,
                                      const char* closeName) {
    if (text == nullptr) {
        WriteEmptyElement(name);
        return;
    }
    WriteStartTag(name);
    out += EscapeXmlText(text);
    out += "</";
    // A name that carries attributes (creator type="poet") needs the bare closeName in the end
    // tag.
    out += closeName != nullptr ? closeName : name;
    out += ">\r\n";
}

void MusicXmlWriter::WriteEmptyElement(const char* name) {
    WriteIndent();
    out += '<';
    out += name;
    out += " />\r\n";
}

void MusicXmlWriter::EnterSection(CXMLOptionalSection& section) {
    // Re-entering the current section would make it its own parent, so the parent link is changed
    // only on a real push.
    if (currentSection == &section)
        return;
    section.SetParent(currentSection);
    currentSection = &section;
}

void MusicXmlWriter::EnsureSectionOpen() {
    // Writing a child with no section entered is a caller error, and it aborts the export.
    if (currentSection == nullptr)
        ThrowExportError();
    currentSection->OpenIfClosed(*this);
}

void MusicXmlWriter::LeaveSection() {
    if (currentSection == nullptr)
        ThrowExportError();
    currentSection->CloseIfOpen(*this);
    currentSection = currentSection->Parent();
}

void MusicXmlWriter::WriteSectionChild(const char* name) {
    EnsureSectionOpen();
    // Leaves depth unchanged; a name ending in / such as mordent/ gives a self-closing tag that
    // needs no close.
    WriteStartTag(name, "\r\n");
}

void MusicXmlWriter::OpenMeasure(int32_t n) {
    // Measure 0 is the pickup, written as <measure number="0" implicit="yes">.
    WriteStartTagWithIntAttribute("measure number", n, "", n == 0 ? " implicit=\"yes\"" : "",
                                  "\r\n");
    ++depth;
}
