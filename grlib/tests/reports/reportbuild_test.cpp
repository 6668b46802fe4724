// Report builds over a private copy of the schema database: query rows as the database holds
// them, values bound and never spliced, read-only queries, row templates and nesting, BLOB
// cells, the preview and the stop of the progress.

#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/helpers/base64.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/trips/triploading.h"
#include "t6flib/files/filename.h"
#include "dblib/statements/datahandler.h"
#include "grlib/tests/fixtures/reporttemplate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

// The name of row 1 as it has to read back. Markup characters, both kinds of quotes and an
// expression in braces make it come out changed as soon as one step parses, evaluates or twice
// escapes it.
const char TRICKY_NAME[] = "<b>x</b> & \"q\" 'a' {1+1}";
// The length is given because a zero byte follows the eight signature bytes: taken as a C string
// the value would end there and lose its last two bytes.
const std::string PNG_BYTES("\x89PNG\r\n\x1a\n\x00\x01", 10);
// Begins with a zero byte, so without the length it would be empty. It is no PNG although its row
// says image/png, which shows that the file suffix comes from the column and not from the bytes.
const std::string OTHER_BYTES("\x00\xff", 2);

// Two digits for each byte, as the x'..' literals of the inserts need them: the bytes 0 and 255
// give 00ff.
std::string Hex(const std::string& bytes)
{
    std::ostringstream text;
    // Taken as unsigned, since a signed char of 0x89 would become a negative int and print as
    // ffffff89. The width holds for one output only and is therefore set again for each byte.
    for (const unsigned char c : bytes)
        text << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c);
    return text.str();
}

// Lets a condition stand in a quoted XML attribute: name = '%p%' becomes name = &apos;%p%&apos;,
// and the XML parser turns it back before the query is used.
std::string Escape(const std::string& text)
{
    std::string result;
    // Each source character is replaced once, so the ampersand of an inserted entity is not
    // escaped again.
    for (const char c : text)
        result += c == '\'' ? "&apos;" : c == '<' ? "&lt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return result;
}

// Keeps the rows whose flags it is given, or cancels; counts its shows.
class VChosenPreview : public VPreview
{
public:
    explicit VChosenPreview(std::vector<bool> keep, bool goOn = true) : keep(std::move(keep)), goOn(goOn) {}
    // False makes the build end with a VUserException, as ThePreviewChoosesTheRows expects.
    bool ShowPreview(const std::wstring& title, const VIBDataHandlerParameter& rows, const std::wstring& columns) override
    {
        // What the tests look at later is copied here, since the arguments are references that
        // need not outlive the call.
        ++shows;
        lastTitle = title;
        lastColumns = columns;
        lastRowCount = rows.GetRowCount();
        return goOn;
    }
    std::vector<bool> GetSelection() override { return keep; }

    std::vector<bool> keep;
    bool goOn;
    int shows = 0;
    std::wstring lastTitle, lastColumns;
    std::size_t lastRowCount = 0;
};

// The fixture is made anew for each test, so rows and files that one test adds do not reach the
// next. Load turns template text into a builder, Build runs it against db and returns the
// resulting XML.
class ReportBuildTest : public ::testing::Test
{
protected:
    ReportBuildTest()
    {
        // Firebird lets rows go into a new table only after its creation is committed, so the
        // table and the inserts must not share a transaction.
        db.Run({"create table rep_item (id integer primary key, name varchar(200), made date, amount double precision,"
                " photo blob sub_type 0, mime_type varchar(64))"});
        // Called by QueriesCannotWrite: had it run, all amounts would be 0 and the sum in Count
        // would show it.
        db.Run({"create procedure rep_touch as begin update rep_item set amount = 0; end"});
        // The rows cover the edge cases: row 2 has no date and a negative amount, row 3 has no
        // amount and a BLOB that is empty but not null. Apostrophes are doubled for SQL only, so
        // ''a'' is stored as 'a'.
        db.Run({"insert into rep_item values (1, '" + std::string("<b>x</b> & \"q\" ''a'' {1+1}") +
                    "', date '2026-03-05', 1234567.25, x'" + Hex(PNG_BYTES) + "', 'image/png')",
                "insert into rep_item values (2, 'Дорога', null, -0.5, x'" + Hex(OTHER_BYTES) + "', 'image/png')",
                "insert into rep_item values (3, 'O''Brien', date '2026-12-31', null, x'', 'image/png')"});
    }

    std::unique_ptr<VXMLReportBuilder> Load(const std::string& text)
    {
        auto builder = std::make_unique<VXMLReportBuilder>(false);
        builder->Load(WriteTemplate(folder, text));
        return builder;
    }
    std::string Build(VXMLReportBuilder& builder, VProgressInterface* progress = nullptr)
    {
        return builder.BuildReport(Utf8ToWString(outFolder.string()), L"", db.GetDatabase(), progress);
    }
    std::string BuildText(const std::string& text) { return Build(*Load(text)); }
    // The names the query of the condition selects, through a report.
    std::vector<std::wstring> Names(const std::string& condition, const std::wstring& value)
    {
        // The attribute is delimited by double quotes and the condition is escaped, so a condition
        // may contain either kind of quote.
        const auto builder = Load("<report><QUERY sql=\"select name from rep_item where " + Escape(condition) +
                                  " order by id\"><r>%name%</r></QUERY></report>");
        builder->SetParameter(L"p", value);
        return XPathTexts(Build(*builder), "//r");
    }
    // An insert, a delete or a changed amount alters this text. At the start it stands for 3 rows
    // and 1234567.25 - 0.5 = 1234566.75, as sum leaves out the null of row 3.
    std::string Count() const { return db.SelectOne("select count(*) || '/' || sum(amount) from rep_item"); }

    VMeasurementDatabase db;
    VScratchFolder folder;
    // Initialised from folder, which therefore has to be declared first. The spaces and Cyrillic
    // letters are there for the file URIs, which must carry them percent-encoded.
    std::filesystem::path outFolder = folder / "вывод с пробелом";
};

// A sequence moves outside any transaction, so the read-only build alone does not keep a
// template from moving one: such a query is refused with its text in the report, the rest of the
// report is built, and the next trip still gets an identity of its own.
TEST_F(ReportBuildTest, AQueryThatMovesASequenceIsRefusedAndTheRestIsBuilt)
{
    // Writes a synthetic trip file and loads it. An empty report from the loader means that it had
    // nothing to complain about; the result tells whether the trip was loaded.
    const auto load = [this](const std::string& name) {
        const std::wstring path = db.TripPath(name);
        WriteSyntheticTrip(path, MeasurementTripSpec(300));
        bool loaded = false;
        const std::wstring report = LoadTrailToDatabase(db.GetDatabase(), VFileName(path), nullptr, false, {}, loaded);
        EXPECT_EQ(report, L"") << name;
        return loaded;
    };
    // The schema copy may already hold trips, so the final check counts from here: two loads have
    // to give trips + 2.
    const int trips = std::stoi(db.SelectOne("select count(*) from msr_trail"));
    ASSERT_TRUE(load("first.t6f"));
    // The server names the generator behind an identity column itself, so the name is looked up in
    // the system tables. The trim removes the padding, which would otherwise end up in the
    // statements below.
    const std::string generator = db.SelectOne("select trim(rdb$generator_name) from rdb$relation_fields "
                                               "where rdb$relation_name = 'MSR_TRAIL' and rdb$field_name = 'ID'");
    // A step of 0 reads the position without moving it, so the check can be repeated after every
    // attempt.
    const std::string position = "select gen_id(" + generator + ", 0) from rdb$database";
    const std::string before = db.SelectOne(position);
    const std::string refusal = "Запрос изменяет данные и не может быть выполнен";
    // A step back is the harmful one: with the sequence at 1 it would return to 0, and the next
    // trip would be given 1 again. The other spellings, in capitals with a comment inside and the
    // standard next value for, have to be recognised as well.
    const std::string moves[] = {
        "select gen_id(" + generator + ", -1) as n from rdb$database",
        "SELECT /* back */ GEN_ID(" + generator + ", -1) AS N FROM RDB$DATABASE",
        "select next value for " + generator + " as n from rdb$database",
    };
    for (const std::string& sql : moves)
    {
        SCOPED_TRACE(sql);
        const std::string built = BuildText("<report><a><QUERY sql='" + sql + "'><n>%n%</n></QUERY></a>"
                                            "<b><QUERY sql='select id from rep_item order by id'><r>%id%</r></QUERY></b>"
                                            "</report>");
        // The refusal stands in element a, where the rows would have gone, and no n is made from
        // the row template.
        EXPECT_EQ(XPathTexts(built, "/report/a"), std::vector<std::wstring>{Utf8ToWString(refusal)});
        EXPECT_TRUE(XPathTexts(built, "//n").empty());
        EXPECT_EQ(XPathTexts(built, "/report/b/r"), (std::vector<std::wstring>{L"1", L"2", L"3"}));
        // Compared inside the loop, so that a moved sequence is reported with the statement that
        // moved it.
        EXPECT_EQ(db.SelectOne(position), before);
    }
    EXPECT_TRUE(load("second.t6f"));
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail"), std::to_string(trips + 2));
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// Placeholders find their column whatever the case of the letters: %ID%, %name% and %Name% are all
// filled. A null arrives as empty text.
TEST_F(ReportBuildTest, RowsArriveExactlyAsTheDatabaseHoldsThem)
{
    // Dates in the user's form: a Russian user's, whatever the machine's own locale.
    const char* const previous = std::getenv("LC_ALL");
    // Copied before setenv, because changing the variable may invalidate the text that getenv
    // returned.
    const std::string saved = previous ? previous : "";
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    const std::string built = BuildText(
        "<report><rows><QUERY sql='select id, name, made, amount from rep_item order by id'>"
        "<row id='%ID%' name='%name%'><n>%Name%</n><m>%made%</m><a>%amount%</a></row></QUERY></rows></report>");
    // The pointer only tells here whether the variable was set. One that was not set is removed
    // again, since an empty LC_ALL is not the same as none.
    previous ? setenv("LC_ALL", saved.c_str(), 1) : unsetenv("LC_ALL");
    // The expected ids and names are read straight from the table, so the report is compared with
    // what the database really holds.
    const auto rows = db.Select("select id, name from rep_item order by id");
    std::vector<std::wstring> ids, names;
    for (const auto& row : rows)
    {
        ids.push_back(Utf8ToWString(row[0]));
        names.push_back(Utf8ToWString(row[1]));
    }
    // Checks the expected side itself: had the insert damaged the name, both sides would agree on
    // a wrong value.
    EXPECT_EQ(names[0], Utf8ToWString(TRICKY_NAME));
    EXPECT_EQ(XPathTexts(built, "//row/@id"), ids);
    EXPECT_EQ(XPathTexts(built, "//row/@name"), names);
    EXPECT_EQ(XPathTexts(built, "//row/n"), names);
    // An element b could only come from the name of row 1 being parsed as markup.
    EXPECT_EQ(XPathTexts(built, "//b").size(), 0u);
    EXPECT_EQ(XPathTexts(built, "//row/m"), (std::vector<std::wstring>{L"05.03.2026", L"", L"31.12.2026"}));
    // The amounts keep the decimal point even though the Russian locale writes a comma.
    EXPECT_EQ(XPathTexts(built, "//row/a"), (std::vector<std::wstring>{L"1234567.25", L"-0.5", L""}));
}

// Sets the two forms side by side: %amount% gives the number with a point, %#amount% gives it in
// the way of the locale.
TEST_F(ReportBuildTest, RawPlaceholdersUseTheSystemLocale)
{
    const char* const previous = std::getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    // LC_ALL is Russian only while the builder is made and loaded. Build runs after it has been
    // put back, so the locale has to be picked up before then.
    const auto builder = Load("<report><QUERY sql='select amount from rep_item where id = 1'>"
                              "<a>%amount%|%#amount%</a></QUERY></report>");
    previous ? setenv("LC_ALL", saved.c_str(), 1) : unsetenv("LC_ALL");
    const std::wstring text = XPathTexts(Build(*builder), "//a").at(0);
    EXPECT_EQ(text.substr(0, text.find(L'|')), L"1234567.25");
    // Only the first digit and the decimals are compared, which leaves the separator between the
    // groups of digits open.
    EXPECT_NE(text.find(L"|1"), std::wstring::npos);
    EXPECT_NE(text.find(L",25"), std::wstring::npos) << WStringToUtf8(text);
}

TEST_F(ReportBuildTest, ClassicDateFormsOnRequest)
{
    // The value, no in Russian, switches the user's date form off, so this test need not set a
    // locale.
    const std::string built = BuildText(
        "<report><parameter name='system_date_time_format' value='НЕТ'/>"
        "<QUERY sql='select made from rep_item where id = 1'><m>%made%</m></QUERY></report>");
    // The C locale's own date form has a two-digit year that cannot be read back: ISO instead.
    EXPECT_EQ(XPathTexts(built, "//m"), std::vector<std::wstring>{L"2026-03-05"});
}

TEST_F(ReportBuildTest, ValuesAreBoundNeverSpliced)
{
    // Spliced in, the value would give name = 'x' OR '1'='1' and select all three rows. Bound, it
    // is compared as one string that no row has.
    EXPECT_EQ(Names("name = '%p%'", L"x' OR '1'='1"), std::vector<std::wstring>{});
    EXPECT_EQ(Names("name = %p%", L"1 OR 1=1"), std::vector<std::wstring>{});
    // The quotes around the placeholder do not become part of the value, and the apostrophe inside
    // the value does not end the literal.
    EXPECT_EQ(Names("name = '%p%'", L"O'Brien"), std::vector<std::wstring>{L"O'Brien"});
    EXPECT_EQ(Names("name = %P%", L"Дорога"), std::vector<std::wstring>{L"Дорога"});
    // The outer percent signs stay wildcards around the bound value: %Bri% finds O'Brien.
    EXPECT_EQ(Names("name like '%%p%%'", L"Bri"), std::vector<std::wstring>{L"O'Brien"});
    // Binding does not take away the meaning of a percent sign within like: the pattern becomes
    // three wildcards and matches every row.
    EXPECT_EQ(Names("name like '%%p%%'", L"%"), (std::vector<std::wstring>{Utf8ToWString(TRICKY_NAME), L"Дорога", L"O'Brien"}));
}

// The same placeholder is filled in two ways: SetSqlFragment makes its text part of the statement,
// SetParameter binds it as a value.
TEST_F(ReportBuildTest, OnlySqlFragmentsAreSpliced)
{
    const std::string text = "<report><QUERY sql='select id from rep_item where %SQL_WAY_SECTIONS% order by id'>"
                             "<r>%id%</r></QUERY></report>";
    const auto spliced = Load(text);
    spliced->SetSqlFragment(L"SQL_WAY_SECTIONS", L"id in (1, 3)");
    EXPECT_EQ(XPathTexts(Build(*spliced), "//r"), (std::vector<std::wstring>{L"1", L"3"}));
    const auto bound = Load(text);
    bound->SetParameter(L"SQL_WAY_SECTIONS", L"id in (1, 3)");
    // Bound, the text id in (1, 3) is a single string where a condition is needed, so the build
    // fails instead of running it.
    EXPECT_THROW(Build(*bound), VException);
}

TEST_F(ReportBuildTest, NestedQueriesRunOncePerOuterRowWithItsValues)
{
    // The inner query does not select name, so %name% can only come from the outer row. Row 1
    // finds itself by its name with quotes in it only because the value is bound.
    const std::string built = BuildText(
        "<report><QUERY sql='select id, name from rep_item order by id'><o id='%id%'>"
        "<QUERY sql=\"select id, amount from rep_item where id = %id% and name = '%name%'\"><i id='%id%' a='%amount%'/>"
        "</QUERY></o></QUERY></report>");
    EXPECT_EQ(XPathTexts(built, "//o/@id"), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_EQ(XPathTexts(built, "//o/i/@id"), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_EQ(XPathTexts(built, "//o/i/@a"), (std::vector<std::wstring>{L"1234567.25", L"-0.5", L""}));
}

TEST_F(ReportBuildTest, QueriesCannotWrite)
{
    const std::string before = Count();
    const std::wstring notSelect = L"Разрешены только запросы SELECT.";
    struct Case
    {
        std::string sql;
        // Found in the error's description.
        std::wstring reason;
    };
    const Case cases[] = {
        {"insert into rep_item (id) values (9)", notSelect},
        {"update rep_item set amount = 1", notSelect},
        {"delete from rep_item", notSelect},
        {"execute procedure rep_touch", notSelect},
        // It would end the build's transaction, and the later queries would fail.
        {"commit", notSelect},
        // The server takes it for a query: only the read-only transaction stops it.
        {"execute block returns (n integer) as begin delete from rep_item; n = 1; suspend; end", L"read-only"},
    };
    // A second, harmless query follows each statement in the template, so a statement that got
    // through and ended the transaction would make itself felt there.
    for (const Case& c : cases)
    {
        try
        {
            BuildText("<report><QUERY sql='" + c.sql + "'><r/></QUERY><QUERY sql='select id from rep_item'><r/></QUERY>"
                      "</report>");
            // Reached only if the build went through. It records the failure without throwing, so
            // the handler below is not entered.
            ADD_FAILURE() << c.sql;
        }
        catch (const VException& e)
        {
            EXPECT_NE(e.GetDescription().find(c.reason), std::wstring::npos)
                << c.sql << ": " << WStringToUtf8(e.GetDescription());
        }
        // Counted after each statement, so that a write that slipped through is put down to the
        // right one.
        EXPECT_EQ(Count(), before) << c.sql;
    }
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(ReportBuildTest, RowTemplatesAndEmptyResults)
{
    const auto preview = std::make_shared<VChosenPreview>(std::vector<bool>{true, true, true});
    const auto builder = Load("<report><rows><QUERY sql='select id from rep_item order by id' preview='id=Номер'>"
                              "<row>%id%</row> text <!-- c --><?pi?></QUERY><total/></rows>"
                              "<none><QUERY sql='select id from rep_item where 1 = 0' preview='id=N'><row/></QUERY></none>"
                              "</report>");
    builder->SetPreviewHandler(preview);
    const std::string built = Build(*builder);
    // The rows are appended behind the children that the parent already has, so total comes first
    // although it follows the query in the template.
    EXPECT_EQ(XPathTexts(built, "/report/rows/*[1]/self::total").size(), 1u);
    EXPECT_EQ(XPathTexts(built, "/report/rows/row"), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_EQ(XPathTexts(built, "/report/none/*").size(), 0u);
    // Only the elements of a row template are repeated; the loose text beside them is dropped.
    EXPECT_EQ(built.find("text"), std::string::npos);
    // Both queries ask for a preview but only one is shown, since the second has no rows to choose
    // from.
    EXPECT_EQ(preview->shows, 1);
    EXPECT_EQ(preview->lastTitle, L"Предварительный просмотр");
    EXPECT_EQ(preview->lastColumns, L"id=Номер");
    EXPECT_EQ(preview->lastRowCount, 3u);
}

TEST_F(ReportBuildTest, ThePreviewChoosesTheRows)
{
    // The %s is a mark for withPreview and is replaced before the builder sees the template; %id%
    // is left for the builder.
    const std::string text = "<report><QUERY sql='select id from rep_item order by id' preview='%s'"
                             " preview_title='Выбор'><row>%id%</row></QUERY></report>";
    const auto withPreview = [&](const std::string& columns) {
        std::string result = text;
        result.replace(result.find("%s"), 2, columns);
        return Load(result);
    };
    const auto keep = std::make_shared<VChosenPreview>(std::vector<bool>{true, false, true});
    auto builder = withPreview("id=Номер");
    builder->SetPreviewHandler(keep);
    EXPECT_EQ(XPathTexts(Build(*builder), "//row"), (std::vector<std::wstring>{L"1", L"3"}));
    EXPECT_EQ(keep->lastTitle, L"Выбор");

    // Had this preview been asked, no row would be left. With an empty preview attribute it is not
    // shown and all three rows stay.
    const auto unused = std::make_shared<VChosenPreview>(std::vector<bool>{false, false, false});
    builder = withPreview("");
    builder->SetPreviewHandler(unused);
    EXPECT_EQ(XPathTexts(Build(*builder), "//row").size(), 3u);
    EXPECT_EQ(unused->shows, 0);

    builder = withPreview("id=Номер");
    builder->SetPreviewHandler(std::make_shared<VChosenPreview>(std::vector<bool>{}, false));
    try
    {
        Build(*builder);
        ADD_FAILURE();
    }
    catch (const VUserException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Построение ведомости прервано пользователем");
    }
    // The cancelled build leaves by an exception and still has to end its transaction.
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(ReportBuildTest, AStopDuringALongQueryEndsTheBuild)
{
    // Makes a thousand rows without a table, which stays below Firebird's limit of 1024 levels of
    // recursion. The less-than sign is escaped because the query stands in an attribute.
    const auto builder = Load("<report><QUERY sql='with recursive n(i) as (select 1 from rdb$database union all"
                              " select i + 1 from n where i &lt; 1000) select i from n'><r>%i%</r></QUERY></report>");
    VRecordingProgress progress;
    // Two nodes are checked before the rows, then every tenth row: the fifth row check stops.
    progress.StopAfter(6);
    try
    {
        Build(*builder, &progress);
        ADD_FAILURE();
    }
    catch (const VUserException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Построение ведомости прервано пользователем");
    }
    int asks = 0;
    for (const VProgressCall& call : progress.GetCalls())
        asks += call.operation == "GetStopFlag";
    // The two node checks and four row checks are let through, the seventh question gets the stop,
    // and nothing is asked after it.
    EXPECT_EQ(asks, 7);
    EXPECT_EQ(progress.Messages(0), std::vector<std::wstring>{builder->GetName()});
}

TEST_F(ReportBuildTest, BlobsBecomeFilesOrBase64)
{
    // The mark %m is replaced by the test, either with a further column or with nothing, so the
    // same query runs with and without a MIME type.
    const std::string query = "<QUERY sql='select id, photo%m from rep_item order by id'><p id='%id%'>%PHOTO%</p></QUERY>";
    const auto replace = [](std::string text, const std::string& mime) {
        text.replace(text.find("%m"), 2, mime);
        return text;
    };
    const std::string files =
        BuildText("<report><parameter name='embed_pictures' value='Нет'/>" + replace(query, ", mime_type") + "</report>");
    const std::filesystem::path blobs = outFolder / "blob";
    const std::vector<std::wstring> uris = XPathTexts(files, "//p");
    ASSERT_EQ(uris.size(), 3u);
    // Only two files are expected: the empty BLOB of row 3 gives empty text and no file.
    const std::string expected[] = {PNG_BYTES, OTHER_BYTES};
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path file = blobs / ("blob" + std::to_string(i) + ".png");
        std::ifstream stream(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), expected[i]);
        const std::string uri = WStringToUtf8(uris[i]);
        EXPECT_EQ(uri.rfind("file:///", 0), 0u) << uri;
        // Looks for a plain space and for bytes that UTF-8 uses for Cyrillic letters; either would
        // mean that the path was not encoded.
        EXPECT_EQ(uri.find_first_of(" \x80\x81\xd0\xd1"), std::string::npos) << uri;
        EXPECT_EQ(PercentDecode(uri.substr(7)), file.string());
    }
    EXPECT_EQ(uris[2], L"");
    EXPECT_FALSE(std::filesystem::exists(blobs / "blob2.png"));

    // Without the mime_type column the suffix falls back to .blb, and the numbers start from 0
    // again in the new build.
    BuildText("<report><parameter name='embed_pictures' value='Нет'/>" + replace(query, "") +
                                          "</report>");
    EXPECT_TRUE(std::filesystem::exists(blobs / "blob0.blb"));
    EXPECT_TRUE(std::filesystem::exists(blobs / "blob1.blb"));

    // Embedding is what happens when the parameter is left out. The cell then holds bare Base64,
    // without the data prefix that chart pictures get.
    const std::vector<std::wstring> embedded = XPathTexts(BuildText("<report>" + replace(query, ", mime_type") + "</report>"), "//p");
    ASSERT_EQ(embedded.size(), 3u);
    EXPECT_EQ(Base64Decode(WStringToUtf8(embedded[0])), PNG_BYTES);
    EXPECT_EQ(Base64Decode(WStringToUtf8(embedded[1])), OTHER_BYTES);
    EXPECT_EQ(embedded[2], L"");
}

TEST_F(ReportBuildTest, TheDatabaseIdentityMarksTheResult)
{
    db.Run({"insert into srv_db_info (db_id) values ('DB-42')"});
    const std::string built = BuildText("<?xml-stylesheet href='x'?><report/>");
    // The mark goes behind the instructions that the template already has and in front of the root
    // element.
    EXPECT_NE(built.find("<?xml-stylesheet href='x'?>\n<?db_id DB-42?>\n<report"), std::string::npos) << built;
}

} // namespace

namespace {

TEST_F(ReportBuildTest, AvailableValuesComeFromAReadOnlyQuery)
{
    // The first argument of GetAvailableValues is the position of the parameter, counted from 0.
    // The three queries are a good one, one with two columns and one that writes.
    const auto builder = Load("<report><parameter name='a' value='' avail_query='select name from rep_item order by id'/>"
                              "<parameter name='b' value='' avail_query='select id, name from rep_item'/>"
                              "<parameter name='c' value='' avail_query='insert into rep_item (id) values (9) returning id'/>"
                              "</report>");
    EXPECT_EQ(builder->GetAvailableValues(0, db.GetDatabase()),
              (std::vector<std::wstring>{Utf8ToWString(TRICKY_NAME), L"Дорога", L"O'Brien"}));
    try
    {
        builder->GetAvailableValues(1, db.GetDatabase());
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Запрос должен возвращать одно значение", 0), 0u);
    }
    const std::string before = Count();
    // The insert returns exactly one column, so the check on the number of columns would let it
    // pass; it has to fail for writing.
    EXPECT_ANY_THROW(builder->GetAvailableValues(2, db.GetDatabase()));
    EXPECT_EQ(Count(), before);
}

} // namespace
