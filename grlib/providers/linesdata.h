#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

class VDataSet;
class VLineList;
class VPlanPointView;

// The straights of the trip: a bar from each straight's first frame to its last, Y 0.
class VLinesBaseData : public VXOrderedDataProvider
{
public:
    std::size_t GetCount() const override;
    // The coordinate of the straight's first frame.
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;

protected:
    // Loads LINES; "Null pointer" for an empty data set.
    explicit VLinesBaseData(const boost::shared_ptr<VDataSet>& dataSet);

    const VLineList& GetList() const;
    VDataSet& GetDataSet() const { return *dataSet; }

private:
    boost::shared_ptr<VDataSet> dataSet;
};

// The straights with their lengths: the extent along X and the label "%0.0f" are the length.
class VLinesData : public VLinesBaseData
{
public:
    explicit VLinesData(const boost::shared_ptr<VDataSet>& dataSet);

    double GetSizeX(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
};

// The straights with the turn from the straight before, in degrees, minutes and seconds; the
// first straight and a straight without a turn have no label.
class VLineAngleData : public VLinesBaseData
{
public:
    // Loads LINES and the plan the turns are measured on.
    explicit VLineAngleData(const boost::shared_ptr<VDataSet>& dataSet);
    ~VLineAngleData() override;

    std::wstring GetLabel(std::size_t i) const override;

private:
    // The plan as the turns read it, made anew when the data set has loaded or changed anything
    // since, so that a label does not copy the whole plan.
    const VPlanPointView& GetPlanView() const;

    mutable std::unique_ptr<VPlanPointView> planView;
    mutable std::uint64_t planGeneration = 0;
};
