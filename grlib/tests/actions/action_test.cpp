/*
 * Exercises the base action through two small subclasses: the answers it gives by default, the hot
 * keys it keeps, and the events that make it run. Events are first handed straight to
 * ProcessEvent, then sent through a drawing that has the actions registered as handlers. The
 * answer of ProcessEvent tells whether the action is enabled, not whether Execute ran, so the
 * tests check the answer and the run count separately.
 */
#include "grlib/actions/action.h"

#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The flags are public so that a test can change the answers between two events on one object;
// runs rises in Execute alone and so shows exactly how often the action was run.
class VCountingAction : public VAction
{
public:
    void Execute() override { ++runs; }
    bool IsEnabled() const override { return enabled; }

    bool NeedsConfirmation() const override { return asks; }
    std::wstring GetConfirmationQuestion() const override { return L"Удалить?"; }

    int runs = 0;
    bool enabled = true;
    bool asks = false;
};

// Defines nothing but Execute.
class VPlainAction : public VAction
{
public:
    void Execute() override {}
};

// The arguments after the key code are Alt, Ctrl and Shift. Both constants share code 83, which
// makes them rivals for one place in an action's hot keys.
const VHotKey CTRL_S(83, false, true, false);
const VHotKey PLAIN_S(83, false, false, false);

} // namespace

TEST(ActionTest, StartsEmptyWithTheDefaultAnswers)
{
    VPlainAction action;
    EXPECT_TRUE(action.GetName().empty());
    EXPECT_TRUE(action.GetHotkeys().empty());
    EXPECT_EQ(action.GetIcon(), nullptr);
    EXPECT_EQ(action.GetOwner(), nullptr);
    EXPECT_TRUE(action.IsEnabled());
    EXPECT_FALSE(action.NeedsConfirmation());
    EXPECT_TRUE(action.GetConfirmationQuestion().empty());

    // An XPM picture of one pixel in one colour. It is static, so the pointer given to the action
    // stays valid for the whole run.
    static const char* const icon[] = {"1 1 1 1", "a c #000000", "a"};
    action.SetIcon(icon);
    action.SetName(L"Показать/скрыть визир");
    // Compares addresses: the action must hand back the very array it was given, not an equal one.
    EXPECT_EQ(action.GetIcon(), icon);
    EXPECT_EQ(action.GetName(), L"Показать/скрыть визир");
}

TEST(ActionTest, KeepsOneHotKeyPerKeyCodeInKeyOrder)
{
    VCountingAction action;
    action.AddHotkey(CTRL_S);
    action.AddHotkey(PLAIN_S);
    // An assertion, because the next line dereferences begin(), which an empty set does not allow.
    ASSERT_EQ(action.GetHotkeys().size(), 1u);
    EXPECT_EQ(*action.GetHotkeys().begin(), CTRL_S);

    // Codes 90 and 65 come after 83 and in falling order, so the expected 65, 83, 90 can't be the
    // order of insertion.
    action.AddHotkey(VHotKey(90, false, false, false));
    action.AddHotkey(VHotKey(65, true, false, false));
    std::vector<int> keys;
    for (const auto& key : action.GetHotkeys())
        keys.push_back(key.GetKey());
    EXPECT_EQ(keys, (std::vector<int>{65, 83, 90}));
}

TEST(ActionTest, RunsOnlyOnAHotKeyEqualInAllFields)
{
    struct Case
    {
        const char* name;
        int type;
        VHotKey key;
        int runs;
    };
    // S alone gives no run because its record came second for code 83 and was ignored. A release
    // does run the action: the action itself doesn't tell a press from a release, so that choice
    // is left to the event type it is registered for. The last row shows that a matching key is
    // not enough when the type is not a key type.
    const Case cases[] = {
        {"S alone", EVENT_KEY_DOWN, PLAIN_S, 0},
        {"Ctrl+S pressed", EVENT_KEY_DOWN, CTRL_S, 1},
        {"Ctrl+S released", EVENT_KEY_UP, CTRL_S, 1},
        {"Ctrl+Shift+S", EVENT_KEY_DOWN, VHotKey(83, false, true, true), 0},
        {"Alt+Ctrl+S", EVENT_KEY_DOWN, VHotKey(83, true, true, false), 0},
        {"Ctrl+D", EVENT_KEY_DOWN, VHotKey(68, false, true, false), 0},
        {"Ctrl+S as a mouse event's type", EVENT_LEFT_DOWN, CTRL_S, 0},
    };
    for (const auto& c : cases)
    {
        VCountingAction action;
        action.AddHotkey(CTRL_S);
        action.AddHotkey(PLAIN_S);
        VKeyEvent event(c.type, c.key);
        // True even in the rows with no run, since the action is enabled in all of them.
        EXPECT_TRUE(action.ProcessEvent(event)) << c.name;
        EXPECT_EQ(action.runs, c.runs) << c.name;
        // The event stays unhandled even after a run, which leaves it open to other actions on the
        // same key.
        EXPECT_FALSE(event.IsHandled()) << c.name;
    }

    VCountingAction action;
    action.AddHotkey(CTRL_S);
    // A real mouse event carries no key record to compare, so it must pass by without a run.
    VMouseEvent click(EVENT_LEFT_DOWN, 1, 1);
    EXPECT_TRUE(action.ProcessEvent(click));
    EXPECT_EQ(action.runs, 0);
}

TEST(ActionTest, ADisabledActionAnswersFalseAndDoesNotRun)
{
    VCountingAction action;
    action.AddHotkey(CTRL_S);
    action.enabled = false;
    VKeyEvent event(EVENT_KEY_DOWN, CTRL_S);
    EXPECT_FALSE(action.ProcessEvent(event));
    EXPECT_EQ(action.runs, 0);

    // The same event now runs the action: the enabled state is asked at each event, not remembered
    // from AddHotkey or from the refusal before.
    action.enabled = true;
    EXPECT_TRUE(action.ProcessEvent(event));
    EXPECT_EQ(action.runs, 1);
}

TEST(ActionTest, AHotKeyRunsTheActionWithoutItsQuestion)
{
    VCountingAction action;
    // ProcessEvent never puts the question; asking is the part of RunAction, which the menu and
    // the tool bar go through.
    action.asks = true;
    action.AddHotkey(CTRL_S);
    VKeyEvent event(EVENT_KEY_DOWN, CTRL_S);
    EXPECT_TRUE(action.ProcessEvent(event));
    EXPECT_EQ(action.runs, 1);
}

TEST(ActionTest, EveryEnabledActionOnTheKeyRunsThroughTheDrawing)
{
    VDrawing drawing;
    auto first = std::make_shared<VCountingAction>();
    auto disabled = std::make_shared<VCountingAction>();
    auto last = std::make_shared<VCountingAction>();
    // The disabled action stands between the other two, so its false answer would show if it
    // stopped the delivery before the last one.
    disabled->enabled = false;
    for (const auto& action : {first, disabled, last})
    {
        action->AddHotkey(CTRL_S);
        drawing.AddEventHandler(EVENT_KEY_DOWN, action);
    }
    drawing.RenderToBuffer();
    VKeyEvent press(EVENT_KEY_DOWN, CTRL_S);
    EXPECT_TRUE(drawing.ProcessEvent(press));
    EXPECT_EQ(first->runs, 1);
    EXPECT_EQ(disabled->runs, 0);
    EXPECT_EQ(last->runs, 1);

    // Registered for key presses only, a stroke runs them once.
    VKeyEvent release(EVENT_KEY_UP, CTRL_S);
    // The actions would accept this release if it reached them, as the table of the earlier test
    // shows; the registration is what keeps it away.
    drawing.ProcessEvent(release);
    EXPECT_EQ(first->runs, 1);
}

TEST(ActionTest, PlusAndCtrlPlusRunDifferentActions)
{
    const VHotKey plus(43, false, false, false);
    const VHotKey ctrlPlus(43, false, true, false);
    struct Case
    {
        const char* name;
        VHotKey key;
        int plusRuns;
        int ctrlPlusRuns;
    };
    // Modifiers must match exactly, so an extra Shift or Alt leaves both actions idle. The numpad
    // key has a code of its own, 388, and is no match for 43.
    const Case cases[] = {
        {"Plus", plus, 1, 0},
        {"Ctrl+Plus", ctrlPlus, 0, 1},
        {"Shift+Plus", VHotKey(43, false, false, true), 0, 0},
        {"Alt+Ctrl+Plus", VHotKey(43, true, true, false), 0, 0},
        {"numpad Plus", VHotKey(388, false, false, false), 0, 0},
    };
    for (const auto& c : cases)
    {
        // A new drawing and new actions for each row keep the counts of one row out of the next.
        VDrawing drawing;
        auto zoomIn = std::make_shared<VCountingAction>();
        auto biggerFont = std::make_shared<VCountingAction>();
        zoomIn->AddHotkey(plus);
        biggerFont->AddHotkey(ctrlPlus);
        // The second record of a key code is ignored: Plus stays Plus.
        zoomIn->AddHotkey(ctrlPlus);
        drawing.AddEventHandler(EVENT_KEY_DOWN, zoomIn);
        drawing.AddEventHandler(EVENT_KEY_DOWN, biggerFont);
        VKeyEvent press(EVENT_KEY_DOWN, c.key);
        drawing.ProcessEvent(press);
        EXPECT_EQ(zoomIn->runs, c.plusRuns) << c.name;
        EXPECT_EQ(biggerFont->runs, c.ctrlPlusRuns) << c.name;
    }
}
