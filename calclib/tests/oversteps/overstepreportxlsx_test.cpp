/*
 * Writes the three workbooks of an overstep report (oversteps, control records and kilometres) and
 * compares the cells read back with expected rows. The main fixture builds all scenarios once for
 * the suite, because reading workbooks back starts an outside program, and the tests then only
 * look up finished sheets. Kilometre records are put one after another and Finish makes the files.
 * Later tests check that the report lets go of its records, and what Finish does when a file
 * cannot be written.
 */
#include "calclib/oversteps/overstepreportxlsx.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/xlsxreadback.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "t6flib/tests/datafile/testfolder.h"

#include "baselib/core/exception.h"
#include "baselib/tables/overstepgroups.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <set>

namespace {

constexpr std::uint32_t GAUGE_CODE = 1;        // a main-category code of the statement
constexpr std::uint32_t SPREAD_CODE = 44;      // a control code compared in percent
constexpr std::uint32_t MEAN_CODE = 29;        // a control code compared by the difference
// Put on a kilometre of 0 points it gives the mark "-", where 0 points alone give "О".
constexpr std::uint32_t GRK_FAILURE_CODE = 10035;

// A test overstep placed on the test way: bound to the situation, with its way coordinate, norm,
// extent and centre time.
class VPlacedOverstep : public VKmTestOverstep
{
public:
    // The base takes the centre, so 590 to 610 is placed at 600. On the test way the absolute
    // coordinate 0 is the start of km 12, which makes that 12 km 600 m.
    VPlacedOverstep(std::uint32_t code, double from, double to, double norm, const VSituation& situation)
        : VKmTestOverstep(code, 2, (from + to) / 2)
    {
        start = from;
        end = to;
        norma = norm;
        time = 1700000000.25 + from;
        // Needs the absolute coordinate the base constructor has set. Binding comes last, when
        // every field assigned here has its value.
        wayCoord = situation.GetRealCoord(absCoord);
        Bind(situation);
    }
};

std::wstring Shown(double number)
{
    // Default stream formatting, at most six significant digits and no trailing zeros: 2.0 is "2"
    // and 1521.3 stays "1521.3". The expected number cells are compared in this form.
    return (boost::wformat(L"%1%") % number).str();
}

// The cells the statement of oversteps must hold for an overstep, with the shown categories.
VXlsxRow OverstepRow(const VBasicOverstep& o, const std::vector<VSpeedCategory>& categories)
{
    // Expected cells come from the overstep's own getters, so the comparison checks which columns
    // are written, in what order and as text or number, and not whether the getters are right. The
    // order here must match OverstepHeader.
    VXlsxRow row = {XlsxText(o.GetRoadCode()),    XlsxText(o.GetDirectionCode()), XlsxText(o.GetLineSpecializationText()),
                    XlsxText(o.GetWayClassText()), XlsxText(o.GetPchNum()),       XlsxText(o.GetTimeText()),
                    XlsxText(o.GetCarNumber()),   XlsxText(o.GetWayName()),       XlsxText(o.GetKmText()),
                    XlsxText(o.GetMetreText()),   XlsxText(o.GetFullTypeText()),  XlsxNumber(Shown(o.GetNorma())),
                    XlsxNumber(Shown(o.GetValue())), XlsxNumber(Shown(o.GetLength())), XlsxText(o.GetDegreeText()),
                    XlsxNumber(Shown(o.GetPenalty()))};
    // All speeds come first and then all restrictions, not in pairs by category, just as the
    // headings are arranged.
    for (VSpeedCategory category : categories)
        row.push_back(XlsxText(o.GetSpeedText(category)));
    for (VSpeedCategory category : categories)
        row.push_back(XlsxText(o.GetRestrictionSpeedText(category)));
    for (const std::wstring& text : {o.GetPassportRadiusText(), o.GetPassportLevelText(), o.GetOnSwitchText(),
                                     o.GetCommentText()})
        row.push_back(XlsxText(text));
    return TrimXlsxRow(row);
}

VXlsxRow Header(std::initializer_list<const wchar_t*> names)
{
    VXlsxRow row;
    for (const wchar_t* name : names)
        row.push_back(XlsxText(name));
    return row;
}

// Sixteen fixed columns, then the speed columns, then four more. Two categories give 16 + 4 + 4 =
// 24 columns, three give 26, and an empty list gives 20.
VXlsxRow OverstepHeader(std::initializer_list<const wchar_t*> speedColumns)
{
    VXlsxRow row = Header({L"Код дороги", L"Код направления", L"Специализация линии", L"Класс пути", L"Дистанция",
                           L"Дата проверки", L"№ ПС", L"№ Пути", L"Км", L"м", L"Тип", L"Норма", L"Величина",
                           L"Длина", L"Степень", L"Балл"});
    for (const wchar_t* name : speedColumns)
        row.push_back(XlsxText(name));
    for (const wchar_t* name : {L"Радиус", L"Уровень", L"Стрелка", L"Комментарий"})
        row.push_back(XlsxText(name));
    return row;
}

const VXlsxRow CONTROL_HEADER = Header(
    {L"№", L"Начало км;м", L"Конец км;м", L"Параметр", L"Величина факт/пасп", L"Разница", L"Результат контроля"});
const VXlsxRow KM_HEADER = Header({L"№ км", L"Пров. км", L"Длина", L"Баллы (ГРК)", L"Баллы (крив.)", L"Баллы (доп.)",
                                   L"Скорости", L"Ограничения", L"Оценка", L"Комментарий"});

boost::shared_ptr<VLiveParameter> Frame(double x)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->coord = x;
    return frame;
}

// Every statement scenario is written first and read back in one run of LibreOffice:
// - "main" under "УТН-436/р": km 12 with 750 m checked, two gauge oversteps of speed categories
//   0, 1 and 2 (one excluded "Близкое к предельному", the other later on the way and restricting
//   the passenger speed to 60), one excluded
//   for another reason, and control records (an excluded spread, a mean, a spread of norm 0);
// - "gn515": the same gauge oversteps under "ГН-515";
// - "empty": nothing put;
// - "grades": km 13 at each grade.
class OverstepReportXLSX : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. Everything the tests compare is left in the
    // static members, so a new scenario needs both its writing here and its file name in the list
    // that is read back.
    static void SetUpTestSuite()
    {
        // The process number keeps runs at the same time in separate folders. A folder left by an
        // earlier process of that number is removed first, so no old workbook can be read by
        // mistake.
        folder = std::filesystem::temp_directory_path() / ("overstepreportxlsx_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const VSituation situation(VSituationTestWay::Make());
        // Made current before the first record is built and kept until the function ends, so all
        // scenarios are written against the same test way.
        const VScopedCurrentSituation current(situation);

        VSpeeds speeds(120, 80);
        speeds.SetSpeed(SPEED_EMPTY_FREIGHT, 70);
        auto later = VPlacedOverstep(GAUGE_CODE, 590, 610, 1520, situation).Speeds(speeds).Restrict(VSpeeds(60, 80)).Value(1540).Length(20).Comment(L"Мост").Share();
        auto nearLimit = VPlacedOverstep(GAUGE_CODE, 90, 110, 1520, situation).Speeds(speeds).Value(1536).Length(20).Share();
        // This reason for exclusion is the one the statement still lists; the overstep below,
        // excluded for another reason, has to be missing from it.
        nearLimit->Exclude(L"Близкое к предельному");
        auto excluded = VPlacedOverstep(GAUGE_CODE, 300, 320, 1520, situation).Speeds(speeds).Share();
        excluded->Exclude(L"Отсечка записи ширины колеи");
        // Starts at 345.5 so that rounding shows: the control statement must give 12;346. Its norm
        // of 2 against a value of 2.5 makes the difference 25%.
        auto spread = VPlacedOverstep(SPREAD_CODE, 345.5, 400, 2.0, situation).Value(2.5).Comment(L"не в норме!").Share();
        spread->Exclude(L"Отсечка записи ширины колеи");
        auto mean = VPlacedOverstep(MEAN_CODE, 100, 200, 1520, situation).Value(1521.3).Share();
        auto spreadWithoutNorm = VPlacedOverstep(SPREAD_CODE, 700, 800, 0, situation).Value(0.5).Share();
        // Stored in the order of the expected rows, centre 100 before centre 600.
        statementOversteps = {nearLimit, later};

        {
            const VNormOptions options(L"УТН-436/р");
            mainKm = boost::make_shared<VLiveKmData>(12, 500, situation, INSTRUCTION_436);
            // The checked length comes from the frames: from 0 to 750 is 750 m, shown as 0.75 km.
            for (double x : {0, 250, 500, 750})
                mainKm->AddFrame(Frame(x));
            // Added out of order, with the one at 600 first, so the sorted rows show that the
            // report orders them itself.
            for (const auto& o : {later, spread, excluded, nearLimit, mean, spreadWithoutNorm})
                mainKm->AddOverstep(o);
            VOverstepReportXLSX report(folder.wstring(), L"main");
            report.Put(mainKm);
            report.Finish();

            VOverstepReportXLSX empty(folder.wstring(), L"empty");
            // Finished without a single Put, which still has to give three workbooks.
            empty.Finish();

            VOverstepReportXLSX grades(folder.wstring(), L"grades");
            // Each grade begins one point above the threshold of the grade over it: 0 points for
            // 5, threshold(5) + 1 for 4, threshold(4) + 1 for 3. The line after the loop goes past
            // the threshold of 3, to the lowest mark.
            for (int grade : {5, 4, 3})
                gradeKms.push_back(GradeKm(situation, grade == 5 ? 0 : GetKmGradeThreshold(INSTRUCTION_436, grade + 1, true) + 1));
            gradeKms.push_back(GradeKm(situation, GetKmGradeThreshold(INSTRUCTION_436, 3, true) + 1));
            gradeKms.push_back(GradeKm(situation, 0));
            // The same 0 points as the first kilometre, so the added overstep alone is responsible
            // for the different mark.
            gradeKms.back()->AddOverstep(VKmTestOverstep(GRK_FAILURE_CODE, 0, 1600).Share());
            for (const auto& km : gradeKms)
                grades.Put(km);
            grades.Finish();
        }
        {
            // The block above has ended its own options by now, so only ГН-515 is in force. The
            // kilometre is built anew for this instruction, while the two overstep objects are the
            // same as before.
            const VNormOptions options(L"ГН-515");
            auto km = boost::make_shared<VLiveKmData>(12, 500, situation, INSTRUCTION_GN515);
            km->AddOverstep(later);
            km->AddOverstep(nearLimit);
            VOverstepReportXLSX report(folder.wstring(), L"gn515");
            report.Put(km);
            report.Finish();
        }

        std::vector<std::filesystem::path> files;
        for (const char* name : {"main_oversteps", "main_control", "main_km", "empty_oversteps", "empty_control",
                                 "empty_km", "grades_km", "gn515_oversteps"})
            files.push_back(folder / (std::string(name) + ".xlsx"));
        sheets = ReadXlsxSheets(files);
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(folder);
        // Static members live until the program exits, so the shared records are released here,
        // with the suite that made them.
        statementOversteps.clear();
        mainKm.reset();
        gradeKms.clear();
    }

    // A km 13 record of one main overstep with the points.
    static boost::shared_ptr<VLiveKmData> GradeKm(const VSituation& situation, int points)
    {
        auto km = boost::make_shared<VLiveKmData>(13, 1500, situation, INSTRUCTION_436);
        km->AddOverstep(VKmTestOverstep(GAUGE_CODE, 2, 1500).Speeds(VSpeeds(160, 90)).Penalty(points).Share());
        return km;
    }

    // A name that was not read back in SetUpTestSuite makes at() throw, so a misspelt name cannot
    // pass as an empty sheet.
    static const VXlsxSheet& Sheet(const char* name) { return sheets.at(folder / (std::string(name) + ".xlsx")); }

    // The kilometre row of a record of km 13 without frames.
    static VXlsxRow GradeRow(const VLiveKmData& km, const wchar_t* mark)
    {
        // A record without frames has no checked length, hence the zeros in the second and third
        // cells. The points, restriction and comment are taken from the record, so the mark is the
        // one cell the caller has to state.
        return TrimXlsxRow({XlsxNumber(L"13"), XlsxNumber(L"0"), XlsxNumber(L"0"),
                            XlsxNumber(Shown(km.GetCategoryScore(MAIN_CATEGORY_CODES))), XlsxNumber(L"0"),
                            XlsxNumber(L"0"), XlsxText(L"160/90"),
                            XlsxText(km.GetCategoryRestriction(COUNTED_CODES_436).ToShortString()), XlsxText(mark),
                            XlsxText(km.GetCategoryText(COUNTED_CODES_436))});
    }

    static inline std::filesystem::path folder;
    static inline std::map<std::filesystem::path, VXlsxSheet> sheets;
    static inline std::vector<boost::shared_ptr<VBasicOverstep>> statementOversteps;
    static inline boost::shared_ptr<VLiveKmData> mainKm;
    static inline std::vector<boost::shared_ptr<VLiveKmData>> gradeKms;
};

} // namespace

TEST_F(OverstepReportXLSX, WithoutDataEveryWorkbookHoldsItsHeaderOnly)
{
    // The speed headings depend on the oversteps listed. With none there is no speed column at
    // all, and the header has its twenty fixed cells.
    EXPECT_EQ(Sheet("empty_oversteps"), VXlsxSheet{OverstepHeader({})});
    EXPECT_EQ(Sheet("empty_control"), VXlsxSheet{CONTROL_HEADER});
    EXPECT_EQ(Sheet("empty_km"), VXlsxSheet{KM_HEADER});
}

TEST_F(OverstepReportXLSX, ListsTheStatementOverstepsByCoordinateWithTheSpeedColumnsOfTheInstruction)
{
    // Category 2 is left out under "УТН-436/р" only; an overstep excluded for another reason
    // than "Близкое к предельному" is not listed, and the control records never are.
    const std::vector<VSpeedCategory> without2 = {SPEED_PASSENGER, SPEED_FREIGHT};
    // Three gauge oversteps were put and two are expected. The speed 70 of the third category was
    // set on them too, but it must give no column here.
    EXPECT_EQ(Sheet("main_oversteps"),
              (VXlsxSheet{OverstepHeader({L"Скор. пасс", L"Скор. груз", L"Огр. пасс", L"Огр. груз"}),
                          OverstepRow(*statementOversteps[0], without2), OverstepRow(*statementOversteps[1], without2)}));
    // Column 8, counted from 0, is the kilometre; it is written as text, unlike the number cells
    // of norm and value.
    EXPECT_EQ(Sheet("main_oversteps").at(1).at(8), XlsxText(L"12"));

    const std::vector<VSpeedCategory> with2 = {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_EMPTY_FREIGHT};
    // Kept in named strings because the header list takes plain pointers: the text has to live
    // until OverstepHeader has copied it.
    const std::wstring empty = L"Скор. " + SpeedCategoryName(SPEED_EMPTY_FREIGHT);
    const std::wstring emptyLimit = L"Огр. " + SpeedCategoryName(SPEED_EMPTY_FREIGHT);
    const VXlsxRow header =
        OverstepHeader({L"Скор. пасс", L"Скор. груз", empty.c_str(), L"Огр. пасс", L"Огр. груз", emptyLimit.c_str()});
    EXPECT_EQ(Sheet("gn515_oversteps"), (VXlsxSheet{header, OverstepRow(*statementOversteps[0], with2),
                                                    OverstepRow(*statementOversteps[1], with2)}));
}

TEST_F(OverstepReportXLSX, ControlRowsCompareValueAndNorm)
{
    // The excluded spread record is still listed; a norm of 0 has no percentage.
    const auto name = [](std::uint32_t code) { return XlsxText(GetOverstepShortName(code)); };
    // Rows are numbered by coordinate, not by arrival: the mean at 100 is first although the
    // spread was added earlier. The mean gives 1521.3 - 1520 = 1.3 and the spread 2.5 / 2 = 1.25,
    // shown as 25%. Rows without a comment read back with six cells under seven headings.
    EXPECT_EQ(Sheet("main_control"),
              (VXlsxSheet{CONTROL_HEADER,
                          {XlsxNumber(L"1"), XlsxText(L"12;100"), XlsxText(L"12;200"), name(MEAN_CODE),
                           XlsxText(L"1521.3/1520"), XlsxText(L"1.3")},
                          {XlsxNumber(L"2"), XlsxText(L"12;346"), XlsxText(L"12;400"), name(SPREAD_CODE),
                           XlsxText(L"2.5/2"), XlsxText(L"25%"), XlsxText(L"не в норме!")},
                          {XlsxNumber(L"3"), XlsxText(L"12;700"), XlsxText(L"12;800"), name(SPREAD_CODE),
                           XlsxText(L"0.5/0"), XlsxText(L"-")}}));
}

TEST_F(OverstepReportXLSX, KilometreRowsInArrivalOrder)
{
    // All three point cells are 0 and the mark is still "Н", not "О": the later gauge overstep
    // brings the restriction 60/80 seen beside it.
    EXPECT_EQ(Sheet("main_km"),
              (VXlsxSheet{KM_HEADER, TrimXlsxRow({XlsxNumber(L"12"), XlsxNumber(L"0.75"), XlsxNumber(L"750"),
                                                  XlsxNumber(L"0"), XlsxNumber(L"0"), XlsxNumber(L"0"),
                                                  XlsxText(L"120/80"), XlsxText(L"60/80"), XlsxText(L"Н"),
                                                  XlsxText(mainKm->GetCategoryText(COUNTED_CODES_436))})}));

    // ASSERT, since the rows below index five records and a shorter list would be read past its
    // end.
    ASSERT_EQ(gradeKms.size(), 5u);
    EXPECT_EQ(Sheet("grades_km"),
              (VXlsxSheet{KM_HEADER, GradeRow(*gradeKms[0], L"О"), GradeRow(*gradeKms[1], L"Х"),
                          GradeRow(*gradeKms[2], L"У"), GradeRow(*gradeKms[3], L"Н"), GradeRow(*gradeKms[4], L"-")}));
}

TEST_F(OverstepReportXLSX, AnOverstepIsNotKeptOnceItsKilometreIsPut)
{
    // The rows wait in files until Finish: along a long section the statement holds no overstep.
    const VSituation situation(VSituationTestWay::Make());
    const VScopedCurrentSituation current(situation);
    const VNormOptions options(L"УТН-436/р");
    // Has a file name of its own; the sheets the other tests use were read before any test began.
    VOverstepReportXLSX report(folder.wstring(), L"released");
    boost::weak_ptr<VBasicOverstep> listed;
    boost::weak_ptr<VBasicOverstep> control;
    {
        // This scope owns the kilometre and both oversteps. When it ends, the weak pointers can
        // stay alive only if the report has kept something.
        auto km = boost::make_shared<VLiveKmData>(12, 500, situation, INSTRUCTION_436);
        const auto gauge = VPlacedOverstep(GAUGE_CODE, 590, 610, 1520, situation).Value(1540).Share();
        const auto mean = VPlacedOverstep(MEAN_CODE, 100, 200, 1520, situation).Value(1521.3).Share();
        km->AddOverstep(gauge);
        km->AddOverstep(mean);
        listed = gauge;
        control = mean;
        report.Put(km);
    }
    EXPECT_TRUE(listed.expired());
    EXPECT_TRUE(control.expired());
    // The rows are already counted before Finish: one gauge overstep in the statement and one mean
    // in the control list, though both objects are gone.
    EXPECT_EQ(report.GetStatementRowCount(), 1u);
    EXPECT_EQ(report.GetControlRowCount(), 1u);
    report.Finish();
    EXPECT_TRUE(report.IsFinished());
}

// Writing failures: nothing stored, the failure said in the system's words.
class OverstepReportXLSXFiles : public VTestFolder
{
};

TEST_F(OverstepReportXLSXFiles, AFolderThatCannotBeWrittenFailsEveryWorkbookAndIsLogged)
{
    // A path below a regular file cannot be written, not even by root.
    WriteBytes(Path("file"), "x");
    const std::wstring unwritable = Path("file") + L"/statements";
    {
        VOverstepReportXLSX report(unwritable, L"trip");
        try
        {
            // All three file names must appear in the details, so the failure of one workbook does
            // not stop the attempt at the others.
            report.Finish();
            FAIL() << "no failure reported";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Не удалось записать ведомость");
            for (const wchar_t* file : {L"trip_oversteps.xlsx", L"trip_control.xlsx", L"trip_km.xlsx"})
                EXPECT_NE(e.GetDetails().find(file), std::wstring::npos) << e.GetDetails();
        }
        EXPECT_FALSE(report.IsFinished());
    }
    // Counted once the report has been destroyed: one entry for the whole report and not one for
    // each workbook.
    EXPECT_EQ(CountLogged(L"Ведомость отступлений не записана"), 1u);
}

TEST_F(OverstepReportXLSXFiles, AWorkbookThatCannotBePutInPlaceLeavesNoTemporaryFileAndTheOthersWritten)
{
    // A directory under the workbook's name blocks that one file, while the folder itself stays
    // writable for the other two.
    std::filesystem::create_directory(folder / "trip_km.xlsx");
    {
        VOverstepReportXLSX report(FromFsPath(folder), L"trip");
        try
        {
            report.Finish();
            FAIL() << "no failure reported";
        }
        catch (const VException& e)
        {
            EXPECT_NE(e.GetDetails().find(L"trip_km.xlsx"), std::wstring::npos);
            EXPECT_EQ(e.GetDetails().find(L"trip_control.xlsx"), std::wstring::npos);
        }
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        // Exactly three names, so nothing temporary remains, and trip_km.xlsx among them is still
        // the directory.
        EXPECT_EQ(names, (std::set<std::string>{"trip_control.xlsx", "trip_km.xlsx", "trip_oversteps.xlsx"}));
        EXPECT_TRUE(std::filesystem::is_directory(folder / "trip_km.xlsx"));

        // Once the way is free, a second call writes all three.
        std::filesystem::remove(folder / "trip_km.xlsx");
        // A failed Finish leaves the report usable: its rows are kept, and the call can be
        // repeated after the obstacle is gone.
        report.Finish();
        EXPECT_TRUE(report.IsFinished());
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "trip_km.xlsx"));
    }
    // The report was finished in the end, so the earlier failure, already given to the caller as
    // an exception, is not logged as an unwritten statement.
    EXPECT_FALSE(Logged(L"Ведомость отступлений не записана"));
}
