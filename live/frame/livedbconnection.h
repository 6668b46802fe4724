#pragma once

// The main frame's side of its database: the connection to the current database description at
// construction and from "Подключить БД", as the product account (DatabaseAccounts), and the
// checks after each connection (the schema upgrade offer, the backup and check reminders). The
// frame keeps the connection, the database list and the settings and passes them in; every box
// goes through the box function, and no box or log line holds the account's password.

#include "uilib/databasedialogs/databaseconnection.h"

#include <functional>
#include <memory>
#include <string>

class VDatabaseDescription;
class VIBDatabase;
class VOpenBaseDialog;
class VSettingsFile;
struct VLiveConfig;

// What the database steps need of the program besides the database.
struct VLiveDatabaseSetup
{
    // Folders, parent window, maker's address and the upgrade dialog's run.
    VConnectionContext connection;
    // The generation of the server the database is attached to (2 for Firebird 2.1);
    // VIBDatabase::GetServerGenerationFound when empty.
    std::function<int(const VIBDatabase&)> serverGeneration;
    // Shows the database list dialog modally and gives the button that ended it (ShowModal when
    // empty).
    std::function<int(VOpenBaseDialog&)> showDatabaseList;
};

// The setup of the running program (ProgramConnectionContext) over the main frame.
VLiveDatabaseSetup ProgramLiveDatabaseSetup(wxWindow* frame);

// What "Подключить БД" changes on the main frame besides its connection.
class VLiveDatabaseView
{
public:
    virtual ~VLiveDatabaseView() = default;
    virtual void ShowFrameTitle(const std::wstring& title) = 0;
};

// The main frame's title over the current database: "Бортлайн [<name>]" while it is connected;
// without a connection no database is named: "Бортлайн [нет соединения с базой данных]".
std::wstring LiveFrameTitle(const VDatabaseDescription& description, bool connected);

// The checks after each connection. A schema this program can raise (1000 to 1399) on a
// Firebird 2.1 server (generation 2) gets only the notice that the upgrade needs Firebird 3, and
// no reminder; otherwise the upgrade offer with the backup and check reminders
// (RemindBackupAndCheck); a schema the check refuses (below 1000, above 1400) gets its message
// and the reminders and stays attached. A failure of a step is thrown.
void CheckLiveDatabaseVersion(int serverGeneration, const std::shared_ptr<VIBDatabase>& database,
                              const VDatabaseDescription& description, const VConnectionContext& context);

// Who asks for the connection: the log line of a failed one says which.
enum class VLiveConnectionCause
{
    // The main frame's construction: "Не удалось подключиться к текущей базе: ".
    FRAME_START,
    // "Подключить БД": "Не удалось подключиться к базе: ".
    CONNECT_COMMAND
};

// Connects the database to the description (ReconnectDatabase, the notice before a Firebird 2.1
// server included) and runs the checks. A connection that cannot be made is one level-1 log line
// with the reason and a box over the frame that names the database and the reason: the program
// then runs without a database, and the crew must know before a ride (a description without a
// database gives the connection layer's own line and no box). A failure of the checks is shown.
// True when the database is connected afterwards.
bool ConnectCurrentDatabase(const std::shared_ptr<VIBDatabase>& database, const VDatabaseDescription& description,
                            const VLiveDatabaseSetup& setup, VLiveConnectionCause cause);

// "Подключить БД": the database list dialog over the frame; when an entry was opened, the current
// description read again from the list (VLiveConfig::LoadDatabase), the open connection closed,
// the database connected to the description with its checks and the title set by the
// connection (LiveFrameTitle). False, with nothing changed, when the dialog ended otherwise.
bool ChooseLiveDatabase(const std::shared_ptr<VIBDatabase>& database, VSettingsFile& databases, VLiveConfig& config,
                        VLiveDatabaseView& view, const VLiveDatabaseSetup& setup);
