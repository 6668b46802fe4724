#include "uilib/databasedialogs/schemaupgrade.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/databaseservice.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/format.hpp>

#include <cstring>
#include <fstream>
#include <iterator>
#include <locale>
#include <regex>
#include <set>

namespace {

void LogInfo(const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_INFO));
}

// Whether the script ends the transaction itself somewhere: a COMMIT of the script commits its
// work so far and goes on under the same handle with a new transaction number.
bool CommitsItself(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const std::regex commit(R"((^|;)[ \t\r\n]*commit([ \t\r\n]+work)?[ \t\r\n]*(;|$))",
                                   std::regex::icase | std::regex::multiline);
    return std::regex_search(text, commit);
}

// The transaction's number, empty when it cannot be read.
std::string TransactionNumber(VIBDatabase& database, VIBTransaction& transaction)
{
    try
    {
        return transaction.handle ? database.GetTransactionInfo(transaction) : std::string();
    }
    catch (...)
    {
        return {};
    }
}

// The index statements of the schema script by their names, in script order: the generator of
// the script writes each on a line of its own. None when the folder or its script is missing.
std::vector<std::pair<std::string, std::string>> SchemaIndices(const VFileName& sqlFolder)
{
    std::vector<std::pair<std::string, std::string>> statements;
    if (sqlFolder.GetPath().empty())
        return statements;
    std::ifstream file(ToFsPath(VFileName(sqlFolder, L"create.sql").GetPath()), std::ios::binary);
    std::string line;
    while (std::getline(file, line))
    {
        boost::algorithm::trim_right(line);
        for (const char* start : {"CREATE INDEX ", "CREATE DESCENDING INDEX "})
            if (line.starts_with(start) && line.ends_with(";"))
            {
                const std::size_t name = std::strlen(start);
                statements.emplace_back(line.substr(name, line.find(' ', name) - name), line);
            }
    }
    return statements;
}

} // namespace

std::vector<std::wstring> AddMissingSchemaIndices(VIBDatabase& database, const VFileName& sqlFolder)
{
    const auto statements = SchemaIndices(sqlFolder);
    if (statements.empty())
        return {};
    std::vector<std::wstring> added;
    VIBTransaction transaction;
    try
    {
        database.StartTransaction(transaction);
        // An index is built at the commit, which would wait for every other user's changes of its
        // table: only an attachment alone with the database adds them.
        VIBDataHandlerParameter others;
        database.ExecuteQuery(transaction,
                              "select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                              "and coalesce(mon$system_flag, 0) = 0",
                              others);
        if (others.GetValue(0, 0).GetInt64() > 0)
        {
            database.Commit(transaction);
            LogInfo(L"Индексы БД будут проверены, когда к БД не будут подключены другие пользователи");
            return {};
        }
        VIBDataHandlerParameter rows;
        database.ExecuteQuery(transaction, "select trim(rdb$index_name) from rdb$indices", rows);
        std::set<std::string> present;
        for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            present.insert(WStringToUtf8(rows.GetValue(row, 0).ToString(std::locale::classic())));
        for (const auto& [name, statement] : statements)
            if (!present.contains(name))
            {
                database.ExecuteImmediate(transaction, statement);
                added.push_back(Utf8ToWString(name));
            }
        database.Commit(transaction);
    }
    catch (...)
    {
        const std::wstring failure = DescribeExceptionForUser(std::current_exception());
        if (transaction.handle)
        {
            try
            {
                database.Rollback(transaction);
            }
            catch (...)
            {
                // The failure below says what went wrong first.
            }
        }
        VLog::Instance().Write(VLogRecord(L"Индексы БД не добавлены: " + failure, LOG_LEVEL_WARN));
        return {};
    }
    for (const std::wstring& name : added)
        LogInfo(L"Добавлен индекс БД " + name);
    return added;
}

bool CheckDatabaseVersion(VIBDatabase& database, bool announce, wxWindow* parent)
{
    if (!database.IsConnected())
    {
        ShowMessageBox(L"Отсутствует соединение с базой версии 3", L"Ошибка", wxOK | wxICON_ERROR, parent);
        return false;
    }
    int version = 0;
    if (!RunShowingFailure([&] { version = database.GetSchemaVersion(); }, parent))
        return false;
    if (version < OLDEST_SCHEMA_VERSION)
    {
        ShowMessageBox(L"База данных устарела и не может быть использована", L"Ошибка", wxOK | wxICON_ERROR, parent);
        return false;
    }
    if (version > TARGET_SCHEMA_VERSION)
    {
        ShowMessageBox(L"Используемая база более новая, чем поддерживает программа.\nНеобходимо обновить программу.",
                       L"Требуется обновление программы", wxOK | wxICON_WARNING, parent);
        return false;
    }
    if (version == TARGET_SCHEMA_VERSION)
        return false;
    if (announce)
    {
        ShowMessageBox(L"Текущая база данных (версия " + std::to_wstring(version) + L") устарела.\n",
                       L"Требуется обновление базы данных", wxOK | wxICON_ERROR, parent);
        return false;
    }
    return true;
}

VFileName SchemaScriptPath(const VFileName& sqlFolder, int version)
{
    return VFileName(sqlFolder, (boost::wformat(L"alter_%1%.sql") % version).str());
}

bool RunSchemaScripts(VIBDatabase& database, int currentVersion, const VFileName& sqlFolder,
                      VProgressInterface& progress, wxWindow* parent)
{
    progress.SetRange(0, TARGET_SCHEMA_VERSION - currentVersion);
    progress.SetPosition(0, 0);
    for (int version = currentVersion + 1; version <= TARGET_SCHEMA_VERSION; ++version)
    {
        const std::wstring path = SchemaScriptPath(sqlFolder, version).GetPath();
        const std::wstring message = L"Обновление до версии " + std::to_wstring(version);
        progress.SetMessage(0, message.c_str());
        LogInfo(message);
        if (!std::ifstream(ToFsPath(path)))
        {
            ShowMessageBox(L"Отсутствует файл\n" + path, L"Ошибка", wxOK | wxICON_ERROR, parent);
            return false;
        }
        VIBTransaction transaction;
        std::exception_ptr failure;
        std::string started;
        try
        {
            database.StartTransaction(transaction);
            started = TransactionNumber(database, transaction);
            database.RunScript(transaction, WStringToUtf8(path));
            database.Commit(transaction);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        if (failure)
        {
            std::wstring text = path + L"\n\n" + DescribeExceptionForUser(failure);
            // A commit of the script itself ran before the failure: what it committed stays.
            const bool partly = !started.empty() && TransactionNumber(database, transaction) != started &&
                                CommitsItself(WStringToUtf8(path));
            if (transaction.handle)
            {
                try
                {
                    database.Rollback(transaction);
                }
                catch (const std::exception& e)
                {
                    VLog::Instance().Write(VLogRecord(std::string(e.what()), LOG_LEVEL_ERROR));
                }
                catch (const VException& e)
                {
                    VLog::Instance().Write(VLogRecord(e.GetFullDescription(), LOG_LEVEL_ERROR));
                }
            }
            if (partly)
                text += (boost::wformat(L"\n\nСценарий зафиксировал часть изменений до ошибки: версия %1% "
                                        L"применена частично. Восстановите БД из резервной копии, сделанной "
                                        L"перед обновлением.") %
                         version)
                            .str();
            ShowErrorMessage(text, parent);
            return false;
        }
        progress.Step(0);
        progress.Update();
        LogInfo(L"Обновление завершено");
    }
    return true;
}

int ConfirmSchemaUpgrade(VSchemaUpgradeChoice& choice, VSettingsFile& settings, wxWindow* parent,
                         const VTripProgressFactory& newProgress)
{
    int result = wxID_NO;
    RunShowingFailure(
        [&] {
            settings.GetConfig().Write(L"checkChecked", choice.check ? 1 : 0);
            settings.GetConfig().Write(L"backupChecked", choice.backup ? 1 : 0);
            settings.Flush();
            if (!choice.check)
            {
                result = wxID_YES;
                return;
            }
            if (ShowMessageBox(L"Проверка БД займет длительное время.\n\nНачать проверку БД?", L"Начать проверку БД?",
                               wxYES_NO | wxICON_WARNING, parent) != wxYES)
                return;
            if (CheckLocalDatabase(*choice.database, true, newProgress))
            {
                choice.validated = true;
                result = wxID_YES;
                return;
            }
            ShowMessageBox(L"Перед обновлением БД необходимо исправить ошибки с помощью редактора БД.",
                           L"Найдены ошибки БД", wxOK, parent);
        },
        parent);
    return result;
}

bool UpgradeDatabaseSchema(const VSchemaUpgradeChoice& choice, const VFileName& sqlFolder, VSettingsFile& keeper,
                           wxWindow* parent, const VTripProgressFactory& newProgress)
{
    VIBDatabase& database = *choice.database;
    if (choice.backup)
    {
        if (ShowMessageBox(L"Резервное копирование БД может занять длительное время.\n\nНачать резервное "
                           L"копирование БД?",
                           L"Начать резервное копирование БД?", wxYES_NO | wxICON_WARNING, parent) != wxYES)
            return false;
        wxString folder;
        if (!keeper.GetConfig().Read(L"Backup_directory", &folder))
            folder = VProgramFolders::Instance().GetBackupFolder().GetPath();
        if (!BackupDatabase(parent, database, folder.ToStdWstring(), newProgress))
        {
            if (ShowMessageBox(L"Резервное копирование БД не выполнено.\nВсе равно обновить БД?",
                               L"Ошибка резервного копирования БД", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING,
                               parent) != wxYES)
            {
                LogInfo(L"Резервное копирование не выполнено, БД не обновлена.");
                return false;
            }
            LogInfo(L"Резервное копирование не выполнено.");
        }
    }
    const auto progress = newProgress(1,
                                      (boost::wformat(L"Обновление базы %1% -> %2%") % choice.currentVersion %
                                       TARGET_SCHEMA_VERSION)
                                          .str(),
                                      false);
    if (!RunSchemaScripts(database, choice.currentVersion, sqlFolder, *progress, parent))
        return false;
    if (choice.validated)
        RecordDatabaseCheck(database);
    LogInfo(L"Структура БД успешно обновлена с версии " + std::to_wstring(choice.currentVersion) + L" до версии " +
            std::to_wstring(TARGET_SCHEMA_VERSION) + L".");
    return true;
}
