/*
 * Follows an action along the ways a chart window can run it: the context menu, the tool bar and a
 * key press, plus the query that greys a tool button. Scripted actions fail at a chosen point, and
 * a route recorder plays the window: it gives the prepared answer to a question and keeps the
 * questions, messages, log lines and repaints. An id is a base plus the action's position in the
 * drawing's list, 30000 for the menu and 20000 for tools. An exception from an action must end as
 * a message and a log line and never reach the caller.
 */
#include "grlib/actions/actionroutes.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/actions/action.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "grlib/tests/actions/actionlistdrawing.h"
#include "grlib/tests/actions/routerecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Names the method that throws and the kind of exception. Both kinds are needed because their
// message is made differently: a VSimpleException shows its text and its detail joined by a space,
// a standard exception shows what().
enum class VFailure
{
    NONE,
    EXCEPTION_IN_EXECUTE,
    STD_EXCEPTION_IN_EXECUTE,
    EXCEPTION_IN_IS_ENABLED,
    STD_EXCEPTION_IN_IS_ENABLED,
};

// Changes the chart (value) before it fails, so a test can see that the change stays.
class VScriptedAction : public VAction
{
public:
    explicit VScriptedAction(const std::wstring& name = L"Действие") { SetName(name); }

    void Execute() override
    {
        // Counted before the throw, so value is the number of times Execute was entered, failed
        // runs included.
        ++value;
        if (failure == VFailure::EXCEPTION_IN_EXECUTE)
            throw VSimpleException(L"Не удалось выполнить", L"(кривая 3)", V_SOURCE);
        if (failure == VFailure::STD_EXCEPTION_IN_EXECUTE)
            throw std::runtime_error("Null pointer [actions:12]");
    }
    bool IsEnabled() const override
    {
        // Counted before the throw as well, so a question that fails still shows as asked.
        ++enabledQuestions;
        if (failure == VFailure::EXCEPTION_IN_IS_ENABLED)
            throw VSimpleException(L"Некорректный код параметра", L"(24)", V_SOURCE);
        // A narrow string with Cyrillic letters; the tests expect the same words as wide text, so
        // the route's conversion is checked too.
        if (failure == VFailure::STD_EXCEPTION_IN_IS_ENABLED)
            throw std::out_of_range("список пуст");
        return enabled;
    }
    bool NeedsConfirmation() const override { return asks; }
    std::wstring GetConfirmationQuestion() const override { return L"Разметка кривой будет удалена. Продолжить?"; }

    bool enabled = true;
    bool asks = false;
    VFailure failure = VFailure::NONE;
    int value = 0;
    // Mutable because IsEnabled is const and still has to count its calls.
    mutable int enabledQuestions = 0;
};

const VHotKey DELETE_KEY(127, false, false, false);

} // namespace

TEST(ActionRoutesTest, RunsAnActionAsTheMenuAndTheToolBarDo)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool asks;
        bool answer;
        VFailure failure;
        VActionFate fate;
        // Compared with the action's value, so a failed Execute counts as one run.
        int runs;
        int questions;
        int repaints;
        // Empty when the row expects neither a message nor a log line.
        std::wstring shown;
    };
    const std::wstring none;
    // The rows fix the order of the steps: state, question, Execute, repaint. The disabled row
    // would ask and be told Yes, yet no question is put, so the state comes first. The second row
    // runs although the prepared answer is No, because the action doesn't ask. A repaint follows
    // only an Execute that returned, hence 0 repaints in the failing rows even though value has
    // changed.
    const Case cases[] = {
        {"disabled", false, true, true, VFailure::NONE, VActionFate::NOT_RUN, 0, 0, 0, none},
        {"no question", true, false, false, VFailure::NONE, VActionFate::EXECUTED, 1, 0, 1, none},
        {"answered No", true, true, false, VFailure::NONE, VActionFate::DECLINED, 0, 1, 0, none},
        {"answered Yes", true, true, true, VFailure::NONE, VActionFate::EXECUTED, 1, 1, 1, none},
        {"Execute raises VException", true, true, true, VFailure::EXCEPTION_IN_EXECUTE, VActionFate::FAILED, 1, 1,
         0, L"Не удалось выполнить (кривая 3)"},
        {"Execute raises a standard exception", true, false, true, VFailure::STD_EXCEPTION_IN_EXECUTE,
         VActionFate::FAILED, 1, 0, 0, L"Null pointer [actions:12]"},
        {"IsEnabled raises VException", true, true, true, VFailure::EXCEPTION_IN_IS_ENABLED, VActionFate::FAILED, 0,
         0, 0, L"Некорректный код параметра (24)"},
        {"IsEnabled raises a standard exception", true, true, true, VFailure::STD_EXCEPTION_IN_IS_ENABLED,
         VActionFate::FAILED, 0, 0, 0, L"список пуст"},
    };
    for (const auto& c : cases)
    {
        // The action and the recorder are new for each row, so the counts below start from zero.
        VScriptedAction action;
        action.enabled = c.enabled;
        action.asks = c.asks;
        action.failure = c.failure;
        VRouteRecorder window;
        window.answer = c.answer;

        EXPECT_EQ(RunAction(action, window.Route()), c.fate) << c.name;
        // A failed Execute leaves its change in place.
        EXPECT_EQ(action.value, c.runs) << c.name;
        EXPECT_EQ(window.questions.size(), static_cast<std::size_t>(c.questions)) << c.name;
        // Checks the text of whatever was asked; the number of questions is already settled above,
        // and with none the loop does nothing.
        for (const auto& question : window.questions)
            EXPECT_EQ(question, L"Разметка кривой будет удалена. Продолжить?") << c.name;
        EXPECT_EQ(window.repaints, c.repaints) << c.name;
        if (c.shown.empty())
        {
            EXPECT_TRUE(window.shown.empty()) << c.name;
            continue;
        }
        // A wrong size ends the whole test here, before shown[0] is read from an empty list.
        ASSERT_EQ(window.shown.size(), 1u) << c.name;
        EXPECT_EQ(window.shown[0], c.shown) << c.name;
        // rfind with position 0 can match only at the very start, so the check below means that
        // the log line begins with the shown text.
        ASSERT_EQ(window.logged.size(), 1u) << c.name;
        // The log has the location besides what the box shows.
        EXPECT_EQ(window.logged[0].rfind(c.shown, 0), 0u) << c.name;
    }
}

TEST(ActionRoutesTest, TheLogGetsTheThrowSiteOfAVException)
{
    VScriptedAction action;
    // The throw in Execute passes V_SOURCE, which records this source file. Renaming the file
    // means changing the name searched for below, or the first check fails and the second one no
    // longer tests anything.
    action.failure = VFailure::EXCEPTION_IN_EXECUTE;
    VRouteRecorder window;
    RunAction(action, window.Route());
    ASSERT_EQ(window.logged.size(), 1u);
    EXPECT_NE(window.logged[0].find(L"actionroutes_test.cpp"), std::wstring::npos) << window.logged[0];
    EXPECT_EQ(window.shown[0].find(L"actionroutes_test.cpp"), std::wstring::npos) << window.shown[0];
}

TEST(ActionRoutesTest, TheContextMenuHoldsTheEnabledActionsAtTheirIds)
{
    auto first = std::make_shared<VScriptedAction>(L"Нормализовать кривую (Ctrl+Q)");
    auto disabled = std::make_shared<VScriptedAction>(L"Удалить кривую");
    auto third = std::make_shared<VScriptedAction>(L"Удалить все кривые");
    auto broken = std::make_shared<VScriptedAction>(L"Оптимизация кривых");
    // The list holds, by position, an enabled action, a disabled one, an enabled one and one whose
    // state can't be read.
    disabled->enabled = false;
    broken->failure = VFailure::EXCEPTION_IN_IS_ENABLED;
    VActionListDrawing drawing;
    drawing.SetMenu({first, disabled, third, broken});
    VRouteRecorder window;

    // Ids keep the position in the full list, not in the menu shown: the action at position 2 is
    // the second entry but has 30000 + 2 = 30002. Numbering the visible entries without gaps would
    // make a choice run the wrong action.
    const std::vector<VMenuEntry> expected = {{30000, L"Нормализовать кривую (Ctrl+Q)"},
                                              {30002, L"Удалить все кривые"}};
    EXPECT_EQ(BuildContextMenu(drawing, window.Route()), expected);
    // The broken entry is left out and reported; the menu still opens.
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0], L"Некорректный код параметра (24)");

    // The id is turned back into a position in the drawing's current list, here 30002 - 30000 = 2,
    // so that list must not be reordered between building the menu and the choice.
    EXPECT_EQ(RunMenuEntry(drawing, 30002, window.Route()), VActionFate::EXECUTED);
    EXPECT_EQ(third->value, 1);
    EXPECT_EQ(first->value, 0);

    // Disabled between opening the menu and choosing the entry.
    first->enabled = false;
    // The state is asked again at the choice; having been in the menu is not enough to run.
    EXPECT_EQ(RunMenuEntry(drawing, 30000, window.Route()), VActionFate::NOT_RUN);
    EXPECT_EQ(first->value, 0);
    // The one repaint belongs to the third action; a choice that isn't run adds none.
    EXPECT_EQ(window.repaints, 1);

    // One below the first id, one past the last of the four entries (30000 to 30003), an id from
    // the tool range and a negative one: each must be turned away before it is used as an index.
    for (const int id : {29999, 30004, 20000, -1})
        EXPECT_EQ(RunMenuEntry(drawing, id, window.Route()), VActionFate::NOT_RUN) << id;

    VActionListDrawing empty;
    EXPECT_TRUE(BuildContextMenu(empty, window.Route()).empty());
}

TEST(ActionRoutesTest, AToolButtonRunsItsActionAndFollowsItsState)
{
    auto save = std::make_shared<VScriptedAction>(L"Сохранить изменения");
    auto remove = std::make_shared<VScriptedAction>(L"Удалить все кривые");
    remove->asks = true;
    VActionListDrawing drawing;
    drawing.SetTools({save, remove});
    VRouteRecorder window;
    // The window says No throughout, which separates an action that asks from one that doesn't.
    window.answer = false;

    // 20001 - 20000 = 1, the second tool, which asks and is declined.
    EXPECT_EQ(RunToolAction(drawing, 20001, window.Route()), VActionFate::DECLINED);
    EXPECT_EQ(remove->value, 0);
    // The first tool puts no question, so the prepared No has no effect on it.
    EXPECT_EQ(RunToolAction(drawing, 20000, window.Route()), VActionFate::EXECUTED);
    EXPECT_EQ(save->value, 1);
    // Two tools take 20000 and 20001, so 20002 is one past the end; a menu id is refused here just
    // as a tool id is in the menu.
    EXPECT_EQ(RunToolAction(drawing, 20002, window.Route()), VActionFate::NOT_RUN);
    EXPECT_EQ(RunToolAction(drawing, 30000, window.Route()), VActionFate::NOT_RUN);

    // One object serves all the queries, yet the answer follows the action's flag at once in both
    // directions: the state is asked anew on each call.
    VToolStates states(window.Route());
    EXPECT_TRUE(states.IsToolEnabled(drawing, 20000));
    save->enabled = false;
    EXPECT_FALSE(states.IsToolEnabled(drawing, 20000));
    save->enabled = true;
    EXPECT_TRUE(states.IsToolEnabled(drawing, 20000));
    // An id outside the list counts as a disabled tool, not as an error.
    EXPECT_FALSE(states.IsToolEnabled(drawing, 20002));
    EXPECT_FALSE(states.IsToolEnabled(drawing, 19999));
}

TEST(ActionRoutesTest, AToolWhoseStateFailsIsDisabledAndReportedOnce)
{
    auto broken = std::make_shared<VScriptedAction>(L"Оптимизация кривых");
    auto other = std::make_shared<VScriptedAction>(L"Сохранить изменения");
    broken->failure = VFailure::STD_EXCEPTION_IN_IS_ENABLED;
    other->failure = VFailure::EXCEPTION_IN_IS_ENABLED;
    VActionListDrawing drawing;
    drawing.SetTools({broken, other});
    VRouteRecorder window;
    // This object has to live across the updates, since it is what remembers which failures were
    // already reported; a new one for each update would show the messages again.
    VToolStates states(window.Route());

    // Repeats the query as a tool bar does when it refreshes its buttons. Five rounds over two
    // failing tools are ten failures, of which only two may reach the user.
    for (int update = 0; update < 5; ++update)
    {
        EXPECT_FALSE(states.IsToolEnabled(drawing, 20000));
        EXPECT_FALSE(states.IsToolEnabled(drawing, 20001));
    }
    // Silence after the first report doesn't mean the question is skipped; it is still asked in
    // each round, which is how a mended action is noticed.
    EXPECT_EQ(broken->enabledQuestions, 5);
    // One message per tool, in the order of first failure: the report on the first tool doesn't
    // hide the second one's.
    EXPECT_EQ(window.shown, (std::vector<std::wstring>{L"список пуст", L"Некорректный код параметра (24)"}));
    EXPECT_EQ(window.logged.size(), 2u);

    // Mended, the button comes back.
    broken->failure = VFailure::NONE;
    EXPECT_TRUE(states.IsToolEnabled(drawing, 20000));
}

TEST(ActionRoutesTest, AFailureOnAHotKeyIsReportedAndTheKeyRouteGoesOn)
{
    struct Case
    {
        const char* name;
        VFailure failure;
        std::wstring shown;
    };
    const Case cases[] = {
        {"Execute raises VException", VFailure::EXCEPTION_IN_EXECUTE, L"Не удалось выполнить (кривая 3)"},
        {"Execute raises a standard exception", VFailure::STD_EXCEPTION_IN_EXECUTE, L"Null pointer [actions:12]"},
        {"IsEnabled raises VException", VFailure::EXCEPTION_IN_IS_ENABLED, L"Некорректный код параметра (24)"},
    };
    for (const auto& c : cases)
    {
        VDrawing drawing;
        auto before = std::make_shared<VScriptedAction>();
        auto failing = std::make_shared<VScriptedAction>();
        // Set to show that the key route puts no question even to an action that asks for one.
        failing->asks = true;
        failing->failure = c.failure;
        // The working action is registered first, so its run comes before the failure and must
        // stand.
        for (const auto& action : {before, failing})
        {
            action->AddHotkey(DELETE_KEY);
            drawing.AddEventHandler(EVENT_KEY_DOWN, action);
        }
        drawing.RenderToBuffer();
        VRouteRecorder window;
        VKeyEvent press(EVENT_KEY_DOWN, DELETE_KEY);

        // The key counts as processed although a handler threw; the exception went to the recorder
        // and not out of the call.
        EXPECT_TRUE(ProcessKeyEvent(drawing, press, window.Route())) << c.name;
        EXPECT_EQ(before->value, 1) << c.name;
        EXPECT_TRUE(window.questions.empty()) << c.name;
        ASSERT_EQ(window.shown.size(), 1u) << c.name;
        EXPECT_EQ(window.shown[0], c.shown) << c.name;
        EXPECT_EQ(window.logged.size(), 1u) << c.name;

        // The next key press is delivered as before.
        failing->failure = VFailure::NONE;
        // The same event object is sent again. The recorder is kept too, so value reaches 2 while
        // the list of messages stays at the one from the first press.
        EXPECT_TRUE(ProcessKeyEvent(drawing, press, window.Route())) << c.name;
        EXPECT_EQ(before->value, 2) << c.name;
        EXPECT_EQ(window.shown.size(), 1u) << c.name;
    }
}

TEST(ActionRoutesTest, AKeyNoHandlerWantsLeavesTheChartAsItWas)
{
    VDrawing drawing;
    auto action = std::make_shared<VScriptedAction>();
    action->AddHotkey(DELETE_KEY);
    drawing.AddEventHandler(EVENT_KEY_DOWN, action);
    drawing.RenderToBuffer();
    VRouteRecorder window;
    // The action is registered for presses only, so the release meets no handler. The false answer
    // comes from the drawing: an enabled action would have answered true even to a key that isn't
    // its own.
    VKeyEvent release(EVENT_KEY_UP, DELETE_KEY);
    EXPECT_FALSE(ProcessKeyEvent(drawing, release, window.Route()));
    EXPECT_EQ(action->value, 0);
    EXPECT_TRUE(window.shown.empty());
}

TEST(ActionRoutesTest, HomeAndEndReachActionsOnlyWithAModifier)
{
    struct Case
    {
        VHotKey key;
        // True when the chart keeps the key for its own scrolling instead of passing it to the
        // actions.
        bool scrolls;
    };
    // Any one modifier frees the key: code 313 scrolls alone but not with Ctrl or Alt, and 312 not
    // with Ctrl or Shift. The last three rows are plain keys that never scroll.
    const Case cases[] = {
        {VHotKey(313, false, false, false), true},  {VHotKey(312, false, false, false), true},
        {VHotKey(313, false, true, false), false},  {VHotKey(312, false, true, false), false},
        {VHotKey(313, true, false, false), false},  {VHotKey(312, false, false, true), false},
        {VHotKey(9, false, false, false), false},   {VHotKey(127, false, false, false), false},
        {VHotKey(49, false, false, false), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsChartScrollKey(c.key), c.scrolls)
            << c.key.GetKey() << " alt " << c.key.IsAlt() << " ctrl " << c.key.IsCtrl() << " shift " << c.key.IsShift();
}
