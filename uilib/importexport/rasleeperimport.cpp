/*
 * Turns each record of a sleeper XML file into one entry of the trip's SLEEPERS list. RunRaImport
 * drives the kind: Prepare empties the list, ProcessRecord binds a record to a frame and adds it,
 * and Finish marks the results changed.
 */
#include "uilib/importexport/rasleeperimport.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"

const VRaKindTexts& VRaSleeperKind::GetTexts() const
{
    static const VRaKindTexts texts = {
        L"Импорт шпал от Радиоавионики",
        L"Импорт шпал от Радиоавионики (%1%)",
        L"Импорт шпал из файла ",
        L"XML не содержит шпал ",
        L"Импорт шпал: ",
        L"Всего шпал: ",
        L"Импорт шпал завершен с ошибками",
        L"RA_SLEEPERS_XML_FOLDER",
    };
    return texts;
}

void VRaSleeperKind::Prepare(VRaImportFile& file)
{
    EmptyRaMarkList(file.GetDataSet(), SLEEPERS);
}

bool VRaSleeperKind::ProcessRecord(VRaImportFile& file, const VRaRecord& record, std::size_t)
{
    const std::optional<std::size_t> frame = file.Bind(record);
    if (!frame)
        return false;
    // This kind has a single set of used frames, so LEFT stands for both rails. A second record
    // bound to the same frame returns false and counts as skipped, which keeps the list to one
    // sleeper per frame.
    if (!file.UseFrame(VRaSide::LEFT, *frame))
    {
        file.LogDuplicate(L"Уже был импортирована шпала с координатой ", *frame);
        return false;
    }
    VUgon sleeper;
    sleeper.frameIndex = *frame;
    sleeper.value = 0;
    sleeper.corrupt = false;
    file.GetDataSet().GetUgonList(SLEEPERS).Add(sleeper);
    return true;
}

void VRaSleeperKind::Finish(VRaImportFile& file)
{
    // Every record was added unflagged into the list emptied by Prepare.
    VDataSet& dataSet = file.GetDataSet();
    dataSet.MarkChanged(SLEEPERS);
    dataSet.MarkChanged(CORRUPT);
}

bool ImportRaSleepers(const std::vector<VFileName>& trips, std::wstring& journal,
                      const VTripProgressFactory& newProgress)
{
    VRaSleeperKind kind;
    return RunRaImport(kind, trips, journal, newProgress);
}
