/*
 * Round-trips VCurveList through key-value blocks, reads binary blocks assembled byte by byte, and
 * checks searching, copying and deleting curves as well as the mark rules of VCurve. Blocks pass
 * through the file of the base fixture, while one coordinate table ties frames to positions. A new
 * list refuses to be written; Load, ReadBlock, FromStore and CopyFrom bring it into the loaded
 * state. Two pieces of state carry over between calls: the active curve, which affects IsInCurve
 * and WriteBlock, and the curve found last, which the searches try first. Status texts count
 * curves from 1, indices from 0.
 */
#include "calclib/curves/curvelist.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::int32_t CURVES = VCurveList::CURVE_MARKS_BLOCK;

// A curve with whole marks from first to first + 30 frames.
VCurve Curve(std::uint64_t first, double sign)
{
    VCurve curve;
    // The outer two marks are 0 and the inner two carry the value: Curve(300, -1) has plan marks
    // 300: 0, 310: -700, 320: -700, 330: 0, with levels of -90 on the same frames.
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
        // Item i holds the value i, so a coordinate stored in a binary block is also the number of
        // the frame it must be read back as.
        coordinates.Create(1000, 0, 0.0);
        for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
            coordinates.GetItem(i) = static_cast<double>(i);
    }

    // A loaded list holding the curves, saved into block 15 and read back.
    VCurveList SavedAndRead(VCurveList& list)
    {
        // The list is taken by non-const reference because writing changes its status and can end
        // the marking of its active curve. Failures are recorded with EXPECT, since the ASSERT
        // macros need a function returning void.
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
    // The refused write leaves the status at the text of a list that was not loaded.
    EXPECT_FALSE(list.WriteBlock(file, CURVES));
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
}

TEST_F(CurveListTest, CurvesRoundTripThroughTheirKeyValueBlock)
{
    VMultiData empty;
    empty.SetRecCount(0);
    VCurveList list;
    // Reading a store of no records brings the list into the loaded state, without which
    // WriteBlock would return false.
    ASSERT_TRUE(list.FromStore(empty, coordinates.GetCount()));
    VCurve first = Curve(100, 1);
    first.status = 3;
    first.comment = L"кривая №1";
    first.isModel = true;
    first.instruction = 2;
    list.Add(first);
    list.Add(Curve(300, -1));
    // A curve without marks is stored too and comes back in its place as item 2; the key-value
    // form does not drop it.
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
    // Keys are built from the curve index, the kind of marks and the mark index. Mark 3 of curve 1
    // lies at 300 + 3 * 10 = 330.
    EXPECT_EQ(store.GetInt(L"1.planMark.recCount", -1), 4);
    EXPECT_EQ(store.GetInt(L"1.levelMark.3.index", -1), 330);
    EXPECT_EQ(store.GetInt(L"0.model.status", -1), 3);
    EXPECT_EQ(store.GetInt(L"2.levelMark.recCount", -1), 0);

    // Clearing the curves keeps the list loaded, so the write succeeds. Writing a list of no
    // curves removes the block from the file instead of leaving the former curves in it.
    read.ClearCurves();
    ASSERT_TRUE(read.WriteBlock(file, CURVES));
    EXPECT_FALSE(HasBlock(CURVES));
}

TEST_F(CurveListTest, CountsBeyondTheStoreAreRefused)
{
    // The store holds one record, but its count claims a billion or a negative number. Here the
    // whole load fails and the list stays unloaded, unlike a bad count inside one curve further
    // down.
    for (const std::int64_t count : {std::int64_t{1'000'000'000}, std::int64_t{-1}})
    {
        VMultiData store;
        store.SetRecCount(1);
        store.SetInt(L"0.planMark.recCount", 0);
        store.SetRecCount(count);
        ASSERT_TRUE(store.Save(file, CURVES));
        VCurveList list;
        EXPECT_FALSE(list.Load(file, CURVES, coordinates)) << count;
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
    }
    // a mark count beyond the stored marks costs the curve, not the list
    VMultiData store;
    // Curve 0 claims 2^40 plan marks and holds a single one. It is skipped and named in the status
    // as curve 1, and the whole curve stored at index 1 moves up to item 0.
    store.SetRecCount(2);
    store.SetInt(L"0.planMark.recCount", 1LL << 40);
    store.SetInt(L"0.planMark.1.index", 7);
    Curve(100, 1).Save(store, 1, std::wstring());
    ASSERT_TRUE(store.Save(file, CURVES));
    VCurveList list;
    ASSERT_TRUE(list.Load(file, CURVES, coordinates));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetItem(0).GetPlanMark(0), (VCurveMark{100, 0}));
    EXPECT_EQ(list.GetStatus(), L"Кривая 1 пропущена: некорректная разметка\n");
}

TEST_F(CurveListTest, LoadNeedsCoordinatesAndAKeyValueBlock)
{
    VCurveList list;
    VTemplateParameter<double> none;
    // An empty coordinate table is reported with its own status text. The next call has
    // coordinates, but this test has not yet written a block to load.
    EXPECT_FALSE(list.Load(file, CURVES, none));
    EXPECT_EQ(list.GetStatus(), L"Необходимый параметр не загружен");
    EXPECT_FALSE(list.Load(file, CURVES, coordinates));
    EXPECT_FALSE(list.GetStatus().empty());
    // a binary curve without marks is no valid curve
    WriteRaw(CURVES, 1, 32, std::string(32, '\0'));
    // The 32 zero bytes form one curve header with a group count of 0. The binary reader skips
    // such a curve and still succeeds, whereas the key-value reader keeps a curve without marks.
    EXPECT_TRUE(list.Load(file, CURVES, coordinates));
    EXPECT_EQ(list.GetStatus(), L"Кривая 1 пропущена: некорректная разметка\n");
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(CurveListTest, ActiveCurveWithIncompleteMarksIsKeptAndWritten)
{
    VMultiData empty;
    VCurveList list;
    ASSERT_TRUE(list.FromStore(empty, coordinates.GetCount()));
    list.Add(Curve(100, 1));
    // Three plan marks and no level marks do not pass as whole marks, which keeps this curve open
    // in the steps below.
    VCurve open;
    open.AddPlanMark(200, 0);
    open.AddPlanMark(210, 500);
    open.AddPlanMark(220, 0);
    list.Add(open);
    list.SetActiveCurve(1);
    EXPECT_EQ(list.GetActiveCurve(), 1);
    // While the active curve is incomplete, neither choosing another curve nor applying it ends
    // the marking: the active index stays 1.
    list.SetActiveCurve(0);
    EXPECT_EQ(list.GetActiveCurve(), 1);
    list.ApplyActiveCurve();
    EXPECT_EQ(list.GetActiveCurve(), 1);

    // the operator's half-finished marking survives the save, and the marking goes on
    VCurveList read = SavedAndRead(list);
    EXPECT_EQ(list.GetActiveCurve(), 1);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetStatus(), L"Разметка кривой 2 не завершена: кривая сохранена с неполной разметкой");
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetItem(1).GetPlanMarkCount(), 3u);
    EXPECT_EQ(read.GetItem(1).GetPlanMark(1), (VCurveMark{210, 500}));

    // once whole, the save ends the marking
    list.GetItem(1).AddPlanMark(230, 0);
    // Four plan marks with level marks on the same frames make the curve whole; levels of 0 are
    // accepted. The next write then resets the active curve to -1 and clears the status.
    for (std::uint64_t frame : {200u, 210u, 220u, 230u})
        list.GetItem(1).AddLevelMark(frame, 0);
    ASSERT_TRUE(list.WriteBlock(file, CURVES));
    EXPECT_EQ(list.GetActiveCurve(), -1);
    EXPECT_EQ(list.GetStatus(), L"");
}

TEST_F(CurveListTest, FindsTheCurveAtAFrame)
{
    VCurveList list;
    list.Add(Curve(100, 1));
    list.Add(Curve(300, -1));
    // Both end marks belong to the curve: 100 is found in 100 to 130 and 330 in 300 to 330, while
    // 99 and 200 lie in neither.
    EXPECT_EQ(list.FindByPlanMarks(100), 0);
    EXPECT_EQ(list.FindByPlanMarks(330), 1);
    EXPECT_EQ(list.FindByPlanMarks(200), -1);
    EXPECT_EQ(list.FindByLevelMarks(99), -1);
    // A curve without marks matches whatever frame is asked for, so frame 200 between the other
    // two curves now yields index 2.
    list.Add(VCurve());
    EXPECT_EQ(list.FindByLevelMarks(200), 2);
    // the curve found last is tried first
    EXPECT_EQ(list.FindByLevelMarks(310), 2);
}

TEST_F(CurveListTest, OneSweepFindsWhatTheSearchAtEachFrameFinds)
{
    // overlapping spans, a curve out of order and, later, one without marks
    VCurveList sweep;
    // The first two curves share frames 120 to 130. Walking up from frame 0, curve 0 is found
    // first and holds until 130, and curve 1 takes over at 131.
    sweep.Add(Curve(100, 1));
    sweep.Add(Curve(120, -1));
    sweep.Add(Curve(50, 1));
    sweep.Add(Curve(300, 1));
    // plan and level spans apart
    VCurve shifted;
    // Plan marks span 200 to 230 and level marks 215 to 245, so frame 205 belongs to this curve by
    // plan alone and frame 240 by level alone.
    for (std::uint64_t i = 0; i < 4; ++i)
    {
        shifted.AddPlanMark(200 + i * 10, i == 0 || i == 3 ? 0 : 500);
        shifted.AddLevelMark(215 + i * 10, i == 0 || i == 3 ? 0 : 60);
    }
    sweep.Add(shifted);
    for (int round = 0; round < 2; ++round)
    {
        // The copy is taken before the sweep so that both lists start from the same remembered
        // curve; otherwise their results could differ without an error in the sweep.
        VCurveList each = sweep;
        const std::vector<std::int64_t> found = sweep.FindEachByLevelMarks(400);
        const std::vector<std::int64_t> foundByPlan = sweep.FindEachByPlanMarks(400);
        ASSERT_EQ(found.size(), 400u);
        ASSERT_EQ(foundByPlan.size(), 400u);
        for (std::uint64_t frame = 0; frame < 400; ++frame)
        {
            ASSERT_EQ(found[frame], each.FindByLevelMarks(frame)) << round << " " << frame;
            ASSERT_EQ(foundByPlan[frame], each.FindByPlanMarks(frame)) << round << " " << frame;
        }
        // Frame 400 is the first one after the sweep. Searching it in both lists checks that the
        // sweep leaves the list ready to continue as the frame-by-frame search does.
        EXPECT_EQ(sweep.FindByLevelMarks(400), each.FindByLevelMarks(400));
        EXPECT_EQ(sweep.FindByPlanMarks(400), each.FindByPlanMarks(400));
        // The second round repeats the comparison with a curve that matches every frame.
        sweep.Add(VCurve());
    }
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
    // The active curve is left out of the check, so its own frames 300 to 330 count as free while
    // those of curve 0 stay taken.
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
    // Own frames cover 50 m to 112.25 m, so frame f of the other trip becomes f - 200, valid from
    // 200 to 449. Curve 180 to 210 starts too early, at 45 m, and curve 430 to 460 ends too late,
    // at 115 m. Curve 300 to 330 becomes 100 to 130.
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
    // The source has an active curve, but the copy starts without one.
    EXPECT_EQ(copy.GetActiveCurve(), -1);
    ASSERT_EQ(copy.GetCount(), 1u);
    EXPECT_EQ(copy.GetItem(0).comment, L"внутри");
    EXPECT_EQ(copy.GetItem(0).GetPlanMark(0), (VCurveMark{100, 0}));
    EXPECT_EQ(copy.GetItem(0).GetLevelMark(2), (VCurveMark{120, 90}));

    VTemplateParameter<double> empty;
    // With no frames of its own nothing can be translated: the copy still succeeds, drops the
    // curve it held and counts as loaded.
    ASSERT_TRUE(copy.CopyFrom(source, empty, other));
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_TRUE(copy.IsLoaded());
}

// Binary curve blocks, built byte by byte.
std::string CurveHeader(std::int32_t groups)
{
    // A curve header takes 32 bytes, with the number of mark groups as a 32-bit integer at offset
    // 8. The remaining bytes are left at zero.
    std::string header(32, '\0');
    std::memcpy(header.data() + 8, &groups, sizeof(groups));
    return header;
}

std::string Group(std::uint32_t marks)
{
    // A group header also takes 32 bytes, but its mark count sits at offset 12.
    std::string header(32, '\0');
    std::memcpy(header.data() + 12, &marks, sizeof(marks));
    return header;
}

std::string Mark(std::int32_t kind, float value, double coordinate)
{
    // A mark takes 28 bytes: kind at offset 4, float value at 16 and double coordinate at 20,
    // ending exactly at 28. Offset 20 is not a multiple of 8, so the values are copied bytewise
    // rather than stored through typed pointers.
    std::string mark(28, '\0');
    std::memcpy(mark.data() + 4, &kind, sizeof(kind));
    std::memcpy(mark.data() + 16, &value, sizeof(value));
    std::memcpy(mark.data() + 20, &coordinate, sizeof(coordinate));
    return mark;
}

// The mark groups of a curve at coordinates first .. first + 30 (frames, as the coordinates are
// the frame numbers): the plan marks, then the level marks with a mark of another kind.
std::string CurveMarks(double first, std::uint32_t planMarks = 4)
{
    std::string bytes = Group(planMarks);
    for (std::uint32_t i = 0; i < planMarks; ++i)
        bytes += Mark(0, i == 0 || i + 1 == planMarks ? 0.f : 700.f, first + 10 * i);
    // The group counts five marks, and the one of kind 2 at first + 15 must be passed over without
    // losing the place in the data. Four level marks of kind 1 remain after reading.
    bytes += Group(5) + Mark(1, 0, first) + Mark(1, 90, first + 10) + Mark(2, 55, first + 15) +
             Mark(1, 90, first + 20) + Mark(1, 0, first + 30);
    return bytes;
}

std::string ModelText(const std::string& cp1251)
{
    // The text field has a fixed length of 260 bytes, padded with zeros, and the text passed in
    // must fit into it.
    std::string text(260, '\0');
    std::memcpy(text.data(), cp1251.data(), cp1251.size());
    return text;
}

TEST_F(CurveListTest, BinaryBlocksOfEveryVersionRead)
{
    const std::string none;
    const std::string status = Bytes(std::int32_t{3});
    // The space after the last escape also ends it: a hexadecimal escape takes in every
    // hexadecimal digit that follows, so a 1 directly behind it would become part of the
    // character.
    const std::string text = ModelText("\xcc\xee\xe4\xe5\xeb\xfc 1"); // "Модель 1" in CP1251
    const std::string speeds16 = Bytes(std::int16_t{120}, std::int16_t{90}, std::int16_t{70}, std::int16_t{0});
    // The order differs from the 16-bit form: Norida 200, Tarvel 160, passenger 140, freight -1
    // for none, average freight 75. The expected row lists them as 140, -1, 75, 200, 160.
    const std::string speeds32 = Bytes(std::int32_t{200}, std::int32_t{160}, std::int32_t{140}, std::int32_t{-1},
                                       std::int32_t{75}, std::int32_t{0});
    // Freight is left unset on purpose of the comparison: it must come back as no speed, not as
    // the 80 that curves stored without speeds receive.
    VSpeeds packed;
    packed.SetSpeed(SPEED_PASSENGER, 110);
    packed.SetSpeed(SPEED_AVERAGE_FREIGHT, 65);
    VSpeeds::VPackedWords words{};
    packed.Pack(words);
    const std::string speedsPacked(reinterpret_cast<const char*>(words.data()), sizeof(words));
    // passenger, freight, average freight, Norida and Tarvel speeds; -1 for none
    using VExpected = std::array<std::int32_t, 5>;
    // The fields around the marks depend on type and version together. Type 154 gains speeds at
    // version 2, a status before them at 3 and a text after the marks at 4, then changes the speed
    // layout at 5 and 6. Type 15 has none of these even at version 6.
    const struct
    {
        std::int32_t type;
        std::int32_t version;
        std::string beforeMarks;
        std::string afterMarks;
        std::int32_t status;
        VExpected speeds;
        std::wstring text;
    } cases[] = {
        {15, 6, none, none, 0, {100, 80, 60, -1, -1}, L""},
        {154, 0, none, none, 0, {100, 80, 60, -1, -1}, L""},
        {154, 1, none, none, 0, {100, 80, 60, -1, -1}, L""},
        {154, 2, speeds16, none, 0, {120, 90, 70, -1, -1}, L""},
        {154, 3, status + speeds16, none, 3, {120, 90, 70, -1, -1}, L""},
        {154, 4, status + speeds16, text, 3, {120, 90, 70, -1, -1}, L"Модель 1"},
        {154, 5, status + speeds32, text, 3, {140, -1, 75, 200, 160}, L"Модель 1"},
        {154, 6, status + speedsPacked, text, 3, {110, -1, 65, -1, -1}, L"Модель 1"},
    };
    for (const auto& c : cases)
    {
        const std::string curve = CurveHeader(2) + c.beforeMarks + CurveMarks(100) + c.afterMarks;
        WriteVersioned(c.type, c.version, 2, 0, curve + CurveHeader(2) + c.beforeMarks + CurveMarks(300) + c.afterMarks);
        VCurveList list;
        ASSERT_TRUE(list.Load(file, c.type, coordinates)) << c.version;
        EXPECT_EQ(list.GetStatus(), L"") << c.type << " " << c.version;
        ASSERT_EQ(list.GetCount(), 2u) << c.type << " " << c.version;
        // The second curve is the one examined, because it reads correctly only if the reader
        // consumed exactly the bytes of the first, including the fields of its version.
        const VCurve& read = list.GetItem(1);
        EXPECT_EQ(read.isModel, c.type == 154);
        EXPECT_EQ(read.status, c.status) << c.version;
        const VSpeedCategory categories[] = {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_AVERAGE_FREIGHT, SPEED_NORIDA,
                                             SPEED_TARVEL};
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_EQ(read.speeds.HasSpeed(categories[k]) ? read.speeds.GetSpeed(categories[k]) : -1, c.speeds[k])
                << c.version << " category " << categories[k];
        EXPECT_EQ(read.modelText, c.text) << c.version;
        ASSERT_EQ(read.GetPlanMarkCount(), 4u);
        ASSERT_EQ(read.GetLevelMarkCount(), 4u);
        EXPECT_EQ(read.GetPlanMark(2), (VCurveMark{320, 700}));
        EXPECT_EQ(read.GetLevelMark(1), (VCurveMark{310, 90}));
    }
}

TEST_F(CurveListTest, DamagedBinaryBlocksKeepTheWholeCurves)
{
    const std::string good = CurveHeader(2) + CurveMarks(100);
    const std::string threePlanMarks = CurveHeader(2) + CurveMarks(200, 3);
    const std::string last = CurveHeader(2) + CurveMarks(300);
    // A curve with wrong marks but intact bytes costs just itself, and reading goes on with the
    // next. Where the data runs out, the curve being read is dropped and those before it stay. The
    // last count claims 4294967295 marks of 28 bytes, about 120 GB, against a single stored mark.
    const struct
    {
        const char* name;
        std::uint32_t count;
        std::string data;
        std::size_t curves;
        std::wstring status;
    } cases[] = {
        {"a curve of three plan marks", 3, good + threePlanMarks + last, 2,
         L"Кривая 2 пропущена: некорректная разметка\n"},
        {"cut inside a mark", 2, good + last.substr(0, last.size() - 5), 1, L"Неожиданный конец блока"},
        {"more curves counted than stored", 9, good + last, 2, L"Неожиданный конец блока"},
        {"a group count past the data", 2, good + CurveHeader(0x7fffffff) + CurveMarks(300), 1,
         L"Неожиданный конец блока"},
        {"a mark count past the data", 2, good + CurveHeader(1) + Group(0xffffffffu) + Mark(0, 0, 300), 1,
         L"Неожиданный конец блока"},
    };
    for (const auto& c : cases)
    {
        WriteRaw(CURVES, c.count, 0, c.data);
        VCurveList list;
        EXPECT_TRUE(list.Load(file, CURVES, coordinates)) << c.name;
        EXPECT_TRUE(list.IsLoaded()) << c.name;
        EXPECT_EQ(list.GetStatus(), c.status) << c.name;
        ASSERT_EQ(list.GetCount(), c.curves) << c.name;
        if (c.curves != 0)
        {
            EXPECT_EQ(list.GetItem(0).GetPlanMark(0).index, 100u) << c.name;
        }
    }
    // a block of no data (neither the file nor a block made in memory holds one)
    VDataBlock empty;
    VCurveList list;
    EXPECT_TRUE(list.ReadBlock(empty, CURVES, coordinates));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"Неожиданный конец блока");
    EXPECT_EQ(list.GetCount(), 0u);
}

// Three whole curves under a count one fewer, exact or one more: the curves the count reaches are
// kept, and a count that disagrees with the curves held is named in the status.
TEST_F(CurveListTest, CountThatDisagreesWithTheCurvesHeldIsReported)
{
    const std::string three =
        CurveHeader(2) + CurveMarks(100) + CurveHeader(2) + CurveMarks(300) + CurveHeader(2) + CurveMarks(500);
    // Bytes left over after the counted curves and data that runs out before the count is reached
    // give different status texts; both loads succeed.
    const struct
    {
        std::uint32_t count;
        std::size_t curves;
        std::wstring status;
    } cases[] = {
        {2, 2, L"Некорректная запись в файле"},
        {3, 3, L""},
        {4, 3, L"Неожиданный конец блока"},
    };
    for (const auto& c : cases)
    {
        WriteRaw(CURVES, c.count, 0, three);
        VCurveList list;
        EXPECT_TRUE(list.Load(file, CURVES, coordinates)) << c.count;
        EXPECT_EQ(list.GetStatus(), c.status) << c.count;
        ASSERT_EQ(list.GetCount(), c.curves) << c.count;
        EXPECT_EQ(list.GetItem(1).GetPlanMark(0).index, 300u) << c.count;
    }
}

TEST_F(CurveListTest, ModelValuesOfTheCurveAtAFrame)
{
    VCurveList list;
    list.Add(Curve(100, 1));
    VCurve sharp;
    const double plan[] = {0, 400, 1000, 0};
    const double level[] = {0, 60, 100, 0};
    for (std::uint64_t i = 0; i < 4; ++i)
    {
        // The values are negated, so this curve turns the other way, with orientation -1. Its
        // inner marks differ, which lets the cases show interpolation and the choice of the
        // sharper mark.
        sharp.AddPlanMark(300 + 10 * i, -plan[i]);
        sharp.AddLevelMark(300 + 10 * i, -level[i]);
    }
    list.Add(sharp);
    // Plan and level are interpolated between the marks around the frame: at 312 the plan is -400
    // - 0.2 * 600 = -520 and the level -60 - 0.2 * 40 = -68. The radius is not interpolated: it
    // comes from the larger curvature, 50000 / 1000 = 50. A mark of curvature 0 gives 50000, and a
    // frame outside the curves gives 0.
    const struct
    {
        std::uint64_t frame;
        double plan;
        double level;
        double radius;
        int orientation;
    } cases[] = {
        {100, 0, 0, 50000, 1},       // the first mark of curvature 0
        {105, 350, 45, 50000 / 700.0, 1}, // the sharper of the two marks around
        {115, 700, 90, 50000 / 700.0, 1},
        {200, 0, 0, 0, 0},           // between the curves
        {305, -200, -30, 125, -1},
        {312, -520, -68, 50, -1},
        {330, 0, 0, 50000, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(list.GetModelPlanAt(c.frame, coordinates), c.plan) << c.frame;
        EXPECT_DOUBLE_EQ(list.GetModelLevelAt(c.frame, coordinates), c.level) << c.frame;
        EXPECT_DOUBLE_EQ(list.GetModelRadiusAt(c.frame, coordinates), c.radius) << c.frame;
        EXPECT_EQ(list.GetOrientationAt(c.frame), c.orientation) << c.frame;
    }
    // without coordinates there is no model value
    VTemplateParameter<double> none;
    EXPECT_EQ(list.GetModelLevelAt(105, none), 0);
    EXPECT_EQ(list.GetModelRadiusAt(105, none), 50000);
}

TEST_F(CurveListTest, CurvesAreDeletedAndRestoredFromTheBackup)
{
    VCurveList list;
    list.Add(Curve(100, 1));
    list.Add(Curve(200, 1));
    list.Add(Curve(300, 1));
    list.SaveBackup();
    // No curve is active yet, so this deletes nothing.
    list.DeleteActiveCurve();
    EXPECT_EQ(list.GetCount(), 3u);
    // This search leaves index 2 remembered. After the deletion below just indices 0 and 1 exist,
    // and the repeated search must find the same curve at 1.
    EXPECT_EQ(list.FindByPlanMarks(310), 2);
    list.SetActiveCurve(1);
    // Removing curve 0 moves the others down, and the active index follows its curve from 1 to 0.
    // Index 5 lies past the end and is ignored.
    list.DeleteCurve(0);
    list.DeleteCurve(5);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.FindByPlanMarks(310), 1);
    EXPECT_EQ(list.GetActiveCurve(), 0);
    // The active curve is the one starting at 200; once it is deleted no curve is active, and the
    // one from 300 remains.
    list.DeleteActiveCurve();
    EXPECT_EQ(list.GetActiveCurve(), -1);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetItem(0).GetPlanMark(0).index, 300u);
    // The backup was taken before the deletions, so all three curves return in their former order.
    list.RestoreBackup();
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetItem(1).GetPlanMark(0).index, 200u);
}

TEST(Curve, MarkChecks)
{
    // Having no plan marks passes the plan checks, two or three fail, and four or six pass.
    // CheckMarks also wants level marks, refuses six plan marks against four level marks, and
    // accepts 150 but not 151. Level 0 agrees with either direction of the plan.
    const struct
    {
        const char* name;
        std::vector<double> plan;
        std::vector<double> level;
        bool plainPlan;   // CheckPlanMarks(false)
        bool signedPlan;  // CheckPlanMarks(true)
        bool marks;       // CheckMarks(true)
    } cases[] = {
        {"whole", {0, 500, 500, 0}, {0, 100, 100, 0}, true, true, true},
        {"no marks", {}, {}, true, true, false},
        {"plan marks only", {0, 500, 500, 0}, {}, true, true, false},
        {"three plan marks", {0, 500, 0}, {0, 100, 0}, false, false, false},
        {"two plan marks", {0, 0}, {0, 0}, false, false, false},
        {"opposite signs", {0, 500, -500, 0}, {0, 0, 0, 0}, true, false, false},
        {"level against the plan", {0, 500, 500, 0}, {0, -100, -100, 0}, true, true, false},
        {"level 0 against the plan", {0, -500, -500, 0}, {0, 0, 0, 0}, true, true, true},
        {"level over 150", {0, 500, 500, 0}, {0, 151, 151, 0}, true, true, false},
        {"level of 150", {0, 500, 500, 0}, {0, 150, 150, 0}, true, true, true},
        {"six against four", {0, 500, 500, 300, 300, 0}, {0, 100, 100, 0}, true, true, false},
    };
    for (const auto& c : cases)
    {
        VCurve curve;
        for (std::size_t i = 0; i < c.plan.size(); ++i)
            curve.AddPlanMark(10 * i, c.plan[i]);
        for (std::size_t i = 0; i < c.level.size(); ++i)
            curve.AddLevelMark(10 * i, c.level[i]);
        EXPECT_EQ(curve.CheckPlanMarks(false), c.plainPlan) << c.name;
        EXPECT_EQ(curve.CheckPlanMarks(true), c.signedPlan) << c.name;
        EXPECT_EQ(curve.CheckMarks(true), c.marks) << c.name;
    }
}

TEST(Curve, MarksStaySortedWithoutDuplicateFrames)
{
    VCurve curve;
    // Marks are sorted by frame whatever the order of adding. A second mark on frame 30 is
    // ignored, so the value 1 stays and 5 is lost.
    curve.AddPlanMark(30, 1);
    curve.AddPlanMark(10, 2);
    curve.AddPlanMark(30, 5);
    ASSERT_EQ(curve.GetPlanMarkCount(), 2u);
    EXPECT_EQ(curve.GetPlanMark(0), (VCurveMark{10, 2}));
    EXPECT_EQ(curve.GetPlanMark(1), (VCurveMark{30, 1}));
    EXPECT_THROW(curve.GetPlanMark(2), std::out_of_range);
    EXPECT_EQ(curve.ComparePlanRange(9), -1);
    EXPECT_EQ(curve.ComparePlanRange(31), 1);
    // There are no level marks, and an empty range compares as 0, that is inside, for frame 31.
    // The searches by marks rely on this when a curve without marks matches.
    EXPECT_EQ(curve.CompareLevelRange(31), 0);
    // A new curve already carries speeds, here 60 for average freight, the value that binary
    // curves stored without speeds show too.
    EXPECT_EQ(curve.speeds.GetSpeed(SPEED_AVERAGE_FREIGHT), 60);
}

} // namespace
