#pragma once

#include "baselib/dataflow/slidingbuffer.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/log/log.h"

#include <string>

// The push-style stage contract every processing chain is built from. A stage takes input
// items one at a time through Put and offers its output in a first-in first-out queue,
// which the consumer empties with Ready/Front/Pop (during the data) or Empty/Front/Pop
// (at the end of the data). Stages are single-threaded: one thread drives a whole chain.

// Input side of a stage.
template <class T>
class VDataIn
{
public:
    virtual ~VDataIn() = default;
    virtual void Put(const T& item) = 0;
};

// Output side of a stage over its own output queue.
template <class T>
class VDataOut
{
public:
    virtual ~VDataOut() = default;

    // True when the consumer may take the front item now. A stage that holds its newest
    // output back for look-ahead overrides this; the end-of-data drain tests Empty instead.
    virtual bool Ready() { return !outputQueue.empty(); }
    virtual bool Empty() { return outputQueue.empty(); }
    // Only called after a true Ready or a false Empty.
    virtual T& Front() { return outputQueue.front(); }
    virtual void Pop() { outputQueue.pop_front(); }
    // End-of-data signals. End: no further input will come, complete what is open.
    // Flush: hand over everything still held back for look-ahead, delay or ordering.
    virtual void Flush() {}
    virtual void End() {}
    // The data stands still for a while (a ride that stopped): hand over what is held back for
    // the items after it, as far as the stage can decide without them. Unlike Flush the stage
    // keeps its state and takes further items. A stage that cannot decide without them keeps them.
    virtual void HandHeld() {}

protected:
    // For the destructors of stages: a stage destroyed with output still queued lost data that
    // nobody read; it says so in the log as "<class name>: Необработанные данные...".
    void ReportUnprocessedData(const std::wstring& className) const
    {
        if (!outputQueue.empty())
            VLogStream(LOG_LEVEL_ERROR) << className << L": Необработанные данные...";
    }

    VStageQueue<T> outputQueue;
};

// A stage with an input and an output; the input side comes first.
template <class In, class Out>
class VDataProcessor : public VDataIn<In>, public VDataOut<Out>
{
};

// A stage that offers its output from a sliding buffer instead of the queue: for stages that hand
// on many small records a step, which the consumer takes before the next one, so that one piece
// of memory serves them along the whole ride. The queue of VDataOut stays empty.
template <class In, class Out>
class VBufferedProcessor : public VDataProcessor<In, Out>
{
public:
    bool Ready() override { return !output.empty(); }
    bool Empty() override { return output.empty(); }
    Out& Front() override { return output.front(); }
    void Pop() override { output.pop_front(); }

protected:
    VSlidingBuffer<Out> output;
};

// The consumer loop during the data: moves every item the source offers now.
template <class T>
void TransferReady(VDataOut<T>& source, VDataIn<T>& target)
{
    while (source.Ready())
    {
        target.Put(source.Front());
        source.Pop();
    }
}

// The end-of-data move: flushes the source once, then drains all of its output, including
// items it would still hold back during the data.
template <class T>
void FlushTransfer(VDataOut<T>& source, VDataIn<T>& target)
{
    source.Flush();
    while (!source.Empty())
    {
        target.Put(source.Front());
        source.Pop();
    }
}
