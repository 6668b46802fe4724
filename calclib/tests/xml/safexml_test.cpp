/*
 * Checks ParseSafeXml on texts held in memory: what the parsed tree contains, what is refused and
 * how the refusal is worded. Texts that must parse are inspected through libxml2 calls on the
 * returned document, while FailureOf turns the exception of a text that must fail into a value
 * whose message and details can be compared. The fixture puts two files on disk, so that the tests
 * on external entities and DTDs have real targets whose content would show up in the tree if it
 * were read.
 */
#include "calclib/xml/safexml.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder with a local file an entity could name and a DTD that would give the root an
// attribute.
class SafeXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep apart tests that run at the same time in several
        // processes. The folder is removed before it is created, since an earlier run that had the
        // same id may have left its files there.
        folder = fs::temp_directory_path() /
                 ("safexml_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Each temporary stream is closed at the end of its statement, so both files are complete
        // on disk before the test body starts.
        std::ofstream(folder / "secret.txt") << "SECRET";
        std::ofstream(folder / "outside.dtd") << "<!ATTLIST r a CDATA 'from-dtd'>\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Url(const char* name) const { return "file://" + (folder / name).string(); }

    fs::path folder;
};

// Deleter for what libxml2 hands over to its caller. The overload is picked by the pointer type,
// so one struct serves both strings, which go back through xmlFree, and whole documents, which
// need xmlFreeDoc to release their nodes too.
struct VXmlFree
{
    void operator()(xmlChar* text) const { xmlFree(text); }
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The text content of the whole document, entities included as libxml2 holds them.
std::string Content(xmlDoc* doc)
{
    // xmlNodeGetContent returns a new string that the caller owns. A null result becomes an empty
    // string, because building a std::string from a null pointer is undefined.
    const std::unique_ptr<xmlChar, VXmlFree> text(xmlNodeGetContent(xmlDocGetRootElement(doc)));
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

std::string Attribute(xmlDoc* doc, const char* name)
{
    const std::unique_ptr<xmlChar, VXmlFree> text(xmlGetProp(xmlDocGetRootElement(doc), BAD_CAST name));
    return text ? reinterpret_cast<const char*>(text.get()) : "<none>";
}

// Parses under the fixed name "вход.xml", which is why the expected details begin with it. If the
// text parses after all, the test is marked as failed and an exception with empty texts is
// returned, so the caller's comparisons still run.
VException FailureOf(const std::string& bytes, const VSafeXmlOptions& options = {})
{
    try
    {
        ParseSafeXml(bytes, L"вход.xml", options);
    }
    catch (const VException& e)
    {
        return e;
    }
    ADD_FAILURE() << "parsed: " << bytes;
    return VSimpleException(L"", L"");
}

} // namespace

TEST_F(SafeXmlTest, GoodDocumentParsesWithItsWhitespace)
{
    const VXmlDocPtr doc = ParseSafeXml("<?xml version='1.0' encoding='utf-8'?>\n<r a='1'>\n  <b>Октябрьская</b>\n</r>\n", L"r.xml");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "r");
    EXPECT_EQ(Attribute(doc.get(), "a"), "1");
    // The first child has to be the line feed and blanks before <b>. A parser set to drop blank
    // nodes would make <b> the first child.
    ASSERT_NE(root->children, nullptr);
    EXPECT_EQ(root->children->type, XML_TEXT_NODE);
    EXPECT_EQ(Content(doc.get()), "\n  Октябрьская\n");
}

TEST_F(SafeXmlTest, ExternalEntityIsNeverLoaded)
{
    const std::string text = "<!DOCTYPE r [<!ENTITY e SYSTEM '" + Url("secret.txt") + "'>]><r>[&e;]</r>";
    for (const bool substitute : {false, true})
    {
        // Two outcomes are accepted for either setting: a document that does not contain the
        // file's text, or a refusal with the default message. What must not happen is that
        // "SECRET" reaches the content.
        try
        {
            const VXmlDocPtr doc = ParseSafeXml(text, L"r.xml", {.substituteEntities = substitute});
            EXPECT_EQ(Content(doc.get()).find("SECRET"), std::string::npos) << substitute;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Ошибка загрузки XML:") << substitute;
        }
    }
}

TEST_F(SafeXmlTest, InternalEntitiesExpandOnlyWhenAsked)
{
    const std::string text = "<!DOCTYPE r [<!ENTITY e 'abc'>]><r>[&e;]</r>";
    const VXmlDocPtr kept = ParseSafeXml(text, L"r.xml");
    const xmlNode* root = xmlDocGetRootElement(kept.get());
    ASSERT_NE(root->children, nullptr);
    ASSERT_NE(root->children->next, nullptr);
    // The root's children are the text "[", the reference and the text "]", so the second child is
    // the one that shows whether the entity was kept as a reference.
    EXPECT_EQ(root->children->next->type, XML_ENTITY_REF_NODE);
    const VXmlDocPtr expanded = ParseSafeXml(text, L"r.xml", {.substituteEntities = true});
    EXPECT_EQ(Content(expanded.get()), "[abc]");
    EXPECT_EQ(xmlDocGetRootElement(expanded.get())->children->type, XML_TEXT_NODE);
}

TEST_F(SafeXmlTest, ExternalDtdIsNotFetched)
{
    const std::string text = "<!DOCTYPE r SYSTEM '" + Url("outside.dtd") + "'><r/>";
    for (const bool substitute : {false, true})
    {
        const VXmlDocPtr doc = ParseSafeXml(text, L"r.xml", {.substituteEntities = substitute});
        EXPECT_EQ(Attribute(doc.get(), "a"), "<none>") << substitute;
    }
    // The loader refuses only during a safe parse: another reader that asks for the DTD gets it.
    const std::unique_ptr<xmlDoc, VXmlFree> loaded(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                      XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Attribute(loaded.get(), "a"), "from-dtd");
}

TEST_F(SafeXmlTest, TextOverTheBoundIsRefusedBeforeParsing)
{
    EXPECT_EQ(DEFAULT_MAX_XML_SIZE, 268435456u);
    const std::string ten = "<r>123</r>";
    ASSERT_EQ(ten.size(), 10u);
    // The bound is inclusive: 10 bytes pass with maxSize 10, and 11 are refused. The blank added
    // below is legal after the root element, so size is the one reason left for that refusal.
    EXPECT_NE(ParseSafeXml(ten, L"r.xml", {.maxSize = 10}), nullptr);
    const VException tooLong = FailureOf(ten + " ", {.maxSize = 10});
    EXPECT_EQ(tooLong.GetMessage(), L"Ошибка загрузки XML:");
    EXPECT_EQ(tooLong.GetDetails(), L"вход.xml: файл больше 10 байт");
    // Refused by size even when the bytes would not parse at all.
    EXPECT_EQ(FailureOf(std::string(11, '<'), {.maxSize = 10}).GetDetails(), L"вход.xml: файл больше 10 байт");
}

// Past libxml2's 10 MB lookahead of a text read from one buffer, within the bound; its other
// limits stay, such as the depth of elements.
TEST_F(SafeXmlTest, ALongTextWithinTheBoundParsesAndTheParsersLimitsStay)
{
    const std::string picture(20000, 'A');
    std::string text = "<?xml version='1.0' encoding='utf-8'?>\n<r>\n";
    for (int i = 0; i < 600; ++i)
        text += "<p n='" + std::to_string(i) + "'><f pic='" + picture + "'/></p>\n";
    text += "</r>\n";
    // The pictures alone take 600 * 20000 = 12,000,000 bytes, and the markup around them takes the
    // text past that figure, still far below the default bound of 268,435,456.
    ASSERT_GT(text.size(), 12'000'000u);
    const VXmlDocPtr doc = ParseSafeXml(text, L"r.xml");
    // The last child is the line feed after the final </p>, so the loop steps back to an element.
    // Finding number 599 there shows that the text was read to its end and not cut at a limit.
    const xmlNode* last = xmlGetLastChild(xmlDocGetRootElement(doc.get()));
    while (last != nullptr && last->type != XML_ELEMENT_NODE)
        last = last->prev;
    ASSERT_NE(last, nullptr);
    const std::unique_ptr<xmlChar, decltype(xmlFree)> number(xmlGetProp(last, BAD_CAST "n"), xmlFree);
    EXPECT_STREQ(reinterpret_cast<const char*>(number.get()), "599");

    // 300 nested elements exceed libxml2's default depth limit of 256. The tags are balanced, so
    // the depth is what makes this text fail.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    EXPECT_EQ(FailureOf(deep, {}).GetMessage(), L"Ошибка загрузки XML:");
}

// Each text gets the reason of its own failure, also after a good one and one another: an empty
// text, one of the declaration alone, one that stops inside an element, bytes that are no XML.
TEST_F(SafeXmlTest, EachBrokenTextGetsItsOwnReasonWithItsLine)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::wstring details;
    };
    const std::vector<Case> cases = {
        {"good", "<?xml version=\"1.0\"?>\n<r/>\n", L""},
        {"empty", "", L"вход.xml:1: документ пуст"},
        {"declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
         L"вход.xml:2: в документе нет корневого элемента"},
        {"truncated", "<?xml version=\"1.0\"?>\n<report>\n <a>x</a>\n <b>",
         L"вход.xml:4: документ оборван: не закрыт элемент <b>"},
        {"random bytes", std::string("\x9a\x11\xfe\x01qwe\x80\x81<>&&\x02"),
         L"вход.xml:1: текст не является документом XML: нет начального тега"},
        {"good again", "<r><a/></r>", L""},
        {"two roots", "<r/><s/>",
         L"вход.xml:1: лишний текст после конца документа (libxml2: Extra content at the end of the document)"},
        {"cut in a start tag", "<report>\n<row a=\"1\"/>\n<t",
         L"вход.xml:3: не закончен начальный тег: нет знака «>», текст оборван или в атрибутах ошибка (libxml2: Couldn't find end of Start Tag t)"},
        {"an attribute without its blank", "<KM>\n<row a=\"1\"b=\"2\"/>\n</KM>",
         L"вход.xml:2: не закончен начальный тег: нет знака «>», текст оборван или в атрибутах ошибка (libxml2: Couldn't find end of Start Tag row)"},
        {"a closing tag of another element", "<r>\n<a>\n</r>\n",
         L"вход.xml:3: закрывающий тег не совпадает с открытым элементом (libxml2: Opening and ending tag mismatch: "
         L"a line 2 and r)"},
        {"truncated again", "<r>\n<a>", L"вход.xml:2: документ оборван: не закрыт элемент <a>"},
        {"text its encoding cannot convert",
         "<?xml version=\"1.0\" encoding=\"utf-7\"?>\n<report name='\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82'/>\n",
         L"вход.xml:2: документ прочитан не до конца: его текст не переводится из заявленной кодировки"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.details.empty())
        {
            EXPECT_NE(ParseSafeXml(c.text, L"вход.xml"), nullptr);
            continue;
        }
        EXPECT_EQ(FailureOf(c.text).GetDetails(), c.details);
    }
}

TEST_F(SafeXmlTest, BrokenTextIsReportedWithTheCallersMessageAndLine)
{
    struct Case
    {
        std::string text;
        std::wstring detailsStart;
    };
    const std::vector<Case> cases = {
        // The line of the closing tag that does not match.
        {"<r>\n<a>\n</r>\n", L"вход.xml:3: "},
        {"", L"вход.xml:"},
        {"<r/><r/>", L"вход.xml:1: "},
        {"<r>&undeclared;</r>", L"вход.xml:1: "},
    };
    for (const Case& c : cases)
    {
        const VException e = FailureOf(c.text, {.failure = L"Ошибка разбора файла"});
        EXPECT_EQ(e.GetMessage(), L"Ошибка разбора файла") << c.text;
        // Searching backwards from position 0 can match at the very start or nowhere, so this is a
        // prefix test. The wording after the line number is left open here.
        EXPECT_EQ(e.GetDetails().rfind(c.detailsStart, 0), 0u) << WStringToUtf8(e.GetDetails());
    }
}
