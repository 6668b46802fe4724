/*
 * Copies the selected stretch of a measured trip into a new file labelled with a way of the same
 * park. Execute runs in a fixed order: choose a way code, confirm it against the database, turn
 * the selection into way coordinates, create the file, fill it, write its header and save it. A
 * guard object deletes the new file unless saving has succeeded. The two free functions find a
 * name that is not yet in use.
 */
#include "grlib/actions/extractstationway.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auiselectitemdialog.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "dblib/connection/database.h"
#include "dblib/statements/columnvalues.h"
#include "grlib/actions/keycodes.h"
#include "grlib/elements/selectioninfo.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"

#include <boost/format.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

namespace
{

// Both queries take the park name first and the station code second, and the other one adds the
// way code as third; the field lists in Execute have to follow that order.
const char* const PARK_WAYS_QUERY = "select w.CODE from STW_WAY w"
                                    " join STW_PARK p on p.ID = w.STW_PARK_ID"
                                    " join ADM_STATION s on s.ID = p.ADM_STATION_ID"
                                    " where p.NAME = ? and s.CODE = ?";
const char* const PARK_WAY_QUERY = "select w.CODE from STW_WAY w"
                                   " join STW_PARK p on p.ID = w.STW_PARK_ID"
                                   " join ADM_STATION s on s.ID = p.ADM_STATION_ID"
                                   " where p.NAME = ? and s.CODE = ? and w.CODE = ?";

const wchar_t* const WAY_NOT_FOUND = L"Путь \"%1%\" парка \"%2%\" станции %3% не найден в базе данных однозначно "
                                     L"(найдено записей: %4%). Файл не создан.";
const wchar_t* const STATION_NOT_SET = L"Не удалось записать в заголовок файла станцию, парк и путь: код станции "
                                       L"\"%1%\", парк \"%2%\" и путь \"%3%\" не должны быть пустыми. Файл не создан.";
const wchar_t* const EXTRACTION_FAILED = L"Не удалось выделить путь в новый файл";
const wchar_t* const FILE_WRITTEN = L"Путь выделен в файл %1%";

// Removes the new file unless the extraction went through.
class VNewFileGuard
{
public:
    explicit VNewFileGuard(const VFileName& name) : name(name) {}
    ~VNewFileGuard()
    {
        if (kept)
            return;
        // A destructor that lets an exception out ends the program, and this one also runs while
        // another error is on its way; a failed removal is therefore only logged.
        try
        {
            name.Remove();
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << name.GetPath() << L": " << Utf8ToWString(e.what());
        }
    }
    void Keep() { kept = true; }

private:
    VFileName name;
    bool kept = false;
};

} // namespace

std::wstring MakeStationWayFileName(const std::wstring& stationCode, const std::wstring& wayCode,
                                    std::int64_t seconds)
{
    return L"St" + stationCode + L"_" + wayCode + L"_" + std::to_wstring(seconds) + L".r6f";
}

VFileName MakeNewStationWayFile(const VFileName& source, const std::wstring& stationCode, const std::wstring& wayCode)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    VFileName name = source;
    name.SetName(MakeStationWayFileName(stationCode, wayCode, seconds));
    // The base is read back after SetName, so it has any replaced characters. Each try starts from
    // it: St12_3_1700000000.r6f, then St12_3_1700000000_2.r6f, then the same base with _3, never
    // _2_3.
    const std::wstring base = name.GetBaseName();
    for (int copy = 2; name.Exists(); ++copy)
        name.SetName(base + L"_" + std::to_wstring(copy) + L".r6f");
    return name;
}

VExtractStationWay::VExtractStationWay(const boost::shared_ptr<VDataSet>& dataSet,
                                       const std::shared_ptr<VIBDatabase>& database,
                                       const std::shared_ptr<VIBTransaction>& transaction,
                                       const std::shared_ptr<VSelectionInfo>& selection,
                                       const std::shared_ptr<VAUISelectItemDialog>& dialog,
                                       const std::wstring& stationCode, const std::wstring& stationName,
                                       const std::wstring& parkName, const std::wstring& name)
    : dataSet(dataSet), database(database), transaction(transaction), selection(selection), dialog(dialog),
      stationCode(stationCode), stationName(stationName), parkName(parkName)
{
    // Database, transaction and dialog may be empty here; Execute is what rejects them, so the
    // action can be built without them.
    if (!dataSet || !selection)
        throw NULL_POINTER_ERROR;
    SetName(name);
    AddHotkey(VHotKey(SPACE_KEY, false, false, false));
}

bool VExtractStationWay::IsEnabled() const
{
    return selection->HasSelection();
}

void VExtractStationWay::Execute()
{
    if (!database || !transaction || !dialog)
        throw NULL_POINTER_ERROR;
    std::vector<std::wstring> codes;
    QueryColumnValues(*database, *transaction, PARK_WAYS_QUERY,
                      {VIBField::FromText(parkName), VIBField::FromText(stationCode)}, codes);
    dialog->SetItems(codes);
    // The dialog opens even for an empty list, and leaving it then ends the action whatever was
    // pressed.
    if (!dialog->Show(L"Выбор станционного пути", L"Номер пути") || codes.empty())
        return;

    const std::wstring chosen = dialog->GetSelection();
    std::vector<std::wstring> found;
    QueryColumnValues(*database, *transaction, PARK_WAY_QUERY,
                      {VIBField::FromText(parkName), VIBField::FromText(stationCode), VIBField::FromText(chosen)},
                      found);
    // No match and several matches are both refused: with two records the message reports 2, and
    // no file has been created yet.
    if (found.size() != 1)
        throw VSimpleException(
            (boost::wformat(WAY_NOT_FOUND) % chosen % parkName % stationCode % found.size()).str(), L"", V_SOURCE);
    const std::wstring wayCode = found.front();

    // The selection may run either way: from 300 to 120 it is cut as 120 to 300.
    const double a = selection->GetStart();
    const double b = selection->GetEnd();
    const VAprinfo& aprinfo = dataSet->GetStoredAprinfo();
    VWaySection section;
    section.start = aprinfo.GetRealCoord(std::min(a, b));
    section.end = aprinfo.GetRealCoord(std::max(a, b));

    const VFileName fileName = MakeNewStationWayFile(dataSet->GetFileName(), stationCode, wayCode);
    VDataSet extracted;
    if (!extracted.CreateFile(fileName))
        throw VSimpleException(EXTRACTION_FAILED, extracted.GetLastError(), V_SOURCE);
    // Set up only once CreateFile has succeeded; from here each failing step throws past Keep, and
    // the guard's destructor goes on to remove the file.
    VNewFileGuard guard(fileName);
    if (!extracted.CopyMeasurements(*dataSet, section))
        throw VSimpleException(EXTRACTION_FAILED, extracted.GetLastError(), V_SOURCE);
    if (!extracted.SetStationWay(stationCode, stationName, parkName, wayCode))
        throw VSimpleException((boost::wformat(STATION_NOT_SET) % stationCode % parkName % wayCode).str(), L"",
                               V_SOURCE);
    if (!extracted.Save())
        throw VSimpleException(EXTRACTION_FAILED, extracted.GetLastError(), V_SOURCE);
    // Kept only after Save, and before the message, so an error in the notice callable does not
    // delete a finished file.
    guard.Keep();

    const std::wstring text = (boost::wformat(FILE_WRITTEN) % fileName.GetPath()).str();
    VLogStream(LOG_LEVEL_INFO) << text;
    if (notice)
        notice(text);
}
