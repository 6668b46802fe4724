#include "calclib/oversteps/conicitydata.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parameterregistry.h"

namespace
{

// The optional channels in the order they are loaded, with the warning of a missing one.
struct VOptionalChannel
{
    std::int32_t code;
    const wchar_t* warning;
};
constexpr VOptionalChannel OPTIONAL_CHANNELS[] = {
    {GPS_LATITUDE, L"Не загружена широта GPS"},         {GPS_LONGITUDE, L"Не загружена долгота GPS"},
    {GPS_ALTITUDE, L"Не загружена высота GPS"},         {PPR_POD_LEFT, L"Не загружена подуклонка левая"},
    {PPR_POD_RIGHT, L"Не загружена подуклонка правая"},
};

// The largest value and the mean of the frames of [from, to] not marked corrupt.
void Statistics(const VParameter& parameter, std::size_t from, std::size_t to, double& max, double& mean)
{
    const VFramePredicate sound = [&parameter](std::size_t i) { return !parameter.IsCorrupt(i); };
    max = parameter.GetMaxIf(from, to, sound);
    mean = parameter.GetMeanIf(from, to, sound);
}

} // namespace

bool VEquivalentConicityData::Load(boost::shared_ptr<VDataSet> source)
{
    dataSet = std::move(source);
    items.clear();
    // Oversteps the data set holds already are described as they are.
    if (!dataSet->IsLoaded(EQUIVALENT_CONICITY_OVERSTEP) && !dataSet->Load(EQUIVALENT_CONICITY_OVERSTEP))
        return false;
    const std::int32_t gaugeCode = dataSet->GetWidthSourceCode();
    if (!dataSet->Load(gaugeCode))
        VLogStream(LOG_LEVEL_WARN) << L"Не загружена ширина колеи (" << GetParameterTitle(gaugeCode) << L")";
    for (const VOptionalChannel& channel : OPTIONAL_CHANNELS)
        if (!dataSet->Load(channel.code))
            VLogStream(LOG_LEVEL_WARN) << channel.warning;

    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VOverstepList& oversteps = dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
    items.reserve(oversteps.GetCount());
    for (std::size_t i = 0; i < oversteps.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *oversteps.GetItem(i);
        VEquivalentConicityDescr item;
        const std::size_t start = coordinates.FindIndex(overstep.GetStart(), true);
        const std::size_t end = coordinates.FindIndex(overstep.GetEnd(), true);
        const std::size_t centre = coordinates.FindIndex(overstep.GetAbsCoord(), true);
        item.startFrame = start;
        item.endFrame = end;
        item.centreFrame = centre;
        item.hasLeftCant = HasValidFrame(PPR_POD_LEFT, start, end);
        item.hasRightCant = HasValidFrame(PPR_POD_RIGHT, start, end);
        item.hasGauge = HasValidFrame(gaugeCode, start, end);
        item.hasAltitude = dataSet->IsLoaded(GPS_ALTITUDE);
        item.hasLatitude = dataSet->IsLoaded(GPS_LATITUDE);
        item.hasLongitude = dataSet->IsLoaded(GPS_LONGITUDE);
        if (item.hasLeftCant)
            Statistics(dataSet->GetParameter(PPR_POD_LEFT), start, end, item.leftCantMax, item.leftCantMean);
        if (item.hasRightCant)
            Statistics(dataSet->GetParameter(PPR_POD_RIGHT), start, end, item.rightCantMax, item.rightCantMean);
        if (item.hasGauge)
            Statistics(dataSet->GetParameter(gaugeCode), start, end, item.gaugeMax, item.gaugeMean);
        if (item.hasAltitude)
            item.altitude = dataSet->GetDoubleParameter(GPS_ALTITUDE).GetItem(centre);
        if (item.hasLatitude)
            item.latitude = dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(centre);
        if (item.hasLongitude)
            item.longitude = dataSet->GetDoubleParameter(GPS_LONGITUDE).GetItem(centre);
        items.push_back(item);
    }
    return true;
}

std::size_t VEquivalentConicityData::GetCount() const
{
    return dataSet ? dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP).GetCount() : 0;
}

bool VEquivalentConicityData::HasValidFrame(std::int32_t code, std::size_t from, std::size_t to) const
{
    if (!dataSet || !dataSet->IsLoaded(code))
        return false;
    const VParameter& parameter = dataSet->GetParameter(code);
    for (std::size_t f = from; f < to && f < parameter.GetCount(); ++f)
        if (!parameter.IsCorrupt(f))
            return true;
    return false;
}
