/*
 * Checks the contract of the data flow stages: Put feeds a stage, and Ready, Front and Pop take
 * its output. The small stages below each show one behaviour, such as holding back, finishing late
 * or failing. The tests use them alone, in a VDataChain, in a VDataParallel, and put fan-out
 * targets behind a VMultipleIn. Ready and Empty answer different questions, since a held item is
 * not ready although its stage is not empty. Output is therefore drained with TransferReady during
 * the data and with FlushTransfer at the end.
 */
#include "baselib/dataflow/datachain.h"
#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/dataparallel.h"
#include "baselib/dataflow/dummyprocessor.h"
#include "baselib/dataflow/multiplein.h"
#include "baselib/dataflow/null.h"

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Collects everything put into it.
template <class T>
class Sink : public VDataIn<T>
{
public:
    void Put(const T& item) override { items.push_back(item); }
    std::vector<T> items;
};

// Holds its newest output back: ready only when more than one item waits.
class HoldBack : public VDataProcessor<int, int>
{
public:
    void Put(const int& item) override { outputQueue.push_back(item); }
    // With two items waiting the older may go; after that Pop one is left and Ready turns false,
    // while Empty stays false too.
    bool Ready() override { return outputQueue.size() > 1; }
};

// Multiplies by a factor; counts its Flush and End calls.
class Scale : public VDataProcessor<int, int>
{
public:
    explicit Scale(int factor) : factor(factor) {}
    void Put(const int& item) override { outputQueue.push_back(item * factor); }
    // Flush and End only count, so queued output stays where it is and a test can see which calls
    // a container forwards.
    void Flush() override { ++flushes; }
    void End() override { ++ends; }
    int factor;
    int flushes = 0;
    int ends = 0;
};

// Keeps a running sum and emits it only at End (an unfinished structure completed at the end).
class SumAtEnd : public VDataProcessor<int, int>
{
public:
    void Put(const int& item) override { sum += item; }
    // Put leaves the queue empty, so nothing can be taken before End. End pushes a sum even when
    // no item came, then 0.
    void End() override { outputQueue.push_back(sum); }
    int sum = 0;
};

// Fails on the item given, every time it gets it.
class FailOn : public VDataProcessor<int, int>
{
public:
    explicit FailOn(int bad) : bad(bad) {}
    void Put(const int& item) override
    {
        // Throws before the push, so a bad item leaves no trace in the output.
        if (item == bad)
            throw std::runtime_error("bad item");
        outputQueue.push_back(item);
    }
    int bad;
};

std::vector<int> DrainReady(VDataOut<int>& out)
{
    // A fresh sink for each call means the result holds just the items moved by this call.
    Sink<int> sink;
    TransferReady(out, sink);
    return sink.items;
}

std::vector<int> DrainAll(VDataOut<int>& out)
{
    Sink<int> sink;
    // Unlike DrainReady this also moves an item that Ready still holds back.
    FlushTransfer(out, sink);
    return sink.items;
}

} // namespace

TEST(DataFlow, TransferReadyLeavesHeldBackItemsAndFlushTransferMovesThem)
{
    HoldBack stage;
    Sink<int> sink;
    // Put 1 is held, Put 2 lets 1 go and Put 3 lets 2 go, so 3 is left for FlushTransfer.
    for (int i = 1; i <= 3; ++i)
    {
        stage.Put(i);
        TransferReady(stage, sink);
    }
    EXPECT_EQ(sink.items, (std::vector<int>{1, 2}));
    EXPECT_FALSE(stage.Ready());
    EXPECT_FALSE(stage.Empty());
    FlushTransfer(stage, sink);
    EXPECT_EQ(sink.items, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(stage.Empty());
}

TEST(DataFlow, DefaultOutputOperations)
{
    VDummyProcessor<std::string> stage;
    EXPECT_FALSE(stage.Ready());
    EXPECT_TRUE(stage.Empty());
    stage.Put("a");
    stage.Put("b");
    EXPECT_TRUE(stage.Ready());
    EXPECT_EQ(stage.Front(), "a");
    stage.Pop();
    EXPECT_EQ(stage.Front(), "b");
    // Neither call may drop or repeat the "b" that is still queued.
    stage.Flush();
    stage.End();
    EXPECT_EQ(stage.Front(), "b");
    stage.Pop();
    EXPECT_TRUE(stage.Empty());
}

TEST(DataFlow, PoppingReleasesSharedItems)
{
    auto item = boost::make_shared<int>(5);
    {
        VDummyProcessor<boost::shared_ptr<int>> stage;
        stage.Put(item);
        // One count is the local pointer and the other the copy in the queue. Pop has to destroy
        // that copy at once, not merely step past it, or large items would live on in a stage that
        // looks empty.
        EXPECT_EQ(item.use_count(), 2);
        stage.Pop();
        EXPECT_EQ(item.use_count(), 1);
        stage.Put(item);
    }
    // Destroying a stage releases what its queue still held.
    EXPECT_EQ(item.use_count(), 1);
}

TEST(DataFlow, StageDestroyedWithQueuedOutputLogsIt)
{
    struct Named : VDummyProcessor<int>
    {
        // The report is made in the destructor of the derived class, while the base part with the
        // output queue still exists.
        ~Named() override { ReportUnprocessedData(L"VNamed"); }
    };
    // The log is one instance for the whole process and may already hold records, so the test
    // compares with the count before and uses it as the index of the new record.
    const std::size_t before = VLog::Instance().GetRecordCount();
    {
        Named drained;
        drained.Put(1);
        drained.Pop();
    }
    EXPECT_EQ(VLog::Instance().GetRecordCount(), before);
    {
        Named left;
        left.Put(1);
    }
    ASSERT_EQ(VLog::Instance().GetRecordCount(), before + 1);
    const VLogRecord record = VLog::Instance().GetRecord(before);
    EXPECT_EQ(record.GetText(), L"VNamed: Необработанные данные...");
    EXPECT_EQ(record.GetLevel(), LOG_LEVEL_ERROR);
}

TEST(DataChain, EmptyChainPassesItemsThroughInOrder)
{
    VDataChain<int> chain;
    EXPECT_FALSE(chain.Ready());
    EXPECT_TRUE(chain.Empty());
    std::vector<int> out;
    for (int i : {4, 5, 6})
    {
        chain.Put(i);
        EXPECT_TRUE(chain.Ready());
        auto ready = DrainReady(chain);
        out.insert(out.end(), ready.begin(), ready.end());
        EXPECT_FALSE(chain.Ready());
    }
    EXPECT_EQ(out, (std::vector<int>{4, 5, 6}));
}

TEST(DataChain, ItemsCarryThroughAllStagesAndHeldItemsComeOutAtFlush)
{
    VDataChain<int> chain;
    // The test keeps its own pointers to these stages to read their counters after the chain has
    // them.
    auto first = boost::make_shared<Scale>(2);
    auto last = boost::make_shared<Scale>(10);
    chain.Add(first);
    chain.Add(boost::make_shared<HoldBack>());
    chain.Add(last);

    std::vector<int> out;
    // Item 1 becomes 2 and is held. Item 2 becomes 4 and pushes the 2 on, which comes out as 20.
    // Item 3 becomes 6 and pushes the 4 on as 40.
    for (int i = 1; i <= 3; ++i)
    {
        chain.Put(i);
        auto ready = DrainReady(chain);
        out.insert(out.end(), ready.begin(), ready.end());
    }
    // The middle stage holds the newest item back during the data.
    EXPECT_EQ(out, (std::vector<int>{20, 40}));

    // End changes nothing and is not forwarded.
    chain.End();
    // Empty is true although the middle stage still holds the 6, so an empty chain may have items
    // inside until Flush.
    EXPECT_TRUE(chain.Empty());
    EXPECT_EQ(first->ends, 0);

    // Flush hands the held item on and leaves it in the last stage for the consumer.
    chain.Flush();
    EXPECT_EQ(first->flushes, 1);
    EXPECT_EQ(last->flushes, 1);
    EXPECT_FALSE(chain.Empty());
    // The held 6 went through the last stage during Flush: 3 * 2 * 10 = 60.
    EXPECT_EQ(chain.Front(), 60);
    EXPECT_EQ(DrainAll(chain), (std::vector<int>{60}));
}

TEST(DataChain, AnItemAStageFailsOnIsDroppedAndTheNextItemsGoOn)
{
    // The failing stage first, in the middle and last: each lets the chain go on without the item.
    for (std::size_t at : {0u, 1u, 2u})
    {
        SCOPED_TRACE(at);
        VDataChain<int> chain;
        for (std::size_t i = 0; i < 3; ++i)
            if (i == at)
                chain.Add(boost::make_shared<FailOn>(2));
            else
                chain.Add(boost::make_shared<Scale>(1));
        std::vector<int> out;
        for (int i = 1; i <= 4; ++i)
        {
            // The exception reaches the caller of Put. The chain is drained after it as well, so a
            // leftover of item 2 would show up in the output.
            if (i == 2)
                EXPECT_THROW(chain.Put(i), std::runtime_error);
            else
                chain.Put(i);
            auto ready = DrainReady(chain);
            out.insert(out.end(), ready.begin(), ready.end());
        }
        EXPECT_EQ(out, (std::vector<int>{1, 3, 4}));
    }
}

// Items given to the first stage directly go on with Carry, each stage drained whole into the
// next; an item a later stage fails on is dropped, and those behind it wait in the first stage
// for the next Carry.
TEST(DataChain, CarryTakesOnTheItemsGivenToTheFirstStage)
{
    VDataChain<int> chain;
    const auto input = boost::make_shared<VDummyProcessor<int>>();
    chain.Add(input);
    chain.Add(boost::make_shared<FailOn>(2));
    chain.Add(boost::make_shared<HoldBack>());
    chain.Add(boost::make_shared<Scale>(10));
    for (int i : {1, 2, 3})
        input->Put(i);
    // Item 1 passes the failing stage and waits in its output, 2 is dropped, and 3 stays in the
    // first stage. Nothing has reached the last stage, so the chain is empty.
    EXPECT_THROW(chain.Carry(), std::runtime_error);
    EXPECT_TRUE(chain.Empty());
    EXPECT_TRUE(input->Ready());
    chain.Carry();
    // This Carry brings 1 and 3 to the holding stage, which lets only 1 go on, as 10.
    EXPECT_EQ(DrainReady(chain), (std::vector<int>{10}));
    input->Put(4);
    input->Put(5);
    chain.Carry();
    // The holding stage now has 3, 4 and 5 and keeps the 5, which comes out as 50 after Flush.
    EXPECT_EQ(DrainReady(chain), (std::vector<int>{30, 40}));
    chain.Flush();
    EXPECT_EQ(DrainAll(chain), (std::vector<int>{50}));
}

TEST(DataParallel, OutputOfFirstChildPrecedesSecondPerItemAndAtTheEnd)
{
    VDataParallel<int, int> group;
    group.Add(boost::make_shared<Scale>(1));
    group.Add(boost::make_shared<HoldBack>());
    group.Add(boost::make_shared<Scale>(-1));

    std::vector<int> out;
    for (int i = 1; i <= 2; ++i)
    {
        group.Put(i);
        auto ready = DrainReady(group);
        out.insert(out.end(), ready.begin(), ready.end());
    }
    // Item 1 gives 1 from the first child, nothing from the second and -1 from the third. Item 2
    // gives 2, then the held 1, then -2. The second child's 2 is left for the final drain.
    EXPECT_EQ(out, (std::vector<int>{1, -1, 2, 1, -2}));
    EXPECT_EQ(DrainAll(group), (std::vector<int>{2}));
}

TEST(DataParallel, EndFinishesChildrenInOrder)
{
    VDataParallel<int, int> group;
    auto a = boost::make_shared<SumAtEnd>();
    auto b = boost::make_shared<SumAtEnd>();
    group.Add(a);
    group.Add(b);
    for (int i : {1, 2, 3})
        group.Put(i);
    // Both children have taken the items but emit their sums only at End, each 1 + 2 + 3 = 6.
    EXPECT_TRUE(group.Empty());
    group.End();
    EXPECT_EQ(DrainAll(group), (std::vector<int>{6, 6}));

    // A group without children accepts every call and drops the items.
    VDataParallel<int, int> childless;
    childless.Put(1);
    childless.End();
    childless.Flush();
    EXPECT_TRUE(childless.Empty());
}

TEST(MultipleIn, HandsTheItemToEveryTargetInOrder)
{
    std::vector<std::string> log;
    struct Named : VDataIn<int>
    {
        Named(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
        void Put(const int& item) override { log.push_back(name + std::to_string(item)); }
        std::vector<std::string>& log;
        std::string name;
    };
    // Both targets write to one log, so it shows the order between them. They are passed with b
    // first, to tell list order from name order.
    Named a(log, "a"), b(log, "b");
    VNull<int> null;
    VMultipleIn<int> fanOut{&b, &null, &a};
    fanOut.Put(7);
    EXPECT_EQ(log, (std::vector<std::string>{"b7", "a7"}));
}

TEST(MultipleIn, NullTargetFailsAfterTheTargetsBeforeIt)
{
    Sink<int> first, third;
    std::vector<VDataIn<int>*> targets{&first, nullptr, &third};
    // Building the fan-out with a null target is accepted; the error comes from Put.
    VMultipleIn<int> fanOut(targets.begin(), targets.end());
    try
    {
        fanOut.Put(3);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        // rfind with position 0 tests for a prefix, which leaves the line number in the message
        // unchecked.
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [multiplein.h:", 0), 0u) << e.what();
    }
    // The targets before the null one keep the item, as nothing is taken back.
    EXPECT_EQ(first.items, (std::vector<int>{3}));
    EXPECT_TRUE(third.items.empty());
}
