/*
 * Covers the actions that give the active model curve a status or a comment, with fake dialogs
 * that replay a choice and record what they were shown. Both actions offer a list of texts; the
 * comment action can go on to ask for free text, which it remembers in a file for actions built
 * later. The last test adds speed and level edits, saves the trip and reads everything back from
 * disk.
 */
#include "grlib/actions/curveattributeactions.h"

#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/actions/curvelevelactions.h"
#include "grlib/actions/curvespeedsactions.h"
#include "grlib/tests/actions/levelactiontrip.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each test gets two model curves with the first active, so that an edit reaching the wrong curve
// can be seen on the second.
class CurveAttributeActionsTest : public VLevelActionTest
{
protected:
    void SetUp() override
    {
        VLevelActionTest::SetUp();
        VCurve curve = OneRadiusCurve(800, 200, 600, 100);
        curve.comment = L"Особые условия";
        SetList(MODEL_CURVES, {curve, OneRadiusCurve(2200, 50, 600, 100)}, 0);
    }

    // Looks the curve up on every call, so it stays correct after SetList has replaced the list.
    VCurve& Active() { return Curve(MODEL_CURVES, 0); }

    // Takes the dialogs that the fields hold at the moment of the call. A test that replaces
    // select has to do so before calling this.
    std::unique_ptr<VSetCurveCommentAction> CommentAction()
    {
        return std::make_unique<VSetCurveCommentAction>(dataSet, L"Комментарий", select, input, commentFile);
    }

    std::shared_ptr<VFakeSelectItemDialog> select = std::make_shared<VFakeSelectItemDialog>();
    std::shared_ptr<VFakeInputDialog> input = std::make_shared<VFakeInputDialog>();
    // The file of remembered comments lives in a folder belonging to this test, so texts typed in
    // one test do not show up in another. It must be declared before commentFile, whose
    // initialiser uses it.
    VScratchFolder configFolder;
    VFileName commentFile{(configFolder / ".curve_comments").wstring()};
};

// The position is the status number stored in the curve: index 2 is status 2, index 3 is status 3.
const std::vector<std::wstring> STATUS_TEXTS = {
    L"Не оценивалась",
    L"Соответствует паспорту",
    L"Требует выправочных работ",
    L"Не соответствует установленной скорости",
    L"Неизвестный статус модели",
};

const std::vector<std::wstring> PRESET_COMMENTS = {
    L"Избыточное возвышение",   L"Не обеспечиваются требования по Анп",
    L"Недостаточное возвышение", L"Несовпадение отводов",
    L"Особые условия",          L"Сложная кривая",
};

// Builds the expected list in display order: the presets, then the remembered comments, then the
// entry that leads to free text, which stays last.
std::vector<std::wstring> CommentItems(const std::vector<std::wstring>& remembered)
{
    std::vector<std::wstring> items = PRESET_COMMENTS;
    items.insert(items.end(), remembered.begin(), remembered.end());
    items.push_back(L"Другое");
    return items;
}

} // namespace

TEST_F(CurveAttributeActionsTest, TheStatusDialogOffersTheFiveTextsWithTheCurrentOnePreselected)
{
    struct VCase
    {
        std::int32_t status;
        std::wstring preselected;
    };
    // Statuses 7 and -1 have no text, so the first one is preselected. Since the dialog is
    // cancelled, the curve nevertheless keeps its 7 or -1.
    const VCase cases[] = {{0, L"Не оценивалась"}, {3, L"Не соответствует установленной скорости"},
                           {7, L"Не оценивалась"}, {-1, L"Не оценивалась"}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.status);
        Active().status = c.status;
        // One dialog serves all cases, so its record is emptied for the count below to be 1.
        select->shown.clear();
        select->Cancel();
        VSetCurveStatusAction action(dataSet, L"Присвоить статус", select);
        ASSERT_TRUE(action.IsEnabled());
        action.Execute();
        ASSERT_EQ(select->shown.size(), 1u);
        EXPECT_EQ(select->shown[0].title, L"Установить статус кривой");
        EXPECT_EQ(select->shown[0].message, L"Статус кривой");
        EXPECT_EQ(select->shown[0].items, STATUS_TEXTS);
        EXPECT_EQ(select->shown[0].preselected, c.preselected);
        // Cancelled.
        EXPECT_EQ(Active().status, c.status);
        EXPECT_FALSE(dataSet->IsChanged(MODEL_CURVES));
    }
}

TEST_F(CurveAttributeActionsTest, TheChosenStatusBecomesTheCurvesStatus)
{
    select->ChooseText(L"Требует выправочных работ");
    VSetCurveStatusAction(dataSet, L"Присвоить статус", select).Execute();
    // The chosen text is the third of the five, at index 2.
    EXPECT_EQ(Active().status, 2);
    EXPECT_EQ(Curve(MODEL_CURVES, 1).status, 0);
    EXPECT_TRUE(dataSet->IsChanged(MODEL_CURVES));
}

TEST_F(CurveAttributeActionsTest, TheCommentDialogChoosesAPresetOrATypedComment)
{
    struct VCase
    {
        const char* what;
        std::optional<std::wstring> choice;
        std::optional<std::wstring> typed;
        std::wstring comment;
        bool changed;
        bool asked;
    };
    // A missing choice cancels the list and a missing typed text cancels the input, both leaving
    // the curve alone. An empty typed text is a real answer that clears the comment, and
    // confirming the current comment still marks the list changed. The typed case comes last
    // because its text is remembered and would lengthen the list expected in any later case.
    const std::vector<VCase> cases = {
        {"cancelled", std::nullopt, std::nullopt, L"Особые условия", false, false},
        {"a preset", L"Сложная кривая", std::nullopt, L"Сложная кривая", true, false},
        {"the current one confirmed", L"Особые условия", std::nullopt, L"Особые условия", true, false},
        {"another, cancelled", L"Другое", std::nullopt, L"Особые условия", false, true},
        {"another, empty", L"Другое", L"", L"", true, true},
        {"another, typed", L"Другое", L"Пучина", L"Пучина", true, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Active().comment = L"Особые условия";
        dataSet->ClearChanged(MODEL_CURVES);
        // A new dialog drops the choice and the record of the previous case; the action is built
        // further down so that it picks this one up.
        select = std::make_shared<VFakeSelectItemDialog>();
        if (c.choice)
            select->ChooseText(*c.choice);
        else
            select->Cancel();
        input->answer = c.typed;
        input->asked.clear();
        const auto action = CommentAction();
        ASSERT_TRUE(action->IsEnabled());
        action->Execute();
        ASSERT_EQ(select->shown.size(), 1u);
        EXPECT_EQ(select->shown[0].title, L"Установить комментарий");
        EXPECT_EQ(select->shown[0].message, L"Комментарий");
        // No remembered comments are expected even in the case after the empty text, so an empty
        // comment is not remembered.
        EXPECT_EQ(select->shown[0].items, CommentItems({}));
        EXPECT_EQ(select->shown[0].preselected, L"Особые условия");
        EXPECT_EQ(Active().comment, c.comment);
        EXPECT_EQ(dataSet->IsChanged(MODEL_CURVES), c.changed);
        ASSERT_EQ(input->asked.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ(input->asked[0].message, L"Установить комментарий");
            // The input starts blank instead of repeating the curve's current comment.
            EXPECT_EQ(input->asked[0].defaultValue, L"");
        }
    }
}

TEST_F(CurveAttributeActionsTest, ATypedCommentIsOfferedByTheChartsBuiltAfterwards)
{
    select->ChooseText(L"Другое");
    input->answer = L"Пучина";
    // The same action is run twice with different texts, and the second must add to the remembered
    // comments without displacing the first.
    const auto first = CommentAction();
    first->Execute();
    input->answer = L"Ведутся работы";
    first->Execute();

    // A chart built while the first is still open.
    const auto second = CommentAction();
    select->Cancel();
    second->Execute();
    // Both texts appear between the presets and the last entry, the one typed later standing
    // first.
    EXPECT_EQ(select->shown.back().items, CommentItems({L"Ведутся работы", L"Пучина"}));

    // The input dialog would still answer with the other text, so getting this one shows that a
    // remembered comment is applied directly, like a preset.
    select->ChooseText(L"Пучина");
    second->Execute();
    EXPECT_EQ(Active().comment, L"Пучина");
}

TEST_F(CurveAttributeActionsTest, DisabledWithoutAnActiveModelCurve)
{
    // Here an active curve exists only among the marked ones, which must not enable actions that
    // edit model curves.
    SetList(MODEL_CURVES, {OneRadiusCurve(800, 200, 600, 100)});
    SetList(CURVE_MARKS, {OneRadiusCurve(800, 200, 600, 100)}, 0);
    EXPECT_FALSE(VSetCurveStatusAction(dataSet, L"Присвоить статус", select).IsEnabled());
    EXPECT_FALSE(CommentAction()->IsEnabled());
}

TEST_F(CurveAttributeActionsTest, AnEmptyDialogOrDataSetIsRefused)
{
    // Each entry leaves out one required pointer while the rest are valid, so the exception can
    // only be due to that one.
    const std::vector<std::function<void()>> builds = {
        [this] { VSetCurveStatusAction(dataSet, L"Присвоить статус", nullptr); },
        [this] { VSetCurveStatusAction(nullptr, L"Присвоить статус", select); },
        [this] { VSetCurveCommentAction(dataSet, L"Комментарий", nullptr, input, commentFile); },
        [this] { VSetCurveCommentAction(dataSet, L"Комментарий", select, nullptr, commentFile); },
        [this] { VSetCurveCommentAction(nullptr, L"Комментарий", select, input, commentFile); },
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

TEST_F(CurveAttributeActionsTest, TheEditsOfTheModelCurveReachTheTripFile)
{
    // The four edits go to the same active curve and are saved together, which also shows that
    // none of them overwrites another.
    select->ChooseText(L"Соответствует паспорту");
    VSetCurveStatusAction(dataSet, L"Присвоить статус", select).Execute();
    select->ChooseText(L"Другое");
    input->answer = L"Пучина";
    CommentAction()->Execute();
    const auto properties = std::make_shared<VFakePropertyDialog>();
    properties->Edit(L" 1. Пассжирская", L"140");
    VSetCurveSpeedsAction(dataSet, L"Установить скорости", properties).Execute();
    // One step raises the circular part by 5, from 100 to 105; the outer marks remain at 0, as the
    // check after reopening expects.
    VIncreaseLevelAction(dataSet, L"Увеличить уровень (Ctrl+Up)", MODEL_CURVES).Execute();
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    // Lets go of the edited data set, so the checks that follow see what the file holds and not
    // what was in memory.
    dataSet.reset();

    const auto reopened = boost::make_shared<VDataSet>();
    reopened->Open(VFileName(trip.fileName), 1);
    ASSERT_TRUE(reopened->IsOpen());
    ASSERT_TRUE(reopened->Load(MODEL_CURVES)) << WStringToUtf8(reopened->GetLastError());
    const VCurveList& curves = reopened->GetCurveList(MODEL_CURVES);
    ASSERT_EQ(curves.GetCount(), 2u);
    const VCurve& edited = curves.GetItem(0);
    EXPECT_EQ(edited.status, 1);
    EXPECT_EQ(edited.comment, L"Пучина");
    EXPECT_EQ(edited.speeds.GetSpeed(SPEED_PASSENGER), 140);
    EXPECT_EQ(LevelValues(edited), (std::vector<double>{0, 105, 105, 0}));
    // The second curve was never active, and its comment is still empty after the round trip.
    EXPECT_EQ(curves.GetItem(1).comment, L"");
}
