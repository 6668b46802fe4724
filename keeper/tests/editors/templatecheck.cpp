#include "keeper/tests/editors/templatecheck.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/dbgrid/dbgridstatement.h"

#include <algorithm>

namespace
{

std::string Name(const std::wstring& owner, int index)
{
    return WStringToUtf8(owner) + " #" + std::to_string(index);
}

// The statement as the grid makes it of the template and a row of sample texts.
VDBGridStatement Bound(const std::wstring& sqlTemplate, VDBGridStatementKind kind,
                       const std::vector<VDBGridColumn>& columns, const std::vector<std::wstring>& keys)
{
    const std::vector<std::wstring> row(columns.size(), L"1");
    return BuildDBGridStatement(sqlTemplate, kind, columns, row, row, std::locale::classic(), keys);
}

// The server's refusal to prepare the statement, empty when it prepares.
std::wstring PrepareFailure(VIBDatabase& database, VIBTransaction& transaction, const VDBGridStatement& statement)
{
    std::vector<char> buffer(XSQLDA_LENGTH(1));
    XSQLDA* output = reinterpret_cast<XSQLDA*>(buffer.data());
    output->version = SQLDA_VERSION1;
    output->sqln = 1;
    isc_stmt_handle handle = 0;
    std::wstring failure;
    try
    {
        database.AllocateStatement(&handle);
        database.PrepareStatement(transaction, &handle, WStringToUtf8(statement.sql), output);
    }
    catch (const VException& error)
    {
        failure = error.GetMessage() + L" " + error.GetDetails();
    }
    if (handle != 0)
        database.DropStatement(&handle);
    return failure;
}

} // namespace

void PrintTo(const VTemplateCase& value, std::ostream* stream)
{
    *stream << Name(value.owner, value.index);
}

void CheckGridTemplates(VIBDatabase& database, const std::vector<VGridTemplates>& table, const VTemplateCase& check)
{
    SCOPED_TRACE(Name(check.owner, check.index));
    const VGridTemplates* templates = FindGridTemplates(table, check.owner, check.index);
    ASSERT_NE(nullptr, templates) << "no templates";
    // Read-write, so that the edits prepare; rolled back, so that nothing stays.
    VTransactionGuard transaction(database);

    VDBGridModel model(std::locale::classic());
    model.SetKeys(check.keys);
    try
    {
        model.Load(database, transaction.Get(), templates->select, false);
    }
    catch (const VException& error)
    {
        FAIL() << "select: " << WStringToUtf8(error.GetMessage() + L" " + error.GetDetails());
    }
    std::vector<std::wstring> captions;
    for (const VDBGridColumn& column : model.GetColumns())
        captions.push_back(column.label);
    std::vector<std::wstring> expected = check.captions;
    if (check.hiddenId)
        expected.push_back(L"$ID");
    EXPECT_EQ(expected, captions) << "captions";

    const std::pair<const wchar_t*, VDBGridStatementKind> edits[] = {
        {templates->insert, VDBGridStatementKind::Insert},
        {templates->update, VDBGridStatementKind::Update},
        {templates->remove, VDBGridStatementKind::Delete},
    };
    for (const auto& [text, kind] : edits)
    {
        if (std::wstring(text).empty())
            continue;
        SCOPED_TRACE(WStringToUtf8(text));
        const VDBGridStatement statement = Bound(text, kind, model.GetColumns(), check.keys);
        EXPECT_EQ(std::wstring::npos, statement.sql.find(L"$")) << "a placeholder left unbound";
        EXPECT_EQ(L"", PrepareFailure(database, transaction.Get(), statement));
    }

    for (const VGridChoice& choice : templates->choices)
    {
        SCOPED_TRACE(WStringToUtf8(choice.query));
        EXPECT_LT(static_cast<std::size_t>(choice.column), check.captions.size()) << "choice of no shown column";
        const std::vector<std::wstring> fields(model.GetColumnCount(), L"1");
        try
        {
            const VDBGridStatement statement = BuildDBGridChoiceStatement(choice.query, fields, check.keys);
            VIBDataHandlerParameter rows;
            database.ExecuteQueryWithParams(transaction.Get(), WStringToUtf8(statement.sql), statement.params, rows);
        }
        catch (const VException& error)
        {
            ADD_FAILURE() << "choice: " << WStringToUtf8(error.GetMessage() + L" " + error.GetDetails());
        }
    }
}

std::vector<std::wstring> UncheckedGridTemplates(const std::vector<VGridTemplates>& table,
                                                 const std::vector<VTemplateCase>& cases)
{
    std::vector<std::wstring> unchecked;
    for (const VGridTemplates& templates : table)
        if (std::none_of(cases.begin(), cases.end(), [&](const VTemplateCase& check) {
                return check.owner == templates.owner && check.index == templates.index;
            }))
            unchecked.push_back(std::wstring(templates.owner) + L" #" + std::to_wstring(templates.index));
    return unchecked;
}
