#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class VDataSet;
class VUgonList;
class VZazorList;

// The rail gaps of one source and side: a point at each gap's frame, Y the gap (mm), flags 1 for
// a corrupt gap, labelled "%0.0f".
class VZazorData : public VXOrderedDataProvider
{
public:
    // Loads the code; "Null pointer" for an empty data set.
    VZazorData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // 0 and the largest gap, at least 0.
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    const VZazorList& GetList() const;

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};

// The rail creep marks, beacons or sleepers of the trip: a point at each mark's frame, flags 1
// for a flagged mark, labelled "%0.1f". Any other code fails with the data set's "Bad parameter
// code".
class VUgonData : public VXOrderedDataProvider
{
public:
    VUgonData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // The smallest value, at most 0, and the largest, at least 0.
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    const VUgonList& GetList() const;

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};
