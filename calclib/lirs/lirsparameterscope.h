#pragma once

// The parameters a package step loads, unloaded when the scope ends, by a throw too, so that a
// table that cannot be written does not leave its lists and channels in memory.

#include "calclib/dataset/dataset.h"

#include <cstdint>
#include <utility>
#include <vector>

class VLIRS_ParameterScope
{
public:
    VLIRS_ParameterScope(VDataSet& dataSet, std::vector<std::int32_t> codes) : dataSet(dataSet), codes(std::move(codes)) {}
    ~VLIRS_ParameterScope() { Unload(); }
    VLIRS_ParameterScope(const VLIRS_ParameterScope&) = delete;
    VLIRS_ParameterScope& operator=(const VLIRS_ParameterScope&) = delete;

    // One more code to unload.
    void Add(std::int32_t code) { codes.push_back(code); }
    // Loads every code, without a box: a code that does not load is left out of its table.
    void LoadAll()
    {
        for (const std::int32_t code : codes)
            dataSet.Load(code);
    }
    // Unloads the codes now, so that the next table has the memory.
    void Unload()
    {
        for (const std::int32_t code : codes)
            dataSet.Unload(code);
        codes.clear();
    }

private:
    VDataSet& dataSet;
    std::vector<std::int32_t> codes;
};
