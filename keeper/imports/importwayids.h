#pragma once

// The ADM_WAY ids that the way lookups of a ВЕКТОН import have found or made in its transaction, by
// "<direction> - <way>", so that each way is asked of the database once. A way made after a
// savepoint is gone once the transaction rolls back to it: the savepoints of the import go through
// the map, which forgets the ways kept since the one rolled back to.

#include "dblib/connection/transaction.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class VIBDatabase;

class VImportWayIds
{
public:
    // The id kept for the key in the transaction; none for a key not kept. A transaction other than
    // the one the ids were kept in finds none and empties the map.
    std::optional<std::wstring> Find(const VIBTransaction& transaction, const std::wstring& key);
    // Keeps the id of the key, as made or found since the innermost open savepoint.
    void Keep(const VIBTransaction& transaction, const std::wstring& key, const std::wstring& id);
    // Forgets every id and savepoint: a new transaction begins.
    void Clear();

    // The database's savepoint operations of the same names, with the marks of the ways kept since
    // each savepoint. A savepoint of a name already open replaces it, as the server does.
    void Savepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name);
    // The ways kept since the savepoint are forgotten; later savepoints end, it stays open.
    void RollbackToSavepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name);
    // The ways kept since the savepoint stay, as kept since the savepoint before it.
    void ReleaseSavepoint(VIBDatabase& database, VIBTransaction& transaction, const std::string& name);

private:
    void Own(const VIBTransaction& transaction);
    // The position of the open savepoint of the name, the number of them for none.
    std::size_t Position(const std::string& name) const;
    void Release(std::size_t position);

    // The transaction the ids were kept in (a copy of its handle is the same transaction).
    isc_tr_handle handle = 0;
    std::map<std::wstring, std::wstring> ids;
    // The open savepoints, innermost last, each with the keys kept since it.
    std::vector<std::pair<std::string, std::vector<std::wstring>>> savepoints;
};
