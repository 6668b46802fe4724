#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class VDataSet;
class VOverstepList;

// One overstep list of a trip's data set as bars: point i is overstep i of the list, X its start
// in whole metres, the extent along X its length, the label its description. The list is read
// afresh on every call, so a list the data set computes again shows without a new provider; a
// list that could not be computed shows no points. Every bound is 0, the X bounds too.
class VOverstepListData : public VXOrderedDataProvider
{
public:
    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    // From 0 to the value for the irregularities; from the smallest to the largest value (the
    // right and the left one) for the others.
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    double GetSizeY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    double GetMinX() const override;
    double GetMaxX() const override;

protected:
    enum VBarKind
    {
        BAR_FROM_ZERO,
        BAR_FROM_RIGHT_TO_LEFT,
    };
    // Asks the data set to load the code and does not look at the result; "Null pointer" for an
    // empty data set.
    VOverstepListData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, VBarKind barKind);

private:
    const VOverstepList& GetList() const;

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
    VBarKind barKind;
};

// "JAGGY_PROFILE_OVERSTEPS": the profile irregularities.
class VJaggyProfileOverstepData : public VOverstepListData
{
public:
    explicit VJaggyProfileOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};

// "JAGGY_PLAN_OVERSTEPS": the plan irregularities.
class VJaggyPlanOverstepData : public VOverstepListData
{
public:
    explicit VJaggyPlanOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};

// "JAGGY_ACCELERATION_HORIZONTAL_OVERSTEPS": horizontal accelerations caused by irregularities.
class VAccelerationHorizontalOverstepData : public VOverstepListData
{
public:
    explicit VAccelerationHorizontalOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};

// "JAGGY_ACCELERATION_VERTICAL_OVERSTEPS": vertical accelerations caused by irregularities.
class VAccelerationVerticalOverstepData : public VOverstepListData
{
public:
    explicit VAccelerationVerticalOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};

// "DIFF_WIDTH_OVERSTEPS": weakened fastenings (gauge difference).
class VDiffWidthOverstepData : public VOverstepListData
{
public:
    explicit VDiffWidthOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};

// "CANTING_LEFT_OVERSTEPS" for side -1, "CANTING_RIGHT_OVERSTEPS" for any other side.
class VCantingOverstepData : public VOverstepListData
{
public:
    VCantingOverstepData(const boost::shared_ptr<VDataSet>& dataSet, int side);
};

// "EQUIVALENT_CONICITY_OVERSTEPS".
class VEquivalentConicityOverstepData : public VOverstepListData
{
public:
    explicit VEquivalentConicityOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};

// "EXT_WEAR_LEFT_OVERSTEPS" for side -1, "EXT_WEAR_RIGHT_OVERSTEPS" for any other side: the side
// wear of the non-working edge.
class VExtWearOverstepData : public VOverstepListData
{
public:
    VExtWearOverstepData(const boost::shared_ptr<VDataSet>& dataSet, int side);
};

// "SUMMARY_ACCELERATION_OVERSTEPS": the summary body acceleration.
class VSummaryAccelerationOverstepData : public VOverstepListData
{
public:
    explicit VSummaryAccelerationOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};

// "COMFORT_INDICATOR_DISCRETE_OVERSTEPS": the discrete comfort indicator.
class VComfortIndicatorDiscreteOverstepData : public VOverstepListData
{
public:
    explicit VComfortIndicatorDiscreteOverstepData(const boost::shared_ptr<VDataSet>& dataSet);
};
