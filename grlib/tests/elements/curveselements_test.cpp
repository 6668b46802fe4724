#include "grlib/elements/curveselements.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/curvessource.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/curvestrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An area of 400 x 100 pixels at 20, 20, one metre a pixel from 1050 m at its left edge (the
// trip's frame f at area pixel (1000 + f / 4) - 1050), Y 0 in its middle.
constexpr VSceneGeometry CURVES_SCENE{440, 140, 20, 20, 400, 100, DPI_50, 50, 10, 1050};
constexpr int AREA_LEFT = 20;
constexpr int AREA_TOP = 20;
constexpr std::uint32_t RED_PIXEL = 0xff0000;
constexpr std::uint32_t BLACK_PIXEL = 0x000000;

// The frame at area pixel x.
constexpr std::uint64_t FrameAt(double x) { return static_cast<std::uint64_t>((x + 50) * 4); }

class VCurvesElementsTest : public VCurvesTripTest
{
protected:
    void SetUp() override { Open(CurveSpec(false)); }

    std::shared_ptr<VCurvesSource> Source(std::vector<VCurve> curves)
    {
        SetCurves(MODEL_CURVES, std::move(curves));
        return std::make_shared<VCurvesSource>(dataSet, true);
    }

    template <class Element>
    VElementScene& Draw(std::vector<VCurve> curves, const VSceneGeometry& geometry = CURVES_SCENE)
    {
        scene = std::make_unique<VElementScene>(geometry);
        scene->Add(std::make_shared<Element>(Source(std::move(curves)), scene->axes));
        return *scene;
    }

    // Width and height of a text in the elements' font (0.25 cm at 50 pixels a centimetre).
    static VTextSize Measure(const std::wstring& text)
    {
        VImageContext context(10, 10);
        const VFontFacePtr face = GetArialFont();
        SetFont(context.get(), face.get(), 12.5);
        return MeasureText(context.get(), text);
    }

    std::unique_ptr<VElementScene> scene;
};

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST_F(VCurvesElementsTest, NullSourceOrAxesIsRefused)
{
    const auto source = Source({});
    const VElementScene sceneWithAxes(CURVES_SCENE);
    const auto expectRefused = [](auto make) {
        try
        {
            make();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [curveselements.cpp:", 0), 0u) << e.what();
        }
    };
    for (const bool nullSource : {true, false})
    {
        SCOPED_TRACE(nullSource);
        const auto s = nullSource ? nullptr : source;
        const auto a = nullSource ? sceneWithAxes.axes : nullptr;
        expectRefused([&] { VCurvesElement(s, a); });
        expectRefused([&] { VCurvesInfoElement(s, a); });
        expectRefused([&] { VCurvesPassportElement(s, a); });
    }
}

TEST_F(VCurvesElementsTest, EmptyListDrawsOnlyTheBaseLine)
{
    const VTestPicture picture = Draw<VCurvesElement>({}).Render();
    const VInkBox ink = FindInk(picture);
    // From x = -10 to W + 10, cut by the area: one row through its middle.
    EXPECT_EQ(ink.left, AREA_LEFT);
    EXPECT_EQ(ink.right, AREA_LEFT + 400);
    EXPECT_EQ(ink.bottom - ink.top, 1);
    EXPECT_NEAR(ink.top, AREA_TOP + 50, 1);
    for (const auto draw : {&VCurvesElementsTest::Draw<VCurvesInfoElement>,
                            &VCurvesElementsTest::Draw<VCurvesPassportElement>})
    {
        const VNormOptions options{L"ГН-617"};
        EXPECT_TRUE(FindInk((this->*draw)({}, CURVES_SCENE).Render()).IsEmpty());
    }
}

} // namespace
