// The HTML transform of report documents: what a stylesheet may reach (files only in the
// program's and the user's template folders, no network, no writes), failures with libxslt's
// own messages, and many transforms in one process beside other users of libxml2.

#include "grlib/reports/htmltransform.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/reporttemplate.h"
#include "grlib/tests/reports/programfile.h"

#include <gtest/gtest.h>
#include <libxml/xmlerror.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>
#include <tuple>

namespace {

// Builds small XML documents and stylesheets as strings, runs them through TransformToHtml or
// ExportPreviewHtml, and checks the returned HTML or the text of the thrown VException.
// TransformError turns that exception into a string, whose opening words tell the stage that
// failed: parsing, compiling the stylesheet, running it or saving the result. Log captures are
// created before the transform whose lines they are to hold. The reach tests share a fixture with
// one file inside a permitted folder and one outside, and look for the outside file's text in
// whatever comes back. The last tests repeat transforms in a loop and on two threads, to show that
// one run leaves nothing behind for the next.
const std::string STYLESHEET_OPEN = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
                                    " xmlns:lx='http://xmlsoft.org/XSLT/namespace'"
                                    " xmlns:xalan='http://xml.apache.org/xalan/redirect'"
                                    " extension-element-prefixes='lx xalan'>";
// Kept apart from the opening tag because XSLT wants xsl:import before the other children of the
// stylesheet: tests with an import put it between STYLESHEET_OPEN and this.
const std::string OUTPUT = "<xsl:output method='html' encoding='UTF-8'/>";
const std::string STYLESHEET_BEGIN = STYLESHEET_OPEN + OUTPUT;
const std::string STYLESHEET_END = "</xsl:stylesheet>";

// Wraps the body in one template for the document root. The body is pasted in as it stands, so it
// must be well-formed XML with its own escapes, such as &gt; inside an attribute.
std::string Stylesheet(const std::string& body)
{
    return STYLESHEET_BEGIN + "<xsl:template match='/'>" + body + "</xsl:template>" + STYLESHEET_END;
}

// The texts of the message and the details of a failed transform; empty when it succeeds.
std::wstring TransformError(const std::string& xml, const std::string& xsl, const std::string& base = "")
{
    // An exception of another type is not caught here and fails the calling test. A transform that
    // succeeds gives an empty text, so a check for an expected opening fails on it too.
    try
    {
        TransformToHtml(xml, xsl, base);
    }
    catch (const VException& error)
    {
        return error.GetDescription();
    }
    return L"";
}

// An empty part is found in every text, so a case without an expected reason passes this check.
bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

// The preview of an export: a stylesheet transforms the document; a text that is no stylesheet
// (a plain export template) shows the document itself as escaped text, with a log line; a text
// that does not parse is the transform's to refuse.
TEST(ExportPreview, AStylesheetTransformsAndAPlainDocumentIsShownAsText)
{
    const std::string xml = "<?xml version='1.0' encoding='UTF-8'?><ways><way code='1&amp;&lt;2'/></ways>";
    struct Case
    {
        const char* name;
        std::string xsl;
        bool stylesheet;
    };
    // The checks below pick cases 0, 3 and 5 by position, so a new case belongs at the end. The
    // last one counts as a stylesheet although it does not parse: that sends it to the transform,
    // which reports the parse error instead of showing the document as text.
    const Case cases[] = {
        {"stylesheet", Stylesheet("<p><xsl:value-of select='//way/@code'/></p>"), true},
        {"transform root", "<xsl:transform version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                           "<xsl:template match='/'><p/></xsl:template></xsl:transform>", true},
        {"literal result element", "<html xsl:version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                   "<p><xsl:value-of select='//way/@code'/></p></html>", true},
        {"plain template", "<ways><report name='Пути'/><QUERY sql='select 1'/></ways>", false},
        {"another namespace", "<x:stylesheet xmlns:x='urn:other'/>", false},
        {"not well-formed", "<ways>", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsXsltStylesheet(c.xsl), c.stylesheet);
    }
    // Capturing starts after the loop above, and the list of lines is compared whole: the plain
    // preview must log this one line at the info level and no other.
    const VDebugLogCapture log;
    const std::string plain = ExportPreviewHtml(xml, cases[3].xsl, L"Пути <1>");
    EXPECT_NE(plain.find("<pre>&lt;?xml version=&#39;1.0&#39;"), std::string::npos) << plain;
    // The source already holds 1&amp;&lt;2, so escaping it once more for display gives
    // 1&amp;amp;&amp;lt;2. The stylesheet case below reads the parsed value instead, which is
    // 1&<2.
    EXPECT_NE(plain.find("&lt;way code=&#39;1&amp;amp;&amp;lt;2&#39;/&gt;"), std::string::npos) << plain;
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO),
              std::vector<std::wstring>{L"Для просмотра «Пути <1>» нет таблицы стилей: документ показан как есть"});
    EXPECT_EQ(HtmlXPathTexts(ExportPreviewHtml(xml, cases[0].xsl, L"Пути"), "//p"), std::vector<std::wstring>{L"1&<2"});
    EXPECT_THROW(ExportPreviewHtml(xml, cases[5].xsl, L"Пути"), VException);
}

TEST(HtmlTransform, AppliesTheStylesheetWithItsOutputSettings)
{
    // The braces in the title attribute belong to the stylesheet and are evaluated, while {1+1}
    // comes from the data and must arrive as text, not as 2.
    const std::string html =
        TransformToHtml("<rows><r>Дорога</r><r>&lt;b&gt;x&lt;/b&gt; {1+1}</r></rows>",
                        Stylesheet("<html><body><table><xsl:for-each select='rows/r'><tr><td title='{.}'>"
                                   "<xsl:value-of select='.'/></td></tr></xsl:for-each></table></body></html>"));
    const std::vector<VHtmlTable> tables = ReadHtmlTables(html);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_EQ(tables[0][0].Texts(), std::vector<std::wstring>{L"Дорога"});
    EXPECT_EQ(tables[0][1].Texts(), std::vector<std::wstring>{L"<b>x</b> {1+1}"});
    // Searches the whole output, so it covers the title attribute as well as the cell: markup in
    // the data must not turn into an element.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("<html>"), std::string::npos);
}

TEST(HtmlTransform, EntitiesOfTheInternalSubsetsAreTheirText)
{
    const std::string html = TransformToHtml(
        "<!DOCTYPE rows [<!ENTITY e 'ЕЕ'>]><rows><r>x&e;y</r></rows>",
        "<!DOCTYPE xsl:stylesheet [<!ENTITY nbsp '&#160;'><!ENTITY co 'Компания'>]>" +
            Stylesheet("<p>a&nbsp;b &co; <xsl:value-of select='//r'/></p>"));
    // The stylesheet's own entities give the no-break space and the word after it; the entity of
    // the document expands inside r, so x&e;y is read as one text.
    EXPECT_EQ(HtmlXPathTexts(html, "//p"), std::vector<std::wstring>{L"a\u00a0b Компания xЕЕy"}) << html;

    // Nested entities: a0 is 10 characters and each next level refers to the one before it ten
    // times, so a9 would expand to 10 * 10^9 = 10^10 characters from a document of about a
    // kilobyte.
    std::string bomb = "<!DOCTYPE rows [<!ENTITY a0 'xxxxxxxxxx'>";
    for (int i = 1; i < 10; ++i)
    {
        bomb += "<!ENTITY a" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            bomb += "&a" + std::to_string(i - 1) + ";";
        bomb += "'>";
    }
    bomb += "]><rows><r>&a9;</r></rows>";
    const auto started = VThreadCpuClock::now();
    // The opening words show that the document is refused while it is loaded, before the
    // stylesheet is applied to it. The time check after it rules out a refusal that comes only
    // after long expansion.
    EXPECT_EQ(TransformError(bomb, Stylesheet("<p><xsl:value-of select='//r'/></p>")).rfind(L"Ошибка загрузки XML:", 0), 0u);
    EXPECT_LT(VThreadCpuClock::now() - started, std::chrono::seconds(5));
}

// One failing transform. The error must begin with message and may carry reason anywhere; an empty
// reason leaves out the check of the library's words and of the log.
struct VFailureCase
{
    const char* what;
    std::string xml;
    std::string xsl;
    std::wstring message;
    // A part of libxml2's or libxslt's own message that the error must carry.
    std::wstring reason;
};

TEST(HtmlTransform, FailuresCarryTheLibraryMessages)
{
    // The cases follow the stages of a transform: a text may fail to parse, parse without being a
    // usable stylesheet, stop while running, or run to the end and leave nothing to save. The last
    // is an error of its own and not an empty string.
    const VFailureCase cases[] = {
        {"a document that is not a stylesheet", "<a/>", "<report><t>1</t></report>",
         L"Документ не является таблицей стилей XSLT:", L"not a stylesheet"},
        {"an expression that does not compile", "<a/>", Stylesheet("<xsl:value-of select='(('/>"),
         L"Документ не является таблицей стилей XSLT:", L"could not compile select expression"},
        {"a stylesheet that does not parse", "<a/>", "<xsl:stylesheet", L"Ошибка загрузки XML:", L""},
        {"a document that does not parse", "<a>", Stylesheet("<p/>"), L"Ошибка загрузки XML:", L""},
        {"an empty stylesheet", "<a/>", "", L"Ошибка загрузки XML:", L""},
        // The message is formatted by the C library: a "%" in it stays as written.
        {"a terminating message", "<a/>", Stylesheet("<xsl:message terminate='yes'>Стоп 100% %s %d</xsl:message>"),
         L"Не удалось сформировать html-документ.", L"Стоп 100% %s %d"},
        {"an empty result", "<a/>", Stylesheet(""), L"Не удалось сохранить html-документ.", L""},
    };
    for (const VFailureCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so that a line logged by an earlier case cannot stand in for
        // a missing one.
        const VDebugLogCapture log;
        const std::wstring error = TransformError(c.xml, c.xsl);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_TRUE(Contains(error, c.reason)) << error;
        // The library's words must reach the log at the error level as well as the exception; one
        // line that contains them is enough.
        if (!c.reason.empty())
        {
            bool logged = false;
            for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
                logged = logged || Contains(line, c.reason);
            EXPECT_TRUE(logged);
        }
    }
}

TEST(HtmlTransform, MessagesOfAStylesheetAreBounded)
{
    // Each of the 5000 rows sends one message. The first 100 are logged and the rest are counted,
    // so the closing line reports 5000 - 100 = 4900.
    std::string xml = "<rows>";
    for (int i = 0; i < 5000; ++i)
        xml += "<r>" + std::to_string(i) + "</r>";
    xml += "</rows>";
    const VDebugLogCapture log;
    const std::string html = TransformToHtml(
        xml, Stylesheet("<p><xsl:for-each select='//r'><xsl:message>строка <xsl:value-of select='.'/></xsl:message>"
                        "</xsl:for-each>готово</p>"));
    // The word stands after the loop in the stylesheet, so finding it shows that messages past the
    // bound are dropped without stopping the transform.
    EXPECT_NE(html.find("готово"), std::string::npos);
    const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_GE(lines.size(), 100u);
    // Leaves room for one line beyond the hundred, the one with the count of messages not shown.
    EXPECT_LE(lines.size(), 101u);
    EXPECT_TRUE(log.Contains(L"XSLT: строка 0"));
    EXPECT_TRUE(log.Contains(L"XSLT: сообщений не показано: 4900"));
}

TEST(HtmlTransform, WorkWithoutBoundStops)
{
    // The template calls itself twice with n - 1, so n = 60 means 2^61 - 1 calls while the nesting
    // stays near 60. A limit on depth would not stop it; the amount of work has to be bounded.
    const std::string twice = STYLESHEET_BEGIN +
                              "<xsl:template match='/'><p><xsl:call-template name='t'><xsl:with-param name='n' select='60'/>"
                              "</xsl:call-template></p></xsl:template><xsl:template name='t'><xsl:param name='n'/>"
                              "<xsl:if test='$n &gt; 0'><xsl:call-template name='t'><xsl:with-param name='n' select='$n - 1'/>"
                              "</xsl:call-template><xsl:call-template name='t'><xsl:with-param name='n' select='$n - 1'/>"
                              "</xsl:call-template></xsl:if></xsl:template>" + STYLESHEET_END;
    const auto started = VThreadCpuClock::now();
    const std::wstring error = TransformError("<a/>", twice);
    EXPECT_EQ(error.rfind(L"Не удалось сформировать html-документ.", 0), 0u) << error;
    // Keeps the bound low enough in practice: the stop must come within 20 seconds on this clock,
    // not merely at some point.
    EXPECT_LT(VThreadCpuClock::now() - started, std::chrono::seconds(20));
    EXPECT_TRUE(Contains(error, L"limit")) << error;

    // A report of many rows stays well inside the bound.
    std::string xml = "<rows>";
    // Makes 100000 rows of two cells, so the inner loop of the stylesheet writes 200000 cells.
    // Lowering the bound on work too far shows up here as a refused report.
    for (int i = 0; i < 100000; ++i)
        xml += "<r><a>" + std::to_string(i) + "</a><b>x</b></r>";
    xml += "</rows>";
    const std::string html = TransformToHtml(xml, Stylesheet("<table><xsl:for-each select='rows/r'><tr>"
                                                             "<xsl:for-each select='*'><td><xsl:value-of select='.'/></td>"
                                                             "</xsl:for-each></tr></xsl:for-each></table>"));
    EXPECT_NE(html.find("<td>99999</td>"), std::string::npos);
}

// Filled by the callback below, which is a plain function and is registered with a null context,
// so the messages are kept outside the test.
std::vector<std::string> otherMessages;

void RecordOtherMessage(void*, const char* format, ...)
{
    // Stores the format without filling in its arguments, which is why the test expects "after %s"
    // and not the finished sentence.
    otherMessages.push_back(format);
}

// The libxml2 error handler of the thread is the caller's again after a transform.
TEST(HtmlTransform, TheCallersErrorHandlerComesBack)
{
    // Must be set before the transform, since the test is about a handler that is already in place
    // when the transform begins.
    xmlSetGenericErrorFunc(nullptr, RecordOtherMessage);
    otherMessages.clear();
    EXPECT_NE(TransformError("<a/>", Stylesheet("<xsl:value-of select='(('/>")), L"");
    // The failed compilation produced messages, but they belong to the exception and must not
    // reach the caller's handler.
    EXPECT_TRUE(otherMessages.empty());
    // Reports through whatever handler is current now; the text lands in the vector only if the
    // transform has put the caller's handler back.
    xmlGenericError(xmlGenericErrorContext, "after %s", "the transform");
    // A null function brings back libxml2's default handler, so later tests in this process do not
    // write to the vector.
    xmlSetGenericErrorFunc(nullptr, nullptr);
    EXPECT_EQ(otherMessages, std::vector<std::string>{"after %s"});
}

// Prepares one file the transform must not reveal and one it may read. The order of the fields
// matters: outside is built from folder, so folder has to be declared first.
class HtmlTransformReachTest : public ::testing::Test
{
protected:
    // Runs after the fields are initialised, so the path and the text exist by then. The temporary
    // stream closes at the end of the statement, and the file is complete before the test body
    // starts.
    HtmlTransformReachTest() { std::ofstream(outside) << secret; }

    VScratchFolder folder;
    const std::string secret = "outside-secret-" + std::to_string(std::time(nullptr));
    const std::filesystem::path outside = folder / "secret.xml";
    const VProgramFile allowed{"shared.xml", "<shared>общий текст</shared>"};
};

TEST_F(HtmlTransformReachTest, DocumentsInsideTheProgramFoldersAreRead)
{
    // The path goes between single quotes inside a select attribute in double quotes, so it must
    // contain neither.
    const std::string html = TransformToHtml(
        "<a/>", Stylesheet("<p><xsl:value-of select=\"document('" + allowed.GetPath().string() + "')/shared\"/></p>"));
    EXPECT_NE(html.find("общий текст"), std::string::npos) << html;
    // A relative reference resolves against the base.
    const std::string relative = TransformToHtml(
        "<a/>", Stylesheet("<p><xsl:value-of select=\"document('" + allowed.GetName() + "')/shared\"/></p>"),
        (allowed.GetPath().parent_path() / "form.xml").string());
    // The base names form.xml, which this test does not create: the folder of the base is what the
    // reference is resolved against.
    EXPECT_NE(relative.find("общий текст"), std::string::npos) << relative;
}

TEST_F(HtmlTransformReachTest, ReadsOutsideTheProgramFoldersAreRefused)
{
    // The link's own path lies in the permitted folder while its target does not, so a check of
    // the path as written would let it through.
    const std::filesystem::path link = allowed.GetPath().parent_path() / ("link" + allowed.GetName());
    std::filesystem::create_symlink(outside, link);
    // relative_path() drops the root of the outside path. Joining with an absolute path would
    // discard the left side, and the reference would no longer begin in the permitted folder and
    // climb out of it.
    const std::string escaped = (allowed.GetPath().parent_path() / ".." / ".." / outside.relative_path()).string();
    // A folder beside the allowed one whose name begins with the allowed folder's name.
    const std::filesystem::path lookalike = allowed.GetPath().parent_path().string() + "_" + allowed.GetName();
    // If the permitted folder were /p/forms, this one would be /p/forms_ followed by the file
    // name: a comparison of leading characters would accept it, so whole folder names must be
    // compared.
    std::filesystem::create_directory(lookalike);
    std::filesystem::copy_file(outside, lookalike / "secret.xml");
    const std::pair<const char*, std::string> references[] = {
        {"a path", outside.string()},
        {"a file URI", "file://" + outside.string()},
        {"a way out of an allowed folder", escaped},
        {"a link out of an allowed folder", link.string()},
        {"a path relative to no base", "secret.xml"},
        {"a folder named like an allowed one", (lookalike / "secret.xml").string()},
    };
    for (const auto& [what, reference] : references)
    {
        SCOPED_TRACE(what);
        // copy-of would put the full content of the document into the result, so a successful read
        // could not go unnoticed. No base is passed, which is what the plain "secret.xml" case
        // depends on.
        const std::wstring error =
            TransformError("<a/>", Stylesheet("<p><xsl:copy-of select=\"document('" + reference + "')\"/></p>"));
        EXPECT_EQ(error.rfind(L"Не удалось сформировать html-документ.", 0), 0u) << error;
        EXPECT_TRUE(Contains(error, L"Доступ запрещён")) << error;
        // The refusal must not quote the file either, since the error text is shown to the caller.
        EXPECT_FALSE(Contains(error, Utf8ToWString(secret)));
    }
    // These two lie beside the permitted file and not in the scratch folder, so they are removed
    // by hand. The loop uses EXPECT, which goes on after a failure, so this point is still
    // reached. Removing the link leaves its target alone.
    std::filesystem::remove(link);
    std::filesystem::remove_all(lookalike);
}

TEST_F(HtmlTransformReachTest, ExternalEntitiesAreNeverRead)
{
    const VPprTestServer listener([](const VPprTestServer::VRequest&) { return VPprTestServer::VReply{}; });
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.GetPort()) + "/";
    // The second address is the permitted file: document() may read it, but an external entity
    // must not, so the rule for entities is stricter than the one for folders.
    for (const std::string& system : {"file://" + outside.string(), allowed.GetPath().string(), url})
    {
        SCOPED_TRACE(system);
        const std::string doctype = "<!DOCTYPE rows [<!ENTITY x SYSTEM '" + system + "'>]>";
        const std::string xsl = Stylesheet("<p><xsl:value-of select='//r'/></p>");
        // The transform may fail or go on without the entity; either way nothing is read.
        std::string html;
        try
        {
            html = TransformToHtml(doctype + "<rows><r>&x;</r></rows>", xsl);
        }
        catch (const VException& error)
        {
            // The error text takes the place of the output, so the same two checks cover both ways
            // the transform can end.
            html = WStringToUtf8(error.GetDescription());
        }
        EXPECT_EQ(html.find(secret), std::string::npos);
        EXPECT_EQ(html.find("общий текст"), std::string::npos);
    }
    // The listener may count a connection a little after the transform has returned, so the zero
    // is checked after a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(listener.ConnectionCount(), 0u);
}

TEST_F(HtmlTransformReachTest, ImportsComeOnlyFromTheProgramFolders)
{
    // The named template exists only in this file; a table with its cell therefore proves that the
    // import was read.
    const VProgramFile shared("shared.xsl", STYLESHEET_BEGIN + "<xsl:template name='cell'><td>общий</td></xsl:template>" +
                                                STYLESHEET_END);
    // The outside stylesheet is valid and defines the same template with the secret in the cell,
    // so what stops it must be its place and not its content.
    std::ofstream(folder / "outside.xsl") << STYLESHEET_BEGIN + "<xsl:template name='cell'><td>" + secret +
                                                 "</td></xsl:template>" + STYLESHEET_END;
    // Builds a stylesheet whose import comes right after the opening tag, ahead of the output
    // settings, and whose only cell comes from the imported template.
    const auto importing = [](const std::string& href) {
        return STYLESHEET_OPEN + "<xsl:import href='" + href + "'/>" + OUTPUT + "<xsl:template match='/'><table><tr>"
               "<xsl:call-template name='cell'/></tr></table></xsl:template>" + STYLESHEET_END;
    };
    const std::vector<VHtmlTable> tables = ReadHtmlTables(TransformToHtml("<a/>", importing(shared.GetPath().string())));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].at(0).Texts(), std::vector<std::wstring>{L"общий"});

    const std::string outsideXsl = (folder / "outside.xsl").string();
    // Needs no template of its own, because the include is refused while the stylesheet is
    // compiled.
    const std::string including = STYLESHEET_OPEN + "<xsl:include href='" + outsideXsl + "'/>" + STYLESHEET_END;
    for (const std::string& xsl : {importing(outsideXsl), importing("file://" + outsideXsl), including})
    {
        SCOPED_TRACE(xsl);
        const std::wstring error = TransformError("<a/>", xsl);
        // Imports are loaded during compilation, so the error opens as for a bad stylesheet,
        // unlike a refused document(), which fails while the transform runs.
        EXPECT_EQ(error.rfind(L"Документ не является таблицей стилей XSLT:", 0), 0u) << error;
        EXPECT_TRUE(Contains(error, L"Доступ запрещён")) << error;
        EXPECT_FALSE(Contains(error, Utf8ToWString(secret)));
    }
}

TEST_F(HtmlTransformReachTest, NoNetworkAndNoWrites)
{
    const VPprTestServer listener([](const VPprTestServer::VRequest&) { return VPprTestServer::VReply{}; });
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.GetPort()) + "/";
    const std::string written = (folder / "written.html").string();
    // What refuses a write: the security settings, or the extension being unknown.
    const std::wstring forbidden = L"Доступ запрещён";
    const std::wstring unknown = L"failed to find extension";
    // The trailing <p/> gives the main result some content, so a case cannot fail merely for an
    // empty result. The lx and xalan prefixes are declared as extension prefixes in
    // STYLESHEET_OPEN; otherwise their elements would be copied to the output as ordinary ones and
    // nothing would be refused.
    const std::tuple<const char*, std::string, std::wstring> bodies[] = {
        {"document() of the network", "<p><xsl:copy-of select=\"document('" + url + "')\"/></p>", forbidden},
        {"the document instruction", "<xsl:document href='" + written + "'><p>x</p></xsl:document><p/>", forbidden},
        {"a file in a new folder", "<xsl:document href='" + (folder / "new" / "w.html").string() + "'><p/></xsl:document><p/>",
         forbidden},
        {"libxslt's document element", "<lx:document href='" + written + "'><p>x</p></lx:document><p/>", unknown},
        {"the redirect element", "<xalan:write file='" + written + "'><p>x</p></xalan:write><p/>", unknown},
    };
    for (const auto& [what, body, reason] : bodies)
    {
        SCOPED_TRACE(what);
        const std::wstring error = TransformError("<a/>", Stylesheet(body));
        EXPECT_EQ(error.rfind(L"Не удалось сформировать html-документ.", 0), 0u) << error;
        EXPECT_TRUE(Contains(error, reason)) << error;
    }
    const std::string importing = STYLESHEET_OPEN + "<xsl:import href='" + url + "'/>" + STYLESHEET_END;
    // Checks just that the import fails, without its wording; the count of connections below shows
    // that the address was not contacted.
    EXPECT_NE(TransformError("<a/>", importing), L"");
    // A connection, had one been opened, is accepted by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(listener.ConnectionCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(written));
    // The missing parent folder must not be created on the way to a refused write.
    EXPECT_FALSE(std::filesystem::exists(folder / "new"));
}

TEST(HtmlTransform, TwoHundredTransformsBesideOtherUsesOfLibxml2)
{
    // Every transform also reads an imported stylesheet.
    const VProgramFile last("last.xsl", STYLESHEET_OPEN + "<xsl:template name='last'><xsl:value-of select='//r[last()]'/>"
                                                          "</xsl:template>" + STYLESHEET_END);
    const std::string xsl = STYLESHEET_OPEN + "<xsl:import href='" + last.GetPath().string() + "'/>" + OUTPUT +
                            "<xsl:template match='/'><p><xsl:value-of select='count(//r)'/>:"
                            "<xsl:call-template name='last'/></p></xsl:template>" + STYLESHEET_END;
    for (int i = 0; i < 200; ++i)
    {
        std::string xml = "<rows>";
        // Round i makes i % 7 + 1 rows with values from i * 10 up. For i = 13 these are 130 to
        // 136, so the result must be 7:136 and the first row read afterwards 130. Results differ
        // between rounds, so one left over from an earlier round is noticed.
        for (int j = 0; j <= i % 7; ++j)
            xml += "<r>" + std::to_string(i * 10 + j) + "</r>";
        xml += "</rows>";
        const std::string html = TransformToHtml(xml, xsl);
        const std::string expected = std::to_string(i % 7 + 1) + ":" + std::to_string(i * 10 + i % 7);
        ASSERT_NE(html.find("<p>" + expected + "</p>"), std::string::npos) << i << ": " << html;
        // Other code reads XML between the transforms with the parser's and XPath's globals.
        ASSERT_EQ(XPathTexts(xml, "//r[1]"), std::vector<std::wstring>{Utf8ToWString(std::to_string(i * 10))});
        // Rounds 0, 50, 100 and 150 add a failed transform, so the round after each also shows
        // that a failure leaves no state that harms the next transform.
        if (i % 50 == 0)
        {
            ASSERT_NE(TransformError("<a/>", "<no-stylesheet/>"), L"");
        }
    }
}

} // namespace

namespace {

// Transforms on two threads at once: each keeps its own messages and results.
TEST(HtmlTransform, ThreadsTransformSideBySide)
{
    // Collects failures as texts in a vector of its own thread, so the threads share no container
    // and need no lock; the test compares the vectors after both have ended.
    const auto work = [](int thread, std::vector<std::string>& failures) {
        for (int i = 0; i < 50; ++i)
        {
            // The thread and the round make the mark unique, such as 1-7, so a result or a message
            // can be traced to the transform it belongs to.
            const std::string mark = std::to_string(thread) + "-" + std::to_string(i);
            const std::string html = TransformToHtml("<a>" + mark + "</a>", Stylesheet("<p><xsl:value-of select='a'/></p>"));
            if (html.find("<p>" + mark + "</p>") == std::string::npos)
                failures.push_back("result " + mark + ": " + html);
            const std::wstring error =
                TransformError("<a/>", Stylesheet("<xsl:message terminate='yes'>" + mark + "</xsl:message>"));
            if (!Contains(error, Utf8ToWString(mark)))
                failures.push_back("message " + mark + ": " + WStringToUtf8(error));
            // The one dash in a mark follows the thread's number, so the text 1- cannot come from
            // a mark of thread 0, nor 0- from one of thread 1.
            for (int other = 0; other < 2; ++other)
                if (other != thread && Contains(error, Utf8ToWString(std::to_string(other) + "-")))
                    failures.push_back("a message of the other thread in " + mark + ": " + WStringToUtf8(error));
        }
    };
    std::vector<std::string> first, second;
    // std::thread copies its arguments, so std::ref is needed for the work to fill this vector and
    // not a copy.
    std::thread one(work, 0, std::ref(first));
    std::thread two(work, 1, std::ref(second));
    // Both joins come before the vectors are read; until then the threads may still be adding to
    // them.
    one.join();
    two.join();
    EXPECT_EQ(first, std::vector<std::string>{});
    EXPECT_EQ(second, std::vector<std::string>{});
}

} // namespace
