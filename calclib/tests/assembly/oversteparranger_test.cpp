/*
 * Feeds the arranger oversteps by hand and checks when and in what order it gives them back. A
 * test puts oversteps and a car coordinate in, then drains the arranger through Ready, Front and
 * Pop, or through Empty where readiness is not the question. The coordinate decides only whether
 * the front overstep is ready, while the comparator of the arranger's type decides which one is at
 * the front. The last test reads the error log after an arranger has been destroyed.
 */
#include "calclib/assembly/oversteparranger.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VGrowingArranger = VOverstepArrangerImpl<std::greater<VOverstepPtr>>;
using VFallingArranger = VOverstepArrangerImpl<std::less<VOverstepPtr>>;

// The centre is the one value that varies, so ordering and readiness in these tests depend on x
// alone.
VOverstepPtr At(double x)
{
    return VKmTestOverstep(5, 2, x).Share();
}

// The centres the arranger releases with the car at x.
std::vector<double> ReleasedAt(VOverstepArranger& arranger, VDataIn<double>& coordinate, double x)
{
    coordinate.Put(x);
    std::vector<double> out;
    while (arranger.Ready())
    {
        out.push_back(arranger.Front()->GetAbsCoord());
        arranger.Pop();
    }
    return out;
}

} // namespace

TEST(OverstepArranger, ReleasesInTheOrderOfTravelOnce150MetresPast)
{
    struct VStep
    {
        double car;
        std::vector<double> released;
    };
    struct VCase
    {
        const char* what;
        bool growing;
        std::vector<double> fed;
        std::vector<VStep> steps;
    };
    const std::vector<VCase> cases{
        {"growing: exactly 150 m past is not ready, 150.01 is", true, {10, 5, 7},
         {{0, {}}, {155, {}}, {155.01, {5}}, {157.01, {7}}, {160, {}}, {160.01, {10}}}},
        {"growing: only the top is looked at", true, {10, 300, 20}, {{0, {}}, {400, {10, 20}}, {451, {300}}}},
        {"falling: the greatest centre first", false, {500, 480, 900}, {{750, {}}, {0, {900, 500, 480}}}},
    };
    for (const VCase& c : cases)
    {
        VGrowingArranger growing;
        VFallingArranger falling;
        // The two references view one object through its two interfaces. The cast gives both
        // branches of the conditional a common type, and the arranger not chosen stays empty.
        VOverstepArranger& arranger = c.growing ? static_cast<VOverstepArranger&>(growing) : falling;
        VDataIn<double>& coordinate = c.growing ? static_cast<VDataIn<double>&>(growing) : falling;
        for (const double x : c.fed)
            arranger.Put(At(x));
        for (const VStep& step : c.steps)
            EXPECT_EQ(ReleasedAt(arranger, coordinate, step.car), step.released) << c.what << " at " << step.car;
        EXPECT_TRUE(arranger.Empty()) << c.what;
    }
}

TEST(OverstepArranger, EmptyIsNeverReadyAndEqualCentresKeepTheirOrder)
{
    VGrowingArranger arranger;
    // The coordinate is far past any centre used here, so a false Ready can come only from
    // emptiness.
    arranger.Put(1000.0);
    EXPECT_FALSE(arranger.Ready());
    EXPECT_TRUE(arranger.Empty());

    std::vector<VOverstepPtr> fed;
    for (const double x : {50.2, 20.0, 49.6, 50.0, 20.4})
    {
        fed.push_back(At(x));
        arranger.Put(fed.back());
    }
    std::vector<VOverstepPtr> out;
    while (!arranger.Empty())
    {
        out.push_back(arranger.Front());
        arranger.Pop();
    }
    // Pointers are compared, not coordinates. The order expected is that of centres rounded to
    // whole metres: 20.0 and 20.4 tie at 20, and 50.2, 49.6 and 50.0 tie at 50, each group in the
    // order fed.
    EXPECT_EQ(out, (std::vector<VOverstepPtr>{fed[1], fed[4], fed[0], fed[2], fed[3]}));
}

TEST(OverstepArranger, DestructionWithOverstepsLeftSaysSo)
{
    for (const bool left : {false, true})
    {
        const VDebugLogCapture log;
        {
            // The inner block destroys the arranger while the capture is still in place, so its
            // destructor's message can be read below.
            VFallingArranger arranger;
            arranger.Put(At(10));
            if (!left)
                arranger.Pop();
        }
        const std::vector<std::wstring> expected =
            left ? std::vector<std::wstring>{L"VOverstepArrangerImpl: Необработанные данные..."}
                 : std::vector<std::wstring>{};
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), expected);
    }
}
