#pragma once

#include "baselib/dataflow/dataflow.h"

// A stage that passes every item through unchanged; also the stand-in stage of an empty chain.
template <class T>
class VDummyProcessor : public VDataProcessor<T, T>
{
public:
    void Put(const T& item) override { this->outputQueue.push_back(item); }
};
