/*
 * Holds the grid's columns and text rows and fills them from a select. Load empties the model,
 * makes sure a transaction runs, binds the keys and hands the query a VIBDataHandlerGRID, whose
 * SetColumns has to come before its AddRow because rows are fitted to the columns. Values become
 * text on the way in, with the model's display locale.
 */
#include "uilib/dbgrid/dbgridmodel.h"

#include "uilib/dbgrid/dbgridstatement.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"

#include <algorithm>
#include <stdexcept>

std::locale MakeDBGridDisplayLocale()
{
    std::locale user = std::locale::classic();
    try
    {
        user = std::locale("");
    }
    catch (const std::runtime_error&)
    {
        // A locale the environment names but the system lacks: the classic forms.
    }
    // Takes everything from the user's locale except the numeric category, so a locale that writes
    // 1.234,5 still gives 1234.5.
    return std::locale(user, std::locale::classic(), std::locale::numeric);
}

// State, working row, added row, keys, templates and old values survive, so after a reload the
// working row may lie beyond the new rows; users of it check the range.
void VDBGridModel::Clear()
{
    columns.clear();
    rows.clear();
}

void VDBGridModel::SetColumns(std::vector<VDBGridColumn> value)
{
    // The old rows were as wide as the old columns, and every row must have one text per column.
    rows.clear();
    columns = std::move(value);
}

void VDBGridModel::AppendRow(std::vector<std::wstring> texts)
{
    // Keeps rows as wide as the columns: with three columns, two texts gain an empty one and five
    // lose the last two. Without columns a row would be left with no texts at all.
    texts.resize(columns.size());
    rows.push_back(std::move(texts));
}

void VDBGridModel::InsertEmptyRow(std::size_t row)
{
    // An index equal to the row count is allowed and adds the row at the end. The working and
    // added row numbers are not shifted here or in RemoveRow.
    if (row > rows.size())
        throw OUT_OF_BOUNDS_ERROR;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), std::vector<std::wstring>(columns.size()));
}

void VDBGridModel::RemoveRow(std::size_t row)
{
    if (row >= rows.size())
        throw OUT_OF_BOUNDS_ERROR;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
}

void StartDBGridReading(VIBDatabase& database, VIBTransaction& transaction, bool readCommitted)
{
    // A transaction already running is joined as it is, whatever readCommitted says.
    if (transaction.handle != 0)
        return;
    if (readCommitted)
        database.StartReadOnlyReadCommittedTransaction(transaction);
    else
        database.StartTransaction(transaction);
}

void VDBGridModel::Load(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& select,
                        bool readCommitted)
{
    // Comes before the check below, so a detached database leaves an empty grid rather than old
    // rows.
    Clear();
    if (!database.IsConnected() || select.empty())
        return;
    StartDBGridReading(database, transaction, readCommitted);
    VIBDataHandlerGRID loader(this);
    const VDBGridStatement statement = BindDBGridKeys(select, keys);
    if (statement.params.empty())
        database.ExecuteQueryW(transaction, select, loader);
    else
        database.ExecuteCachedQueryWithParams(transaction, WStringToUtf8(statement.sql), statement.params, loader);
}

void VDBGridModel::SetTemplates(const std::wstring& insert, const std::wstring& update, const std::wstring& remove)
{
    insertTemplate = insert;
    updateTemplate = update;
    deleteTemplate = remove;
}

namespace
{

bool IsTextBlob(const XSQLVAR& column)
{
    return (column.sqltype & ~1) == SQL_BLOB && column.sqlsubtype == 1;
}

std::string Name(const char* text, short length)
{
    // The descriptor gives names with a length, so the text is not read up to a terminating zero;
    // a length of zero or less gives an empty name.
    return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

// The first bytes of a UTF-8 text, cut before a character that would not fit whole.
std::string CutUtf8(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // falls inside a character and moves back: for two-byte letters and a limit of 3, end goes to
    // 2 and one letter stays.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

void VIBDataHandlerGRID::SetColumns(XSQLDA* descriptor)
{
    if (!model || !descriptor)
        throw NULL_POINTER_ERROR;
    std::vector<VDBGridColumn> columns;
    for (int i = 0; i < descriptor->sqld; ++i)
    {
        const XSQLVAR& column = descriptor->sqlvar[i];
        VDBGridColumn shown;
        shown.label = Utf8ToWString(Name(column.aliasname, column.aliasname_length));
        // The dot is added even when the relation name is empty, and the name then begins with it.
        shown.qualifiedName = Utf8ToWString(Name(column.relname, column.relname_length) + "." +
                                            Name(column.sqlname, column.sqlname_length));
        shown.type = column.sqltype;
        columns.push_back(std::move(shown));
    }
    model->SetColumns(std::move(columns));
}

void VIBDataHandlerGRID::AddRow(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* transactionHandle)
{
    if (!model || !descriptor)
        throw NULL_POINTER_ERROR;
    std::vector<std::wstring> texts;
    // A negative count cast to size_t would ask for an enormous reserve, hence the floor of 0.
    texts.reserve(static_cast<std::size_t>(std::max<int>(descriptor->sqld, 0)));
    for (int i = 0; i < descriptor->sqld; ++i)
    {
        const XSQLVAR& column = descriptor->sqlvar[i];
        if (IsTextBlob(column))
        {
            // Tested before sqldata is read as a BLOB id, since a NULL column has no BLOB to open.
            // A NULL is shown as an empty text.
            const bool null = (column.sqltype & 1) && column.sqlind && *column.sqlind == -1;
            // The row carries only the BLOB's id, so its content is fetched here through the
            // attachment and transaction of the query. The cut is made on the UTF-8 bytes, before
            // the conversion to wide characters.
            texts.push_back(null ? std::wstring()
                                 : Utf8ToWString(CutUtf8(ReadTextBlob(attachment, transactionHandle,
                                                                      *reinterpret_cast<ISC_QUAD*>(column.sqldata)),
                                                         DBGridBlobLimit)));
        }
        else
            texts.push_back(VIBField::FromColumn(column).ToString(model->GetDisplayLocale()));
    }
    model->AppendRow(std::move(texts));
}
