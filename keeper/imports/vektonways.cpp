#include "keeper/imports/vektonways.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/vektonxmlreader.h"
#include "uilib/messages/errormessages.h"

#include <exception>
#include <locale>
#include <set>

namespace {

std::wstring Text(const VIBField& field)
{
    return field.IsNull() ? std::wstring() : field.ToString(std::locale::classic());
}

// The package's ways: a missing file is no error; one that cannot be read is logged and skipped.
void AddPackageWays(const std::wstring& dataFolder, std::set<VVektonWayPair>& pairs)
{
    const VPackageFile file = FindPackageFile(FromFsPath(ToFsPath(dataFolder) / "Way.xml"));
    if (file.state == VPackageFileState::MISSING)
        return;
    if (file.state == VPackageFileState::AMBIGUOUS)
    {
        VLogStream(LOG_LEVEL_ERROR) << file.problem;
        return;
    }
    // The file holds the rows "way" under its root "WAY_result", as every package file does.
    VVektonXmlReader reader(file.path, L"WAY_result", L"way");
    if (!reader.IsValid())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Файл " << file.path << L" не загружен.";
        return;
    }
    do
        pairs.emplace(reader.GetField(L"UP_NOM", L"NULL"), reader.GetField(L"NOM", L"NULL"));
    while (reader.Next());
}

} // namespace

VVektonWays ReadVektonWays(const std::shared_ptr<VIBDatabase>& database, const std::wstring& dataFolder)
{
    std::set<VVektonWayPair> pairs;
    AddPackageWays(dataFolder, pairs);
    VVektonWays ways;
    try
    {
        VTransactionGuard transaction(*database);
        VIBDataHandlerParameter wayRows;
        database->ExecuteQuery(transaction.Get(),
                               "select d.code, w.code from ADM_WAY w left join ADM_DIRECTION d on "
                               "w.ADM_DIRECTION_ID = d.id",
                               wayRows);
        for (std::size_t row = 0; row < wayRows.GetRowCount(); ++row)
            pairs.emplace(Text(wayRows.GetValue(row, 0)), Text(wayRows.GetValue(row, 1)));
        VIBDataHandlerParameter directionRows;
        database->ExecuteQuery(transaction.Get(), "select d.code, d.enu_dir_type_id from ADM_DIRECTION d",
                               directionRows);
        for (std::size_t row = 0; row < directionRows.GetRowCount(); ++row)
        {
            const VIBField& type = directionRows.GetValue(row, 1);
            ways.directionTypes.emplace(Text(directionRows.GetValue(row, 0)),
                                        static_cast<std::int16_t>(type.IsNull() ? -1 : type.GetInt64()));
        }
        transaction.Commit();
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e);
    }
    // The server's refusal of a statement (a table the database lacks) comes as a standard error.
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
    }
    ways.pairs.assign(pairs.begin(), pairs.end());
    return ways;
}

std::vector<std::wstring> VektonWayChoiceTexts(const std::vector<VVektonWayPair>& pairs)
{
    std::vector<std::wstring> texts = {L"Все направления-пути", L"Только главные", L"Только станционные"};
    for (const auto& [direction, way] : pairs)
        texts.push_back(direction + L" - " + way);
    return texts;
}

VVektonWayChoice VektonWayChoiceAt(int item, const std::vector<VVektonWayPair>& pairs)
{
    VVektonWayChoice choice;
    if (item < VVektonWayChoice::ONE_WAY)
    {
        choice.WayFilter = item < 0 ? VVektonWayChoice::ALL_WAYS : item;
        return choice;
    }
    const VVektonWayPair& pair = pairs.at(static_cast<std::size_t>(item - VVektonWayChoice::ONE_WAY));
    choice.WayFilter = VVektonWayChoice::ONE_WAY;
    choice.direction = pair.first;
    choice.way = pair.second;
    return choice;
}
