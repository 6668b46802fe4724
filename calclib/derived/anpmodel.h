#pragma once

#include "calclib/parameters/templateparameter.h"
#include "t6flib/coords/speeds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VCurveList;

// One value of the model unbalanced acceleration: the frame of a curve mark and the acceleration
// there, m/s².
struct VAnp
{
    std::int64_t index = 0;
    double value = 0;

    bool operator==(const VAnp&) const = default;
};

// The model unbalanced acceleration of one speed category (ANP_MODEL_PSP): the values at the plan
// and level marks of the model curves, at each curve's own set speed of the category.
class VAnpModel : public VParameterProto<VAnp>
{
public:
    std::size_t GetCount() const override { return records.size(); }
    // Both throw std::out_of_range for an index not below the count.
    const VAnp& GetItem(std::size_t index) const override { return records.at(index); }
    VAnp& GetItem(std::size_t index) override { return records.at(index); }

    // The curves in list order, each with its values by frame; a curve without a speed of the
    // category adds none. A loaded model answers true at once; false, with "Необходимый параметр
    // не загружен", when the coordinates or the curves are not loaded.
    bool Load(const VTemplateParameter<double>& coordinates, const VCurveList& curves, VSpeedCategory category);
    // No records, not loaded, "Загрузка не производилась".
    void Reset();
    // Replaces the records by these (in frame order), as a model copied from another trip: loaded,
    // status empty.
    void Assign(std::vector<VAnp> values);

    // The record of the largest or smallest value, the first of equal ones; an empty model throws
    // std::out_of_range.
    const VAnp& GetMaxItem() const;
    const VAnp& GetMinItem() const;

private:
    std::vector<VAnp> records;
};
