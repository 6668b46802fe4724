#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <vector>

// A group of stages that all receive the same input; their outputs are gathered into the
// group's own queue, child by child in the order they were added.
template <class In, class Out>
class VDataParallel : public VDataProcessor<In, Out>
{
public:
    using Stage = VDataProcessor<In, Out>;

    // Children are added before the first item is put and never removed.
    void Add(const boost::shared_ptr<Stage>& stage) { children.push_back(stage); }
    // The children in the order they were added.
    const std::vector<boost::shared_ptr<Stage>>& GetChildren() const { return children; }

    // For one item the ready output of the first child precedes that of the second.
    void Put(const In& item) override
    {
        for (const auto& child : children)
        {
            child->Put(item);
            while (child->Ready())
                Collect(*child);
        }
    }

    void Flush() override
    {
        for (const auto& child : children)
        {
            child->Flush();
            Drain(*child);
        }
    }

    void End() override
    {
        for (const auto& child : children)
        {
            child->End();
            Drain(*child);
        }
    }

private:
    void Collect(Stage& child)
    {
        this->outputQueue.push_back(child.Front());
        child.Pop();
    }

    void Drain(Stage& child)
    {
        while (!child.Empty())
            Collect(child);
    }

    std::vector<boost::shared_ptr<Stage>> children;
};
