/*
 * Turns templates into SQL with "?" markers and a list of cells in the same order, then runs such
 * statements as one undoable edit. A row template is scanned once, when it is constructed, and its
 * recorded markers are replayed for each row; choice queries and texts with keys alone go through
 * a second scanner that shares the key reader. An edit holds its transaction or savepoint from
 * construction: Execute may be called repeatedly, Commit keeps the work, and destruction without
 * Commit undoes it.
 */
#include "uilib/dbgrid/dbgridstatement.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"

#include <cwctype>
#include <iomanip>
#include <sstream>
#include <string_view>

namespace
{

const wchar_t* const notFoundMessage = L"Запись не найдена в базе данных (изменена или удалена).";
const char* const editSavepoint = "DBGRID_EDIT";

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The column of a numbered placeholder's digits ending at the closing quote, or -1.
int NumberedColumn(const std::wstring& text, std::size_t start, std::size_t columnCount, std::size_t& end)
{
    // Writes end only on success, so a refused placeholder leaves the caller's position usable.
    std::size_t position = start;
    while (position < text.size() && std::iswdigit(text[position]))
        ++position;
    if (position == start || position >= text.size() || text[position] != L'\'')
        return -1;
    const std::wstring digits = text.substr(start, position - start);
    // Each column has one spelling: "0" is column 0, while "01" is no placeholder.
    if (digits.size() > 1 && digits[0] == L'0')
        return -1;
    // Six digits at most keep std::stoul within range, so it cannot throw here.
    if (digits.size() > 6)
        return -1;
    const std::size_t column = std::stoul(digits);
    if (column >= columnCount)
        return -1;
    end = position + 1;
    return static_cast<int>(column);
}

const wchar_t keyMarker[] = L"'$KEY_#";
// The 1 taken off is the terminating null, which must not take part in the comparison.
constexpr std::size_t keyMarkerLength = sizeof(keyMarker) / sizeof(keyMarker[0]) - 1;

// At a quoted key placeholder: its key number and the position after its closing quote.
bool KeyPlaceholder(const std::wstring& text, std::size_t start, std::size_t& key, std::size_t& end)
{
    if (text.compare(start, keyMarkerLength, keyMarker) != 0)
        return false;
    // The start is passed by value and end is written only on a match, so callers can give the
    // same variable for both and keep their position on a miss.
    std::size_t position = start + keyMarkerLength;
    const std::size_t digits = position;
    while (position < text.size() && std::iswdigit(text[position]) && position - digits < 6)
        ++position;
    // A seventh digit stops the loop above and is not the closing quote, so longer numbers are
    // refused here.
    if (position == digits || position >= text.size() || text[position] != L'\'')
        return false;
    key = std::stoul(text.substr(digits, position - digits));
    end = position + 1;
    return true;
}

// Appends the key's marker and value; a key beyond the keys is the template's fault.
void BindKey(VDBGridStatement& statement, std::size_t key, const std::vector<std::wstring>& keys,
             const std::wstring& sqlTemplate)
{
    if (key >= keys.size())
        throw VSimpleException(L"Нет значения ключа", sqlTemplate, V_SOURCE);
    // The cell and its "?" are appended together, because parameters are matched to markers by
    // order alone.
    statement.params.push_back(keys[key].empty() ? VIBField::Null(SQL_TEXT) : VIBField::FromText(keys[key]));
    statement.sql += L'?';
}

// The column whose upper-cased qualified name starts at the position (the longest such), or -1.
int QualifiedColumn(const std::wstring& text, std::size_t start, const std::vector<std::wstring>& names,
                    bool quoted, std::size_t& end)
{
    int found = -1;
    std::size_t foundLength = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const std::wstring& name = names[i];
        // With columns R.ID and R.ID_X, the text R.ID_X starts with both names, and the longer one
        // wins whatever the column order. An empty name never gets past this test.
        if (name.size() <= foundLength || text.compare(start, name.size(), name) != 0)
            continue;
        const std::size_t after = start + name.size();
        // A quoted name must end right at the closing quote; a bare one has no end mark and relies
        // on the longest match.
        if (quoted && (after >= text.size() || text[after] != L'\''))
            continue;
        found = static_cast<int>(i);
        foundLength = name.size();
        end = after + (quoted ? 1 : 0);
    }
    return found;
}

// Reads the text by the format and accepts it only when nothing is left over, so "2024-01-05
// 10:00" is refused by a format for the date alone. The value is reset first, which leaves the
// time fields at zero when the format has none.
bool ReadsWhole(const std::wstring& text, const wchar_t* format, const std::locale& locale, std::tm& value)
{
    std::wistringstream stream(text);
    stream.imbue(locale);
    value = std::tm{};
    stream >> std::get_time(&value, format);
    // The failure must be asked for first: peek on a stream that has already reached its end sets
    // the fail bit itself.
    return !stream.fail() && stream.peek() == std::char_traits<wchar_t>::eof();
}

// Whether the text has the pattern's shape: a digit for each '9', the pattern's other characters
// as they are.
bool HasShape(const std::wstring& text, std::wstring_view pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == L'9' ? text[i] < L'0' || text[i] > L'9' : text[i] != pattern[i])
            return false;
    return true;
}

std::wstring FormatTime(const wchar_t* format, const std::tm& value)
{
    std::wostringstream stream;
    // The bound form must not depend on the global locale, which a new stream would otherwise
    // take.
    stream.imbue(std::locale::classic());
    stream << std::put_time(&value, format);
    return stream.str();
}

} // namespace

std::wstring DBGridBoundText(const std::wstring& text, int type, const std::locale& display)
{
    // The lowest bit of an InterBase type code only tells that the column is nullable, so it is
    // cleared before comparing.
    const int plain = type & ~1;
    if (text.empty() || (plain != SQL_TYPE_DATE && plain != SQL_TIMESTAMP))
        return text;
    // Already the bound form, as a file's cells mostly are: read and written again it stays the same.
    if (HasShape(text, plain == SQL_TYPE_DATE ? L"9999-99-99" : L"9999-99-99 99:99:99"))
        return text;
    std::tm value{};
    if (plain == SQL_TYPE_DATE)
    {
        // The fixed formats come before the locale's, so "05.04.2024" is read day first and bound
        // as "2024-04-05" whatever the display locale.
        for (const wchar_t* format : {L"%Y-%m-%d", L"%d.%m.%Y"})
            if (ReadsWhole(text, format, std::locale::classic(), value))
                return FormatTime(L"%Y-%m-%d", value);
        if (ReadsWhole(text, L"%x", display, value))
            return FormatTime(L"%Y-%m-%d", value);
        return text;
    }
    // A date without a time is accepted too and gets midnight: "05.04.2024" becomes "2024-04-05
    // 00:00:00".
    for (const wchar_t* format : {L"%Y-%m-%d %H:%M:%S", L"%d.%m.%Y %H:%M:%S", L"%Y-%m-%d", L"%d.%m.%Y"})
        if (ReadsWhole(text, format, std::locale::classic(), value))
            return FormatTime(L"%Y-%m-%d %H:%M:%S", value);
    for (const wchar_t* format : {L"%x %X", L"%x"})
        if (ReadsWhole(text, format, display, value))
            return FormatTime(L"%Y-%m-%d %H:%M:%S", value);
    return text;
}

// Scans the template left to right, replacing each recognised placeholder with "?" and recording
// where its value comes from. The order of the markers is the order of the parameters that Make
// builds.
VDBGridStatementTemplate::VDBGridStatementTemplate(const std::wstring& sqlTemplate, VDBGridStatementKind kind,
                                                   const std::vector<VDBGridColumn>& columns,
                                                   const std::vector<std::wstring>& keys)
    : keys(keys)
{
    // An insert has no old row and a delete no new one; a placeholder for the missing side is not
    // recognised and stays in the text.
    const bool usesNew = kind != VDBGridStatementKind::Delete;
    const bool usesOld = kind != VDBGridStatementKind::Insert;
    std::vector<std::wstring> names;
    for (const VDBGridColumn& column : columns)
    {
        // Only the column names are upper-cased. The template is compared as written, so its names
        // must be in upper case to be found.
        names.push_back(Upper(column.qualifiedName));
        types.push_back(column.type);
    }
    oneRow = usesOld;
    std::size_t position = 0;
    while (position < sqlTemplate.size())
    {
        std::size_t key = 0;
        if (KeyPlaceholder(sqlTemplate, position, key, position))
        {
            if (key >= keys.size())
                throw VSimpleException(L"Нет значения ключа", sqlTemplate, V_SOURCE);
            markers.push_back({VSource::KEY, key});
            sql += L'?';
            continue;
        }
        const bool quoted = sqlTemplate.compare(position, 2, L"'$") == 0;
        const std::size_t name = position + (quoted ? 2 : 1);
        // The bare form exists for deletes only, and takes a column name, not a number.
        const bool bare = !quoted && kind == VDBGridStatementKind::Delete && sqlTemplate[position] == L'$';
        bool isNew = false;
        bool matched = false;
        if (quoted || bare)
        {
            if (quoted && usesNew && sqlTemplate.compare(name, 4, L"NEW_") == 0)
                isNew = matched = true;
            else if (usesOld && sqlTemplate.compare(name, 4, L"OLD_") == 0)
                matched = true;
        }
        int column = -1;
        std::size_t end = position;
        if (matched)
        {
            const std::size_t rest = name + 4;
            if (quoted && rest < sqlTemplate.size() && sqlTemplate[rest] == L'#')
                column = NumberedColumn(sqlTemplate, rest + 1, columns.size(), end);
            else
                column = QualifiedColumn(sqlTemplate, rest, names, quoted, end);
        }
        // Not a placeholder: a single character is copied and the scan resumes at the next one.
        if (column < 0)
        {
            sql += sqlTemplate[position];
            ++position;
            continue;
        }
        markers.push_back({isNew ? VSource::NEW : VSource::OLD, static_cast<std::size_t>(column)});
        sql += L'?';
        // The end lies past the closing quote, so both quotes go with the placeholder: '$NEW_#2'
        // becomes a plain ?, as a quoted one would be a string literal.
        position = end;
    }
}

VDBGridStatement VDBGridStatementTemplate::Make(const std::vector<std::wstring>& newValues,
                                                const std::vector<std::wstring>& oldValues,
                                                const std::locale& display) const
{
    VDBGridStatement statement;
    statement.sql = sql;
    statement.oneRow = oneRow;
    statement.params.reserve(markers.size());
    // One cell per marker, in marker order, keeps the cells aligned with the "?" signs in the
    // text.
    for (const VMarker& marker : markers)
    {
        if (marker.source == VSource::KEY)
        {
            const std::wstring& key = keys[marker.index];
            statement.params.push_back(key.empty() ? VIBField::Null(SQL_TEXT) : VIBField::FromText(key));
            continue;
        }
        const bool isNew = marker.source == VSource::NEW;
        const std::vector<std::wstring>& values = isNew ? newValues : oldValues;
        // Stands in for a value the row does not have; declared here so that the reference below
        // stays valid through the binding.
        const std::wstring empty;
        const std::wstring& text = marker.index < values.size() ? values[marker.index] : empty;
        if (isNew && text.empty())
            statement.params.push_back(VIBField::Null(SQL_TEXT));
        else
            statement.params.push_back(VIBField::FromText(DBGridBoundText(text, types[marker.index], display)));
    }
    return statement;
}

VDBGridStatement BuildDBGridStatement(const std::wstring& sqlTemplate, VDBGridStatementKind kind,
                                      const std::vector<VDBGridColumn>& columns,
                                      const std::vector<std::wstring>& newValues,
                                      const std::vector<std::wstring>& oldValues, const std::locale& display,
                                      const std::vector<std::wstring>& keys)
{
    return VDBGridStatementTemplate(sqlTemplate, kind, columns, keys).Make(newValues, oldValues, display);
}

VDBGridStatement BindDBGridKeys(const std::wstring& text, const std::vector<std::wstring>& keys)
{
    // Without fields no "%" can match, so percent signs pass through unchanged.
    return BuildDBGridChoiceStatement(text, {}, keys);
}

VDBGridStatement BuildDBGridChoiceStatement(const std::wstring& query, const std::vector<std::wstring>& fields,
                                            const std::vector<std::wstring>& keys)
{
    VDBGridStatement statement;
    std::size_t position = 0;
    while (position < query.size())
    {
        std::size_t key = 0;
        if (KeyPlaceholder(query, position, key, position))
        {
            BindKey(statement, key, keys, query);
            continue;
        }
        bool found = false;
        if (query[position] == L'%')
            for (std::size_t field = 0; field < fields.size() && !found; ++field)
            {
                const std::wstring digits = std::to_wstring(field);
                if (query.compare(position + 1, digits.size(), digits) != 0)
                    continue;
                found = true;
                std::size_t end = position + 1 + digits.size();
                std::wstring& sql = statement.sql;
                // The opening quote has already been copied to the output and the closing one is
                // still ahead, so one is popped and the other skipped: A = '%0' becomes A = ?.
                // Both must be present, or neither is touched.
                const bool quoted = !sql.empty() && sql.back() == L'\'' && end < query.size() && query[end] == L'\'';
                if (quoted)
                {
                    sql.pop_back();
                    ++end;
                }
                sql += L'?';
                // An empty field is bound as text, unlike an empty key, which becomes NULL.
                statement.params.push_back(VIBField::FromText(fields[field]));
                position = end;
            }
        if (!found)
            statement.sql += query[position++];
    }
    return statement;
}

VDBGridTransactionFactory DefaultDBGridTransactionFactory()
{
    return [](VIBDatabase& database, VIBTransaction& transaction) { database.StartNoWaitTransaction(transaction); };
}

// Whether a factory was given decides for the edit's whole life which transaction is used; the
// factory itself is not kept.
VDBGridEdit::VDBGridEdit(VIBDatabase& database, VIBTransaction& shared, const VDBGridTransactionFactory& factory)
    : database(database), shared(shared), own(static_cast<bool>(factory))
{
    if (own)
        factory(database, transaction);
    else
    {
        if (shared.handle == 0)
            database.StartTransaction(shared);
        // Taken before any statement of the edit runs, so that the destructor can put the flag
        // back after undoing them.
        sharedChanged = shared.executed;
        database.Savepoint(shared, editSavepoint);
    }
}

VDBGridEdit::~VDBGridEdit()
{
    if (done)
        return;
    // The destructor may run while a statement's exception is unwinding, so a database error
    // during the undo is logged instead of thrown.
    try
    {
        if (own)
        {
            if (transaction.handle != 0)
                database.Rollback(transaction);
        }
        else if (shared.handle != 0)
        {
            database.FreeCachedStatements();
            database.RollbackToSavepoint(shared, editSavepoint);
            // Rolling back to a savepoint leaves the savepoint itself in place, so it is released
            // separately.
            database.ReleaseSavepoint(shared, editSavepoint);
            // Nothing of the edit stays: the owner's save and cancel follow what was there before.
            shared.executed = sharedChanged;
        }
    }
    catch (const VException& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << error.GetDescription();
    }
}

void VDBGridEdit::Execute(const VDBGridStatement& statement)
{
    VIBTransaction& target = own ? transaction : shared;
    // The statements of one edit share a few texts (a file's rows all one): each is prepared once,
    // and converted once while the texts repeat.
    if (statement.sql != lastSql)
    {
        lastSql = statement.sql;
        lastUtf8 = WStringToUtf8(statement.sql);
    }
    const std::string& sql = lastUtf8;
    // Inserts run without a row count. For the others both no row and several rows are failures;
    // the exception leaves the edit uncommitted, so its destructor also undoes the statements that
    // ran before.
    if (!statement.oneRow)
        database.ExecuteCachedWithParams(target, sql, statement.params);
    else if (database.ExecuteCachedCountingChanges(target, sql, statement.params) != 1)
        throw VSimpleException(notFoundMessage, statement.sql, V_SOURCE);
}

void VDBGridEdit::Commit()
{
    if (own)
        database.Commit(transaction);
    else
    {
        // The owner's transaction goes on: the edit's statements must not hold its tables.
        database.FreeCachedStatements();
        database.ReleaseSavepoint(shared, editSavepoint);
    }
    // Set last: if the commit or the release throws, the destructor still tries to undo the edit.
    done = true;
}

void RunDBGridEdit(VIBDatabase& database, VIBTransaction& shared, const VDBGridTransactionFactory& factory,
                   const std::vector<VDBGridStatement>& statements)
{
    // An exception from a statement leaves this scope before Commit, and the edit's destructor
    // then takes back the whole list.
    VDBGridEdit edit(database, shared, factory);
    for (const VDBGridStatement& statement : statements)
        edit.Execute(statement);
    edit.Commit();
}
