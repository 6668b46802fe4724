#pragma once

#include "baselib/core/exception.h"
#include "baselib/dataflow/dataflow.h"

#include <initializer_list>
#include <vector>

// Fans one item out to several inputs, in the order they were given. The targets are not
// owned and must outlive the fan-out.
template <class T>
class VMultipleIn : public VDataIn<T>
{
public:
    VMultipleIn(std::initializer_list<VDataIn<T>*> targets) : targets(targets) {}

    template <class Iterator>
    VMultipleIn(Iterator first, Iterator last) : targets(first, last)
    {
    }

    // Every target receives the item; a null target stops the loop after the ones before it.
    void Put(const T& item) override
    {
        for (VDataIn<T>* target : targets)
        {
            if (target == nullptr)
                throw NULL_POINTER_ERROR;
            target->Put(item);
        }
    }

private:
    std::vector<VDataIn<T>*> targets;
};
