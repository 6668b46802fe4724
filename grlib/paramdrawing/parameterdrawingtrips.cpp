// The trip files of a parameter chart: opening and checking them, the a-priori information they
// are drawn over, the choice of the active and the reference trip, and the texts of the header
// and the legends.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/core/sidebyside.h"
#include "baselib/dialogs/auiselectitemdialog.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "dblib/connection/database.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/datasetselement.h"
#include "grlib/elements/graphheaderelement.h"
#include "grlib/providers/graphinfo.h"
#include "grlib/providers/parameterprovider.h"
#include "t6flib/files/filename.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>

namespace {

// The a-priori load modes: dated at the trip time, dated today.
constexpr std::int32_t APRINFO_AT_TRIP_TIME = 3;
constexpr std::int32_t APRINFO_AT_TODAY = 4;

const std::wstring CHOOSER_MESSAGE = L"Загруженные файлы";

std::runtime_error MakeError(const std::wstring& text, const char* sourceFile, int line)
{
    return MakeInternalError(WStringToUtf8(text), sourceFile, line);
}

#define DRAWING_ERROR(text) MakeError((text), __FILE__, __LINE__)

std::wstring TripTimeText(const VDataSet& dataSet)
{
    return dataSet.GetHeader().GetTripDate().ToWStringRu(2);
}

std::wstring FileNameText(const VDataSet& dataSet)
{
    return dataSet.GetFileName().GetName();
}

// The chosen index of a confirmed chooser over `count` items.
std::size_t ChosenIndex(const VAUISelectItemDialog& dialog, std::size_t count)
{
    const std::int64_t index = dialog.GetSelectionIndex();
    // Of three items 0 to 2 pass, while -1 and 3 throw before they can index a list.
    if (index < 0 || static_cast<std::uint64_t>(index) >= count)
        throw OUT_OF_BOUNDS_ERROR;
    return static_cast<std::size_t>(index);
}

} // namespace

// The steps depend on each other: the sort puts the latest trip in front, the active trip is
// chosen from the sorted list, and the a-priori load may need that choice before its result is
// handed to every trip.
void VParameterDrawing::LoadDataSets(const std::vector<VFileName>& files, std::shared_ptr<VIBDatabase> db,
                                     const VWaySectionEntry& entry)
{
    waySection = entry;
    // The repair sources read the chosen repair project through this placeholder.
    substitutions.erase(REPAIR_ID_PLACEHOLDER);
    // The erase comes first so that a load without a project leaves no earlier project's number
    // behind.
    if (entry.useRepairProject)
        substitutions[REPAIR_ID_PLACEHOLDER] = std::to_wstring(entry.repairProjectId);
    // The trips open side by side, each loading what the description's PARAMETER graphs will read
    // of it: a data set shares nothing with another but the registries and options, which they
    // only read. The first file that does not open, in the order given, is the one named.
    std::vector<boost::shared_ptr<VDataSet>> opened(files.size());
    const std::vector<std::int32_t> drawn = GetDrawnParameterCodes();
    RunSideBySide(files.size(), [&](std::size_t i) {
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(files[i], 1);
        if (dataSet->IsOpen())
        {
            for (const std::int32_t code : {ABS_COORD, DPP, PPR_DPP, RA_SYSCOORD, HISTORY})
                dataSet->Load(code);
            for (const std::int32_t code : drawn)
                PreloadParameterProvider(dataSet, code);
        }
        // Each run writes its own slot of a vector sized beforehand, so no lock is needed. A file
        // that did not open is stored too, for the loop below to read its error.
        opened[i] = std::move(dataSet);
    });
    for (const auto& dataSet : opened)
    {
        if (!dataSet->IsOpen())
            throw DRAWING_ERROR(dataSet->GetLastError());
        dataSets.push_back(dataSet);
    }
    // Latest first: days 1, 3, 2 become 3, 2, 1. Trips of one date keep the order the files were
    // given in.
    std::stable_sort(dataSets.begin(), dataSets.end(), [](const auto& a, const auto& b) {
        return a->GetHeader().GetTripDate() > b->GetHeader().GetTripDate();
    });
    // Comparing neighbours is enough, as equality carries along the list; with no trip or one
    // there is nothing to compare.
    for (std::size_t i = 1; i < dataSets.size(); ++i)
        if (dataSets[i]->GetDirCode() != dataSets[i - 1]->GetDirCode() ||
            dataSets[i]->GetWayCode() != dataSets[i - 1]->GetWayCode())
            throw DRAWING_ERROR(L"Выделены файлы, которые относятся к разным путям");
    database = std::move(db);

    // With source 1 the information comes from the active trip and the database may be null; with
    // other values the database is required.
    if (layout.aprinfoSource == 1)
    {
        if (dataSets.empty())
            throw DRAWING_ERROR(L"Необходимо выделить файл");
        const auto active = GetActiveDataSet();
        active->Load(APRINFO);
        if (!active->GetAprinfo().IsLoaded())
            throw DRAWING_ERROR(active->GetAprinfo().message);
        // The chart keeps a copy of its own, which the loop at the end gives to the trips.
        aprinfo = std::make_shared<VAprinfo>(1);
        *aprinfo = active->GetAprinfo();
    }
    else
    {
        if (!database)
            throw NULL_POINTER_ERROR;
        aprinfo = std::make_shared<VAprinfo>(1);
        const std::int32_t mode = layout.actualDate != 0 ? APRINFO_AT_TRIP_TIME : APRINFO_AT_TODAY;
        const VDetectOptions options;
        // With a direction code the load needs no trip file, since GetTripDate then falls back to
        // the present time. Without one the station way is looked up by what the active trip says
        // of itself.
        if (!waySection.dirCode.empty())
        {
            if (waySection.useRepairProject)
                aprinfo->LoadRepairProject(*database, waySection.repairProjectId, GetTripDate(), mode, options);
            else
                aprinfo->LoadFromDB(*database, waySection.dirCode, waySection.wayCode, waySection.section,
                                    GetTripDate(), mode, options);
        }
        else
        {
            if (dataSets.empty())
                throw DRAWING_ERROR(L"Для построения графика требуются файлы проездов");
            const auto active = GetActiveDataSet();
            // The station way is bound through the latest trip, whichever is active.
            aprinfo->LoadStationWayFromDB(*database, active->GetDirName(), active->GetStationCode(),
                                          active->GetPeregon(), active->GetWayCode(),
                                          FileNameText(*dataSets.front()));
        }
        if (!aprinfo->IsLoaded())
            throw DRAWING_ERROR(aprinfo->message);
    }
    // From here on the chart and its trips hold equal a-priori information, whatever a trip held
    // before.
    for (const auto& dataSet : dataSets)
        if (&dataSet->GetAprinfo() != aprinfo.get())
            dataSet->GetAprinfo() = *aprinfo;

    // A chart of trip files alone has no database to write into.
    if (database)
        database->StartTransaction(*transaction);
}

// Codes come out once each, in the order the graphs first name them: graphs on A, B and A again
// give A, B. A name that yields code 0 is left out.
std::vector<std::int32_t> VParameterDrawing::GetDrawnParameterCodes() const
{
    std::vector<std::int32_t> codes;
    for (const VAreaLayout& area : layout.areas)
        for (const VGraphLayout& graph : area.axes.graphs)
        {
            // A text that the build refuses is passed over here: the build names it at its graph.
            if (!IsSourceCallText(graph.dataType))
                continue;
            const VSourceCall call(graph.dataType);
            const VSourceRow* row = FindSource(call.GetName());
            // The row is recognised by its member, not by its name; a graph that gives this source
            // two arguments is passed over.
            if (!row || row->make != &VParameterDrawing::MakeParameterSource || call.GetArguments().size() != 1)
                continue;
            const std::int32_t code = GetParameterCodeByName(call.GetArguments().front());
            if (code != 0 && std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
        }
    return codes;
}

// The choice is made once and kept for later calls. No trips give null, one trip is taken without
// asking, more are put to the user. A cancelled choice throws and keeps nothing, so a later call
// would ask again.
boost::shared_ptr<VDataSet> VParameterDrawing::GetActiveDataSet()
{
    if (activeDataSet)
        return activeDataSet;
    if (dataSets.size() == 1)
        activeDataSet = dataSets.front();
    else if (dataSets.size() > 1)
    {
        if (!selectItemDialog)
            throw NULL_POINTER_ERROR;
        std::vector<std::wstring> items;
        // Listed in the order of dataSets, so the chosen index leads straight back to the trip.
        for (const auto& dataSet : dataSets)
            items.push_back(L" " + TripTimeText(*dataSet) + L" " + FileNameText(*dataSet));
        selectItemDialog->SetItems(items);
        selectItemDialog->SetSelection(items.front());
        if (!selectItemDialog->Show(L"Выбор активного файла", CHOOSER_MESSAGE))
            throw VUserException(L"Построение графика прервано пользователем");
        activeDataSet = dataSets[ChosenIndex(*selectItemDialog, dataSets.size())];
    }
    return activeDataSet;
}

// A lone trip is its own reference, and of two the one that is not active is taken. From three on
// the user is asked; cancelling throws nothing here, so the result is null and the next call asks
// again.
boost::shared_ptr<VDataSet> VParameterDrawing::GetReferenceDataSet()
{
    if (referenceDataSet)
        return referenceDataSet;
    if (dataSets.empty())
        throw DRAWING_ERROR(L"Невозможно выбрать эталонный файл. Не загружен ни один файл");
    if (dataSets.size() == 1)
        referenceDataSet = dataSets.front();
    else if (dataSets.size() == 2)
        referenceDataSet = dataSets[0] == GetActiveDataSet() ? dataSets[1] : dataSets[0];
    else
    {
        if (!selectItemDialog)
            throw NULL_POINTER_ERROR;
        // Settled before the list is made, since the active trip is left out of it and finding
        // that trip may open a chooser of its own.
        const auto active = GetActiveDataSet();
        // The answer is taken by its place in the list shown: two files may read alike.
        std::vector<boost::shared_ptr<VDataSet>> shown;
        std::vector<std::wstring> items;
        for (const auto& dataSet : dataSets)
            if (dataSet != active)
            {
                shown.push_back(dataSet);
                items.push_back(L" " + FileNameText(*dataSet) + L" " + TripTimeText(*dataSet));
            }
        selectItemDialog->SetItems(items);
        selectItemDialog->SetSelection(items.front());
        // With trips A, B, C and B active the list is A, C: index 1 means C here, but B in
        // dataSets.
        if (selectItemDialog->Show(L"Выбор эталонного файла", CHOOSER_MESSAGE))
            referenceDataSet = shown[ChosenIndex(*selectItemDialog, shown.size())];
    }
    return referenceDataSet;
}

// The present time is used when actualDate is not 1 and also when there is no trip. With several
// trips the call can open the chooser of the active one.
VTime VParameterDrawing::GetTripDate()
{
    if (layout.actualDate == 1)
        if (const auto active = GetActiveDataSet())
            return active->GetHeader().GetTripDate();
    VTime now;
    now.Now();
    return now;
}

// The first trip speaks for all, as LoadDataSets refuses trips of different directions or ways.
// Without trips the a-priori information answers, and while there is none the text is empty.
std::wstring VParameterDrawing::GetDirectionCode() const
{
    if (dataSets.empty())
        return aprinfo ? aprinfo->GetDirCode() : std::wstring();
    return dataSets.front()->GetDirCode();
}

// Without trips this is the way name of the a-priori information, not a way code.
std::wstring VParameterDrawing::GetWayCode() const
{
    if (dataSets.empty())
        return aprinfo ? aprinfo->GetWayName() : std::wstring();
    return dataSets.front()->GetWayCode();
}

// The marks are replaced one after another in the same text, so a "$t" inside the graph's name is
// filled in too. The comment goes last and is not searched for the others: legend "$n: $c" with
// name "A" and comment "5 $t" gives "A: 5 $t". An index past the trips raises std::out_of_range.
std::wstring VParameterDrawing::FormatLegend(const VGraphLayout& graph, std::size_t dataSetIndex,
                                             const std::wstring& comment) const
{
    const VDataSet& dataSet = *dataSets.at(dataSetIndex);
    std::wstring text = graph.legend;
    boost::replace_all(text, L"$n", graph.name);
    boost::replace_all(text, L"$f", FileNameText(dataSet));
    boost::replace_all(text, L"$t", TripTimeText(dataSet));
    boost::replace_all(text, L"$d", dataSet.GetHeader().GetTripDate().FormatDate());
    boost::replace_all(text, L"$c", comment);
    return text;
}

void VParameterDrawing::CreateHeader()
{
    const std::wstring dateText = GetTripDate().ToWStringRu(2);
    const std::wstring wayCode = GetWayCode();
    const std::wstring directionCode = GetDirectionCode();
    const auto active = GetActiveDataSet();
    // Both elements read this one constant record, so they show the same trips and texts. Without
    // trips its active one is null.
    const auto info = std::make_shared<const VGraphInfo>(GetName(), dataSets, active, directionCode, wayCode, dateText);
    const auto layer = GetLayer(LAYER_GRID_LINES);
    layer->AddElement(std::make_shared<VGraphHeaderElement>(headerArea, GetDevice(), info));
    layer->AddElement(std::make_shared<VDataSetsElement>(headerArea, GetDevice(), info));
}
