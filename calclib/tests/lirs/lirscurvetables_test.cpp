#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsfpo.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

using lirscurvetrip::FrameAt;

const std::wstring BAD_MARKS = L"Кривая №3 имеет неверный порядок меток";
const std::wstring OUTSIDE = L"Кривая №11 лежит за пределами границ пути";
const std::vector<std::wstring> SKIPPED = {BAD_MARKS, OUTSIDE};

// The trip of the curve tables, its processor writing into a folder of the test's own, the
// marked curves loaded and both wear channels entered as worn nowhere.
class LirsCurveTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tripPath = Utf8ToWString((folder / "trip.t6f").string());
        WriteLirsCurveTrip(tripPath);
        fs::create_directories(folder / "export");
        fs::create_directories(folder / "package");
        processor = std::make_unique<VLIRS_Processor>(tripPath, Utf8ToWString((folder / "export").string()));
        processor->workFolder = (folder / "package").string() + "/";
        ASSERT_TRUE(processor->dataSet->Load(CURVE_MARKS));
        ASSERT_EQ(processor->dataSet->GetCurveList(CURVE_MARKS).GetCount(), lirscurvetrip::CURVE_COUNT);
        // As the curve table of the package leaves it.
        processor->sideTrackCurves = {lirscurvetrip::SIDE_TRACK + 1};
        SetWear(UNI_WEAR, [](double) { return 0.0; });
        SetWear(UNI_WEAR_UNLOADED, [](double) { return 0.0; });
        // The gauge the trip measures.
        processor->dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
    }

    // The channel entered as loaded with wear(x) at every frame; NaN marks a frame corrupt.
    void SetWear(std::int32_t code, const std::function<double(double)>& wear)
    {
        VDataSet& data = *processor->dataSet;
        const VTemplateParameter<double>& coordinates = data.GetAbsCoord();
        const std::size_t frames = coordinates.GetCount();
        VParameter& parameter = data.GetParameter(code);
        parameter.Create(frames, 1, 0.0f);
        for (std::size_t f = 0; f < frames; ++f)
        {
            const double w = wear(coordinates.GetItem(f));
            parameter.GetItem(f) = std::isnan(w) ? 0.0f : static_cast<float>(w);
        }
        parameter.ResetCaches();
        for (std::size_t f = 0; f < frames; ++f)
            parameter.GetCorrupt()->Set(f, std::isnan(wear(coordinates.GetItem(f))));
        data.SetLoaded(code);
    }

    // Wear `value` over [from, to] (both included), `other` elsewhere.
    static std::function<double(double)> Over(double from, double to, double value,
                                              const std::function<double(double)>& other = nullptr)
    {
        return [=](double x) { return x >= from && x <= to ? value : other ? other(x) : 0.0; };
    }

    // The lines of a table of the package folder (CP1251, CR LF), without their line ends.
    std::vector<std::wstring> Lines(const std::string& name) const
    {
        const std::string bytes = ReadBytes(fs::u8path(processor->workFolder) / name);
        std::vector<std::wstring> lines;
        std::size_t from = 0;
        for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
            lines.push_back(Cp1251ToWString(bytes.substr(from, end - from)));
        EXPECT_EQ(from, bytes.size()) << name << " does not end with CR LF";
        return lines;
    }

    // The info.xml text of the package description.
    std::string InfoXml() const
    {
        const std::string path = processor->workFolder + "info.xml";
        processor->WriteInfoXml(L"ctr", path);
        return ReadBytes(fs::u8path(path));
    }

    VMultiData& Store() { return processor->dataSet->GetRepairEstimation(); }

    // The curve figures read the norms of the instruction.
    const VNormOptions options{L"УТН-436/р"};
    VScratchFolder folder;
    std::wstring tripPath;
    std::unique_ptr<VLIRS_Processor> processor;
};

// The fields of a line that holds no quoted text.
std::vector<std::wstring> Fields(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    std::size_t from = 0;
    for (std::size_t end; (end = line.find(L';', from)) != std::wstring::npos; from = end + 1)
        fields.push_back(line.substr(from, end - from));
    fields.push_back(line.substr(from));
    return fields;
}

// Fields first to last (counted from 1 as the columns) joined by ";".
std::wstring Columns(const std::vector<std::wstring>& fields, std::size_t first, std::size_t last)
{
    std::wstring text;
    for (std::size_t i = first; i <= last; ++i)
        text += (i == first ? L"" : L";") + fields.at(i - 1);
    return text;
}

const std::wstring ELEMENT_HEADER =
    L"id;RBKm;RBM;REKm;REM;HBKm;HBM;HEKm;HEM;RCBKm;RCBM;RCEKm;RCEM;HCBKm;HCBM;HCEKm;HCEM;RLen;HLen;RCLen;HCLen;"
    L"Angle;Rmin;Ravg;Rmax;Rstdv;Hmin;Havg;Hmax;Hstdv;Smin;Savg;Smax;Sstdv;Wmin;Wavg;Wmax;Wstdv;BHavg1;BHmax1;"
    L"BHlen1;BHavg2;BHmax2;BHlen2;PHavg1;PHmax1;BRlen1;PHavg2;PHmax2;BRlen2;AnpP;AnpC;danp_pass;danp_gruz;Ppl;"
    L"Plev;F;Psi;ACrdKm;ACrdM;PsiCrdKm;PsiCrdM;Vpz_pass;Vpz_gruz;Apz;Vkr;VkrC;Vpr;Viz;Vsp;Vdp;VdpC";

const std::wstring PICKET_HEADER = L"id;PicketKm;PicketNum;izn_s;izn_max;Savg;Smax;danp_pass;danp_gruz;VLimP;VLimGr";
const std::wstring WEAR_HEADER = L"id;S_Km;S_m;E_Km;E_m;Len_section;Wear_max;Porog;Thread";

TEST_F(LirsCurveTablesTest, PicketRowsFollowThePicketsOfEachWrittenCurve)
{
    // The simple curve (200-520 m) is worn 4 mm.
    SetWear(UNI_WEAR, Over(200, 520, 4));
    const VDebugLogCapture log;
    processor->WritePicketTable();
    const std::vector<std::wstring> lines = Lines("picket.csv");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], PICKET_HEADER);
    // It covers pickets 3 to 6 of km 12 (100 m each from 0 m), with the set speeds (the temporary
    // restriction over 300-400 m is none) of which 4 mm of wear restricts none.
    EXPECT_EQ(lines[1], L"1;12;3;4;4;1520.0;1520.0;0.00;0.00;120;80");
    EXPECT_EQ(lines[2], L"1;12;4;4;4;1520.0;1520.0;0.00;0.00;120;80");
    EXPECT_EQ(lines[3], L"1;12;5;4;4;1520.0;1520.0;0.00;0.00;120;80");
    EXPECT_EQ(lines[4], L"1;12;6;4;4;1520.0;1520.0;0.00;0.00;120;80");
    std::set<std::wstring> ids;
    std::vector<std::wstring> equal;
    std::vector<std::wstring> noFreight;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::wstring> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 11u) << WStringToUtf8(lines[i]);
        ids.insert(fields[0]);
        if (fields[0] == L"6")
            equal.push_back(Columns(fields, 1, 3));
        if (fields[0] == L"10")
            noFreight.push_back(Columns(fields, 1, 3) + L";" + Columns(fields, 10, 11));
    }
    // Curves 3 (bad marks), 4 (side track) and 11 (outside the way) have none.
    EXPECT_EQ(ids, (std::set<std::wstring>{L"1", L"2", L"5", L"6", L"7", L"8", L"9", L"10"}));
    // The curve over 1600-1840 m covers pickets 7 to 9 of km 13; the first begins at 1599.9 m,
    // before the curve, and keeps its number.
    EXPECT_EQ(equal, (std::vector<std::wstring>{L"6;13;7", L"6;13;8", L"6;13;9"}));
    // From 2400 m on freight trains have no set speed.
    EXPECT_EQ(noFreight, (std::vector<std::wstring>{L"10;14;5;60;-1", L"10;14;6;60;-1"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), SKIPPED);
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"picket.csv"});
    const std::string info = InfoXml();
    EXPECT_NE(info.find("<name>picket.csv</name>"), std::string::npos) << info;
    EXPECT_NE(info.find(WStringToUtf8(L"Попикетная информация по ширине колеи и износу")), std::string::npos) << info;
}

// The differences of unbalanced acceleration at mark 1, of each speed kind, on a curve whose
// first level mark pair ends on the straight before the curve (lirscurvetrip::DisplacedLevelCurve):
// worked out by hand from the set speeds 120/80 km/h and the measured geometry at the two marks.
//   Plan mark 1 at 300 m lies on the circular part of the simple curve's geometry (260-460 m),
//   more than half the 48 m mean window inside it: curvature K = 50000 / 600 = 83.333, elevation
//   h = 100 mm. Level mark 1 at 170 m lies on the straight, the window [146, 194] m short of the
//   entry transition at 200 m: K = 0, h = 0.
//   Unbalanced acceleration a = V^2 K / 650000 - 0.0061 h:
//   passenger: 120^2 * 83.333 / 650000 - 0.0061 * 100 = 1.846154 - 0.61 = 1.236154, at 170 m 0;
//   freight:    80^2 * 83.333 / 650000 - 0.0061 * 100 = 0.820513 - 0.61 = 0.210513, at 170 m 0.
//   The differences a(plan mark 1) - a(level mark 1), rounded to 0.01: 1.24 and 0.21.
// The curve covers pickets 2 (cut to 150 m) to 6 (cut to 560 m) of km 12, worn nowhere, at the
// set speeds; its number follows the fixture's curves.
TEST_F(LirsCurveTablesTest, PicketRowsGiveTheAccelerationDifferenceOfEachSpeedKind)
{
    VCurveList& curves = processor->dataSet->GetCurveList(CURVE_MARKS);
    curves.Add(lirscurvetrip::DisplacedLevelCurve());
    const std::wstring id = std::to_wstring(curves.GetCount());
    processor->WritePicketTable();
    std::vector<std::wstring> rows;
    for (const std::wstring& line : Lines("picket.csv"))
        if (line.starts_with(id + L";"))
            rows.push_back(line);
    const std::wstring tail = L";0;0;1520.0;1520.0;1.24;0.21;120;80";
    EXPECT_EQ(rows, (std::vector<std::wstring>{id + L";12;2" + tail, id + L";12;3" + tail, id + L";12;4" + tail,
                                               id + L";12;5" + tail, id + L";12;6" + tail}));
}

TEST_F(LirsCurveTablesTest, WearSectionsByRailLevelAndStart)
{
    // The simple curve (200-520 m): 2 mm over 280-400 m rising to 3 mm over 300-340 m on the outer
    // rail, and exactly 20 m of 5 mm closing inside the curve on the inner one. The curve over
    // 1600-1840 m: a corrupt frame at 1700.25 m splits a worn stretch. The one over 1900-2030 m
    // turns the other way. The one over 2045-2175 m: a stretch still open at the last frame
    // examined (2174.75 m) from 2154.75 m. The side-track curve (1100-1230 m) is worn too.
    SetWear(UNI_WEAR,
            Over(300, 340, 3,
                 Over(280, 400, 1.6,
                      Over(1650, 1750, 1, Over(1940, 1980, 1, Over(2154.75, 2190, 1, Over(1140, 1180, 5)))))));
    SetWear(UNI_WEAR_UNLOADED, Over(350, 370, 5, Over(1950, 1980, 1)));
    processor->dataSet->GetParameter(UNI_WEAR).GetCorrupt()->Set(FrameAt(1700.25), true);
    const VDebugLogCapture log;
    processor->WriteWearSections();
    EXPECT_EQ(Lines("wearsections.csv"), (std::vector<std::wstring>{
                                             WEAR_HEADER,
                                             L"1;12;280;12;400;120.0;3;0;Левая",
                                             L"1;12;280;12;400;120.0;3;1;Левая",
                                             L"1;12;300;12;340;40.0;3;2;Левая",
                                             L"6;13;650;13;700;50.0;1;0;Левая",
                                             L"6;13;701;13;750;49.5;1;0;Левая",
                                             L"7;13;940;13;980;40.0;1;0;Правая",
                                             L"7;13;950;13;980;30.0;1;0;Левая",
                                             L"8;14;154;14;174;20.0;1;0;Левая",
                                         }));
    // The side-track curve is left out without a word.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), SKIPPED);
    const std::string info = InfoXml();
    EXPECT_NE(info.find(WStringToUtf8(L"Участки износа с превышением порога")), std::string::npos) << info;
}

TEST_F(LirsCurveTablesTest, ACurveTurningNeitherWayHasItsOuterRailOnTheLeft)
{
    // An S-curve of equal parts each way: the plan marks sum to 0.
    VCurve curve;
    const double at[] = {1600, 1620, 1660, 1680, 1700, 1720, 1760, 1780};
    const double plan[] = {0, 25, 25, 0, 0, -25, -25, 0};
    for (std::size_t i = 0; i < 8; ++i)
    {
        curve.AddPlanMark(FrameAt(at[i]), plan[i]);
        curve.AddLevelMark(FrameAt(at[i]), 0);
    }
    ASSERT_EQ(curve.GetOrientation(), 0);
    processor->dataSet->GetCurveList(CURVE_MARKS).Assign({curve}, processor->dataSet->GetAbsCoord().GetCount());
    SetWear(UNI_WEAR, Over(1630, 1660, 1));
    SetWear(UNI_WEAR_UNLOADED, Over(1700, 1740, 1));
    processor->WriteWearSections();
    EXPECT_EQ(Lines("wearsections.csv"),
              (std::vector<std::wstring>{WEAR_HEADER, L"1;13;630;13;660;30.0;1;0;Левая",
                                         L"1;13;700;13;740;40.0;1;0;Правая"}));
}

TEST_F(LirsCurveTablesTest, ElementRowsGiveEachTransitionToTheElementThatOwnsIt)
{
    const VDebugLogCapture log;
    processor->WriteElementTable();
    const std::vector<std::wstring> lines = Lines("element.csv");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], ELEMENT_HEADER);
    EXPECT_EQ(Fields(lines[0]).size(), 72u);
    std::vector<std::vector<std::wstring>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        rows.push_back(Fields(lines[i]));
        ASSERT_EQ(rows.back().size(), 72u) << WStringToUtf8(lines[i]);
        // F and Vsp are always empty.
        EXPECT_EQ(rows.back()[56], L"");
        EXPECT_EQ(rows.back()[69], L"");
    }
    // One row for each simple curve, two for each compound one; 3 (bad marks), 4 (side track)
    // and 11 (outside the way) have none.
    std::vector<std::wstring> ids;
    for (const auto& row : rows)
        ids.push_back(row[0]);
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"1", L"2", L"2", L"5", L"5", L"6", L"6", L"7", L"8", L"9", L"10"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), SKIPPED);

    // The simple curve: its bounds, lengths and all four transition groups of 60 m.
    EXPECT_EQ(Columns(rows[0], 1, 21),
              L"1;12;200;12;520;12;200;12;520;12;260;12;460;12;260;12;460;320.0;320.0;200.0;200.0");
    for (std::size_t column : {41, 44, 47, 50})
        EXPECT_EQ(rows[0][column - 1], L"60.0") << column;
    for (std::size_t column : {39, 40, 42, 43, 45, 46, 48, 49})
        EXPECT_NE(rows[0][column - 1], L"") << column;

    // Sharper first: the inner transition 700-730 m ends the first element.
    EXPECT_EQ(Columns(rows[1], 2, 13), L"12;600;12;730;12;600;12;730;12;640;12;700");
    EXPECT_NE(rows[1][41], L"");
    EXPECT_EQ(rows[1][43] + L";" + rows[1][49], L"30.0;30.0");
    EXPECT_EQ(Columns(rows[2], 2, 5), L"12;730;12;840");
    EXPECT_EQ(Columns(rows[2], 39, 41), L";;0");
    EXPECT_EQ(Columns(rows[2], 45, 47), L";;0");
    EXPECT_NE(rows[2][41], L"");
    EXPECT_EQ(rows[2][43], L"40.0");

    // The opposite comparison (1345-1375 m) and equal values (1700-1740 m): the inner transition
    // begins the second element.
    using VInner = std::tuple<std::size_t, const wchar_t*, const wchar_t*>;
    for (const auto& [first, start, length] : {VInner{3, L"13;345", L"30.0"}, VInner{5, L"13;700", L"40.0"}})
    {
        EXPECT_EQ(Columns(rows[first], 4, 5), start) << first;
        EXPECT_EQ(Columns(rows[first], 42, 44), L";;0") << first;
        EXPECT_EQ(Columns(rows[first], 48, 50), L";;0") << first;
        EXPECT_EQ(Columns(rows[first + 1], 2, 3), start) << first;
        EXPECT_NE(rows[first + 1][38], L"") << first;
        EXPECT_EQ(rows[first + 1][40], length) << first;
        EXPECT_EQ(rows[first + 1][46], length) << first;
    }
    // Ppl and Plev are the curve's, on each of its rows.
    for (std::size_t first : {1, 3, 5})
        EXPECT_EQ(Columns(rows[first], 55, 56), Columns(rows[first + 1], 55, 56)) << first;

    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"element.csv"});
    const std::string info = InfoXml();
    EXPECT_NE(info.find(WStringToUtf8(L"Данные об элементах кривой")), std::string::npos) << info;
    EXPECT_NE(info.find("<item name=\"VdpC\">VdpC</item>"), std::string::npos) << info;
}

TEST_F(LirsCurveTablesTest, ATripWithoutCurvesGivesTheHeaderLinesAloneRegistered)
{
    processor->dataSet->GetCurveList(CURVE_MARKS).Assign({}, processor->dataSet->GetAbsCoord().GetCount());
    processor->WritePicketTable();
    processor->WriteWearSections();
    EXPECT_EQ(Lines("picket.csv"), std::vector<std::wstring>{PICKET_HEADER});
    EXPECT_EQ(Lines("wearsections.csv"), std::vector<std::wstring>{WEAR_HEADER});
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"picket.csv", L"wearsections.csv"}));
}

TEST_F(LirsCurveTablesTest, RepairAssessmentPicketsAreCopiedRecordByRecord)
{
    VMultiData& store = Store();
    store.SetInt(L"ctrfpo.picket.recCount", 2);
    store.SetInt(L"ctrfpo.picket.0.id", 12);
    store.SetInt(L"ctrfpo.picket.0.PicketKm", 7);
    store.SetInt(L"ctrfpo.picket.0.PicketNum", 3);
    // An integer where a double belongs reads as 0.
    store.SetInt(L"ctrfpo.picket.0.izn_s", 5);
    store.SetDouble(L"ctrfpo.picket.0.izn_max", 6.25);
    store.SetDouble(L"ctrfpo.picket.0.Savg", 1521.04);
    store.SetDouble(L"ctrfpo.picket.0.Smax", 1530);
    store.SetDouble(L"ctrfpo.picket.0.danp_pass", 0.125);
    store.SetDouble(L"ctrfpo.picket.0.danp_gruz", -0.3);
    store.SetInt(L"ctrfpo.picket.0.VLimP", 100);
    store.SetDouble(L"ctrfpo.picket.0.VLimGr", 80);
    const VDebugLogCapture log;
    processor->WritePicketTableFpo();
    EXPECT_EQ(Lines("picket.csv"), (std::vector<std::wstring>{PICKET_HEADER,
                                                              L"12;7;3;0.0;6.2;1521.0;1530.0;0.12;-0.30;100;0",
                                                              L"0;0;0;0.0;0.0;0.0;0.0;0.00;0.00;0;0"}));
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

TEST_F(LirsCurveTablesTest, RepairAssessmentWearSectionsQuoteTheirThread)
{
    VMultiData& store = Store();
    store.SetInt(L"ctrfpo.wearsections.recCount", 3);
    store.SetInt(L"ctrfpo.wearsections.0.id", 4);
    store.SetInt(L"ctrfpo.wearsections.0.S_Km", 9000000000);
    store.SetDouble(L"ctrfpo.wearsections.0.S_m", 12.5);
    store.SetInt(L"ctrfpo.wearsections.0.E_Km", 13);
    store.SetDouble(L"ctrfpo.wearsections.0.E_m", 40.6);
    store.SetDouble(L"ctrfpo.wearsections.0.Len_section", 28.06);
    store.SetDouble(L"ctrfpo.wearsections.0.Wear_max", 7.4);
    store.SetDouble(L"ctrfpo.wearsections.0.Porog", 6);
    store.SetString(L"ctrfpo.wearsections.0.Thread", L"Левая");
    store.SetString(L"ctrfpo.wearsections.1.Thread", L"Пра;вая");
    processor->WriteWearSectionsFpo();
    EXPECT_EQ(Lines("wearsections.csv"), (std::vector<std::wstring>{WEAR_HEADER,
                                                                    L"4;9000000000;12;13;41;28.1;7;6;Левая",
                                                                    L"0;0;0;0;0;0.0;0;0;\"Пра;вая\"",
                                                                    L"0;0;0;0;0;0.0;0;0;"}));
}

TEST_F(LirsCurveTablesTest, RepairAssessmentCountsBelowOneOrAbsurdGiveTheHeaderAlone)
{
    const struct
    {
        std::int64_t count;
        bool logged;
    } cases[] = {{0, false}, {-1, false}, {-9223372036854775807 - 1, false}, {MAX_FPO_RECORD_COUNT + 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        Store().SetInt(L"ctrfpo.picket.recCount", c.count);
        Store().SetInt(L"ctrfpo.wearsections.recCount", c.count);
        const VDebugLogCapture log;
        processor->WritePicketTableFpo();
        processor->WriteWearSectionsFpo();
        EXPECT_EQ(Lines("picket.csv"), std::vector<std::wstring>{PICKET_HEADER});
        EXPECT_EQ(Lines("wearsections.csv"), std::vector<std::wstring>{WEAR_HEADER});
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        ASSERT_EQ(errors.size(), c.logged ? 2u : 0u);
        for (const std::wstring& error : errors)
            EXPECT_NE(error.find(std::to_wstring(c.count)), std::wstring::npos) << error;
        if (c.logged)
        {
            EXPECT_NE(errors[0].find(L"ctrfpo.picket.recCount"), std::wstring::npos) << errors[0];
            EXPECT_NE(errors[1].find(L"ctrfpo.wearsections.recCount"), std::wstring::npos) << errors[1];
        }
    }
    // Absent, the tables hold the header alone too.
    Store() = VMultiData();
    processor->WritePicketTableFpo();
    EXPECT_EQ(Lines("picket.csv"), std::vector<std::wstring>{PICKET_HEADER});
}

TEST_F(LirsCurveTablesTest, ElementMetresRoundOnlyInTheirFormatAndSpeedListsJoinTheirSpeeds)
{
    // A curve from 999.5 m of km 12 over the speed change at 1000 m.
    VAprinfo& aprinfo = processor->dataSet->GetAprinfo();
    for (std::size_t i = 0; i < aprinfo.speedList.GetCount(); ++i)
        aprinfo.speedList.GetItem(i).spd = aprinfo.speedList.GetItem(i).base < 1000 ? VSpeeds(60, 50) : VSpeeds(80, 70);
    VCurve curve;
    for (const double at : {999.5, 1020.0, 1100.0, 1120.0})
    {
        const bool inner = at == 1020 || at == 1100;
        curve.AddPlanMark(FrameAt(at), inner ? 50 : 0);
        curve.AddLevelMark(FrameAt(at), inner ? 50 : 0);
    }
    processor->dataSet->GetCurveList(CURVE_MARKS).Assign({curve}, processor->dataSet->GetAbsCoord().GetCount());
    processor->WriteElementTable();
    const std::vector<std::wstring> lines = Lines("element.csv");
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::wstring> row = Fields(lines[1]);
    ASSERT_EQ(row.size(), 72u);
    EXPECT_EQ(Columns(row, 1, 5), L"1;12;1000;13;120");
    EXPECT_EQ(Columns(row, 63, 64), L"60\\80;50\\70");
}

TEST_F(LirsCurveTablesTest, ElementExtremesWithoutAFrameStandAtTheElementsStart)
{
    // A model curve's largest psi comes from its marks, at no frame.
    VCurveList& curves = processor->dataSet->GetCurveList(CURVE_MARKS);
    curves.GetItem(0).isModel = true;
    processor->sideTrackCurves = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    processor->WriteElementTable();
    const std::vector<std::wstring> lines = Lines("element.csv");
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::wstring> row = Fields(lines[1]);
    ASSERT_EQ(row.size(), 72u);
    EXPECT_EQ(Columns(row, 61, 62), L"12;200");
}

TEST_F(LirsCurveTablesTest, RepairAssessmentElementsCopyTheirKeysByType)
{
    VMultiData& store = Store();
    store.SetInt(L"ctrfpo.element.recCount", 2);
    store.SetInt(L"ctrfpo.element.0.id", 9);
    // A double under an integer column and an integer under a double one read as 0.
    store.SetDouble(L"ctrfpo.element.0.RBKm", 12);
    store.SetInt(L"ctrfpo.element.0.RBM", 250);
    store.SetDouble(L"ctrfpo.element.0.REM", 999.5);
    store.SetDouble(L"ctrfpo.element.0.RLen", 200.04);
    store.SetDouble(L"ctrfpo.element.0.Hstdv", 1.234);
    store.SetDouble(L"ctrfpo.element.0.danp_pass", 0.456);
    store.SetDouble(L"ctrfpo.element.0.danp_gruz", -0.1);
    store.SetDouble(L"ctrfpo.element.0.F", 5);
    store.SetInt(L"ctrfpo.element.0.Vsp", 70);
    store.SetInt(L"ctrfpo.element.0.VdpC", 60);
    processor->WriteElementTableFpo();
    const std::vector<std::wstring> lines = Lines("element.csv");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], ELEMENT_HEADER);
    const std::vector<std::wstring> row = Fields(lines[1]);
    ASSERT_EQ(row.size(), 72u);
    EXPECT_EQ(Columns(row, 1, 5), L"9;0;0;0;1000");
    EXPECT_EQ(row[17], L"200.0");
    EXPECT_EQ(row[29], L"1.23");
    EXPECT_EQ(Columns(row, 53, 57), L"0.46;-0.10;0.0;0.0;");
    EXPECT_EQ(Columns(row, 70, 72), L"70;0;60");
    // A record without keys: 0 in every integer and metre column, 0.0 or 0.00 in the others.
    EXPECT_EQ(lines[2], L"0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.00;"
                        L"0.0;0.0;0.0;0.00;0.0;0.0;0.0;0.00;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;"
                        L"0.0;0.00;0.00;0.0;0.0;;0.0;0;0;0;0;0;0;0.0;0;0;0;0;0;0;0");
}

TEST_F(LirsCurveTablesTest, ATableThatCannotBeMadeThrowsItsName)
{
    processor->workFolder = (folder / "missing" / "folder").string() + "/";
    const struct
    {
        std::function<void()> write;
        const wchar_t* details;
    } cases[] = {
        {[this] { processor->WriteElementTable(); }, L"Не удалось создать файл element.csv"},
        {[this] { processor->WriteElementTableFpo(); }, L"Не удалось создать файл element.csv (ФПО)"},
        {[this] { processor->WritePicketTable(); }, L"Не удалось создать файл picket.csv"},
        {[this] { processor->WritePicketTableFpo(); }, L"Не удалось создать файл picket.csv (ФПО)"},
        {[this] { processor->WriteWearSections(); }, L"Не удалось создать файл wearsections.csv"},
        {[this] { processor->WriteWearSectionsFpo(); }, L"Не удалось создать файл wearsecions.csv (ФПО)"},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.write();
            ADD_FAILURE() << "no failure for " << WStringToUtf8(c.details);
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Ошибка");
            EXPECT_EQ(e.GetDetails(), c.details);
        }
    }
    EXPECT_TRUE(processor->packageFiles.empty());
}

} // namespace
