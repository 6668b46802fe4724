// The XML files the chart library writes hold their texts as characters of the encoding they
// declare, not as character references: a reader of the bytes (a search, an operator's import
// that does not decode references) finds the words.

#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/reports/htmltransform.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "grlib/tests/fixtures/reporttemplate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// "Октябрьская" in UTF-8 and in CP1251.
const std::string UTF8_WORD = "\xD0\x9E\xD0\xBA\xD1\x82\xD1\x8F\xD0\xB1\xD1\x80\xD1\x8C\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F";
const std::string CP1251_WORD = "\xCE\xEA\xF2\xFF\xE1\xF0\xFC\xF1\xEA\xE0\xFF";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A stylesheet that writes the word in an attribute and as text, with the output settings given.
std::string WordStylesheet(const std::string& output)
{
    return "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
           "<xsl:output " + output + "/><xsl:template match='/'><r a='" + UTF8_WORD + "'>" + UTF8_WORD +
           "</r></xsl:template></xsl:stylesheet>";
}

struct VWriterCase
{
    const char* writer;
    std::string declaration; // the start of the file
    std::string word;        // the word's bytes in the declared encoding
    // Writes a file that holds the word in an attribute and returns its bytes.
    std::function<std::string(const VScratchFolder&)> write;
};

TEST(XmlFiles, EveryWriterWritesTextAsCharactersOfItsDeclaredEncoding)
{
    const VWriterCase cases[] = {
        {"chart layout", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", UTF8_WORD,
         [](const VScratchFolder& folder) {
             VChartLayout layout;
             layout.name = Utf8ToWString(UTF8_WORD);
             layout.areas.resize(1);
             layout.areas[0].name = Utf8ToWString(UTF8_WORD);
             layout.Save(Utf8ToWString((folder / "layout.xml").string()));
             return ReadFile(folder / "layout.xml");
         }},
        {"XML export", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", UTF8_WORD,
         [](const VScratchFolder& folder) {
             VXMLReportBuilder builder(false);
             builder.Load(WriteTemplate(folder, "<report out_file='e.xml' doroga='" + UTF8_WORD + "'><km n='%NAME%'/></report>"));
             builder.SetParameter(L"NAME", Utf8ToWString(UTF8_WORD));
             builder.MakeReportFile(Utf8ToWString(folder.GetPath().string()), L"", nullptr, nullptr, 2);
             return ReadFile(folder / "e.xml");
         }},
        // The built document is UTF-8 whatever its template declared.
        {"XML export of a windows-1251 template", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", UTF8_WORD,
         [](const VScratchFolder& folder) {
             VXMLReportBuilder builder(true);
             builder.Load(WriteTemplate(folder, "<?xml version='1.0' encoding='windows-1251'?>\n<report out_file='w.xml' doroga='" +
                                                    CP1251_WORD + "'/>"));
             builder.MakeReportFile(Utf8ToWString(folder.GetPath().string()), L"", nullptr, nullptr, 2);
             return ReadFile(folder / "w.xml");
         }},
        // XSLT's default encoding of XML output.
        {"XML output of a stylesheet without encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", UTF8_WORD,
         [](const VScratchFolder&) { return TransformToHtml("<x/>", WordStylesheet("method='xml'")); }},
        {"XML output of a windows-1251 stylesheet", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", CP1251_WORD,
         [](const VScratchFolder&) { return TransformToHtml("<x/>", WordStylesheet("method='xml' encoding='windows-1251'")); }},
    };
    for (const VWriterCase& c : cases)
    {
        SCOPED_TRACE(c.writer);
        const VScratchFolder folder;
        const std::string bytes = c.write(folder);
        EXPECT_EQ(bytes.substr(0, c.declaration.size()), c.declaration) << bytes;
        EXPECT_NE(bytes.find("=\"" + c.word + "\""), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("&#"), std::string::npos) << bytes;
    }
}

} // namespace
