/*
 * Tests the editor that inserts or corrects a track overstep by hand, together with the free
 * functions it shares rules with: reading a speed restriction, computing the amount and listing
 * the correctable types. Most editor tests build a session over a synthetic way and trip, take or
 * fill the form's input, call MarkChanged for the fields edited and then Apply, and read the
 * result back from the editor's own overstep. An insertion starts from no overstep and applies the
 * whole input without marks, while a change starts from a stored overstep and needs the marks.
 * Expected positions follow from the trip's formulas, so a metre coordinate gives its DPP,
 * latitude, longitude and altitude directly.
 */
#include "uilib/corrections/overstepeditor.h"

#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/corrections/correctabletypes.h"
#include "uilib/tests/corrections/placingchannels.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using VSpeedMap = std::map<VSpeedCategory, std::int32_t>;

// The way of the situation tests with its passport level zero line built and a plan zero line of
// curvature 100 (radius 500) over the curve's arc [1250, 1350], 0 elsewhere.
VAprinfo MakeWay()
{
    // The three records below cover the way from Begin to End without a gap, and coordinate 1300,
    // where most tests place the overstep, falls in the middle one. That is why the insertion test
    // expects a passport radius of 500 there.
    VAprinfo aprinfo = VSituationTestWay::Make();
    aprinfo.crvPassport.CheckLevelOverlaps(VSituationTestWay::Begin, VSituationTestWay::End, aprinfo);
    aprinfo.crvPassport.zlPlanList.Clear();
    for (const auto& [base, end, value] : {std::tuple{VSituationTestWay::Begin, 1250.0, 0.0},
                                           std::tuple{1250.0, 1350.0, 100.0},
                                           std::tuple{1350.0, VSituationTestWay::End, 0.0}})
    {
        // Both ends of a record get the same value, so the curvature is constant along it and
        // steps at 1250 and 1350 instead of ramping.
        VAprinfoZLRecord record;
        record.base = base;
        record.end = end;
        record.value_base = value;
        record.value_end = value;
        aprinfo.crvPassport.zlPlanList.Add(record);
    }
    return aprinfo;
}

// The stored form of the overstep as a trip file keeps it.
std::string StoredBytes(const VOverstepAnalysis& overstep)
{
    // Comparing the serialized bytes covers whatever Save writes, so a test can prove an overstep
    // untouched without naming its fields. The check on Serialize is an EXPECT because gtest's
    // ASSERT macros need a function returning void.
    VMultiData store;
    overstep.Save(store, 0, L"ovr");
    VDataBlock block;
    EXPECT_TRUE(store.Serialize(block, 1, 0));
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
}

// The way of the situation tests (kms 12 to 14 over [0, 3000), speeds 120/80, 160/90, 60/60, a
// passport curve of radius 500 and level 120 over [1200, 1400]) and a trip over [0, 2000] with a
// frame a metre: frame i at coordinate i, DPP 5000 + i, latitude 55 + i/1000, longitude 37 + i/1000
// and altitude i/10.
class OverstepEditorTest : public testing::Test, protected VPlacingChannels
{
protected:
    // The channels are a base class, so they are filled before the way is built. FRAMES_END can be
    // passed to the base although it is declared further down, because it is a static constant and
    // not a member awaiting initialization.
    OverstepEditorTest() : VPlacingChannels(FRAMES_END), aprinfo(MakeWay()) {}

    // A session for a new overstep: there is no overstep to start from, and the kind is
    // CORRECTION_INSERT.
    VOverstepEditor Insertion() const
    {
        return VOverstepEditor(aprinfo, absCoord, dpp, latitude, longitude, altitude, nullptr, CORRECTION_INSERT);
    }
    // A session on an existing overstep. The kind is a parameter because CORRECTION_CHANGE keeps
    // the identity hash after an edit, while CORRECTION_INSERT, used for an overstep that was
    // itself inserted, recomputes it.
    VOverstepEditor Change(const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind) const
    {
        return VOverstepEditor(aprinfo, absCoord, dpp, latitude, longitude, altitude, overstep, kind);
    }

    // The form holds a type as its position in the editor's list and not as its code, so tests
    // translate here. A code that is not listed fails the test and yields the list's size, one
    // past the last entry; pass listed codes only.
    static int TypeIndex(const VOverstepEditor& editor, std::uint32_t type)
    {
        const auto& types = editor.GetTypes();
        const auto found = std::find_if(types.begin(), types.end(),
                                        [type](const VOverstepTypeEntry& entry) { return entry.type == type; });
        EXPECT_NE(found, types.end()) << type;
        return static_cast<int>(found - types.begin());
    }

    // A whole input of a gauge widening (code 1) at km 13 m 300.
    static VOverstepEditorInput ValidInput(const VOverstepEditor& editor)
    {
        // Numbers are given as text, as typed in the form. The degree is a position in the degree
        // list, where the dash comes first, so position 2 is also degree 2. Reason, point and
        // restriction are left at their defaults, and the insertion test relies on that.
        VOverstepEditorInput input;
        input.km = L"13";
        input.metres = L"300";
        input.type = TypeIndex(editor, 1);
        input.degree = 2;
        input.value = L"12.5";
        input.norm = L"1520";
        input.length = L"10";
        input.penalty = L"0";
        input.comment = L"ручная";
        return input;
    }

    // A stored gauge widening of degree 2 at km 13 m 300 over [1298, 1302], found at frames with
    // DPP 1, 2 and 3.
    static boost::shared_ptr<VOverstepAnalysis> Stored()
    {
        // The DPP values 1, 2 and 3 and the ones for latitude, longitude and altitude are far from
        // what the trip's channels give near 1300, about 6300 for DPP. A test can therefore tell a
        // point that was kept from one that was looked up again.
        auto overstep = boost::make_shared<VOverstepAnalysis>();
        overstep->SetType(1);
        overstep->SetDegree(2);
        overstep->SetValue(8);
        overstep->SetNorma(1520);
        overstep->SetLength(4);
        overstep->SetCoordinates(VWayCoord(13, 300), 1300);
        overstep->SetExtent(1298, 1302);
        overstep->SetCentrePoint(2, 1, 1, 1);
        overstep->SetStartPoint(1, 1, 1, 1);
        overstep->SetEndPoint(3, 1, 1, 1);
        // Comes after the setters so that the hash matches the finished description; tests later
        // compare it with the hash after an edit.
        overstep->RecomputeHash();
        return overstep;
    }

    // The trip ends 1000 m before the way does, which leaves km 14 partly without frames and lets
    // a test place an overstep past the last one.
    static constexpr int FRAMES_END = 2000;
    const VAprinfo aprinfo;
};

} // namespace

// The maps are compared whole, so a category set by mistake fails a case just as a missing one
// does. Keys 0, 1 and 2 are filled by plain speeds according to their order; the other keys come
// from marks in front of the number.
TEST(RestrictionTextTest, TokensGiveTheirCategories)
{
    struct VCase
    {
        std::wstring text;
        VSpeedMap speeds;
    };
    // A single plain speed serves both category 0 and 1, and a second one replaces the value in 1.
    // A marked token does not use up a plain position: in "трвл200/60" the 200 goes to category 4
    // and 60 still counts as the first plain speed. A token marked "гр" adds no speed of its own,
    // so "гр140/80/70" reads like "80/70".
    const std::vector<VCase> cases = {
        {L"60", {{0, 60}, {1, 60}}},
        {L"60/40", {{0, 60}, {1, 40}}},
        {L"60/40/30", {{0, 60}, {1, 40}, {2, 30}}},
        {L"60/40/30/20", {{0, 60}, {1, 40}, {2, 20}}}, // later plain speeds all go to category 2
        {L"трвл200/60", {{4, 200}, {0, 60}, {1, 60}}},
        // The empty token removes the freight speed, the third sets category 2 and the freight
        // takes its speed.
        {L"60//40", {{0, 60}, {1, 40}, {2, 40}}},
        {L"нрд(нк)120", {{8, 120}}},
        {L"нрд120", {{7, 120}}},
        {L"влт180/мрн160/о.э.140/тлг130/эксп.110", {{5, 180}, {6, 160}, {9, 140}, {10, 130}, {13, 110}}},
        {L"гр120/60", {{0, 60}, {1, 60}}},
        {L"гр140/80/70", {{0, 80}, {1, 70}}},
        {L"", {}},
        {L"абв", {}},               // no number: the passenger speed stays empty
        {L"трвл", {}},              // a mark without a speed
        {L" 60", {}},               // tokens are read as typed, blanks included
        {L"Трвл200", {}},           // marks are case-sensitive: a plain token that is no number
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadRestrictionText(c.text).GetSpeeds(), c.speeds);
    }
}

TEST(OverstepAmountTest, CodesDegreesAndLengths)
{
    struct VCase
    {
        std::uint32_t code;
        std::uint64_t degree;
        double length;
        bool instruction436;
        int amount;
    };
    // Codes 1, 2 and 9 count as one at degree 4 whatever the length, while code 80 still divides:
    // 10 / 4 gives 3. Codes 5 and 13 give one even for 100 m and for 0 m. For code 9 at degree 3
    // the divisor depends on the instruction flag.
    const std::vector<VCase> cases = {
        {9, 3, 45, true, 2},     // 45 / 20 = 2.25
        {9, 3, 45, false, 5},    // 45 / 10 = 4.5, away from zero
        {9, 4, 45, false, 1},
        {1, 4, 40, false, 1},
        {2, 4, 40, true, 1},
        {1, 2, 10, false, 3},    // 2.5
        {2, 3, 9, false, 2},     // 2.25
        {80, 4, 10, false, 3},   // no exception for degree 4
        {79, 2, 14, false, 4},   // 3.5
        {10006, 2, 2, false, 1}, // 0.5
        {1, 2, 1, false, 0},     // 0.25
        {5, 3, 100, false, 1},
        {13, 2, 0, true, 1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.degree << " " << c.length << " " << c.instruction436);
        EXPECT_EQ(ComputeOverstepAmount(c.code, c.degree, c.length, c.instruction436), c.amount);
    }
}

TEST(CorrectableTypesTest, TheThreeCategoriesWithTheirVariants)
{
    // The three addends are the sizes of the categories, and their sum of 61 must agree with the
    // length of the editor's type list tested below. High bits mark variants of a base code, and a
    // variant has to be listed in its own right: code 9 is correctable, but 9 with 0x2000000 is
    // not.
    const std::unordered_set<std::int32_t>& types = CorrectableOverstepTypes();
    EXPECT_EQ(types.size(), 46u + 7u + 8u);
    for (std::int32_t type : {1, 56, 10083, 20100, 0x1000000 | 0x2000000 | 5, 0x4000000 | 0x1000000 | 11})
        EXPECT_EQ(types.count(type), 1u) << type;
    // Code 80 must stay out of the set, because the test of an unlisted type uses it as its
    // example.
    for (std::int32_t type : {0, 10, 80, 10012, 0x2000000 | 9})
        EXPECT_EQ(types.count(type), 0u) << type;
}

TEST_F(OverstepEditorTest, TheTypeListReadsAsTheTypeTextOfAnOverstep)
{
    const VOverstepEditor editor = Insertion();
    // An ASSERT, since the lines after it index into the list and take its front and back.
    ASSERT_EQ(editor.GetTypes().size(), 61u);
    // In ascending code order.
    EXPECT_EQ(editor.GetTypes().front().type, 1u);
    EXPECT_EQ(editor.GetTypes()[1].type, 2u);
    EXPECT_EQ(editor.GetTypes().back().type, 0x4000000u | 0x1000000u | 11u);
    // The texts keep their trailing blank, which also appears in the debug record written for the
    // type.
    EXPECT_EQ(editor.GetTypes()[TypeIndex(editor, 1)].text, L"Уш ");
    EXPECT_EQ(editor.GetTypes()[TypeIndex(editor, 0x1000000u | 0x2000000u | 5u)].text, L"Пр.лв. м ис ");
    EXPECT_EQ(editor.GetTypes()[TypeIndex(editor, 0x4000000u | 11u)].text, L"П гр ");
    EXPECT_EQ(VOverstepEditor::GetDegreeTexts(), (std::vector<std::wstring>{L"-", L"1", L"2", L"3", L"4"}));
}

TEST_F(OverstepEditorTest, AnInsertionPlacesAndFillsTheNewOverstep)
{
    // The amount depends on the instruction in force, so the option is set before Apply and held
    // in a named object that lives to the end of the test.
    const VNormOptions options(L"ГН-617");
    VOverstepEditor editor = Insertion();
    const VOverstepEditorInput input = ValidInput(editor);
    // If Apply fails there is nothing sensible to compare, so the test stops here. No field was
    // marked as changed: an insertion takes all of the input.
    ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
    const VOverstepAnalysis& overstep = *editor.GetOverstep();
    EXPECT_EQ(overstep.GetWayCoord(), VWayCoord(13, 300));
    EXPECT_DOUBLE_EQ(overstep.GetAbsCoordExact(), 1300);
    // Km 13 starts at coordinate 1000, so metre 300 is frame 1300: DPP 5000 + 1300, latitude 55 +
    // 1.3, longitude 37 + 1.3 and altitude 1300 / 10.
    EXPECT_EQ(overstep.GetDpp(), 6300u);
    EXPECT_DOUBLE_EQ(overstep.GetLatitude(), 56.3);
    EXPECT_DOUBLE_EQ(overstep.GetLongitude(), 38.3);
    EXPECT_DOUBLE_EQ(overstep.GetAltitude(), 130);
    // Speeds, radius and level come from the way at the same coordinate: km 13 carries 160/90, and
    // 1300 lies inside the curve.
    EXPECT_EQ(overstep.GetSpeeds(), VSpeeds(160, 90));
    EXPECT_DOUBLE_EQ(overstep.GetPassportRadius(), 500);
    EXPECT_DOUBLE_EQ(overstep.GetPassportLevel(), 120);
    // The length and the coordinate were both typed: the bounds lie around the centre.
    EXPECT_DOUBLE_EQ(overstep.GetStart(), 1295);
    EXPECT_DOUBLE_EQ(overstep.GetEnd(), 1305);
    // Half of the 10 m length goes to each side of 1300, and each bound then takes its position
    // from its own frame, 1295 and 1305.
    EXPECT_EQ(overstep.GetStartDpp(), 6295u);
    EXPECT_EQ(overstep.GetEndDpp(), 6305u);
    EXPECT_DOUBLE_EQ(overstep.GetStartLatitude(), 56.295);
    EXPECT_DOUBLE_EQ(overstep.GetEndAltitude(), 130.5);
    EXPECT_EQ(overstep.GetType(), 1u);
    EXPECT_EQ(overstep.GetDegree(), 2u);
    EXPECT_DOUBLE_EQ(overstep.GetValue(), 12.5);
    EXPECT_DOUBLE_EQ(overstep.GetNorma(), 1520);
    EXPECT_DOUBLE_EQ(overstep.GetLength(), 10);
    EXPECT_EQ(overstep.GetPenalty(), 0);
    EXPECT_EQ(overstep.GetAmount(), 3); // a quarter of 10 m, away from zero
    EXPECT_EQ(overstep.GetComment(), L"ручная");
    EXPECT_TRUE(overstep.GetRestriction().GetSpeeds().empty());
    // The radio boxes untouched: reason 1 and point 1.
    EXPECT_EQ(overstep.GetCorrectionKind(), CORRECTION_INSERT);
    EXPECT_EQ(overstep.GetCorrectionReason(), 1);
    EXPECT_EQ(overstep.GetCorrectionPoint(), 1);
    EXPECT_EQ(overstep.GetNumberInRow(), 0);
    EXPECT_TRUE(overstep.IsEdited());
    EXPECT_TRUE(overstep.IsModified());
    EXPECT_NE(overstep.GetHash(), 0u);
    // The stored hash has to equal one computed afresh from the final description, which would
    // fail if a field in it were written after hashing.
    EXPECT_EQ(overstep.GetHash(), OverstepIdentityHash(overstep.GetDescription()));

    // The fields as the form then shows them.
    const VOverstepEditorInput shown = editor.GetInput();
    EXPECT_EQ(shown.km, L"13");
    EXPECT_EQ(shown.metres, L"300");
    EXPECT_EQ(shown.type, input.type);
    EXPECT_EQ(shown.degree, 2);
    EXPECT_EQ(shown.value, L"12.5");
    EXPECT_EQ(shown.norm, L"1520");
    EXPECT_EQ(shown.length, L"10");
    EXPECT_EQ(shown.penalty, L"0");
    EXPECT_EQ(shown.comment, L"ручная");
    // The boxes count from 0 while the overstep stores from 1, so stored reason 1 and point 1 show
    // as 0.
    EXPECT_EQ(shown.reason, 0);
    EXPECT_EQ(shown.point, 0);
}

TEST_F(OverstepEditorTest, ThePlaceIsHeldToTheTripsFramesAndZeroWithoutChannels)
{
    VOverstepEditor editor = Insertion();
    // km 14 m 900 lies at 2900, beyond the trip's last frame (2000).
    editor.Place(14, 900);
    // The coordinate itself is not held back: it stays 2900, and only the frame lookup stops at
    // 2000, giving DPP 5000 + 2000 and altitude 200. Speeds and level are read at the real place,
    // in km 14 and beyond the curve.
    const VOverstepAnalysis& overstep = *editor.GetOverstep();
    EXPECT_DOUBLE_EQ(overstep.GetAbsCoordExact(), 2900);
    EXPECT_EQ(overstep.GetDpp(), 7000u);
    EXPECT_DOUBLE_EQ(overstep.GetLatitude(), 57);
    EXPECT_DOUBLE_EQ(overstep.GetAltitude(), 200);
    EXPECT_EQ(overstep.GetSpeeds(), VSpeeds(60, 60));
    EXPECT_DOUBLE_EQ(overstep.GetPassportLevel(), 0);

    // Metres past the km's end are held at it.
    editor.Place(12, 1500);
    // Km 12 covers [0, 1000), so metre 1500 ends at 1000 and does not run on into km 13.
    EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetAbsCoordExact(), 1000);

    // A trip without GPS and DPP gives zeros there; without coordinates all four are zeros.
    const VTemplateParameter<double> none;
    const VTemplateParameter<unsigned int> noCounts;
    VOverstepEditor withoutGps(aprinfo, absCoord, noCounts, none, none, none, nullptr, CORRECTION_INSERT);
    withoutGps.Place(13, 300);
    EXPECT_DOUBLE_EQ(withoutGps.GetOverstep()->GetAbsCoordExact(), 1300);
    EXPECT_EQ(withoutGps.GetOverstep()->GetDpp(), 0u);
    EXPECT_DOUBLE_EQ(withoutGps.GetOverstep()->GetLatitude(), 0);
    EXPECT_DOUBLE_EQ(withoutGps.GetOverstep()->GetLongitude(), 0);
    EXPECT_DOUBLE_EQ(withoutGps.GetOverstep()->GetAltitude(), 0);
    // Speeds depend on the way alone and survive the loss of the GPS and DPP channels.
    EXPECT_EQ(withoutGps.GetOverstep()->GetSpeeds(), VSpeeds(160, 90));
    // The DPP and GPS channels are full here, but without coordinates no frame can be found for
    // the place, so they go unused.
    VOverstepEditor withoutFrames(aprinfo, none, dpp, latitude, longitude, altitude, nullptr, CORRECTION_INSERT);
    withoutFrames.Place(13, 300);
    EXPECT_EQ(withoutFrames.GetOverstep()->GetDpp(), 0u);
    EXPECT_DOUBLE_EQ(withoutFrames.GetOverstep()->GetLatitude(), 0);
}

// The order is coordinate, type, degree, value, norm, length, penalty. Several cases break the
// next field as well, such as an empty km together with no type, so a check made out of turn would
// show the wrong message.
TEST_F(OverstepEditorTest, TheChecksStopAtTheFirstFaultInTheFormsOrder)
{
    struct VCase
    {
        const char* what;
        void (*change)(VOverstepEditorInput&);
        std::wstring message;
    };
    // A number must be whole and use a point: "12a", "10м" and "12,5" are refused, not cut at the
    // first bad character. Km 40000 exceeds the 16-bit maximum of 32767. An empty field and a
    // malformed one have different messages.
    const std::vector<VCase> cases = {
        {"no km", [](VOverstepEditorInput& in) { in.km.clear(); in.type = -1; }, L"Не указана координата отступления"},
        {"no metres", [](VOverstepEditorInput& in) { in.metres.clear(); }, L"Не указана координата отступления"},
        {"km past 16 bits", [](VOverstepEditorInput& in) { in.km = L"40000"; },
         L"Некорректное значение координаты отступления"},
        {"km with a letter", [](VOverstepEditorInput& in) { in.km = L"12a"; },
         L"Некорректное значение координаты отступления"},
        {"metres no number", [](VOverstepEditorInput& in) { in.metres = L"3,5"; },
         L"Некорректное значение координаты отступления"},
        {"no type", [](VOverstepEditorInput& in) { in.type = -1; in.degree = -1; }, L"Не указан тип отступления"},
        {"no degree", [](VOverstepEditorInput& in) { in.degree = -1; in.value.clear(); },
         L"Не указана степень отступления"},
        {"no value", [](VOverstepEditorInput& in) { in.value.clear(); in.norm.clear(); },
         L"Не указана величина отступления"},
        {"value no number", [](VOverstepEditorInput& in) { in.value = L"12,5"; },
         L"Некорректное значение величины отступления"},
        {"no norm", [](VOverstepEditorInput& in) { in.norm.clear(); }, L"Не указана норма отступления"},
        {"norm no number", [](VOverstepEditorInput& in) { in.norm = L"н"; }, L"Некорректное значение нормы отступления"},
        {"no length", [](VOverstepEditorInput& in) { in.length.clear(); in.penalty.clear(); },
         L"Не указана длина отступления"},
        {"length no number", [](VOverstepEditorInput& in) { in.length = L"10м"; },
         L"Некорректное значение длины отступления"},
        {"no penalty", [](VOverstepEditorInput& in) { in.penalty.clear(); },
         L"Не указана балловая оценка отступления"},
        {"penalty no integer", [](VOverstepEditorInput& in) { in.penalty = L"1.5"; },
         L"Некорректное значение балловой оценки отступления"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a new editor, because values written before a failed check remain in the
        // editor's overstep and could affect the next case.
        VOverstepEditor editor = Insertion();
        VOverstepEditorInput input = ValidInput(editor);
        c.change(input);
        const VOverstepEditor::Result result = editor.Apply(input);
        EXPECT_EQ(result.outcome, VOverstepEditor::INPUT_ERROR);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST_F(OverstepEditorTest, ADashDegreeStoresDegreeZeroAndTheRestrictionIsRead)
{
    VOverstepEditor editor = Insertion();
    VOverstepEditorInput input = ValidInput(editor);
    // Position 0 is the dash, a valid choice stored as degree 0. It differs from -1, which means
    // nothing is chosen and stops Apply.
    input.degree = 0;
    input.restriction = L"трвл200/60";
    ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
    EXPECT_EQ(editor.GetOverstep()->GetDegree(), 0u);
    EXPECT_EQ(editor.GetOverstep()->GetRestriction().GetSpeeds(), (VSpeedMap{{4, 200}, {0, 60}, {1, 60}}));
    EXPECT_EQ(editor.GetInput().degree, 0);
}

TEST_F(OverstepEditorTest, TheAmountFollowsTheInstructionInForce)
{
    // With code 9, degree 3 and 45 m, the first instruction divides by 20 and gives 2.25, so 2;
    // the second divides by 10 and gives 4.5, so 5. The option is made anew in each pass, before
    // the editor.
    for (const auto& [instruction, amount] : {std::pair{L"УТН-436/р", 2}, std::pair{L"ГН-617", 5}})
    {
        SCOPED_TRACE(testing::Message() << amount);
        const VNormOptions options(instruction);
        VOverstepEditor editor = Insertion();
        VOverstepEditorInput input = ValidInput(editor);
        input.type = TypeIndex(editor, 9);
        input.degree = 3;
        input.length = L"45";
        ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
        EXPECT_EQ(editor.GetOverstep()->GetAmount(), amount);
    }
}

TEST_F(OverstepEditorTest, AChangeWithoutEditsIsNoChange)
{
    const auto stored = Stored();
    VOverstepEditor editor = Change(stored, CORRECTION_CHANGE);
    // The form's own input goes straight back with no field marked, so Apply must report that
    // nothing changed instead of storing an identical correction.
    const VOverstepEditor::Result result = editor.Apply(editor.GetInput());
    EXPECT_EQ(result.outcome, VOverstepEditor::NO_CHANGES);
    EXPECT_EQ(result.message, L"No changes, canceled");
}

TEST_F(OverstepEditorTest, AnUnlistedTypeShowsNoneAndStopsEveryApply)
{
    auto stored = Stored();
    // Code 80 is not in the editor's list, so the form has no position to show for it.
    stored->SetType(80);
    VOverstepEditor editor = Change(stored, CORRECTION_CHANGE);
    VOverstepEditorInput input = editor.GetInput();
    EXPECT_EQ(input.type, -1);
    input.value = L"9";
    editor.MarkChanged(EDITOR_VALUE);
    // The type was not marked, yet its check still runs on each attempt: a first failure must not
    // let the second one through.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(editor.Apply(input).message, L"Не указан тип отступления");
    input.type = TypeIndex(editor, 2);
    editor.MarkChanged(EDITOR_TYPE);
    // The value was marked before the failed attempts and is not marked again, so its 9 arriving
    // here shows that a failed Apply keeps the marks.
    EXPECT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
    EXPECT_EQ(editor.GetOverstep()->GetType(), 2u);
    EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetValue(), 9);
}

TEST_F(OverstepEditorTest, TheBoundsMoveOnlyWithTheCoordinateAndTheLengthTogether)
{
    const auto stored = Stored();
    {
        SCOPED_TRACE("coordinate only");
        // Each block opens its own session on the same stored overstep, which works because the
        // editor changes its copy and not the overstep given.
        VOverstepEditor editor = Change(stored, CORRECTION_CHANGE);
        VOverstepEditorInput input = editor.GetInput();
        input.metres = L"500";
        editor.MarkChanged(EDITOR_METRES);
        ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetAbsCoordExact(), 1500);
        EXPECT_EQ(editor.GetOverstep()->GetDpp(), 6500u);
        // The centre moves to 1500 with the DPP of its frame, but the bounds keep their old extent
        // and DPP, so the centre now lies outside them.
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetStart(), 1298);
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetEnd(), 1302);
        EXPECT_EQ(editor.GetOverstep()->GetStartDpp(), 1u);
        EXPECT_EQ(editor.GetOverstep()->GetEndDpp(), 3u);
    }
    {
        SCOPED_TRACE("length only");
        VOverstepEditor editor = Change(stored, CORRECTION_CHANGE);
        VOverstepEditorInput input = editor.GetInput();
        input.length = L"10";
        editor.MarkChanged(EDITOR_LENGTH);
        ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetLength(), 10);
        // The length field becomes 10 while the extent remains 4 m wide, and the centre is not
        // placed again: its DPP is still the stored 2 and not 6300.
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetStart(), 1298);
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetEnd(), 1302);
        EXPECT_EQ(editor.GetOverstep()->GetDpp(), 2u);
        EXPECT_EQ(editor.GetOverstep()->GetEndDpp(), 3u);
    }
    {
        SCOPED_TRACE("both");
        VOverstepEditor editor = Change(stored, CORRECTION_CHANGE);
        VOverstepEditorInput input = editor.GetInput();
        input.metres = L"500";
        input.length = L"10";
        editor.MarkChanged(EDITOR_METRES);
        editor.MarkChanged(EDITOR_LENGTH);
        ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
        // With both edited, the bounds are rebuilt as 1500 minus and plus half of 10, and their
        // positions are read from frames 1495 and 1505.
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetStart(), 1495);
        EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetEnd(), 1505);
        EXPECT_EQ(editor.GetOverstep()->GetStartDpp(), 6495u);
        EXPECT_EQ(editor.GetOverstep()->GetEndDpp(), 6505u);
        // A kind-3 session keeps the identity and marks the correction only through the boxes.
        EXPECT_EQ(editor.GetOverstep()->GetHash(), stored->GetHash());
        EXPECT_EQ(editor.GetOverstep()->GetCorrectionKind(), CORRECTION_NONE);
    }
}

TEST_F(OverstepEditorTest, TheFirstChangeOfAnUncorrectedOverstepStoresReasonOneAndPointOne)
{
    VOverstepEditor editor = Change(Stored(), CORRECTION_CHANGE);
    VOverstepEditorInput input = editor.GetInput();
    EXPECT_EQ(input.reason, 0);
    EXPECT_EQ(input.point, 0);
    // The box keeps its shown value 0 and is merely marked. That is enough to record the
    // correction, and the point is stored as 1 along with the reason although it was not marked.
    editor.MarkChanged(EDITOR_REASON);
    ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
    EXPECT_EQ(editor.GetOverstep()->GetCorrectionKind(), CORRECTION_CHANGE);
    EXPECT_EQ(editor.GetOverstep()->GetCorrectionReason(), 1);
    EXPECT_EQ(editor.GetOverstep()->GetCorrectionPoint(), 1);

    // Reasons 3 and 4 show as the third and the fourth choice.
    auto corrected = Stored();
    corrected->SetCorrection(CORRECTION_CHANGE, 3, 4);
    const VOverstepEditorInput shown = Change(corrected, CORRECTION_CHANGE).GetInput();
    EXPECT_EQ(shown.reason, 2);
    EXPECT_EQ(shown.point, 3);
}

TEST_F(OverstepEditorTest, AKindTwoSessionRecomputesTheIdentity)
{
    auto inserted = Stored();
    // Reason 2 and point 3 differ from the defaults of 1, so a session that reset them would be
    // noticed. The row number -1 likewise lets the later check see it become 0.
    inserted->SetCorrection(CORRECTION_INSERT, 2, 3);
    inserted->SetNumberInRow(-1);
    VOverstepEditor editor = Change(inserted, CORRECTION_INSERT);
    VOverstepEditorInput input = editor.GetInput();
    input.value = L"20";
    editor.MarkChanged(EDITOR_VALUE);
    ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
    const VOverstepAnalysis& edited = *editor.GetOverstep();
    // The value is part of the identity, so going from 8 to 20 must give a new hash; the overstep
    // passed in still has the old one for comparison.
    EXPECT_NE(edited.GetHash(), inserted->GetHash());
    EXPECT_EQ(edited.GetHash(), OverstepIdentityHash(edited.GetDescription()));
    EXPECT_EQ(edited.GetCorrectionKind(), CORRECTION_INSERT);
    EXPECT_EQ(edited.GetCorrectionReason(), 2);
    EXPECT_EQ(edited.GetCorrectionPoint(), 3);
    EXPECT_EQ(edited.GetNumberInRow(), 0);
    EXPECT_TRUE(edited.IsEdited());
    EXPECT_TRUE(edited.IsModified());
}

// Values written before a failed check and a speed update stay in the editor's copy: the
// overstep given is never touched.
TEST_F(OverstepEditorTest, TheGivenOverstepIsNeverChanged)
{
    auto inserted = Stored();
    inserted->SetCorrection(CORRECTION_INSERT, 1, 1);
    inserted->SetComment(L"до правки");
    // Taken before the editor exists, so that a change made by its constructor would also be
    // caught.
    const std::string before = StoredBytes(*inserted);

    VOverstepEditor editor = Change(inserted, CORRECTION_INSERT);
    EXPECT_NE(editor.GetOverstep().get(), inserted.get());
    VOverstepEditorInput input = editor.GetInput();
    input.km = L"12";
    input.value = L"30";
    input.penalty = L"много";
    for (VOverstepEditorField field : {EDITOR_KM, EDITOR_VALUE, EDITOR_PENALTY})
        editor.MarkChanged(field);
    // The penalty is the last of the required fields to be checked, so the km and the value have
    // already been written to the copy when Apply gives up. This failed Apply is the strongest
    // test that the copy is separate.
    EXPECT_EQ(editor.Apply(input).message, L"Некорректное значение балловой оценки отступления");
    EXPECT_DOUBLE_EQ(editor.GetOverstep()->GetValue(), 30);
    // An empty text means success. Km 14 has speeds 60/60, which differ from those of kms 12 and
    // 13, so the update is visible.
    EXPECT_EQ(editor.UpdateOrderSpeeds(L"14", L"100"), L"");
    EXPECT_EQ(editor.GetOverstep()->GetSpeeds(), VSpeeds(60, 60));

    EXPECT_EQ(StoredBytes(*inserted), before);
    EXPECT_DOUBLE_EQ(inserted->GetValue(), 8);
}

TEST_F(OverstepEditorTest, TheSpeedUpdateChecksTheCoordinate)
{
    VOverstepEditor editor = Insertion();
    EXPECT_EQ(editor.UpdateOrderSpeeds(L"", L"5"), L"Не указана координата отступления");
    EXPECT_EQ(editor.UpdateOrderSpeeds(L"12", L""), L"Не указана координата отступления");
    EXPECT_EQ(editor.UpdateOrderSpeeds(L"-40000", L"5"), L"Некорректное значение координаты отступления");
    EXPECT_EQ(editor.UpdateOrderSpeeds(L"12", L"5.5.5"), L"Некорректное значение координаты отступления");
    // None of the four refused calls may have touched the speeds, which are still those of a new
    // overstep.
    EXPECT_EQ(editor.GetOverstep()->GetSpeeds(), VSpeeds());
    EXPECT_EQ(editor.UpdateOrderSpeeds(L"12", L"500.5"), L"");
    // The half metre is exact in a float, so the coordinates can be compared for equality.
    EXPECT_EQ(editor.GetOverstep()->GetWayCoord(), VWayCoord(12, 500.5f));
    EXPECT_EQ(editor.GetOverstep()->GetSpeeds(), VSpeeds(120, 80));
}

TEST_F(OverstepEditorTest, EveryAppliedStepWritesItsDebugRecord)
{
    // The capture must exist before Apply for the records to reach it. The whole list is compared,
    // so an extra, missing or reordered record fails: the bounds follow the length they depend on,
    // and the amount has no record of its own.
    const VDebugLogCapture log;
    VOverstepEditor editor = Insertion();
    VOverstepEditorInput input = ValidInput(editor);
    input.restriction = L"60/40";
    ASSERT_EQ(editor.Apply(input).outcome, VOverstepEditor::APPLIED);
    // Numbers as the log stream writes them, two decimals.
    const std::vector<std::wstring> expected = {
        L"Установлена координата 13 км 300 м (1300.00)",
        L"Установлена позиция 6300 / 56.30 / 38.30 / 130.00",
        L"Установлен тип отступления Уш ",
        L"Установлена степень отступления 2",
        L"Установлена величина отступления 12.50",
        L"Установлена норма отступления 1520.00",
        L"Установлена длина отступления 10.00",
        L"Установлены границы отступления 1295.00 - 1305.00",
        L"Установлена позиция начала 6295 / 56.30 / 38.30 / 129.50",
        L"Установлена позиция конца 6305 / 56.30 / 38.30 / 130.50",
        L"Установлена балловая оценка отступления 0",
        L"Установлено ограничение скорости 60/40",
        L"Установлен комментарий: ручная",
    };
    // The start and end latitudes, 56.295 and 56.305, both print as 56.30. Neither has an exact
    // binary form, so two-decimal output goes to the side on which the stored double falls;
    // computing them differently could change these lines.
    EXPECT_EQ(log.Lines(), expected);
}
