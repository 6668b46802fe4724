/*
 * Feeds charts with unbalanced acceleration and its rate of change, either read from the data set
 * or computed from curvature, level and permitted speed. The providers with a switchable category
 * keep it in the member shared through VAnpSpeedType, and their constructors finish by calling
 * SetSpeedType, so construction and a later switch take the same path. The loaded parameters and
 * the model are looked up again at each call, so a switch shows at once. The experimental and the
 * single-curve providers hold their own computed values instead.
 */
#include "grlib/providers/anpdata.h"

#include "baselib/math/trackformulas.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/derived/anpmodel.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>

// The initialiser list sets code before the body runs, which SetSpeedType needs for its load.
// Called from a constructor, the virtual call reaches this class's own version and not an override
// further down.
VSpeedParameterData::VSpeedParameterData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code,
                                         VSpeedCategory category)
    : VFrameDataProvider(dataSet), VAnpSpeedType(category), code(code)
{
    SetSpeedType(category);
}

// Looks the parameter up by code and current category at each call, so no reference to the values
// of an earlier category is kept.
const VParameter& VSpeedParameterData::GetParameter() const
{
    return GetDataSet().GetParameter(code, category);
}

std::size_t VSpeedParameterData::GetCount() const
{
    return GetParameter().GetCount();
}

double VSpeedParameterData::GetY(std::size_t i) const
{
    return GetParameter().GetItem(i);
}

double VSpeedParameterData::GetMinY() const
{
    const auto values = GetParameter().GetValues();
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double VSpeedParameterData::GetMaxY() const
{
    const auto values = GetParameter().GetValues();
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The category is stored first because both the load and the name read the member. The load must
// come before the next read of a value, as GetParameter itself loads nothing.
void VSpeedParameterData::SetSpeedType(VSpeedCategory value)
{
    category = value;
    GetDataSet().Load(code, category);
    SetName(SpeedCategoryName(category));
}

VAnpRealData::VAnpRealData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category)
    : VSpeedParameterData(dataSet, ANP_REAL, category)
{
}

VPsiRealData::VPsiRealData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category)
    : VSpeedParameterData(dataSet, PSI_REAL, category)
{
}

// The coordinates are loaded once here since they do not depend on the category; SetSpeedType
// loads only the model list, again for each category.
VAnpModelData::VAnpModelData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category)
    : VAnpSpeedType(category), dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(ABS_COORD);
    SetSpeedType(category);
}

const VAnpModel& VAnpModelData::GetModel() const
{
    return dataSet->GetAnpModel(category);
}

std::size_t VAnpModelData::GetCount() const
{
    return GetModel().GetCount();
}

double VAnpModelData::GetX(std::size_t i) const
{
    // A model record carries a frame index and not a coordinate, so X takes a second lookup: a
    // record with index 40 is drawn at the coordinate of frame 40.
    return dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(GetModel().GetItem(i).index));
}

double VAnpModelData::GetY(std::size_t i) const
{
    return GetModel().GetItem(i).value;
}

double VAnpModelData::GetMinY() const
{
    // The count is tested first so that an empty model is not asked for its smallest record.
    return GetCount() == 0 ? 0 : GetModel().GetMinItem().value;
}

double VAnpModelData::GetMaxY() const
{
    return GetCount() == 0 ? 0 : GetModel().GetMaxItem().value;
}

void VAnpModelData::SetSpeedType(VSpeedCategory value)
{
    category = value;
    dataSet->Load(ANP_MODEL_PSP, category);
    SetName(SpeedCategoryName(category));
}

// CURV and LEVEL must be loaded before SetSpeedType, which runs Compute at once and reads both.
VAnpExperimentData::VAnpExperimentData(const boost::shared_ptr<VDataSet>& dataSet, VSpeedCategory category)
    : VFrameDataProvider(dataSet), VAnpSpeedType(category)
{
    dataSet->Load(CURV);
    dataSet->Load(LEVEL);
    SetSpeedType(category);
}

// Rebuilds the whole array for the current category, taking the permitted speed at each frame's
// own coordinate. The values are kept unsmoothed; GetY averages them when asked.
void VAnpExperimentData::Compute()
{
    VDataSet& dataSet = GetDataSet();
    const auto& coordinate = dataSet.GetAbsCoord();
    const VParameter& curvature = dataSet.GetParameter(CURV);
    const VParameter& level = dataSet.GetParameter(LEVEL);
    // The shortest of the three arrays sets the length, so no index runs past an array: 1000
    // coordinates with 998 levels give 998 values.
    const std::size_t n = std::min({coordinate.GetCount(), curvature.GetCount(), level.GetCount()});
    std::vector<float> result(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // A speed the a-priori information does not set (-1) is no speed.
        const double speed = std::max(0, dataSet.GetAprinfo().GetSpeed(category, coordinate.GetItem(i)));
        result[i] = static_cast<float>(CalcAnp(speed, curvature.GetItem(i), level.GetItem(i)));
    }
    values.Create(std::move(result), 1);
}

std::size_t VAnpExperimentData::GetCount() const
{
    return values.GetCount();
}

double VAnpExperimentData::GetY(std::size_t i) const
{
    return values.GetMeanAround(i, 10, GetDataSet().GetAbsCoord());
}

double VAnpExperimentData::GetMinY() const
{
    return -1;
}

double VAnpExperimentData::GetMaxY() const
{
    return 1;
}

// Compute reads the category member, so it has to be assigned before the call.
void VAnpExperimentData::SetSpeedType(VSpeedCategory value)
{
    category = value;
    Compute();
    SetName(SpeedCategoryName(category));
}

// The curve is needed only here: its values are copied out and its first frame noted, so later
// calls read just the coordinates from the data set. The curve list and the coordinates must
// already be loaded by the caller.
VCurveAnpData::VCurveAnpData(const boost::shared_ptr<VDataSet>& dataSet, std::size_t curve, VSpeedCategory category,
                             std::int32_t listCode)
    : dataSet(RequireDataSet(dataSet))
{
    const VCurve& source = dataSet->GetCurveList(listCode).GetItem(curve);
    values = source.GetModelAnpArray(*dataSet, category);
    // A curve without values is not asked for its first frame; firstFrame stays 0 and is not used,
    // as the count is then 0.
    if (!values.empty())
        firstFrame = static_cast<std::size_t>(source.GetFirstFrame(*dataSet));
}

std::size_t VCurveAnpData::GetCount() const
{
    return values.size();
}

// Value i belongs to frame firstFrame + i: with a first frame of 1200, value 3 is drawn at the
// coordinate of frame 1203.
double VCurveAnpData::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(firstFrame + i);
}

double VCurveAnpData::GetY(std::size_t i) const
{
    return values.at(i);
}

double VCurveAnpData::GetMinY() const
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double VCurveAnpData::GetMaxY() const
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}
