// The text layer of the MusicXML writer: escaping, element forms and optional wrappers.

#include "output/musicxml/xml_writer.h"
#include "output/walker/export_error.h"

#include <gtest/gtest.h>

TEST(MusicXmlEscape, KeepsSafeAsciiAndReferencesTheRest) {
    struct Case {
        std::u16string text;
        std::string escaped;
    } cases[] = {
        {u"R&B 'live' <1>", "R&amp;B 'live' &lt;1&gt;"},
        {u"Caf\u00e9 & Co", "Caf&#x00e9; &amp; Co"},
        {u"a|b\\c`d\"", "a&#x007c;b&#x005c;c&#x0060;d&quot;"},
        {u"\u007f", "&#x007f;"},
        {u"", ""},
        // A character outside the basic plane is one reference; a lone half is U+FFFD.
        {u"\U0001D11E", "&#x1d11e;"},
        {std::u16string(1, char16_t(0xD834)) + u"x", "&#xfffd;x"},
        {std::u16string(1, char16_t(0xDD1E)), "&#xfffd;"},
        // Controls XML cannot carry are dropped; tab and line ends are references.
        {std::u16string(u"a\u0001b\u001fc"), "abc"},
        {u"a\tb\nc", "a&#x0009;b&#x000a;c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeXmlText(c.text), c.escaped);
}

TEST(MusicXmlWriter, ElementForms) {
    MusicXmlWriter w;
    w.OpenMeasure(0);
    w.WriteTextElement("rights", nullptr);
    w.WriteTextElement("work-title", u"");
    w.WriteTextElement("creator type=\"poet\"", u"A & B", "creator");
    w.WriteIntElement("duration", 12);
    w.WriteStartTagWithIntAttribute("tuplet type=\"start\" number", 1, "", "/", "\r\n");
    w.WriteStartTag("chord/", "\r\n");
    w.CloseElement("measure");
    w.OpenMeasure(3);
    EXPECT_EQ(w.out, "<measure number=\"0\" implicit=\"yes\">\r\n"
                     " <rights />\r\n"
                     " <work-title></work-title>\r\n"
                     " <creator type=\"poet\">A &amp; B</creator>\r\n"
                     " <duration>12</duration>\r\n"
                     " <tuplet type=\"start\" number=\"1\"/>\r\n"
                     " <chord/>\r\n"
                     "</measure>\r\n"
                     "<measure number=\"3\">\r\n");
    EXPECT_EQ(w.depth, 1);
}

TEST(MusicXmlWriter, OptionalSectionsOpenWithTheirFirstChildOnly) {
    MusicXmlWriter w;
    w.depth = 3;
    CXMLOptionalSection notations("notations");
    w.EnterSection(notations);
    {
        CXMLOptionalSection ornaments("ornaments");
        w.EnterSection(ornaments);
        w.LeaveSection(); // no child: nothing, and notations stays closed
    }
    EXPECT_EQ(w.out, "");
    {
        CXMLOptionalSection ornaments("ornaments");
        w.EnterSection(ornaments);
        w.WriteSectionChild("mordent/");
        w.LeaveSection();
    }
    w.LeaveSection();
    EXPECT_EQ(w.out, "   <notations>\r\n"
                     "    <ornaments>\r\n"
                     "     <mordent/>\r\n"
                     "    </ornaments>\r\n"
                     "   </notations>\r\n");
    EXPECT_EQ(w.depth, 3);
    EXPECT_EQ(w.currentSection, nullptr);
    // With no section in effect a writer cannot open or leave one.
    EXPECT_THROW(w.EnsureSectionOpen(), CNiffWriterError);
    EXPECT_THROW(w.LeaveSection(), CNiffWriterError);
}
