#include "live/frame/livedbconnection.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "live/settings/liveconfig.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/schemaupgrade.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/algorithm/string/trim_all.hpp>

namespace {

void LogConnectionFailure(VLiveConnectionCause cause, const std::wstring& reason)
{
    VLogStream(LOG_LEVEL_ERROR) << (cause == VLiveConnectionCause::FRAME_START
                                        ? L"Не удалось подключиться к текущей базе: "
                                        : L"Не удалось подключиться к базе: ")
                                // The log splits a text at its line breaks; the reason is one line.
                                << boost::algorithm::trim_all_copy(reason);
}

// Whether the schema is one this program can raise, asked without a box: a version that cannot be
// read is left to the schema check, which says why.
bool HasUpgradableSchema(VIBDatabase& database)
{
    try
    {
        const int version = database.GetSchemaVersion();
        return version >= OLDEST_SCHEMA_VERSION && version < TARGET_SCHEMA_VERSION;
    }
    catch (const VException&)
    {
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// The connection step; false, with the log line and the reason, when the database is not
// connected.
bool AttachLogged(VIBDatabase& database, const VDatabaseDescription& description, const VConnectionContext& context,
                  VLiveConnectionCause cause, std::wstring& reason)
{
    try
    {
        ReconnectDatabase(database, description, context);
    }
    catch (const VException& e)
    {
        reason = boost::algorithm::trim_all_copy(e.GetDescription());
        LogConnectionFailure(cause, reason);
        return false;
    }
    catch (const std::exception& e)
    {
        reason = boost::algorithm::trim_all_copy(Utf8ToWString(e.what()));
        LogConnectionFailure(cause, reason);
        return false;
    }
    // Without a database path the connection layer has said so in the log already.
    return database.IsConnected();
}

// The box of a database that cannot be opened: without it a ride cannot start.
void ShowConnectionFailure(const VDatabaseDescription& description, const std::wstring& reason, wxWindow* parent)
{
    std::wstring text = L"Не удалось подключиться к базе данных \"" + description.name + L"\"";
    if (!reason.empty())
        text += L": " + reason;
    text += L"\nБез базы данных поездку не начать: выберите базу командой \"Подключить БД\" меню \"Настройки\".";
    ShowMessageBox(text, L"Нет соединения с базой данных", wxOK | wxICON_ERROR, parent);
}

} // namespace

VLiveDatabaseSetup ProgramLiveDatabaseSetup(wxWindow* frame)
{
    VLiveDatabaseSetup setup;
    setup.connection = ProgramConnectionContext(frame);
    return setup;
}

std::wstring LiveFrameTitle(const VDatabaseDescription& description, bool connected)
{
    return L"Бортлайн [" + (connected ? description.name : std::wstring(L"нет соединения с базой данных")) + L"]";
}

void CheckLiveDatabaseVersion(int serverGeneration, const std::shared_ptr<VIBDatabase>& database,
                              const VDatabaseDescription& description, const VConnectionContext& context)
{
    // The upgrade scripts need a Firebird 3 server: such a database stays as it is.
    if (serverGeneration == 2 && HasUpgradableSchema(*database))
    {
        ShowFirebird21UpgradeNotice(context);
        return;
    }
    // A schema the check refused stays attached: the rides read their track description from it.
    VConnectionContext keeping = context;
    keeping.keepRefusedSchema = true;
    RemindBackupAndCheck(database, description, keeping);
}

bool ConnectCurrentDatabase(const std::shared_ptr<VIBDatabase>& database, const VDatabaseDescription& description,
                            const VLiveDatabaseSetup& setup, VLiveConnectionCause cause)
{
    const VConnectionContext& context = setup.connection;
    std::wstring reason;
    if (!AttachLogged(*database, description, context, cause, reason))
    {
        if (!description.databasePath.empty())
            ShowConnectionFailure(description, reason, context.parent);
        return false;
    }
    const int generation =
        setup.serverGeneration ? setup.serverGeneration(*database) : database->GetServerGenerationFound();
    try
    {
        CheckLiveDatabaseVersion(generation, database, description, context);
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e, context.parent);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, context.parent);
    }
    return database->IsConnected();
}

bool ChooseLiveDatabase(const std::shared_ptr<VIBDatabase>& database, VSettingsFile& databases, VLiveConfig& config,
                        VLiveDatabaseView& view, const VLiveDatabaseSetup& setup)
{
    if (!ChooseDatabaseEntry(setup.connection.parent, databases, setup.showDatabaseList))
        return false;
    config.LoadDatabase(databases);
    if (database->IsConnected())
        DisconnectDatabase(*database);
    const bool connected =
        ConnectCurrentDatabase(database, *config.RegisteredDatabase, setup, VLiveConnectionCause::CONNECT_COMMAND);
    view.ShowFrameTitle(LiveFrameTitle(*config.RegisteredDatabase, connected));
    return true;
}
