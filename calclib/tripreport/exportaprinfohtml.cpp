#include "calclib/tripreport/exportaprinfohtml.h"

#include "calclib/dataset/dataset.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"

namespace {

// The information the trip file stores (block 229, else 10): the working one when it was read
// from the file, else the copy read when the file was opened, which becomes the working one when
// there is none yet; a working one from the database stays for the sections after this one.
// Null, with the reader's reason as the failure, when the file holds no readable block.
const VAprinfo* StoredAprinfo(VDataSet& dataSet, std::wstring& failure)
{
    VAprinfo& working = dataSet.GetAprinfo();
    if (working.IsLoaded() && working.GetLoadMode() == VAprinfo::FromFile)
        return &working;
    if (!dataSet.HasStoredAprinfo())
    {
        failure = dataSet.GetStoredAprinfo().message;
        return nullptr;
    }
    if (working.IsLoaded())
        return &dataSet.GetStoredAprinfo();
    working = dataSet.GetStoredAprinfo();
    return &working;
}

} // namespace

std::wstring ExportAprinfoHtml(int mode, VDataSet& dataSet, const VFileName& output,
                               const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт априорной информации в таблицу HTML");
    section.SetStage(L"Подготовка данных");
    const VAprinfo* aprinfo = &dataSet.GetAprinfo();
    std::wstring failure;
    bool prepared = false;
    switch (mode)
    {
    case 2:
        section.SetStage(L"Загрузка априорной информации из файла");
        prepared = section.RunAprinfoStep([&] { aprinfo = StoredAprinfo(dataSet, failure); });
        break;
    case 0:
        prepared = section.PrepareAprinfo(database);
        break;
    case 1:
        section.SetStage(L"Получение априорной информации из базы");
        prepared = section.RunAprinfoStep(
            [&] { dataSet.PrepareStationAprinfo(database, dataSet.GetFileName().GetName()); });
        break;
    default:
        // Any other mode writes the information as the data set has it.
        prepared = true;
        break;
    }
    if (!prepared)
        return section.GetFailure();
    if (!aprinfo)
        return failure;
    const std::wstring path = output.GetPath();
    if (!aprinfo->GetHtmlReport(true, false).SaveToFile(path))
        return VBaseDataFile::SaveFileErrorText(path);
    return std::wstring();
}
