/*
 * Corrects the coordinates of a trip by km posts, once by a straight line fitted to their
 * deviations and once by a piecewise function. Each test that needs a trip builds one with its own
 * posts, then loads WAY_MARKERS_DEVIATION, which binds the markers to their references and so
 * enables the actions. After Execute the new coordinates are compared with the old ones less the
 * correction, in memory and in the saved file. The remaining tests cover a trip without posts, a
 * function the trip refuses and a missing data set.
 */
#include "grlib/actions/autocorrectionaction.h"

#include "baselib/helpers/opmarkflags.h"
#include "grlib/actions/coordinateicons.h"
#include "grlib/tests/actions/coordinatetrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A 4.6 km ride from 100 km whose odometer runs long by 2 m/km: the km posts the operator marked
// at 101004, 102006, 103008 and 104010 m lie on the line y = 4 + (x - 101004) / 501.
class AutocorrectionActionTest : public VCoordinateTripTest
{
protected:
    // Keeps the base fixture from preparing a trip: the tests differ in their posts, so each calls
    // OpenWithPosts before it touches dataSet.
    void SetUp() override {}

    // Call it before WAY_MARKERS_DEVIATION is loaded: the posts and the passport markers put in
    // place here are the two sides that load binds together.
    void OpenWithPosts(const std::vector<double>& posts)
    {
        VSyntheticTripSpec spec = Spec(4600);
        VOpMarkFlags kmPost;
        kmPost.Set(6, true);
        for (const double post : posts)
            spec.listItems[21].push_back({post, kmPost.ToFileWord()});
        Open(spec);
        // The passport markers come with the a-priori information of the database; here from its
        // km list.
        VAprinfo& aprinfo = dataSet->GetAprinfo();
        aprinfo.markers_passport.LoadPassport(aprinfo);
    }

    // The posts lie 4, 6, 8 and 10 m beyond the full kilometres. The deviation thus grows by 2 m
    // per 1002 m of measured coordinate, the slope 1/501.
    static std::vector<double> OnTheLine() { return {101004, 102006, 103008, 104010}; }
};

} // namespace

TEST_F(AutocorrectionActionTest, CorrectsByTheLineOrByTheFunction)
{
    struct Case
    {
        const char* what;
        bool linear;
        // The piecewise function the correction holds, a line 2 m at 100 km rising 1 m in 500 m;
        // none when absent.
        bool withFunction;
        const wchar_t* history;
    };
    // The numbers in the linear record follow from the posts: a = 1/501 = 0.001996, shown as
    // 2.0e-03, and b = 4 - 101004/501 = -197.6.
    const Case cases[] = {
        {"linear", true, false, L"Автоматическая коррекция координаты по маркерам: a=2.0e-03, b=-197.6 м"},
        {"non-linear", false, true, L"Автоматическая коррекция координаты по маркерам (нелинейная)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OpenWithPosts(OnTheLine());
        std::unique_ptr<VAutocorrectionAction> action =
            c.linear ? std::make_unique<VAutocorrectionAction>(dataSet)
                     : std::make_unique<VAutocorrectionNonlinearAction>(dataSet);
        EXPECT_EQ(action->GetName(), L"Автоматическая коррекция координаты по маркерам");
        EXPECT_EQ(action->GetIcon(), c.linear ? AUTOCORRECTION_ICON : AUTOCORRECTION_NONLINEAR_ICON);
        // Disabled until the markers are bound to their references.
        EXPECT_FALSE(action->IsEnabled());
        ASSERT_TRUE(dataSet->Load(WAY_MARKERS_DEVIATION));
        ASSERT_TRUE(action->IsEnabled());
        // Set after the load, so that Execute works with this function. It spans 100000 to 105000
        // and therefore covers the whole 4.6 km ride.
        if (c.withFunction)
            dataSet->GetWayMarkerCorrection().SetFunction(
                VPiecewiseLinear(std::vector<VPlanePoint>{{100000, 2}, {105000, 12}}, false));

        const std::vector<double> before = Coordinates(*dataSet);
        try
        {
            action->Execute();
        }
        catch (const VException& error)
        {
            FAIL() << WStringToUtf8(error.GetFullDescription());
        }
        const std::vector<double> after = Coordinates(*dataSet);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); i += 997)
        {
            // The correction is taken at the old coordinate and subtracted. By the line, 101004
            // loses 4 m and becomes 101000; by the function, 101000 loses 2 + 1000/500 = 4 m and
            // becomes 100996.
            const double correction =
                c.linear ? 4 + (before[i] - 101004) / 501 : 2 + (before[i] - 100000) / 500;
            EXPECT_NEAR(after[i], before[i] - correction, 1e-6) << "frame " << i;
        }
        EXPECT_EQ(LastHistoryText(*dataSet), c.history);
        EXPECT_TRUE(dataSet->IsChanged(ABS_COORD));
        EXPECT_TRUE(dataSet->IsChanged(HISTORY));

        ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
        const auto reopened = Reopened();
        // Compared without a tolerance: saving and reading back must not alter a coordinate by
        // even a rounding error.
        EXPECT_EQ(Coordinates(*reopened), after);
        ASSERT_TRUE(reopened->Load(HISTORY));
        EXPECT_EQ(LastHistoryText(*reopened), c.history);
    }
}

TEST_F(AutocorrectionActionTest, DisabledWithoutACorrection)
{
    OpenWithPosts({});
    // The load succeeds without posts too, so it is the lack of a correction that disables both
    // actions, not a failed load.
    ASSERT_TRUE(dataSet->Load(WAY_MARKERS_DEVIATION));
    EXPECT_FALSE(VAutocorrectionAction(dataSet).IsEnabled());
    EXPECT_FALSE(VAutocorrectionNonlinearAction(dataSet).IsEnabled());
}

TEST_F(AutocorrectionActionTest, ACorrectionTheTripRefusesIsReportedAndChangesNothing)
{
    // A correction function that ends inside the trip cannot correct the coordinates after it.
    OpenWithPosts(OnTheLine());
    ASSERT_TRUE(dataSet->Load(WAY_MARKERS_DEVIATION));
    // The function ends at 102000 while the ride goes on to about 104600. IsEnabled does not look
    // at this, so the refusal comes as an exception from Execute.
    dataSet->GetWayMarkerCorrection().SetFunction(
        VPiecewiseLinear(std::vector<VPlanePoint>{{100000, 2}, {102000, 6}}, true));
    VAutocorrectionNonlinearAction action(dataSet);
    ASSERT_TRUE(action.IsEnabled());
    const std::vector<double> before = Coordinates(*dataSet);
    try
    {
        action.Execute();
        FAIL() << "a correction the data set refused passed as done";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetMessage().rfind(L"Коррекция координаты по маркерам невозможна", 0), 0u)
            << WStringToUtf8(error.GetMessage());
    }
    // The frames before 102000 could have been corrected; they must stay as they were too, so a
    // refusal never leaves the trip half corrected.
    EXPECT_EQ(Coordinates(*dataSet), before);
    EXPECT_FALSE(dataSet->IsChanged(ABS_COORD));
    EXPECT_EQ(dataSet->GetHistory().GetCount(), 0u);
}

TEST_F(AutocorrectionActionTest, RefusesAnEmptyDataSet)
{
    for (const bool linear : {true, false})
    {
        try
        {
            if (linear)
                VAutocorrectionAction action(nullptr);
            else
                VAutocorrectionNonlinearAction action(nullptr);
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the non-linear action is still
            // tried when the linear one fails the check.
            ADD_FAILURE() << "built without a data set";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}
