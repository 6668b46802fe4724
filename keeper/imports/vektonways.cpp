#include "keeper/imports/vektonways.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/vektonxmlreader.h"
#include "t6flib/files/filename.h"

#include <algorithm>
#include <locale>

namespace
{

std::wstring Text(const VIBField& field)
{
    return field.IsNull() ? std::wstring() : field.ToString(std::locale::classic());
}

VWayPair Pair(const std::wstring& direction, const std::wstring& way)
{
    return {WStringToUtf8(direction), WStringToUtf8(way)};
}

void ReadPackagePairs(const std::wstring& dataFolder, std::vector<VWayPair>& pairs)
{
    const VPackageFile file = FindPackageFile(VFileName(dataFolder, L"Way.xml").GetPath());
    if (file.state == VPackageFileState::MISSING)
        return;
    if (file.state == VPackageFileState::AMBIGUOUS)
    {
        VLogStream(LOG_LEVEL_ERROR) << file.problem;
        return;
    }
    // The table's container: the root "WAY_result" over the rows "way".
    VVektonXmlReader reader(file.path, L"WAY_result", L"way");
    if (!reader.IsValid())
        return;
    do
        pairs.push_back(Pair(reader.GetField(L"UP_NOM", L"NULL"), reader.GetField(L"NOM", L"NULL")));
    while (reader.Next());
}

void ReadDatabase(VIBDatabase& database, std::vector<VWayPair>& pairs, std::map<std::wstring, std::int16_t>& types)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter ways;
    database.ExecuteQuery(transaction.Get(),
                          "select d.code, w.code from ADM_WAY w left join ADM_DIRECTION d on w.ADM_DIRECTION_ID = d.id",
                          ways);
    for (std::size_t row = 0; row < ways.GetRowCount(); ++row)
        pairs.push_back(Pair(Text(ways.GetValue(row, 0)), Text(ways.GetValue(row, 1))));
    VIBDataHandlerParameter directions;
    database.ExecuteQuery(transaction.Get(), "select d.code, d.enu_dir_type_id from ADM_DIRECTION d", directions);
    for (std::size_t row = 0; row < directions.GetRowCount(); ++row)
    {
        const VIBField& type = directions.GetValue(row, 1);
        if (!type.IsNull())
            types.emplace(Text(directions.GetValue(row, 0)), static_cast<std::int16_t>(type.GetInt64()));
    }
    transaction.Commit();
}

// Sorted, each pair once. Gathered in the list itself rather than in a set beside it: a whole
// road's package names its ways by the ten thousand.
void SortPairs(std::vector<VWayPair>& pairs)
{
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    pairs.shrink_to_fit();
}

} // namespace

void ReadVektonWays(VIBDatabase& database, const std::wstring& dataFolder, VVektonWays& ways)
{
    ways.pairs.clear();
    ReadPackagePairs(dataFolder, ways.pairs);
    try
    {
        ReadDatabase(database, ways.pairs, ways.directionTypes);
    }
    catch (...)
    {
        SortPairs(ways.pairs);
        throw;
    }
    SortPairs(ways.pairs);
}

std::vector<std::wstring> WayChoiceTexts(const std::vector<VWayPair>& pairs)
{
    std::vector<std::wstring> texts = {L"Все направления-пути", L"Только главные", L"Только станционные"};
    for (const auto& [direction, way] : pairs)
        texts.push_back(Utf8ToWString(direction) + L" - " + Utf8ToWString(way));
    return texts;
}

VWayChoice WayChoiceAt(int position, const std::vector<VWayPair>& pairs)
{
    if (position < 0 || static_cast<std::size_t>(position) >= pairs.size() + 3)
        return {};
    if (position < 3)
        return {position, {}, {}};
    const VWayPair& pair = pairs[static_cast<std::size_t>(position - 3)];
    return {3, Utf8ToWString(pair.first), Utf8ToWString(pair.second)};
}
