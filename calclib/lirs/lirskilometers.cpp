#include "calclib/lirs/lirskilometers.h"

#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lists/sideway.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/kmrating.h"

#include <utility>
#include <vector>

namespace {

// The columns of kilometers.csv with their registered descriptions, in file order.
const std::vector<std::pair<const wchar_t*, const wchar_t*>> KILOMETER_COLUMNS = {
    {L"Direction", L"Направление/Станция"},
    {L"Way", L"Номер пути"},
    {L"Km", L"Километр"},
    {L"mn", L"Метр начала"},
    {L"mk", L"Метр конца"},
    {L"Npch", L"ПЧ"},
    {L"Npchu", L"ПЧУ"},
    {L"Npd", L"ПД"},
    {L"Npdb", L"ПДБ"},
    {L"B_val", L"Балловая оценка"},
    {L"ozen", L"Качественная оценка"},
    {L"speedogr", L"Уст. скорость"},
};

// The lines of the kilometres rated over the loaded stored oversteps.
void WriteRatedKms(VLIRS_Processor& processor, VLIRS_CSV& table)
{
    VDataSet& dataSet = *processor.dataSet;
    const VOverstepAnalysisList& oversteps = dataSet.GetOverstepAnalysis();
    // The deviation table excludes the same oversteps; doing it here too keeps this table
    // independent of whether that one ran first.
    if (processor.sidewaysLoaded)
        dataSet.GetSideways().ExcludeOversteps(oversteps, dataSet.GetAbsCoord());
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    VKmRating rating(aprinfo, oversteps.GetInstruction());
    rating.Build(dataSet.GetAbsCoord(), aprinfo, dataSet.GetSideways());
    for (const VOverstepAnalysisList::VEntry& overstep : oversteps.GetEntries())
        if (overstep->GetNumberInRow() == 0)
            rating.AddStoredOverstep(overstep);

    const std::wstring direction = VLIRS_CSV::Cell(dataSet.GetDirCode());
    const std::wstring way = VLIRS_CSV::Cell(dataSet.GetWayCode());
    for (std::size_t i = 0; i < rating.GetKmCount(); ++i)
    {
        const VRatedKm& km = rating.GetKm(i);
        const VLiveKmData& data = km.GetKmData();
        const auto [start, end] = GetLirsRatedMetres(km);
        table << direction << L';' << way << L';' << km.GetKmNumber() << L';' << FixedText(start, 0) << L';'
              << FixedText(end, 0) << L';' << VLIRS_CSV::Cell(km.GetPchCode()) << L';' << VLIRS_CSV::Cell(km.GetPchuCode()) << L';'
              << VLIRS_CSV::Cell(km.GetPdCode()) << L';' << VLIRS_CSV::Cell(km.GetPdbCode()) << L';'
              << data.GetScore() << L';' << km.GetGradeText() << L';' << data.GetRestriction().ToShortString()
              << L'\n';
    }
}

} // namespace

std::pair<float, float> GetLirsRatedMetres(const VRatedKm& km)
{
    const VLiveKmData& data = km.GetKmData();
    const lix::interval<double>& part = km.GetRatedRange();
    const float start = data.GetWayCoord(part.begin).m;
    const float length = static_cast<float>(data.GetKmLength() < 0 ? -part.length() : part.length());
    return {start, start + length};
}

void VLIRS_Processor::WriteKilometers()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"kilometers.csv");
    std::vector<std::wstring> names;
    for (const auto& column : KILOMETER_COLUMNS)
        names.emplace_back(column.first);
    table.WriteHeader(names);

    // The driver loads the stored oversteps before the deviation table; without them every
    // kilometre would read as excellent, so the table keeps its header alone.
    if (dataSet->Load(OVRS3))
        WriteRatedKms(*this, table);
    else
        VLogStream(LOG_LEVEL_ERROR) << L"Балловая оценка не выгружена: не удалось загрузить отступления";
    table.Close(L"Балловая оценка");
    for (const auto& [name, description] : KILOMETER_COLUMNS)
        AddColumn(name, description);
}
