/*
 * Checks how a choice of reports is kept between runs, in two separate forms. The ticked templates
 * become one line of text through FormatCheckedText, and ParseCheckedText turns such a line back
 * into a package and name and group pairs; these tests touch no file. Parameter values go through
 * a wxFileConfig that the fixture builds from the bytes of a scratch file and writes back to it,
 * so a test can start from hand-written settings or from what it has just saved.
 */
#include "uilib/reports/savedchoice.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/reports/xmlreportbuilder.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Lets gtest print the entries of a failed comparison as readable text. gtest finds it through the
// type of its argument, so it stands outside the unnamed namespace below.
void PrintTo(const VCheckedTemplate& entry, std::ostream* out)
{
    *out << WStringToUtf8(entry.name) << " in " << WStringToUtf8(entry.group);
}

namespace {

using VTemplates = std::vector<std::shared_ptr<VXMLReportBuilder>>;

// Builds a template from text in memory. The path is only handed along with the text, and matters
// where settings are grouped by file name.
std::shared_ptr<VXMLReportBuilder> Template(const std::string& text, const std::wstring& path = L"/t/t.xml")
{
    auto report = std::make_shared<VXMLReportBuilder>(true);
    report->LoadText(text, path);
    return report;
}

TEST(SavedChoice, TheTextNamesEachTickedTemplateAndItsGroup)
{
    EXPECT_EQ(FormatCheckedText({}), L"");
    const VTemplates two = {Template("<report name='A' group='G1'/>"), Template("<report name='B' group='G2'/>")};
    // Every name and every group ends with its own semicolon, the last one too.
    EXPECT_EQ(FormatCheckedText(two), L"A;G1;B;G2;");
    // The group a template gets without one.
    EXPECT_EQ(FormatCheckedText({Template("<report name='Акт'/>")}), L"Акт;Остальные;");
}

TEST(SavedChoice, TheTextReadsBackIntoPackageAndPairs)
{
    struct Case
    {
        std::wstring text;
        std::wstring package;
        std::vector<VCheckedTemplate> templates;
    };
    // The text before the first bar is the package; with no bar it is LOAD_SESSION_PACKAGE, while
    // a bar in front gives an empty package, which is a different answer. The rest is taken in
    // twos, and a missing group comes back empty. In ";;A;G;" the two leading empty fields form a
    // pair that is kept, and A with G follows.
    const Case cases[] = {
        {L"", LOAD_SESSION_PACKAGE, {}},
        {L"A;G1;B;G2;", LOAD_SESSION_PACKAGE, {{L"A", L"G1"}, {L"B", L"G2"}}},
        {L"P|X;G1;", L"P", {{L"X", L"G1"}}},
        {L"A;G1", LOAD_SESSION_PACKAGE, {{L"A", L"G1"}}},
        {L"A;", LOAD_SESSION_PACKAGE, {{L"A", L""}}},
        {L"A", LOAD_SESSION_PACKAGE, {{L"A", L""}}},
        {L"P|", L"P", {}},
        {L"|A;G;", L"", {{L"A", L"G"}}},
        // Only the first bar ends the package name.
        {L"P|A|B;G;", L"P", {{L"A|B", L"G"}}},
        {L";;A;G;", LOAD_SESSION_PACKAGE, {{L"", L""}, {L"A", L"G"}}},
        {L"Акт проверки;Остальные;", LOAD_SESSION_PACKAGE, {{L"Акт проверки", L"Остальные"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.text));
        const VCheckedChoice choice = ParseCheckedText(c.text);
        EXPECT_EQ(choice.package, c.package);
        EXPECT_EQ(choice.templates, c.templates);
    }
}

// The settings file read into a settings object and written back, in the file's own form (a
// wxFileConfig made over a file path wants the application object, which these tests go without).
class SavedParametersTest : public ::testing::Test
{
protected:
    // The object is filled from a copy of the file's bytes and has no tie to the file, so changes
    // reach the disk only through SaveConfig.
    std::unique_ptr<wxFileConfig> OpenConfig() const
    {
        wxStringInputStream input(wxString::FromUTF8(ReadBytes(file)));
        return std::make_unique<wxFileConfig>(input, wxConvUTF8);
    }
    // Returns void because ASSERT_TRUE leaves the function; a failed save leaves the file as it
    // was.
    void SaveConfig(wxFileConfig& config) const
    {
        wxStringOutputStream output(nullptr, wxConvUTF8);
        ASSERT_TRUE(config.Save(output, wxConvUTF8));
        WriteBytes(file, output.GetString().utf8_string());
    }

    VScratchFolder folder;
    // Declared after the folder, whose path its initialiser needs.
    std::filesystem::path file = folder / ".rep_parameters";
};

// The tests address these by position: FROM is 0, KIND is 1, NOTE is 2.
const char* const THREE_PARAMETERS = "<report name='Ведомость'>"
                                     "<parameter name='FROM' value='1' description='С'/>"
                                     "<parameter name='KIND' value='Все' avail_list='Все;Главные'/>"
                                     "<parameter name='NOTE' value=''/></report>";

TEST_F(SavedParametersTest, EachTemplateWithParametersGetsTheGroupOfItsFileName)
{
    const auto report = Template(THREE_PARAMETERS, L"/шаблоны/sub/ведомость.xml");
    const auto empty = Template("<report name='Пустая'/>", L"/шаблоны/пустая.xml");
    report->SetParameterValue(0, L"12");
    // Outer blanks, quotes, a semicolon and variable names are what a settings format could trim,
    // escape or expand, so this value shows whether the text survives both ways.
    report->SetParameterValue(2, L"  пробелы, \"кавычки\"; $HOME и %PATH% ");
    {
        const auto config = OpenConfig();
        // Starting away from the root shows that the groups are written at the root whatever path
        // was current.
        config->SetPath(L"/elsewhere");
        WriteTemplateParameters({report, empty}, *config);
        EXPECT_EQ(config->GetPath(), L"");
        EXPECT_TRUE(config->HasGroup(L"/ведомость.xml"));
        EXPECT_FALSE(config->HasGroup(L"/пустая.xml"));
        SaveConfig(*config);
    }
    // A fresh template of the same file takes the values of the file on disk, exactly as typed.
    const auto again = Template(THREE_PARAMETERS, L"/другие/ведомость.xml");
    // Read anew from the file, so the values below can come only from what was saved.
    const auto config = OpenConfig();
    ReadTemplateParameters({again, Template("<report name='Пустая'/>", L"/пустая.xml")}, *config);
    EXPECT_EQ(config->GetPath(), L"");
    EXPECT_EQ(again->GetParameterValue(0), L"12");
    EXPECT_EQ(again->GetParameterValue(1), L"Все");
    EXPECT_EQ(again->GetParameterValue(2), L"  пробелы, \"кавычки\"; $HOME и %PATH% ");
    // The root is the current path; reading leaves the object's own setting as it was.
    EXPECT_TRUE(config->IsExpandingEnvVars());
    // Looking for the template without a group must not create one, so the count stays at one.
    EXPECT_EQ(config->GetNumberOfGroups(), 1u);
}

TEST_F(SavedParametersTest, OnlyTheEntriesThatTheGroupHoldsChangeTheValues)
{
    // For t.xml only KIND changes: FROM stays 1 because the 5 belongs to u.xml, NOTE has no entry,
    // and OTHER matches no parameter. The v.xml template has no group and keeps all its defaults.
    WriteBytes(file, "[t.xml]\nKIND=Главные\nOTHER=x\n[u.xml]\nFROM=5\n");
    const auto report = Template(THREE_PARAMETERS, L"/a/t.xml");
    const auto unsaved = Template(THREE_PARAMETERS, L"/a/v.xml");
    const auto config = OpenConfig();
    ReadTemplateParameters({report, unsaved}, *config);
    EXPECT_EQ(report->GetParameterValue(0), L"1");
    EXPECT_EQ(report->GetParameterValue(1), L"Главные");
    EXPECT_EQ(report->GetParameterValue(2), L"");
    EXPECT_EQ(unsaved->GetParameterValue(0), L"1");
    EXPECT_EQ(unsaved->GetParameterValue(1), L"Все");
    EXPECT_EQ(unsaved->GetParameterValue(2), L"");
}

} // namespace
