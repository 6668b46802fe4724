/*
 * Feeds the collector and checks the two views it keeps of the same oversteps: a queue of messages
 * in the order of arrival and a list sorted by coordinate. The tests put in single oversteps or
 * whole kilometre records, empty the queue through DrainMessages and then read the list, which
 * draining leaves intact. The results are compared as shared pointers, so two oversteps with equal
 * data are still told apart.
 */
#include "calclib/pipeline/overstepcollector.h"

#include "calclib/oversteps/livekmdata.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

// The oversteps of the queued messages, which must all be of kind 3, taken from the queue.
std::vector<VOverstepPtr> DrainMessages(VOverstepCollector& collector)
{
    std::vector<VOverstepPtr> oversteps;
    for (; collector.Ready(); collector.Pop())
    {
        const VLiveMessageData& message = collector.Front();
        // EXPECT and not ASSERT: a fatal assertion needs a void function, and this one returns the
        // list.
        EXPECT_EQ(message.kind, VLiveMessageData::KIND_OVERSTEP);
        EXPECT_TRUE(message.text.empty());
        EXPECT_FALSE(message.kmData);
        oversteps.push_back(message.overstep);
    }
    return oversteps;
}

VOverstepPtr At(double x)
{
    return boost::make_shared<VKmTestOverstep>(1, 2, x);
}

} // namespace

TEST(OverstepCollectorTest, ListIsSortedByCoordinateWhileMessagesKeepTheOrderOfArrival)
{
    // Metres round to whole ones: 99.6 lies at 100, with the overstep at 100 that came first.
    const std::vector<VOverstepPtr> arrived = {At(300), At(100), At(250), At(99.6), At(100.2), At(50)};
    VOverstepCollector collector;
    for (const VOverstepPtr& overstep : arrived)
        collector.Put(overstep);
    EXPECT_EQ(DrainMessages(collector), arrived);
    // The rounded coordinates are 300, 100, 250, 100, 100 and 50. The three at 100 keep their
    // order of arrival (indices 1, 3, 4), although 99.6 is the smallest of them before rounding.
    EXPECT_EQ(collector.GetOversteps(),
              (std::vector<VOverstepPtr>{arrived[5], arrived[1], arrived[3], arrived[4], arrived[2], arrived[0]}));
}

TEST(OverstepCollectorTest, TwoOverstepsAtOneCoordinateBothStay)
{
    const VOverstepPtr first = At(500);
    const VOverstepPtr second = At(500);
    VOverstepCollector collector;
    collector.Put(first);
    collector.Put(second);
    // The same pointer goes in twice: nothing is merged, by coordinate or by identity, so list and
    // queue hold three entries each.
    collector.Put(first);
    EXPECT_EQ(collector.GetOversteps(), (std::vector<VOverstepPtr>{first, second, first}));
    EXPECT_EQ(DrainMessages(collector).size(), 3u);
}

TEST(OverstepCollectorTest, KilometreGivesEachOfItsOverstepsInItsOrder)
{
    const VSituation situation(VSituationTestWay::Make());
    const auto empty = boost::make_shared<VLiveKmData>(12, 0, situation, 1);
    const auto km = boost::make_shared<VLiveKmData>(13, 1000, situation, 1);
    const std::vector<VOverstepPtr> oversteps = {At(1700), At(1200), At(1500)};
    for (const VOverstepPtr& overstep : oversteps)
        km->AddOverstep(overstep);

    VOverstepCollector collector;
    VDataIn<boost::shared_ptr<VLiveKmData>>& kmInput = collector;
    kmInput.Put(empty);
    // A kilometre without oversteps queues no message at all.
    EXPECT_FALSE(collector.Ready());
    EXPECT_TRUE(collector.GetOversteps().empty());

    kmInput.Put(km);
    std::vector<VOverstepPtr> inRecordOrder;
    // The record's own order is read back instead of assumed: the messages must follow it, while
    // the list goes by coordinate, 1200, 1500, 1700.
    for (std::size_t i = 0; i < km->GetOverstepCount(); ++i)
        inRecordOrder.push_back(km->GetOverstep(i));
    EXPECT_EQ(DrainMessages(collector), inRecordOrder);
    EXPECT_EQ(collector.GetOversteps(), (std::vector<VOverstepPtr>{oversteps[1], oversteps[2], oversteps[0]}));
}
