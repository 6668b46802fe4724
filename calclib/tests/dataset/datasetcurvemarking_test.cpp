#include "baselib/core/exception.h"
#include "baselib/math/trackformulas.h"
#include "baselib/progress/auiprogressdialog.h"
#include "calclib/curves/curvelist.h"
#include "calclib/curves/zeroline.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/progressrecorder.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 2.5 km from 1000 m on, nearly noise-free: a straight, a right-hand curve of radius 600 m with
// 60 m transitions, a straight, an S-curve (left 800 m, then right 700 m), a straight to
// the end. The file stores the a-priori information and these curves as the marked curves.
// The S-curve's halves are 10 m apart, so that each keeps its own end marks.
class CurveMarkingTest : public VProcessingTest
{
protected:
    static constexpr double TOLERANCE = 5; // m between a found mark and the fixture's transition point

    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = 1000;
        spec.length = 2500;
        spec.noiseScale = 0;
        spec.curves = {VSyntheticCurve{1300, 60, 200, 60, 600, 100, 0}, VSyntheticCurve{1900, 50, 150, 50, -800, 70, 0},
                       VSyntheticCurve{2160, 50, 150, 50, 700, 80, 0}};
        spec.aprinfoBlocks = {10};
        spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK};
        return spec;
    }

    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(Spec());
        EnterMeanCurvature(*dataSet);
    }

    // The data set has no computing class of the mean curvatures yet: on a noise-free trip the
    // measured curvature stands for both of them.
    static void EnterMeanCurvature(VDataSet& target)
    {
        ASSERT_TRUE(target.Load(CURV));
        const VParameter& curvature = target.GetParameter(CURV);
        for (const std::int32_t code : {AWMA_CURV, MID_CURV})
        {
            VParameter& mean = target.GetParameter(code);
            mean.Create(curvature.GetCount(), 1, 0.0f);
            for (std::size_t i = 0; i < curvature.GetCount(); ++i)
                mean.GetItem(i) = curvature.GetItem(i);
            mean.ResetCaches();
            target.SetLoaded(code);
        }
    }

    // The stored form of the list: written into a scratch trip file as block 15 and read back.
    std::string BlockBytes(VDataSet& owner, std::int32_t code)
    {
        VCurveList& list = owner.GetCurveList(code);
        VBaseDataFile file;
        const std::wstring path = Path("scratch" + std::to_string(scratch++) + ".t6f");
        file.Open(path, VMappedFile::MODE_CREATE);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_TRUE(list.WriteBlock(file, VCurveList::CURVE_MARKS_BLOCK));
        VDataBlock block;
        if (!block.Load(file, VCurveList::CURVE_MARKS_BLOCK, true))
            return {};
        return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
    }

    // The passport plan and level curves of the fixture's curves: marks where their transitions
    // begin and end.
    void SetPassportCurves() { CompleteRecalculationAprinfo(dataSet->GetAprinfo(), Spec()); }

    // The plan (alignment values) and level zero lines of the fixture's curves, keyed by DPP counts
    // that run from 5000 one a frame.
    void SetZeroLines()
    {
        std::vector<unsigned int> counts(trip.frameCount);
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] = static_cast<unsigned int>(DPP_BASE + i);
        ASSERT_TRUE(dataSet->GetUlongParameter(DPP).Create(std::move(counts), 1));
        dataSet->SetLoaded(DPP);
        std::deque<point_t> plan{{-1e300, 0}};
        std::deque<point_t> level{{-1e300, 0}};
        for (const VSyntheticCurvePlace& place : trip.curves)
        {
            const double k = 50000 / place.curve.radius;
            const double h = std::copysign(place.curve.level, place.curve.radius);
            const std::size_t frames[] = {place.start, place.bodyFirst, place.bodyLast, place.end};
            const double ks[] = {0, k, k, 0};
            const double hs[] = {0, h, h, 0};
            for (std::size_t i = 0; i < 4; ++i)
            {
                plan.push_back({double(DPP_BASE + frames[i]), CurvatureToRich(ks[i])});
                level.push_back({double(DPP_BASE + frames[i]), hs[i]});
            }
        }
        plan.push_back({1e300, 0});
        level.push_back({1e300, 0});
        dataSet->GetZeroLine(ZEROLINE_PLAN) = VZeroLine(plan);
        dataSet->GetZeroLine(ZEROLINE_LEVEL) = VZeroLine(level);
        dataSet->SetLoaded(ZEROLINE_PLAN);
        dataSet->SetLoaded(ZEROLINE_LEVEL);
    }

    // The coordinate of a frame, m.
    double Metres(std::uint64_t frame) const { return trip.CoordinateOf(static_cast<std::size_t>(frame)); }

    // A found curve at the fixture curve's place: its plan marks at the transition points within
    // the tolerance (four of them), signed by its side, as many level marks.
    void ExpectCurveAt(const VCurve& found, const VSyntheticCurvePlace& place) const
    {
        const VSyntheticCurve& c = place.curve;
        ASSERT_EQ(found.GetPlanMarkCount(), 4u) << c.start;
        EXPECT_EQ(found.GetLevelMarkCount(), 4u) << c.start;
        const double points[] = {c.start, c.start + c.entry, c.start + c.entry + c.body, c.End()};
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(Metres(found.GetPlanMark(k).index), points[k], TOLERANCE) << c.start << " mark " << k;
        const double k = 50000 / c.radius;
        EXPECT_NEAR(found.GetPlanMark(1).value, k, 0.1 * std::fabs(k)) << c.start;
        EXPECT_NEAR(found.GetPlanMark(2).value, k, 0.1 * std::fabs(k)) << c.start;
        EXPECT_TRUE(found.CheckMarks(true)) << c.start;
    }
    void ExpectFixtureCurves(const VCurveList& list) const
    {
        ASSERT_EQ(list.GetCount(), trip.curves.size());
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            ExpectCurveAt(list.GetItem(i), trip.curves[i]);
    }

    // The option sets count as loaded, as in the programs.
    const VNormOptions options{L"ГН-617"};
    static constexpr double SAME = 2; // m between the marks of two transfers of the same curves
    static constexpr std::size_t DPP_BASE = 5000;
    int scratch = 0;
};

// Each fixture curve found within the tolerance of its transition points, in order, its marks
// signed by its side; the dialog shows the two phases and is finished.
TEST_F(CurveMarkingTest, AutomarkPutsTheMarksAtTheTransitionPoints)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    auto recorder = std::make_shared<VProgressRecorder>();
    dataSet->AutomarkCurves(recorder, CURVE_MARKS);
    ExpectFixtureCurves(dataSet->GetCurveList(CURVE_MARKS));
    EXPECT_TRUE(dataSet->IsChanged(CURVE_MARKS));
    EXPECT_EQ(dataSet->GetCurveList(CURVE_MARKS).GetActiveCurve(), -1);

    const std::vector<std::wstring>& calls = recorder->calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], L"Start 1 Автоматическая разметка кривых");
    EXPECT_EQ(calls[1], L"Range 0 " + std::to_wstring(trip.frameCount));
    EXPECT_EQ(calls[2], L"Message 0 Поиск кривых");
    EXPECT_TRUE(recorder->Contains(L"Range 0 3"));
    EXPECT_TRUE(recorder->Contains(L"Message 0 Оптимизация кривых (3 из 3)"));
    EXPECT_EQ(calls.back(), L"Finish");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), L"Finish"), 1);
}

// Marking the model curves builds model curves and leaves the marked ones alone.
TEST_F(CurveMarkingTest, ModelCurvesAreMarkedApart)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    const std::string marked = BlockBytes(*dataSet, CURVE_MARKS);
    dataSet->AutomarkCurves(nullptr, MODEL_CURVES);
    const VCurveList& model = dataSet->GetCurveList(MODEL_CURVES);
    ExpectFixtureCurves(model);
    for (std::size_t i = 0; i < model.GetCount(); ++i)
        EXPECT_TRUE(model.GetItem(i).isModel) << i;
    EXPECT_TRUE(dataSet->IsChanged(MODEL_CURVES));
    EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
    EXPECT_EQ(BlockBytes(*dataSet, CURVE_MARKS), marked);
}

// The passport curves and zero lines of the measured curves give the same curves, and both land on
// the transition points.
TEST_F(CurveMarkingTest, PassportAndZeroLinesGiveTheSameCurves)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    SetPassportCurves();
    auto recorder = std::make_shared<VProgressRecorder>();
    dataSet->TransferAprinfoCurves(recorder, CURVE_MARKS);
    EXPECT_EQ(recorder->calls.front(), L"Start 1 Разметка кривых по паспорту");
    EXPECT_TRUE(recorder->Contains(L"Message 0 Разметка кривых (3 из 3)"));
    EXPECT_EQ(recorder->calls.back(), L"Finish");
    std::vector<VCurve> passport;
    for (std::size_t i = 0; i < dataSet->GetCurveList(CURVE_MARKS).GetCount(); ++i)
        passport.push_back(dataSet->GetCurveList(CURVE_MARKS).GetItem(i));
    ExpectFixtureCurves(dataSet->GetCurveList(CURVE_MARKS));

    SetZeroLines();
    recorder = std::make_shared<VProgressRecorder>();
    dataSet->TransferZerolinesCurves(recorder, CURVE_MARKS);
    EXPECT_EQ(recorder->calls.front(), L"Start 1 Разметка кривых по нулевым линиям");
    EXPECT_TRUE(recorder->Contains(L"Message 0 Разметка кривых (3 из 3)"));
    EXPECT_EQ(recorder->calls.back(), L"Finish");
    const VCurveList& zeroLines = dataSet->GetCurveList(CURVE_MARKS);
    ExpectFixtureCurves(zeroLines);

    ASSERT_EQ(zeroLines.GetCount(), passport.size());
    for (std::size_t i = 0; i < passport.size(); ++i)
    {
        const VCurve& a = passport[i];
        const VCurve& b = zeroLines.GetItem(i);
        ASSERT_EQ(a.GetPlanMarkCount(), b.GetPlanMarkCount()) << i;
        ASSERT_EQ(a.GetLevelMarkCount(), b.GetLevelMarkCount()) << i;
        for (std::size_t k = 0; k < a.GetPlanMarkCount(); ++k)
        {
            EXPECT_NEAR(Metres(a.GetPlanMark(k).index), Metres(b.GetPlanMark(k).index), SAME) << i << " " << k;
            EXPECT_NEAR(a.GetPlanMark(k).value, b.GetPlanMark(k).value, 0.05 * std::fabs(a.GetPlanMark(1).value) + 1)
                << i << " " << k;
        }
        for (std::size_t k = 0; k < a.GetLevelMarkCount(); ++k)
        {
            EXPECT_NEAR(Metres(a.GetLevelMark(k).index), Metres(b.GetLevelMark(k).index), SAME) << i << " " << k;
            EXPECT_NEAR(a.GetLevelMark(k).value, b.GetLevelMark(k).value, 5) << i << " " << k;
        }
    }
}

// A stop in each phase of each marking, and an exception thrown there, leave the stored form of
// the curves and the declared sections as they were, the code not marked changed, and the
// dialog finished. All cases run on one data set: each must leave it as it found it.
TEST_F(CurveMarkingTest, StopOrFailureInAnyPhaseLeavesTheCurvesAsTheyWere)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    ASSERT_EQ(dataSet->GetCurveList(CURVE_MARKS).GetCount(), 3u);
    SetPassportCurves();
    SetZeroLines();
    dataSet->Load(SIDEWAYS);
    const std::string before = BlockBytes(*dataSet, CURVE_MARKS);
    ASSERT_FALSE(before.empty());
    const std::size_t sectionsBefore = dataSet->GetSideways().GetCount();

    using VOperation = void (VDataSet::*)(const std::shared_ptr<VAUIProgressDialog>&, std::int32_t);
    struct VCase
    {
        const char* name;
        VOperation operation;
        const wchar_t* phase;
        int after;
    };
    const int scanned = static_cast<int>(trip.curves[1].start); // past the first curve's run
    const VCase cases[] = {
        {"automark, scan", &VDataSet::AutomarkCurves, L"Поиск кривых", scanned},
        {"automark, optimisation", &VDataSet::AutomarkCurves, L"Оптимизация кривых", 1},
        {"passport, building", &VDataSet::TransferAprinfoCurves, L"Разметка кривых", 1},
        {"passport, optimisation", &VDataSet::TransferAprinfoCurves, L"Оптимизация кривых", 1},
        {"zero lines, building", &VDataSet::TransferZerolinesCurves, L"Разметка кривых", 1},
        {"zero lines, optimisation", &VDataSet::TransferZerolinesCurves, L"Оптимизация кривых", 1},
    };
    for (const VCase& c : cases)
    {
        for (const bool fail : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (fail ? ", exception" : ", stop"));
            auto recorder = std::make_shared<VProgressRecorder>();
            recorder->StopIn(c.phase, c.after, fail);
            if (fail)
                EXPECT_THROW(((*dataSet).*c.operation)(recorder, CURVE_MARKS), std::runtime_error);
            else
            {
                ((*dataSet).*c.operation)(recorder, CURVE_MARKS);
                EXPECT_TRUE(recorder->stopped);
            }
            EXPECT_EQ(BlockBytes(*dataSet, CURVE_MARKS), before);
            EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
            EXPECT_FALSE(dataSet->IsChanged(SIDEWAYS));
            EXPECT_EQ(dataSet->GetSideways().GetCount(), sectionsBefore);
            EXPECT_EQ(dataSet->GetCurveList(CURVE_MARKS).GetActiveCurve(), -1);
            ASSERT_FALSE(recorder->calls.empty());
            EXPECT_EQ(recorder->calls.back(), L"Finish");
        }
    }
}

// A data set held by no shared pointer cannot hand itself to the curve operations: the exception
// comes out with the stored curves put back.
TEST_F(CurveMarkingTest, DataSetWithoutSharedPointerKeepsItsCurves)
{
    VDataSet plain;
    plain.Open(VFileName(trip.fileName), 1);
    ASSERT_TRUE(plain.Load(APRINFO));
    ASSERT_TRUE(plain.Load(CURVE_MARKS));
    EnterMeanCurvature(plain);
    const std::string before = BlockBytes(plain, CURVE_MARKS);
    EXPECT_THROW(plain.AutomarkCurves(nullptr, CURVE_MARKS), boost::bad_weak_ptr);
    EXPECT_EQ(BlockBytes(plain, CURVE_MARKS), before);
    EXPECT_FALSE(plain.IsChanged(CURVE_MARKS));
}

// A code of neither curve list is refused by every operation, with the code in the details and
// the curves untouched; a trip without passport curves names its direction and way.
TEST_F(CurveMarkingTest, RefusalsChangeNothing)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    const std::string before = BlockBytes(*dataSet, CURVE_MARKS);
    using VOperation = void (VDataSet::*)(const std::shared_ptr<VAUIProgressDialog>&, std::int32_t);
    SetPassportCurves();
    SetZeroLines();
    for (const VOperation operation : {&VDataSet::AutomarkCurves, &VDataSet::TransferAprinfoCurves,
                                       &VDataSet::TransferZerolinesCurves, &VDataSet::OptimizeCurves})
    {
        try
        {
            ((*dataSet).*operation)(nullptr, 24);
            ADD_FAILURE() << "code 24 accepted";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
            EXPECT_EQ(e.GetDetails(), L"(24)");
        }
    }
    EXPECT_EQ(BlockBytes(*dataSet, CURVE_MARKS), before);

    dataSet->GetAprinfo().crvPassport.Clear();
    auto recorder = std::make_shared<VProgressRecorder>();
    try
    {
        dataSet->TransferAprinfoCurves(recorder, CURVE_MARKS);
        ADD_FAILURE() << "no passport curves accepted";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"В базе отсутствуют кривые.");
        EXPECT_EQ(e.GetDetails(), L"Направление 12345 путь 1");
    }
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(BlockBytes(*dataSet, CURVE_MARKS), before);
    EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
}

// Without a plan zero line of more than two points, or without DPP data, the transfer from zero
// lines does nothing: no dialog, the curves as they were.
TEST_F(CurveMarkingTest, ZeroLineTransferWithoutItsInputsDoesNothing)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    const std::string before = BlockBytes(*dataSet, CURVE_MARKS);
    SetZeroLines();
    dataSet->GetZeroLine(ZEROLINE_PLAN) = VZeroLine(std::deque<point_t>{{0, 0}, {1, 0}});
    auto recorder = std::make_shared<VProgressRecorder>();
    dataSet->TransferZerolinesCurves(recorder, CURVE_MARKS);
    SetZeroLines();
    dataSet->GetUlongParameter(DPP).Create(std::vector<unsigned int>{}, 1);
    dataSet->TransferZerolinesCurves(recorder, CURVE_MARKS);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(BlockBytes(*dataSet, CURVE_MARKS), before);
    EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
}

// The scan range starts and ends outside the stretches of large curvature at the trip's ends.
TEST_F(CurveMarkingTest, SearchRangeEndsOnNoCurve)
{
    Enter(AWMA_CURV, [](std::size_t i) {
        if (i < 10 || i >= 2000)
            return 0.0;
        if (i < 100 || i >= 1900)
            return i % 2 ? 30.0 : -30.0; // beyond the 2.0 of CURVE_DETECTION_RANGE either way
        return 1.5;
    });
    EXPECT_EQ(dataSet->GetCurveSearchRange(), (std::pair<std::uint64_t, std::uint64_t>{100, 1899}));
    Enter(AWMA_CURV, [](std::size_t) { return 0.0; });
    EXPECT_EQ(dataSet->GetCurveSearchRange(), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
}

// Optimisation of the curves present: every curve in turn, the dialog per curve, none active
// afterwards; a curve that cannot be optimised is logged and the others still are.
TEST_F(CurveMarkingTest, OptimizeCurvesTakesEveryCurveAndLogsFailures)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    VCurveList& list = dataSet->GetCurveList(CURVE_MARKS);
    VCurve stub;
    stub.AddPlanMark(static_cast<std::uint64_t>(trip.frameCount - 20), 0);
    stub.AddPlanMark(static_cast<std::uint64_t>(trip.frameCount - 10), 0);
    list.Add(stub);
    auto recorder = std::make_shared<VProgressRecorder>();
    dataSet->OptimizeCurves(recorder, CURVE_MARKS);
    EXPECT_EQ(recorder->calls.front(), L"Start 1 Оптимизация кривых");
    EXPECT_EQ(recorder->calls[1], L"Range 0 4");
    EXPECT_TRUE(recorder->Contains(L"Message 0 Кривая 1 из 4"));
    EXPECT_TRUE(recorder->Contains(L"Message 0 Кривая 4 из 4"));
    EXPECT_EQ(recorder->calls.back(), L"Finish");
    EXPECT_TRUE(Logged(L"Оптимизация невозможна"));
    ASSERT_EQ(list.GetCount(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(list.GetItem(i).CheckMarks(true)) << i;
}

// PRESERVE_PASSPORT is read for the fitting of every marked curve: its default "Да" keeps the
// number of radii, "Нет" lets the fit refine them, which moves the marks of a curve with two
// circular parts. Both keep its six plan marks here.
TEST_F(CurveMarkingTest, PreservePassportChoosesTheFitOfTheRadii)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    SetZeroLines();
    const VSyntheticCurvePlace& first = trip.curves.front();
    const double k = 50000 / first.curve.radius;
    const std::size_t middle = (first.bodyFirst + first.bodyLast) / 2;
    std::deque<point_t> plan{{-1e300, 0}};
    const std::size_t frames[] = {first.start, first.bodyFirst, middle - 20, middle + 20, first.bodyLast, first.end};
    const double ks[] = {0, 0.8 * k, 0.8 * k, 1.2 * k, 1.2 * k, 0};
    for (std::size_t i = 0; i < 6; ++i)
        plan.push_back({double(DPP_BASE + frames[i]), CurvatureToRich(ks[i])});
    plan.push_back({1e300, 0});
    dataSet->GetZeroLine(ZEROLINE_PLAN) = VZeroLine(plan);

    const auto transfer = [&] {
        dataSet->TransferZerolinesCurves(nullptr, CURVE_MARKS);
        EXPECT_EQ(dataSet->GetCurveList(CURVE_MARKS).GetItem(0).GetPlanMarkCount(), 6u);
        return BlockBytes(*dataSet, CURVE_MARKS);
    };
    const std::string byDefault = transfer();
    std::string preserved;
    {
        const VScopedCalcOption preserve(L"PRESERVE_PASSPORT", L"Да");
        preserved = transfer();
    }
    std::string refined;
    {
        const VScopedCalcOption preserve(L"PRESERVE_PASSPORT", L"Нет");
        refined = transfer();
    }
    EXPECT_EQ(preserved, byDefault);
    EXPECT_NE(refined, preserved);
}

// A stop during the optimisation puts every curve back as it was.
TEST_F(CurveMarkingTest, OptimizeCurvesStopKeepsTheCurves)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    const std::string before = BlockBytes(*dataSet, CURVE_MARKS);
    auto recorder = std::make_shared<VProgressRecorder>();
    recorder->StopIn(L"Кривая", 2);
    dataSet->OptimizeCurves(recorder, CURVE_MARKS);
    EXPECT_TRUE(recorder->stopped);
    EXPECT_EQ(BlockBytes(*dataSet, CURVE_MARKS), before);
    EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
    EXPECT_EQ(recorder->calls.back(), L"Finish");
}

// A trip that begins and ends inside curves: their cut parts become incomplete-curve sections
// and get no marks; the whole curve between them is marked at its transitions.
class CutCurveMarkingTest : public CurveMarkingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = Spec();
        spec.curveMarkBlocks.clear();
        spec.curves = {VSyntheticCurve{900, 60, 200, 60, -500, 90, 0}, Spec().curves[0],
                       VSyntheticCurve{3300, 60, 400, 60, 650, 90, 0}};
        OpenTrip(spec);
        EnterMeanCurvature(*dataSet);
    }
};

TEST_F(CutCurveMarkingTest, CutCurvesAreDeclaredIncompleteAndTheWholeOneMarked)
{
    dataSet->AutomarkCurves(nullptr, CURVE_MARKS);
    const VCurveList& list = dataSet->GetCurveList(CURVE_MARKS);
    ASSERT_EQ(list.GetCount(), 1u);
    ExpectCurveAt(list.GetItem(0), trip.curves[1]);
    const VSidewayList& sections = dataSet->GetSideways();
    ASSERT_EQ(sections.GetCount(), 2u);
    EXPECT_EQ(sections.GetItem(0).kind, VSideway::HALF_CURVE);
    EXPECT_EQ(sections.GetItem(0).start, 0u);
    EXPECT_GT(Metres(sections.GetItem(0).end), trip.curves[0].curve.start + 60);
    EXPECT_EQ(sections.GetItem(1).kind, VSideway::HALF_CURVE);
    EXPECT_EQ(sections.GetItem(1).end, trip.frameCount - 1);
    EXPECT_LT(Metres(sections.GetItem(1).start), trip.curves[2].curve.start + 60);
    EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
}

// Curve order: by the first plan mark, else by the first level mark; curves that cannot be
// compared keep their places, and the active curve stays active where it lands.
TEST(CurveListSort, SortsByFirstMarksStablyAndFollowsTheActiveCurve)
{
    const auto curve = [](std::uint64_t plan, std::uint64_t level) {
        VCurve c;
        if (plan != 0)
            c.AddPlanMark(plan, 0);
        if (level != 0)
            c.AddLevelMark(level, 0);
        return c;
    };
    VCurveList list;
    list.Add(curve(300, 0));
    list.Add(curve(100, 0));
    list.Add(curve(0, 50));
    list.Add(curve(200, 0));
    list.SetActiveCurve(1);
    list.SortCurves();
    std::vector<std::uint64_t> firsts;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VCurve& c = list.GetItem(i);
        firsts.push_back(c.GetPlanMarkCount() != 0 ? c.GetPlanMark(0).index : c.GetLevelMark(0).index);
    }
    // The level-only curve compares with none of the others and stays behind the one it followed.
    EXPECT_EQ(firsts, (std::vector<std::uint64_t>{100, 300, 50, 200}));
    EXPECT_EQ(list.GetActiveCurve(), 0);

    VCurveList levels;
    levels.Add(curve(0, 90));
    levels.Add(curve(0, 40));
    levels.SortCurves();
    EXPECT_EQ(levels.GetItem(0).GetLevelMark(0).index, 40u);
}
} // namespace
