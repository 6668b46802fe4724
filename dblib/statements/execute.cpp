// Statement execution of VIBDatabase: every operation runs one statement in the caller's
// transaction and is timed; none of them starts or ends a transaction.

#include "dblib/connection/database.h"

#include "dblib/statements/datahandler.h"
#include "dblib/timing/querystatistics.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

const wchar_t* const noTransactionMessage = L"Нет активной транзакции.";
const wchar_t* const executeFailedMessage = L"Не удалось выполнить запрос.";
const wchar_t* const fetchFailedMessage = L"Не удалось получить результаты запроса.";
const wchar_t* const tooFewParametersMessage = L"Не выделена память под результаты запроса.";

struct VFreeDescriptor
{
    void operator()(XSQLDA* descriptor) const { std::free(descriptor); }
};
using VDescriptor = std::unique_ptr<XSQLDA, VFreeDescriptor>;

VDescriptor MakeDescriptor(int count)
{
    const int room = count > 0 ? count : 1;
    XSQLDA* descriptor = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(room)));
    if (!descriptor)
        throw BAD_ALLOCATION_ERROR;
    descriptor->version = SQLDA_VERSION1;
    descriptor->sqln = static_cast<ISC_SHORT>(room);
    return VDescriptor(descriptor);
}

// Frees a statement however the operation leaves; the normal way out frees it itself to
// report a failure.
class VStatementGuard
{
public:
    explicit VStatementGuard(isc_stmt_handle& handle) : handle(handle) {}
    ~VStatementGuard()
    {
        if (handle)
        {
            ISC_STATUS_ARRAY status{};
            isc_dsql_free_statement(status, &handle, DSQL_drop);
        }
    }

private:
    isc_stmt_handle& handle;
};

class VOutputBuffersGuard
{
public:
    explicit VOutputBuffersGuard(XSQLDA* descriptor) : descriptor(descriptor) {}
    ~VOutputBuffersGuard() { FreeOutputDescriptor(descriptor); }

private:
    XSQLDA* descriptor;
};

void CheckLength(const char* sql)
{
    if (std::strlen(sql) > MaxStatementLength)
        throw STATEMENT_TOO_LONG_ERROR;
}

// The statement may become the details of the failure, which are shown and logged: a password
// in it is masked as in the log of statements.
void CheckTransaction(const VIBTransaction& transaction, const std::wstring& statement)
{
    if (transaction.handle == 0)
        throw VSimpleException(noTransactionMessage, MaskPasswords(statement), V_SOURCE);
}

// Copies the caller's cells over the described input markers; more markers than cells fail.
void BindParameters(XSQLDA* input, const std::vector<VIBField>& params)
{
    if (input->sqld > static_cast<int>(params.size()))
        throw VSimpleException(tooFewParametersMessage, L"", V_SOURCE);
    for (std::size_t i = 0; i < params.size() && i < static_cast<std::size_t>(input->sqln); ++i)
    {
        if (params[i].sqllen < 0)
            throw VSimpleException(L"Тип данных не поддерживается.", L"", V_SOURCE);
        std::memcpy(&input->sqlvar[i], &params[i], sizeof(XSQLVAR));
    }
}

} // namespace

int VIBDatabase::GetStatementType(isc_stmt_handle* statement, bool& known)
{
    const char item = isc_info_sql_stmt_type;
    char buffer[8] = {};
    if (isc_dsql_sql_info(status, statement, 1, &item, sizeof(buffer), buffer))
        return -1;
    const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    // The value must lie inside the answer; anything else is an answer without the type.
    known = buffer[0] == isc_info_sql_stmt_type && length > 0 && length <= 4;
    if (!known)
        return 0;
    return static_cast<int>(isc_vax_integer(buffer + 3, length));
}

void VIBDatabase::RunSelect(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input,
                            VIBDataHandler& handler)
{
    VDescriptor output = MakeDescriptor(1);
    if (isc_dsql_describe(status, statement, SQLDA_VERSION1, output.get()))
        throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    if (output->sqld > output->sqln)
    {
        output = MakeDescriptor(output->sqld);
        if (isc_dsql_describe(status, statement, SQLDA_VERSION1, output.get()))
            throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    }
    if (isc_dsql_execute(status, &transaction.handle, statement, SQLDA_VERSION1, input))
        throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    VOutputBuffersGuard buffersGuard(output.get());
    PrepareOutputDescriptor(output.get());
    if (output->sqld == 0)
        return;
    handler.SetConnection(this, &transaction);
    handler.SetColumns(output.get());
    for (;;)
    {
        const ISC_STATUS result = isc_dsql_fetch(status, statement, SQLDA_VERSION1, output.get());
        if (result == 100)
            break;
        if (result != 0)
            throw VSimpleException(fetchFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
        handler.AddRow(output.get(), &attachment, &transaction.handle);
    }
}

void VIBDatabase::ThrowStepFailure(bool userFailure)
{
    if (userFailure)
        throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    throw RUNTIME_ERROR(GetErrorText());
}

int VIBDatabase::AllocateAndPrepare(VIBTransaction& transaction, const char* sql, isc_stmt_handle& statement,
                                    bool& known, bool userFailure)
{
    // The operations differ only in how a failure of these first steps reaches the caller.
    if (isc_dsql_allocate_statement(status, &attachment, &statement))
        ThrowStepFailure(userFailure);
    if (isc_dsql_prepare(status, &transaction.handle, &statement, 0, sql, SQL_DIALECT_V6, nullptr))
        ThrowStepFailure(userFailure);
    const int type = GetStatementType(&statement, known);
    if (type < 0)
        ThrowStepFailure(userFailure);
    return type;
}

void VIBDatabase::ExecuteStatement(VIBTransaction& transaction, isc_stmt_handle& statement, XSQLDA* input,
                                   bool userFailure)
{
    if (isc_dsql_execute(status, &transaction.handle, &statement, SQLDA_VERSION1, input))
        ThrowStepFailure(userFailure);
    transaction.executed = true;
}

void VIBDatabase::FreeStatement(isc_stmt_handle& statement)
{
    if (isc_dsql_free_statement(status, &statement, DSQL_drop))
        ThrowStepFailure(true);
    statement = 0;
}

void VIBDatabase::DescribeAndBind(isc_stmt_handle& statement, XSQLDA* input, const std::vector<VIBField>& params)
{
    if (isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, input))
        ThrowStepFailure(true);
    BindParameters(input, params);
}

void VIBDatabase::ExecuteQuery(VIBTransaction& transaction, const char* sql, VIBDataHandler& handler)
{
    if (!sql)
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(Utf8ToWString(sql), transaction.handle);
    CheckLength(sql);
    CheckTransaction(transaction, Utf8ToWString(sql));

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql, statement, known, false);

    if (type == isc_info_sql_stmt_select || !known)
        RunSelect(transaction, &statement, nullptr, handler);
    else
        ExecuteStatement(transaction, statement, nullptr, true);
    FreeStatement(statement);
}

void VIBDatabase::ExecuteQueryW(VIBTransaction& transaction, const std::wstring& sql, VIBDataHandler& handler)
{
    ExecuteQuery(transaction, WStringToUtf8(sql).c_str(), handler);
}

void VIBDatabase::ExecuteQueryWithParams(VIBTransaction& transaction, const char* sql,
                                         const std::vector<VIBField>& params, VIBDataHandler& handler)
{
    if (!sql)
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(Utf8ToWString(sql), transaction.handle);
    CheckLength(sql);
    CheckTransaction(transaction, L"");

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql, statement, known, true);

    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    DescribeAndBind(statement, input.get(), params);

    if (type == isc_info_sql_stmt_select || !known)
        RunSelect(transaction, &statement, input.get(), handler);
    else
        ExecuteStatement(transaction, statement, input.get(), true);
    FreeStatement(statement);
}

void VIBDatabase::ExecuteWithParams(VIBTransaction& transaction, const char* sql, const std::vector<VIBField>& params)
{
    if (!sql)
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(Utf8ToWString(sql), transaction.handle);
    CheckLength(sql);
    CheckTransaction(transaction, L"");

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql, statement, known, true);

    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    DescribeAndBind(statement, input.get(), params);

    if (known && type != isc_info_sql_stmt_select)
        ExecuteStatement(transaction, statement, input.get(), true);
    FreeStatement(statement);
}

void VIBDatabase::ExecuteText(VIBTransaction& transaction, const char* sql)
{
    if (!sql)
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(Utf8ToWString(sql), transaction.handle);
    CheckLength(sql);
    CheckTransaction(transaction, Utf8ToWString(sql));

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql, statement, known, true);
    if (known && type != isc_info_sql_stmt_select)
        ExecuteStatement(transaction, statement, nullptr, false);
    FreeStatement(statement);
}

void VIBDatabase::ExecuteImmediate(VIBTransaction& transaction, const char* sql)
{
    if (!sql)
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(Utf8ToWString(sql), transaction.handle);
    CheckLength(sql);
    CheckTransaction(transaction, Utf8ToWString(sql));
    if (isc_dsql_execute_immediate(status, &attachment, &transaction.handle, 0, sql, SQL_DIALECT_V6, nullptr))
        throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    transaction.executed = true;
}

void VIBDatabase::ExecuteImmediateW(VIBTransaction& transaction, const std::wstring& sql)
{
    ExecuteImmediate(transaction, WStringToUtf8(sql).c_str());
}

void VIBDatabase::ExecuteImmediateWithParams(VIBTransaction& transaction, const char* sql,
                                             const std::vector<VIBField>& params)
{
    if (!sql)
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(Utf8ToWString(sql), transaction.handle);
    CheckLength(sql);
    CheckTransaction(transaction, Utf8ToWString(sql));
    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    input->sqld = static_cast<ISC_SHORT>(params.size());
    BindParameters(input.get(), params);
    if (isc_dsql_execute_immediate(status, &attachment, &transaction.handle, 0, sql, SQL_DIALECT_V6,
                                   params.empty() ? nullptr : input.get()))
        throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    transaction.executed = true;
}

void VIBDatabase::PrepareStatement(VIBTransaction& transaction, isc_stmt_handle* statement, const char* sql,
                                   XSQLDA* output)
{
    if (!statement || !sql || !output)
        throw NULL_POINTER_ERROR;
    CheckLength(sql);
    if (*sql == '\0')
        throw VSimpleException(L"Подготовка пустого запроса!.", L"", V_SOURCE);
    CheckTransaction(transaction, L"");
    if (isc_dsql_prepare(status, &transaction.handle, statement, 0, sql, SQL_DIALECT_V6, output))
        throw VSimpleException(L"Не удалось подготовить запрос.", Utf8ToWString(GetErrorText()), V_SOURCE);
}

void VIBDatabase::ExecutePrepared(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input)
{
    if (!statement || !input)
        throw NULL_POINTER_ERROR;
    CheckTransaction(transaction, L"");
    if (isc_dsql_execute(status, &transaction.handle, statement, SQLDA_VERSION1, input))
        throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    transaction.executed = true;
}

void VIBDatabase::ExecutePreparedReturning(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input,
                                           XSQLDA* output)
{
    if (!statement || !input || !output)
        throw NULL_POINTER_ERROR;
    CheckTransaction(transaction, L"");
    if (isc_dsql_execute2(status, &transaction.handle, statement, SQLDA_VERSION1, input, output))
        throw VSimpleException(executeFailedMessage, Utf8ToWString(GetErrorText()), V_SOURCE);
    transaction.executed = true;
}
