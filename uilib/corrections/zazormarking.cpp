/*
 * Holds the logic of the correction: loading the trip, mapping visible rows to list records, and
 * writing marks back. Loading reports which source lists have records; a chosen list then goes
 * into a VZazorMarking, which works on its own copy of the corrupt flags. Two kinds of index
 * occur, a row in the filtered view and a position in the full list, and the member shown leads
 * from the first to the second. SaveZazorMarking carries the changed positions into the list and
 * undoes them when the save fails.
 */
#include "uilib/corrections/zazormarking.h"

#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/zazorlist.h"
#include "t6flib/coords/waycoord.h"


namespace {

// The order matters to callers: the presence flags and the selector's choice index this table by
// position.
constexpr std::array<VZazorSource, ZAZOR_SOURCE_COUNT> SOURCES = {{
    {ZAZOR_LEFT, L"Оптический левый", L"Зазор левый опт.", L"мм"},
    {ZAZOR_RIGHT, L"Оптический правый", L"Зазор правый опт.", L"мм"},
    {MAG_ZAZOR_LEFT, L"Магнитный левый", L"Зазор левый маг.", L"мм"},
    {MAG_ZAZOR_RIGHT, L"Магнитный правый", L"Зазор правый маг.", L"мм"},
    {PPR_ZAZOR_LEFT, L"ППР левый", L"Зазор левый ППР", L"мм"},
    {PPR_ZAZOR_RIGHT, L"ППР правый", L"Зазор правый ППР", L"мм"},
    {RA_ZAZOR_LEFT, L"РА левый", L"Зазор левый РА", L"мм"},
    {RA_ZAZOR_RIGHT, L"РА правый", L"Зазор правый РА", L"мм"},
    {RAIL_LEN_LEFT, L"Длина левая", L"Длины левого рельса", L"м"},
    {RAIL_LEN_RIGHT, L"Длина правая", L"Длины правого рельса", L"м"},
}};

// Ten lists and the three steps before them.
constexpr int LOAD_STEPS = 14;

} // namespace

const std::array<VZazorSource, ZAZOR_SOURCE_COUNT>& ZazorSources()
{
    return SOURCES;
}

bool IsRailLengthCode(std::int32_t code)
{
    return code == RAIL_LEN_LEFT || code == RAIL_LEN_RIGHT;
}

float ZazorFilterThreshold(int choice)
{
    switch (choice)
    {
    case 1:
        return 16.0f;
    case 2:
        return 25.0f;
    default:
        return 0.0f;
    }
}

// Values 12, 18, 30 with threshold 16 give positions 1 and 2, which index the full list and not
// the rows on screen.
std::vector<std::size_t> FilterZazors(const VZazorList& list, float threshold)
{
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        // A NaN compares false.
        if (list.GetItem(i).value >= threshold)
            kept.push_back(i);
    }
    return kept;
}

std::optional<VZazorPresence> LoadZazorSources(VDataSet& dataSet, const VFileName& fileName,
                                               const std::shared_ptr<VIBDatabase>& database,
                                               const VTripProgressFactory& newProgress, std::wstring& error)
{
    const std::unique_ptr<VProgressInterface> progress = newProgress(1, L"Загрузка данных", false);
    progress->SetRange(0, LOAD_STEPS);
    progress->SetMessage(0, L"Загрузка файла");
    // A data set already on this file is not reopened, so the correction works on the state it
    // holds.
    if (!(dataSet.GetFileName() == fileName))
        dataSet.Open(fileName, 1);
    progress->Step(0);
    progress->SetMessage(0, L"Априорная информация");
    dataSet.LoadAprinfo(database, VTime(), 3);
    progress->Step(0);
    progress->SetMessage(0, L"Абсолютная координата");
    if (!dataSet.Load(ABS_COORD))
    {
        error = L"Не загружена абсолютная координата";
        return std::nullopt;
    }
    progress->Step(0);
    progress->SetMessage(0, L"Отбраковки");
    if (!dataSet.Load(CORRUPT))
    {
        error = L"Не загружена отбраковка параметров";
        return std::nullopt;
    }
    VZazorPresence presence{};
    bool any = false;
    for (std::size_t i = 0; i < ZAZOR_SOURCE_COUNT; ++i)
    {
        progress->SetMessage(0, SOURCES[i].progress);
        // The list is asked for only after Load succeeded. A list that fails to load counts as
        // absent and does not end the loading, unlike the coordinate and the corrupt flags above.
        presence[i] = dataSet.Load(SOURCES[i].code) && dataSet.GetZazorList(SOURCES[i].code).GetCount() != 0;
        any = any || presence[i];
        progress->Step(0);
    }
    if (!any)
    {
        error = L"В файле отсутствуют зазоры";
        return std::nullopt;
    }
    return presence;
}

VZazorMarking::VZazorMarking(const VZazorList& list, const VTemplateParameter<double>& absCoord,
                             const VAprinfo& aprinfo)
    : list(list), absCoord(absCoord), aprinfo(aprinfo)
{
    // One flag per record in list order, so flags is indexed by position and filtering does not
    // touch it.
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        flags.push_back(list.IsCorrupt(i));
    ApplyFilter(0.0f);
}

void VZazorMarking::ApplyFilter(float threshold)
{
    shown = FilterZazors(list, threshold);
}

std::wstring VZazorMarking::GetText(std::size_t row, std::size_t column) const
{
    if (row >= shown.size())
        return {};
    const std::size_t position = shown[row];
    const VZazor& record = list.GetItem(position);
    switch (column)
    {
    case 0:
    {
        // A negative frame index becomes a huge unsigned value here, so the single comparison
        // below rejects it too.
        const std::size_t frame = static_cast<std::size_t>(record.frameIndex);
        if (frame >= absCoord.GetCount())
            return {};
        return WayCoordToShortString(aprinfo.GetRealCoord(absCoord.GetItem(frame)));
    }
    case 1:
        return (ClassicFormat(L"%.0f") % record.value).str();
    case 2:
        return flags[position] ? L"Сбой измерений" : L"";
    default:
        return {};
    }
}

bool VZazorMarking::IsCorrupt(std::size_t row) const
{
    return row < shown.size() && flags[shown[row]];
}

void VZazorMarking::Mark(const std::vector<std::size_t>& rows, bool corrupt)
{
    for (const std::size_t row : rows)
    {
        if (row >= shown.size())
            continue;
        // With shown holding 2, 5, 9, row 1 sets the flag of position 5. The set keeps a position
        // once, however often it is marked.
        flags[shown[row]] = corrupt;
        changed.insert(shown[row]);
    }
}

bool SaveZazorMarking(VDataSet& dataSet, std::int32_t code, const VZazorMarking& marking)
{
    VZazorList& list = dataSet.GetZazorList(code);
    // Taken for every record before the first write, since the rollback after a failed save
    // restores the list from it.
    std::vector<bool> before;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        before.push_back(list.IsCorrupt(i));
    // Read before MarkChanged: a change pending from earlier work must stay marked after a
    // rollback, and only marks set here may be cleared.
    const bool listWasChanged = dataSet.IsChanged(code);
    const bool flagsWereChanged = dataSet.IsChanged(CORRUPT);
    for (const std::size_t position : marking.GetChanged())
        list.SetCorrupt(position, marking.GetFlags().at(position));
    dataSet.MarkChanged(code);
    dataSet.MarkChanged(CORRUPT);
    if (dataSet.Save())
        return true;
    for (std::size_t i = 0; i < before.size(); ++i)
        list.SetCorrupt(i, before[i]);
    if (!listWasChanged)
        dataSet.ClearChanged(code);
    if (!flagsWereChanged)
        dataSet.ClearChanged(CORRUPT);
    return false;
}
