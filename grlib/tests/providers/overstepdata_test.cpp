/*
 * Checks the providers that draw the oversteps of a data set as bars, one provider class per kind
 * of overstep. A shared table pairs each list code with a factory for its provider, and most tests
 * walk that table so that every kind meets the same expectations. The fixture replaces the content
 * of a list with prepared oversteps, and the provider must show it although it was built earlier.
 * Other tests cover lists that cannot be computed, the choice between left and right lists, and a
 * null data set.
 */
#include "grlib/providers/overstepdata.h"

#include "calclib/oversteps/oversteplist.h"
#include "grlib/tests/providers/testoverstep.h"
#include "grlib/tests/providers/tripdataset.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using VMakeProvider = std::function<std::unique_ptr<VOverstepListData>(const boost::shared_ptr<VDataSet>&)>;

// One kind of overstep with the way its bars stand. With fromZero a bar rises from 0 to the value
// of the overstep; otherwise it spans the two limits given by Values.
struct VListCase
{
    const char* name;
    std::int32_t code;
    bool fromZero;
    VMakeProvider make;
};

template <class T>
VMakeProvider Make()
{
    // Building is put off until a test has opened its data set. The table itself is made without
    // one, which also lets the null test pass an empty pointer.
    return [](const boost::shared_ptr<VDataSet>& dataSet) { return std::make_unique<T>(dataSet); };
}

template <class T>
VMakeProvider MakeSided(int side)
{
    // The side is captured by value, since the factory outlives this call.
    return [side](const boost::shared_ptr<VDataSet>& dataSet) { return std::make_unique<T>(dataSet, side); };
}

const std::vector<VListCase>& ListCases()
{
    // Built at the first call and shared afterwards, so the returned reference stays valid for the
    // whole run.
    static const std::vector<VListCase> cases{
        {"jaggy profile", JAGGY_PROFILE_OVERSTEP, true, Make<VJaggyProfileOverstepData>()},
        {"jaggy plan", JAGGY_PLAN_OVERSTEP, true, Make<VJaggyPlanOverstepData>()},
        {"horizontal acceleration", ACCELERATION_HORIZONTAL_OVERSTEP, false,
         Make<VAccelerationHorizontalOverstepData>()},
        {"vertical acceleration", ACCELERATION_VERTICAL_OVERSTEP, false, Make<VAccelerationVerticalOverstepData>()},
        {"gauge difference", DIFF_WIDTH_OVERSTEP, false, Make<VDiffWidthOverstepData>()},
        {"left canting", CANTING_LEFT_OVERSTEPS, false, MakeSided<VCantingOverstepData>(-1)},
        {"right canting", CANTING_RIGHT_OVERSTEPS, false, MakeSided<VCantingOverstepData>(1)},
        {"equivalent conicity", EQUIVALENT_CONICITY_OVERSTEP, false, Make<VEquivalentConicityOverstepData>()},
        {"left side wear", EXT_WEAR_LEFT_OVERSTEPS, false, MakeSided<VExtWearOverstepData>(-1)},
        {"right side wear", EXT_WEAR_RIGHT_OVERSTEPS, false, MakeSided<VExtWearOverstepData>(1)},
        {"summary acceleration", SUMMARY_ACCELERATION_OVERSTEPS, false, Make<VSummaryAccelerationOverstepData>()},
        {"discrete comfort indicator", COMFORT_INDICATOR_DISCRETE_OVERSTEPS, false,
         Make<VComfortIndicatorDiscreteOverstepData>()},
    };
    return cases;
}

class OverstepListDataTest : public VTripDataSetTest
{
protected:
    // The list of the code holds the oversteps, whatever the data set computed.
    void Put(std::int32_t code, const std::vector<VTestOverstep>& oversteps)
    {
        VOverstepList& list = dataSet->GetOverstepList(code);
        // The order matters: Unload first drops what the list held, the oversteps are then added,
        // and SetLoaded comes last to declare the list complete, so that a read takes these items
        // instead of computing the list.
        list.Unload();
        for (const VTestOverstep& overstep : oversteps)
            list.Add(overstep.Share());
        list.SetLoaded();
    }
};

}  // namespace

TEST_F(OverstepListDataTest, BarsOfTheOverstepsOfTheList)
{
    Open(Spec(300));
    VTestOverstep overstep(1);
    // The ends are fractional to show the rounding: 1000.6 gives X 1001, and 1020.4 below gives
    // 1020.
    overstep.Extent(1000.6, 1012.2).Values(0.35, -0.20).Value(1.5);
    overstep.Degree(2);
    for (const VListCase& c : ListCases())
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<VOverstepListData> provider = c.make(dataSet);
        // The list is read afresh: oversteps put after the provider was made show.
        Put(c.code, {overstep, VTestOverstep(2).Extent(1020.4, 1030)});
        ASSERT_EQ(provider->GetCount(), 2u);
        EXPECT_EQ(provider->GetX(0), 1001);
        EXPECT_EQ(provider->GetX(1), 1020);
        // The length is rounded from the exact ends: 1012.2 - 1000.6 = 11.6 gives 12. Subtracting
        // the rounded ends would give 1012 - 1001 = 11.
        EXPECT_EQ(provider->GetSizeX(0), 12);
        if (c.fromZero)
        {
            EXPECT_EQ(provider->GetY(0), 0);
            EXPECT_EQ(provider->GetSizeY(0), 1.5);
        }
        else
        {
            // The bar starts at the lower value, -0.20, and its height is 0.35 + 0.20 = 0.55. The
            // sum is compared with a tolerance because these decimals have no exact binary form.
            EXPECT_EQ(provider->GetY(0), -0.20);
            EXPECT_NEAR(provider->GetSizeY(0), 0.55, 1e-12);
        }
        EXPECT_EQ(provider->GetLabel(0), L"description");
        EXPECT_EQ(provider->GetFlags(0), 0u);
        EXPECT_EQ(provider->GetShortLabel(0), L"");
        EXPECT_EQ(provider->GetLabelX(0), L"");
        EXPECT_EQ(provider->GetLabelY(0), L"");
        // The bounds stay 0 even though the bars lie near 1000, so they cannot be used to find the
        // extent of the points.
        EXPECT_EQ(provider->GetMinX(), 0);
        EXPECT_EQ(provider->GetMaxX(), 0);
        EXPECT_EQ(provider->GetMinY(), 0);
        EXPECT_EQ(provider->GetMaxY(), 0);
        EXPECT_THROW(provider->GetX(2), std::out_of_range);
        Put(c.code, {});
        EXPECT_EQ(provider->GetCount(), 0u);
    }
}

TEST_F(OverstepListDataTest, ListThatCannotBeComputedShowsNoPoints)
{
    // The trip records none of the channels these lists are computed from.
    Open(Spec(300));
    const std::vector<std::int32_t> uncomputable{DIFF_WIDTH_OVERSTEP,     CANTING_LEFT_OVERSTEPS,
                                                 CANTING_RIGHT_OVERSTEPS, EQUIVALENT_CONICITY_OVERSTEP,
                                                 EXT_WEAR_LEFT_OVERSTEPS, EXT_WEAR_RIGHT_OVERSTEPS};
    for (const VListCase& c : ListCases())
    {
        // The shared table is filtered by code to reuse its factories; the remaining kinds are not
        // claimed to be uncomputable.
        if (std::find(uncomputable.begin(), uncomputable.end(), c.code) == uncomputable.end())
            continue;
        SCOPED_TRACE(c.name);
        const std::unique_ptr<VOverstepListData> provider = c.make(dataSet);
        // The failed load is reported by its result, and the provider then behaves as an empty
        // list instead of throwing.
        EXPECT_FALSE(dataSet->Load(c.code));
        EXPECT_EQ(provider->GetCount(), 0u);
        EXPECT_TRUE(provider->GetVisibleRanges(0, 1, 1000, 0).empty());
    }
}

TEST_F(OverstepListDataTest, SideMinusOneAloneReadsTheLeftList)
{
    Open(Spec(300));
    const VTestOverstep one = VTestOverstep(1).Extent(10, 20);
    struct VSidedCase
    {
        const char* name;
        std::int32_t left;
        std::int32_t right;
        std::function<std::unique_ptr<VOverstepListData>(int)> make;
    };
    // These factories take the side as an argument, unlike those of the shared table, where it is
    // fixed. They read the data set through the fixture when called, so the trip has to be open by
    // then.
    const std::vector<VSidedCase> cases{
        {"canting", CANTING_LEFT_OVERSTEPS, CANTING_RIGHT_OVERSTEPS,
         [this](int side) { return std::make_unique<VCantingOverstepData>(dataSet, side); }},
        {"side wear", EXT_WEAR_LEFT_OVERSTEPS, EXT_WEAR_RIGHT_OVERSTEPS,
         [this](int side) { return std::make_unique<VExtWearOverstepData>(dataSet, side); }},
    };
    for (const VSidedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto left = c.make(-1);
        const auto right = c.make(1);
        // A side that is neither -1 nor 1 must fall to the right list.
        const auto five = c.make(5);
        Put(c.left, {one});
        // One item on the left against three on the right makes the count alone tell which list
        // was read.
        Put(c.right, {one, one, one});
        EXPECT_EQ(left->GetCount(), 1u);
        EXPECT_EQ(right->GetCount(), 3u);
        EXPECT_EQ(five->GetCount(), 3u);
    }
}

// Needs no trip, hence no fixture: each factory gets an empty pointer and its constructor has to
// throw.
TEST(OverstepListData, EmptyDataSetIsRefused)
{
    for (const VListCase& c : ListCases())
    {
        SCOPED_TRACE(c.name);
        try
        {
            c.make(boost::shared_ptr<VDataSet>());
            ADD_FAILURE() << "built";
        }
        catch (const std::runtime_error& e)
        {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
        }
    }
}
