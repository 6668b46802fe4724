#pragma once

// The main frame's side of its database: attaching as the product account, the schema check with
// the upgrade offer, the backup and validation reminders, and filling the road box, the two trees
// and the two database trip lists from a connected database. The frame keeps the connection and
// the windows and passes them in; every question and box goes through the box function, every
// progress window through the factory.

#include "baselib/progress/progresswindow.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"
#include "uilib/tripfiles/tripfilters.h"

#include <functional>
#include <memory>
#include <string>

class VDatabaseDescription;
class VDirectionTree;
class VIBDatabase;
class VOpenBaseDialog;
class VSettingsFile;
class VStationTree;
class VTrailListCtrl;
class VUpdateDBDialog;
class wxItemContainer;
class wxWindow;

// The start of the notice before a Firebird 2.1 server; the maker's web address follows it.
inline constexpr wchar_t FIREBIRD21_NOTICE[] =
    L"Поддержка Firebird 2.1 скоро будет прекращена.\n\nВ следующей версии подключение к БД Firebird 2.1 будет "
    L"невозможно.\nВсе используемые БД необходимо конвертировать в формат Firebird 3\nв соответствии с "
    L"инструкцией, опубликованной на сайте ";

// What the connection steps need of the program besides the database.
struct VConnectionContext
{
    // The main window: the parent of the upgrade dialog, the backup and the second check question.
    wxWindow* parent = nullptr;
    // The running program's file, shown by the upgrade dialog.
    std::wstring programFile;
    // Where ".keeper" (the backup folder) and ".update_dialog" lie.
    VFileName configFolder;
    // The upgrade scripts.
    VFileName sqlFolder;
    // The backup folder when ".keeper" names none.
    VFileName backupFolder;
    // The maker's web address that ends the Firebird 2.1 notice (a setting; empty by default).
    std::wstring makerAddress;
    VTripProgressFactory newProgress = NewProgressWindow;
    // Shows the upgrade dialog modally and gives the button that ended it (ShowModal when empty).
    std::function<int(VUpdateDBDialog&)> showUpgradeDialog;
    // Whether a database at a schema the check refused stays attached after the reminders: the
    // on-board program only reads the track description of a ride from it, and a ride on a car
    // whose database is newer than the program must still find its ways.
    bool keepRefusedSchema = false;
};

// The context of the running program: its folders (VProgramFolders), its file
// (GetProgramFileName) and the maker's address (MakerAddress), the dialogs shown modally.
VConnectionContext ProgramConnectionContext(wxWindow* parent);

// Attaches the database to the description as the product account (DatabaseAccounts), server and
// path as UTF-8, after the notice for a Firebird 2.1 server. Any attachment before is closed
// first; a failure is thrown, its text without the password, and leaves the database detached.
void ReconnectDatabase(VIBDatabase& database, const VDatabaseDescription& description,
                       const VConnectionContext& context);

// The connection of a program that changes trips (admin, report): a statement of its read-write
// transactions waits for a row that another user's transaction holds as long as DB_LOCK_WAIT of
// the report options says at the transaction's start, instead of until that transaction ends.
void BoundLockWaits(VIBDatabase& database);

// Detaches; a failure is shown, not thrown.
void DisconnectDatabase(VIBDatabase& database);

// The box over the context's parent that a database on a Firebird 2.1 server cannot be upgraded,
// ending with the maker's address.
void ShowFirebird21UpgradeNotice(const VConnectionContext& context);

// After each connection: the schema check (an upgrade offered for 1000 to 1399, with the
// database detached while the question is open), then the backup reminder and the validation
// reminder, each run when the user agrees. True when the database is connected at a schema this
// program uses (1000 to 1400); a database that the check refused is detached when the reminders
// are done, also when one of them throws, so that nothing reads or writes a schema this program
// does not know (unless the context keeps it). A failure of a step (a reconnection, the backup)
// is thrown.
bool RemindBackupAndCheck(const std::shared_ptr<VIBDatabase>& database, const VDatabaseDescription& description,
                          const VConnectionContext& context);

// The windows that a connected database fills.
struct VDatabaseViews
{
    // The road box: ALL_ROADS (uilib/trees/tree.h), then the road names.
    wxItemContainer* roadBox = nullptr;
    VDirectionTree* directionTree = nullptr;
    VStationTree* stationTree = nullptr;
    // The main-way (75) and station-way (77) trip lists.
    VTrailListCtrl* trailList = nullptr;
    VTrailListCtrl* stationTrailList = nullptr;
    // Stations without parks shown in the station tree.
    bool stationsWithoutParks = true;
    // The working folder of the trip files, the lists' folder of the stored trips.
    std::wstring tripFolder;
    // The trip dates the user chose: the main-way list reads the trips of these days.
    VDateFilter period;
};

// The connection of the description with its checks, then the road looked up (bound as a
// parameter); every failure is shown and the steps end there. An empty connection text attaches
// nothing and detaches a database still attached, so that the frame is without a database. The
// road name that holds: the given one when the road exists, else ALL_ROADS.
std::wstring ConnectCheckedDatabase(const std::shared_ptr<VIBDatabase>& database,
                                    const VDatabaseDescription& description, const std::wstring& roadName,
                                    const VConnectionContext& context);

// With the database connected: the road box refilled and the road selected (ALL_ROADS when
// the box has no such road), then, under one progress window with a Cancel button, the direction
// tree, list 75, the station tree and list 77. Without a connection nothing changes. The road
// name that holds.
std::wstring FillDatabaseViews(const std::shared_ptr<VIBDatabase>& database, const std::wstring& roadName,
                               const VDatabaseViews& views, const VTripProgressFactory& newProgress);

// Both steps of connecting the frame to its current database: ConnectCheckedDatabase, then
// FillDatabaseViews. The road name that holds.
std::wstring ConnectAndFillDatabase(const std::shared_ptr<VIBDatabase>& database,
                                    const VDatabaseDescription& description, const std::wstring& roadName,
                                    const VConnectionContext& context, const VDatabaseViews& views);

// A road chosen in the road box: under one progress window with a Cancel button, the direction
// tree with all directions and the station tree, both for that road; the database trip lists are
// not read again (the road filters list 75 when the lists are refreshed).
void FillTreesForRoad(const std::shared_ptr<VIBDatabase>& database, const std::wstring& roadName,
                      const VDatabaseViews& views, const VTripProgressFactory& newProgress);

// The station tree filled again for the road with the stations-without-parks flag of the views,
// without a progress window.
void FillStationTree(const std::shared_ptr<VIBDatabase>& database, const std::wstring& roadName,
                     const VDatabaseViews& views);

// At start: the lines of the database list that do not parse, named in one error box (and the
// log); they are left out, and the file keeps a copy of itself before it is next written.
void ReportBrokenDatabaseList(VSettingsFile& databases, wxWindow* parent);

// Shows the database list dialog over the parent (run modally by showDialog, ShowModal when
// empty). True when the user opened an entry: it is then the active one of the settings, which
// the frame connects to; any other end changes nothing.
bool ChooseDatabaseEntry(wxWindow* parent, VSettingsFile& databases,
                         const std::function<int(VOpenBaseDialog&)>& showDialog = {});

// The box "Информация о базе данных" with the description of the connected database.
void ShowDatabaseInfo(VIBDatabase& database);
