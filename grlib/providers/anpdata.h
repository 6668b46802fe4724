#pragma once

#include "grlib/providers/framedata.h"
#include "calclib/parameters/parameter.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <vector>

class VAnpModel;

// The speed category of an unbalanced-acceleration provider. Switching it reloads (or recomputes)
// the values of the new category and renames the provider to the category's short name.
class VAnpSpeedType
{
public:
    virtual ~VAnpSpeedType() = default;

    virtual void SetSpeedType(VSpeedCategory category) = 0;
    VSpeedCategory GetSpeedType() const { return category; }

protected:
    explicit VAnpSpeedType(VSpeedCategory category) : category(category) {}

    VSpeedCategory category;
};

// A per-frame parameter of one speed category (ANP_REAL, PSI_REAL); 0 as both Y bounds without
// values.
class VSpeedParameterData : public VFrameDataProvider, public VAnpSpeedType
{
public:
    std::size_t GetCount() const override;
    double GetY(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    void SetSpeedType(VSpeedCategory category) override;

protected:
    // Loads the code for the category; "Null pointer" for an empty data set.
    VSpeedParameterData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, VSpeedCategory category);

private:
    const VParameter& GetParameter() const;

    std::int32_t code;
};

// The measured unbalanced acceleration of a speed category.
class VAnpRealData : public VSpeedParameterData
{
public:
    VAnpRealData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category);
};

// The rate of change of the unbalanced acceleration of a speed category; a category the data set
// holds none for fails with "Некорректный код параметра".
class VPsiRealData : public VSpeedParameterData
{
public:
    VPsiRealData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category);
};

// The model unbalanced acceleration of a speed category: a point at each record's frame. A
// category without a model list fails, at the first call that needs it, with "Некорректный код
// параметра" and "Модельное Анп для скорости" and the category's name.
class VAnpModelData : public VXOrderedDataProvider, public VAnpSpeedType
{
public:
    VAnpModelData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    // The smallest and largest record value; 0 without records.
    double GetMinY() const override;
    double GetMaxY() const override;
    void SetSpeedType(VSpeedCategory category) override;

private:
    const VAnpModel& GetModel() const;

    boost::shared_ptr<VDataSet> dataSet;
};

// The unbalanced acceleration the car would have at the category's permitted speed: CalcAnp of
// that speed, CURV and LEVEL at every frame, computed at construction and at each category
// change. Y of point i is the mean over 10 m around frame i; the Y bounds are -1 and 1.
class VAnpExperimentData : public VFrameDataProvider, public VAnpSpeedType
{
public:
    // Loads ABS_COORD, CURV and LEVEL.
    VAnpExperimentData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category);

    std::size_t GetCount() const override;
    double GetY(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    void SetSpeedType(VSpeedCategory category) override;

private:
    void Compute();

    VParameter values;
};

// The model unbalanced acceleration of one curve for a speed category, computed at construction:
// value i at frame (the curve's first frame + i).
class VCurveAnpData : public VXOrderedDataProvider
{
public:
    // The curve at the index in the data set's list of the code (CURVE_MARKS or MODEL_CURVES);
    // "Null pointer" for an empty data set. Loads nothing.
    VCurveAnpData(const boost::shared_ptr<VDataSet>& dataSet, std::size_t curve, VSpeedCategory category,
                  std::int32_t listCode);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    // The smallest and largest value; 0 without values.
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::vector<double> values;
    std::size_t firstFrame = 0;
};
