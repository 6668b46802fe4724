// Report files: their names and formats, the HTML of report forms made by the built document as
// its own stylesheet, files written whole or not at all, the preview stylesheet of exports, and
// one report form as a browser shows it.

#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/reports/verificationmark.h"
#include "grlib/tests/fixtures/picture.h"
#include "grlib/tests/fixtures/reporttemplate.h"
#include "grlib/tests/reports/programfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Each special character here means something in SQL, HTML or an XSLT attribute, so one missed
// escape on the way from the insert to the page changes the text or creates an element. The braces
// matter because an attribute value template would compute {1+1} and show 2.
const std::string TRICKY_NAME = "<b>x</b> & \"q\" 'a' {1+1}";

// A report form over the fixture rows: the built document is its own stylesheet, its report
// element a service element that carries the output settings.
std::string FormTemplate(const std::string& reportAttributes, const std::string& head = "", const std::string& after = "")
{
    // The three arguments are pasted in unescaped, so callers pass ready attribute text for the
    // report element and well-formed elements for head and body. The rows hold the name twice, in
    // an attribute and in a cell, because the two places need different escaping.
    return "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
           "<report service='1' " + reportAttributes + "/>"
           "<xsl:output method='html' encoding='UTF-8'/>"
           "<xsl:template match='/'><html><head><style>%DEFAULT_CSS% td { border: 1px solid black; }</style>" + head +
           "</head><body><table><QUERY sql='select id, name, note from out_item order by id'>"
           "<tr class='a'><td>%id%</td><td title='%name%'>%name%</td><td>%note%</td></tr>"
           "</QUERY></table>" + after + "</body></html></xsl:template></xsl:stylesheet>";
}

// Reads bytes unchanged. A file that cannot be opened gives an empty string and no exception, so a
// missing report shows up as a failed comparison in the caller.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A set makes the comparison independent of directory order and exact: one file too many fails it
// as surely as one missing. The existence check is needed because directory_iterator throws on a
// folder that is not there.
std::set<std::string> FileNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// Tests load a template with Load, write the report with Make or MakeError, and then examine the
// files in the output folder. GoogleTest constructs the fixture anew for each test, so the
// constructor's tables and rows are set up every time.
class ReportOutputTest : public ::testing::Test
{
protected:
    ReportOutputTest()
    {
        db.Run({"create table out_item (id integer primary key, name varchar(200), note varchar(50))"});
        std::string quoted;
        // Doubles the apostrophes, since a single one would end the SQL literal: 'a' goes into the
        // statement as ''a'' and is stored as 'a' again.
        for (const char c : TRICKY_NAME)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        // The rows cover three risks: special characters, a null note that the page must show as
        // an empty cell, and Cyrillic text that must survive the changes of encoding.
        db.Run({"insert into out_item values (1, '" + quoted + "', 'первая')",
                "insert into out_item values (2, 'Дорога', null)",
                "insert into out_item values (3, 'O''Brien', 'третья')"});
        // These points feed the chart of the browser test; the other tests read out_item alone.
        db.Run({"create table out_point (id integer primary key, x double precision, y double precision)"});
        db.Run({"insert into out_point values (1, 0, 10)", "insert into out_point values (2, 50, 80)",
                "insert into out_point values (3, 100, 30)"});
        // Making a report does not create its folder, as AMissingOutputFolderWritesNothing checks,
        // so the fixture has to.
        std::filesystem::create_directories(outFolder);
    }

    // The template is written under the default name, so a second Load in the same test overwrites
    // the first file. Exports pass false for protect; the template's own protect attribute can
    // override either value.
    std::unique_ptr<VXMLReportBuilder> Load(const std::string& text, bool protect = true)
    {
        auto builder = std::make_unique<VXMLReportBuilder>(protect);
        builder->Load(WriteTemplate(folder, text));
        return builder;
    }
    // The kind is handed on as a bare number. Under the HTML option kind 1 gives an HTML file,
    // while kinds 0 and 2 still give XML.
    void Make(VXMLReportBuilder& builder, int kind, const std::filesystem::path& out)
    {
        builder.MakeReportFile(Utf8ToWString(out.string()), L"", db.GetDatabase(), nullptr, kind);
    }
    // Gives the error's description, or an empty string when the report was made, so a caller that
    // expects a certain beginning also fails if nothing was thrown. Exceptions of other types pass
    // through and fail the test.
    std::wstring MakeError(VXMLReportBuilder& builder, int kind, const std::filesystem::path& out)
    {
        try
        {
            Make(builder, kind, out);
        }
        catch (const VException& error)
        {
            return error.GetDescription();
        }
        return L"";
    }

    VMeasurementDatabase db;
    VScratchFolder folder;
    // Must stay declared after folder, from which it is initialised. The Cyrillic letters and
    // spaces in the name test the path conversions and, in the last test, the browser's file URL.
    std::filesystem::path outFolder = folder / "вывод с пробелом";
};

// What follows the last dot is replaced, so a.b.xml becomes a.b.html. A name without a dot gets
// the extension appended, and a leading dot does not start an extension: .profile becomes
// .profile.html. Without out_file the default name is used.
TEST(ReportOutFile, ExtensionIsReplacedOrAppended)
{
    const VScratchFolder folder;
    const std::pair<std::string, std::wstring> cases[] = {
        {"<report/>", L"report.html"},
        {"<report out_file='report'/>", L"report.html"},
        {"<report out_file='report.xml'/>", L"report.html"},
        {"<report out_file='a.b.xml'/>", L"a.b.html"},
        {"<report out_file='.profile'/>", L".profile.html"},
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        VXMLReportBuilder builder(false);
        builder.Load(WriteTemplate(folder, text));
        builder.SetOutFileExtension(L"html");
        EXPECT_EQ(builder.GetOutFile(), expected);
        // The second call starts from the name the first one left, so it must replace html and not
        // add to it. Cutting four characters removes html but keeps the dot: report.html becomes
        // report. and then report.xml.
        builder.SetOutFileExtension(L"xml");
        EXPECT_EQ(builder.GetOutFile(), expected.substr(0, expected.size() - 4) + L"xml");
    }
}

// One combination of report kind and format option, with the file name it must give and whether
// that file holds a transformed page or the built XML.
struct VFormatCase
{
    int kind;
    const wchar_t* format;
    const char* file;
    bool html;
};

// The option decides for kind 1 alone. The slash of the value 12/3 would split the file name into
// a folder and a file, so it becomes an underscore: Отчет 12_3.
TEST_F(ReportOutputTest, FormsBecomeHtmlAsTheOptionSaysAndExportsStayXml)
{
    const VFormatCase cases[] = {
        {1, L"HTML", "Отчет 12_3.html", true},
        {1, L"XML", "Отчет 12_3.xml", false},
        {2, L"HTML", "Отчет 12_3.xml", false},
        {0, L"HTML", "Отчет 12_3.xml", false},
    };
    for (const VFormatCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + WStringToUtf8(c.format));
        const VScopedSystemOption format(L"REPORT_FILE_FORMAT", c.format);
        // Each case needs an empty folder, because files left by earlier cases would break the
        // exact comparison of names below.
        const VScratchFolder out;
        const auto builder = Load(FormTemplate("out_file='Отчет %PART_NUMBER%.xml'"));
        builder->SetParameter(L"PART_NUMBER", L"12/3");
        Make(*builder, c.kind, out.GetPath());
        EXPECT_EQ(builder->GetOutFile(), Utf8ToWString(c.file));
        ASSERT_EQ(FileNames(out.GetPath()), std::set<std::string>{c.file});
        const std::string written = ReadFile(out / c.file);
        if (c.html)
        {
            // The transform's HTML output method writes no XML declaration, so finding one would
            // mean the built document was written untransformed.
            EXPECT_EQ(written.find("<?xml"), std::string::npos);
            EXPECT_EQ(HtmlXPathTexts(written, "//td[1]"), (std::vector<std::wstring>{L"1", L"2", L"3"}));
        }
        else
        {
            // Here the file is the built stylesheet itself: the query has already been expanded
            // into three rows, but no template has been applied, and the db_id instruction before
            // the root is still present.
            EXPECT_EQ(XPathTexts(written, "//tr/td[1]"), (std::vector<std::wstring>{L"1", L"2", L"3"}));
            EXPECT_EQ(XPathTexts(written, "/processing-instruction('db_id')").size(), 1u);
        }
    }
}

TEST_F(ReportOutputTest, TheHtmlOfAFormShowsTheRowsAsTheDatabaseHoldsThem)
{
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"HTML");
    Make(*Load(FormTemplate("out_file='form.xml'")), 1, outFolder);
    const std::string html = ReadFile(outFolder / "form.html");
    const std::vector<VHtmlTable> tables = ReadHtmlTables(html);
    ASSERT_EQ(tables.size(), 1u);
    std::vector<std::vector<std::wstring>> shown, expected;
    for (const VHtmlRow& row : tables[0])
        shown.push_back(row.Texts());
    // The expected cells come from a separate select. It gives a null as the text NULL, which is
    // turned into the empty string that the page shows.
    for (const auto& row : db.Select("select id, name, note from out_item order by id"))
        expected.push_back({Utf8ToWString(row[0]), Utf8ToWString(row[1]), row[2] == "NULL" ? L"" : Utf8ToWString(row[2])});
    EXPECT_EQ(shown, expected);
    // Ties the comparison to the original constant: had the insert already damaged the name, page
    // and database would still agree with each other.
    EXPECT_EQ(expected[0][1], Utf8ToWString(TRICKY_NAME));
    // The markup and the braces of a name are text, in the cell and in the attribute.
    EXPECT_TRUE(HtmlXPathTexts(html, "//b").empty());
    // The build doubles braces in this attribute and the transform halves them again, so {1+1}
    // travels as {{1+1}} and arrives unchanged. Left single, they would come out as 2.
    EXPECT_EQ(HtmlXPathTexts(html, "//td[2]/@title"),
              (std::vector<std::wstring>{expected[0][1], expected[1][1], expected[2][1]}));
}

// The first report changes the builder's file name from r.xml to r.html. The second starts from
// that changed name and must write over the same file, neither adding another extension nor going
// back to xml.
TEST_F(ReportOutputTest, TwoHtmlFilesOfOneBuilderKeepTheHtmlName)
{
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"HTML");
    for (const char* attributes : {"", "out_file='r.xml'"})
    {
        SCOPED_TRACE(attributes);
        const VScratchFolder out;
        const auto builder = Load(FormTemplate(attributes));
        Make(*builder, 1, out.GetPath());
        Make(*builder, 1, out.GetPath());
        const std::string name = *attributes ? "r.html" : "report.html";
        EXPECT_EQ(builder->GetOutFile(), Utf8ToWString(name));
        EXPECT_EQ(FileNames(out.GetPath()), std::set<std::string>{name});
    }
}

// form selects both the constructor's protect flag and the report kind; marked is the outcome
// expected once the template's attribute has had its say.
struct VProtectCase
{
    bool form;
    const char* attribute;
    bool marked;
};

// The constructor's flag is only a default: protect='0' takes the mark off a form and protect='1'
// puts it on an export.
TEST_F(ReportOutputTest, ProtectOfTheTemplateDecidesTheMark)
{
    // XML output keeps the cs instruction that carries the mark, so XPath can count it in the
    // written file.
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"XML");
    const VProtectCase cases[] = {
        {true, "", true},
        {true, "protect='0'", false},
        {false, "", false},
        {false, "protect='1'", true},
    };
    for (const VProtectCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.form ? "form " : "export ") + c.attribute);
        const VScratchFolder out;
        const auto builder = Load(FormTemplate(std::string("out_file='r.xml' ") + c.attribute), c.form);
        Make(*builder, c.form ? 1 : 2, out.GetPath());
        EXPECT_EQ(builder->GetProtect(), c.marked);
        const std::string written = ReadFile(out / "r.xml");
        EXPECT_EQ(XPathTexts(written, "/processing-instruction('cs')").size(), c.marked ? 1u : 0u);
        // Checking an unmarked file yields false, not an exception, so one comparison serves all
        // four cases.
        EXPECT_EQ(VerifyReportFile(Utf8ToWString((out / "r.xml").string())), c.marked);
    }
}

TEST_F(ReportOutputTest, AMissingOutputFolderWritesNothing)
{
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"HTML");
    const std::filesystem::path missing = folder / "нет такой";
    for (const int kind : {1, 2})
    {
        SCOPED_TRACE(kind);
        const auto builder = Load(FormTemplate("out_file='r.xml'"));
        const std::wstring error = MakeError(*builder, kind, missing);
        // The message must name the full path with the final extension, r.html for the form, so
        // the format is settled before the file is opened. The text after the path is left open,
        // since rfind at position 0 compares the beginning alone.
        const std::wstring path = Utf8ToWString((missing / (kind == 1 ? "r.html" : "r.xml")).string());
        EXPECT_EQ(error.rfind(L"Не удалось открыть файл (" + path + L")", 0), 0u) << error;
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

TEST_F(ReportOutputTest, AFailedTransformLeavesTheOldFileWhole)
{
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"HTML");
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the transform is tried.
    std::ofstream(outFolder / "r.html") << "old report";
    // Both texts are well-formed XML, so they load and fail only later: the first has no
    // stylesheet as its root, the second holds an XPath expression that cannot be compiled.
    const std::pair<const char*, std::string> cases[] = {
        {"not a stylesheet", "<report out_file='r.xml'><t>1</t></report>"},
        {"a stylesheet that does not compile",
         FormTemplate("out_file='r.xml'", "<xsl:value-of select='(('/>")},
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        const std::wstring error = MakeError(*Load(text), 1, outFolder);
        EXPECT_EQ(error.rfind(L"Документ не является таблицей стилей XSLT:", 0), 0u) << error;
        // The old content survives only if the target is not truncated before the transform has
        // succeeded. The exact set of names also rules out a leftover partial file.
        EXPECT_EQ(FileNames(outFolder), std::set<std::string>{"r.html"});
        EXPECT_EQ(ReadFile(outFolder / "r.html"), "old report");
    }
}

// The stylesheet is found by the template's name without its extension, and a template with no
// extension matches too. An empty stylesheet still counts as found and gives an empty text; when
// none matches, GetXsl returns the template's own text.
TEST_F(ReportOutputTest, ThePreviewStylesheetOfAnExport)
{
    const VProgramFile xsl("export.xsl", "<xsl:stylesheet/>");
    const VProgramFile empty("empty.xsl", "");
    const std::string exportText = "<report name='Выгрузка'/>";
    // Names are read back through GetName and not assumed to equal the constructor's argument;
    // four characters are the length of .xsl.
    const auto stem = [](const VProgramFile& file) { return file.GetName().substr(0, file.GetName().size() - 4); };
    const std::pair<std::string, std::string> cases[] = {
        {stem(xsl) + ".xml", "<xsl:stylesheet/>"},
        {stem(empty) + ".xml", ""},
        {stem(xsl) + "_other.xml", exportText},
        {stem(xsl), "<xsl:stylesheet/>"},
    };
    for (const auto& [name, expected] : cases)
    {
        SCOPED_TRACE(name);
        VXMLReportBuilder builder(false);
        builder.Load(WriteTemplate(folder, exportText, name));
        EXPECT_EQ(builder.GetXsl(), expected);
    }
}

// One report form as chromium shows it: a picture of the window's size with the table and the
// embedded chart on it.
TEST_F(ReportOutputTest, AFormRendersInAHeadlessBrowser)
{
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"HTML");
    Make(*Load(FormTemplate("out_file='form.xml'", "",
                            "<div><CHART width='400' height='300'><graph type='LINE' color='0x3333ffff' "
                            "sql='select x, y from out_point order by id'/><img src='%chart%'/></CHART></div>")),
         1, outFolder);
    const std::string html = ReadFile(outFolder / "form.html");
    // Stops the test before the next line indexes the first source. The picture must be embedded
    // as a data URI, so the page needs no file beside it.
    ASSERT_EQ(HtmlXPathTexts(html, "//img/@src").size(), 1u);
    EXPECT_EQ(HtmlXPathTexts(html, "//img/@src")[0].rfind(L"data:image/png;base64,", 0), 0u);
    const std::filesystem::path shot = folder / "shot.png";
    // The profile lies in the scratch folder, which keeps the run apart from the user's own
    // browser data, and the time limit stops a hung browser from blocking the tests.
    RunProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + (folder / "profile").string(),
                "--screenshot=" + shot.string(), "--window-size=1024,768",
                "file://" + (outFolder / "form.html").string()},
               std::chrono::seconds(90));
    const VTestPicture picture = ReadPicturePng(shot);
    ASSERT_EQ(picture.GetWidth(), 1024);
    ASSERT_EQ(picture.GetHeight(), 768);
    // The table fills the top rows; the chart lies below them.
    std::size_t coloured = 0, colouredBelowTable = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.At(x, y) != 0xffffff)
            {
                ++coloured;
                // Adds one when the pixel lies at row 100 or lower and nothing otherwise, which
                // separates the chart from the table above it.
                colouredBelowTable += y >= 100;
            }
    // Three rows of three cells with their background and a chart of one line: more than a few
    // glyphs, far less than the page; the chart's frame alone is some 1,400 pixels.
    const double share = static_cast<double>(coloured) / (1024.0 * 768.0);
    // Of 786,432 pixels the bounds allow roughly 3,900 to 157,000, so both a blank page and one
    // filled with colour fail. The last check needs the chart, since the table ends above row 100.
    EXPECT_GT(share, 0.005);
    EXPECT_LT(share, 0.2);
    EXPECT_GT(colouredBelowTable, 1000u);
}

} // namespace
