#pragma once

// The ADM_WAY and ADM_DIRECTION ids that the way lookups of an import have found or made in its
// transaction, a way by "<direction> - <way>" and a direction by its code, so that each is asked
// of the database once. What is made after a savepoint is gone once the transaction rolls back to
// it: the savepoints of the import go through the map, which forgets the ids kept since the one
// rolled back to. A whole road's import keeps its ways by the ten thousand: the codes are held as
// UTF-8, which for the digits of a way's codes stays within the string itself, and the ids as
// numbers, ways and directions in maps of their own.

#include "dblib/connection/transaction.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class VIBDatabase;

class VImportWayIds
{
public:
    // The id kept for the way's key or the direction's code in the transaction; none for one not
    // kept. A transaction other than the one the ids were kept in finds none and empties the map.
    std::optional<std::int64_t> FindWay(const VIBTransaction& transaction, const std::wstring& key);
    std::optional<std::int64_t> FindDirection(const VIBTransaction& transaction, const std::wstring& code);
    // The id kept for the way's key, for a reader of another transaction (the journal, which cannot
    // see the ways the import made); none for one not kept.
    std::optional<std::int64_t> KeptWay(const std::wstring& key) const;
    // Keeps the id, as made or found since the innermost open savepoint.
    void KeepWay(const VIBTransaction& transaction, const std::wstring& key, std::int64_t id);
    void KeepDirection(const VIBTransaction& transaction, const std::wstring& code, std::int64_t id);
    // Forgets every id and savepoint: a new transaction begins.
    void Clear();

    // The database's savepoint operations of the same names, with the marks of the ids kept since
    // each savepoint. A savepoint of a name already open replaces it, as the server does.
    void Savepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name);
    // The ids kept since the savepoint are forgotten; later savepoints end, it stays open.
    void RollbackToSavepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name);
    // The ids kept since the savepoint stay, as kept since the savepoint before it.
    void ReleaseSavepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name);

private:
    enum VKind
    {
        WAY,
        DIRECTION
    };
    using VKey = std::pair<VKind, std::string>;
    using VIds = std::map<std::string, std::int64_t>;

    VIds& IdsOf(VKind kind) { return kind == WAY ? ways : directions; }
    std::optional<std::int64_t> Find(const VIBTransaction& transaction, VKind kind, const std::wstring& code);
    void Keep(const VIBTransaction& transaction, VKind kind, const std::wstring& code, std::int64_t id);
    void Own(const VIBTransaction& transaction);
    // The position of the open savepoint of the name, the number of them for none.
    std::size_t Position(const std::string& name) const;
    void Release(std::size_t position);

    // The transaction the ids were kept in (a copy of its handle is the same transaction).
    isc_tr_handle handle = 0;
    VIds ways;
    VIds directions;
    // The open savepoints, innermost last, each with the keys kept since it.
    std::vector<std::pair<std::string, std::vector<VKey>>> savepoints;
};
