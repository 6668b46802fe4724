/*
 * Turns the row that a fetch leaves in an XSQLDA into a vector of VIBField, which is either kept
 * for lookup by index or name or handed to a visitor. Both handlers build the row through the same
 * helper, which reads text BLOBs whole while the row is current. Column names are stored in lower
 * case, and a wanted name is folded the same way before it is compared.
 */
#include "dblib/statements/datahandler.h"

#include "dblib/errors/statusvector.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <cstring>
#include <locale>

namespace
{

std::wstring ToLower(const std::wstring& text)
{
    std::wstring lower(text);
    // A default-constructed locale copies the global one, so which letters beyond ASCII are folded
    // depends on the program's locale setting.
    const std::locale locale;
    for (wchar_t& c : lower)
        c = std::tolower(c, locale);
    return lower;
}

// The fetched row's cells, a text BLOB read whole.
std::vector<VIBField> RowOf(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* current)
{
    std::vector<VIBField> row;
    row.reserve(descriptor->sqld);
    for (int i = 0; i < descriptor->sqld; ++i)
    {
        const XSQLVAR& column = descriptor->sqlvar[i];
        // The lowest bit of sqltype only says that the column may be NULL, so it is masked off;
        // BLOB subtype 1 is text.
        if ((column.sqltype & ~1) == SQL_BLOB && column.sqlsubtype == 1)
        {
            std::string text;
            const bool isNull = (column.sqltype & 1) && column.sqlind && *column.sqlind == -1;
            if (!isNull)
            {
                ISC_QUAD id;
                // For a BLOB column sqldata holds the 8-byte id, not the content.
                std::memcpy(&id, column.sqldata, sizeof(id));
                text = ReadTextBlob(attachment, current, id);
            }
            row.push_back(VIBField::TextFromColumn(column, text));
        }
        else
            row.push_back(VIBField::FromColumn(column));
    }
    return row;
}

} // namespace

void VIBDataHandler::SetConnection(VIBDatabase* owner, VIBTransaction* current)
{
    database = owner;
    transaction = current;
}

void VIBDataHandlerParameter::SetColumns(XSQLDA* descriptor)
{
    // Emptying everything first lets one handler take another result.
    rows.clear();
    columnNames.clear();
    columnCount = static_cast<std::uint64_t>(descriptor->sqld);
    for (int i = 0; i < descriptor->sqld; ++i)
    {
        const XSQLVAR& column = descriptor->sqlvar[i];
        // The length is bounded because a full aliasname array need not end in a zero byte.
        const std::string alias(column.aliasname, strnlen(column.aliasname, sizeof(column.aliasname)));
        columnNames.insert(ToLower(Utf8ToWString(alias)));
    }
}

void VIBDataHandlerParameter::AddRow(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* current)
{
    rows.push_back(RowOf(descriptor, attachment, current));
}

void VIBDataHandlerVisitor::AddRow(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* current)
{
    visitor(RowOf(descriptor, attachment, current));
}

const VIBField& VIBDataHandlerParameter::GetValue(std::size_t row, std::size_t column) const
{
    return rows.at(row).at(column);
}

const VIBField& VIBDataHandlerParameter::GetValueByName(std::size_t row, const std::wstring& name) const
{
    const std::wstring wanted = ToLower(name);
    for (const VIBField& cell : rows.at(row))
        if (ToLower(cell.GetName()) == wanted)
            return cell;
    throw VSimpleException(L"Не удалось получить значение поля.", name, V_SOURCE);
}

bool VIBDataHandlerParameter::HasColumn(const std::wstring& name) const
{
    return columnNames.count(ToLower(name)) > 0;
}

std::string ReadTextBlob(isc_db_handle* attachment, isc_tr_handle* transaction, ISC_QUAD blobId)
{
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, attachment, transaction, &blob, &blobId, 0, nullptr))
        throw VSimpleException(L"Не удалось получить результаты запроса.", Utf8ToWString(FormatStatusVector(status)),
                               V_SOURCE);
    std::string text;
    char buffer[4096];
    for (;;)
    {
        unsigned short actual = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob, &actual, sizeof(buffer), buffer);
        // isc_segment means that the segment goes on: one of 10000 bytes arrives as 4096, 4096 and
        // 1808 bytes, the first two with isc_segment.
        if (result == 0 || result == isc_segment)
            text.append(buffer, actual);
        else if (result == isc_segstr_eof)
            break;
        else
        {
            // The error text is taken before the close, whose own failure is ignored.
            const std::string error = FormatStatusVector(status);
            ISC_STATUS_ARRAY closeStatus{};
            isc_close_blob(closeStatus, &blob);
            throw VSimpleException(L"Не удалось получить результаты запроса.", Utf8ToWString(error), V_SOURCE);
        }
    }
    if (isc_close_blob(status, &blob))
        throw VSimpleException(L"Не удалось получить результаты запроса.", Utf8ToWString(FormatStatusVector(status)),
                               V_SOURCE);
    return text;
}
