#include "calclib/xml/xmlelementwriter.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/xmlelements.h"
#include "calclib/xml/xmldocumentsave.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <memory>
#include <string>

namespace {

const wchar_t WORD[] = L"Октябрьская";

// The written bytes of a document whose root carries the word in an attribute and, as text, in a
// child; the attribute also holds the markup characters and "≥", which CP1251 lacks.
std::string WrittenDocument(const char* encoding, const char* indent)
{
    VXmlElementWriter xml(encoding);
    xml.Start("export");
    xml.Text("doroga", std::wstring(WORD) + L" <&\"> ≥");
    xml.Start("uch");
    xml.Text("name", WORD);
    xml.End();
    xml.End();
    return xml.Save(indent);
}

TEST(XmlElementWriter, TextIsWrittenAsCharactersOfTheDeclaredEncoding)
{
    struct VCase
    {
        const char* encoding;
        std::string declaration;
        std::string word; // the word's bytes in the encoding
        std::string sign; // those of "≥", which CP1251 lacks
    };
    const VCase cases[] = {
        {nullptr, "<?xml version=\"1.0\"?>\n",
         "\xD0\x9E\xD0\xBA\xD1\x82\xD1\x8F\xD0\xB1\xD1\x80\xD1\x8C\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F", "\xE2\x89\xA5"},
        {"utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
         "\xD0\x9E\xD0\xBA\xD1\x82\xD1\x8F\xD0\xB1\xD1\x80\xD1\x8C\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F", "\xE2\x89\xA5"},
        {"windows-1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n",
         "\xCE\xEA\xF2\xFF\xE1\xF0\xFC\xF1\xEA\xE0\xFF", "&#8805;"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.encoding ? c.encoding : "none");
        const std::string bytes = WrittenDocument(c.encoding, "  ");
        EXPECT_EQ(bytes.substr(0, c.declaration.size()), c.declaration);
        EXPECT_NE(bytes.find("doroga=\"" + c.word + " &lt;&amp;&quot;&gt; " + c.sign + "\""), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("\n  <uch name=\"" + c.word + "\"/>\n</export>\n"), std::string::npos) << bytes;
        // The only reference is that of a character the encoding lacks.
        const std::size_t reference = bytes.find("&#");
        EXPECT_EQ(reference, c.sign.starts_with("&#") ? bytes.find(c.sign) : std::string::npos);
        EXPECT_EQ(bytes.find("&#", reference == std::string::npos ? reference : reference + 1), std::string::npos);
        const std::vector<VXmlElement> elements = ReadXmlElements(bytes);
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_EQ(elements[0].At("doroga"), WStringToUtf8(std::wstring(WORD) + L" <&\"> ≥"));
        EXPECT_EQ(elements[1].At("name"), WStringToUtf8(WORD));
    }
}

TEST(XmlElementWriter, TheIndentationIsTheCallersStep)
{
    const std::pair<const char*, const char*> cases[] = {{" ", "\n <uch "}, {"  ", "\n  <uch "}, {nullptr, "\"><uch "}};
    for (const auto& [step, child] : cases)
    {
        SCOPED_TRACE(step ? step : "none");
        const std::string bytes = WrittenDocument(nullptr, step);
        EXPECT_NE(bytes.find(child), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("\n   <uch "), std::string::npos) << bytes;
    }
}

TEST(XmlElementWriter, AttributesKeepTheirOrderAndNumbersTheirPoint)
{
    VXmlElementWriter xml;
    xml.Start("km");
    xml.Integer("num_km", -12);
    xml.Number("begin_m", 0.2, 6);
    xml.Number("ampl", 123.456789, 6);
    xml.Flag("exclude", true);
    xml.Raw("kod", "5");
    xml.End();
    EXPECT_EQ(xml.Save("  "),
              "<?xml version=\"1.0\"?>\n<km num_km=\"-12\" begin_m=\"0.2\" ampl=\"123.457\" exclude=\"1\" kod=\"5\"/>\n");
}

TEST(SaveXmlDocument, AGivenEncodingReplacesTheDeclaredOne)
{
    const std::string cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r a=\"\xCE\xEA\xF2\"/>\n";
    const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(cp1251.data(), static_cast<int>(cp1251.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(SaveXmlDocument(doc.get()), cp1251);
    EXPECT_EQ(SaveXmlDocument(doc.get(), "UTF-8"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"\xD0\x9E\xD0\xBA\xD1\x82\"/>\n");
    // The document itself still declares what it did.
    EXPECT_STREQ(reinterpret_cast<const char*>(doc->encoding), "windows-1251");
    EXPECT_THROW(SaveXmlDocument(doc.get(), "no-such-encoding"), std::exception);
}

} // namespace

// Element texts beside the attributes: an empty one still gives a start and an end tag, an
// element without children an empty-element tag.
TEST(XmlElementWriter, ElementTexts)
{
    VXmlElementWriter xml("UTF-8");
    xml.Start("result");
    xml.Start("date");
    xml.Content(L"05.03.2024");
    xml.End();
    xml.Start("soprov");
    xml.Content(L"");
    xml.End();
    xml.Start("object");
    xml.Text("desc", L"");
    xml.Content(L"a<b & \"c\"");
    xml.End();
    xml.Start("attributes");
    xml.End();
    xml.End();
    EXPECT_EQ(xml.Save("  "), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<result>\n"
                              "  <date>05.03.2024</date>\n"
                              "  <soprov></soprov>\n"
                              "  <object desc=\"\">a&lt;b &amp; \"c\"</object>\n"
                              "  <attributes/>\n"
                              "</result>\n");
}

// Characters XML forbids, from a trip file, in attributes and texts: replaced by U+FFFD, one
// warning per document, so that the document parses; tab, line feed and carriage return stay.
TEST(XmlElementWriter, CharactersXmlForbidsAreReplaced)
{
    const VDebugLogCapture log;
    VXmlElementWriter xml("UTF-8");
    xml.Start("export");
    xml.Text("name", L"x\x01y\tz");
    xml.Content(std::wstring(L"a\x1F\x0B") + L'\0' + L"b\n\r" + L"\xFFFE\xD800");
    xml.End();
    const std::string bytes = xml.Save(nullptr);
    EXPECT_NE(bytes.find("name=\"x\xEF\xBF\xBDy&#9;z\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(">a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b\n&#13;\xEF\xBF\xBD\xEF\xBF\xBD</export>"),
              std::string::npos)
        << bytes;
    const std::vector<VXmlElement> elements = ReadXmlElements(bytes);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].At("name"), "x\xEF\xBF\xBDy\tz");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"Недопустимые в XML знаки заменены знаком \xFFFD"});
    // A document without such characters warns of nothing.
    const VDebugLogCapture clean;
    VXmlElementWriter other("UTF-8");
    other.Start("export");
    other.Text("name", L"x\ty");
    other.End();
    other.Save(nullptr);
    EXPECT_TRUE(clean.LinesOf(LOG_LEVEL_WARN).empty());
}
