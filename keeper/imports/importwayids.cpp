/*
 * Keeps way and direction ids for one transaction at a time, in step with its savepoints. Each
 * open savepoint lists the keys kept while it was innermost; a rollback erases the ids of those
 * keys, a release passes the keys to the savepoint before. Each savepoint operation runs the
 * database's statement first, so an exception from it leaves the map as it was.
 */
#include "keeper/imports/importwayids.h"

#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"

std::optional<std::int64_t> VImportWayIds::FindWay(const VIBTransaction& transaction, const std::wstring& key)
{
    return Find(transaction, WAY, key);
}

std::optional<std::int64_t> VImportWayIds::FindDirection(const VIBTransaction& transaction, const std::wstring& code)
{
    return Find(transaction, DIRECTION, code);
}

std::optional<std::int64_t> VImportWayIds::KeptWay(const std::wstring& key) const
{
    // Does without Own, which would empty the map on seeing the handle of a reader's own
    // transaction.
    const auto found = ways.find(WStringToUtf8(key));
    if (found == ways.end())
        return std::nullopt;
    return found->second;
}

void VImportWayIds::KeepWay(const VIBTransaction& transaction, const std::wstring& key, std::int64_t id)
{
    Keep(transaction, WAY, key, id);
}

void VImportWayIds::KeepDirection(const VIBTransaction& transaction, const std::wstring& code, std::int64_t id)
{
    Keep(transaction, DIRECTION, code, id);
}

std::optional<std::int64_t> VImportWayIds::Find(const VIBTransaction& transaction, VKind kind, const std::wstring& code)
{
    Own(transaction);
    const VIds& ids = IdsOf(kind);
    const auto found = ids.find(WStringToUtf8(code));
    if (found == ids.end())
        return std::nullopt;
    return found->second;
}

void VImportWayIds::Keep(const VIBTransaction& transaction, VKind kind, const std::wstring& code, std::int64_t id)
{
    Own(transaction);
    std::string key = WStringToUtf8(code);
    // With no savepoint open the key needs no mark. A key kept again under a later savepoint is
    // marked there too, so a rollback to it erases the id even if it was first kept earlier; the
    // next Find then gives none.
    if (!savepoints.empty())
        savepoints.back().second.emplace_back(kind, key);
    IdsOf(kind)[std::move(key)] = id;
}

void VImportWayIds::Clear()
{
    handle = 0;
    ways.clear();
    directions.clear();
    savepoints.clear();
}

void VImportWayIds::Savepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name)
{
    database.Savepoint(transaction, name);
    Own(transaction);
    if (const std::size_t position = Position(name); position < savepoints.size())
        Release(position);
    savepoints.emplace_back(name, std::vector<VKey>());
}

void VImportWayIds::RollbackToSavepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name)
{
    database.RollbackToSavepoint(transaction, name);
    Own(transaction);
    const std::size_t position = Position(name);
    // A savepoint set past the map may have come before any way kept: none is trusted.
    if (position == savepoints.size())
    {
        // This drops the outer savepoints as well, so a later rollback to one of them, unless it
        // is set anew, ends here too.
        Clear();
        return;
    }
    // With A holding w1 and B after it holding w2, a rollback to A erases both ids and leaves A
    // open with an empty list.
    for (std::size_t i = position; i < savepoints.size(); ++i)
        for (const auto& [kind, code] : savepoints[i].second)
            IdsOf(kind).erase(code);
    savepoints.resize(position + 1);
    savepoints.back().second.clear();
}

void VImportWayIds::ReleaseSavepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name)
{
    database.ReleaseSavepoint(transaction, name);
    Own(transaction);
    if (const std::size_t position = Position(name); position < savepoints.size())
        Release(position);
}

void VImportWayIds::Own(const VIBTransaction& transaction)
{
    // Only the handle's value is compared, so Clear is what separates a new transaction that
    // happens to get the value of an ended one.
    if (handle == transaction.handle)
        return;
    Clear();
    handle = transaction.handle;
}

std::size_t VImportWayIds::Position(const std::string& name) const
{
    // Runs one above the index, since an unsigned i could not go below zero to end the loop.
    for (std::size_t i = savepoints.size(); i > 0; --i)
        if (savepoints[i - 1].first == name)
            return i - 1;
    return savepoints.size();
}

// The savepoint and those after it end; what they kept belongs to the one before them.
void VImportWayIds::Release(std::size_t position)
{
    // Gathered before resize destroys the lists. Releasing B from A {w1}, B {w2} leaves A {w1,
    // w2}, so a rollback to A still forgets both; with no savepoint left the ids stay unmarked.
    std::vector<VKey> kept;
    for (std::size_t i = position; i < savepoints.size(); ++i)
        kept.insert(kept.end(), savepoints[i].second.begin(), savepoints[i].second.end());
    savepoints.resize(position);
    if (!savepoints.empty())
        savepoints.back().second.insert(savepoints.back().second.end(), kept.begin(), kept.end());
}
