// The verification mark of produced reports: a marked build verifies after being written and read
// back, edits of values break it and edits of names, comments and instructions do not, and the
// digest is the key and the values in document order through the report variant of SHA-1.

#include "grlib/reports/verificationmark.h"

#include "baselib/core/exception.h"
#include "baselib/crypto/sha1.h"
#include "baselib/crypto/standardsha1.h"
#include "baselib/log/log.h"
#include "baselib/settings/reportintegritykey.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/reports/reportxml.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "grlib/tests/fixtures/reporttemplate.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <cctype>
#include <fstream>

namespace {

// Sixteen bytes long. TheDigestIsTheReportVariantOfSha1 counts on that length to reach a message
// of 55 bytes, so a key of another length needs another number of value bytes there.
const std::string TEST_KEY = "Kl7#q0Zx!pR2m9Tw";
// Differs from TEST_KEY in its last character only, so a digest that ignored even the end of the
// key would be noticed.
const std::string OTHER_KEY = "Kl7#q0Zx!pR2m9Tv";

// The expected digest, worked out without the XML code. Key and values are joined with no
// separator or length between them, so "ab" followed by "c" gives the same digest as "a" followed
// by "bc".
std::string Digest(const std::string& key, const std::string& values)
{
    VSHA1 sha;
    sha.AddBytes(key + values);
    return sha.Final();
}

std::string Upper(std::string text)
{
    // The cast to unsigned char comes first because toupper is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

VXmlDocPtr Parse(const std::string& text)
{
    return ParseReportXml(text, L"mark.xml");
}

// The key for one test; the one in force before comes back.
class VScopedKey
{
public:
    // The member is initialised before the body runs, so it holds the earlier key and not the new
    // one. Scopes may nest, as in AnotherKeyGivesAnotherDigest: they end in reverse order and each
    // puts back what it found.
    explicit VScopedKey(const std::string& key) : saved(ReportIntegrityKey()) { SetReportIntegrityKey(key); }
    ~VScopedKey() { SetReportIntegrityKey(saved); }
    // A copy would put the saved key back a second time, at the end of its own life.
    VScopedKey(const VScopedKey&) = delete;
    VScopedKey& operator=(const VScopedKey&) = delete;

private:
    std::string saved;
};

class VerificationMarkTest : public ::testing::Test
{
protected:
    // A report form built from the template, written as a file, and the file's text.
    std::string BuildFile(const std::string& text, bool protect = true)
    {
        VXMLReportBuilder builder(protect);
        builder.Load(WriteTemplate(folder, text));
        // The tab and the line feed land in an attribute of FORM. A parser turns raw ones in an
        // attribute into spaces, so the mark verifies after reading only if they are written as
        // character references.
        builder.SetParameter(L"p", L"строка\tс табуляцией\nи переводом");
        const std::string built = builder.BuildReport(Utf8ToWString(folder.GetPath().string()), L"", nullptr, nullptr);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so
        // callers can read the file at once. Binary mode keeps the line ends as built.
        std::ofstream(folder / "built.xml", std::ios::binary) << built;
        return built;
    }
    bool VerifyText(const std::string& text)
    {
        std::ofstream(folder / "edited.xml", std::ios::binary) << text;
        return VerifyReportFile(Utf8ToWString((folder / "edited.xml").string()));
    }

    // Declared before the folder, so the test key is in force before the test body starts and is
    // given back last.
    VScopedKey key{TEST_KEY};
    VScratchFolder folder;
};

// Mixes a parameter, Cyrillic text, whitespace-only texts, a comment and one CR LF line end, which
// a parser reads as a single line feed.
const char FORM[] = "<?xml version='1.0' encoding='utf-8'?>\n<report name='Форма'>\n"
                    "  <row a='%p%' b='Путь 1'>\r\n    <cell>ab</cell><cell>c</cell>\n  </row>\n"
                    "  <!-- из шаблона -->\n</report>\n";

TEST_F(VerificationMarkTest, AWrittenFormVerifiesAndEditsOfValuesBreakIt)
{
    const std::string built = BuildFile(FORM);
    // Must stop the test here, since the position found is used below to cut out the mark.
    ASSERT_NE(built.find("<?cs "), std::string::npos) << built;
    ASSERT_TRUE(VerifyReportFile(Utf8ToWString((folder / "built.xml").string())));
    // Skips the five characters of "<?cs " and takes the 40 hexadecimal digits of a SHA-1 digest.
    const std::string mark = built.substr(built.find("<?cs ") + 5, 40);

    struct Case
    {
        const char* edit;
        std::string from;
        std::string to;
        bool verifies;
    };
    // The last row follows from joining values without separators: "ab" and "c" become "a" and
    // "bc", and both read "abc". The whitespace row drops one space of an indent, which is a value
    // like any other text.
    const Case cases[] = {
        {"a character of an attribute value", "Путь 1", "Путь 2", false},
        {"a character of a text", "<cell>ab</cell>", "<cell>aB</cell>", false},
        {"a whitespace-only text", "\n    <cell>ab", "\n   <cell>ab", false},
        {"the digest in upper case", mark, Upper(mark), false},
        {"an element renamed", "<cell>c</cell>", "<td>c</td>", true},
        {"an attribute renamed", " b=\"", " title=\"", true},
        {"a comment added", "<cell>ab</cell>", "<cell><!-- правка -->ab</cell>", true},
        {"an instruction added", "<cell>c</cell>", "<cell>c<?page break?></cell>", true},
        {"values moved between neighbours", "<cell>ab</cell><cell>c</cell>", "<cell>a</cell><cell>bc</cell>", true},
    };
    for (const Case& c : cases)
    {
        // Only the first occurrence is replaced, so each search string has to meet its intended
        // place first.
        const std::size_t at = built.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.edit;
        std::string edited = built;
        edited.replace(at, c.from.size(), c.to);
        // An edit that changed nothing would let the rows expected to verify pass without testing
        // anything.
        ASSERT_NE(edited, built) << c.edit;
        EXPECT_EQ(VerifyText(edited), c.verifies) << c.edit;
    }
}

TEST_F(VerificationMarkTest, FormsOfEveryShapeVerifyOnceWritten)
{
    // In the second form b expands through a to eight letters, and the digest has to come out the
    // same from the built tree and from the file. In the third, a carriage return written raw
    // would be read back as a line feed and break the mark.
    const char* const templates[] = {
        FORM,
        // Entity references keep their place in the built document.
        "<!DOCTYPE report [<!ENTITY a 'aaaa'><!ENTITY b '&a;&a;'>]><report name='&b;'>&b;<x a='&a;'>&a;</x></report>",
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><report/>"
        "<xsl:template match='/'><td title='%p%'><![CDATA[<b>]]>&#13;&#9;{x}</td></xsl:template></xsl:stylesheet>",
    };
    for (const char* text : templates)
    {
        const std::string built = BuildFile(text);
        EXPECT_NE(built.find("<?cs "), std::string::npos) << built;
        EXPECT_TRUE(VerifyReportFile(Utf8ToWString((folder / "built.xml").string()))) << built;
    }
}

TEST_F(VerificationMarkTest, AFormBuiltWithoutProtectionHasNoMark)
{
    const std::string built = BuildFile(FORM, false);
    EXPECT_EQ(built.find("<?cs"), std::string::npos) << built;
    // A report without a mark is an ordinary negative answer, not an exception.
    EXPECT_FALSE(VerifyReportFile(Utf8ToWString((folder / "built.xml").string())));
    // The template's own switch overrides the caller's.
    EXPECT_EQ(BuildFile("<report protect='0'><a>x</a></report>", true).find("<?cs"), std::string::npos);
    EXPECT_NE(BuildFile("<report protect='1'><a>x</a></report>", false).find("<?cs"), std::string::npos);
}

TEST_F(VerificationMarkTest, TheDigestIsTheKeyAndTheValuesInDocumentOrder)
{
    struct Case
    {
        std::string document;
        // The values as the test reads them in document order.
        std::string values;
    };
    // In the first row the attributes of an element come before its content: 1, 2, t, then 3
    // before u, then v, with the comment and the instruction left out. The CDATA row yields only
    // the whitespace after the section, as neither the section nor the empty attribute adds
    // anything.
    const Case cases[] = {
        {"<r a='1' b='2'>t<x c='3'>u</x><!--c--><?p q?>v</r>", "12t3uv"},
        {"<r>ab<y>c</y></r>", "abc"},
        {"<r>a<y>bc</y></r>", "abc"},
        {"<r a='ab'>c</r>", "abc"},
        {"<r a='a'>bc</r>", "abc"},
        {"<r><![CDATA[нет]]> \n <y a=''/></r>", " \n "},
        {"<r a='Путь'>ж</r>", "Путьж"},
    };
    for (const Case& c : cases)
    {
        const VXmlDocPtr doc = Parse(c.document);
        EXPECT_EQ(ReportDigest(doc.get()), Digest(TEST_KEY, c.values)) << c.document;
        EXPECT_NE(ReportDigest(doc.get()), Digest(OTHER_KEY, c.values)) << c.document;
    }
}

// 55 bytes is the longest message that standard SHA-1 pads within one block: 55, the 0x80 byte and
// 8 bytes of length make 64.
TEST_F(VerificationMarkTest, TheDigestIsTheReportVariantOfSha1)
{
    // 16 key bytes and 39 value bytes: 55 bytes, where the variant pads differently.
    const std::string values(39, 'x');
    const VXmlDocPtr doc = Parse("<r>" + values + "</r>");
    VStandardSHA1 standard;
    standard.AddBytes(TEST_KEY + values);
    EXPECT_EQ(ReportDigest(doc.get()), Digest(TEST_KEY, values));
    EXPECT_NE(ReportDigest(doc.get()), standard.Final());
}

TEST_F(VerificationMarkTest, AnotherKeyGivesAnotherDigest)
{
    const VXmlDocPtr doc = Parse("<r a='1'>2</r>");
    AddVerificationMark(doc.get());
    EXPECT_TRUE(VerifyReportSignature(doc.get()));
    // The mark in the document stays as it was; verification computes the digest anew with the key
    // now in force. The check before this line shows that the key alone causes the failure.
    const VScopedKey other(OTHER_KEY);
    EXPECT_FALSE(VerifyReportSignature(doc.get()));
}

// A template carrying marks of its own (copied from a built report, or made up) gives a report with
// the builder's marks only: one database mark, and a digest only when protected, which verifies.
TEST_F(VerificationMarkTest, MarksOfTheTemplateNeverReachTheReport)
{
    const std::string text = "<?db_id DB-7?><?cs 0000000000000000000000000000000000000000?>"
                             "<report protect='%1%'>\n <a b=';c'>d</a>\n</report>";
    for (const char* protect : {"0", "1"})
    {
        std::string form = text;
        // Filled in before the template is written, so the builder meets a literal 0 or 1 and not
        // a parameter.
        form.replace(form.find("%1%"), 3, protect);
        // The builder is told not to protect, so a mark in the second round can come only from the
        // template's own switch.
        const std::string built = BuildFile(form, false);
        EXPECT_EQ(built.find("DB-7"), std::string::npos) << built;
        EXPECT_EQ(built.find("0000000000"), std::string::npos) << built;
        // First and last position agree when there is no second database mark.
        EXPECT_EQ(built.find("<?db_id"), built.rfind("<?db_id")) << built;
        EXPECT_EQ(built.find("<?cs") != std::string::npos, protect[0] == '1') << built;
        EXPECT_EQ(VerifyReportFile(Utf8ToWString((folder / "built.xml").string())), protect[0] == '1') << built;
    }
}

TEST_F(VerificationMarkTest, TheMarkStandsLastInTheProlog)
{
    const VXmlDocPtr doc = Parse("<?db_id DB-1?><?xml-stylesheet href='x'?><r>v</r>");
    AddVerificationMark(doc.get());
    std::vector<std::string> prolog;
    for (const xmlNode* node = doc->children; node; node = node->next)
        prolog.push_back(reinterpret_cast<const char*>(node->name));
    EXPECT_EQ(prolog, (std::vector<std::string>{"db_id", "xml-stylesheet", "cs", "r"}));
    // The node just before the root is the mark, and its content is the bare digest without any
    // padding.
    EXPECT_EQ(reinterpret_cast<const char*>(xmlDocGetRootElement(doc.get())->prev->content), Digest(TEST_KEY, "v"));
}

TEST_F(VerificationMarkTest, AnyInstructionHoldingTheDigestCounts)
{
    const std::string digest = Digest(TEST_KEY, "v");
    struct Case
    {
        std::string document;
        bool verifies;
    };
    // The target of the instruction does not matter, but its content must equal the digest
    // exactly. A space before the closing "?>" belongs to the content, so the third row fails.
    const Case cases[] = {
        {"<?db_id " + digest + "?><r>v</r>", true},
        {"<?cs " + digest + "?><r>v</r>", true},
        {"<?cs " + digest + " ?><r>v</r>", false},
        {"<?cs " + digest.substr(1) + "?><r>v</r>", false},
        // Only top-level instructions are looked at.
        {"<r>v<?cs " + digest + "?></r>", false},
        {"<r>v</r>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerifyReportSignature(Parse(c.document).get()), c.verifies) << c.document;
}

TEST_F(VerificationMarkTest, TheKeyNeverReachesTheLog)
{
    VLog& log = VLog::Instance();
    const int level = log.GetLevel();
    // At debug level the most is recorded. The old level is put back before the records are
    // examined.
    log.SetLevel(LOG_LEVEL_DEBUG);
    const std::size_t first = log.GetRecordCount();
    BuildFile(FORM);
    EXPECT_TRUE(VerifyReportFile(Utf8ToWString((folder / "built.xml").string())));
    const std::size_t last = log.GetRecordCount();
    log.SetLevel(level);
    // Without new records the loop below would have nothing to search and would pass for no
    // reason.
    EXPECT_GT(last, first);
    // The log may no longer hold its oldest records, so the walk begins at the first one still
    // there.
    for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < last; ++i)
        EXPECT_EQ(log.GetRecord(i).GetText().find(Utf8ToWString(TEST_KEY)), std::wstring::npos);
}

TEST_F(VerificationMarkTest, UnreadableFilesAndMissingRootsAreClearErrors)
{
    // The element a is never closed, so the file exists but cannot be parsed.
    std::ofstream(folder / "broken.xml", std::ios::binary) << "<report><a></report>";
    const std::wstring broken = Utf8ToWString((folder / "broken.xml").string());
    try
    {
        VerifyReportFile(broken);
        // Reached only when no exception came; whatever the call returned, that is a failure.
        ADD_FAILURE() << "a broken file verified";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Ошибка загрузки XML:");
        EXPECT_NE(e.GetDetails().find(broken), std::wstring::npos) << WStringToUtf8(e.GetDetails());
    }
    EXPECT_THROW(VerifyReportFile(Utf8ToWString((folder / "missing.xml").string())), VException);
    // A new libxml2 document has no root element until one is set, which is the state wanted here.
    // The deleter frees it.
    const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> empty(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    EXPECT_THROW(AddVerificationMark(empty.get()), std::runtime_error);
    EXPECT_THROW(VerifyReportSignature(empty.get()), std::runtime_error);
    EXPECT_THROW(VerifyReportSignature(nullptr), std::runtime_error);
}

} // namespace
