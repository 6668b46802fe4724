#pragma once

// The statements of the table grid's edits: a template whose placeholders ('$NEW_#n',
// '$OLD_#n', '$NEW_REL.FIELD', '$OLD_REL.FIELD', and in deletes the bare $OLD_REL.FIELD) stand
// for values of a row becomes a statement with one bound text cell per placeholder, so that a
// value never changes the statement. An empty new value is NULL, an empty old value the empty
// text; DATE and TIMESTAMP values are bound in ISO form whatever their display. A quoted
// '$KEY_#k' stands for the k-th key value the owner handed over with the templates (the values
// that pick the parent rows) in every kind of statement, in the select and in choice queries;
// an empty key is NULL, so that it matches no row.

#include "uilib/dbgrid/dbgridmodel.h"

#include "dblib/values/field.h"

#include <functional>
#include <locale>
#include <string>
#include <vector>

enum class VDBGridStatementKind
{
    Insert,
    Update,
    Delete,
};

struct VDBGridStatement
{
    std::wstring sql;
    std::vector<VIBField> params;
    // Updates and deletes must change exactly one row.
    bool oneRow = false;
};

// A template read once for the statements of many rows: its text with "?" for each placeholder
// the kind uses and for each key (others stay in the text as they are) and the value each one
// takes. A key beyond the keys throws VSimpleException "Нет значения ключа" with the template as
// details, before anything runs.
class VDBGridStatementTemplate
{
public:
    VDBGridStatementTemplate(const std::wstring& sqlTemplate, VDBGridStatementKind kind,
                             const std::vector<VDBGridColumn>& columns, const std::vector<std::wstring>& keys = {});
    // The statement of a row's values. The old or new values may be empty when the kind does not
    // use them.
    VDBGridStatement Make(const std::vector<std::wstring>& newValues, const std::vector<std::wstring>& oldValues,
                          const std::locale& display) const;

private:
    enum class VSource
    {
        NEW,
        OLD,
        KEY,
    };
    struct VMarker
    {
        VSource source;
        // The column of a row's value, or the key's index.
        std::size_t index;
    };
    std::wstring sql;
    std::vector<VMarker> markers;
    std::vector<int> types;
    std::vector<std::wstring> keys;
    bool oneRow = false;
};

// The template's statement of one row (see VDBGridStatementTemplate).
VDBGridStatement BuildDBGridStatement(const std::wstring& sqlTemplate, VDBGridStatementKind kind,
                                      const std::vector<VDBGridColumn>& columns,
                                      const std::vector<std::wstring>& newValues,
                                      const std::vector<std::wstring>& oldValues, const std::locale& display,
                                      const std::vector<std::wstring>& keys = {});

// A select or any other text with only its keys bound (see BuildDBGridStatement).
VDBGridStatement BindDBGridKeys(const std::wstring& text, const std::vector<std::wstring>& keys);

// A choice query with its keys and its field placeholders bound: at each "%" the lowest field
// index whose digits follow stands there, so that "%10" is field 1 and a "0"; quotes around a
// field placeholder belong to it.
VDBGridStatement BuildDBGridChoiceStatement(const std::wstring& query, const std::vector<std::wstring>& fields,
                                            const std::vector<std::wstring>& keys);

// A shown date (ISO, "%d.%m.%Y" or the locale's "%x") as "YYYY-MM-DD", a shown timestamp as
// "YYYY-MM-DD HH:MM:SS"; a text of any other column, or one that reads as no date, unchanged.
std::wstring DBGridBoundText(const std::wstring& text, int type, const std::locale& display);

// Starts the transaction of one edit into the record.
using VDBGridTransactionFactory = std::function<void(VIBDatabase& database, VIBTransaction& transaction)>;

// The factory of owners whose edits each commit on their own: a row another transaction holds
// fails the edit at once with the server's text (no-wait) instead of freezing the window.
VDBGridTransactionFactory DefaultDBGridTransactionFactory();

// Runs the statements of one edit (a row, a delete command, a file) as a whole. With a factory
// they run in a new transaction that commits when every statement succeeded and every one-row
// statement changed exactly one row, and is rolled back otherwise; without one they run in the
// shared transaction (started when it has no handle) under a savepoint, which is undone on
// failure and left to the owner's commit otherwise. Each statement text is prepared once for
// the edit and run with the cells of each statement. A failure throws: a statement's own, or
// "Запись не найдена в базе данных (изменена или удалена)." with its text as details.
class VDBGridEdit
{
public:
    VDBGridEdit(VIBDatabase& database, VIBTransaction& shared, const VDBGridTransactionFactory& factory);
    // Undoes whatever ran unless Commit succeeded.
    ~VDBGridEdit();
    VDBGridEdit(const VDBGridEdit&) = delete;
    VDBGridEdit& operator=(const VDBGridEdit&) = delete;

    void Execute(const VDBGridStatement& statement);
    void Commit();

private:
    VIBDatabase& database;
    VIBTransaction& shared;
    bool own;
    VIBTransaction transaction;
    bool done = false;
    // Whether the shared transaction held changes before the edit.
    bool sharedChanged = false;
    // The text of the last statement run and its UTF-8 form.
    std::wstring lastSql;
    std::string lastUtf8;
};

// Runs the statements as one edit.
void RunDBGridEdit(VIBDatabase& database, VIBTransaction& shared, const VDBGridTransactionFactory& factory,
                   const std::vector<VDBGridStatement>& statements);
