/*
 * Checks that the action inverts the visibility of one layer at each run and refuses to be built
 * without a layer.
 */
#include "grlib/actions/setlayervisible.h"

#include "grlib/drawing/drawing.h"
#include "grlib/drawing/layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

TEST(SetLayerVisibleTest, TogglesTheLayerAndTwiceRestoresIt)
{
    // Both starting states are tried, since an action that only hid or only showed the layer would
    // pass the first step with one of them.
    for (const bool visible : {true, false})
    {
        VDrawing drawing;
        drawing.AddLayer(L"Dynamic");
        drawing.AddLayer(L"Graphs");
        const auto layer = drawing.GetLayer(L"Dynamic");
        layer->SetVisible(visible);
        VSetLayerVisible action(layer, L"Показать/скрыть визир");
        EXPECT_EQ(action.GetName(), L"Показать/скрыть визир");
        EXPECT_TRUE(action.IsEnabled());

        action.Execute();
        EXPECT_EQ(layer->IsVisible(), !visible);
        action.Execute();
        EXPECT_EQ(layer->IsVisible(), visible);
        // The neighbour keeps its visibility, so the action must work on its own layer and not on
        // the drawing.
        EXPECT_TRUE(drawing.GetLayer(L"Graphs")->IsVisible());
        // Visibility alone: the layer still gets events.
        EXPECT_TRUE(layer->IsActive());
    }
}

TEST(SetLayerVisibleTest, RefusesAnEmptyLayer)
{
    try
    {
        VSetLayerVisible action(nullptr, L"Показать/скрыть визир");
        FAIL() << "built without a layer";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
    }
}
