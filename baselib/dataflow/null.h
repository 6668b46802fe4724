#pragma once

#include "baselib/dataflow/dataflow.h"

// Terminates an output that nobody reads: every item put is discarded.
template <class T>
class VNull : public VDataIn<T>
{
public:
    void Put(const T&) override {}
};
