/*
 * Takes a database from its description to filled windows: attach, check the schema, remind of
 * backup and validation, look the road up, then load the box, trees and lists. Steps that need the
 * file to themselves detach the database, hold back an exception, attach again and only then let
 * the exception go on. ConnectCheckedDatabase is where failures of the connection steps become
 * message boxes; the helpers below it throw. The road name is handed from step to step and falls
 * back to ALL_ROADS when the road is not found.
 */
#include "uilib/databasedialogs/databaseconnection.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/options/systemoptions.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/endsignals.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/databaseservice.h"
#include "uilib/databasedialogs/makeraddress.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/databasedialogs/schemaupgrade.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/databasedialogs/updatedbdialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/ctrlsub.h>

#include <boost/format.hpp>

#include <locale>

namespace {

constexpr wchar_t OUTDATED_SCHEMA[] = L"Вы используете устаревшую версию базы данных.";
// The forms that go with 1, 2 and 5 days, in that order.
const VNounForms DAYS{L"день", L"дня", L"дней"};

// Runs the action and shows what it throws; false when it threw.
bool ShowingFailure(const std::function<void()>& action)
{
    // Only VException and std::exception are turned into boxes; anything else thrown passes on to
    // the caller.
    try
    {
        action();
        return true;
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
    }
    return false;
}

// Detaches the database when it goes, unless released.
class VDetachGuard
{
public:
    explicit VDetachGuard(VIBDatabase& database) : database(database) {}
    // DisconnectDatabase shows these two kinds of exception instead of throwing them, which
    // matters here: an exception that leaves a destructor ends the program.
    ~VDetachGuard()
    {
        if (armed)
            DisconnectDatabase(database);
    }
    VDetachGuard(const VDetachGuard&) = delete;
    VDetachGuard& operator=(const VDetachGuard&) = delete;

    void Arm() { armed = true; }

private:
    VIBDatabase& database;
    // The guard starts idle: without a call of Arm the destructor leaves the database attached.
    bool armed = false;
};

// The schema step: the check, and for an upgradable schema the question with the database
// detached, reconnected whatever the answer.
void OfferSchemaUpgrade(const std::shared_ptr<VIBDatabase>& database, const VDatabaseDescription& description,
                        const VConnectionContext& context)
{
    // False means there is no upgrade to offer, and the database stays attached as it was.
    if (!CheckDatabaseVersion(*database, false))
        return;
    VUpdateDBDialog dialog(context.parent, database, context.programFile, context.configFolder);
    DisconnectDatabase(*database);
    int answer = wxID_NO;
    // Holds what the dialog throws until the database is attached again; rethrowing at once would
    // skip the reconnection. If the reconnection throws too, its exception is the one the caller
    // gets.
    std::exception_ptr failure;
    try
    {
        answer = context.showUpgradeDialog ? context.showUpgradeDialog(dialog) : dialog.ShowModal();
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    // Connected again on every way out of the dialog.
    ReconnectDatabase(*database, description, context);
    if (failure)
        std::rethrow_exception(failure);
    // The scripts run only after a yes, over the connection just made again. Any other answer, and
    // an upgrade that returns false, ends in the warning about the outdated schema.
    if (answer == wxID_YES && UpdateDatabaseSchema(dialog, context.sqlFolder))
        ShowMessageBox(L"Структура БД успешно обновлена", L"Внимание", wxOK | wxICON_INFORMATION, nullptr);
    else
        ShowMessageBox(OUTDATED_SCHEMA, L"Внимание", wxOK | wxICON_WARNING, nullptr);
}

// The backup folder: Backup_directory of the keeper's settings, else the program's own.
std::wstring KeeperBackupFolder(const VConnectionContext& context)
{
    // The settings are opened anew for each backup, so a folder changed in the meantime is used
    // without a restart.
    VSettingsFile keeper(VFileName(context.configFolder, KEEPER_SETTINGS));
    wxString folder;
    if (!keeper.GetConfig().Read(L"Backup_directory", &folder))
        return context.backupFolder.GetPath();
    return folder.ToStdWstring();
}

// Returns without a question while the backup is not yet due. What BackupDatabase throws goes
// through to the caller, so the validation reminder after it is then not reached.
void RemindBackup(VIBDatabase& database, const VDatabaseDescription& description, const VConnectionContext& context)
{
    if (!database.IsBackupDue(description.backupPeriodDays))
        return;
    const std::wstring question = L"Выполнить резервное копирование?\nВремя с последнего резервного копирования (" +
                                  CountText(database.GetDaysSinceBackup(), DAYS) + L")";
    if (ShowMessageBox(question, L"Рекомендуется резервное копирование", wxYES_NO | wxICON_WARNING, nullptr) != wxYES)
        return;
    BackupDatabase(context.parent, database, KeeperBackupFolder(context), context.newProgress);
}

// Asks twice, because the validation takes long and blocks the database; the second question has
// No as its default button. Everything up to the local-server test leaves the connection
// untouched.
void RemindCheck(VIBDatabase& database, const VDatabaseDescription& description, const VConnectionContext& context)
{
    if (!database.IsCheckDue(description.checkPeriodDays))
        return;
    // -1 stands for a database that was never checked; it gets its own text, as a count of days
    // would make no sense.
    const int days = database.GetDaysSinceCheck();
    const std::wstring question =
        days == -1 ? std::wstring(L"Выполнить проверку БД?\nБД ни разу не проверялась.")
                   : L"Выполнить проверку БД?\nВремя с последней проверки БД: " + CountText(days, DAYS);
    if (ShowMessageBox(question, L"Рекомендуется проверка БД", wxYES_NO | wxICON_WARNING, nullptr) != wxYES)
        return;
    if (ShowMessageBox(L"Проверка БД займет длительное время.\nВо время проверки работа с БД будет невозможна!\n\n"
                       L"Начать проверку БД?",
                       L"Начать проверку БД?", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, context.parent) != wxYES)
        return;
    // The service manager is reached on this computer only: a remote database is refused before
    // it is detached, so that the program keeps its connection.
    if (!IsLocalServer(WStringToUtf8(description.server)))
    {
        ShowErrorMessage(L"Проверка удаленных баз данных не поддерживается.");
        return;
    }
    DisconnectDatabase(database);
    // As with the upgrade dialog, the exception waits until the database is attached again, so a
    // failed validation does not by itself cost the program its connection.
    std::exception_ptr failure;
    try
    {
        CheckLocalDatabase(database, false, context.newProgress);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    ReconnectDatabase(database, description, context);
    if (failure)
        std::rethrow_exception(failure);
    // Reached only when the validation ended without an exception and the reconnection worked, so
    // a validation that threw is not recorded as done.
    RecordDatabaseCheck(database);
}

} // namespace

void BoundLockWaits(VIBDatabase& database)
{
    // Passes a function and not a number: the option is read whenever the database asks for it, so
    // a changed setting needs no second call here.
    database.SetLockWaitSource([] { return VSingleton<VSystemOptions>::Instance().GetLockWaitSeconds(); });
}

// The progress factory, the upgrade dialog hook and keepRefusedSchema keep their defaults; a
// program that wants a refused schema to stay attached sets that flag on the result.
VConnectionContext ProgramConnectionContext(wxWindow* parent)
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    VConnectionContext context;
    context.parent = parent;
    context.programFile = GetProgramFileName().GetPath();
    context.configFolder = folders.GetConfigFolder();
    context.sqlFolder = folders.GetSqlFolder();
    context.backupFolder = folders.GetBackupFolder();
    context.makerAddress = Utf8ToWString(MakerAddress());
    return context;
}

void ReconnectDatabase(VIBDatabase& database, const VDatabaseDescription& description,
                       const VConnectionContext& context)
{
    // An empty server name selects the embedded engine. The test for it comes first in the
    // condition below, so no server is asked for its generation in that case.
    const std::string server = WStringToUtf8(description.server);
    // The embedded engine is the client library's own, a Firebird 3 engine.
    if (!server.empty() && VIBDatabase::GetServerGeneration(server) == 2)
        ShowMessageBox(FIREBIRD21_NOTICE + context.makerAddress, L"Прекращение поддержки Firebird 2.1",
                       wxOK | wxICON_WARNING, context.parent);
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    try
    {
        // The converted path is a temporary that lives until the end of this statement, long
        // enough for the call but not for a pointer kept after it.
        database.Connect(server.c_str(), WStringToUtf8(description.databasePath).c_str(),
                         accounts.applicationUser.c_str(), accounts.applicationPassword.c_str(), false);
        // The client's first attachment puts its own signal handlers in place.
        RenewEndSignals();
    }
    catch (...)
    {
        // The connection record reads the schema after the attachment: a file of another schema
        // fails there with the attachment made, which must not stay.
        if (database.IsConnected())
            DisconnectDatabase(database);
        // Passes on the exception of the connection itself; a failure of the detaching above has
        // already been shown and does not replace it.
        throw;
    }
}

void DisconnectDatabase(VIBDatabase& database)
{
    ShowingFailure([&] { database.Disconnect(); });
}

void ShowFirebird21UpgradeNotice(const VConnectionContext& context)
{
    ShowMessageBox(L"Обновление БД возможно только в Firebird 3!\n\nПоддержка Firebird 2.1 скоро будет прекращена.\nВсе "
                   L"используемые БД необходимо конвертировать в формат Firebird 3\nв соответствии с инструкцией, "
                   L"опубликованной на сайте " +
                       context.makerAddress,
                   L"Прекращение поддержки Firebird 2.1", wxOK | wxICON_WARNING, context.parent);
}

// Reads the version before and after the upgrade offer, decides from the second reading whether
// the program can use the schema, and only then runs the reminders. The result is settled before
// the reminders, so their answers do not change it.
bool RemindBackupAndCheck(const std::shared_ptr<VIBDatabase>& database, const VDatabaseDescription& description,
                          const VConnectionContext& context)
{
    // Declared ahead of the steps so that, once armed, it detaches on a normal return as well as
    // on an exception.
    VDetachGuard detach(*database);
    // Stays -1 when the version cannot be read, which makes the database unusable below and skips
    // both reminders.
    int version = -1;
    try
    {
        version = database->GetSchemaVersion();
    }
    catch (...)
    {
        // The check below reads the version again and shows why it cannot.
    }
    OfferSchemaUpgrade(database, description, context);
    // An accepted upgrade may have changed the version, so the first reading is out of date here.
    if (version >= 0)
        version = database->GetSchemaVersion();
    // With bounds of 1000 and 1400, a database left at 1200 after a declined upgrade is usable but
    // gets no indices, one at 1400 gets them, and one at 1401 is refused.
    const bool usable = database->IsConnected() && version >= OLDEST_SCHEMA_VERSION && version <= TARGET_SCHEMA_VERSION;
    // A database of this version, upgraded just now or long ago, gets the indices that the
    // schema of this program adds.
    if (usable && version == TARGET_SCHEMA_VERSION)
        AddMissingSchemaIndices(*database, context.sqlFolder);
    // Armed before the reminders, not after them, so that an exception in one of them still
    // detaches a refused database. Until then it stays attached, because the reminders run for a
    // refused schema too.
    if (!usable && !context.keepRefusedSchema)
        detach.Arm();
    // A database whose version cannot be read has said why once already.
    if (database->IsConnected() && version >= 0)
    {
        RemindBackup(*database, description, context);
        RemindCheck(*database, description, context);
    }
    return usable;
}

std::wstring ConnectCheckedDatabase(const std::shared_ptr<VIBDatabase>& database,
                                    const VDatabaseDescription& description, const std::wstring& roadName,
                                    const VConnectionContext& context)
{
    if (description.GetConnectionString().empty())
    {
        DisconnectDatabase(*database);
        return roadName;
    }
    // Starts as the given name and changes only when the lookup finds no row. A failed connection,
    // a refused schema or a failed query therefore leaves the caller's road as it was.
    std::wstring road = roadName;
    ShowingFailure([&] {
        ReconnectDatabase(*database, description, context);
        // Leaves only the lambda: the road is not looked up in a schema that the program cannot
        // use.
        if (!RemindBackupAndCheck(database, description, context))
            return;
        VTransactionGuard transaction(*database);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction.Get(), "select id from adm_road where name = ?",
                                         {VIBField::FromText(roadName)}, rows);
        if (rows.GetRowCount() == 0)
            road = ALL_ROADS;
        transaction.Commit();
    });
    return road;
}

// Loads the windows one after another under a single progress window. The road query shows its own
// failure and the loading goes on; what the tree and list loaders throw reaches the caller.
std::wstring FillDatabaseViews(const std::shared_ptr<VIBDatabase>& database, const std::wstring& roadName,
                               const VDatabaseViews& views, const VTripProgressFactory& newProgress)
{
    if (!database->IsConnected())
        return roadName;
    views.roadBox->Clear();
    // Added before the query runs, so the box has an entry to select even when the query fails.
    views.roadBox->Append(ALL_ROADS);
    ShowingFailure([&] {
        VTransactionGuard transaction(*database);
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction.Get(), "select adm_road.name as rName from adm_road", rows);
        for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            views.roadBox->Append(rows.GetValue(row, 0).ToString(std::locale::classic()));
        transaction.Commit();
    });
    std::wstring road = roadName;
    // The search is case-sensitive: a name that differs from the stored one only in case counts as
    // not found.
    int index = views.roadBox->FindString(road, true);
    if (index == wxNOT_FOUND)
    {
        road = ALL_ROADS;
        // The position of ALL_ROADS, which was the first entry appended.
        index = 0;
    }
    views.roadBox->SetSelection(index);

    VProgressBox progress(newProgress(1, L"Загрузка направлений", true));
    views.directionTree->LoadDirections(database, true, &progress, road);
    // Retitles the shared window and sets its range again for the next loader. The window can be
    // absent, hence the test before the title; the last call passes false and so does not put the
    // position back to the start.
    const auto stage = [&progress](const wchar_t* title, bool fromStart) {
        if (VProgressInterface* window = progress.GetInterface())
            window->SetTitle(title);
        progress.SetRange(0, 100);
        if (fromStart)
            progress.SetPosition(0, 0);
    };
    stage(L"Загрузка списка поездок", true);
    views.trailList->LoadFromDatabase(database, progress.GetInterface(), views.tripFolder, views.period);
    stage(L"Загрузка станций", true);
    views.stationTree->LoadStations(database, views.stationsWithoutParks, &progress, road);
    stage(L"Загрузка списка поездок", false);
    views.stationTrailList->LoadFromDatabase(database, progress.GetInterface(), views.tripFolder);
    return road;
}

// The road from the first step is the input of the second. When the connection failed, the second
// step finds the database detached and returns that road with the windows unchanged.
std::wstring ConnectAndFillDatabase(const std::shared_ptr<VIBDatabase>& database,
                                    const VDatabaseDescription& description, const std::wstring& roadName,
                                    const VConnectionContext& context, const VDatabaseViews& views)
{
    const std::wstring road = ConnectCheckedDatabase(database, description, roadName, context);
    return FillDatabaseViews(database, road, views, context.newProgress);
}

// Takes the road as given, without looking it up or testing the connection; the caller passes a
// name from the road box and an attached database.
void FillTreesForRoad(const std::shared_ptr<VIBDatabase>& database, const std::wstring& roadName,
                      const VDatabaseViews& views, const VTripProgressFactory& newProgress)
{
    VProgressBox progress(newProgress(1, L"Загрузка направлений", true));
    views.directionTree->LoadDirections(database, true, &progress, roadName);
    if (VProgressInterface* window = progress.GetInterface())
        window->SetTitle(L"Загрузка станций");
    progress.SetRange(0, 100);
    progress.SetPosition(0, 0);
    views.stationTree->LoadStations(database, views.stationsWithoutParks, &progress, roadName);
}

void FillStationTree(const std::shared_ptr<VIBDatabase>& database, const std::wstring& roadName,
                     const VDatabaseViews& views)
{
    // The null pointer stands for no progress window.
    views.stationTree->LoadStations(database, views.stationsWithoutParks, nullptr, roadName);
}

void ReportBrokenDatabaseList(VSettingsFile& databases, wxWindow* parent)
{
    // The same list of broken entries serves the decision and the text, so the box names exactly
    // what was judged.
    const std::vector<VDatabaseEntry> broken = FindBrokenDatabaseEntries(databases);
    if (IsDatabaseListDamaged(databases, broken))
        ShowErrorMessage(BrokenDatabaseEntriesText(databases, broken), parent);
}

bool ChooseDatabaseEntry(wxWindow* parent, VSettingsFile& databases,
                         const std::function<int(VOpenBaseDialog&)>& showDialog)
{
    VOpenBaseDialog dialog(parent, true, databases);
    // A hook that replaces ShowModal must return the button's id; anything but wxID_OPEN counts as
    // not opened.
    return (showDialog ? showDialog(dialog) : dialog.ShowModal()) == wxID_OPEN;
}

void ShowDatabaseInfo(VIBDatabase& database)
{
    ShowMessageBox(GetDatabaseInfo(database), L"Информация о базе данных", wxOK | wxICON_INFORMATION, nullptr);
}
