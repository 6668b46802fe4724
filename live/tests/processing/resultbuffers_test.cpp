/*
 * Checks the buffers at the end of a live ride's processing, and the notice queue beside them.
 * Frames go through the side-track handler one at a time and must come out at once, while the
 * handler tells the crew of entries and exits through the queue that LiveNotices() returns. Tests
 * that use the handler therefore empty that queue themselves. The remaining tests run the queue
 * from two threads, and hold the three buffer types to one contract for Front, Pop and
 * destruction.
 */
#include "live/processing/resultbuffers.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "live/threads/noticequeue.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// The queue behind LiveNotices() outlives a single test, so it is emptied on both sides: leftovers
// would show up in the first comparison here, and notices left behind would reach the next test.
class SidewayHandlerTest : public testing::Test
{
protected:
    void SetUp() override { LiveNotices().TakeAll(); }
    void TearDown() override { LiveNotices().TakeAll(); }

    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

VNotice Entry(const wchar_t* way)
{
    return VNotice{L"Съезд", std::wstring(L"Съезд с пути на переводную кривую ") + way, VNoticeIcon::INFORMATION};
}

VNotice Exit(const wchar_t* way)
{
    return VNotice{L"Съезд", std::wstring(L"Съезд с переводной кривой на путь ") + way, VNoticeIcon::INFORMATION};
}

} // namespace

TEST_F(SidewayHandlerTest, TellsTheEntryAndTheExitOfASideTrackOnce)
{
    // flags[k] becomes onCrossover of frame k, and notices[k] is what must be in the queue right
    // after that frame, so both lists need the same length.
    struct VCase
    {
        const char* name;
        std::vector<int> flags;
        // The notices after each frame.
        std::vector<std::vector<VNotice>> notices;
    };
    // Frames every 250 m from 250: km 12 [0, 1000), km 13 [1000, 2000).
    const VCase cases[] = {
        {"a run of side-track frames", {0, 1, 1, 1, 0, 0},
         {{}, {Entry(L"12 км 500 м")}, {}, {}, {Exit(L"13 км 250 м")}, {}}},
        {"a section that starts on a side track", {1, 1, 0}, {{Entry(L"12 км 250 м")}, {}, {Exit(L"12 км 750 м")}}},
        {"two runs", {1, 0, 1}, {{Entry(L"12 км 250 м")}, {Exit(L"12 км 500 м")}, {Entry(L"12 км 750 м")}}},
        {"never on a side track", {0, 0}, {{}, {}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VFrameStreamSpec spec;
        // Frame k lies at 250 * (k + 1) metres. In the first case the flag rises at k = 1, which
        // is 500 and reads "12 км 500 м", and falls at k = 4, which is 1250 and reads "13 км 250
        // м".
        spec.start = 250;
        spec.step = 250;
        spec.length = 250.0 * double(c.flags.size());
        spec.channels = {};
        const VFrameStream stream = MakeFrameStream(spec);
        VSidewayHandler<VDefaultSidewayHandler> handler;
        for (std::size_t k = 0; k < c.flags.size(); ++k)
        {
            const VFramePtr& frame = stream.frames[k];
            frame->onCrossover = std::uint8_t(c.flags[k]);
            // Put receives the shared frame itself, so only a copy taken beforehand can show
            // whether the handler altered it.
            const VLiveParameter before = *frame;
            handler.Put(frame);
            // The frame leaves at once and unchanged.
            EXPECT_EQ(TakeReady<VFramePtr>(handler), std::vector<VFramePtr>{frame});
            EXPECT_EQ(frame->onCrossover, before.onCrossover);
            EXPECT_EQ(frame->coord, before.coord);
            // TakeAll also empties the queue, so each comparison covers the notices of this frame
            // alone; a repeated entry notice within a run would fail here.
            EXPECT_EQ(LiveNotices().TakeAll(), c.notices[k]) << k;
        }
        EXPECT_TRUE(TakeAll<VFramePtr>(handler).empty());
    }
}

TEST(NoticeQueueTest, HandsTheNoticesOverInOrderAndNeverHoldsTheFillerUp)
{
    constexpr int COUNT = 20000;
    // The number in the text shows a lost, doubled or swapped notice, and the alternating icon
    // shows whether both fields travel together.
    const auto notice = [](int k) {
        return VNotice{L"Съезд", std::to_wstring(k), k % 2 == 0 ? VNoticeIcon::INFORMATION : VNoticeIcon::ERROR};
    };
    VNoticeQueue queue;
    // Nobody drains: the filler still finishes.
    auto alone = std::async(std::launch::async, [&] {
        for (int k = 0; k < COUNT; ++k)
            queue.Push(notice(k));
    });
    ASSERT_EQ(alone.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::vector<VNotice> taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), std::size_t(COUNT));
    EXPECT_TRUE(queue.TakeAll().empty());

    // A filler beside a drainer: everything arrives, in order.
    auto filler = std::async(std::launch::async, [&] {
        for (int k = 0; k < COUNT; ++k)
            queue.Push(notice(k));
    });
    taken.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline ends the loop if a notice is lost, so that the size check below reports it
    // instead of the test spinning forever.
    while (taken.size() < std::size_t(COUNT) && std::chrono::steady_clock::now() < deadline)
        for (VNotice& n : queue.TakeAll())
            taken.push_back(std::move(n));
    ASSERT_EQ(filler.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(taken.size(), std::size_t(COUNT));
    for (int k = 0; k < COUNT; ++k)
        ASSERT_EQ(taken[std::size_t(k)], notice(k)) << k;
}

TEST(ResultBuffersTest, KeepTheFrontUntilPop)
{
    // One check serves all three types. Front must return the same item until Pop, even after
    // Flush and End, and Pop must then reveal the second item. The buffer ends up empty, so its
    // destructor finds nothing unprocessed.
    const auto check = [](auto& buffer, const auto& first, const auto& second) {
        EXPECT_TRUE(buffer.Empty());
        EXPECT_FALSE(buffer.Ready());
        buffer.Put(first);
        buffer.Put(second);
        EXPECT_TRUE(buffer.Ready());
        EXPECT_EQ(buffer.Front(), first);
        EXPECT_EQ(buffer.Front(), first);
        buffer.Flush();
        buffer.End();
        EXPECT_EQ(buffer.Front(), first);
        buffer.Pop();
        EXPECT_EQ(buffer.Front(), second);
        buffer.Pop();
        EXPECT_TRUE(buffer.Empty());
    };
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VOverstepAggregator oversteps;
    check(oversteps, boost::shared_ptr<VBasicOverstep>(boost::make_shared<VKmTestOverstep>(1, 2, 10.0)),
          boost::shared_ptr<VBasicOverstep>(boost::make_shared<VKmTestOverstep>(2, 3, 20.0)));
    VKmDataAggregator kms;
    check(kms, boost::make_shared<VLiveKmData>(12, 0.0, CurrentSituation()),
          boost::make_shared<VLiveKmData>(13, 1000.0, CurrentSituation()));
    VSidewayHandler<VDefaultSidewayHandler> handler;
    check(handler, boost::make_shared<VLiveParameter>(), boost::make_shared<VLiveParameter>());
    LiveNotices().TakeAll();
}

TEST(ResultBuffersTest, OnlyTheOverstepBufferComplainsOfWhatItHeld)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    // The capture starts before Put and is read after reset(), because the complaint is expected
    // from the destructor, which runs while the item is still inside.
    const auto drop = [](auto buffer, const auto& item) {
        const VDebugLogCapture log;
        buffer->Put(item);
        buffer.reset();
        return log.LinesOf(LOG_LEVEL_ERROR);
    };
    EXPECT_EQ(drop(std::make_unique<VOverstepAggregator>(),
                   boost::shared_ptr<VBasicOverstep>(boost::make_shared<VKmTestOverstep>(1, 2, 10.0))),
              std::vector<std::wstring>{L"VOverstepAggregator: Необработанные данные..."});
    EXPECT_TRUE(drop(std::make_unique<VKmDataAggregator>(), boost::make_shared<VLiveKmData>(12, 0.0, CurrentSituation()))
                    .empty());
    // A frame on a side track makes the handler send a notice, which is no error line in the log;
    // it is cleared from the shared queue afterwards.
    auto frame = boost::make_shared<VLiveParameter>();
    frame->onCrossover = 1;
    EXPECT_TRUE(drop(std::make_unique<VSidewayHandler<VDefaultSidewayHandler>>(), frame).empty());
    LiveNotices().TakeAll();
}
