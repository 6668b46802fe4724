#include "dblib/scripts/identities.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/text/strlib.h"

#include <locale>
#include <string>
#include <vector>

namespace
{

// A name of the system tables as a delimited identifier: padded with blanks there, and quoted so
// that it stands for itself.
std::string Delimited(std::string name)
{
    name.erase(name.find_last_not_of(' ') + 1);
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Text(const VIBField& field)
{
    return WStringToUtf8(field.ToString(std::locale::classic()));
}

// The single integer of the query, 0 for NULL.
std::int64_t SingleInteger(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, sql, rows);
    if (rows.GetRowCount() == 0 || rows.GetValue(0, 0).IsNull())
        return 0;
    return rows.GetValue(0, 0).GetInt64();
}

} // namespace

int AdvanceIdentities(VIBDatabase& database, VIBTransaction& transaction)
{
    VIBDataHandlerParameter identities;
    database.ExecuteQuery(transaction,
                          "select rdb$relation_name, rdb$field_name, rdb$generator_name from rdb$relation_fields "
                          "where rdb$identity_type is not null and rdb$generator_name is not null",
                          identities);
    int moved = 0;
    for (std::size_t row = 0; row < identities.GetRowCount(); ++row)
    {
        const std::string table = Delimited(Text(identities.GetValue(row, 0)));
        const std::string column = Delimited(Text(identities.GetValue(row, 1)));
        const std::string generator = Delimited(Text(identities.GetValue(row, 2)));
        const std::int64_t largest =
            SingleInteger(database, transaction, "select max(" + column + ") from " + table);
        const std::int64_t current =
            SingleInteger(database, transaction, "select gen_id(" + generator + ", 0) from rdb$database");
        if (largest <= current)
            continue;
        // gen_id rather than "alter table … restart with": no DDL, and the same next value whatever
        // the server's version makes of a restart value.
        SingleInteger(database, transaction,
                      "select gen_id(" + generator + ", " + std::to_string(largest - current) + ") from rdb$database");
        ++moved;
    }
    return moved;
}
