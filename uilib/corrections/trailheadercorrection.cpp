#include "uilib/corrections/trailheadercorrection.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/rideids.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/values/field.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/files/filename.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <filesystem>
#include <locale>

namespace {

const char DIRECTIONS_SQL[] = "select code, name from ADM_DIRECTION  order by code";
const char DIRECTION_WAYS_SQL[] = "select w.code from ADM_WAY w inner join ADM_DIRECTION d on d.id=w.ADM_DIRECTION_ID "
                                  "where d.code = ? order by w.code";
const char STATIONS_SQL[] = "select code, name from ADM_STATION order by code";
const char PARKS_SQL[] = "select p.name from STW_PARK p inner join ADM_STATION s on s.id=p.ADM_STATION_ID "
                         "where s.code = ? order by p.name";
const char STATION_WAYS_SQL[] =
    "select sw.code from STW_WAY sw inner join STW_PARK p on p.id=sw.STW_PARK_ID inner join ADM_STATION s on "
    "s.id=p.ADM_STATION_ID where p.name = ? and s.code = ? order by sw.code";

const wchar_t NO_CONNECTION[] = L"Отсутствует соединение с БД";
const wchar_t NO_PARK_OR_WAY[] = L"Парк и/или путь не заполнен (возможно, в базе отсутствует информация о парках "
                                 L"станции)\n Информация о станции остаётся без изменений";

// Runs a list query and gives each row's cells: the first column, or the "code" and "name" columns
// joined by " - ".
std::vector<std::wstring> ReadEntries(VIBDatabase& database, const char* sql, const std::vector<VIBField>& parameters,
                                      bool codeAndName, wxWindow* parent)
{
    std::vector<std::wstring> entries;
    try
    {
        VTransactionGuard transaction(database, true);
        VIBDataHandlerParameter rows;
        database.ExecuteQueryWithParams(transaction.Get(), sql, parameters, rows);
        const std::locale& classic = std::locale::classic();
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            if (codeAndName)
                entries.push_back(rows.GetValueByName(i, L"code").ToString(classic) + L" - " +
                                  rows.GetValueByName(i, L"name").ToString(classic));
            else
                entries.push_back(rows.GetValue(i, 0).ToString(classic));
        }
        transaction.Commit();
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e, parent);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, parent);
    }
    return entries;
}

std::wstring TrimRight(std::wstring text)
{
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
}

// The steps of one save of the form.
class VTrailHeaderApply
{
public:
    VTrailHeaderApply(VDataSet& dataSet, const VTrailHeaderEdit& edit, const std::shared_ptr<VIBDatabase>& database,
                      wxWindow* parent)
        : dataSet(dataSet), edit(edit), database(database), parent(parent)
    {
    }

    VTrailHeaderApplyResult Run();

private:
    // Appends the record unless an earlier one failed; false once one failed.
    bool Record(const std::wstring& text);
    void ApplyTexts();
    void ApplyTime();
    void ApplyKindAndDirection();
    void ApplyMainWayPlace();
    void ApplyStationPlace();
    void Notify(const std::wstring& text) const
    {
        ShowMessageBox(text, MESSAGE_CAPTION, wxOK | wxCENTRE, parent);
    }
    std::wstring ReplacementRecord() const
    {
        return (ClassicFormat(L"Замена априорной информации. Файл исходной БД - %1%") %
                Utf8ToWString(database ? database->GetDatabasePath() : std::string()))
            .str();
    }

    VDataSet& dataSet;
    const VTrailHeaderEdit& edit;
    const std::shared_ptr<VIBDatabase>& database;
    wxWindow* parent;
    VTrailHeaderTexts stored;
    VTime keptTime;
    bool recordFailed = false;
};

bool VTrailHeaderApply::Record(const std::wstring& text)
{
    if (!recordFailed && !dataSet.AddHistoryRecord(text))
        recordFailed = true;
    return !recordFailed;
}

VTrailHeaderApplyResult VTrailHeaderApply::Run()
{
    VTrailHeaderApplyResult result;
    const VFileName& fileName = dataSet.GetFileName();
    result.resultPath = fileName.GetPath();
    std::wstring newPath = result.resultPath;
    const bool renamed = edit.rename && edit.newName != fileName.GetName();
    if (renamed)
    {
        if (edit.newName.empty() || edit.newName.find(L'/') != std::wstring::npos)
        {
            result.error = L"Некорректное имя файла: \"" + edit.newName + L"\"";
            return result;
        }
        newPath = fileName.GetFolder() + edit.newName;
        std::error_code ignored;
        if (std::filesystem::exists(ToFsPath(newPath), ignored))
        {
            result.error = L"Файл с именем \"" + edit.newName + L"\" уже существует в папке";
            return result;
        }
    }

    dataSet.Load(APRINFO);
    dataSet.Load(ABS_COORD);
    dataSet.Load(HISTORY);
    stored = ReadTrailHeaderTexts(dataSet);
    keptTime = dataSet.GetHeader().GetTripDate();

    ApplyTexts();
    ApplyTime();
    ApplyKindAndDirection();
    if (renamed)
        Record((ClassicFormat(L"Переименование файла (%1% -> %2%)") % fileName.GetName() % edit.newName).str());
    if (edit.replacePlace)
    {
        if (IsMainWayTrip(dataSet))
            ApplyMainWayPlace();
        else
            ApplyStationPlace();
    }
    if (recordFailed)
    {
        result.error = dataSet.GetLastError();
        return result;
    }

    VLogStream(LOG_LEVEL_INFO) << L"Сохраняется файл: " << fileName.GetPath();
    if (!dataSet.Save())
    {
        result.error = dataSet.GetLastError();
        return result;
    }
    dataSet.CloseFile();
    VLogStream(LOG_LEVEL_INFO) << L"Файл записан";
    result.saved = true;
    result.resultPath = newPath;
    return result;
}

void VTrailHeaderApply::ApplyTexts()
{
    const auto changed = [this](std::size_t line) { return edit.texts[line] != stored[line]; };
    const auto record = [&](std::size_t line, const wchar_t* pattern) {
        if (changed(line))
            Record((ClassicFormat(pattern) % stored[line] % edit.texts[line]).str());
    };
    if (changed(LINE_ROAD_NUMBER))
    {
        record(LINE_ROAD_NUMBER, L"Коррекция номера дороги (%1% -> %2%)");
        dataSet.SetRoadNumber(edit.texts[LINE_ROAD_NUMBER]);
    }
    if (changed(LINE_CAR_NUMBER))
    {
        record(LINE_CAR_NUMBER, L"Коррекция номера вагона (%1% -> %2%)");
        dataSet.SetCarNumber(edit.texts[LINE_CAR_NUMBER]);
    }
    record(LINE_VEKTON_CODE, L"Коррекция кода ВЕКТОН вагона (%1% -> %2%)");
    record(LINE_BOARD_NUMBER, L"Коррекция бортового номера вагона (%1% -> %2%)");
    record(LINE_CHIEF, L"Коррекция имени начальника смены (%1% -> %2%)");
    record(LINE_MACHINE_ID, L"Коррекция ID машины (%1% -> %2%)");
    record(LINE_SESSION_ID, L"Коррекция ID сеанса (%1% -> %2%)");
    record(LINE_ACCOMPANIED, L"Коррекция имен сопровождающих (%1% -> %2%)");

    const VTrailHeaderTexts& t = edit.texts;
    for (std::size_t line : {LINE_CAR_NUMBER, LINE_BOARD_NUMBER, LINE_VEKTON_CODE, LINE_VENDOR, LINE_MODEL,
                             LINE_CHIEF, LINE_ACCOMPANIED})
    {
        if (changed(line))
        {
            dataSet.SetCarInfo(t[LINE_CAR_NUMBER], t[LINE_BOARD_NUMBER], t[LINE_VEKTON_CODE], t[LINE_VENDOR],
                               t[LINE_MODEL], t[LINE_CHIEF], t[LINE_ACCOMPANIED]);
            break;
        }
    }
    UpdateRideIds(dataSet, {t[LINE_MACHINE_ID], t[LINE_RIDE_ID], t[LINE_SESSION_ID]});
}

void VTrailHeaderApply::ApplyTime()
{
    const VTime& time = edit.tripTime;
    if (!(time < keptTime) && !(time > keptTime))
        return;
    Record((ClassicFormat(L"Коррекция даты поездки (%1% -> %2%)") % keptTime.ToWStringRu(2) % time.ToWStringRu(2))
               .str());
    VTime stamped = time;
    stamped.millisecond = 0;
    dataSet.SetTripDate(stamped);
}

void VTrailHeaderApply::ApplyKindAndDirection()
{
    if (IsMainWayTrip(dataSet) && edit.rideKind >= 0)
    {
        const auto old = static_cast<std::int8_t>(dataSet.GetTrailType());
        if (edit.rideKind != old)
        {
            Record((ClassicFormat(L"Коррекция типа поездки (%1% -> %2%)") % RideKindName(old) %
                    RideKindName(edit.rideKind))
                       .str());
            dataSet.SetTrailType(static_cast<std::int8_t>(edit.rideKind));
        }
    }
    const std::int8_t direction = edit.moveDirection == 1 ? 1 : -1;
    const std::int8_t old = dataSet.GetMoveDirection();
    if (direction != old)
    {
        Record((ClassicFormat(L"Коррекция направления движения вагона (%1% -> %2%)") % DirectionName(old) %
                DirectionName(direction))
                   .str());
        dataSet.SetMoveDirection(direction);
    }
}

void VTrailHeaderApply::ApplyMainWayPlace()
{
    const std::wstring oldDir = dataSet.GetDirCode();
    const std::wstring oldWay = dataSet.GetWayCode();
    const std::wstring newDir = TrimRight(edit.directionEntry.substr(0, edit.directionEntry.find(L'-')));
    const std::wstring& newWay = edit.wayCode;
    // The information is loaded aside first: one that cannot be loaded leaves the trip's.
    VAprinfo fresh = dataSet.GetAprinfo();
    bool loaded = false;
    if (database)
        loaded = fresh.LoadFromDB(*database, newDir, newWay, dataSet.GetWaySection(), keptTime, 3,
                                  dataSet.GetDetectOptions());
    else
        fresh.message = NO_CONNECTION;
    if (!loaded)
    {
        Notify(fresh.message);
        return;
    }
    if (newDir != oldDir || newWay != oldWay)
    {
        Record((ClassicFormat(L"Коррекция направления/пути (направление %1% путь %2% -> направление %3% путь %4%)") %
                oldDir % oldWay % newDir % newWay)
                   .str());
        dataSet.SetDirWay(newDir, newWay, L"", L"");
    }
    dataSet.GetAprinfo() = fresh;
    dataSet.MarkChanged(APRINFO);
    Record(ReplacementRecord());
}

void VTrailHeaderApply::ApplyStationPlace()
{
    const std::wstring::size_type dash = edit.stationEntry.find(L" - ");
    const std::wstring newCode = edit.stationEntry.substr(0, dash);
    const std::wstring newName = dash == std::wstring::npos ? std::wstring() : edit.stationEntry.substr(dash + 3);
    if (edit.parkName.empty() || edit.wayCode.empty())
    {
        Notify(NO_PARK_OR_WAY);
        return;
    }
    const std::wstring oldCode = dataSet.GetStationCode();
    const std::wstring oldName = dataSet.GetDirName();
    const std::wstring oldPark = dataSet.GetPeregon();
    const std::wstring oldWay = dataSet.GetWayCode();
    // The load reads the place from the header: a failed one puts the header's place and the
    // trip's information back.
    const VTripHeader before = dataSet.GetHeader();
    const VAprinfo kept = dataSet.GetAprinfo();
    if (!dataSet.SetStationWay(newCode, newName, edit.parkName, edit.wayCode))
    {
        Notify(NO_PARK_OR_WAY);
        return;
    }
    if (!dataSet.LoadStationAprinfo(database, dataSet.GetFileName().GetName()))
    {
        Notify(dataSet.GetAprinfo().message);
        dataSet.GetHeader() = before;
        dataSet.GetAprinfo() = kept;
        return;
    }
    if (newCode != oldCode || newName != oldName || edit.parkName != oldPark || edit.wayCode != oldWay)
        Record((ClassicFormat(L"Коррекция станции/парка/пути (станция %1% - %2% парк %3% путь %4% -> станция %5% - %6% "
                              L"парк %7% путь %8%)") %
                oldCode % oldName % oldPark % oldWay % newCode % newName % edit.parkName % edit.wayCode)
                   .str());
    dataSet.MarkChanged(APRINFO);
    Record(ReplacementRecord());
}

} // namespace

VTrailHeaderTexts ReadTrailHeaderTexts(const VDataSet& dataSet)
{
    VTrailHeaderTexts texts;
    texts[LINE_CAR_NUMBER] = dataSet.GetCarNumber();
    texts[LINE_ROAD_NUMBER] = dataSet.GetRoadNumber();
    texts[LINE_BOARD_NUMBER] = dataSet.GetBoardNumber();
    texts[LINE_VEKTON_CODE] = dataSet.GetVpsVektonCode();
    texts[LINE_VENDOR] = dataSet.GetVpsVendor();
    texts[LINE_MODEL] = dataSet.GetVpsModel();
    texts[LINE_CHIEF] = dataSet.GetChief();
    texts[LINE_ACCOMPANIED] = dataSet.GetAccompanied();
    texts[LINE_MACHINE_ID] = dataSet.GetMachineId();
    texts[LINE_RIDE_ID] = dataSet.GetRideId();
    texts[LINE_SESSION_ID] = dataSet.GetSessionId();
    return texts;
}

VTrailHeaderApplyResult ApplyTrailHeaderEdit(VDataSet& dataSet, const VTrailHeaderEdit& edit,
                                             const std::shared_ptr<VIBDatabase>& database, wxWindow* parent)
{
    return VTrailHeaderApply(dataSet, edit, database, parent).Run();
}

bool IsMainWayTrip(const VDataSet& dataSet)
{
    return dataSet.GetFileName().IsT6F();
}

std::wstring PlaceEntryCode(const std::wstring& entry)
{
    return entry.substr(0, entry.find_first_of(L" -"));
}

int FindEntryContaining(const std::vector<std::wstring>& entries, const std::wstring& text)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].find(text) != std::wstring::npos)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::wstring> ReadDirectionEntries(VIBDatabase& database, wxWindow* parent)
{
    return ReadEntries(database, DIRECTIONS_SQL, {}, true, parent);
}

std::vector<std::wstring> ReadDirectionWays(VIBDatabase& database, const std::wstring& directionCode,
                                            wxWindow* parent)
{
    return ReadEntries(database, DIRECTION_WAYS_SQL, {VIBField::FromText(directionCode)}, false, parent);
}

std::vector<std::wstring> ReadStationEntries(VIBDatabase& database, wxWindow* parent)
{
    return ReadEntries(database, STATIONS_SQL, {}, true, parent);
}

std::vector<std::wstring> ReadStationParks(VIBDatabase& database, const std::wstring& stationCode, wxWindow* parent)
{
    return ReadEntries(database, PARKS_SQL, {VIBField::FromText(stationCode)}, false, parent);
}

std::vector<std::wstring> ReadStationWays(VIBDatabase& database, const std::wstring& stationCode,
                                          const std::wstring& parkName, wxWindow* parent)
{
    return ReadEntries(database, STATION_WAYS_SQL, {VIBField::FromText(parkName), VIBField::FromText(stationCode)},
                       false, parent);
}

std::wstring MainWayTripName(const std::wstring& directionEntry, const std::wstring& wayCode, std::int32_t seconds)
{
    return (ClassicFormat(L"%1%_%2%_%3%.t6f") % directionEntry.substr(0, 5) % wayCode %
            Utf8ToWString(Base36String(seconds)))
        .str();
}

std::wstring StationWayTripName(const std::wstring& stationCode, const std::wstring& wayCode, std::int64_t seconds)
{
    return L"St" + stationCode + L"_" + wayCode + L"_" + std::to_wstring(seconds) + L".r6f";
}
