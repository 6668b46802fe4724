#pragma once

#include "dblib/connection/transaction.h"
#include "dblib/values/field.h"

#include <ibase.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class VIBDatabase;

// Receiver of the rows of a query: SetColumns once per result, then AddRow per fetched row.
class VIBDataHandler
{
public:
    virtual ~VIBDataHandler() = default;
    virtual void SetColumns(XSQLDA* descriptor) = 0;
    virtual void AddRow(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* transaction) = 0;

    // Set by the execute operation before the first call.
    void SetConnection(VIBDatabase* database, VIBTransaction* transaction);

protected:
    VIBDatabase* database = nullptr;
    VIBTransaction* transaction = nullptr;
};

// The rows of a query in memory, read by row and column index or by column name (any case).
// Text BLOB columns arrive as text cells of any length.
class VIBDataHandlerParameter : public VIBDataHandler
{
public:
    void SetColumns(XSQLDA* descriptor) override;
    void AddRow(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* transaction) override;

    std::size_t GetRowCount() const { return rows.size(); }
    std::size_t GetColumnCount() const { return columnCount; }
    // std::out_of_range beyond the rows or columns.
    const VIBField& GetValue(std::size_t row, std::size_t column) const;
    // The first cell whose alias equals the name, case aside; VSimpleException when none does.
    const VIBField& GetValueByName(std::size_t row, const std::wstring& name) const;
    bool HasColumn(const std::wstring& name) const;

private:
    std::uint64_t columnCount = 0;
    std::deque<std::vector<VIBField>> rows;
    std::set<std::wstring> columnNames;
};

// The rows of a query given one at a time to the visitor as they are fetched, none of them kept:
// for a result as long as a table, of which the caller needs only what it makes of each row.
class VIBDataHandlerVisitor : public VIBDataHandler
{
public:
    using VVisitor = std::function<void(const std::vector<VIBField>& row)>;

    explicit VIBDataHandlerVisitor(VVisitor visitor) : visitor(std::move(visitor)) {}

    void SetColumns(XSQLDA*) override {}
    void AddRow(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* transaction) override;

private:
    VVisitor visitor;
};

// The whole text of a text BLOB; a read failure other than its end throws.
std::string ReadTextBlob(isc_db_handle* attachment, isc_tr_handle* transaction, ISC_QUAD blobId);
