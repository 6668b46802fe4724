#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/dummyprocessor.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

// An ordered sequence of stages over one item type, itself a stage. The chain keeps no
// output of its own: its output operations act on the last stage. A chain without stages
// passes items through unchanged.
template <class T>
class VDataChain : public VDataProcessor<T, T>
{
public:
    using Stage = VDataProcessor<T, T>;

    // Stages are added before the first item is put and never removed.
    void Add(const boost::shared_ptr<Stage>& stage) { stages.push_back(stage); }

    // The item enters the first stage; every item that becomes ready is carried on through
    // as many stages as it can. The last stage's output stays for the chain's consumer. An item
    // a stage fails on is dropped before the failure leaves: left in the output before it, it
    // would fail again with every later item and hold the chain for good.
    void Put(const T& item) override
    {
        EnsureStage();
        stages.front()->Put(item);
        Carry();
    }

    // What Put does after its item entered the first stage: every ready item carried on, each
    // stage drained whole into the next before that one's output moves. Items given to the first
    // stage directly go on as they would have, had Put brought the last of them.
    void Carry()
    {
        EnsureStage();
        for (std::size_t i = 1; i < stages.size(); ++i)
            for (Stage& source = *stages[i - 1]; source.Ready();)
            {
                const T carried = source.Front();
                source.Pop();
                stages[i]->Put(carried);
            }
    }

    // The stages in the order of the flow.
    const std::vector<boost::shared_ptr<Stage>>& GetStages() const { return stages; }

    bool Ready() override { return EnsureStage().Ready(); }
    bool Empty() override { return EnsureStage().Empty(); }
    T& Front() override { return EnsureStage().Front(); }
    void Pop() override { EnsureStage().Pop(); }

    // Flushes the stages in the order of the flow, draining each one whole into the next;
    // the last stage is flushed and its output left for the consumer.
    void Flush() override
    {
        EnsureStage();
        for (std::size_t i = 1; i < stages.size(); ++i)
            FlushTransfer(*stages[i - 1], *stages[i]);
        stages.back()->Flush();
    }

    // Each stage in the order of the flow hands on what it holds, and what it gave goes into the
    // next one before that one does; the last stage's output is left for the consumer.
    void HandHeld() override
    {
        EnsureStage();
        for (std::size_t i = 0; i < stages.size(); ++i)
        {
            stages[i]->HandHeld();
            if (i + 1 < stages.size())
                for (Stage& source = *stages[i]; source.Ready();)
                {
                    const T carried = source.Front();
                    source.Pop();
                    stages[i + 1]->Put(carried);
                }
        }
    }

    // The frame stages of a chain finish in Flush; End is deliberately not forwarded.
    void End() override {}

private:
    Stage& EnsureStage()
    {
        if (stages.empty())
            stages.push_back(boost::make_shared<VDummyProcessor<T>>());
        return *stages.back();
    }

    std::vector<boost::shared_ptr<Stage>> stages;
};
