/*
 * Tests the actions that turn an active object on and off, and their binding to the Shift key. The
 * key events go through a drawing, where AddShiftActivation has hooked the object up in one of two
 * opposite senses. An action is enabled only while it would change the state, so the repeated
 * presses of a held key must not switch the object again.
 */
#include "grlib/actions/activateaction.h"

#include "grlib/actions/keycodes.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/eventhandler.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/providers/dequedata.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts the switches, so that a repeated switch to the same state shows.
class VCountingSwitch : public VActiveObject
{
public:
    void SetActive(bool value) override
    {
        // Counts each call without comparing the value to the current state, so a switch that
        // changes nothing is caught.
        ++switches;
        VActiveObject::SetActive(value);
    }

    int switches = 0;
};

enum class VKey
{
    PRESS,
    RELEASE,
};

// Shift as the window reports it: pressed with the Shift flag down, released with it up.
void Send(VDrawing& drawing, VKey key)
{
    // The Shift flag follows the press, so the two records of one stroke are unequal and a single
    // hot key can't match both.
    VKeyEvent event(key == VKey::PRESS ? EVENT_KEY_DOWN : EVENT_KEY_UP,
                    VHotKey(SHIFT_KEY, false, false, key == VKey::PRESS));
    drawing.ProcessEvent(event);
}

void ExpectNullPointer(const std::function<void()>& build, const char* name)
{
    try
    {
        build();
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test by itself.
        ADD_FAILURE() << name << ": built";
    }
    catch (const std::runtime_error& error)
    {
        // Only the start of the text is compared, as what follows the bracket is not part of the
        // check.
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << name << ": " << error.what();
    }
}

} // namespace

// A held key repeats its presses: the object switches once on the first and once on the release.
TEST(ActivateActionTest, ShiftSwitchesTheObjectOncePerStroke)
{
    // The state and the running total of switches expected after the key, not the change made by
    // that one step.
    struct Step
    {
        VKey key;
        bool active;
        int switches;
    };
    struct Case
    {
        const char* name;
        VShiftBinding binding;
        bool activeBefore;
        std::vector<Step> steps;
    };
    // In the first case three presses leave the total at 1, the first release makes it 2, the
    // second changes nothing and the next press makes it 3. The last case has no press before its
    // release: the binding goes by the object's state and keeps no memory of the stroke.
    const Case cases[] = {
        {"active while held",
         VShiftBinding::ACTIVE_WHILE_HELD,
         false,
         {{VKey::PRESS, true, 1},
          {VKey::PRESS, true, 1},
          {VKey::PRESS, true, 1},
          {VKey::RELEASE, false, 2},
          {VKey::RELEASE, false, 2},
          {VKey::PRESS, true, 3}}},
        {"inactive while held",
         VShiftBinding::INACTIVE_WHILE_HELD,
         true,
         {{VKey::PRESS, false, 1},
          {VKey::PRESS, false, 1},
          {VKey::RELEASE, true, 2},
          {VKey::RELEASE, true, 2},
          {VKey::PRESS, false, 3}}},
        {"a release first switches on an inactive object",
         VShiftBinding::INACTIVE_WHILE_HELD,
         false,
         {{VKey::RELEASE, true, 1}, {VKey::PRESS, false, 2}}},
    };
    for (const auto& c : cases)
    {
        VDrawing drawing;
        auto object = std::make_shared<VCountingSwitch>();
        // The qualified call goes round the counting override, so the starting state is set with
        // switches still at 0.
        object->VActiveObject::SetActive(c.activeBefore);
        AddShiftActivation(drawing, object, c.binding);
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            Send(drawing, c.steps[i].key);
            EXPECT_EQ(object->IsActive(), c.steps[i].active) << c.name << ", step " << i;
            EXPECT_EQ(object->switches, c.steps[i].switches) << c.name << ", step " << i;
        }
    }
}

// The chart binds both ways at once: the selection read-out shows while Shift is held, the marks
// of a marking tool take the pointer's events while it is not.
TEST(ActivateActionTest, ShiftSwapsTheSelectionReadOutAndTheMarks)
{
    VDrawing drawing;
    auto selection = std::make_shared<VSelectionInfo>();
    auto marks = std::make_shared<VDequeData>();
    AddShiftActivation(drawing, selection, VShiftBinding::ACTIVE_WHILE_HELD);
    AddShiftActivation(drawing, marks, VShiftBinding::INACTIVE_WHILE_HELD);
    // The loop relies on this starting point, the state without Shift: read-out off, marks on.
    ASSERT_FALSE(selection->IsActive());
    ASSERT_TRUE(marks->IsActive());
    // The second stroke shows that the release brought both objects back to where they began.
    for (int stroke = 0; stroke < 2; ++stroke)
    {
        Send(drawing, VKey::PRESS);
        Send(drawing, VKey::PRESS);
        EXPECT_TRUE(selection->IsActive()) << stroke;
        EXPECT_FALSE(marks->IsActive()) << stroke;
        // Control pressed as well gives another key record: nothing switches back.
        VKeyEvent ctrlShift(EVENT_KEY_UP, VHotKey(SHIFT_KEY, false, true, false));
        drawing.ProcessEvent(ctrlShift);
        EXPECT_TRUE(selection->IsActive()) << stroke;
        Send(drawing, VKey::RELEASE);
        EXPECT_FALSE(selection->IsActive()) << stroke;
        EXPECT_TRUE(marks->IsActive()) << stroke;
    }
}

TEST(ActivateActionTest, EachIsEnabledOnlyWhileItWouldSwitch)
{
    // A new object is active, so at first only the deactivating action has something to do; after
    // each Execute the two change places.
    auto object = std::make_shared<VActiveObject>();
    VActivateAction activate(object, L"");
    VDeactivateAction deactivate(object, L"");
    EXPECT_FALSE(activate.IsEnabled());
    EXPECT_TRUE(deactivate.IsEnabled());
    deactivate.Execute();
    EXPECT_FALSE(object->IsActive());
    EXPECT_TRUE(activate.IsEnabled());
    EXPECT_FALSE(deactivate.IsEnabled());
    activate.Execute();
    EXPECT_TRUE(object->IsActive());
    EXPECT_TRUE(activate.GetName().empty());
}

TEST(ActivateActionTest, RefusesAnEmptyObject)
{
    // The constructor itself must refuse, before there is any action to register or run.
    ExpectNullPointer([] { VActivateAction(nullptr, L""); }, "activate");
    ExpectNullPointer([] { VDeactivateAction(nullptr, L""); }, "deactivate");
    VDrawing drawing;
    ExpectNullPointer([&] { AddShiftActivation(drawing, nullptr, VShiftBinding::ACTIVE_WHILE_HELD); }, "pair");
}
