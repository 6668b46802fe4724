/*
 * Fits the Y scale of a drawing area, by the data of its providers or by the limits set on its
 * axes. Both table tests build a fresh scene per row, start from a scale and origin that the
 * action has to change, and compare the scale chosen and the value in the middle. The last test
 * checks that the actions do not depend on the pointer and survive the destruction of their axes.
 */
#include "grlib/actions/autoscaleaction.h"

#include "grlib/providers/dequedata.h"
#include "grlib/tests/actions/viewscene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Builds a provider from (x, y) pairs; an empty list gives a provider that exists but has no
// points, a case of its own below.
std::shared_ptr<VDequeData> Points(std::initializer_list<std::pair<double, double>> points)
{
    auto data = std::make_shared<VDequeData>();
    for (const auto& [x, y] : points)
        data->AddPoint(x, y, 0);
    return data;
}

} // namespace

// The top area is 150 pixels high at 100 pixels per centimetre, its Y scales 1, 2, 5, 10, 20, 50
// and 100: a range of r units shows whole from the scale r / 1.5 up.
TEST(AutoScaleActionTest, FitsTheYScaleToTheDataOfTheArea)
{
    struct Case
    {
        const char* name;
        std::vector<std::shared_ptr<VDequeData>> providers;
        bool wrap;
        bool enabled;
        double scale;
        double originValue;
    };
    // One provider: range 10 needs 10 / 1.5 = 6.67, so scale 10 with 5 in the middle. Two
    // providers: -4 to 2 is range 6, needs 4, so scale 5 around -1. Range 1000 would need 667, so
    // the largest scale, 100, is taken.
    const Case cases[] = {
        {"one provider", {Points({{0, 0}, {1, 10}, {2, 4}})}, false, true, 10, 5},
        {"two providers together", {Points({{0, 0}, {1, 2}}), Points({{0, -4}, {5, 1}})}, false, true, 5, -1},
        {"a range too wide for every scale", {Points({{0, 0}, {1, 1000}})}, false, true, 100, 500},
        {"no provider", {}, false, false, 1, 0},
        {"a provider without points", {Points({})}, false, false, 1, 0},
        {"one value only", {Points({{0, 3}, {1, 3}})}, false, false, 1, 0},
        {"Y wraps", {Points({{0, 0}, {1, 10}})}, true, false, 1, 0},
    };
    for (const auto& c : cases)
    {
        VViewScene scene;
        for (const auto& provider : c.providers)
            scene.top->AddDataProvider(provider);
        scene.top->SetWrap(c.wrap);
        // No enabled row expects scale 1 or origin 20, so an Execute that did nothing would be
        // noticed.
        scene.top->SetScaleY(1);
        scene.top->SetOriginY(20);
        VAutoScaleAction action(scene.top, L"Автоматический масштаб");
        EXPECT_EQ(action.IsEnabled(), c.enabled) << c.name;
        // A disabled action is not executed, so the scale and origin value in those rows are mere
        // fillers.
        if (!c.enabled)
            continue;
        action.Execute();
        EXPECT_EQ(scene.top->GetScaleY(), c.scale) << c.name;
        EXPECT_EQ(scene.top->GetOriginValueY(), c.originValue) << c.name;
        EXPECT_EQ(scene.top->GetOriginY(), 50) << c.name;
        // The action belongs to one area; the scale of the other must stay.
        EXPECT_EQ(scene.bottom->GetScaleY(), 10) << c.name;
    }
}

TEST(DefaultScaleActionTest, FitsTheYScaleToTheLayoutsLimits)
{
    struct Case
    {
        const char* name;
        bool limits;
        double lower;
        double upper;
        bool wrap;
        bool enabled;
        double scale;
        double originValue;
    };
    // Limits -3 to 3 give range 6, which needs 4, so scale 5 around 0. Limits 10 to 11 need 0.67,
    // so the smallest scale, 1, around 10.5. Equal or reversed limits span no range and disable
    // the action.
    const Case cases[] = {
        {"limits", true, -3, 3, false, true, 5, 0},
        {"narrow limits", true, 10, 11, false, true, 1, 10.5},
        {"no limits", false, 0, 0, false, false, 1, 0},
        {"lower limit equal to the upper", true, 4, 4, false, false, 1, 0},
        {"lower limit above the upper", true, 5, -5, false, false, 1, 0},
        {"Y wraps", true, -3, 3, true, false, 1, 0},
    };
    for (const auto& c : cases)
    {
        VViewScene scene;
        // The data would give another scale: the limits rule.
        scene.top->AddDataProvider(Points({{0, 0}, {1, 100}}));
        // Without limits the setters are not called at all, so the zeros in that row never reach
        // the axes.
        if (c.limits)
        {
            scene.top->SetMinY(c.lower);
            scene.top->SetMaxY(c.upper);
        }
        scene.top->SetWrap(c.wrap);
        scene.top->SetScaleY(100);
        scene.top->SetOriginY(20);
        VDefaultScaleAction action(scene.top, L"Масштаб по умолчанию");
        EXPECT_EQ(action.IsEnabled(), c.enabled) << c.name;
        if (!c.enabled)
            continue;
        action.Execute();
        EXPECT_EQ(scene.top->GetScaleY(), c.scale) << c.name;
        EXPECT_EQ(scene.top->GetOriginValueY(), c.originValue) << c.name;
        EXPECT_EQ(scene.top->GetOriginY(), 50) << c.name;
    }
}

// Offered in the menu of the area, they do not ask for the pointer; without their axes they are
// disabled and do nothing.
TEST(AutoScaleActionTest, AskNotForThePointerButForTheAxes)
{
    VViewScene scene;
    scene.top->AddDataProvider(Points({{0, 0}, {1, 10}}));
    scene.top->SetMinY(-3);
    scene.top->SetMaxY(3);
    scene.PointOutside();
    ASSERT_FALSE(scene.top->IsActive());
    EXPECT_TRUE(VAutoScaleAction(scene.top, L"Автоматический масштаб").IsEnabled());
    EXPECT_TRUE(VDefaultScaleAction(scene.top, L"Масштаб по умолчанию").IsEnabled());

    // Separate axes held by this pointer alone, so that the reset below really destroys them.
    auto gone = std::make_shared<VAxes>(scene.topArea, scene.drawing.GetDevice());
    gone->AddDataProvider(Points({{0, 0}, {1, 10}}));
    gone->SetMinY(-3);
    gone->SetMaxY(3);
    VAutoScaleAction autoScale(gone, L"Автоматический масштаб");
    VDefaultScaleAction defaultScale(gone, L"Масштаб по умолчанию");
    // Enabled first, so that the later refusal can come only from the loss of the axes.
    ASSERT_TRUE(autoScale.IsEnabled());
    ASSERT_TRUE(defaultScale.IsEnabled());
    gone.reset();
    EXPECT_FALSE(autoScale.IsEnabled());
    EXPECT_FALSE(defaultScale.IsEnabled());
    // Execute must check for the axes itself, since it can be called without asking IsEnabled.
    autoScale.Execute();
    defaultScale.Execute();
}
