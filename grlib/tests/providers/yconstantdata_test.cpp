/*
 * Checks providers that draw a horizontal line or band across whatever X range the axes show. They
 * ask the axes for that range at each call, so scrolling or scaling moves the data without a
 * rebuild. Two of them take their Y from the constructor; the other two take an option's key there
 * and read its value when Y is asked for.
 */
#include "grlib/providers/yconstantdata.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
// Axes over 1000 pixels at 100 pixels per centimetre and 100 m per centimetre: X 1000 to 2000 m.
class YConstantDataTest : public testing::Test
{
protected:
    YConstantDataTest() : area(std::make_shared<VArea>()), device(std::make_shared<VDrawingDevice>())
    {
        area->SetSize(1000, 500);
        // 254 dots per inch of 2.54 cm make 100 pixels per centimetre, so the 1000 pixels are 10
        // cm wide and show 10 * 100 = 1000 m.
        device->SetResolution(254, 254);
        axes = std::make_shared<VAxes>(area, device);
        axes->SetScaleX(100);
        axes->SetOriginValueX(1000);
    }

    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::shared_ptr<VAxes> axes;
};

// Gives the text of a std::runtime_error, or "no error" when the call succeeds, so that a failed
// comparison shows which it was. Other exceptions pass through.
std::string ErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}
} // namespace

TEST_F(YConstantDataTest, ConstantLineFollowsTheVisibleXWithoutBeingRebuilt)
{
    VYConstantData data(axes, 7.5, L"норма");
    // The axes are checked first, so that a wrong X further down points to the provider.
    ASSERT_EQ(axes->GetVisibleMinX(), 1000);
    ASSERT_EQ(axes->GetVisibleMaxX(), 2000);
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_EQ(data.GetX(0), 1000);
    EXPECT_EQ(data.GetX(1), 2000);
    EXPECT_EQ(data.GetY(0), 7.5);
    EXPECT_EQ(data.GetY(1), 7.5);
    EXPECT_EQ(data.GetMinX(), 1000);
    EXPECT_EQ(data.GetMaxX(), 2000);
    EXPECT_EQ(data.GetMinY(), 7.5);
    EXPECT_EQ(data.GetMaxY(), 7.5);
    EXPECT_EQ(data.GetLabel(1), L"норма");
    EXPECT_EQ(data.GetShortLabel(0), L"норма");

    // The provider was built before this move, and both its points have to shift with the origin,
    // to 1500 and 1500 + 1000.
    axes->SetOriginValueX(1500);
    EXPECT_EQ(data.GetX(0), 1500);
    EXPECT_EQ(data.GetX(1), 2500);
    EXPECT_EQ(data.GetMaxX(), 2500);
    EXPECT_EQ(data.GetY(1), 7.5);
    // The whole series is drawn, and there is no value between points.
    EXPECT_EQ(data.GetVisibleRanges(1500, 10, 2500, -10), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(data.GetYAt(2000), DBL_MAX);
}

TEST_F(YConstantDataTest, RangeSpansTheVisibleX)
{
    VYRangeData data(axes, -2, 3);
    // A band is one item: X and Y give its lower corner and the sizes its extent, here 3 - (-2) =
    // 5 in Y.
    ASSERT_EQ(data.GetCount(), 1u);
    EXPECT_EQ(data.GetX(0), 1000);
    EXPECT_EQ(data.GetSizeX(0), 1000);
    EXPECT_EQ(data.GetY(0), -2);
    EXPECT_EQ(data.GetSizeY(0), 5);
    EXPECT_EQ(data.GetMinY(), -2);
    EXPECT_EQ(data.GetMaxY(), 3);
    // At 50 m per centimetre the 10 cm show 500 m; the origin stays at 1000.
    axes->SetScaleX(50);
    EXPECT_EQ(data.GetMinX(), 1000);
    EXPECT_EQ(data.GetMaxX(), 1500);
}

TEST_F(YConstantDataTest, EveryXIsZeroOnceTheAxesAreGone)
{
    VYConstantData constant(axes, 4, L"");
    VYRangeData range(axes, 1, 2);
    VYOptionData option(axes, L"MIN_CURVE_LENGTH");
    VSymmetricYRangeOptionData symmetric(axes, L"MIN_CURVE_LENGTH");
    // The fixture held the only other owner, so this destroys the axes. A provider that shared
    // ownership would keep them alive and still answer 1000 and 2000.
    axes.reset();
    const std::initializer_list<const VDataProvider*> all = {&constant, &range, &option, &symmetric};
    for (const VDataProvider* data : all)
    {
        EXPECT_EQ(data->GetX(0), 0);
        EXPECT_EQ(data->GetX(1), 0);
        EXPECT_EQ(data->GetSizeX(0), 0);
        EXPECT_EQ(data->GetMinX(), 0);
        EXPECT_EQ(data->GetMaxX(), 0);
    }
    // Y does not depend on the axes and outlives them.
    EXPECT_EQ(constant.GetY(0), 4);
    EXPECT_EQ(range.GetSizeY(0), 1);
}

TEST_F(YConstantDataTest, OptionLineReadsTheOptionAtEveryCall)
{
    VScopedCalcOption length(L"MIN_CURVE_LENGTH", L"15");
    VYOptionData data(axes, L"MIN_CURVE_LENGTH");
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_EQ(data.GetX(0), 1000);
    EXPECT_EQ(data.GetX(1), 2000);
    EXPECT_EQ(data.GetY(0), 15);
    EXPECT_EQ(data.GetMaxY(), 15);
    EXPECT_EQ(data.GetLabel(0), L"");
    EXPECT_EQ(data.GetShortLabel(1), L"");
    // The option changes after the provider was built, so a value stored at construction would
    // still give 15.
    VScopedCalcOption changed(L"MIN_CURVE_LENGTH", L"40.5");
    EXPECT_EQ(data.GetY(1), 40.5);
    EXPECT_EQ(data.GetMinY(), 40.5);
}

TEST_F(YConstantDataTest, SymmetricOptionRangeIsOneBandAboutZero)
{
    VScopedCalcOption length(L"MIN_CURVE_LENGTH", L"15");
    VSymmetricYRangeOptionData data(axes, L"MIN_CURVE_LENGTH");
    ASSERT_EQ(data.GetCount(), 1u);
    EXPECT_EQ(data.GetX(0), 1000);
    EXPECT_EQ(data.GetSizeX(0), 1000);
    // The option is the half-width: 15 gives a band from -15 with a height of 30.
    EXPECT_EQ(data.GetY(0), -15);
    EXPECT_EQ(data.GetSizeY(0), 30);
    EXPECT_EQ(data.GetMinY(), -15);
    EXPECT_EQ(data.GetMaxY(), 15);
    EXPECT_EQ(data.GetMinX(), 1000);
    EXPECT_EQ(data.GetMaxX(), 2000);
}

// The key is looked up in the constructor, so a mistyped one fails there and not at the first
// drawing. Only the start of the message is compared, up to the bracket.
TEST_F(YConstantDataTest, UnknownOptionKeyFailsAtConstruction)
{
    for (const auto& build : std::initializer_list<std::function<void()>>{
             [&] { VYOptionData(axes, L"NO_SUCH_OPTION"); },
             [&] { VSymmetricYRangeOptionData(axes, L"NO_SUCH_OPTION"); }})
    {
        const std::string message = ErrorOf(build);
        EXPECT_EQ(message.rfind("Некорректный параметр: NO_SUCH_OPTION [", 0), 0u) << message;
    }
}

TEST_F(YConstantDataTest, OptionThatIsNoNumberFailsAtTheRead)
{
    VScopedCalcOption text(L"MIN_CURVE_LENGTH", L"много");
    // Both constructors accept the text, because they check the key and not the value; the
    // conversion to a number fails at each read of Y.
    VYOptionData line(axes, L"MIN_CURVE_LENGTH");
    VSymmetricYRangeOptionData band(axes, L"MIN_CURVE_LENGTH");
    // The message names the option by its description, not by its key.
    const std::string expected = "Некорректное значение много параметра минимальная длина кривой (м)";
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [&] { line.GetY(0); }, [&] { line.GetMaxY(); }, [&] { band.GetY(0); }, [&] { band.GetSizeY(0); }})
    {
        const std::string message = ErrorOf(read);
        EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    }
    // The X still answers.
    EXPECT_EQ(line.GetX(1), 2000);
}
