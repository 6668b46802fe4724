/*
 * Checks the shift of all coordinates of a trip by one distance, which the action gets in one of
 * three ways: from the X scale of the axes, from a fixed value, or from a number typed into a
 * dialog. Some presses go through the scene's key actions, while other tests call Execute or
 * ProcessEvent directly. A failed conversion leaves the coordinates and the changed codes as they
 * were and travels as an exception up to RunAction, which turns it into a report. A fake dialog
 * supplies the answers and records what it was asked.
 */
#include "grlib/actions/shiftcoordinatesaction.h"

#include "grlib/actions/actionroutes.h"
#include "grlib/actions/keycodes.h"
#include "grlib/tests/actions/coordinatetrip.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ShiftCoordinatesActionTest : public VCoordinateTripTest
{
};

// The flags after the key code are Alt, Control and Shift, in that order.
VHotKey CtrlL() { return VHotKey(L_KEY, false, true, false); }
VHotKey CtrlR() { return VHotKey(R_KEY, false, true, false); }

} // namespace

TEST_F(ShiftCoordinatesActionTest, LeftThenRightRestoresEveryCoordinateAndLeavesThemChanged)
{
    // As the trip chart binds them: on the axes, Ctrl+L and Ctrl+R on key-down.
    scene.AddKeyAction(std::make_shared<VShiftCoordinatesAction>(dataSet, -1, scene.top, L"Сдвинуть влево (Ctrl+L)"),
                       {CtrlL()});
    scene.AddKeyAction(std::make_shared<VShiftCoordinatesAction>(dataSet, 1, scene.top, L"Сдвинуть вправо (Ctrl+R)"),
                       {CtrlR()});
    const std::vector<double> before = Coordinates(*dataSet);
    // Without this check, empty lists would let the loops below pass without comparing anything.
    ASSERT_EQ(before.size(), trip.frameCount);

    scene.Press(CtrlL());
    const std::vector<double> left = Coordinates(*dataSet);
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(left[i], before[i] - 0.1, 1e-9) << "frame " << i;
    // Ctrl+L without Control, or with Alt too, is another key.
    scene.Press(Key(L_KEY));
    scene.Press(VHotKey(L_KEY, true, true, false));
    EXPECT_EQ(Coordinates(*dataSet), left);

    scene.Press(CtrlR());
    const std::vector<double> after = Coordinates(*dataSet);
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(after[i], before[i], 1e-9) << "frame " << i;
    // The coordinates are back, yet they count as changed: the mark records that they were
    // written, not that they differ from the loaded ones.
    EXPECT_EQ(dataSet->GetChangedCodes(), CoordinateCodes());
    // A shift keeps every distance: no history record.
    EXPECT_EQ(dataSet->GetHistory().GetCount(), 0u);
}

TEST_F(ShiftCoordinatesActionTest, ShiftsByTheStepOfItsKind)
{
    struct Case
    {
        const char* what;
        // On the axes the cases use its sign for the direction, with 0 going right; without axes
        // or dialog it is the shift itself in metres.
        double value;
        // The X scale of the axes, none without axes.
        std::optional<double> scale;
        // The dialog's answer; without a dialog when absent, cancelled when empty.
        std::optional<std::optional<std::wstring>> answer;
        double shift;
    };
    // The step on the axes is 0.02 cm of screen: 5 * 0.02 = 0.1 m and 20 * 0.02 = 0.4 m. For the
    // answer, {} means no dialog, while an empty inner optional is a dialog that was cancelled,
    // because the outer optional then holds a value.
    const Case cases[] = {
        {"left on the axes at 5 m/cm", -1, 5, {}, -0.1},
        {"right on the axes at 5 m/cm", 1, 5, {}, 0.1},
        {"right on the axes at 20 m/cm", 1, 20, {}, 0.4},
        {"a zero value on the axes goes right", 0, 5, {}, 0.1},
        {"a fixed step to the left", -2.5, {}, {}, -2.5},
        {"a fixed step to the right", 2.5, {}, {}, 2.5},
        {"entered", 0, {}, std::optional<std::wstring>(L"12.5"), 12.5},
        {"entered negative", 0, {}, std::optional<std::wstring>(L"-3"), -3},
        {"entered with a decimal comma", 0, {}, std::optional<std::wstring>(L"1,5"), 1.5},
        {"cancelled", 0, {}, std::optional<std::wstring>(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // gtest calls SetUp once per test, so the loop calls it again to give each case its own
        // start.
        SetUp();
        std::shared_ptr<VShiftCoordinatesAction> action;
        std::shared_ptr<VFakeInputDialog> dialog;
        // Tests the outer optional alone, so a cancelled dialog comes in here too and hands on its
        // empty inner value.
        if (c.answer)
        {
            dialog = std::make_shared<VFakeInputDialog>();
            dialog->answer = *c.answer;
            action = std::make_shared<VShiftCoordinatesAction>(dataSet, c.value, L"Сдвинуть ...", dialog);
        }
        else if (c.scale)
        {
            scene.top->SetScaleX(*c.scale);
            action = std::make_shared<VShiftCoordinatesAction>(dataSet, c.value, scene.top, L"Сдвинуть");
        }
        else
        {
            action = std::make_shared<VShiftCoordinatesAction>(dataSet, c.value, L"Сдвинуть");
        }
        const std::vector<double> before = Coordinates(*dataSet);
        ASSERT_TRUE(action->IsEnabled());
        action->Execute();
        const std::vector<double> after = Coordinates(*dataSet);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); i += 97)
            EXPECT_NEAR(after[i] - before[i], c.shift, 1e-9) << "frame " << i;
        // Even a shift by 0 leaves the coordinates to be saved.
        EXPECT_EQ(dataSet->GetChangedCodes(), CoordinateCodes());
        if (dialog)
        {
            // One question per run, also when it is cancelled; the action's name serves as the
            // message.
            ASSERT_EQ(dialog->asked.size(), 1u);
            EXPECT_EQ(dialog->asked[0].message, L"Сдвинуть ...");
            EXPECT_EQ(dialog->asked[0].defaultValue, L"0");
        }
    }
}

TEST_F(ShiftCoordinatesActionTest, TextThatIsNoNumberChangesNothing)
{
    // lexical_cast reads nan and inf as valid doubles, so refusing them takes a check beyond the
    // conversion. 1e999 is over the largest double, about 1.8e308.
    for (const wchar_t* text : {L"abc", L"", L"12м", L"1.5.2", L"nan", L"inf", L"-inf", L"1e999"})
    {
        SCOPED_TRACE(WStringToUtf8(text));
        SetUp();
        auto dialog = std::make_shared<VFakeInputDialog>();
        dialog->answer = text;
        VShiftCoordinatesAction action(dataSet, 0, L"Сдвинуть ...", dialog);
        const std::vector<double> before = Coordinates(*dataSet);
        EXPECT_THROW(action.Execute(), boost::bad_lexical_cast);
        EXPECT_EQ(Coordinates(*dataSet), before);
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    }
}

TEST_F(ShiftCoordinatesActionTest, TheConversionErrorReachesTheMenuRoute)
{
    auto dialog = std::make_shared<VFakeInputDialog>();
    dialog->answer = L"abc";
    VShiftCoordinatesAction action(dataSet, 0, L"Сдвинуть ...", dialog);
    std::vector<std::string> reported;
    int repaints = 0;
    VActionRoute route;
    route.ask = [](const std::wstring&) { return true; };
    route.repaint = [&] { ++repaints; };
    // Both reporters fill one list, so a size of 1 below proves that exactly one of them ran,
    // once.
    route.reportError = [&](const VException& error) { reported.push_back(WStringToUtf8(error.GetDescription())); };
    route.reportStdError = [&](const std::exception& error) { reported.push_back(error.what()); };
    const std::vector<double> before = Coordinates(*dataSet);

    EXPECT_EQ(RunAction(action, route), VActionFate::FAILED);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(Coordinates(*dataSet), before);
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
}

TEST_F(ShiftCoordinatesActionTest, NeedsTheLoadedCoordinate)
{
    const auto& unloaded = dataSet;
    unloaded->Unload(ABS_COORD);
    ASSERT_FALSE(unloaded->IsLoaded(ABS_COORD));
    auto action = std::make_shared<VShiftCoordinatesAction>(unloaded, 1, L"Сдвинуть вправо (Ctrl+R)");
    action->AddHotkey(CtrlR());
    EXPECT_FALSE(action->IsEnabled());
    VKeyEvent press(EVENT_KEY_DOWN, CtrlR());
    // The key matches, so the refusal comes from the unloaded coordinate.
    EXPECT_FALSE(action->ProcessEvent(press));
    EXPECT_TRUE(unloaded->GetChangedCodes().empty());

    // The action was built while the coordinate was unloaded and becomes enabled without being
    // rebuilt, so it must ask the data set at each call.
    ASSERT_TRUE(unloaded->Load(ABS_COORD));
    EXPECT_TRUE(action->IsEnabled());
}

TEST_F(ShiftCoordinatesActionTest, RefusesEmptyPointers)
{
    // Each constructor is tried with an empty data set, and the dialog and the axes are left empty
    // once each.
    const std::function<void()> builds[] = {
        [] { VShiftCoordinatesAction(nullptr, 1, L"Сдвинуть"); },
        [this] { VShiftCoordinatesAction(dataSet, 0, L"Сдвинуть ...", std::shared_ptr<VAUIInputDialog>()); },
        [] { VShiftCoordinatesAction(nullptr, 0, L"Сдвинуть ...", std::make_shared<VFakeInputDialog>()); },
        [this] { VShiftCoordinatesAction(dataSet, 1, std::shared_ptr<VAxes>(), L"Сдвинуть"); },
        [this] { VShiftCoordinatesAction(nullptr, 1, scene.top, L"Сдвинуть"); },
    };
    for (std::size_t i = 0; i < std::size(builds); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            builds[i]();
            ADD_FAILURE() << "built with an empty pointer";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}
