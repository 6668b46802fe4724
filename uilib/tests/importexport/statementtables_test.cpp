/*
 * Checks the statements made from a trip, from the default names and the typed-in texts up to
 * whole files on disk. The first tests call free functions on values built here, and the mean and
 * deviation table is written into memory so that its text can be compared exactly. The tests on
 * StatementWriterTest write a small trip, bind a VStatementWriter to a data set, a path and a
 * separator, and call one of its Write methods. Such a method returns an error text that is empty
 * on success, so the tests look at that text first and then read the file back as raw bytes, CSV
 * rows or HTML.
 */
#include "uilib/importexport/statementtables.h"
#include "uilib/importexport/statementwriter.h"

#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/zeroline.h"
#include "calclib/markers/waymarker.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/statistics/statistics.h"
#include "calclib/tests/dataset/tripwithkms.h"
#include "baselib/tests/fixtures/filerights.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(StatementTablesTest, DefaultPathAndWildcard)
{
    // The result is the report folder, the trip's name without folder and extension, an underscore
    // and the suffix. The trip's own folder, /data/trips, leaves no trace in it.
    EXPECT_EQ(GetStatementDefaultPath(VFileName(L"/home/u/Sledix3/report/", L""), VFileName(L"/data/trips/A.t6f"),
                                      L"ssko.csv"),
              L"/home/u/Sledix3/report/A_ssko.csv");
    // The filter depends on the extension alone, so the part of the name before the point does not
    // show up in it.
    EXPECT_EQ(GetStatementWildcard(L"ssko.csv"), L"Файлы *.csv|*.csv");
    EXPECT_EQ(GetStatementWildcard(L"mo_sko_params.html"), L"Файлы *.html|*.html");
}

TEST(StatementTablesTest, SectionTextsMustBeWholeNumbersInOrder)
{
    struct Case
    {
        VSectionTexts texts;
        std::wstring error;
    };
    // Spaces around a number are accepted, and a section may start and end at the same point, as
    // in the second case. The fifth case ends its km in the Cyrillic letter that looks like the
    // digit three, which must be refused as no number. The last two cases hold valid numbers in
    // the wrong order, first by km (13 before 12, although 0 m is less than 900 m) and then by
    // metres within one km.
    const Case cases[] = {
        {{L"12", L"100", L"13", L"20"}, L""},
        {{L" 12", L"0", L"12 ", L"0"}, L""},
        {{L"", L"100", L"13", L"20"}, L"В поле \"Начало участка, км\" должно быть целое число"},
        {{L"12", L"1.5", L"13", L"20"}, L"В поле \"Начало участка, м\" должно быть целое число"},
        {{L"12", L"100", L"1З", L"20"}, L"В поле \"Конец участка, км\" должно быть целое число"},
        {{L"12", L"100", L"13", L"-"}, L"В поле \"Конец участка, м\" должно быть целое число"},
        {{L"13", L"0", L"12", L"900"}, L"Начало участка лежит после его конца"},
        {{L"12", L"500", L"12", L"499"}, L"Начало участка лежит после его конца"},
    };
    for (const Case& c : cases)
    {
        VWaySection section;
        // A value that no case has as its input, so that a section changed by a failed read can be
        // told from an untouched one.
        section.start = VWayCoord(7, 7);
        EXPECT_EQ(ReadStatementSection(c.texts, section), c.error) << WStringToUtf8(c.texts.startKm);
        // Success must replace the seeded km, while an error must leave the caller's section as it
        // was.
        if (c.error.empty())
            EXPECT_EQ(section.start.km, WStringToInt(c.texts.startKm));
        else
            EXPECT_EQ(section.start, VWayCoord(7, 7));
    }
    // The loop compares just the km of the start, so one good input is checked here in full, with
    // its metres and its end.
    VWaySection section;
    ASSERT_EQ(ReadStatementSection({L"12", L"100", L"13", L"20"}, section), L"");
    EXPECT_EQ(section.start, VWayCoord(12, 100));
    EXPECT_EQ(section.end, VWayCoord(13, 20));
}

TEST(StatementTablesTest, ThinningStepsAreCheckedForTheChosenMode)
{
    struct Case
    {
        VThinningMode mode;
        std::wstring frames;
        std::wstring metres;
        std::wstring error;
        std::uint64_t frameStep;
        float lengthStep;
    };
    const std::wstring framesError = L"В поле \"По кадрам\" должно быть целое число не меньше 1";
    const std::wstring metresError = L"В поле \"По длине (м)\" должно быть целое число не меньше 0";
    // The text of a mode that is not chosen may be anything: "x" and "y" raise no error there and
    // its step stays 0. The lower limits differ, as 0 is refused for frames but accepted for
    // metres.
    const Case cases[] = {
        {THINNING_NONE, L"x", L"y", L"", 0, 0},
        {THINNING_BY_FRAMES, L"4", L"y", L"", 4, 0},
        {THINNING_BY_FRAMES, L"0", L"0", framesError, 0, 0},
        {THINNING_BY_FRAMES, L"-3", L"0", framesError, 0, 0},
        {THINNING_BY_FRAMES, L"", L"0", framesError, 0, 0},
        {THINNING_BY_LENGTH, L"x", L"0", L"", 0, 0},
        {THINNING_BY_LENGTH, L"1", L"25", L"", 0, 25},
        {THINNING_BY_LENGTH, L"1", L"-1", metresError, 0, 0},
        {THINNING_BY_LENGTH, L"1", L"2.5", metresError, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new object for each case, so that a step set by one case cannot pass for the result of
        // the next. After an error both steps must be 0.
        VThinning thinning;
        EXPECT_EQ(ReadThinning(c.mode, c.frames, c.metres, thinning), c.error) << WStringToUtf8(c.frames);
        EXPECT_EQ(thinning.frameStep, c.frameStep);
        EXPECT_EQ(thinning.lengthStep, c.lengthStep);
    }
}

// A record of km 12 between the metres.
VStatData Record(std::int16_t pk, float fromMetre, float toMetre, float base)
{
    VStatData record;
    record.km = 12;
    record.pk = pk;
    record.section.start = VWayCoord(12, fromMetre);
    record.section.end = VWayCoord(12, toMetre);
    // The pairs stand in the order of the table's columns, and an index into this list is also the
    // index of the pair in the checked array. Each mean is one more than the last and each
    // deviation half more than its mean, so a swapped column changes the text. With base 10, level
    // gets 10 and 10.5 and gauge gets 16 and 16.5.
    VStatMeanSd* pairs[] = {&record.level,          &record.shortLevel,    &record.pitRight, &record.pitLeft,
                            &record.alignmentRight, &record.alignmentLeft, &record.gauge};
    float value = base;
    for (VStatMeanSd* pair : pairs)
    {
        pair->mean = value;
        pair->sd = value + 0.5f;
        value += 1;
    }
    // The quarter keeps sigma apart from all the means and deviations, which end in .0 or .5 for
    // the whole and half bases used here.
    record.sigma = base + 0.25f;
    // Seven digits, one more than the table prints, so the cell is expected as 1.23457e+06.
    record.speedIndex = 1234567;
    return record;
}

std::string Table(const VStatistics& statistics, VMeanSdUnit unit, const std::array<bool, MEAN_SD_ITEM_COUNT>& checked,
                  const VWaySection& section, const std::wstring& separator)
{
    // The text gathered here begins directly with the first heading, without a byte order mark,
    // and its lines end in a bare LF. The files of the writer differ in both, see FileOf.
    VUtf8Stream out(false);
    WriteMeanSdTable(out, statistics, unit, checked, section, separator);
    return out.GetBuffer();
}

// The same km as in Record, so that whether a record falls into the section depends on the metres
// alone.
VWaySection Km12(float fromMetre, float toMetre)
{
    VWaySection section;
    section.start = VWayCoord(12, fromMetre);
    section.end = VWayCoord(12, toMetre);
    return section;
}

TEST(StatementTablesTest, MeanSdTableByPicketsWithOnlySigma)
{
    VStatistics statistics;
    // Ending exactly at the section start, inside, starting exactly at its end.
    statistics.GetPickets().Add(Record(1, 0, 100, 1));
    statistics.GetPickets().Add(Record(2, 100, 200, 2));
    statistics.GetPickets().Add(Record(3, 200, 300, 3));
    statistics.GetPickets().Add(Record(4, 300, 400, 4));
    std::array<bool, MEAN_SD_ITEM_COUNT> checked{};
    // Items 0 to 6 are the pairs of Record, 7 is sigma and 8 the speed index. A pair gives two
    // columns, the other two items one each.
    checked[7] = true;
    // Touching the section at a single point is not enough: the records 0-100 and 300-400 are left
    // out of the section 100-300, and the two between them stay. Their sigmas are 2 + 0.25 and 3 +
    // 0.25. Each line, the header too, ends with a separator.
    EXPECT_EQ(Table(statistics, MEAN_SD_BY_PICKET, checked, Km12(100, 300), L";"),
              "км;пк;Сигма;\n"
              "12;2;2.25;\n"
              "12;3;3.25;\n");
}

TEST(StatementTablesTest, MeanSdTableByKilometresHasNoPicketColumn)
{
    VStatistics statistics;
    statistics.GetKilometres().Add(Record(0, 0, 1000, 1.5f));
    std::array<bool, MEAN_SD_ITEM_COUNT> checked{};
    checked[1] = true;
    checked[8] = true;
    // Base 1.5 puts 2.5 and 3 into the second pair, the one chosen by item 1.
    EXPECT_EQ(Table(statistics, MEAN_SD_BY_KM, checked, Km12(0, 1000), L","),
              "км,Перекос МО,Перекос ССКО,СССП,\n"
              "12,2.5,3,1.23457e+06,\n");
    // The picket list is not looked at by kilometres.
    statistics.GetKilometres().Clear();
    statistics.GetPickets().Add(Record(1, 0, 100, 1));
    // With no kilometre records the header is still written and no row follows it, although a
    // picket record lies inside the section.
    EXPECT_EQ(Table(statistics, MEAN_SD_BY_KM, checked, Km12(0, 1000), L","), "км,Перекос МО,Перекос ССКО,СССП,\n");
}

TEST(StatementTablesTest, MeanSdColumnsFollowTheFixedOrder)
{
    VStatistics statistics;
    statistics.GetPickets().Add(Record(5, 400, 500, 10));
    std::array<bool, MEAN_SD_ITEM_COUNT> checked{};
    checked.fill(true);
    EXPECT_EQ(Table(statistics, MEAN_SD_BY_PICKET, checked, Km12(0, 1000), L";"),
              "км;пк;Уровень МО;Уровень ССКО;Перекос МО;Перекос ССКО;Просадка правая МО;Просадка правая ССКО;"
              "Просадка левая МО;Просадка левая ССКО;Рихтовка правая МО;Рихтовка правая ССКО;"
              "Рихтовка левая МО;Рихтовка левая ССКО;Ширина колеи МО;Ширина колеи ССКО;Сигма;СССП;\n"
              "12;5;10;10.5;11;11.5;12;12.5;13;13.5;14;14.5;15;15.5;16;16.5;10.25;1.23457e+06;\n");
    checked.fill(false);
    // Set in descending order on purpose of the check: the columns follow the index, so level
    // still comes before gauge.
    checked[6] = true;
    checked[0] = true;
    EXPECT_EQ(Table(statistics, MEAN_SD_BY_PICKET, checked, Km12(0, 1000), L";"),
              "км;пк;Уровень МО;Уровень ССКО;Ширина колеи МО;Ширина колеи ССКО;\n"
              "12;5;10;10.5;16;16.5;\n");
}

// The written statements of the short trip of the fixture.
class StatementWriterTest : public VTripWithKmsTest
{
protected:
    std::string Read(const std::wstring& path) const
    {
        // Binary mode keeps the byte order mark and the CR LF pairs as they are on disk. A file
        // that cannot be opened reads as an empty string.
        std::ifstream in(ToFsPath(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::wstring& path) const { return std::filesystem::exists(ToFsPath(path)); }
    // The number of cells of every line read back by Python's csv module, "n,n,..."; "error"
    // when it cannot read the file.
    std::string CsvWidths(const std::wstring& path, const std::string& separator) const
    {
        // A header of five cells followed by one row of five gives "5,5", and a blank line counts
        // as 0. The word "error" holds no digits, so it cannot be mistaken for a list of widths.
        std::vector<std::vector<std::string>> rows;
        try
        {
            rows = ReadCsvRows(path, separator);
        }
        catch (const std::runtime_error&)
        {
            return "error";
        }
        std::string result;
        for (const std::vector<std::string>& row : rows)
            result += (result.empty() ? "" : ",") + std::to_string(row.size());
        return result;
    }
    // The file a writer gives for these lines: the byte order mark and each line ended by CR LF.
    static std::string FileOf(const std::vector<std::string>& lines)
    {
        // The mark comes once, before the first line, and the last line is ended like the others.
        // An empty string in the list therefore stands for a blank line, a lone CR LF.
        std::string text = "\xEF\xBB\xBF";
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }
};

TEST_F(StatementWriterTest, MeasurementTableReadsBackWithAsManyCellsAsTheHeader)
{
    auto dataSet = Open(WriteTrip("A.t6f", 50));
    SetBridgeMarks(*dataSet, {3});
    // Both rounds write to the same path, so the second also shows that a file is replaced and not
    // added to: it must again have just five lines.
    for (const std::string separator : {",", ";"})
    {
        const std::wstring path = Path("A_measures.csv");
        VStatementWriter writer(*dataSet, path, Utf8ToWString(separator));
        VThinning thinning;
        thinning.frameStep = 50;
        ASSERT_EQ(writer.WriteMeasurements(VFileName(path), {RICH_RIGHT, LEVEL}, thinning, Section(0, 50), 0, true),
                  L"");
        const std::string text = Read(path);
        ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        // The header and four rows of frames 1, 51, 101 and 151, each as wide as the header.
        const std::string widths = CsvWidths(path, separator);
        ASSERT_NE(widths, "error");
        // The width of the header, up to the first comma of the list. It is taken from the file
        // and not fixed here, so the test holds for any number of columns as long as the rows
        // match it.
        const std::string first = widths.substr(0, widths.find(','));
        EXPECT_EQ(widths, first + "," + first + "," + first + "," + first + "," + first) << separator;
        // The chosen codes ascend whatever order they were given in.
        EXPECT_LT(text.find(WStringToUtf8(GetParameterTitle(LEVEL))),
                  text.find(WStringToUtf8(GetParameterTitle(RICH_RIGHT))));
    }
}

TEST_F(StatementWriterTest, TripThatDoesNotOpenWritesNothing)
{
    // Nothing has been opened in this data set, so the writer has no earlier trip to fall back on,
    // and all four calls must return the same text with the missing path.
    VDataSet dataSet;
    const std::wstring path = Path("out.csv");
    VStatementWriter writer(dataSet, path, L",");
    const VFileName missing(Path("missing.t6f"));
    const std::wstring error = L"Не удалось открыть файл для чтения (" + missing.GetPath() + L")";
    EXPECT_EQ(writer.WriteStatistics(missing), error);
    EXPECT_EQ(writer.WriteCurveMarks(missing), error);
    EXPECT_EQ(writer.WriteMeasurements(missing, {LEVEL}, VThinning(), Section(0, 50), 0, false), error);
    EXPECT_EQ(writer.WriteZeroLine(missing, ZEROLINE_PLAN), error);
    EXPECT_FALSE(Exists(path));
}

TEST_F(StatementWriterTest, MissingZeroLineNamesTheParameterAndWritesNothing)
{
    const VSyntheticTrip trip = WriteTrip("A.t6f", 50);
    auto dataSet = Open(trip);
    const std::wstring path = Path("A_zeroLinePlan.csv");
    VStatementWriter writer(*dataSet, path, L",");
    // The trip itself opens, so this error must come from the parameter and not from the file. The
    // zero line is not set as loaded, unlike in ZeroLinesListTheirPoints.
    EXPECT_EQ(writer.WriteZeroLine(VFileName(trip.fileName), ZEROLINE_PLAN),
              L"Не удалось загрузить параметр из файла: " + GetParameterTitle(ZEROLINE_PLAN));
    EXPECT_FALSE(Exists(path));
}

TEST_F(StatementWriterTest, MissingCodeOfTheStatementWritesNothing)
{
    const VSyntheticTrip trip = WriteTrip("A.t6f", 50);
    auto dataSet = Open(trip);
    const std::wstring path = Path("A_crvmarks.csv");
    VStatementWriter writer(*dataSet, path, L",");
    // The trip stores no curve marks.
    const std::wstring error = writer.WriteCurveMarks(VFileName(trip.fileName));
    // Checked on its own because the comparison after it would also hold for two empty texts.
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error, dataSet->GetLastError());
    EXPECT_FALSE(Exists(path));
}

// A folder nobody may write into while it lives: its bits without writing, held for this thread
// even when the tests run as root.
class VLockedFolder
{
public:
    // The rights member is constructed before this body runs and destroyed after the destructor's
    // body, so it exists both when the folder is locked and when it is opened again.
    explicit VLockedFolder(const std::filesystem::path& folder) : folder(folder)
    {
        // Replaces all the bits of the folder. Reading and entering it still work, but creating,
        // renaming or removing an entry needs the write bit that is missing now.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    // Gives the owner full access again, without which the folder's contents could not be removed
    // afterwards.
    ~VLockedFolder() { std::filesystem::permissions(folder, std::filesystem::perms::owner_all); }

    // To be asked before a test counts on a refused write. On false the folder may still be
    // writable, and the caller skips the test.
    bool Holds() const { return rights.Apply(); }

private:
    std::filesystem::path folder;
    VFileRightsApply rights;
};

TEST_F(StatementWriterTest, FailingWriteLeavesTheOldFile)
{
    const VSyntheticTrip trip = WriteTrip("A.t6f", 50);
    auto dataSet = Open(trip);
    std::filesystem::create_directories(folder / "locked");
    const std::wstring path = Path("locked/A_statistic.csv");
    // The temporary stream is closed at the end of this statement, so "old" is on disk before the
    // folder is locked.
    std::ofstream(ToFsPath(path)) << "old";
    {
        // The inner block ends the lock before the folder is looked at below. The skip returns
        // from the test, and the destructor unlocks the folder on that way out too.
        VLockedFolder locked(folder / "locked");
        if (!locked.Holds())
            GTEST_SKIP() << "the file rights cannot be held for this thread";
        VStatementWriter writer(*dataSet, path, L",");
        // Three kinds of statement go to the same path, and each must report the failure with that
        // path, whatever it writes.
        EXPECT_EQ(writer.WriteStatistics(VFileName(trip.fileName)), L"Не удалось сохранить файл: " + path);
        EXPECT_EQ(writer.WriteMeanSdStatement(VFileName(trip.fileName), 2), L"Не удалось сохранить файл: " + path);
        EXPECT_EQ(writer.WriteAprinfoReport(VFileName(trip.fileName)), L"Не удалось сохранить файл: " + path);
    }
    EXPECT_EQ(Read(path), "old");
    // The old file must be the only entry, so a failed write may not leave a partial or temporary
    // file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "locked"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(StatementWriterTest, StatisticsTableNumbersHaveAPointUnderACommaLocale)
{
    // Two thousand metres give a km of full length, and 1000 is the smallest number in which
    // grouping of thousands would show.
    const VSyntheticTrip trip = WriteTrip("A.t6f", 2000);
    auto dataSet = Open(trip);
    const std::wstring path = Path("A_statistic.csv");
    // The Russian locale writes a decimal comma and groups thousands. It must be installed on the
    // machine, as the constructor of std::locale throws otherwise. The call returns the locale it
    // replaces, which is kept for putting back.
    std::locale previous = std::locale::global(std::locale("ru_RU.UTF-8"));
    VStatementWriter writer(*dataSet, path, L";");
    // The error is kept and checked after the locale is restored. An ASSERT placed here would
    // return from the test on failure and leave the Russian locale set for the tests that follow.
    const std::wstring error = writer.WriteStatistics(VFileName(trip.fileName));
    std::locale::global(previous);
    ASSERT_EQ(error, L"");
    const std::string text = Read(path);
    // The two kms of the trip: "101;1000;" and the means with two decimals and a point.
    EXPECT_NE(text.find("\r\n101;1000;"), std::string::npos) << text;
    EXPECT_EQ(text.find("1 000"), std::string::npos);
    EXPECT_NE(text.find(".00"), std::string::npos) << text;
    EXPECT_EQ(CsvWidths(path, ";").find("error"), std::string::npos);
}

// Whether libxml2's HTML parser reads the page into a document with a body.
bool ParsesAsHtml(const std::string& page)
{
    // The pointer frees the document through xmlFreeDoc. The parser recovers from faulty markup,
    // so a true result means that a tree with a root element came out, not that the page is valid.
    // The flags keep it from printing messages and from using the network.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    return document && xmlDocGetRootElement(document.get()) != nullptr;
}

TEST_F(StatementWriterTest, EveryWriterGivesAFileThatReadsBack)
{
    auto dataSet = Open(WriteTrip("A.t6f", 50));
    SetBridgeMarks(*dataSet, {3, 7});
    // Taken from the open data set, so that the writers are asked for the very trip whose marks
    // were set above.
    const VFileName trip = dataSet->GetFileName();
    struct Case
    {
        const char* name;
        // Wraps the differing methods and arguments in one call that returns the error text. The
        // lambdas hold the trip name by reference, which is sound because they are called within
        // this test.
        std::function<std::wstring(VStatementWriter&)> write;
        bool html;
    };
    const Case cases[] = {
        {"opmarks.csv", [&](VStatementWriter& w) { return w.WriteCoordinates(trip); }, false},
        {"statistic.csv", [&](VStatementWriter& w) { return w.WriteStatistics(trip); }, false},
        {"mo_sko_params.csv", [&](VStatementWriter& w) { return w.WriteMeanSdStatement(trip, 1); }, false},
        {"mo_sko_params.html", [&](VStatementWriter& w) { return w.WriteMeanSdStatement(trip, 2); }, true},
        {"aprinfo_file.html", [&](VStatementWriter& w) { return w.WriteAprinfoReport(trip); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = Path(std::string("A_") + c.name);
        VStatementWriter writer(*dataSet, path, L",");
        ASSERT_EQ(c.write(writer), L"");
        const std::string text = Read(path);
        // Has to come before the HTML check, which cuts off three bytes and takes them to be the
        // mark.
        ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        if (c.html)
        {
            EXPECT_TRUE(ParsesAsHtml(text.substr(3)));
            continue;
        }
        const std::string widths = CsvWidths(path, ",");
        ASSERT_NE(widths, "error");
        EXPECT_FALSE(widths.empty());
    }
    // The marks' cells hold the separator and stay one cell each: every line as wide as the head.
    const std::string widths = CsvWidths(Path("A_opmarks.csv"), ",");
    // Three lines are expected, the head and one for each of the two marks, so the list has the
    // form "n,n,n". A separator left unquoted inside a cell would make its line wider than the
    // head.
    EXPECT_EQ(widths, widths.substr(0, widths.find(',')) + "," + widths.substr(0, widths.find(',')) + "," +
                          widths.substr(0, widths.find(',')));
}

TEST_F(StatementWriterTest, AprinfoDumpOfTheStoredBlock)
{
    VSyntheticTripSpec spec;
    spec.length = 50;
    spec.aprinfoBlocks = {10};
    const VFileName trip(WriteSyntheticTrip(Path("B.t6f"), spec).fileName);
    // Left unopened, so the dump has to be made from the trip name passed to the call.
    VDataSet dataSet;
    const std::wstring path = Path("B_aprinfo_dump.html");
    VStatementWriter writer(dataSet, path, L",");
    ASSERT_EQ(writer.WriteAprinfoDump(trip), L"");
    const std::string text = Read(path);
    EXPECT_TRUE(ParsesAsHtml(text.substr(3)));
    EXPECT_NE(text.find("APRINFO из файла"), std::string::npos);
}

// The a-priori information built from the database numbers the pickets of the table.
TEST_F(StatementWriterTest, MeanSdTableOverTheDatabaseReadsBack)
{
    VMeasurementDatabase database;
    const std::wstring trip = Path("M.t6f");
    WriteMeasurementTrip(trip);
    VDataSet dataSet;
    const std::wstring path = Path("M_ssko.csv");
    VStatementWriter writer(dataSet, path, L";");
    std::array<bool, MEAN_SD_ITEM_COUNT> checked{};
    checked[7] = true;
    VWaySection whole;
    // Wide enough to take in every picket of the trip without knowing its kilometres, and it shows
    // that a negative km is accepted as a start.
    whole.start = VWayCoord(-10000, 0);
    whole.end = VWayCoord(10000, 0);
    ASSERT_EQ(writer.WriteMeanSdTable(VFileName(trip), database.GetDatabase(), MEAN_SD_BY_PICKET, checked, whole), L"");
    const std::string text = Read(path);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "\xEF\xBB\xBFкм;пк;Сигма;\r\n");
    // Every line of three cells and the empty one after the last separator.
    const std::string widths = CsvWidths(path, ";");
    // Two lines would give "4,4", which is three characters, so a longer list means a header and
    // at least two rows. The text "error" also passes here but fails the next check, which allows
    // nothing except the digit 4 and commas.
    ASSERT_GT(widths.size(), 3u) << text;
    EXPECT_EQ(widths.find_first_not_of("4,"), std::string::npos) << widths;
}

// The curves stored in the trip: marks at the start, the body's ends and the end of each, the
// plan value turned into a radius, a left curve with negative values.
TEST_F(StatementWriterTest, CurveMarksOfTheStoredCurves)
{
    VSyntheticTripSpec spec;
    // The first curve starts at 100020, and its lengths 20, 40 and 20 put the other marks at
    // 100040, 100080 and 100100. The second runs the same way from 100150 to 100200, with a
    // negative radius.
    spec.curves = {{100020, 20, 40, 20, 500, 100, 0}, {100150, 10, 30, 10, -1000, 50, 0}};
    spec.curveMarkBlocks = {static_cast<std::uint32_t>(GetParameterBlockType(CURVE_MARKS))};
    const VSyntheticTrip trip = WriteTrip("C.t6f", 300, spec);
    auto dataSet = Open(trip);
    const std::wstring path = Path("C_crvmarks.csv");
    VStatementWriter writer(*dataSet, path, L";");
    ASSERT_EQ(writer.WriteCurveMarks(VFileName(trip.fileName)), L"");
    // The km is counted from one, so 100020 becomes km 101, metre 20. Value times radius is 50000
    // in both curves, 100 by 500 and -50 by -1000. Where the value is 0 there is no radius, and
    // its cell stays empty while the separator remains.
    EXPECT_EQ(Read(path),
              FileOf({";;кривизна;;;",
                      "№ кривой;№ метки;абс.к-та;км;м;значение;радиус;абс.к-та;км;м;значение",
                      "",
                      "1;1;100020.000000;101;20.000000;0.000000;;100020.000000;101;20.000000;0.000000",
                      ";2;100040.000000;101;40.000000;100.000000;500.000000;100040.000000;101;40.000000;100.000000",
                      ";3;100080.000000;101;80.000000;100.000000;500.000000;100080.000000;101;80.000000;100.000000",
                      ";4;100100.000000;101;100.000000;0.000000;;100100.000000;101;100.000000;0.000000",
                      "",
                      "2;1;100150.000000;101;150.000000;0.000000;;100150.000000;101;150.000000;0.000000",
                      ";2;100160.000000;101;160.000000;-50.000000;-1000.000000;100160.000000;101;160.000000;-50.000000",
                      ";3;100190.000000;101;190.000000;-50.000000;-1000.000000;100190.000000;101;190.000000;-50.000000",
                      ";4;100200.000000;101;200.000000;0.000000;;100200.000000;101;200.000000;0.000000",
                      ""}));
    // The first line has five separators and thus six cells, fewer than the eleven of the others.
    // The zeros are the blank lines after the head and after each curve.
    EXPECT_EQ(CsvWidths(path, ";"), "6,11,0,11,11,11,11,0,11,11,11,11,0");
}

// The profile marks stored in the trip, in their order, on the second km too.
TEST_F(StatementWriterTest, ProfileMarksOfTheStoredMarks)
{
    VSyntheticTripSpec spec;
    spec.profileMarks = {{100030, 1.5f, false}, {101250, -2.25f, true}};
    const VSyntheticTrip trip = WriteTrip("P.t6f", 1500, spec);
    auto dataSet = Open(trip);
    const std::wstring path = Path("P_profmarks.csv");
    VStatementWriter writer(*dataSet, path, L",");
    ASSERT_EQ(writer.WriteProfileMarks(VFileName(trip.fileName)), L"");
    // The marks are numbered from 1 and keep their sign. 101250 lies in the second km of the trip,
    // which gives km 102, metre 250.
    EXPECT_EQ(Read(path), FileOf({"№ метки,абс.к-та,км,м,величина", "1,100030.000000,101,30.000000,1.500000",
                                  "2,101250.000000,102,250.000000,-2.250000"}));
    EXPECT_EQ(CsvWidths(path, ","), "5,5,5");
}

// Coordinates keep their fraction and are not turned into powers of ten past a thousand km.
TEST_F(StatementWriterTest, WayMarkersWithTheirWholeCoordinates)
{
    const VSyntheticTrip trip = WriteTrip("W.t6f", 50);
    auto dataSet = Open(trip);
    VMultiData store;
    const std::pair<std::int32_t, double> markers[] = {{WAY_MARKER_KM, 100012.75}, {WAY_MARKER_RFID, 1234567.25}};
    for (std::size_t i = 0; i < std::size(markers); ++i)
    {
        VWayMarker marker;
        marker.type = markers[i].first;
        marker.absCoord = markers[i].second;
        // Gives the ids 0x65 and 0x66, which come back in hexadecimal in the texts below.
        marker.id = 0x65 + static_cast<std::int64_t>(i);
        marker.Save(store, MakeMultiDataKey(L"m", i, L""));
    }
    // The count is stored under the same prefix as the records, next to them, before Load is
    // called with that prefix.
    store.SetInt(L"m.recCount", static_cast<std::int64_t>(std::size(markers)));
    dataSet->GetWayMarkers().Load(store, L"m");
    // Set by hand because the markers come from the store above and not from the trip file.
    dataSet->SetLoaded(WAY_MARKERS);
    const std::wstring path = Path("W_waymarkers.csv");
    VStatementWriter writer(*dataSet, path, L";");
    ASSERT_EQ(writer.WriteWayMarkers(VFileName(trip.fileName)), L"");
    // The first cell keeps six decimals, while the text rounds to whole metres, 100012.75 to
    // 100013 and 1234567.25 to 1234567. There is no header, so the first marker is on the first
    // line.
    EXPECT_EQ(Read(path), FileOf({"100012.750000;км столб 0x65 с координатой 100013 м",
                                  "1234567.250000;Метка RFID 0x66 с координатой 1234567 м"}));
    EXPECT_EQ(CsvWidths(path, ";"), "2,2");
}

// Each zero line gives its inner points with their tags, the end points left out.
TEST_F(StatementWriterTest, ZeroLinesListTheirPoints)
{
    const VSyntheticTrip trip = WriteTrip("Z.t6f", 50);
    auto dataSet = Open(trip);
    // The points at 0 on both ends are the end points that must not appear in the file.
    VZeroLine plan(std::deque<point_t>{{0, 0}, {100010, 0}, {100020.5, 12.25}, {100030, 0}, {0, 0}});
    // The point is found by its coordinate. 100020.5 has an exact binary value, so it matches the
    // one in the list above. Points without a tag are written with 0.
    plan.SetPointTag(100020.5, 77);
    dataSet->GetZeroLine(ZEROLINE_PLAN) = plan;
    dataSet->GetZeroLine(ZEROLINE_LEVEL) = VZeroLine(std::deque<point_t>{{0, 0}, {100005, -40}, {0, 0}});
    dataSet->SetLoaded(ZEROLINE_PLAN);
    dataSet->SetLoaded(ZEROLINE_LEVEL);
    struct Case
    {
        std::int32_t code;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {ZEROLINE_PLAN, {"100010.000000,0.000000,0", "100020.500000,12.250000,77", "100030.000000,0.000000,0"}},
        {ZEROLINE_LEVEL, {"100005.000000,-40.000000,0"}},
    };
    for (const Case& c : cases)
    {
        // One path serves both cases. The level line has a single point after the three of the
        // plan, so a remnant of the first file would fail the comparison.
        const std::wstring path = Path("Z_zeroLine.csv");
        VStatementWriter writer(*dataSet, path, L",");
        ASSERT_EQ(writer.WriteZeroLine(VFileName(trip.fileName), c.code), L"") << c.code;
        EXPECT_EQ(Read(path), FileOf(c.lines)) << c.code;
    }
}

} // namespace
