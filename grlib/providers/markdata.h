#pragma once

#include "calclib/lists/opmark.h"
#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>

class VDataSet;

// The operator marks of chosen object kinds, copied when the provider is built: each mark keeps
// only the objects whose bit is set in the mask, counted in the mark-code layout of the flags
// (VOpMarkFlags::ToMarkCode), and a mark left with none is dropped. Point i lies at the copy's
// frame with Y 0 and is labelled with the short texts of the objects kept. X bounds are those of
// the first and last copy, 0 when there is none; Y bounds 0.
class VMarkData : public VXOrderedDataProvider
{
public:
    // Loads ABS_COORD and OP_MARKS. "Null pointer" for an empty data set.
    VMarkData(const boost::shared_ptr<VDataSet>& dataSet, std::uint16_t mask);

    std::uint16_t GetMask() const { return mask; }

    std::size_t GetCount() const override;
    // 0 while no mark is kept.
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::uint16_t mask;
    std::deque<VOpMark> marks;
};
