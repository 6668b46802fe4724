/*
 * Checks the live settings over real files: a test writes bytes into a scratch folder, builds a
 * VLiveConfig on a store for that path and compares items, saved bytes or log lines. Other tests
 * check the records that the Make methods hand to the ride and the network threads. The database
 * comes from a separate list through LoadDatabase and stays out of the settings file. A test
 * writes its file before it calls Store(), because the config is expected to show what the file
 * held then. The last tests follow the print flags, shared between a config and the holders of
 * GetPrintFlags().
 */
#include "live/settings/liveconfig.h"

#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "live/control/commandthread.h"
#include "live/coordserver/coordserver.h"
#include "live/receiver/livereceiver.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The UTF-8 byte order mark. A saved file begins with it, while several tests feed files without
// it, so reading has to work both ways.
const std::string BOM = "\xEF\xBB\xBF";

// Every key with its designed default, as the first save writes them.
const std::string DEFAULT_FILE = BOM +
                                 "AllOvrsTogether=0\r\n"
                                 "AutoStartConfirmCoord=1\r\n"
                                 "BroadcastAddress=255.255.255.255\r\n"
                                 "BroadcastPort=2423\r\n"
                                 "BuildRoutes=0\r\n"
                                 "BuildStations=0\r\n"
                                 "ChrouteButton=1\r\n"
                                 "ChrouteWriteImmediately=1\r\n"
                                 "CommitStopRide=1\r\n"
                                 "CompactMode=0\r\n"
                                 "ConfirmCoord=0\r\n"
                                 "ControlAddress=0.0.0.0\r\n"
                                 "ControlMessages=0\r\n"
                                 "ControlPort=2424\r\n"
                                 "ControlSenders=\r\n"
                                 "CoordServerAddress=0.0.0.0\r\n"
                                 "CoordServerConnections=16\r\n"
                                 "CoordServerPort=12500\r\n"
                                 "DataSource=0\r\n"
                                 "DebugLogging=1\r\n"
                                 "ErrorMsgbox=0\r\n"
                                 "ExpandedMode=0\r\n"
                                 "ExpressBell=0\r\n"
                                 "ExtraChrouteKeepGoing=1\r\n"
                                 "INMFilePath=\r\n"
                                 "ImmediateChroute=0\r\n"
                                 "IndicateOptSwitches=1\r\n"
                                 "IndicateOvrs=0\r\n"
                                 "LogSyncMessages=0\r\n"
                                 "MCHFilePath=\r\n"
                                 "Maximized=1\r\n"
                                 "PacketFormat=0\r\n"
                                 "PrintFolder=\r\n"
                                 "PrintingExtra=0\r\n"
                                 "PrintingExtra2330=0\r\n"
                                 "PrintingGeometry=0\r\n"
                                 "Recv1=\r\n"
                                 "Recv2=\r\n"
                                 "Recv3=\r\n"
                                 "Recv4=\r\n"
                                 "Recv5=\r\n"
                                 "Recv6=\r\n"
                                 "RecvPort=15998\r\n"
                                 "RestrictionBell=0\r\n"
                                 "Sensor=\r\n"
                                 "SensorCoord=1\r\n"
                                 "SensorPort=12345\r\n"
                                 "StartBridge=0\r\n"
                                 "StartFromButton=1\r\n"
                                 "StartKMS=1\r\n"
                                 "StartPicket=0\r\n"
                                 "StartRideWinHeight=-1\r\n"
                                 "StartRideWinWidth=-1\r\n"
                                 "StartStation=0\r\n"
                                 "StartSwitch=0\r\n"
                                 "TypeOfTrail=-1\r\n"
                                 "WaySelection=\r\n"
                                 "WindowHeight=-1\r\n"
                                 "WindowWidth=-1\r\n";

// A ".realtime" and a ".databases" in a folder of their own.
class VLiveConfigTest : public ::testing::Test
{
protected:
    std::filesystem::path File() const { return folder / ".realtime"; }
    // Each call makes a new store over the same path. Two configs built from two calls share
    // nothing but the file, which is how the tests prove that a value really reached it.
    std::shared_ptr<VFileConfig> Store() const { return std::make_shared<VFileConfig>(FromFsPath(File())); }
    VFileName DatabasesPath() const { return VFileName(FromFsPath(folder / ".databases")); }

    // GoogleTest builds a new fixture object for each test, so one test's files are not seen by
    // the next.
    VScratchFolder folder;
};

} // namespace

TEST_F(VLiveConfigTest, NoFileGivesTheDefaultsAndTheFirstSaveWritesEveryKeyInOrder)
{
    // Nothing has written the file yet, so every value below is a designed default.
    VLiveConfig config(Store());
    EXPECT_TRUE(config.Maximized.value);
    // The value alone cannot tell a default from a stored "1"; found is what keeps the two apart.
    EXPECT_FALSE(config.Maximized.found);
    EXPECT_EQ(config.ChrouteButton.value, 1);
    EXPECT_EQ(config.TypeOfTrail.value, -1);
    EXPECT_EQ(config.Sensor.value, L"");
    EXPECT_EQ(config.Database.value, L"");
    EXPECT_EQ(config.RegisteredDatabase->name, L"");
    // Before LoadDatabase the record exists but is empty, so it can be read without a null check,
    // and its periods ask for no reminders.
    EXPECT_EQ(config.RegisteredDatabase->backupPeriodDays, NEVER_REMIND);
    EXPECT_EQ(config.RegisteredDatabase->checkPeriodDays, NEVER_REMIND);
    // The capture has to exist before the call whose lines are checked.
    const VDebugLogCapture log;
    EXPECT_TRUE(config.Save());
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"LIVE CONFIG = NOT NULL"));
    // The comparison is byte for byte, so it also fixes the line ends and the order of keys. The
    // order goes by character code, not by alphabet: "INMFilePath" comes before "ImmediateChroute"
    // because a capital N sorts before a small m.
    EXPECT_EQ(ReadBytes(File()), DEFAULT_FILE);
}

// Without a store every item is unnamed at its default, and nothing reaches a file.
TEST_F(VLiveConfigTest, ADefaultInstanceHasTheDefaultsAndSavesNothing)
{
    VLiveConfig config;
    EXPECT_EQ(config.store, nullptr);
    EXPECT_TRUE(config.IndicateOptSwitches.value);
    EXPECT_TRUE(config.ExtraChrouteKeepGoing.value);
    EXPECT_EQ(config.WindowWidth.value, -1);
    EXPECT_EQ(config.SensorPort.value, 12345);
    EXPECT_EQ(config.BroadcastAddress.value, L"255.255.255.255");
    EXPECT_EQ(config.Maximized.name, L"");
    // An item without a name has no key to write under, so Write() reports false instead of
    // touching a store.
    EXPECT_FALSE(config.Maximized.Write());
    EXPECT_FALSE(config.IsLoaded());
    const VDebugLogCapture log;
    EXPECT_FALSE(config.Save());
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"LIVE CONFIG = NULL"));
}

// One file text and what a flag and a number must hold after it is read. The defaults of the two
// items, true and -1, differ from what a failed conversion gives, so falling back to a default and
// misreading a text cannot be confused.
struct VReadCase
{
    const char* line;
    bool maximized;
    bool maximizedFound;
    int windowWidth;
    bool windowWidthFound;
};

// A flag is true for "1" only; a number is read from the text's start; a key that is missing
// keeps the default and is not found.
TEST_F(VLiveConfigTest, ItemsReadTheirTextsAsTheirTypes)
{
    // A key that is present never falls back to the default, however odd its text: "x" gives 0 and
    // not -1, and "true" gives false although the default is true. "12a" stops at the letter and
    // gives 12, and the spaces around 640 do no harm. The last two lines leave out one key each to
    // show the default with found at false.
    const VReadCase cases[] = {
        {"Maximized=1\nWindowWidth=800", true, true, 800, true},
        {"Maximized=true\nWindowWidth=12a", false, true, 12, true},
        {"Maximized=0\nWindowWidth=x", false, true, 0, true},
        {"Maximized=2\nWindowWidth=-7", false, true, -7, true},
        {"WindowWidth= 640 ", true, false, 640, true},
        {"Maximized=0", false, true, -1, false},
    };
    for (const VReadCase& c : cases)
    {
        // Replaces the text of the previous pass, and has to come before Store() so that the new
        // config reads this case.
        WriteBytes(File(), c.line);
        const VLiveConfig config(Store());
        EXPECT_EQ(config.Maximized.value, c.maximized) << c.line;
        EXPECT_EQ(config.Maximized.found, c.maximizedFound) << c.line;
        EXPECT_EQ(config.WindowWidth.value, c.windowWidth) << c.line;
        EXPECT_EQ(config.WindowWidth.found, c.windowWidthFound) << c.line;
    }
}

// Keys the settings do not know stay as read, changed values are written, the rest of the file
// comes back in key order.
TEST_F(VLiveConfigTest, AnUnknownKeySurvivesASaveAndChangesReachTheFile)
{
    // The file mixes a key the settings do not have, one they do, and a key inside a section. On
    // saving, the section header is gone and its key comes back as the flat "Section/k".
    WriteBytes(File(), BOM + "ZzOld=kept value\r\nMaximized=0\r\n[Section]\r\nk=v\r\n");
    VLiveConfig config(Store());
    EXPECT_FALSE(config.Maximized.value);
    config.StartRideWinWidth.value = 1024;
    // Text outside ASCII shows that the wide string is stored as UTF-8: the four Cyrillic letters
    // become the eight bytes expected below.
    config.WaySelection.value = L"Путь 2";
    ASSERT_TRUE(config.Save());
    const std::string bytes = ReadBytes(File());
    // The line ends on both sides make each match a whole line, so a key that merely ends in the
    // same letters does not count. This works because none of these keys sorts first; the first
    // line follows the byte order mark and has no line end before it.
    for (const std::string line : {"\r\nZzOld=kept value\r\n", "\r\nMaximized=0\r\n", "\r\nSection/k=v\r\n",
                                   "\r\nStartRideWinWidth=1024\r\n",
                                   "\r\nWaySelection=\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C 2\r\n"})
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    // Read again, the file gives the same settings.
    const VLiveConfig again(Store());
    EXPECT_EQ(again.StartRideWinWidth.value, 1024);
    EXPECT_EQ(again.WaySelection.value, L"Путь 2");
    // The unknown key has no item of its own, so it is asked from the store directly.
    EXPECT_EQ(again.store->GetString(L"ZzOld", L""), L"kept value");
}

// Settings that could not be read are never replaced by defaults, however often they are saved.
TEST_F(VLiveConfigTest, AnInvalidFileIsNeverOverwritten)
{
    // The section header in the last line is not closed. The two good lines before it are not used
    // either: the checks below expect the defaults, not Maximized=0 or the address.
    const std::string bytes = BOM + "Maximized=0\r\nSensor=10.0.0.5\r\n[broken\r\n";
    WriteBytes(File(), bytes);
    VLiveConfig config(Store());
    EXPECT_TRUE(config.Maximized.value);
    EXPECT_EQ(config.Sensor.value, L"");
    // Taken after the config is built and before the first save, so any difference found later
    // comes from Save().
    const VFileState before = StateOf(File());
    const VDebugLogCapture log;
    // Repeated because a refused save must not clear the mark that the file was not read;
    // otherwise the second attempt would replace the user's file with defaults.
    for (int i = 0; i < 3; ++i)
    {
        config.Sensor.value = L"10.0.0.9";
        EXPECT_FALSE(config.Save());
    }
    EXPECT_EQ(StateOf(File()), before);
    EXPECT_EQ(ReadBytes(File()), bytes);
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN,
                        L"Файл настроек " + FromFsPath(File()) + L" не перезаписан: он не был прочитан"));
}

TEST_F(VLiveConfigTest, TheReceiversAreTheNonEmptyOnesInOrder)
{
    // The keys stand in the file as 5, 2, yet the result is 2, 5: the order follows the number in
    // the key and not the place in the file.
    WriteBytes(File(), "Recv5=10.0.0.5\nRecv2=10.0.0.2\n");
    VLiveConfig config(Store());
    EXPECT_EQ(config.GetReceivers(), (std::vector<std::wstring>{L"10.0.0.2", L"10.0.0.5"}));
    // The list is made from the current item values at each call, so edits show at once without a
    // save. Filling the first and clearing the fifth turns {2, 5} into {1, 2}, with no empty
    // places left in between.
    config.Recv1.value = L"10.0.0.1";
    config.Recv5.value.clear();
    EXPECT_EQ(config.GetReceivers(), (std::vector<std::wstring>{L"10.0.0.1", L"10.0.0.2"}));
}

// A copy shares the store and the database record; whether the settings are loaded stays with
// each instance.
TEST_F(VLiveConfigTest, ACopySharesTheStoreAndTheDatabaseButNotTheLoadedFlag)
{
    WriteBytes(File(), "Sensor=10.0.0.5\n");
    VLiveConfig loaded(Store());
    loaded.SetLoaded();
    const VLiveConfig copy(loaded);
    // Compares the pointers, not the contents: both configs must hold the very same store object.
    EXPECT_EQ(copy.store, loaded.store);
    EXPECT_EQ(copy.RegisteredDatabase, loaded.RegisteredDatabase);
    EXPECT_EQ(copy.Sensor.value, L"10.0.0.5");
    EXPECT_EQ(copy.Sensor.name, L"Sensor");
    EXPECT_TRUE(copy.Sensor.found);
    // The source was marked as loaded, so a flag that was copied along would show here.
    EXPECT_FALSE(copy.IsLoaded());

    // Assignment is checked in both directions. A loaded target stays loaded when it takes an
    // instance that is not, and a target that is not loaded stays so when it takes a loaded one,
    // while the items and the store come from the source.
    VLiveConfig target;
    target.SetLoaded();
    target = VLiveConfig(Store());
    EXPECT_TRUE(target.IsLoaded());
    EXPECT_EQ(target.Sensor.value, L"10.0.0.5");
    VLiveConfig fresh;
    fresh = loaded;
    EXPECT_FALSE(fresh.IsLoaded());
    EXPECT_EQ(fresh.store, loaded.store);
    // The copy's save writes through the shared store.
    fresh.Sensor.value = L"10.0.0.7";
    // Asking the store through the other config proves the sharing: the value was set on one
    // instance and is found through the one it was assigned from.
    ASSERT_TRUE(fresh.Save());
    EXPECT_EQ(loaded.store->GetString(L"Sensor", L""), L"10.0.0.7");
}

// The singleton lives for the whole process and is shared with other tests, so its loaded flag is
// remembered first and put back at the end.
TEST_F(VLiveConfigTest, TheProcessInstanceIsRefusedUntilLoaded)
{
    VLiveConfig& instance = VSingleton<VLiveConfig>::Instance();
    const bool wasLoaded = instance.IsLoaded();
    instance.SetLoaded(false);
    try
    {
        // Has to throw here. If it returns, the next line records the failure and the test goes on
        // to restore the flag.
        VSingleton<VLiveConfig>::CheckInitialized(instance);
        ADD_FAILURE() << "no error";
    }
    catch (const std::exception& e)
    {
        // Looks for a part of the message, so that other text around it does not matter.
        EXPECT_NE(std::string(e.what()).find("Object VLiveConfig is not initialaized."), std::string::npos)
            << e.what();
    }
    instance.SetLoaded();
    // Once loaded, the check hands back the same object and not a copy, which the addresses prove.
    EXPECT_EQ(&VSingleton<VLiveConfig>::CheckInitialized(instance), &instance);
    instance.SetLoaded(wasLoaded);
}

TEST_F(VLiveConfigTest, TheDatabaseIsTheActiveEntryOfTheList)
{
    {
        // The block ends this object before a second one is opened on the same path, so the entry
        // checked below has to come from the file.
        VSettingsFile databases(DatabasesPath());
        VDatabaseDescription first;
        first.name = L"Основная";
        first.server = L"server";
        first.databasePath = L"/data/main.fdb";
        first.tripFolder = L"/data/trips";
        first.backupPeriodDays = 7;
        first.checkPeriodDays = 30;
        // Storing an entry under a number does not make it the active one; OpenDatabaseEntry does
        // that for number 1 in the next line.
        WriteDatabaseEntry(databases.GetConfig(), 1, first);
        OpenDatabaseEntry(databases, 1);
    }
    VLiveConfig config(Store());
    VSettingsFile databases(DatabasesPath());
    config.LoadDatabase(databases);
    // The active entry is one line of six fields parted by semicolons: name, server, database
    // path, trip folder, backup period and check period.
    EXPECT_EQ(config.Database.value, L"Основная;server;/data/main.fdb;/data/trips;7;30");
    EXPECT_TRUE(config.Database.found);
    // The item keeps an empty name although it was found. Without a key it is not written on
    // saving, which the last check of this test confirms.
    EXPECT_EQ(config.Database.name, L"");
    ASSERT_NE(config.RegisteredDatabase, nullptr);
    EXPECT_EQ(config.RegisteredDatabase->name, L"Основная");
    EXPECT_EQ(config.RegisteredDatabase->server, L"server");
    EXPECT_EQ(config.RegisteredDatabase->databasePath, L"/data/main.fdb");
    EXPECT_EQ(config.RegisteredDatabase->tripFolder, L"/data/trips");
    EXPECT_EQ(config.RegisteredDatabase->backupPeriodDays, 7);
    EXPECT_EQ(config.RegisteredDatabase->checkPeriodDays, 30);
    // The database is not one of the settings of ".realtime".
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadBytes(File()).find("Database"), std::string::npos);
}

// Without a file named, the list is the one of the config folder.
TEST_F(VLiveConfigTest, TheDatabaseListIsTheOneOfTheConfigFolder)
{
    const VFileName path(VProgramFolders::Instance().GetConfigFolder(), DATABASES_SETTINGS);
    const std::filesystem::path file = ToFsPath(path.GetPath());
    // This path lies outside the scratch folder. The assertion ends the test before the write and
    // the remove below could destroy a list that is already there.
    ASSERT_FALSE(std::filesystem::exists(file)) << "the test home holds a database list";
    // Four fields and an empty server. The periods are left out, and the backup period is then
    // expected to be 7, not NEVER_REMIND as in the empty record.
    WriteBytes(file, "Database=Тестовая;;/data/test.fdb;/data/trips\n");
    VLiveConfig config;
    config.LoadDatabase();
    // The values are already in the config, so the file goes before the checks and does not stay
    // behind in the shared folder for later tests.
    std::filesystem::remove(file);
    EXPECT_EQ(config.Database.value, L"Тестовая;;/data/test.fdb;/data/trips");
    EXPECT_EQ(config.RegisteredDatabase->name, L"Тестовая");
    EXPECT_EQ(config.RegisteredDatabase->databasePath, L"/data/test.fdb");
    EXPECT_EQ(config.RegisteredDatabase->backupPeriodDays, 7);
}

// A list without an active entry and one whose active line does not parse give the empty record;
// the earlier record stays whole for whoever holds it.
TEST_F(VLiveConfigTest, NoActiveEntryOrABrokenOneGivesTheEmptyRecord)
{
    // The text of a list, then what the config must show after loading it: whether an active line
    // was found, that line, and whether an error was logged.
    struct VCase
    {
        const char* file;
        bool found;
        const wchar_t* line;
        bool logged;
    };
    // The first list has a numbered entry but no active "Database" line, which is a normal state
    // and logs nothing. The second has an active line of two fields only: the raw text is kept and
    // counts as found, but the record is empty and one error is logged.
    for (const VCase& c : {VCase{"Database1=a;;/a.fdb;/a\n", false, L"", false},
                           VCase{"Database=only;two\n", true, L"only;two", true}})
    {
        VLiveConfig config;
        // A good entry is loaded first, so that an empty record afterwards proves a replacement
        // and not just a start value.
        WriteBytes(ToFsPath(DatabasesPath().GetPath()), "Database=old;;/old.fdb;/old\n");
        VSettingsFile old(DatabasesPath());
        config.LoadDatabase(old);
        // Holds the record across the second load. LoadDatabase has to put a new record in place;
        // clearing this one would pull the data from under whoever still uses it.
        const std::shared_ptr<VDatabaseDescription> held = config.RegisteredDatabase;
        WriteBytes(ToFsPath(DatabasesPath().GetPath()), c.file);
        // A new object is opened after the file was rewritten, so that the second load sees the
        // new text.
        VSettingsFile databases(DatabasesPath());
        const VDebugLogCapture log;
        config.LoadDatabase(databases);
        EXPECT_EQ(config.Database.found, c.found) << c.file;
        EXPECT_EQ(config.Database.value, c.line) << c.file;
        EXPECT_EQ(config.RegisteredDatabase->name, L"") << c.file;
        EXPECT_EQ(config.RegisteredDatabase->databasePath, L"") << c.file;
        EXPECT_EQ(config.RegisteredDatabase->backupPeriodDays, NEVER_REMIND) << c.file;
        EXPECT_EQ(held->name, L"old") << c.file;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), c.logged ? 1u : 0u) << c.file;
    }
}

// The ride takes the items it reads from the settings.
TEST_F(VLiveConfigTest, TheRideRecordIsFilledFromTheSettings)
{
    // Every value here differs from its default, so an item that MakeRideSettings forgets or swaps
    // shows up as a failed check below.
    WriteBytes(File(), "Recv1=10.0.0.1\nRecv6=10.0.0.6\nPacketFormat=1\nImmediateChroute=1\n"
                       "ExtraChrouteKeepGoing=0\nChrouteButton=3\nConfirmCoord=1\nAutoStartConfirmCoord=0\n"
                       "StartFromButton=0\nSensorCoord=0\nStartKMS=0\nStartStation=1\nStartSwitch=1\n"
                       "StartPicket=1\nStartBridge=1\nControlMessages=1\nRecvPort=16000\n"
                       "CoordServerPort=12600\nBroadcastPort=2500\nBroadcastAddress=10.255.255.255\n"
                       "ControlPort=2525\nIndicateOptSwitches=0\n");
    // The config is a temporary that ends with this statement, so the record must stay usable
    // without it.
    const VLiveRideSettings ride = VLiveConfig(Store()).MakeRideSettings();
    // Unlike GetReceivers(), the record keeps all the places: the first and the sixth address stay
    // at their positions with empty strings between them.
    EXPECT_EQ(ride.receivers,
              (std::array<std::wstring, LIVE_RECEIVER_COUNT>{L"10.0.0.1", L"", L"", L"", L"", L"10.0.0.6"}));
    EXPECT_EQ(ride.packetFormat, 1);
    EXPECT_TRUE(ride.immediateChroute);
    EXPECT_FALSE(ride.extraChrouteKeepGoing);
    EXPECT_EQ(ride.chrouteButton, 3);
    EXPECT_TRUE(ride.confirmCoord);
    EXPECT_FALSE(ride.autoStartConfirmCoord);
    EXPECT_FALSE(ride.startFromButton);
    EXPECT_FALSE(ride.sensorCoord);
    EXPECT_FALSE(ride.startKms);
    EXPECT_TRUE(ride.startStation);
    EXPECT_TRUE(ride.startSwitch);
    EXPECT_TRUE(ride.startPicket);
    EXPECT_TRUE(ride.startBridge);
    EXPECT_TRUE(ride.controlMessages);
    EXPECT_FALSE(ride.indicateOptSwitches);
    // No key in the file above stands for this one; a record made from settings alone starts with
    // it false.
    EXPECT_FALSE(ride.startedByControl);
    EXPECT_EQ(ride.receiverPort, 16000);
    EXPECT_EQ(ride.coordServerPort, 12600);
    EXPECT_EQ(ride.broadcastPort, 2500);
    EXPECT_EQ(ride.broadcastAddress, L"10.255.255.255");
    EXPECT_EQ(ride.controlPort, 2525);
}

TEST_F(VLiveConfigTest, TheNetworkThreadsTakeTheirDefaultsOrTheSettings)
{
    // There is no file yet, so this part checks the defaults as they pass through the Make
    // methods.
    const VLiveConfig defaults(Store());
    const VLiveReceiverSettings receiver = defaults.MakeReceiverSettings();
    EXPECT_EQ(receiver.host, L"");
    EXPECT_EQ(receiver.port, 12345);
    const VLiveCoordServerSettings server = defaults.MakeCoordServerSettings();
    EXPECT_EQ(server.address, L"0.0.0.0");
    EXPECT_EQ(server.port, 12500);
    EXPECT_EQ(server.maxConnections, 16u);
    const VControlReceiverSettings control = defaults.MakeControlReceiverSettings();
    EXPECT_EQ(control.address, "0.0.0.0");
    EXPECT_EQ(control.port, 2424);
    // The empty text of ControlSenders must give an empty list, not a list with one empty address.
    EXPECT_TRUE(control.allowedSenders.empty());
    const VLiveRideSettings ride = defaults.MakeRideSettings();
    EXPECT_EQ(ride.receiverPort, 15998);
    EXPECT_EQ(ride.broadcastAddress, L"255.255.255.255");
    EXPECT_EQ(ride.broadcastPort, 2423);

    // The ports sit on the edges of the valid range: 0, 1 and 65535 are all taken as they are,
    // without falling back to a default.
    WriteBytes(File(), "Sensor=pc1\nSensorPort=0\nCoordServerAddress=127.0.0.1\nCoordServerPort=1\n"
                       "CoordServerConnections=3\nControlAddress=127.0.0.1\nControlPort=65535\n"
                       "ControlSenders=10.0.0.1, 10.0.0.2;10.0.0.3  ,\n");
    const VLiveConfig set(Store());
    EXPECT_EQ(set.MakeReceiverSettings().host, L"pc1");
    EXPECT_EQ(set.MakeReceiverSettings().port, 0);
    EXPECT_EQ(set.MakeCoordServerSettings().address, L"127.0.0.1");
    EXPECT_EQ(set.MakeCoordServerSettings().port, 1);
    EXPECT_EQ(set.MakeCoordServerSettings().maxConnections, 3u);
    EXPECT_EQ(set.MakeControlReceiverSettings().address, "127.0.0.1");
    EXPECT_EQ(set.MakeControlReceiverSettings().port, 65535);
    // Commas and semicolons both part the addresses, spaces around them are dropped, and the empty
    // piece after the last comma adds no entry.
    EXPECT_EQ(set.MakeControlReceiverSettings().allowedSenders,
              (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
}

// A port out of range or no connection at all would leave the program without its peer: the
// default is taken and the line names the setting.
TEST_F(VLiveConfigTest, AValueOutOfRangeGivesTheDefault)
{
    // 65536 is one above the largest port and -1 one below the smallest, while 0 is wrong for the
    // connections although it is valid as a port.
    WriteBytes(File(), "SensorPort=65536\nRecvPort=-1\nCoordServerConnections=0\n");
    const VLiveConfig config(Store());
    // Created after the config, so the lines below come from the Make calls and not from reading
    // the file.
    const VDebugLogCapture log;
    EXPECT_EQ(config.MakeReceiverSettings().port, 12345);
    EXPECT_EQ(config.MakeRideSettings().receiverPort, 15998);
    EXPECT_EQ(config.MakeCoordServerSettings().maxConnections, 16u);
    // The whole list is compared, so it also fixes that each bad value logs one line, in the order
    // of the calls above.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Недопустимый порт SensorPort=65536, используется 12345",
                                         L"Недопустимый порт RecvPort=-1, используется 15998",
                                         L"Недопустимое число подключений CoordServerConnections=0, "
                                         L"используется 16"}));
}

// The print flags a ride holds follow the switches of the instance they came from, whichever way
// those change; a copy has flags of its own.
TEST_F(VLiveConfigTest, ThePrintFlagsFollowTheSwitches)
{
    WriteBytes(File(), "PrintingExtra=1\n");
    VLiveConfig config(Store());
    const std::shared_ptr<const VLivePrintFlags> held = config.GetPrintFlags();
    // The switches stand in the order geometry, extra, extra 2330, so PrintingExtra=1 is the
    // middle one.
    EXPECT_EQ(held->Get(), (VLivePrintSwitches{false, true, false}));
    // Changes the three items and the shared flags together: the holder sees the new set, and so
    // do the items that Save() writes.
    config.SetPrinting({true, false, true});
    EXPECT_EQ(held->Get(), (VLivePrintSwitches{true, false, true}));
    EXPECT_TRUE(config.PrintingGeometry.value);
    EXPECT_FALSE(config.PrintingExtra.value);
    EXPECT_TRUE(config.PrintingExtra2330.value);

    VLiveConfig copy(config);
    // The copy starts with equal switches in an object of its own. Turning all of them off in the
    // copy must not stop the printing of a ride that holds the flags of the first instance.
    EXPECT_NE(copy.GetPrintFlags(), held);
    EXPECT_EQ(copy.GetPrintFlags()->Get(), (VLivePrintSwitches{true, false, true}));
    copy.SetPrinting({});
    EXPECT_EQ(held->Get(), (VLivePrintSwitches{true, false, true}));

    // Assignment keeps the flags object of the target and stores the new switches in it; replacing
    // the object would cut off the ride. Nothing was saved so far, so the file still says
    // PrintingExtra=1 and the holder goes back to {false, true, false}.
    config = VLiveConfig(Store());
    EXPECT_EQ(config.GetPrintFlags(), held);
    EXPECT_EQ(held->Get(), (VLivePrintSwitches{false, true, false}));

    config.SetPrinting({false, false, true});
    ASSERT_TRUE(config.Save());
    // A new store reads the file again, so the switches are proved to survive a save and not just
    // to sit in memory.
    EXPECT_EQ(VLiveConfig(Store()).GetPrinting(), (VLivePrintSwitches{false, false, true}));
}

// The GUI thread switches printing while the ride thread reads the flags at every kilometre: each
// reading is a set the GUI thread made, switch by switch (ThreadSanitizer checks the access).
TEST_F(VLiveConfigTest, TheRideThreadReadsTheFlagsWhileTheGuiThreadSwitches)
{
    VLiveConfig config(Store());
    const std::shared_ptr<const VLivePrintFlags> flags = config.GetPrintFlags();
    std::atomic<bool> stop{false};
    std::atomic<int> readings{0};
    // The body runs before the condition is tested, so there is at least one reading even when
    // stop is set before this thread gets going.
    std::thread ride([&] {
        do
        {
            const VLivePrintSwitches switches = flags->Get();
            // Neither the start values nor any set made below turns this switch on, so a true here
            // would be a value nobody stored.
            EXPECT_FALSE(switches.extra);
            ++readings;
        } while (!stop.load());
    });
    for (int i = 0; i < 20000; ++i)
        config.SetPrinting({i % 2 == 0, false, false});
    // The loop ends with i = 19999, an odd number, and leaves the first switch off. This call
    // turns it on, so the final check sees a set that differs from the last one of the loop.
    config.SetPrinting({true, false, false});
    stop = true;
    // The thread uses local variables by reference, so it has to end before they do.
    ride.join();
    EXPECT_GT(readings.load(), 0);
    EXPECT_EQ(flags->Get(), (VLivePrintSwitches{true, false, false}));
}
