/*
 * Checks how a report command and a selection turn into named parameters, and how a report form is
 * then built, previewed and opened. The first tests compare whole parameter lists for the three
 * commands, then feed one list to a real builder to see the SQL fragments select trips. The later
 * tests run a form against a measurement database with the preview, the shell and the built-in
 * view replaced by recorders. One selection with an apostrophe in a file name serves both groups,
 * so SQL quoting is exercised along the way.
 */
#include "admin/reportforms.h"

#include "baselib/text/strlib.h"
#include "calclib/options/option.h"
#include "calclib/options/options.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "grlib/reports/preview.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The second name holds an apostrophe on purpose: as an SQL literal it must come out doubled,
// b'c.t6f as 'b''c.t6f', or the quote would end the string early.
const VReportSelection SELECTION{{L"a.t6f", L"b'c.t6f"}, L"adm_way_id = 7", L"Направление 1, путь 2"};
const std::wstring TRAILS = L"select id from msr_trail where filename in ('a.t6f', 'b''c.t6f')";

// Two options of their own and one named like a fixed parameter.
VOptions ExportOptions()
{
    VOptions options;
    options.AddOption(VOption(2, L"VPS_CODE", L"ВПС-1", L"Общие", L"Код"));
    // The name is taken by a fixed parameter, so the export lists below hold 1970-01-01 for it and
    // no second entry with 2000-01-01.
    options.AddOption(VOption(2, L"START_DATE", L"2000-01-01", L"Общие", L"Дата"));
    options.AddOption(VOption(1, L"UPLOAD_PREVIEW", L"Нет", L"Общие", L"Просмотр", L"Да;Нет"));
    return options;
}

// One expected entry. The sql flag marks a value that goes into a query as a fragment rather than
// as plain text.
struct VExpected
{
    const wchar_t* name;
    std::wstring value;
    bool sql;
};

// Compares position by position, so the order of the parameters is part of what is tested.
void ExpectParameters(const std::vector<VReportParameter>& actual, const std::vector<VExpected>& expected)
{
    // A size mismatch ends the helper here, which keeps the indexing below within both vectors. It
    // leaves the helper alone; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].name, expected[i].name) << i;
        EXPECT_EQ(actual[i].value, expected[i].value) << expected[i].name;
        EXPECT_EQ(actual[i].sql, expected[i].sql) << expected[i].name;
    }
}

TEST(ReportParametersTest, ReportFormsTakeTheTreeAndNoOptions)
{
    // The condition of the tree passes through unchanged as the SQL fragment, and none of the
    // three options is appended even though they are handed over.
    ExpectParameters(ReportParameters(VReportCommand::FORMS, SELECTION, ExportOptions()),
                     {{L"PART_NUMBER", L"", false},
                      {L"SQL_WAY_SECTIONS", L"adm_way_id = 7", true},
                      {L"WAY_SECTIONS_DESCRIPTION", L"Направление 1, путь 2", false},
                      {L"SQL_TRAILS", TRAILS, true},
                      {L"START_DATE", L"1970-01-01", false},
                      {L"END_DATE", L"9999-12-31", false}});
}

TEST(ReportParametersTest, ExportTakesTheTripWaysAndEveryOptionInOrder)
{
    // Here the condition adm_way_id = 7 is not used: the way sections come from a query over the
    // trips of the selected files. The options follow the six fixed parameters in the order they
    // were added.
    const auto parameters = ReportParameters(VReportCommand::EXPORT, SELECTION, ExportOptions());
    ExpectParameters(parameters, {{L"PART_NUMBER", L"", false},
                                  {L"SQL_WAY_SECTIONS",
                                   L"select distinct t.adm_way_id as adm_way_id, c.start_km as start_km, c.start_m as "
                                   L"start_m, c.end_km as end_km, c.end_m as end_m, cast(s.abscoord as integer) as "
                                   L"start_abs, cast (e.abscoord as integer) as end_abs from msr_trail t left join "
                                   L"GET_WAY_COORD_DATES(t.adm_way_id, CURRENT_DATE, CURRENT_DATE) c on 1=1 left join "
                                   L"get_abscoord_fast(t.adm_way_id, c.START_KM, c.START_M, CURRENT_DATE) s on 1=1 "
                                   L"left join get_abscoord_fast(t.adm_way_id, c.END_KM, c.END_M, CURRENT_DATE) e on "
                                   L"1=1 where filename in ('a.t6f', 'b''c.t6f')",
                                   true},
                                  {L"WAY_SECTIONS_DESCRIPTION", L"Направление 1, путь 2", false},
                                  {L"SQL_TRAILS", TRAILS, true},
                                  {L"START_DATE", L"1970-01-01", false},
                                  {L"END_DATE", L"9999-12-31", false},
                                  {L"VPS_CODE", L"ВПС-1", false},
                                  {L"UPLOAD_PREVIEW", L"Нет", false}});
}

TEST(ReportParametersTest, ExportByKilometresNumbersItsParts)
{
    // A kilometre row with its number, its start and end as absolute coordinates, and the files
    // that cover it. The number and the coordinates are strings because they are pasted into the
    // SQL as they are.
    const VKilometreRow row{L"12", L"11000", L"12000", {L"a.t6f", L"b'c.t6f"}};
    // Zero is a part number like the others and gives "0", unlike the empty value of the commands
    // without parts. Ten checks a number of two digits.
    for (const std::size_t part : {0u, 1u, 2u, 10u})
    {
        const auto parameters = ReportParameters(VReportCommand::EXPORT_BY_KM, SELECTION, ExportOptions(), &row, part);
        // The one-character expression works for the digits 0 to 9, so 10 is spelled out. The end
        // kilometre is left for the database to add up: kilometre 12 appears as 12+1, with both
        // metre values 0.
        ExpectParameters(parameters,
                         {{L"PART_NUMBER", part == 10 ? L"10" : std::wstring(1, wchar_t(L'0' + part)), false},
                          {L"SQL_WAY_SECTIONS",
                           L"select distinct msr_trail.adm_way_id as adm_way_id, 12 as start_km, 0 as start_m, 12+1 as "
                           L"end_km, 0 as end_m, 11000 as start_abs, 12000 as end_abs  from msr_trail where filename "
                           L"in ('a.t6f', 'b''c.t6f')",
                           true},
                          {L"WAY_SECTIONS_DESCRIPTION", L"Направление 1, путь 2", false},
                          {L"SQL_TRAILS", TRAILS, true},
                          {L"START_DATE", L"1970-01-01", false},
                          {L"END_DATE", L"9999-12-31", false},
                          {L"VPS_CODE", L"ВПС-1", false},
                          {L"UPLOAD_PREVIEW", L"Нет", false}});
    }
}

// The parameters as a build takes them: the fixed value of a name wins over a later one, and the
// SQL ones are spliced into the query, which then selects the trips.
TEST(ReportParametersTest, BuilderTakesTheFixedValuesAndTheFragments)
{
    // Two of the three trips belong to the selection. The third shows that the fragment really
    // filters: without it the count would be 3, and with a badly quoted apostrophe the query could
    // not find the second file.
    VMeasurementDatabase db;
    db.Run({"insert into msr_trail (filename) values ('a.t6f')", "insert into msr_trail (filename) values ('b''c.t6f')",
            "insert into msr_trail (filename) values ('other.t6f')"});
    VXMLReportBuilder builder(false);
    // %SQL_TRAILS% stands inside the parentheses of an in condition, so the fragment has to be a
    // complete select of one column.
    builder.LoadText("<report><p>%PART_NUMBER%|%START_DATE%|%END_DATE%|%WAY_SECTIONS_DESCRIPTION%|%VPS_CODE%</p>"
                     "<QUERY sql='select count(*) as n from msr_trail where id in (%SQL_TRAILS%)'><n>%n%</n></QUERY>"
                     "</report>",
                     L"t.xml");
    const VKilometreRow row{L"12", L"11000", L"12000", {L"a.t6f", L"b'c.t6f"}};
    ApplyParameters(builder, ReportParameters(VReportCommand::EXPORT_BY_KM, SELECTION, ExportOptions(), &row, 2));
    const std::string xml = builder.BuildReport(L"/tmp", L"", db.GetDatabase(), nullptr);
    // Part 2 was passed as the last argument, and the date is the fixed 1970-01-01 although the
    // options hold 2000-01-01 under the same name.
    EXPECT_NE(xml.find("<p>2|1970-01-01|9999-12-31|Направление 1, путь 2|ВПС-1</p>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<n>2</n>"), std::string::npos) << xml;
}

// Records the openings and views of a report form and counts the previews it is asked for.
class RecordingPreview : public VPreview
{
public:
    // The arguments are ignored. The answer stands for the user accepting or refusing the preview,
    // and a test may change it before the form runs.
    bool ShowPreview(const std::wstring&, const VIBDataHandlerParameter&, const std::wstring&) override
    {
        ++shows;
        return answer;
    }
    std::vector<bool> GetSelection() override { return {}; }

    int shows = 0;
    bool answer = true;
};

// Gives a form run a folder to write to, a database and recorders in place of real windows and
// programs.
class ReportFormRunTest : public VTestFolder
{
protected:
    // The lambdas write into the fixture's own vectors through this, so the context must not be
    // used after the test object is gone.
    VReportContext Context()
    {
        VReportContext context;
        context.database = db.GetDatabase();
        context.progress = windows.Factory();
        context.services.newPreview = [this](wxWindow* parent)
        {
            // The recorder is shared with the form, which lets a test read its counters after the
            // run has dropped its own pointer.
            parents.push_back(parent);
            previews.push_back(std::make_shared<RecordingPreview>());
            return previews.back();
        };
        context.services.openWithShell = [this](const std::wstring& command, const std::wstring& path)
        { opened.emplace_back(command, path); };
        context.services.showView = [this](wxWindow*, const std::wstring& address, const std::wstring& title)
        { views.emplace_back(address, title); };
        return context;
    }

    VMeasurementDatabase db;
    VRecordingWindows windows;
    std::vector<wxWindow*> parents;
    std::vector<std::shared_ptr<RecordingPreview>> previews;
    std::vector<std::pair<std::wstring, std::wstring>> opened;
    std::vector<std::pair<std::wstring, std::wstring>> views;
};

// A template with one query and one previewed table. %OPEN% is filled in by Form; %SQL_TRAILS% and
// %id% stay for the builder to replace during the run.
const std::string FORM = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                         "<report service='1' name='Форма 1' out_file='форма 1.xml' %OPEN%/>"
                         "<xsl:output method='html' encoding='UTF-8'/><xsl:template match='/'><html><body>"
                         "<QUERY sql='select id from msr_trail where id in (%SQL_TRAILS%)' preview='id=N'>"
                         "<p>%id%</p></QUERY></body></html></xsl:template></xsl:stylesheet>";

std::string Form(const std::string& open)
{
    std::string text = FORM;
    // Six is the length of %OPEN%. The text is a copy, so FORM keeps its placeholder for the next
    // call; if the placeholder were missing, replace would throw std::out_of_range.
    text.replace(text.find("%OPEN%"), 6, open);
    return text;
}

TEST_F(ReportFormRunTest, BuiltInViewOpensTheFileAddressTitledByTheTemplate)
{
    // One selected trip gives the query a row, and so the preview something to show.
    db.Run({"insert into msr_trail (filename) values ('a.t6f')"});
    // The option object needs a name: a temporary would be destroyed at the end of the statement,
    // before the form runs.
    const VScopedSystemOption mode(L"OPEN_MODE", L"Встроенный просмотр");
    VXMLReportBuilder builder(true);
    builder.LoadText(Form(""), L"form.xml");
    RunReportForm(builder, FromFsPath(folder), Context(), SELECTION);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(opened.empty());
    // The address is the UTF-8 path with its bytes percent-encoded in lower case: ф is D1 84 and
    // becomes %d1%84, the space becomes %20. The file ends in .html although the template's
    // out_file ends in .xml.
    EXPECT_EQ(views[0].first, L"file://" + FromFsPath(folder) + L"/%d1%84%d0%be%d1%80%d0%bc%d0%b0%201.html");
    EXPECT_EQ(views[0].second, L"Форма 1");
    EXPECT_TRUE(std::filesystem::exists(folder / "форма 1.html"));
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Формирование отчета");
    EXPECT_TRUE(windows.GetWindows()[0].allowCancel);
    // The progress window was created once and must be closed again by the time the run returns.
    EXPECT_EQ(windows.GetOpenCount(), 0);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]->shows, 1);
}

TEST_F(ReportFormRunTest, OtherModesRunTheTemplatesOrTheSystemCommandWithThePath)
{
    // The mode stays the same for both runs, so the difference in the command comes from the
    // template alone.
    const VScopedSystemOption mode(L"OPEN_MODE", L"В Microsoft Word");
    const std::wstring path = FromFsPath(folder) + L"/форма 1.html";
    {
        VXMLReportBuilder builder(true);
        builder.LoadText(Form(""), L"form.xml");
        RunReportForm(builder, FromFsPath(folder), Context(), SELECTION);
    }
    {
        VXMLReportBuilder builder(true);
        builder.LoadText(Form("open_command='my-viewer --new \"%f\"'"), L"form.xml");
        RunReportForm(builder, FromFsPath(folder), Context(), SELECTION);
    }
    ASSERT_EQ(opened.size(), 2u);
    // The command keeps its %f and the path travels beside it; putting them together is left to
    // the callback. A template with open_command overrides the command that belongs to the mode.
    EXPECT_EQ(opened[0], std::make_pair(std::wstring(L"libreoffice --writer \"%f\""), path));
    EXPECT_EQ(opened[1], std::make_pair(std::wstring(L"my-viewer --new \"%f\""), path));
    EXPECT_TRUE(views.empty());
}

TEST_F(ReportFormRunTest, RefusedPreviewStopsAsTheUser)
{
    db.Run({"insert into msr_trail (filename) values ('a.t6f')"});
    VXMLReportBuilder builder(true);
    builder.LoadText(Form(""), L"form.xml");
    // The context is kept in a variable so that its preview factory can be swapped for one whose
    // previews refuse. The other callbacks still record, which is how the test knows that nothing
    // was opened.
    VReportContext context = Context();
    context.services.newPreview = [this](wxWindow*)
    {
        previews.push_back(std::make_shared<RecordingPreview>());
        previews.back()->answer = false;
        return previews.back();
    };
    // A refusal leaves the run as an exception, so the clean-up has to happen while it unwinds: no
    // output file and no open transaction may remain.
    EXPECT_THROW(RunReportForm(builder, FromFsPath(folder), context, SELECTION), VUserException);
    EXPECT_FALSE(std::filesystem::exists(folder / "форма 1.html"));
    EXPECT_TRUE(opened.empty() && views.empty());
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(ReportFormRunTest, TemplatesPasswordIsNeitherLoggedNorWritten)
{
    const std::wstring password = L"Пароль-формы-3";
    // Both recorders are created before the template is loaded, so loading is covered by the check
    // as well as the run.
    const VPeerTestSettings log;
    const VMessageBoxRecorder boxes;
    const VScopedSystemOption mode(L"OPEN_MODE", L"Встроенный просмотр");
    VXMLReportBuilder builder(true);
    builder.LoadText(Form("ftp_user='u' ftp_password='" + WStringToUtf8(password) + "'"), L"form.xml");
    RunReportForm(builder, FromFsPath(folder), Context(), SELECTION);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_FALSE(log.Mentions(password));
    // The log must hold something, otherwise the missing password would prove nothing.
    EXPECT_FALSE(log.Records().empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // Binary mode keeps the bytes as written, so they can be searched for the UTF-8 form of the
    // password.
    std::ifstream file(folder / "форма 1.html", std::ios::binary);
    std::ostringstream html;
    html << file.rdbuf();
    EXPECT_EQ(html.str().find(WStringToUtf8(password)), std::string::npos);
    // Finding the tag shows that the file was opened and has content; an empty string would pass
    // the previous check too.
    EXPECT_NE(html.str().find("<html>"), std::string::npos);
}

} // namespace
