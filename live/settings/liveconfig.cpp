/*
 * Fills the typed items of the live program's configuration from a settings store and turns them
 * into the records that a ride, the receiver, the coordinate server and the control receiver start
 * from. One table of key, item and default drives loading, copying and saving, so an item needs a
 * row there to take part in them. The database entry comes from a different settings file and
 * stands outside the table. Copies of a configuration share its store and database description,
 * while each has a flags object of its own for the printing switches. Numbers are checked when a
 * record is made, not when they are loaded, so a bad port stays in its item and is logged on use.
 */
#include "live/settings/liveconfig.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "live/control/commandthread.h"
#include "live/coordserver/coordserver.h"
#include "live/receiver/livereceiver.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <limits>
#include <variant>

namespace {

// One key of ".realtime": the item it fills and its default.
template <class T>
struct VKey
{
    // The key as it stands in the settings file: with another spelling here, a value saved under
    // the old one is no longer found.
    const wchar_t* name;
    // A pointer to member is bound to no object, so one table serves every configuration and an
    // assignment can use the same row for both sides.
    VSetting<T> VLiveConfig::*member;
    T defaultValue;
};

using VKeyRow = std::variant<VKey<bool>, VKey<int>, VKey<std::wstring>>;

// The keys in the order of the items. The items a ride or a network thread takes from the
// settings default to the records those take, so that each default is written once; the program
// starts an exit on a station button and keeps the coordinate through an unscheduled exit, where
// a bare ride record (0, off) does neither.
const std::vector<VKeyRow>& Keys()
{
    // Built once, at the first call, and shared by all configurations afterwards.
    static const std::vector<VKeyRow> keys = [] {
        // These records live only while the table is built; each row copies its default out of
        // them.
        const VLiveRideSettings ride;
        const VLiveReceiverSettings receiver;
        const VLiveCoordServerSettings coordServer;
        const VControlReceiverSettings control;
        using C = VLiveConfig;
        using Text = std::wstring;
        // An item left out of this list is not set from the store, not copied by the assignment
        // and not written by Save, and the compiler does not report it.
        return std::vector<VKeyRow>{
            VKey<bool>{L"CompactMode", &C::CompactMode, false},
            VKey<bool>{L"AllOvrsTogether", &C::AllOvrsTogether, false},
            VKey<bool>{L"ExpandedMode", &C::ExpandedMode, false},
            VKey<bool>{L"Maximized", &C::Maximized, true},
            VKey<bool>{L"BuildRoutes", &C::BuildRoutes, false},
            VKey<bool>{L"BuildStations", &C::BuildStations, false},
            VKey<bool>{L"IndicateOptSwitches", &C::IndicateOptSwitches, ride.indicateOptSwitches},
            VKey<bool>{L"ConfirmCoord", &C::ConfirmCoord, ride.confirmCoord},
            VKey<bool>{L"CommitStopRide", &C::CommitStopRide, true},
            VKey<bool>{L"DebugLogging", &C::DebugLogging, true},
            VKey<bool>{L"PrintingGeometry", &C::PrintingGeometry, VLivePrintSwitches().geometry},
            VKey<bool>{L"PrintingExtra", &C::PrintingExtra, VLivePrintSwitches().extra},
            VKey<bool>{L"PrintingExtra2330", &C::PrintingExtra2330, VLivePrintSwitches().extra2330},
            VKey<bool>{L"SensorCoord", &C::SensorCoord, ride.sensorCoord},
            VKey<bool>{L"ExtraChrouteKeepGoing", &C::ExtraChrouteKeepGoing, true},
            VKey<bool>{L"StartFromButton", &C::StartFromButton, ride.startFromButton},
            VKey<bool>{L"ImmediateChroute", &C::ImmediateChroute, ride.immediateChroute},
            VKey<bool>{L"ExpressBell", &C::ExpressBell, false},
            VKey<bool>{L"RestrictionBell", &C::RestrictionBell, false},
            VKey<bool>{L"ControlMessages", &C::ControlMessages, ride.controlMessages},
            VKey<int>{L"WindowWidth", &C::WindowWidth, -1},
            VKey<int>{L"WindowHeight", &C::WindowHeight, -1},
            VKey<int>{L"StartRideWinWidth", &C::StartRideWinWidth, -1},
            VKey<int>{L"StartRideWinHeight", &C::StartRideWinHeight, -1},
            VKey<int>{L"DataSource", &C::DataSource, VLiveReceiverASIO::SOURCE_NETWORK},
            VKey<bool>{L"LogSyncMessages", &C::LogSyncMessages, false},
            VKey<int>{L"ChrouteButton", &C::ChrouteButton, 1},
            VKey<int>{L"PacketFormat", &C::PacketFormat, ride.packetFormat},
            VKey<int>{L"IndicateOvrs", &C::IndicateOvrs, 0},
            VKey<int>{L"TypeOfTrail", &C::TypeOfTrail, -1},
            VKey<bool>{L"ChrouteWriteImmediately", &C::ChrouteWriteImmediately, true},
            VKey<bool>{L"StartKMS", &C::StartKMS, ride.startKms},
            VKey<bool>{L"StartStation", &C::StartStation, ride.startStation},
            VKey<bool>{L"StartSwitch", &C::StartSwitch, ride.startSwitch},
            VKey<bool>{L"StartPicket", &C::StartPicket, ride.startPicket},
            VKey<bool>{L"StartBridge", &C::StartBridge, ride.startBridge},
            VKey<Text>{L"WaySelection", &C::WaySelection, Text()},
            VKey<Text>{L"INMFilePath", &C::INMFilePath, Text()},
            VKey<Text>{L"MCHFilePath", &C::MCHFilePath, Text()},
            VKey<bool>{L"AutoStartConfirmCoord", &C::AutoStartConfirmCoord, ride.autoStartConfirmCoord},
            VKey<bool>{L"ErrorMsgbox", &C::ErrorMsgbox, false},
            VKey<Text>{L"Recv1", &C::Recv1, ride.receivers[0]},
            VKey<Text>{L"Recv2", &C::Recv2, ride.receivers[1]},
            VKey<Text>{L"Recv3", &C::Recv3, ride.receivers[2]},
            VKey<Text>{L"Recv4", &C::Recv4, ride.receivers[3]},
            VKey<Text>{L"Recv5", &C::Recv5, ride.receivers[4]},
            VKey<Text>{L"Recv6", &C::Recv6, ride.receivers[5]},
            VKey<Text>{L"Sensor", &C::Sensor, receiver.host},
            VKey<int>{L"SensorPort", &C::SensorPort, receiver.port},
            VKey<Text>{L"CoordServerAddress", &C::CoordServerAddress, coordServer.address},
            VKey<int>{L"CoordServerPort", &C::CoordServerPort, ride.coordServerPort},
            VKey<int>{L"CoordServerConnections", &C::CoordServerConnections,
                      static_cast<int>(coordServer.maxConnections)},
            VKey<int>{L"RecvPort", &C::RecvPort, ride.receiverPort},
            VKey<Text>{L"BroadcastAddress", &C::BroadcastAddress, ride.broadcastAddress},
            VKey<int>{L"BroadcastPort", &C::BroadcastPort, ride.broadcastPort},
            VKey<Text>{L"ControlAddress", &C::ControlAddress, Utf8ToWString(control.address)},
            VKey<int>{L"ControlPort", &C::ControlPort, ride.controlPort},
            VKey<Text>{L"ControlSenders", &C::ControlSenders, Text()},
            VKey<Text>{L"PrintFolder", &C::PrintFolder, Text()},
        };
    }();
    return keys;
}

// The item of the key: named and read from the store when there is one, else unnamed.
template <class T>
VSetting<T> MakeSetting(const VKey<T>& key, const std::shared_ptr<VFileConfig>& store)
{
    return store ? VSetting<T>(key.name, key.defaultValue, store) : VSetting<T>(key.defaultValue);
}

// The item as a port; one outside the range gives the fallback.
std::uint16_t PortOf(const VSetting<int>& setting, std::uint16_t fallback)
{
    // Both ends count as ports: 0 and 65535 pass, -1 and 65536 give the fallback. The test has to
    // come before the cast, which would turn 65536 into 0.
    if (setting.value >= 0 && setting.value <= std::numeric_limits<std::uint16_t>::max())
        return static_cast<std::uint16_t>(setting.value);
    VLogStream(LOG_LEVEL_ERROR) << L"Недопустимый порт " << setting.name << L"=" << setting.value
                                << L", используется " << fallback;
    return fallback;
}

} // namespace

// Without a store the items hold their defaults, and Save returns false.
VLiveConfig::VLiveConfig() : VLiveConfig(nullptr)
{
}

VLiveConfig::VLiveConfig(std::shared_ptr<VFileConfig> store)
    : store(std::move(store)), RegisteredDatabase(std::make_shared<VDatabaseDescription>()),
      printFlags(std::make_shared<VLivePrintFlags>())
{
    // The parameter has been moved from and is empty by now, so the items must be given the
    // member, this->store.
    for (const VKeyRow& row : Keys())
        std::visit([this](const auto& key) { this->*key.member = MakeSetting(key, this->store); }, row);
    // Comes after the loop because the flags are taken from the items set there.
    PublishPrinting();
}

// The flags object must exist before the assignment runs, since that publishes into it. It is a
// new one, so switching the printing of the copy leaves the flags of the source alone.
VLiveConfig::VLiveConfig(const VLiveConfig& other) : printFlags(std::make_shared<VLivePrintFlags>())
{
    *this = other;
}

// Keeps the flags object this configuration already has and only refreshes its contents, so
// whoever shares that object sees the switches taken over.
VLiveConfig& VLiveConfig::operator=(const VLiveConfig& other)
{
    if (this == &other)
        return *this;
    for (const VKeyRow& row : Keys())
        std::visit([this, &other](const auto& key) { this->*key.member = other.*key.member; }, row);
    // The store is shared, not duplicated: after this, both configurations save through the same
    // store and to the same path.
    store = other.store;
    Database = other.Database;
    RegisteredDatabase = other.RegisteredDatabase;
    PublishPrinting();
    return *this;
}

bool VLiveConfig::Save()
{
    VLogStream(LOG_LEVEL_DEBUG) << (store ? L"LIVE CONFIG = NOT NULL" : L"LIVE CONFIG = NULL");
    if (!store)
        return false;
    // SaveText formats what the store holds, so the items have to be written into it first.
    for (const VKeyRow& row : Keys())
        std::visit([this](const auto& key) { (this->*key.member).Write(); }, row);
    // SaveText would refuse such a store as well; asking first gives the operator the actual
    // reason as a warning instead of the general write error below.
    if (store->Has(ERROR_MESSAGE_KEY))
    {
        VLogStream(LOG_LEVEL_WARN) << L"Файл настроек " << store->GetPath()
                                   << L" не перезаписан: он не был прочитан";
        return false;
    }
    if (!store->SaveText())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось записать файл настроек " << store->GetPath();
        return false;
    }
    return true;
}

// Gives the filled addresses without gaps, so a position in the result is not a slot number: with
// only Recv1 and Recv3 set, Recv3 is at index 1.
std::vector<std::wstring> VLiveConfig::GetReceivers() const
{
    std::vector<std::wstring> receivers;
    for (const VSetting<std::wstring>* receiver : {&Recv1, &Recv2, &Recv3, &Recv4, &Recv5, &Recv6})
        if (!receiver->value.empty())
            receivers.push_back(receiver->value);
    return receivers;
}

void VLiveConfig::LoadDatabase(VSettingsFile& databases)
{
    const VDatabaseEntry entry = ReadActiveEntry(databases.GetConfig());
    // The text is kept even when it could not be parsed. The item has no row in the table, so Save
    // does not write it back.
    Database = VSetting<std::wstring>(entry.text);
    // Set by hand, because the item is built from a bare value; it tells an absent entry from one
    // that is there but empty.
    Database.found = databases.GetConfig().HasEntry(ACTIVE_DATABASE_KEY);
    if (!entry.description)
        VLogStream(LOG_LEVEL_ERROR) << L"Строка базы данных не разобрана, программа работает без базы: "
                                    << entry.text;
    // A new description replaces the pointer and the old object is not written to, so copies made
    // earlier keep the database they had.
    RegisteredDatabase = std::make_shared<VDatabaseDescription>(entry.description.value_or(VDatabaseDescription()));
}

void VLiveConfig::LoadDatabase()
{
    LoadDatabase(*OpenSettingsFile(DATABASES_SETTINGS));
}

// Takes effect through the flags at once, but reaches the settings file only with the next Save.
void VLiveConfig::SetPrinting(const VLivePrintSwitches& switches)
{
    PrintingGeometry.value = switches.geometry;
    PrintingExtra.value = switches.extra;
    PrintingExtra2330.value = switches.extra2330;
    PublishPrinting();
}

VLivePrintSwitches VLiveConfig::GetPrinting() const
{
    // Filled by position: the order must follow the fields of the record, and as all three are
    // bool a swap would compile unnoticed.
    return {PrintingGeometry.value, PrintingExtra.value, PrintingExtra2330.value};
}

// Has to follow every change of the three printing items; a value set directly in an item does not
// show in the flags until this runs.
void VLiveConfig::PublishPrinting()
{
    printFlags->Set(GetPrinting());
}

// Starts from a default record, so a field without an item keeps its default. The result is a
// separate copy: later changes of the items need a new call.
VLiveRideSettings VLiveConfig::MakeRideSettings() const
{
    VLiveRideSettings ride;
    // All six slots are passed on, empty ones included, so index 2 is always Recv3, unlike in
    // GetReceivers.
    ride.receivers = {Recv1.value, Recv2.value, Recv3.value, Recv4.value, Recv5.value, Recv6.value};
    ride.packetFormat = PacketFormat.value;
    ride.immediateChroute = ImmediateChroute.value;
    ride.extraChrouteKeepGoing = ExtraChrouteKeepGoing.value;
    ride.chrouteButton = ChrouteButton.value;
    ride.confirmCoord = ConfirmCoord.value;
    ride.autoStartConfirmCoord = AutoStartConfirmCoord.value;
    ride.startFromButton = StartFromButton.value;
    ride.sensorCoord = SensorCoord.value;
    ride.startKms = StartKMS.value;
    ride.startStation = StartStation.value;
    ride.startSwitch = StartSwitch.value;
    ride.startPicket = StartPicket.value;
    ride.startBridge = StartBridge.value;
    ride.controlMessages = ControlMessages.value;
    ride.indicateOptSwitches = IndicateOptSwitches.value;
    // The field still holds the record's default when it is passed as the fallback: RecvPort=70000
    // is logged and leaves it unchanged. The other ports work the same way.
    ride.receiverPort = PortOf(RecvPort, ride.receiverPort);
    ride.coordServerPort = PortOf(CoordServerPort, ride.coordServerPort);
    ride.broadcastPort = PortOf(BroadcastPort, ride.broadcastPort);
    ride.broadcastAddress = BroadcastAddress.value;
    ride.controlPort = PortOf(ControlPort, ride.controlPort);
    return ride;
}

VLiveReceiverSettings VLiveConfig::MakeReceiverSettings() const
{
    VLiveReceiverSettings receiver;
    receiver.host = Sensor.value;
    receiver.port = PortOf(SensorPort, receiver.port);
    return receiver;
}

VLiveCoordServerSettings VLiveConfig::MakeCoordServerSettings() const
{
    VLiveCoordServerSettings server;
    server.address = CoordServerAddress.value;
    // The same item also fills the ride record, so the server and the ride get the same port as
    // long as the value is in range.
    server.port = PortOf(CoordServerPort, server.port);
    // Zero and negative counts keep the default; cast to an unsigned size, -1 would become an
    // enormous limit.
    if (CoordServerConnections.value > 0)
        server.maxConnections = static_cast<std::size_t>(CoordServerConnections.value);
    else
        VLogStream(LOG_LEVEL_ERROR) << L"Недопустимое число подключений CoordServerConnections="
                                    << CoordServerConnections.value << L", используется " << server.maxConnections;
    return server;
}

VControlReceiverSettings VLiveConfig::MakeControlReceiverSettings() const
{
    VControlReceiverSettings control;
    // The record holds UTF-8 text, so the wide item is converted here, the reverse of what the
    // table does for its default.
    control.address = WStringToUtf8(ControlAddress.value);
    control.port = PortOf(ControlPort, control.port);
    std::vector<std::wstring> senders;
    // Adjacent separators count as one, but a separator at either end still yields an empty piece,
    // as does an empty setting: "a, b;" splits into "a", "b" and "". The loop below drops the
    // empty ones, so an empty setting adds no sender.
    boost::split(senders, ControlSenders.value, boost::is_any_of(L" \t,;"), boost::token_compress_on);
    for (const std::wstring& sender : senders)
        if (!sender.empty())
            control.allowedSenders.push_back(WStringToUtf8(sender));
    return control;
}
