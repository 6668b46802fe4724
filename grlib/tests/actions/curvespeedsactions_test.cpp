/*
 * Tests the parser for speed texts and the three actions that set curve speeds: through a dialog,
 * from the trip's a-priori speeds for the active curve, and from the same source for all curves.
 * SetUp puts two curves into MODEL_CURVES with the first one active; the tests run an action and
 * compare the speeds and the change flag. The dialog is a fake that is given its edits or a cancel
 * before Execute and keeps the fields it was shown for reading afterwards.
 */
#include "grlib/actions/curvespeedsactions.h"

#include "baselib/core/exception.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/actions/levelactiontrip.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class CurveSpeedsActionsTest : public VLevelActionTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = CurveSpec(false);
        // Set speeds over the whole trip.
        spec.speedZones = {VSyntheticSpeedZone{1000, 1800, 100, 70, 0}};
        Open(spec);
        // The two curves start apart: the first is active and has the speeds of the member before,
        // the second keeps what OneRadiusCurve gave it, so a test can see which of them an action
        // touched.
        VCurve curve = OneRadiusCurve(800, 200, 600, 100);
        curve.speeds = before;
        SetList(MODEL_CURVES, {curve, OneRadiusCurve(2200, 50, 600, 100)}, 0);
    }

    VCurve& Active() { return Curve(MODEL_CURVES, 0); }

    // The active curve's speeds as the fixture sets them.
    const VSpeeds before = [] {
        VSpeeds speeds(120, 80, 60);
        speeds.SetSpeed(SPEED_TALGO, 200);
        return speeds;
    }();

    std::shared_ptr<VFakePropertyDialog> dialog = std::make_shared<VFakePropertyDialog>();
};

} // namespace

TEST(ParseSpeedTextTest, TakesAnOptionalSignAndDigitsOnly)
{
    // -1 stands for refused text, so a negative number has no result of its own, while -0 is plain
    // 0. The limit is the signed 32-bit range: 2147483647 passes and 2147483648 does not. Blanks,
    // decimals, exponents and digits of another script are refused. Being a map, the table drops a
    // repeated text without notice.
    const std::map<std::wstring, std::int32_t> cases = {
        {L"", -1},          {L"-", -1},           {L"+", -1},          {L"120", 120},
        {L"+120", 120},     {L"-0", 0},           {L"0", 0},           {L"-5", -1},
        {L" 120", -1},      {L"120 ", -1},        {L"120км", -1},      {L"12.5", -1},
        {L"1e2", -1},       {L"+-5", -1},         {L"99999999999", -1}, {L"2147483647", 2147483647},
        {L"2147483648", -1}, {L"-2147483648", -1}, {L"007", 7},         {L"١٢٠", -1},
    };
    for (const auto& [text, speed] : cases)
        EXPECT_EQ(ParseSpeedText(text), speed) << testing::PrintToString(text);
}

TEST_F(CurveSpeedsActionsTest, TheDialogShowsEveryOfferedCategoryByItsLabel)
{
    dialog->Cancel();
    VSetCurveSpeedsAction action(dataSet, L"Установить скорости", dialog);
    ASSERT_TRUE(action.IsEnabled());
    action.Execute();
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].title, L"Скорости");
    // By name, as the dialog orders them: the leading blanks keep the table's order.
    const std::map<std::wstring, std::wstring> fields = {
        {L" 1. Пассжирская", L"120"},
        {L" 2. Грузовая", L"80"},
        {L" 3. Средневзвешенная", L"-"},
        {L" 4. Тарвел", L"-"},
        {L" 5. Вельтон", L"-"},
        {L" 6. Мирена", L"-"},
        {L" 7. Норида", L"-"},
        {L" 8. Норида с наклоном кузова", L"-"},
        {L" 9. Орвенский экспресс", L"-"},
        {L"10. Грузовая до 120", L"-"},
        {L"11. Грузовая до 140", L"-"},
        {L"12. Эксперимент", L"-"},
    };
    EXPECT_EQ(dialog->shown[0].fields, fields);
    // A blank sorts before a digit, so " 2." comes before "10."; without the blank the tenth label
    // would land between the first and the second.
    std::vector<std::wstring> order;
    for (const VSpeedField& field : CurveSpeedFields())
        order.push_back(field.label);
    std::vector<std::wstring> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted);
    // Cancelled.
    EXPECT_TRUE(Active().speeds == before);
    EXPECT_FALSE(dataSet->IsChanged(MODEL_CURVES));
}

TEST_F(CurveSpeedsActionsTest, EditedFieldsSetOrRemoveTheirSpeedsAndNoOther)
{
    struct VCase
    {
        const char* what;
        std::map<std::wstring, std::wstring> edits;
        std::map<VSpeedCategory, std::int32_t> speeds;
    };
    const std::vector<VCase> cases = {
        {"unchanged", {}, {{SPEED_PASSENGER, 120}, {SPEED_FREIGHT, 80}}},
        {"a dash removes", {{L" 1. Пассжирская", L"-"}}, {{SPEED_FREIGHT, 80}}},
        {"an empty field removes", {{L" 2. Грузовая", L""}}, {{SPEED_PASSENGER, 120}}},
        {"a number sets",
         {{L" 2. Грузовая", L"120"}, {L" 3. Средневзвешенная", L"+70"}, {L"12. Эксперимент", L"-0"}},
         {{SPEED_PASSENGER, 120}, {SPEED_FREIGHT, 120}, {SPEED_AVERAGE_FREIGHT, 70}, {SPEED_EXPERIMENTAL, 0}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Speeds, change flag and dialog are renewed for each case, so no edit or change mark
        // carries over from the one before.
        Active().speeds = before;
        dataSet->ClearChanged(MODEL_CURVES);
        dialog = std::make_shared<VFakePropertyDialog>();
        for (const auto& [label, text] : c.edits)
            dialog->Edit(label, text);
        VSetCurveSpeedsAction(dataSet, L"Установить скорости", dialog).Execute();
        std::map<VSpeedCategory, std::int32_t> speeds = c.speeds;
        // Not offered: the empty freight trains and Talgo keep theirs.
        speeds[SPEED_EMPTY_FREIGHT] = 60;
        speeds[SPEED_TALGO] = 200;
        // The whole map is compared, so a removed speed has to be absent and not -1, while a speed
        // of 0 is kept as an entry.
        EXPECT_EQ(Active().speeds.GetSpeeds(), speeds);
        // Confirming the dialog marks the list changed even when no field was edited.
        EXPECT_TRUE(dataSet->IsChanged(MODEL_CURVES));
    }
}

TEST_F(CurveSpeedsActionsTest, ARefusedFieldIsReportedByItsLabelAndChangesNoSpeed)
{
    // A lone dash is not in this list although ParseSpeedText gives -1 for it as well: in the
    // dialog it means removal, so the action must tell it from refused text.
    const std::wstring refused[] = {L" 120", L"120км", L"-5", L"99999999999", L"12.5"};
    for (const std::wstring& text : refused)
    {
        SCOPED_TRACE(testing::PrintToString(text));
        dialog = std::make_shared<VFakePropertyDialog>();
        // A valid edit before the refused one in the dialog's order does not go through either.
        dialog->Edit(L" 1. Пассжирская", L"140");
        dialog->Edit(L" 4. Тарвел", text);
        try
        {
            VSetCurveSpeedsAction(dataSet, L"Установить скорости", dialog).Execute();
            ADD_FAILURE() << "accepted";
        }
        catch (const VException& error)
        {
            EXPECT_EQ(error.GetMessage(), L"Неверное значение скорости");
            EXPECT_NE(error.GetDetails().find(L"4. Тарвел"), std::wstring::npos);
            EXPECT_NE(error.GetDetails().find(text), std::wstring::npos);
        }
        // The valid 140 must not have arrived either, which calls for parsing all the fields
        // before the first speed is set.
        EXPECT_TRUE(Active().speeds == before);
        EXPECT_FALSE(dataSet->IsChanged(MODEL_CURVES));
    }
}

TEST_F(CurveSpeedsActionsTest, TheOrderedSpeedsComeFromTheAprioriSpeedsOverTheCurve)
{
    const VNormOptions options(L"ГН-617");
    VResetCurveSpeedsAction one(dataSet, L"Установить скорости по приказу");
    ASSERT_TRUE(one.IsEnabled());
    one.Execute();
    EXPECT_EQ(Active().speeds.GetSpeed(SPEED_PASSENGER), 100);
    EXPECT_EQ(Active().speeds.GetSpeed(SPEED_FREIGHT), 70);
    EXPECT_EQ(Curve(MODEL_CURVES, 1).speeds.GetSpeed(SPEED_PASSENGER), 120);
    EXPECT_TRUE(dataSet->IsChanged(MODEL_CURVES));

    // With no active curve the action for one curve is disabled, but the action for all curves
    // stays available until the list is emptied.
    dataSet->GetCurveList(MODEL_CURVES).ApplyActiveCurve();
    ASSERT_EQ(dataSet->GetCurveList(MODEL_CURVES).GetActiveCurve(), -1);
    EXPECT_FALSE(one.IsEnabled());
    VResetAllCurvesSpeedsAction all(dataSet, L"Установить скорости по приказу для всех кривых");
    ASSERT_TRUE(all.IsEnabled());
    all.Execute();
    EXPECT_EQ(Curve(MODEL_CURVES, 1).speeds.GetSpeed(SPEED_PASSENGER), 100);
    EXPECT_EQ(Curve(MODEL_CURVES, 1).speeds.GetSpeed(SPEED_FREIGHT), 70);

    SetList(MODEL_CURVES, {});
    EXPECT_FALSE(all.IsEnabled());
}

TEST_F(CurveSpeedsActionsTest, AnEmptyDialogOrDataSetIsRefused)
{
    // Each lambda builds an action and drops it, so the null has to be caught in the constructor,
    // before IsEnabled or Execute.
    const std::vector<std::function<void()>> builds = {
        [this] { VSetCurveSpeedsAction(dataSet, L"Установить скорости", nullptr); },
        [this] { VSetCurveSpeedsAction(nullptr, L"Установить скорости", dialog); },
        [] { VResetCurveSpeedsAction(nullptr, L""); },
        [] { VResetAllCurvesSpeedsAction(nullptr, L""); },
    };
    for (std::size_t i = 0; i < builds.size(); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            builds[i]();
            ADD_FAILURE() << "built";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}
