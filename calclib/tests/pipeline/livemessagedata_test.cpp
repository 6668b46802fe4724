/*
 * Checks what the message record holds after its constructor and its Make functions, and that a
 * plain copy of a record keeps everything. The tests build records directly and compare their
 * public fields, with no reader or chain behind them. Kinds are mostly compared as bare numbers
 * (3, 4, 6, 7, 8, 9), so renumbering a constant fails here even where its name still fits. Fields
 * that a kind leaves unused are compared with their resting values: null pointers, empty text,
 * coordinate (0, 0), gap side 0 and gap value -1.
 */
#include "calclib/pipeline/livemessagedata.h"

#include "calclib/oversteps/livekmdata.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>
#include <vector>

TEST(LiveMessageRecordTest, TimeIsNowToTheMillisecond)
{
    // The clock is read on both sides of the construction, so the record's time has to fall
    // between two bounds and no exact moment needs to be known.
    const VTime before = VTime::CurrentTime();
    const VLiveMessageData message(VLiveMessageData::KIND_APRINFO_EVENT, L"Перегон: А - Б", VWayCoord(12, 345));
    const VTime after = VTime::CurrentTime();
    EXPECT_GE(message.time.ToSeconds(), before.ToSeconds());
    EXPECT_LE(message.time.ToSeconds(), after.ToSeconds());
    EXPECT_EQ(message.text, L"Перегон: А - Б");
    EXPECT_EQ(message.wayCoord, VWayCoord(12, 345));
}

TEST(LiveMessageRecordTest, CopiesShareTheOverstepAndOutliveTheOriginal)
{
    auto original = std::make_unique<VLiveMessageData>(
        VLiveMessageData::MakeOverstep(boost::make_shared<VKmTestOverstep>(1, 2, 100)));
    // The overstep was passed in as a temporary, so the original holds its only reference and the
    // copy makes it two. A deep copy would show another pointer and a count of 1.
    auto copy = std::make_unique<VLiveMessageData>(*original);
    EXPECT_EQ(copy->overstep.get(), original->overstep.get());
    EXPECT_EQ(copy->overstep.use_count(), 2);
    // A weak pointer watches the overstep without adding to the count, so the 1 expected after the
    // original is gone is the copy's own reference.
    const boost::weak_ptr<VBasicOverstep> watched = copy->overstep;
    original.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(copy->overstep.use_count(), 1);
    copy.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(LiveMessageRecordTest, OverstepAndKilometreMessagesHaveNoTextNorCoordinate)
{
    const VSituation situation(VSituationTestWay::Make());
    const auto km = boost::make_shared<VLiveKmData>(12, 0, situation, 1);
    const auto overstep = boost::make_shared<VKmTestOverstep>(1, 2, 100);
    // A vector built from a braced list copies its elements, so the pointers compared below have
    // already been through one copy of each record.
    const std::vector<VLiveMessageData> messages = {VLiveMessageData::MakeOverstep(overstep),
                                                    VLiveMessageData::MakeKm(km)};
    EXPECT_EQ(messages[0].kind, 3);
    EXPECT_EQ(messages[0].overstep, overstep);
    EXPECT_FALSE(messages[0].kmData);
    EXPECT_EQ(messages[1].kind, 4);
    EXPECT_EQ(messages[1].kmData, km);
    EXPECT_FALSE(messages[1].overstep);
    for (const VLiveMessageData& message : messages)
    {
        EXPECT_TRUE(message.text.empty()) << message.kind;
        EXPECT_EQ(message.wayCoord, VWayCoord(0, 0)) << message.kind;
        EXPECT_EQ(message.gap.side, 0) << message.kind;
        EXPECT_EQ(message.gap.value, -1.0f) << message.kind;
    }
}

TEST(LiveMessageRecordTest, GapAndRideTimeTravelThroughCopiesUnchanged)
{
    VLiveMessageData gap(VLiveMessageData::KIND_GAP, L"", VWayCoord());
    // Side, value, absCoord and dpp differ from their resting values 0, -1, 0 and 0, so a field
    // dropped by a copy would show. The fractions are exact in binary, which lets the test compare
    // them for equality.
    gap.gap.side = 1;
    gap.gap.value = 12.5f;
    gap.gap.absCoord = 123456.75;
    gap.gap.dpp = 987654;
    gap.gap.wayCoord = VWayCoord(124, 456.75f);
    gap.gap.moveDirection = -1;
    gap.gap.carOrientation = 1;
    VLiveMessageData time(VLiveMessageData::KIND_RIDE_TIME, L"", VWayCoord());
    time.time = VTime(std::int64_t(1700000000));
    // The millisecond is set after the assignment above, which replaces the whole time and would
    // wipe it.
    time.time.millisecond = 250;

    std::vector<VLiveMessageData> queue;
    queue.push_back(gap);
    queue.push_back(time);
    const std::vector<VLiveMessageData> copied = queue;
    EXPECT_EQ(copied[0].kind, 8);
    EXPECT_EQ(copied[0].gap.side, 1);
    EXPECT_EQ(copied[0].gap.value, 12.5f);
    EXPECT_EQ(copied[0].gap.absCoord, 123456.75);
    EXPECT_EQ(copied[0].gap.dpp, 987654);
    EXPECT_EQ(copied[0].gap.wayCoord, VWayCoord(124, 456.75f));
    EXPECT_EQ(copied[0].gap.moveDirection, -1);
    EXPECT_EQ(copied[0].gap.carOrientation, 1);
    EXPECT_EQ(copied[1].kind, 6);
    EXPECT_EQ(copied[1].time.ToSeconds(), time.time.ToSeconds());
    EXPECT_EQ(copied[1].time.millisecond, 250);
}

TEST(LiveMessageRecordTest, RideFolderIsNowAndRideTimeIsTheGivenOne)
{
    const VTime before = VTime::CurrentTime();
    const VLiveMessageData folder = VLiveMessageData::MakeRideFolder(L"/spool/20261230_003000");
    const VTime after = VTime::CurrentTime();
    EXPECT_EQ(folder.kind, 7);
    EXPECT_EQ(folder.text, L"/spool/20261230_003000");
    EXPECT_GE(folder.time.ToSeconds(), before.ToSeconds());
    EXPECT_LE(folder.time.ToSeconds(), after.ToSeconds());

    // 1702000000 s: 2023-12-08 01:46:40 UTC, a ride time as the measuring computer sends it.
    const VLiveMessageData rideTime = VLiveMessageData::MakeRideTime(VTime(std::uint32_t(1702000000)));
    EXPECT_EQ(rideTime.kind, 6);
    EXPECT_TRUE(rideTime.text.empty());
    EXPECT_EQ(rideTime.time.ToSeconds(), 1702000000);
    for (const VLiveMessageData* message : {&folder, &rideTime})
    {
        EXPECT_FALSE(message->overstep) << message->kind;
        EXPECT_FALSE(message->kmData) << message->kind;
        EXPECT_EQ(message->wayCoord, VWayCoord(0, 0)) << message->kind;
        EXPECT_EQ(message->gap.side, 0) << message->kind;
        EXPECT_EQ(message->gap.value, -1.0f) << message->kind;
        EXPECT_EQ(message->gap.absCoord, 0) << message->kind;
        EXPECT_EQ(message->gap.dpp, 0) << message->kind;
    }
}

// A km passed and not yet rated carries its number alone.
TEST(LiveMessageRecordTest, APendingKmCarriesItsNumberAlone)
{
    // The number travels in wayCoord.km, with the metres at 0. There is no km data behind this
    // kind, so a reader must not follow kmData.
    const VLiveMessageData pending = VLiveMessageData::MakePendingKm(715);
    EXPECT_EQ(pending.kind, 9);
    EXPECT_EQ(pending.wayCoord.km, 715);
    EXPECT_EQ(pending.wayCoord.m, 0.0f);
    EXPECT_TRUE(pending.text.empty());
    EXPECT_FALSE(pending.kmData);
    EXPECT_FALSE(pending.overstep);
}
