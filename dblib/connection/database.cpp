#include "dblib/connection/database.h"

#include "dblib/connection/accounts.h"
#include "dblib/connection/firebirdclient.h"
#include "dblib/connection/lockfolder.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/errors/enginefailure.h"
#include "dblib/errors/attachmessages.h"
#include "dblib/errors/statusvector.h"
#include "dblib/services/serverversion.h"
#include "dblib/statements/datahandler.h"
#include "dblib/timing/querystatistics.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <locale>

namespace
{

const wchar_t* const notConnectedMessage = L"Нет соединения с базой данных.";
const wchar_t* const badTransactionMessage = L"Неверный дескриптор транзакции.";
// A waiting statement is given up after each step and run again (execute.cpp), so that the
// window of the command shows the wait. The engine counts the time-out in ticks of a second from
// a tick of its own: a wait of 2 ends after one to two seconds.
constexpr char LOCK_WAIT_STEP_SECONDS = 2;

void AppendDpbItem(std::string& block, char tag, const std::string& value)
{
    // One length byte: a longer value would be read partly as further items of the block.
    if (value.size() > 255)
        throw OUT_OF_BOUNDS_ERROR;
    block += tag;
    block += static_cast<char>(value.size() & 0xFF);
    block += value;
}

// The items that every attach and create begins with. Every text of the block, the file name
// first, is UTF-8 whatever the locale: without the mark the client converts the name from the
// locale's character set and refuses a Cyrillic path under "C".
std::string StartDpb(const std::string& user, const std::string& password)
{
    std::string block(1, static_cast<char>(isc_dpb_version1));
    AppendDpbItem(block, isc_dpb_utf8_filename, std::string());
    AppendDpbItem(block, isc_dpb_user_name, user);
    AppendDpbItem(block, isc_dpb_password, password);
    return block;
}

// A failed attach or create in the user's words, naming the database; the server's words are the
// details.
VSimpleException AttachFailure(const ISC_STATUS* status, const std::string& database, const wchar_t* sourceFile,
                               int line)
{
    return VSimpleException(GetAttachFailureMessage(status, Utf8ToWString(database)),
                            Utf8ToWString(FormatStatusVector(status)), sourceFile, line);
}

// A savepoint name goes into the statement text itself (it cannot be bound), so only the plain
// identifiers the program makes are accepted.
const std::string& CheckedSavepointName(const std::string& name)
{
    bool plain = !name.empty() && name.size() <= 31 && name[0] >= 'A' && name[0] <= 'Z';
    for (const char c : name)
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!plain)
        throw VSimpleException(L"Недопустимое имя точки сохранения.", Utf8ToWString(name), V_SOURCE);
    return name;
}

// The limits of a login, checked before anything is sent; the password's message is worded
// differently by Create.
void CheckLogin(const char* user, const char* password, const wchar_t* passwordMessage)
{
    if (std::strlen(user) > 128)
        throw VSimpleException(L"Длина имени пользователя превышает 128 символов.", Utf8ToWString(user), V_SOURCE);
    if (std::strlen(password) > 32)
        throw VSimpleException(passwordMessage, L"", V_SOURCE);
}

const wchar_t* const passwordTooLongMessage = L"Длина пароля превышает 32 символов.";

VIBDatabase::VServerGenerationSource& ServerGenerationSource()
{
    static VIBDatabase::VServerGenerationSource source;
    return source;
}

// The user as GRANT names it: as written where the server reads a plain identifier so, else
// delimited; a Firebird login is the upper-case form of a plain name.
std::string GranteeIdentifier(const std::string& name)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    bool plain = !name.empty() && letter(name[0]);
    for (const char c : name)
        plain = plain && (letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$');
    if (plain)
        return name;
    std::string delimited = "\"";
    for (const char c : name)
        delimited += c == '"' ? std::string("\"\"") : std::string(1, c);
    return delimited + "\"";
}

} // namespace

VIBDatabase::VIBDatabase() = default;

VIBDatabase::VIBDatabase(const char* serverName, const char* path, const char* userName, const char* userPassword)
{
    if (!serverName || !path || !userName || !userPassword)
        throw NULL_POINTER_ERROR;
    CheckLogin(userName, userPassword, passwordTooLongMessage);
    server = serverName;
    databasePath = path;
    user = userName;
    password = userPassword;
}

VIBDatabase::~VIBDatabase()
{
    try
    {
        Disconnect();
    }
    catch (...)
    {
        // A destructor must not throw; the server ends what a lost attachment left open.
    }
    FreeCachedStatements();
}

void VIBDatabase::Connect(const char* serverName, const char* path, const char* userName, const char* userPassword,
                          bool quiet)
{
    if (!serverName || !path || !userName || !userPassword)
        throw NULL_POINTER_ERROR;
    CheckLogin(userName, userPassword, passwordTooLongMessage);
    // An attachment still open is closed properly (its transactions rolled back) rather than
    // forgotten with its transactions left open on the server; when that fails, the object
    // keeps the settings of the attachment it still has.
    if (IsConnected())
        Disconnect();
    server = serverName;
    databasePath = path;
    user = userName;
    password = userPassword;
    Open(quiet);
}

void VIBDatabase::Open(bool quiet)
{
    // A server is not needed: a bare path opens the embedded engine. The password is only
    // checked by a server, so only a server attachment needs one.
    if (databasePath.empty() || user.empty() || (!server.empty() && password.empty()))
    {
        if (!quiet)
            VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует конфигурационный файл с описаниями баз данных";
        return;
    }
    if (IsConnected())
        Disconnect();

    // The embedded engine is the one of this client library, a Firebird 3 engine.
    serverGeneration = server.empty() ? 3 : GetServerGeneration(server);
    switch (serverGeneration)
    {
    case 0:
        throw VSimpleException(L"Сервер Firebird не найден.", L"\nПодключение к БД невозможно.", V_SOURCE);
    case 1:
        VLogStream(LOG_LEVEL_DEBUG) << L"Connect - SV_UNKNOWN: " << GetServerVersion(server);
        Attach(quiet);
        break;
    case 2:
        throw VSimpleException(L"Firebird 2.1 не поддерживается. Требуется версия 3.0", L"", V_SOURCE);
    default:
        Attach(quiet);
        break;
    }
}

void VIBDatabase::Attach(bool quiet)
{
    // A second attach would lose the handle of the first and its open transactions.
    if (IsConnected())
        Disconnect();
    PrepareFirebirdClient();
    std::string block = StartDpb(user, password);
    AppendDpbItem(block, isc_dpb_sql_role_name, role);
    AppendDpbItem(block, isc_dpb_lc_ctype, characterSet);

    const std::string name = GetConnectionString();
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, name.c_str(), &handle, static_cast<short>(block.size()), block.data()))
    {
        CheckEmbeddedLockFolder(name, Utf8ToWString(FormatStatusVector(status)));
        throw AttachFailure(status, name, V_SOURCE);
    }
    attachment = handle;
    if (!quiet)
        WriteConnectionRecord();
}

void VIBDatabase::CreateDatabaseFile(const std::string& connectionString, const std::string& userName,
                                     const std::string& userPassword, const std::string& defaultCharacterSet)
{
    PrepareFirebirdClient();
    std::string block = StartDpb(userName, userPassword);
    AppendDpbItem(block, isc_dpb_lc_ctype, "UTF8");
    AppendDpbItem(block, isc_dpb_set_db_charset, defaultCharacterSet);
    const char dialect[] = {SQL_DIALECT_V6, 0, 0, 0};
    AppendDpbItem(block, isc_dpb_sql_dialect, std::string(dialect, sizeof(dialect)));

    ISC_STATUS_ARRAY createStatus{};
    isc_db_handle handle = 0;
    if (isc_create_database(createStatus, 0, connectionString.c_str(), &handle, static_cast<short>(block.size()),
                            block.data(), 0))
    {
        CheckEmbeddedLockFolder(connectionString, Utf8ToWString(FormatStatusVector(createStatus)));
        // The user's words where the cause is one a user can act on, then the server's; the
        // file rows speak of an existing file, which a create has not.
        const VAttachMessage* known = FindAttachMessage(createStatus);
        const std::wstring explanation =
            known && known->code != isc_io_error ? GetAttachFailureMessage(createStatus, Utf8ToWString(connectionString)) + L"\n" : std::wstring();
        throw VSimpleException(L"Не удалось создать БД.",
                               explanation + Utf8ToWString(FormatStatusVector(createStatus)), V_SOURCE);
    }
    if (isc_detach_database(createStatus, &handle))
        throw VSimpleException(L"Не удалось отключиться от базы.", Utf8ToWString(FormatStatusVector(createStatus)),
                               V_SOURCE);
}

void VIBDatabase::WriteConnectionRecord()
{
    const std::wstring characterSetName = GetCharacterSet();
    const std::wstring serverVersion = GetServerVersion(server);
    const int schemaVersion = GetSchemaVersion();
    VLogStream(LOG_LEVEL_INFO) << (boost::wformat(L"Соединение с БД: %1%(%2%) Версия сервера: %3% Версия БД: %4%")
                                   % Utf8ToWString(GetConnectionString()) % characterSetName % serverVersion
                                   % schemaVersion).str();
}

void VIBDatabase::Disconnect()
{
    if (!IsConnected())
        return;
    RollbackOpenTransactions();
    if (isc_detach_database(status, &attachment))
        throw VEngineException(L"Не удалось отключиться от базы.", status, V_SOURCE);
    openTransactions.clear();
    attachment = 0;
    serverGeneration = 0;
    LogQueryStatistics();
    VLogStream(LOG_LEVEL_DEBUG) << L"Максимальное число открытых транзакций: " << std::to_wstring(maximumOpen);
}

bool VIBDatabase::IsAttachmentAlive()
{
    if (!IsConnected())
        return false;
    const char items[] = {isc_info_attachment_id, isc_info_end};
    char answer[32] = {};
    ISC_STATUS_ARRAY probe{};
    return isc_database_info(probe, &attachment, sizeof(items), items, sizeof(answer), answer) == 0;
}

void VIBDatabase::ForgetAttachment() noexcept
{
    if (!IsConnected())
        return;
    FreeCachedStatements();
    ISC_STATUS_ARRAY ignored{};
    for (isc_tr_handle handle : openTransactions)
        isc_rollback_transaction(ignored, &handle);
    if (isc_detach_database(ignored, &attachment))
        VLogStream(LOG_LEVEL_DEBUG) << L"Соединение с БД оставлено: " << Utf8ToWString(FormatStatusVector(ignored));
    openTransactions.clear();
    attachment = 0;
    serverGeneration = 0;
}

void VIBDatabase::RollbackOpenTransactions()
{
    FreeCachedStatements();
    // A transaction that does not roll back (the server ended the connection: a shutdown, a lost
    // network) does not keep the attachment: the detach ends it with the attachment, and the
    // object is free to attach again.
    for (auto it = openTransactions.begin(); it != openTransactions.end();)
    {
        isc_tr_handle handle = *it;
        VLogStream(LOG_LEVEL_DEBUG) << L"Откат транзакции: " << std::to_wstring(handle);
        if (isc_rollback_transaction(status, &handle))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось откатить транзакцию. " << Utf8ToWString(GetErrorText());
            ++it;
        }
        else
            it = openTransactions.erase(it);
    }
}

void VIBDatabase::Drop()
{
    if (!IsConnected())
        throw VSimpleException(notConnectedMessage, L"", V_SOURCE);
    RollbackOpenTransactions();
    if (isc_drop_database(status, &attachment))
        throw VEngineException(L"Не удалось удалить базу данных.", status, V_SOURCE);
    openTransactions.clear();
    attachment = 0;
    serverGeneration = 0;
    VLogStream(LOG_LEVEL_INFO) << L"База данных удалена: " << Utf8ToWString(GetConnectionString());
}

std::string VIBDatabase::GetConnectionString() const
{
    return server.empty() ? databasePath : server + ":" + databasePath;
}

std::string VIBDatabase::GetErrorText() const
{
    return FormatStatusVector(status);
}

std::wstring VIBDatabase::GetErrorTextW() const
{
    return Utf8ToWString(GetErrorText());
}

VIBTransaction& VIBDatabase::StartTransaction(VIBTransaction& transaction)
{
    const int bound = lockWaitSource ? lockWaitSource() : 0;
    if (bound <= 0)
        return StartTransactionWith(transaction, std::string());
    // The empty block's snapshot, writes and wait, each wait cut to one step (a four-byte
    // little-endian number).
    const char step = static_cast<char>(std::min<int>(bound, LOCK_WAIT_STEP_SECONDS));
    const char parameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait,
                               isc_tpb_lock_timeout, 4, step, 0, 0, 0};
    StartTransactionWith(transaction, std::string(parameters, sizeof(parameters)));
    transaction.lockWaitSeconds = bound;
    return transaction;
}

VIBDatabase::VLockWaitObserver VIBDatabase::SetLockWaitObserver(VLockWaitObserver observer)
{
    VLockWaitObserver previous = std::move(lockWaitObserver);
    lockWaitObserver = std::move(observer);
    return previous;
}

VIBTransaction& VIBDatabase::StartNoWaitTransaction(VIBTransaction& transaction)
{
    // The ordinary transaction's snapshot and writes; only the lock wait differs.
    const char parameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};
    return StartTransactionWith(transaction, std::string(parameters, sizeof(parameters)));
}

VIBTransaction& VIBDatabase::StartReadOnlyTransaction(VIBTransaction& transaction)
{
    const char parameters[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    return StartTransactionWith(transaction, std::string(parameters, sizeof(parameters)));
}

VIBTransaction& VIBDatabase::StartReadOnlyReadCommittedTransaction(VIBTransaction& transaction)
{
    // Record versions: a row another transaction changed and has not committed reads as it was.
    const char parameters[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_wait};
    return StartTransactionWith(transaction, std::string(parameters, sizeof(parameters)));
}

VIBTransaction& VIBDatabase::StartReadCommittedTransaction(VIBTransaction& transaction)
{
    const char parameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    return StartTransactionWith(transaction, std::string(parameters, sizeof(parameters)));
}

VIBTransaction& VIBDatabase::StartTransactionWith(VIBTransaction& transaction, const std::string& parameters)
{
    if (!IsConnected())
        throw VSimpleException(notConnectedMessage, L"", V_SOURCE);
    transaction = VIBTransaction{};
    if (isc_start_transaction(status, &transaction.handle, 1, &attachment,
                              static_cast<unsigned short>(parameters.size()),
                              parameters.empty() ? nullptr : parameters.data()))
        throw VEngineException(L"Не удалось начать транзакцию.", status, V_SOURCE);
    openTransactions.insert(transaction.handle);
    VLogStream(LOG_LEVEL_DEBUG) << L"Старт транзакции: " << GetTransactionInfo(transaction)
                                << L". Текущих транзакций: " << std::to_wstring(openTransactions.size());
    if (!maximumSet || openTransactions.size() > maximumOpen)
        maximumOpen = openTransactions.size();
    maximumSet = true;
    return transaction;
}

void VIBDatabase::Commit(VIBTransaction& transaction)
{
    if (!IsConnected())
        throw RUNTIME_ERROR(WStringToUtf8(notConnectedMessage));
    if (transaction.handle == 0)
        throw RUNTIME_ERROR(WStringToUtf8(badTransactionMessage));
    const std::string number = GetTransactionInfo(transaction);
    const isc_tr_handle handle = transaction.handle;
    FreeCachedStatements();
    // The handle stays counted until the commit has succeeded, so that a transaction whose
    // commit failed is still rolled back by Rollback or Disconnect.
    if (isc_commit_transaction(status, &transaction.handle))
    {
        CountStorageFailure(status);
        throw RUNTIME_ERROR(GetErrorText());
    }
    openTransactions.erase(handle);
    VLogStream(LOG_LEVEL_DEBUG) << L"Подтверждение транзакции: " << number << L". Текущих транзакций: "
                                << std::to_wstring(openTransactions.size());
    transaction = VIBTransaction{};
}

void VIBDatabase::Rollback(VIBTransaction& transaction)
{
    if (!IsConnected())
        throw VSimpleException(notConnectedMessage, L"", V_SOURCE);
    if (transaction.handle == 0)
        throw VSimpleException(badTransactionMessage, L"", V_SOURCE);
    const std::string number = GetTransactionInfo(transaction);
    FreeCachedStatements();
    openTransactions.erase(transaction.handle);
    if (isc_rollback_transaction(status, &transaction.handle))
        throw VEngineException(L"Не удалось откатить транзакцию.", status, V_SOURCE);
    VLogStream(LOG_LEVEL_DEBUG) << L"Откат транзакции: " << number << L". Текущих транзакций: "
                                << std::to_wstring(openTransactions.size());
    transaction = VIBTransaction{};
}

void VIBDatabase::CommitOrRollback(VIBTransaction transaction)
{
    try
    {
        Commit(transaction);
        return;
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetMessage();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << std::string(e.what());
    }
    Rollback(transaction);
}

void VIBDatabase::Savepoint(VIBTransaction& transaction, const std::string& name)
{
    ExecuteCachedWithParams(transaction, "SAVEPOINT " + CheckedSavepointName(name), {});
}

void VIBDatabase::RollbackToSavepoint(VIBTransaction& transaction, const std::string& name)
{
    ExecuteCachedWithParams(transaction, "ROLLBACK TO SAVEPOINT " + CheckedSavepointName(name), {});
}

void VIBDatabase::ReleaseSavepoint(VIBTransaction& transaction, const std::string& name)
{
    ExecuteCachedWithParams(transaction, "RELEASE SAVEPOINT " + CheckedSavepointName(name), {});
}

std::string VIBDatabase::GetTransactionInfo(const VIBTransaction& transaction)
{
    if (!IsConnected())
        throw VSimpleException(notConnectedMessage, L"", V_SOURCE);
    if (transaction.handle == 0)
        throw VSimpleException(badTransactionMessage, L"", V_SOURCE);
    const char item = isc_info_tra_id;
    char buffer[32] = {};
    isc_tr_handle handle = transaction.handle;
    if (isc_transaction_info(status, &handle, 1, &item, sizeof(buffer), buffer))
        throw VEngineException(L"Не удалось получить информацию о транзакции.", status, V_SOURCE);
    if (buffer[0] != isc_info_tra_id)
        throw VSimpleException(L"Не удалось получить информацию о транзакции.", L"", V_SOURCE);
    const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    if (length <= 0 || length > 8 || 3 + length > static_cast<int>(sizeof(buffer)))
        throw VSimpleException(L"Не удалось получить информацию о транзакции.", L"", V_SOURCE);
    return std::to_string(isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buffer + 3), length));
}

int VIBDatabase::GetServerGeneration(const std::string& serverName)
{
    if (const VServerGenerationSource& source = ServerGenerationSource())
        return source(serverName);
    return GetServerGenerationFromVersion(GetServerVersion(serverName));
}

std::wstring VIBDatabase::GetCharacterSet()
{
    if (!IsConnected())
        return L"нет соединения с базой";
    VTransactionGuard transaction(*this);
    VIBDataHandlerParameter handler;
    ExecuteQuery(transaction.Get(), "SELECT r.RDB$CHARACTER_SET_NAME FROM RDB$DATABASE r;", handler);
    std::wstring name;
    if (handler.GetRowCount() == 1)
        name = handler.GetValue(0, 0).ToString(std::locale::classic());
    transaction.Commit();
    return name;
}

int VIBDatabase::GetSchemaVersion()
{
    if (!IsConnected())
        return -1;
    VTransactionGuard transaction(*this);
    VIBDataHandlerParameter handler;
    ExecuteQueryW(transaction.Get(), L"select max(version) from srv_version;", handler);
    int version = 0;
    if (handler.GetRowCount() == 1)
        version = static_cast<int>(handler.GetValue(0, 0).GetInt64());
    transaction.Commit();
    return version;
}

VIBDatabase::VServerGenerationSource VIBDatabase::SetServerGenerationSource(VServerGenerationSource source)
{
    VServerGenerationSource previous = std::move(ServerGenerationSource());
    ServerGenerationSource() = std::move(source);
    return previous;
}

void VIBDatabase::Create(const char* serverName, const char* path, const char* userName, const char* userPassword)
{
    if (IsConnected())
        Disconnect();
    if (!serverName || !path || !userName || !userPassword)
        throw NULL_POINTER_ERROR;
    CheckLogin(userName, userPassword, L"Длина пароля превышает 32 символа.");
    // Without them the new database could not be attached afterwards: refused before a file is made.
    if (!*path || !*userName)
        throw VSimpleException(L"Не указан путь к базе данных или имя пользователя.", L"", V_SOURCE);
    server = serverName;
    databasePath = path;
    user = userName;
    password = userPassword;

    serverGeneration = GetServerGeneration(server);
    switch (serverGeneration)
    {
    case 0:
        throw VSimpleException(L"Версия Firebird не определена или сервер не найден.\nСоздание БД невозможно.", L"",
                               V_SOURCE);
    case 1:
        VLogStream(LOG_LEVEL_DEBUG) << L"Connect - SV_UNKNOWN: " << GetServerVersion(server);
        break;
    case 2:
        throw VSimpleException(L"Firebird 2.1 не поддерживается.\nСоздание БД невозможно.", L"", V_SOURCE);
    case 3:
        break;
    default:
        throw VSimpleException(L"Неизвестная ошибка.", L"", V_SOURCE);
    }
    CreateDatabase();
}

void VIBDatabase::CreateDatabase()
{
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    const std::string name = GetConnectionString();
    // WIN1251 as the existing installations have, so that backups move between them.
    CreateDatabaseFile(name, accounts.administratorUser, accounts.administratorPassword, "WIN1251");
    {
        // The programs attach as the user with the role RDB$ADMIN and the schema grants no
        // table rights: without the grant the user could do nothing in the database. A failure
        // leaves no administrator attachment behind: the guard rolls back, the object detaches.
        VIBDatabase administrator(server.c_str(), databasePath.c_str(), accounts.administratorUser.c_str(),
                                  accounts.administratorPassword.c_str());
        administrator.Attach(true);
        const std::wstring failure =
            (boost::wformat(L"База данных %1% создана, но пользователю не удалось выдать роль RDB$ADMIN.") %
             Utf8ToWString(name))
                .str();
        try
        {
            VTransactionGuard transaction(administrator);
            administrator.ExecuteImmediate(transaction.Get(), "GRANT RDB$ADMIN TO USER " + GranteeIdentifier(user));
            transaction.Commit();
        }
        catch (const VException& e)
        {
            throw VSimpleException(failure, e.GetDetails(), V_SOURCE);
        }
        catch (const std::exception& e)
        {
            throw VSimpleException(failure, Utf8ToWString(e.what()), V_SOURCE);
        }
        administrator.Disconnect();
    }
    Attach(true);
}

void VIBDatabase::CommitRetaining(VIBTransaction& transaction)
{
    if (!IsConnected())
        throw VSimpleException(notConnectedMessage, L"", V_SOURCE);
    if (transaction.handle == 0)
        throw VSimpleException(badTransactionMessage, L"", V_SOURCE);
    const std::string number = GetTransactionInfo(transaction);
    if (isc_commit_retaining(status, &transaction.handle))
        throw VEngineException(L"Не удалось подтвердить транзакцию.", status, V_SOURCE);
    VLogStream(LOG_LEVEL_DEBUG) << L"Подтверждение транзакции без закрытия: " << number;
    transaction.executed = false;
}
