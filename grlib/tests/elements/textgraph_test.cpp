#include "grlib/elements/textgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/placelabel.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The runs of consecutive columns in a list of inked columns, as first and one past the last.
std::vector<std::pair<int, int>> ColumnRuns(const std::vector<int>& columns)
{
    std::vector<std::pair<int, int>> runs;
    for (const int c : columns)
        if (!runs.empty() && runs.back().second == c)
            ++runs.back().second;
        else
            runs.push_back({c, c + 1});
    return runs;
}

} // namespace

// The chart scene: the area's left edge at drawing pixel 20, X 1000 there, 50 pixels a centimetre.
TEST(TextGraphTest, VerticalLabelsAtOnePositionOnTheBottomEdgeStandSideBySide)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    const std::wstring text = L"EH"; // no descenders: the ink is as wide as the text height
    data->AddPoint(1080, 40, 0, 0, text, 0);
    data->AddPoint(1090, 20, 0, 0, text, 0);
    scene.Add(std::make_shared<VTextGraph>(data, scene.axes, LABEL_VERTICAL, LABEL_BOTTOM_INSIDE));
    const VTestPicture picture = RenderPicture(scene.drawing);

    VImageContext measure(10, 10);
    SetFont(measure.get(), GetArialFont().get(), scene.axes->GetFontSize());
    cairo_text_extents_t e;
    CairoTextExtents(measure.get(), text, e);
    const auto runs = ColumnRuns(InkedColumns(picture, 0, CHART_SCENE.height - 1));
    ASSERT_EQ(runs.size(), 2u);
    // Both middles lie at X 1100, drawing pixel 120; the second moves on by 1 mm (5 pixels) plus
    // its height.
    const double firstMiddle = (runs[0].first + runs[0].second) / 2.0;
    const double secondMiddle = (runs[1].first + runs[1].second) / 2.0;
    EXPECT_NEAR(firstMiddle, 120, 1.5);
    EXPECT_NEAR(secondMiddle - firstMiddle, 5 + e.height, 1.5);
    EXPECT_TRUE(MatchesGolden(picture, "textgraphbeside.png", TEXT_PICTURE));
}

TEST(TextGraphTest, HorizontalLabelsAreNotMoved)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    data->AddPoint(1050, 0, 0, 0, L"EH", 0);
    data->AddPoint(1150, 0, 0, 0, L"EH", 0);
    scene.Add(std::make_shared<VTextGraph>(data, scene.axes, LABEL_HORIZONTAL, LABEL_BOTTOM_INSIDE));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox left = FindInk(picture, 0, 0, 120, CHART_SCENE.height);
    const VInkBox right = FindInk(picture, 120, 0, CHART_SCENE.width, CHART_SCENE.height);
    EXPECT_NEAR((left.left + left.right) / 2.0, 70, 1.5);
    EXPECT_NEAR((right.left + right.right) / 2.0, 170, 1.5);
}

TEST(TextGraphTest, AnEmptyProviderDrawsNothing)
{
    VElementScene scene(CHART_SCENE);
    scene.Add(std::make_shared<VTextGraph>(std::make_shared<VDequeData>(), scene.axes, LABEL_VERTICAL,
                                           LABEL_BOTTOM_INSIDE));
    EXPECT_TRUE(FindInk(RenderPicture(scene.drawing)).IsEmpty());
}
