// The graph sources of a parameter chart that make one provider each: the kilometres, constant
// lines and ranges given by numbers or calculation options, the a-priori sections and picture
// files of the active trip, and its profile lists with the actions that switch them.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/math/interval.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/actions/setslopetype.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/lsfnamesdata.h"
#include "grlib/providers/slopedata.h"
#include "grlib/providers/yconstantdata.h"

#include <algorithm>
#include <utility>

namespace {

using VProviderList = VParameterDrawing::VProviderList;

// Each row pairs a kind of list with the caption of the action that selects it. MakeProfileSource
// adds the actions in the order of the rows.
const std::vector<std::pair<std::int32_t, std::wstring>> SLOPE_SWITCHES = {
    {PROFILE_SLOPE_ELEMENT, L"Показать уклоны на элементах"},
    {PROFILE_SLOPE_KM, L"Показать уклоны на километрах"},
    {PROFILE_SLOPE_PK, L"Показать уклоны на пикетах"},
    {PROFILE_SLOPE_HPK, L"Показать уклоны на половинах пикетов"},
};
// The difference is taken against the list per element, so it is not offered on elements.
const std::vector<std::pair<std::int32_t, std::wstring>> SLOPE_DIFF_SWITCHES = {
    {PROFILE_SLOPE_KM, L"Показать на километрах"},
    {PROFILE_SLOPE_PK, L"Показать на пикетах"},
    {PROFILE_SLOPE_HPK, L"Показать на половинах пикетов"},
};
// The same four kinds as SLOPE_SWITCHES, captioned for the height list.
const std::vector<std::pair<std::int32_t, std::wstring>> HEIGHT_SWITCHES = {
    {PROFILE_SLOPE_ELEMENT, L"Показать оцифровку на элементах"},
    {PROFILE_SLOPE_KM, L"Показать оцифровку на километрах"},
    {PROFILE_SLOPE_PK, L"Показать оцифровку на пикетах"},
    {PROFILE_SLOPE_HPK, L"Показать оцифровку на половинах пикетов"},
};

// The one argument of a source that takes exactly one.
const std::wstring& SingleArgument(const VSourceCall& call, const std::wstring& dataType)
{
    // The reference returned points into the call's argument list, so the call has to outlive it.
    // The data type serves the error alone.
    if (call.GetArguments().size() != 1)
        throw SOURCE_ARGUMENT_ERROR(dataType);
    return call.GetArguments().front();
}

} // namespace

// Reads the chart's own aprinfo, while the section sources below take the one of the active trip.
// It covers the unlimited interval and needs no trip, but a chart without aprinfo raises an error
// instead of giving an empty list.
VProviderList VParameterDrawing::MakeCoordinatesSource(const VSourceRequest& /*request*/)
{
    if (!aprinfo)
        throw NULL_POINTER_ERROR;
    return {std::make_shared<VCoordinatesData>(*aprinfo, VInterval::All())};
}

// One line at a fixed value, bound to the axes and not to any data set. The number is read before
// the source is marked as used, so a malformed one raises its error first.
VProviderList VParameterDrawing::MakeConstantSource(const VSourceRequest& request)
{
    const float value = ReadSourceFloat(SingleArgument(request.call, request.graph.dataType));
    // A second graph with the same data type text gets an empty list and no error, which keeps the
    // same line from being made twice. The key is the text with its arguments, so two different
    // values give two lines. Neither the axes nor the graph's name is part of it.
    if (!UseSourceOnce(request))
        return {};
    auto provider = std::make_shared<VYConstantData>(request.axes, value, request.graph.name);
    provider->SetName(request.graph.name);
    return {provider};
}

// Works like MakeConstantSource with two numbers. They go to the provider in the order written;
// nothing here compares or swaps them.
VProviderList VParameterDrawing::MakeRangeSource(const VSourceRequest& request)
{
    const auto& arguments = request.call.GetArguments();
    if (arguments.size() != 2)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    const float first = ReadSourceFloat(arguments[0]);
    const float second = ReadSourceFloat(arguments[1]);
    if (!UseSourceOnce(request))
        return {};
    auto provider = std::make_shared<VYRangeData>(request.axes, first, second);
    provider->SetName(request.graph.name);
    return {provider};
}

// The line's place comes from a calculation option. The provider gets the option's key and not a
// value read here, so this method checks only that the option exists.
VProviderList VParameterDrawing::MakeOptionSource(const VSourceRequest& request)
{
    const std::wstring& key = SingleArgument(request.call, request.graph.dataType);
    if (!UseSourceOnce(request))
        return {};
    // Turns a misspelt key into an argument error while the chart is being built, before a
    // provider with an unknown key is made.
    if (!VSingleton<VCalcOptions>::Instance().HasOption(key))
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    auto provider = std::make_shared<VYOptionData>(request.axes, key);
    provider->SetName(request.graph.name);
    return {provider};
}

// Takes the same steps as MakeOptionSource, but one option key yields a range instead of a single
// line.
VProviderList VParameterDrawing::MakeSymmetricRangeOptionSource(const VSourceRequest& request)
{
    const std::wstring& key = SingleArgument(request.call, request.graph.dataType);
    if (!UseSourceOnce(request))
        return {};
    if (!VSingleton<VCalcOptions>::Instance().HasOption(key))
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    auto provider = std::make_shared<VSymmetricYRangeOptionData>(request.axes, key);
    provider->SetName(request.graph.name);
    return {provider};
}

// The common frame of the sources that show the active trip alone. Without an active trip the
// graph gets no provider and no error is raised, so the makers below may use their data set
// without testing it. The maker must return a provider, since it is named right after.
VProviderList VParameterDrawing::MakeActiveDataSet(const VSourceRequest& request, const VActiveDataSetMaker& make)
{
    const auto active = GetActiveDataSet();
    if (!active)
        return {};
    auto provider = make(active);
    // The active trip's own legend: the provider shows that trip, whichever comes first.
    const auto index = static_cast<std::size_t>(std::find(dataSets.begin(), dataSets.end(), active) - dataSets.begin());
    // The legend is built from the position of the trip in dataSets: with the second of three
    // trips active, the index is 1. The comment is left empty, as these makers have none to give.
    provider->SetName(FormatLegend(request.graph, index, std::wstring()));
    return {provider};
}

// The trip's start and end are asked of the chart, hence the captured this. They are read when the
// provider is made, inside this call. The five section sources that follow work the same way with
// other provider classes.
VProviderList VParameterDrawing::MakeAprinfoSpeedSectionsSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoSpeedSectionData>(dataSet->GetAprinfo(), GetTripStart(), GetTripEnd());
    });
}

VProviderList VParameterDrawing::MakeAprinfoCurveSectionsSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoCurveSectionData>(dataSet->GetAprinfo(), GetTripStart(), GetTripEnd());
    });
}

VProviderList VParameterDrawing::MakeAprinfoRadiusSectionsSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoRadiusSectionData>(dataSet->GetAprinfo(), GetTripStart(), GetTripEnd());
    });
}

VProviderList VParameterDrawing::MakeAprinfoBridgeSectionsSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoBridgeData>(dataSet->GetAprinfo(), GetTripStart(), GetTripEnd(), false);
    });
}

VProviderList VParameterDrawing::MakeAprinfoTunnelSectionsSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoTunnelData>(dataSet->GetAprinfo(), GetTripStart(), GetTripEnd(), false);
    });
}

VProviderList VParameterDrawing::MakeAprinfoCrossingSectionsSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoCrossingData>(dataSet->GetAprinfo(), GetTripStart(), GetTripEnd());
    });
}

// Unlike the section sources, this one passes no trip limits, so its lambda captures nothing.
VProviderList VParameterDrawing::MakeAprinfoCurvesSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoCurvesData>(dataSet->GetAprinfo());
    });
}

VProviderList VParameterDrawing::MakeAprinfoLevelSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VAprinfoLevelData>(dataSet->GetAprinfo());
    });
}

// The provider gets the data set itself and not just its aprinfo.
VProviderList VParameterDrawing::MakeLsfNamesSource(const VSourceRequest& request)
{
    return MakeActiveDataSet(request, [](const boost::shared_ptr<VDataSet>& dataSet) {
        return std::make_shared<VLsfNamesData>(dataSet);
    });
}

// Common to the slope, slope difference and height lists. TData has to be constructible from a
// data set and a parameter code, and VSetSlopeType has to accept it. The argument is checked
// before the active trip is looked for, so a wrong parameter name is an error even when no trip is
// active. With no trip, neither a provider nor any action is made.
template <class TData>
VProviderList VParameterDrawing::MakeProfileSource(const VSourceRequest& request,
                                                   const std::vector<VSlopeSwitch>& switches)
{
    const std::int32_t code = GetParameterCodeByName(SingleArgument(request.call, request.graph.dataType));
    if (code == 0)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    const auto active = GetActiveDataSet();
    if (!active)
        return {};
    // The graph and all the switching actions share this one object, so an action works on the
    // very list that is drawn. A provider made anew for each action would leave the drawn list
    // unchanged.
    auto provider = std::make_shared<TData>(active, code);
    for (const auto& [kind, caption] : switches)
        AddAxesAction(std::make_shared<VSetSlopeType>(provider, kind, caption), request.axes);
    // The legend is the plain graph name; FormatLegend is not used here as it is in
    // MakeActiveDataSet.
    provider->SetName(request.graph.name);
    return {provider};
}

VProviderList VParameterDrawing::MakeSlopeSource(const VSourceRequest& request)
{
    return MakeProfileSource<VSlopeData>(request, SLOPE_SWITCHES);
}

// Offers three switches where the slope and height lists offer four.
VProviderList VParameterDrawing::MakeSlopeDiffSource(const VSourceRequest& request)
{
    return MakeProfileSource<VSlopeDiffData>(request, SLOPE_DIFF_SWITCHES);
}

VProviderList VParameterDrawing::MakeHeightSource(const VSourceRequest& request)
{
    return MakeProfileSource<VHeightData>(request, HEIGHT_SWITCHES);
}
