#pragma once

// "Настройки программы": the live settings that no other window sets (the interface layout, the
// ride options, the sound signals, the control messages, the object kinds of the binding and
// exit-point buttons, the indicated oversteps, the addresses of the measuring computer and of the
// coordinate receivers, the packet format). The dialog reads the process-wide settings when it is
// built and writes them back, and saves them, only when it is closed with OK.

#include "live/windows/livedialog.h"

#include <array>
#include <string>

struct VLiveConfig;
class VScreenBox;
class wxCheckBox;
class wxRadioBox;

// The dialog's controls as plain values.
struct VLiveSetupChoices
{
    // The interface layout: 0 standard, 1 expanded, 2 compact.
    int layout = 0;
    bool buildRoutes = false;
    bool immediateChroute = false;
    bool indicateOptSwitches = false;
    bool commitStopRide = false;
    bool logSyncMessages = false;
    bool expressBell = false;
    bool restrictionBell = false;
    bool errorMsgbox = false;
    bool controlMessages = false;
    bool autoStartConfirmCoord = false;
    // The binding button's kinds: km post, station, switch, picket, bridge.
    std::array<bool, 5> startKinds{};
    // Positions in the radio boxes.
    int chrouteButton = 0;
    int indicateOvrs = 0;
    int packetFormat = 0;
    std::wstring sensor;
    std::array<std::wstring, 6> receivers;

    bool operator==(const VLiveSetupChoices& other) const = default;
};

// The number of choices of the exit-point and of the indication radio boxes.
inline constexpr int SETUP_OBJECT_KINDS = 5;
inline constexpr int SETUP_OVERSTEP_LEVELS = 5;

// What the controls show for the settings: the expanded layout when ExpandedMode is set, else the
// compact one when CompactMode is, else the standard one; a radio position outside its box the
// nearest one, any packet format but 0 the long packet.
VLiveSetupChoices ReadSetupChoices(const VLiveConfig& config);
// The choices into the settings in memory (the caller saves them). A radio box left at the
// position the settings gave keeps the settings' own value, so that a value the box cannot show
// survives a dialog that did not change it.
void StoreSetupChoices(const VLiveSetupChoices& choices, VLiveConfig& config);

class VLiveSetupDialog : public VLiveDialog
{
public:
    // Filled from the process-wide settings (VSingleton<VLiveConfig>).
    explicit VLiveSetupDialog(wxWindow* parent);

    // Centred on the screen and shown modally; OK stores every control into the settings and saves
    // them (a save that fails is shown), any other end leaves the settings untouched.
    int ShowModal() override;

    VLiveSetupChoices GetChoices() const;

    static constexpr int ID_LAYOUT = 329;
    static constexpr int ID_IMMEDIATE_CHROUTE = 312;
    static constexpr int ID_EXPRESS_BELL = 316;
    static constexpr int ID_RESTRICTION_BELL = 317;
    static constexpr int ID_ERROR_MSGBOX = 327;
    static constexpr int ID_CONTROL_MESSAGES = 324;
    static constexpr int ID_AUTOSTART_CONFIRM = 326;
    static constexpr int ID_SENSOR = 307;
    // The receivers' fields in order, filled row by row in three columns.
    static constexpr std::array<int, 6> ID_RECEIVERS = {303, 304, 305, 311, 313, 314};

private:
    void SetChoices(const VLiveSetupChoices& choices);

    VLiveConfig& config;
    wxRadioBox* layout = nullptr;
    wxCheckBox* buildRoutes = nullptr;
    wxCheckBox* immediateChroute = nullptr;
    wxCheckBox* indicateOptSwitches = nullptr;
    wxCheckBox* commitStopRide = nullptr;
    wxCheckBox* logSyncMessages = nullptr;
    wxCheckBox* expressBell = nullptr;
    wxCheckBox* restrictionBell = nullptr;
    wxCheckBox* errorMsgbox = nullptr;
    wxCheckBox* controlMessages = nullptr;
    wxCheckBox* autoStartConfirmCoord = nullptr;
    std::array<wxCheckBox*, 5> startKinds{};
    wxRadioBox* chrouteButton = nullptr;
    wxRadioBox* indicateOvrs = nullptr;
    wxRadioBox* packetFormat = nullptr;
    VScreenBox* sensor = nullptr;
    VScreenBox* receivers = nullptr;
};
