// The graph sources of a parameter chart that read the measurement database through the chart's
// connection and transaction: the repair profiles, the graphs' own or named queries, and the
// objects of the main and station ways of each trip.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "grlib/providers/mainwayobjectdata.h"
#include "grlib/providers/querydata.h"
#include "grlib/providers/repairslopedata.h"
#include "grlib/providers/stationaxisdistancesdata.h"
#include "grlib/providers/stationwaykmdata.h"
#include "grlib/providers/stationwayobjectdata.h"
#include "grlib/queries/namedquery.h"
#include "t6flib/files/filename.h"

#include <boost/algorithm/string/replace.hpp>

#include <map>
#include <utility>

namespace {

using VProviderList = VParameterDrawing::VProviderList;

// The repair project the repair sources read: the placeholder as the chart's substitutions leave it.
std::wstring RepairProjectText(const std::map<std::wstring, std::wstring>& substitutions)
{
    // Each substitution runs over the whole text in the order of the placeholders, ignoring case,
    // so a value put in earlier can itself be rewritten by a later placeholder. With %REPAIR_ID%
    // mapped to 17 the result is 17; with no match the placeholder comes back unchanged.
    std::wstring text = L"%REPAIR_ID%";
    for (const auto& [placeholder, value] : substitutions)
        boost::algorithm::ireplace_all(text, placeholder, value);
    return text;
}

VProviderList NamedList(const std::shared_ptr<VDataProvider>& provider, const std::wstring& name)
{
    provider->SetName(name);
    return {provider};
}

} // namespace

// Returns an empty list when no trip is active. The trip goes to the provider here, which sets
// this source apart from the project one below.
VProviderList VParameterDrawing::MakeRepairHeightSource(const VSourceRequest& request)
{
    const std::wstring project = RepairProjectText(substitutions);
    const auto active = GetActiveDataSet();
    if (!active)
        return {};
    return NamedList(std::make_shared<VRepairHeightData>(database, transaction, active, project), request.graph.name);
}

VProviderList VParameterDrawing::MakeRepairProjectHeightSource(const VSourceRequest& request)
{
    const std::wstring project = RepairProjectText(substitutions);
    // The project's own profile, shown only over a trip all the same.
    if (!GetActiveDataSet())
        return {};
    return NamedList(std::make_shared<VRepairHeightData>(database, transaction, project), request.graph.name);
}

VProviderList VParameterDrawing::MakeRepairSlopeSource(const VSourceRequest& request)
{
    const std::wstring project = RepairProjectText(substitutions);
    const auto active = GetActiveDataSet();
    if (!active)
        return {};
    return NamedList(std::make_shared<VRepairSlopeData>(database, transaction, active, project), request.graph.name);
}

// Pairs with the source above as the two height sources do: a trip is required but not passed on.
VProviderList VParameterDrawing::MakeRepairProjectSlopeSource(const VSourceRequest& request)
{
    const std::wstring project = RepairProjectText(substitutions);
    if (!GetActiveDataSet())
        return {};
    return NamedList(std::make_shared<VRepairSlopeData>(database, transaction, project), request.graph.name);
}

VProviderList VParameterDrawing::MakeQuerySource(const VSourceRequest& request)
{
    // Both handles are dereferenced below to look up the way and the trips, so null is refused
    // here; the other sources only pass the pointers on.
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;
    VNamedQueryValues values;
    // These values hold for the whole chart and are set once; trailIds is the field that changes
    // from trip to trip.
    values.wayId = FindWayIdText(*database, *transaction, GetDirectionCode(), GetWayCode());
    values.date = GetTripDate();
    values.startAbs = GetTripStart();
    values.endAbs = GetTripEnd();
    values.substitutions.assign(substitutions.begin(), substitutions.end());
    // An empty direction code marks a chart of station ways, and the trip lookup is told so.
    const bool stationWays = waySection.dirCode.empty();

    // Each distinct text once, in the order of its UTF-16 units, named after the first trip that
    // gave it: a query without %TRAIL_ID% runs once for the whole chart.
    std::map<std::u16string, std::pair<std::wstring, std::wstring>> texts;
    const auto add = [&](const std::wstring& name) {
        // The lambda holds the values by reference and so sees the trip id set just before each
        // call. The list never has more than one id, so the first text built is taken.
        const std::wstring text = BuildNamedQueries(request.call.GetArgumentText(), values).front();
        // try_emplace ignores a text already present, so the earliest name stays. Trips with ids 5
        // and 8 give two entries if the query uses %TRAIL_ID%, and one if it does not.
        texts.try_emplace(WStringToUtf16(text), text, name);
    };
    for (std::size_t i = 0; i < dataSets.size(); ++i)
    {
        values.trailIds = {
            FindTrailIdText(*database, *transaction, dataSets[i]->GetFileName().GetName(), stationWays)};
        add(FormatLegend(request.graph, i, std::wstring()));
    }
    // With no trips the query is still built once, with no trip id, and takes the graph's plain
    // name.
    if (dataSets.empty())
        add(request.graph.name);

    VProviderList result;
    // The providers come out in the order of the query texts, which need not be the order of the
    // trips.
    for (const auto& [key, query] : texts)
    {
        auto provider = std::make_shared<VQueryData>(database, transaction, query.first);
        result.push_back(provider);
        provider->SetName(query.second);
    }
    return result;
}

// Passes MakeEachDataSet a factory that makes the provider for one trip. The text parameter is
// left unnamed and untouched, and the explicit conversion makes the lambda return the base
// pointer. The three sources below follow the same pattern.
VProviderList VParameterDrawing::MakeMainWayObjectsSource(const VSourceRequest& request)
{
    return MakeEachDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VMainWayObjectData>(database, transaction, dataSet));
    });
}

VProviderList VParameterDrawing::MakeStationAxisDistancesSource(const VSourceRequest& request)
{
    return MakeEachDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(
            std::make_shared<VStationAxisDistancesData>(database, transaction, dataSet));
    });
}

// The false flag and the list of codes are fixed for this source; neither comes from the request.
VProviderList VParameterDrawing::MakeStationWayObjectsSource(const VSourceRequest& request)
{
    return MakeEachDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(
            std::make_shared<VStationWayObjectData>(database, transaction, dataSet, false, L"-1,0,1"));
    });
}

VProviderList VParameterDrawing::MakeStationWayKmSource(const VSourceRequest& request)
{
    return MakeEachDataSet(request, [this](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VStationWayKmData>(database, transaction, dataSet));
    });
}
