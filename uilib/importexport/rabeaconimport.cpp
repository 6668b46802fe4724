/*
 * Fills a trip's two beacon shift lists from XML records, the entries keyed by frame index. The
 * shared import loop drives the class: Prepare empties both lists, ProcessRecord checks a record
 * and appends its shift to one or both, and Finish marks the lists changed before the trip is
 * saved. Messages about rejected records go to the log, while false as the result makes the loop
 * count the record as skipped. The class has no fields, so the lists in the data set and the used
 * frames in VRaImportFile are all the state there is.
 */
#include "uilib/importexport/rabeaconimport.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"

namespace {

const wchar_t* const LEFT_DUPLICATE = L"Уже был импортирована левая свижка маячной метки с координатой ";
const wchar_t* const RIGHT_DUPLICATE = L"Уже был импортирована правая свижка маячной метки с координатой ";

} // namespace

const VRaKindTexts& VRaBeaconKind::GetTexts() const
{
    static const VRaKindTexts texts = {
        L"Импорт сдвижек маячных меток от Радиоавионики",
        L"Импорт сдвижек маячных меток от Радиоавионики (%1%)",
        L"Импорт сдвижек маячных меток из файла ",
        L"XML не содержит сдвижек маячных меток ",
        L"Импорт сдвижек маячных меток: ",
        L"Всего сдвижек маячных меток: ",
        L"Импорт сдвижек маячных меток завершен с ошибками",
        L"RA_BEACONS_XML_FOLDER",
    };
    return texts;
}

void VRaBeaconKind::Prepare(VRaImportFile& file)
{
    EmptyRaMarkList(file.GetDataSet(), BEACONS_LEFT);
    EmptyRaMarkList(file.GetDataSet(), BEACONS_RIGHT);
}

// The checks run from frame to thread to Val, and the frame is claimed only after them. A record
// with an unreadable Val therefore leaves its frame free for a later one.
bool VRaBeaconKind::ProcessRecord(VRaImportFile& file, const VRaRecord& record, std::size_t)
{
    const std::optional<std::size_t> frame = file.Bind(record);
    if (!frame)
        return false;
    const std::string thread = record.Get("thread");
    if (thread != "0" && thread != "1" && thread != "2")
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибочное значение параметра thread: " << record.GetText("thread");
        return false;
    }
    const std::optional<double> value = ReadClassicReal(record.Get("Val"), std::chars_format::fixed);
    if (!value)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибочное значение Val: " << record.GetText("Val");
        return false;
    }
    // "0" gives left only, "1" right only, and "2" makes both true.
    const bool left = thread != "1";
    const bool right = thread != "0";
    // Both claims come before the first Add, so a record for both rails enters both lists or
    // neither.
    if (left && !file.UseFrame(VRaSide::LEFT, *frame))
    {
        file.LogDuplicate(LEFT_DUPLICATE, *frame);
        return false;
    }
    if (right && !file.UseFrame(VRaSide::RIGHT, *frame))
    {
        file.LogDuplicate(RIGHT_DUPLICATE, *frame);
        return false;
    }
    VUgon shift;
    shift.frameIndex = *frame;
    shift.value = static_cast<float>(*value);
    shift.corrupt = false;
    VDataSet& dataSet = file.GetDataSet();
    if (left)
        dataSet.GetUgonList(BEACONS_LEFT).Add(shift);
    if (right)
        dataSet.GetUgonList(BEACONS_RIGHT).Add(shift);
    return true;
}

void VRaBeaconKind::Finish(VRaImportFile& file)
{
    VDataSet& dataSet = file.GetDataSet();
    // Every record was added unflagged into the lists emptied by Prepare.
    dataSet.MarkChanged(BEACONS_LEFT);
    dataSet.MarkChanged(BEACONS_RIGHT);
    dataSet.MarkChanged(CORRUPT);
}

bool ImportRaBeaconShifts(const std::vector<VFileName>& trips, std::wstring& journal,
                          const VTripProgressFactory& newProgress)
{
    VRaBeaconKind kind;
    // One object serves every trip of the batch.
    return RunRaImport(kind, trips, journal, newProgress);
}
