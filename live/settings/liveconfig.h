#pragma once

// The settings of the live program, kept in ".realtime" of the config folder: the window layout,
// the ride-start and exit-point behaviour, the sound signals, the control messages, the network
// addresses and ports, the tape printing switches and the last choices of the start-ride dialog.
// One process-wide instance (VSingleton<VLiveConfig>) is loaded by the main frame and changed on
// the GUI thread only; a ride reads the plain record MakeRideSettings gives and the print flags
// (GetPrintFlags), never the instance itself.

#include "live/ridecontrol/ridesettings.h"
#include "live/settings/fileconfig.h"
#include "live/settings/printflags.h"
#include "live/settings/setting.h"
#include "uilib/databasedialogs/databasedescription.h"

#include <memory>
#include <string>
#include <vector>

struct VControlReceiverSettings;
struct VLiveCoordServerSettings;
struct VLiveReceiverSettings;
class VSettingsFile;

inline constexpr wchar_t LIVE_SETTINGS[] = L".realtime";

struct VLiveConfig
{
    // Every item unnamed and unbound at its default; no store, no database; not loaded.
    VLiveConfig();
    // Every item read from the store under its key.
    explicit VLiveConfig(std::shared_ptr<VFileConfig> store);
    // Item by item: a copy shares the store and the database record; the loaded flag and the
    // print flags stay the target's own, the latter taking the copied switches.
    VLiveConfig(const VLiveConfig& other);
    VLiveConfig& operator=(const VLiveConfig& other);

    // Whether the main frame has loaded the settings (VSingleton::CheckInitialized asks).
    bool IsLoaded() const { return initialised; }
    void SetLoaded(bool loaded = true) { initialised = loaded; }

    // Writes every named item into the store and the store into its file. False when nothing was
    // written: no store, a file that could not be read (kept as it is) or a failed write (logged).
    bool Save();

    // Recv1 to Recv6 in order, the empty ones left out.
    std::vector<std::wstring> GetReceivers() const;

    // The current database: the active entry of the database list. A line that does not parse
    // leaves the empty record, with a level-1 line.
    void LoadDatabase(VSettingsFile& databases);
    // The same from ".databases" of the config folder.
    void LoadDatabase();

    // The three printing switches at once: the items and the print flags the ride reads.
    void SetPrinting(const VLivePrintSwitches& switches);
    VLivePrintSwitches GetPrinting() const;
    // The flags of this instance, which follow SetPrinting, construction and assignment; a ride
    // keeps them for its whole run and reads them on its own thread.
    std::shared_ptr<const VLivePrintFlags> GetPrintFlags() const { return printFlags; }

    // What a ride and the network threads take from the settings. A port outside 0 to 65535,
    // or a connection limit below 1, gives the default, with a level-1 line.
    VLiveRideSettings MakeRideSettings() const;
    VLiveReceiverSettings MakeReceiverSettings() const;
    VLiveCoordServerSettings MakeCoordServerSettings() const;
    VControlReceiverSettings MakeControlReceiverSettings() const;

    VSetting<bool> CompactMode;
    VSetting<bool> AllOvrsTogether;
    VSetting<bool> ExpandedMode;
    VSetting<bool> Maximized;
    VSetting<bool> BuildRoutes;
    VSetting<bool> BuildStations;
    VSetting<bool> IndicateOptSwitches;
    VSetting<bool> ConfirmCoord;
    VSetting<bool> CommitStopRide;
    VSetting<bool> DebugLogging;
    // Changed through SetPrinting, so that the ride's flags follow.
    VSetting<bool> PrintingGeometry;
    VSetting<bool> PrintingExtra;
    VSetting<bool> PrintingExtra2330;
    VSetting<bool> SensorCoord;
    VSetting<bool> ExtraChrouteKeepGoing;
    VSetting<bool> StartFromButton;
    VSetting<bool> ImmediateChroute;
    VSetting<bool> ExpressBell;
    VSetting<bool> RestrictionBell;
    VSetting<bool> ControlMessages;
    VSetting<int> WindowWidth;
    VSetting<int> WindowHeight;
    VSetting<int> StartRideWinWidth;
    VSetting<int> StartRideWinHeight;
    // 0 the network, 1 an INM file run fast, 2 an INM file in ride time.
    VSetting<int> DataSource;
    VSetting<bool> LogSyncMessages;
    // The object kind of the exit-point button: 0 km post, 1 station, 2 switch, 3 picket, 4 bridge.
    VSetting<int> ChrouteButton;
    // 0 the short coordinate packet, any other value the long one.
    VSetting<int> PacketFormat;
    VSetting<int> IndicateOvrs;
    VSetting<int> TypeOfTrail;
    VSetting<bool> ChrouteWriteImmediately;
    VSetting<bool> StartKMS;
    VSetting<bool> StartStation;
    VSetting<bool> StartSwitch;
    VSetting<bool> StartPicket;
    VSetting<bool> StartBridge;
    VSetting<std::wstring> WaySelection;
    VSetting<std::wstring> INMFilePath;
    VSetting<std::wstring> MCHFilePath;
    VSetting<bool> AutoStartConfirmCoord;
    VSetting<bool> ErrorMsgbox;
    VSetting<std::wstring> Recv1;
    VSetting<std::wstring> Recv2;
    VSetting<std::wstring> Recv3;
    VSetting<std::wstring> Recv4;
    VSetting<std::wstring> Recv5;
    VSetting<std::wstring> Recv6;
    // The measuring computer's host and TCP port.
    VSetting<std::wstring> Sensor;
    VSetting<int> SensorPort;
    // Where the coordinate server listens and how many clients it serves at once.
    VSetting<std::wstring> CoordServerAddress;
    VSetting<int> CoordServerPort;
    VSetting<int> CoordServerConnections;
    // The UDP port of the receivers of the coordinate packets.
    VSetting<int> RecvPort;
    // Where the status and registration broadcasts go.
    VSetting<std::wstring> BroadcastAddress;
    VSetting<int> BroadcastPort;
    // Where the control messages come in, and the numeric addresses they are taken from,
    // separated by blanks, commas or semicolons (none: from any sender).
    VSetting<std::wstring> ControlAddress;
    VSetting<int> ControlPort;
    VSetting<std::wstring> ControlSenders;
    // A folder that takes the printed tape pages as PDF files in place of the printer (none: print).
    VSetting<std::wstring> PrintFolder;

    std::shared_ptr<VFileConfig> store;
    // The active line of the database list, read by LoadDatabase; never written to ".realtime".
    VSetting<std::wstring> Database;
    std::shared_ptr<VDatabaseDescription> RegisteredDatabase;

private:
    // Publishes the printing items into the print flags.
    void PublishPrinting();

    bool initialised = false;
    std::shared_ptr<VLivePrintFlags> printFlags;
};
