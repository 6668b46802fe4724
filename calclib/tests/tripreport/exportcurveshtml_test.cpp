/*
 * Runs the HTML curve export on synthetic trips in modes 0 to 14, and just outside that range, and
 * checks the page, the returned text, the log and the progress calls. A trip is built from a spec,
 * written to a file and opened into a data set; the export then returns an empty text once its
 * page is written, or an error text and no page. The head of a page is searched by label, and the
 * table is read as rows with group numbers, where group 0 is the header. Log records and progress
 * windows pile up during a test, so checks on them follow the export they belong to.
 */
#include "calclib/tripreport/exportcurveshtml.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/tripreport/curvereporttest.h"
#include "t6flib/coords/speeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ExportCurvesHtmlTest : public VCurveReportTest
{
protected:
    // The first cell of each row group of the table's body: the curve numbers of modes 0 and 1.
    static std::vector<std::wstring> CurveNumbers(const VHtmlTable& table)
    {
        // A number is taken where the group changes to a new nonzero one: rows of groups 0, 0, 1,
        // 1, 2 give two entries, from the third and the fifth row. A row without cells adds
        // nothing but still moves the group on.
        std::vector<std::wstring> numbers;
        std::size_t group = 0;
        for (const VHtmlRow& row : table)
        {
            // The number is the text before the first line break of the cell. Without a break find
            // gives npos, and substr keeps the whole text.
            if (row.group != 0 && row.group != group && !row.cells.empty())
                numbers.push_back(row.cells[0].text.substr(0, row.cells[0].text.find(L'\n')));
            group = row.group;
        }
        return numbers;
    }
};

// What the page and the progress window of one mode must show on the wear trip. The labels are
// compared as a whole list, so an extra head line or a changed order fails as well as an absent
// one.
struct VModeCase
{
    int mode;
    std::wstring title;
    // Title of the progress window, not of the page: modes 8 and 12 have their own, the others
    // share CURVES.
    std::wstring progress;
    // The head lines after the file's bounds, by label.
    std::vector<std::wstring> labels;
};

const std::wstring CURVES = L"Экспорт кривых в таблицу HTML";

// The mode passed to the export is the one stored in the row, not the row's position. A mode added
// to the export needs a row here, a higher bound in the loops that stop at 14, and another value
// in place of 15 in the test of modes outside the range.
const VModeCase MODE_CASES[] = {
    {0, L"Кривые", CURVES, {L"Инструкция:", L"Источник износов:", L"Источник ШК:"}},
    {1, L"Кривые на станционных путях", CURVES, {L"Инструкция:", L"Источник износов:", L"Источник ШК:"}},
    {2, L"Попикетный износ на кривых", CURVES, {L"Источник износов:", L"Оценка износов:", L"Источник ШК:"}},
    {3, L"Позвеньевой износ на кривых", CURVES, {L"Источник износов:", L"Источник ШК:"}},
    {4, L"Участки ФПО на кривых", CURVES, {L"Инструкция:"}},
    {5, L"Распределение износа на кривых", CURVES, {L"Источник износов:"}},
    {6, L"Участки износа, превышающие порог", CURVES, {L"Источник износов:"}},
    {7, L"Участки износа нерабочей грани упорной нити, превышающие порог", CURVES,
     {L"Порог износа нерабочей грани:"}},
    {8, L"Модельные кривые", L"Экспорт модельных кривых в таблицу HTML", {}},
    {9, L"Сопряжение кривых", CURVES, {}},
    {10, L"Метки кривых", CURVES, {}},
    {11, L"Метки модельных кривых", CURVES, {}},
    {12, L"Прямые", L"Экспорт прямых в таблицу HTML", {}},
    {13, L"Участки износа с превышением порогов 5/12/15/20 мм", CURVES, {L"Источник износов:"}},
    {14, L"Пикеты с ограничением скорости", CURVES, {}},
};

// The labels of the head's lines after the file's bounds, in order.
std::vector<std::wstring> HeadLabels(const std::string& page)
{
    const std::wstring head = Utf8ToWString(HeadOf(page));
    std::vector<std::wstring> labels;
    const std::wstring open = L"<br><strong>";
    // The next search starts one character into the mark just found. The mark cannot overlap
    // itself, so no line is found twice and none is skipped.
    for (std::size_t at = head.find(open); at != std::wstring::npos; at = head.find(open, at + 1))
    {
        const std::size_t begin = at + open.size();
        labels.push_back(head.substr(begin, head.find(L"</strong>", begin) - begin));
    }
    return labels;
}

// The value of the head line of the label.
std::wstring HeadValue(const std::string& page, const std::wstring& label)
{
    const std::wstring head = Utf8ToWString(HeadOf(page));
    // The label is matched together with both tags and the space after them, so a label that
    // merely begins a longer one is not found.
    const std::wstring open = L"<br><strong>" + label + L"</strong> ";
    const std::size_t at = head.find(open);
    // An absent line reads as (none), which keeps it apart from a line that is there with an empty
    // value.
    if (at == std::wstring::npos)
        return L"(none)";
    // The value runs to the end of its line in the page. If no line end follows, the count becomes
    // very large and substr takes the rest of the head.
    const std::size_t begin = at + open.size();
    return head.substr(begin, head.find(L"\r\n", begin) - begin);
}

TEST_F(ExportCurvesHtmlTest, EveryModeHasItsTitlesAndItsHeadLinesInOrder)
{
    OpenTrip(CurveReportWearSpec());
    for (const VModeCase& c : MODE_CASES)
    {
        SCOPED_TRACE(c.mode);
        // The recorded windows are not cleared between modes, so the count is taken before the
        // call. The export must add exactly one, and back() is then the window of this mode.
        const std::size_t windowsBefore = windows.GetWindows().size();
        const std::string page = ExportPage(c.mode);
        ASSERT_EQ(windows.GetWindows().size(), windowsBefore + 1);
        EXPECT_EQ(windows.GetWindows().back().title, c.progress);
        EXPECT_NE(page.find(WStringToUtf8(L"<title>" + c.title + L"</title>")), std::string::npos);
        EXPECT_EQ(HeadLabels(page), c.labels);
    }
    // Each window opened by the fifteen exports must be closed again by now.
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportCurvesHtmlTest, HeadLinesShowTheOptionTextsAsStored)
{
    OpenTrip(CurveReportWearSpec());
    // The two scoped options stay alive to the end of the test and so cover the exports of modes
    // 0, 2 and 7 below.
    const VScopedDetectOption wearSource(L"WEAR_SOURCE", L"ППР");
    const VScopedCalcOption threshold(L"EXT_WEAR_THRESHOLD", L"12.75");
    // Nothing in this test sets this text. It is expected under two labels, the instruction in
    // mode 0 and the wear rating in mode 2.
    const std::wstring instruction = L"ГН-617";
    // The width source is read rather than set, so the check follows the value in force. The page
    // adds, in brackets, the title of the parameter that the data set names as its width source.
    const std::wstring width = VSingleton<VDetectOptions>::Instance().GetOption(L"WIDTH_SOURCE").GetValue();

    const std::string curves = ExportPage(0);
    EXPECT_EQ(HeadValue(curves, L"Инструкция:"), instruction);
    EXPECT_EQ(HeadValue(curves, L"Источник износов:"), L"ППР");
    EXPECT_EQ(HeadValue(curves, L"Источник ШК:"),
              width + L" (" + GetParameterTitle(dataSet.GetWidthSourceCode()) + L")");
    const std::string wear = ExportPage(2);
    EXPECT_EQ(HeadValue(wear, L"Оценка износов:"), instruction);
    // The threshold is written whole.
    EXPECT_EQ(HeadValue(ExportPage(7), L"Порог износа нерабочей грани:"), L"12 мм");
}

TEST_F(ExportCurvesHtmlTest, AModeOutsideTheRangeHasAnEmptyTitleAndNoHeader)
{
    OpenTrip();
    // The nearest values on either side of the valid range 0 to 14.
    for (int mode : {-1, 15})
    {
        SCOPED_TRACE(mode);
        const std::string page = ExportPage(mode);
        EXPECT_EQ(page.find("<title>"), std::string::npos);
        // With an empty title the heading's last line break stands directly before its closing
        // tag.
        EXPECT_NE(page.find("<br></h3>"), std::string::npos);
        EXPECT_EQ(page.find("<thead>"), std::string::npos);
        EXPECT_EQ(page.find("<th"), std::string::npos);
        EXPECT_NE(page.find("<table>"), std::string::npos);
    }
}

TEST_F(ExportCurvesHtmlTest, AMissingRequiredParameterEndsTheModeWithItsErrorAndNoFile)
{
    struct VCase
    {
        int mode;
        // The parameter whose title must follow the fixed beginning of the returned text.
        std::int32_t code;
        // The side wear needs the corrupt flags; no trip here has the rail-profile wear.
        bool corruptFlags;
    };
    const VCase cases[] = {{2, UNI_WEAR, false}, {3, UNI_WEAR, false}, {5, UNI_WEAR, false},
                           {7, PPR_IZN_EXT_LEFT, true}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        VSyntheticTripSpec spec = MakeCurveReportTripSpec();
        // Modes 2, 3 and 5 lose the flags, and their export stops at UNI_WEAR. Mode 7 keeps them
        // and stops at PPR_IZN_EXT_LEFT instead.
        if (!c.corruptFlags)
            std::erase(spec.codes, CORRUPT_BLOCK);
        // A new data set for each case, so that nothing loaded in one pass is still there in the
        // next.
        VDataSet tripData;
        WriteCurveReportTrip(Path("trip.t6f"), spec);
        ASSERT_TRUE(tripData.Open(VFileName(Path("trip.t6f")), 1));
        const std::wstring result = ExportCurvesHtml(c.mode, tripData, VFileName(Page(c.mode)), nullptr);
        // rfind from position 0 is a prefix test: it gives 0 if the text starts with the string
        // and npos otherwise. More text may follow the title.
        EXPECT_EQ(result.rfind(L"Не загружен параметр: " + GetParameterTitle(c.code), 0), 0u) << result;
        // Compared before the mode 0 export below, which works on the same data set.
        EXPECT_EQ(result, tripData.GetLastError());
        EXPECT_FALSE(Exists(Page(c.mode)));
        // The modes without them write their pages.
        EXPECT_EQ(ExportCurvesHtml(0, tripData, VFileName(Page(0)), nullptr), L"");
    }
}

// Without a database the station page takes the trip file's information; without its course
// the trip has no plan, which the curve page logs and goes on.
TEST_F(ExportCurvesHtmlTest, TheStationPageFallsBackToTheStoredInformationAndAMissingPlanIsLogged)
{
    VSyntheticTripSpec spec = MakeCurveReportTripSpec();
    std::erase(spec.codes, CORRUPT_BLOCK);
    OpenTrip(spec);
    EXPECT_EQ(Export(1), L"");
    EXPECT_TRUE(LoggedAt(L"Будет использована априорная информация, сохраненная в файле", LOG_LEVEL_WARN));
    EXPECT_EQ(Export(0), L"");
    EXPECT_TRUE(Exists(Page(0)));
    // The load is repeated here to obtain its error text, which is then looked up in the log. The
    // export met the same failure, yet returned an empty text and wrote its page.
    ASSERT_FALSE(dataSet.Load(PLAN));
    EXPECT_TRUE(LoggedAt(dataSet.GetLastError(), LOG_LEVEL_ERROR)) << dataSet.GetLastError();
}

// The curve trip stores its marked curves only.
TEST_F(ExportCurvesHtmlTest, TheModelCurvePagesNeedTheModelCurves)
{
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("curve.t6f", MakeCurveTripSpec())), 1)) << dataSet.GetLastError();
    // Mode 12, the straights, is refused for the same parameter as the two pages of model curves.
    for (int mode : {8, 11, 12})
    {
        SCOPED_TRACE(mode);
        const std::wstring result = Export(mode);
        EXPECT_EQ(result.rfind(L"Не загружен параметр: " + GetParameterTitle(MODEL_CURVES), 0), 0u) << result;
        EXPECT_FALSE(Exists(Page(mode)));
    }
    for (int mode : {0, 9, 10})
        EXPECT_EQ(Export(mode), L"") << mode;
}

// The trip's wear is all corrupt without its sensors: no curve has wear runs.
TEST_F(ExportCurvesHtmlTest, TheRunsPageLeavesOutCurvesWithoutWearRuns)
{
    OpenTrip();
    // Mode 6 on the same trip does have rows, so the empty body belongs to mode 13 and not to the
    // trip.
    EXPECT_EQ(ExportPage(13).find("<tbody>"), std::string::npos);
    EXPECT_NE(ExportPage(6).find("<tbody>"), std::string::npos);
}

TEST_F(ExportCurvesHtmlTest, ATripWithoutCurvesHasTheHeadTheHeaderAndAnEmptyTable)
{
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    spec.curveMarkBlocks.clear();
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("empty.t6f", spec)), 1)) << dataSet.GetLastError();
    // The file holds no curve marks, so an empty list is put in memory and marked as loaded. The
    // case tested is a list of 0 curves, not a parameter that fails to load.
    dataSet.GetCurveList(CURVE_MARKS).Assign({}, dataSet.GetFrameCount());
    dataSet.SetLoaded(CURVE_MARKS);
    const std::string page = ExportPage(0);
    EXPECT_FALSE(HeadOf(page).empty());
    const std::vector<VHtmlTable> tables = ReadHtmlTables(page);
    ASSERT_EQ(tables.size(), 1u);
    // Both rows of the table are header rows of group 0.
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_EQ(GroupRows(tables[0], 0).size(), 2u);
    EXPECT_EQ(page.find("<tbody>"), std::string::npos);
    EXPECT_TRUE(LoggedAt(L"Загружено 0 кривых", LOG_LEVEL_DEBUG));
}

TEST_F(ExportCurvesHtmlTest, ACurveWithBadMarksIsLeftOutAndTheNextKeepsItsNumber)
{
    OpenTrip();
    const VHtmlTable table = ExportTable(0);
    // The number is the curve's place in the list, not a count of the curves written: curve 2
    // drops out and curve 3 stays 3.
    EXPECT_EQ(CurveNumbers(table), (std::vector<std::wstring>{L"1", L"3", L"4"}));
    EXPECT_TRUE(LoggedAt(L"Кривая №2 имеет неверный порядок меток", LOG_LEVEL_ERROR));
    EXPECT_FALSE(LoggedAt(L"Кривая №3 имеет неверный порядок меток", LOG_LEVEL_ERROR));
    EXPECT_TRUE(LoggedAt(L"Загружено 4 кривых", LOG_LEVEL_DEBUG));
    // The stage and a step for each curve, the one left out too; the stage text keeps its
    // doubled word.
    std::vector<VProgressCall> gauge;
    // Messages are kept only if they start with the curve text, but each SetRange, SetPosition and
    // Step is kept. A step made outside the curve loop would therefore break the comparison.
    for (const VProgressCall& call : windows.GetProgress().GetCalls())
    {
        if (call.operation == "SetRange" || call.operation == "SetPosition" || call.operation == "Step" ||
            (call.operation == "SetMessage" && call.text.rfind(L"Экспорт кривой", 0) == 0))
            gauge.push_back(call);
    }
    // Two calls to set up the range 0 to 4, then a message and a step for each of the 4 curves: 10
    // calls in all.
    std::vector<VProgressCall> expected = {{"SetRange", 0, 4, L""}, {"SetPosition", 0, 0, L""}};
    for (int i = 1; i <= 4; ++i)
    {
        expected.push_back({"SetMessage", 0, 0, L"Экспорт кривой кривой " + std::to_wstring(i) + L" из 4"});
        expected.push_back({"Step", 0, 0, L""});
    }
    EXPECT_EQ(gauge, expected);
}

TEST_F(ExportCurvesHtmlTest, TheListsLoadMessagesFollowTheTableOneALine)
{
    // Two curves whose marks lie past the trip, which the list skips when it reads the file.
    VSyntheticTripSpec spec = MakeCurveReportTripSpec();
    const VSyntheticTrip written = WriteCurveReportTrip(Path("curves.t6f"), spec);
    {
        // This inner block ends the life of the editing data set before the same file is opened
        // for the export.
        VDataSet editing;
        ASSERT_TRUE(editing.Open(VFileName(written.fileName), 2)) << editing.GetLastError();
        ASSERT_TRUE(editing.Load(ABS_COORD));
        ASSERT_TRUE(editing.Load(CURVE_MARKS));
        std::vector<VCurve> curves = curvereporttrip::MarkedCurves();
        // Frames are counted from 0, so marks at frameCount + 10 to + 13 and + 100 to + 103 are
        // all past the last one. Both curves go after the marked ones, which is why the messages
        // name curves 5 and 6.
        for (std::uint64_t first : {written.frameCount + 10, written.frameCount + 100})
        {
            VCurve beyond;
            for (std::uint64_t i = 0; i < 4; ++i)
            {
                beyond.AddPlanMark(first + i, i == 1 || i == 2 ? 25 : 0);
                beyond.AddLevelMark(first + i, 0);
            }
            curves.push_back(beyond);
        }
        // The count passed is 1000 above the trip's own and so covers the highest mark, frameCount
        // + 103.
        editing.GetCurveList(CURVE_MARKS).Assign(curves, written.frameCount + 1000);
        editing.MarkChanged(CURVE_MARKS);
        ASSERT_TRUE(editing.Save()) << editing.GetLastError();
    }
    ASSERT_TRUE(dataSet.Open(VFileName(written.fileName), 1)) << dataSet.GetLastError();
    const std::string page = ExportPage(0);
    // Cutting the page at the end of the table proves the place of the messages too. Without that
    // tag substr would throw and the test would fail.
    const std::string tail = page.substr(page.find("</table>"));
    EXPECT_NE(tail.find(WStringToUtf8(L"<p>Кривая 5 пропущена: некорректная разметка<br>Кривая 6 пропущена: "
                                      L"некорректная разметка<br></p>")),
              std::string::npos)
        << tail;
}

TEST_F(ExportCurvesHtmlTest, WithoutTheExperimentalThresholdModeZeroHasNeitherItsHeadLineNorItsColumn)
{
    OpenTrip();
    const std::string page = ExportPage(0);
    EXPECT_EQ(HeadValue(page, L"Экспериментальная Vкр расчитана для порога Анп:"), L"(none)");
    // The search is case-sensitive: it would find the column title but not the head line, whose
    // label starts with a capital and is checked above.
    EXPECT_EQ(page.find(WStringToUtf8(L"эксп")), std::string::npos);
}

TEST_F(ExportCurvesHtmlTest, TheExperimentalThresholdAddsItsHeadLineAndColumnToModeZero)
{
    // A failed ASSERT inside the lambda leaves the lambda, not the test body.
    ExpectWithDebugOptions("CURVES_EXPERIMENTAL_ANP_HOME", "EXPERIMENTAL_ANP = 0.7\n", [this] {
        OpenTrip();
        const std::string curves = ExportPage(0);
        // The threshold 0.7 is written with six decimals.
        EXPECT_EQ(HeadValue(curves, L"Экспериментальная Vкр расчитана для порога Анп:"), L"0.700000");
        const std::vector<VHtmlTable> tables = ReadHtmlTables(curves);
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0].at(0).cells.back().text, L"Vкр эксп");
        EXPECT_EQ(CheckTableGrid(tables[0]), L"");
        // The first row of each group ends with the speed for the threshold.
        const VCurve& simple = dataSet.GetCurveList(CURVE_MARKS).GetItem(0);
        const std::vector<VHtmlRow> rows = GroupRows(tables[0], 1);
        ASSERT_EQ(rows.size(), 6u);
        // The expected speeds are asked from the curve itself with the same threshold: row 0 is
        // for the whole curve, row 3 for its part 0.
        EXPECT_EQ(rows[0].cells.back().text, SpeedToString(simple.GetSpeedForAnp(dataSet, 0.7f, WHOLE_CURVE)));
        EXPECT_EQ(rows[3].cells.back().text, SpeedToString(simple.GetSpeedForAnp(dataSet, 0.7f, 0)));
        // Row 1 lies between those two rows and must keep 14 cells, so a speed cell repeated in it
        // would show up here.
        EXPECT_EQ(rows[1].cells.size(), 14u);
        // Mode 1 has neither.
        const std::string station = ExportPage(1);
        EXPECT_EQ(station.find(WStringToUtf8(L"эксп")), std::string::npos);
        EXPECT_EQ(HeadValue(station, L"Экспериментальная Vкр расчитана для порога Анп:"), L"(none)");
    });
}

// Without corrupt flags the trip has no course, no plan and no side wear: every page is written
// as a grid or refused with a reason, none fails.
TEST_F(ExportCurvesHtmlTest, ATripWithoutItsCorruptFlagsGivesPagesOrReasons)
{
    VSyntheticTripSpec spec = MakeCurveReportTripSpec();
    std::erase(spec.codes, CORRUPT_BLOCK);
    OpenTrip(spec);
    for (int mode = 0; mode <= 14; ++mode)
    {
        SCOPED_TRACE(mode);
        std::wstring result;
        ASSERT_NO_THROW(result = Export(mode));
        // Page and empty text must go together both ways: a page beside an error text fails, and
        // so does an empty text without a page.
        EXPECT_EQ(Exists(Page(mode)), result.empty()) << result;
        if (result.empty())
        {
            EXPECT_EQ(CheckTableGrid(ReadHtmlTables(ReadBytes(Page(mode))).at(0)), L"");
        }
    }
}

TEST_F(ExportCurvesHtmlTest, EveryPageOfTheTripIsAGrid)
{
    OpenTrip(CurveReportWearSpec());
    for (int mode = 0; mode <= 14; ++mode)
    {
        SCOPED_TRACE(mode);
        const VHtmlTable table = ExportTable(mode);
        // A table without rows has no grid to check.
        if (table.empty())
            continue;
        EXPECT_EQ(CheckTableGrid(table), L"");
    }
}

} // namespace
