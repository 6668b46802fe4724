#include "calclib/curves/curvelist.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr std::int32_t CURVES = VCurveList::CURVE_MARKS_BLOCK;

// A curve with whole marks from first to first + 30 frames.
VCurve Curve(std::uint64_t first, double sign)
{
    VCurve curve;
    for (std::uint64_t i = 0; i < 4; ++i)
    {
        curve.AddPlanMark(first + i * 10, i == 0 || i == 3 ? 0 : sign * 700);
        curve.AddLevelMark(first + i * 10, i == 0 || i == 3 ? 0 : sign * 90);
    }
    return curve;
}

class CurveListTest : public VListFileTest
{
protected:
    void SetUp() override
    {
        VListFileTest::SetUp();
        coordinates.Create(1000, 0, 0.0);
    }

    // A loaded list holding the curves, saved into block 15 and read back.
    VCurveList SavedAndRead(VCurveList& list)
    {
        EXPECT_TRUE(list.WriteBlock(file, CURVES));
        VCurveList read;
        EXPECT_TRUE(read.Load(file, CURVES, coordinates));
        return read;
    }

    VTemplateParameter<double> coordinates;
};

TEST_F(CurveListTest, NewListHasNoActiveCurveAndIsNotLoaded)
{
    VCurveList list;
    EXPECT_EQ(list.GetActiveCurve(), -1);
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_THROW(list.GetItem(0), std::out_of_range);
    EXPECT_EQ(list.FindByPlanMarks(5), -1);
    EXPECT_FALSE(list.WriteBlock(file, CURVES));
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
}

TEST_F(CurveListTest, CurvesRoundTripThroughTheirKeyValueBlock)
{
    VMultiData empty;
    empty.SetRecCount(0);
    VCurveList list;
    ASSERT_TRUE(list.FromStore(empty));
    VCurve first = Curve(100, 1);
    first.status = 3;
    first.comment = L"кривая №1";
    first.isModel = true;
    first.instruction = 2;
    list.Add(first);
    list.Add(Curve(300, -1));
    list.Add(VCurve());

    VCurveList read = SavedAndRead(list);
    ASSERT_EQ(read.GetCount(), 3u);
    EXPECT_EQ(read.GetStatus(), L"");
    const VCurve& back = read.GetItem(0);
    EXPECT_EQ(back.status, 3);
    EXPECT_EQ(back.comment, L"кривая №1");
    EXPECT_TRUE(back.isModel);
    EXPECT_EQ(back.instruction, 2);
    EXPECT_TRUE(back.speeds == first.speeds);
    ASSERT_EQ(back.GetPlanMarkCount(), 4u);
    EXPECT_EQ(back.GetPlanMark(1), (VCurveMark{110, 700}));
    EXPECT_EQ(read.GetItem(1).GetLevelMark(2), (VCurveMark{320, -90}));
    EXPECT_EQ(read.GetItem(2).GetPlanMarkCount(), 0u);

    VMultiData store;
    ASSERT_TRUE(store.Load(file, CURVES));
    EXPECT_EQ(store.GetInt(L"1.planMark.recCount", -1), 4);
    EXPECT_EQ(store.GetInt(L"1.levelMark.3.index", -1), 330);
    EXPECT_EQ(store.GetInt(L"0.model.status", -1), 3);
    EXPECT_EQ(store.GetInt(L"2.levelMark.recCount", -1), 0);

    read.ClearCurves();
    ASSERT_TRUE(read.WriteBlock(file, CURVES));
    EXPECT_FALSE(HasBlock(CURVES));
}

TEST_F(CurveListTest, CountsBeyondTheStoreAreRefused)
{
    const struct
    {
        const wchar_t* key;
        std::int64_t count;
    } cases[] = {{L"recCount", 1'000'000'000}, {L"recCount", -1}, {L"0.planMark.recCount", 1LL << 40}};
    for (const auto& c : cases)
    {
        VMultiData store;
        store.SetRecCount(1);
        store.SetInt(L"0.planMark.recCount", 0);
        store.SetInt(c.key, c.count);
        ASSERT_TRUE(store.Save(file, CURVES));
        VCurveList list;
        EXPECT_FALSE(list.Load(file, CURVES, coordinates)) << c.count;
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
    }
    // fewer stored marks than counted read as marks at frame 0
    VMultiData store;
    store.SetRecCount(1);
    store.SetInt(L"0.planMark.recCount", 2);
    store.SetInt(L"0.planMark.1.index", 7);
    VCurveList list;
    ASSERT_TRUE(list.FromStore(store));
    EXPECT_EQ(list.GetItem(0).GetPlanMark(0), (VCurveMark{0, 0}));
    EXPECT_EQ(list.GetItem(0).GetPlanMark(1), (VCurveMark{7, 0}));
}

TEST_F(CurveListTest, LoadNeedsCoordinatesAndAKeyValueBlock)
{
    VCurveList list;
    VTemplateParameter<double> none;
    EXPECT_FALSE(list.Load(file, CURVES, none));
    EXPECT_EQ(list.GetStatus(), L"Необходимый параметр не загружен");
    EXPECT_FALSE(list.Load(file, CURVES, coordinates));
    EXPECT_FALSE(list.GetStatus().empty());
    WriteRaw(CURVES, 1, 32, std::string(32, '\0'));
    EXPECT_FALSE(list.Load(file, CURVES, coordinates));
    EXPECT_EQ(list.GetStatus(), L"Некорректная версия или размер записи");
    EXPECT_FALSE(list.IsLoaded());
}

TEST_F(CurveListTest, ActiveCurveWithoutWholeMarksIsNotWritten)
{
    VMultiData empty;
    VCurveList list;
    ASSERT_TRUE(list.FromStore(empty));
    list.Add(Curve(100, 1));
    VCurve open;
    open.AddPlanMark(200, 0);
    open.AddPlanMark(210, 500);
    open.AddPlanMark(220, 0);
    list.Add(open);
    list.SetActiveCurve(1);
    EXPECT_EQ(list.GetActiveCurve(), 1);
    list.SetActiveCurve(0);
    EXPECT_EQ(list.GetActiveCurve(), 1);
    list.ApplyActiveCurve();
    EXPECT_EQ(list.GetActiveCurve(), 1);

    VCurveList read = SavedAndRead(list);
    EXPECT_EQ(list.GetActiveCurve(), -1);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(read.GetCount(), 1u);
}

TEST_F(CurveListTest, FindsTheCurveAtAFrame)
{
    VCurveList list;
    list.Add(Curve(100, 1));
    list.Add(Curve(300, -1));
    EXPECT_EQ(list.FindByPlanMarks(100), 0);
    EXPECT_EQ(list.FindByPlanMarks(330), 1);
    EXPECT_EQ(list.FindByPlanMarks(200), -1);
    EXPECT_EQ(list.FindByLevelMarks(99), -1);
    list.Add(VCurve());
    EXPECT_EQ(list.FindByLevelMarks(200), 2);
    // the curve found last is tried first
    EXPECT_EQ(list.FindByLevelMarks(310), 2);
}

TEST_F(CurveListTest, FrameTakenByACurveOtherThanTheActiveOne)
{
    VCurveList list;
    list.Add(Curve(100, 1));
    list.Add(Curve(300, -1));
    EXPECT_TRUE(list.IsInCurve(100));
    EXPECT_TRUE(list.IsInCurve(315));
    EXPECT_FALSE(list.IsInCurve(131));
    EXPECT_FALSE(list.IsInCurve(99));
    EXPECT_FALSE(list.IsInCurve(331));
    list.SetActiveCurve(1);
    EXPECT_FALSE(list.IsInCurve(315));
    EXPECT_TRUE(list.IsInCurve(115));
}

TEST_F(CurveListTest, CopyKeepsTheCurvesWhoseMarksAllTranslate)
{
    // this trip starts 50 m (200 frames) into the other one and has 250 frames
    VTemplateParameter<double> other;
    other.Create(1000, 0, 0.0);
    VTemplateParameter<double> own;
    own.Create(250, 0, 0.0);
    for (std::size_t i = 0; i < 1000; ++i)
        other.GetItem(i) = 0.25 * static_cast<double>(i);
    for (std::size_t i = 0; i < 250; ++i)
        own.GetItem(i) = 50 + 0.25 * static_cast<double>(i);
    VCurveList source;
    VCurve inside = Curve(300, 1);
    inside.comment = L"внутри";
    source.Add(Curve(180, 1));
    source.Add(inside);
    source.Add(Curve(430, 1));
    source.SetActiveCurve(2);

    VCurveList copy;
    ASSERT_TRUE(copy.CopyFrom(source, own, other));
    EXPECT_TRUE(copy.IsLoaded());
    EXPECT_EQ(copy.GetActiveCurve(), -1);
    ASSERT_EQ(copy.GetCount(), 1u);
    EXPECT_EQ(copy.GetItem(0).comment, L"внутри");
    EXPECT_EQ(copy.GetItem(0).GetPlanMark(0), (VCurveMark{100, 0}));
    EXPECT_EQ(copy.GetItem(0).GetLevelMark(2), (VCurveMark{120, 90}));

    VTemplateParameter<double> empty;
    ASSERT_TRUE(copy.CopyFrom(source, empty, other));
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_TRUE(copy.IsLoaded());
}

TEST(Curve, MarksStaySortedWithoutDuplicateFrames)
{
    VCurve curve;
    curve.AddPlanMark(30, 1);
    curve.AddPlanMark(10, 2);
    curve.AddPlanMark(30, 5);
    ASSERT_EQ(curve.GetPlanMarkCount(), 2u);
    EXPECT_EQ(curve.GetPlanMark(0), (VCurveMark{10, 2}));
    EXPECT_EQ(curve.GetPlanMark(1), (VCurveMark{30, 1}));
    EXPECT_THROW(curve.GetPlanMark(2), std::out_of_range);
    EXPECT_EQ(curve.ComparePlanRange(9), -1);
    EXPECT_EQ(curve.ComparePlanRange(31), 1);
    EXPECT_EQ(curve.CompareLevelRange(31), 0);
    EXPECT_EQ(curve.speeds.GetSpeed(SPEED_AVERAGE_FREIGHT), 60);
}

} // namespace
