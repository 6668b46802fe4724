#include "live/frame/setupdialog.h"

#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/settings/liveconfig.h"
#include "live/tests/fixtures/livegolden.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string BOM = "\xEF\xBB\xBF";

// A ".realtime" of the case's text in a folder of its own, read into the settings.
class VSetupSettings
{
public:
    explicit VSetupSettings(const std::string& text)
    {
        WriteBytes(File(), text);
        config = VLiveConfig(std::make_shared<VFileConfig>(FromFsPath(File())));
    }
    std::filesystem::path File() const { return folder / ".realtime"; }
    // The settings as the file holds them now.
    VLiveConfig Reread() const { return VLiveConfig(std::make_shared<VFileConfig>(FromFsPath(File()))); }

    VScratchFolder folder;
    VLiveConfig config;
};

} // namespace

TEST(LiveSetupChoicesTest, TheControlsShowTheSettings)
{
    struct VCase
    {
        const char* text;
        int layout;
        int chrouteButton;
        int indicateOvrs;
        int packetFormat;
    };
    const std::vector<VCase> cases = {
        {"", 0, 1, 0, 0},
        {"ExpandedMode=1\nCompactMode=1", 1, 1, 0, 0},
        {"ExpandedMode=1\nCompactMode=0", 1, 1, 0, 0},
        {"ExpandedMode=0\nCompactMode=1", 2, 1, 0, 0},
        {"ChrouteButton=4\nIndicateOvrs=3\nPacketFormat=1", 0, 4, 3, 1},
        // Outside the boxes: the nearest position; any packet format but 0 is the long one.
        {"ChrouteButton=7\nIndicateOvrs=-2\nPacketFormat=2", 0, 4, 0, 1},
        {"ChrouteButton=-1\nIndicateOvrs=5\nPacketFormat=-1", 0, 0, 4, 1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const VSetupSettings settings(c.text);
        const VLiveSetupChoices choices = ReadSetupChoices(settings.config);
        EXPECT_EQ(choices.layout, c.layout);
        EXPECT_EQ(choices.chrouteButton, c.chrouteButton);
        EXPECT_EQ(choices.indicateOvrs, c.indicateOvrs);
        EXPECT_EQ(choices.packetFormat, c.packetFormat);
    }
    const VSetupSettings settings("BuildRoutes=1\nErrorMsgbox=1\nStartBridge=1\nStartKMS=0\nSensor=10.0.0.5\n"
                                  "Recv2=10.0.0.7\nRecv6=10.0.0.9");
    const VLiveSetupChoices choices = ReadSetupChoices(settings.config);
    EXPECT_TRUE(choices.buildRoutes);
    EXPECT_TRUE(choices.errorMsgbox);
    EXPECT_FALSE(choices.controlMessages);
    EXPECT_TRUE(choices.indicateOptSwitches);
    EXPECT_EQ(choices.startKinds, (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_EQ(choices.sensor, L"10.0.0.5");
    EXPECT_EQ(choices.receivers, (std::array<std::wstring, 6>{L"", L"10.0.0.7", L"", L"", L"", L"10.0.0.9"}));
}

TEST(LiveSetupChoicesTest, TheLayoutIsStoredAsTwoFlags)
{
    struct VCase
    {
        int layout;
        bool expanded;
        bool compact;
    };
    for (const VCase& c : {VCase{0, false, false}, VCase{1, true, false}, VCase{2, false, true}})
    {
        SCOPED_TRACE(c.layout);
        VSetupSettings settings("ExpandedMode=1\nCompactMode=1");
        VLiveSetupChoices choices = ReadSetupChoices(settings.config);
        choices.layout = c.layout;
        StoreSetupChoices(choices, settings.config);
        EXPECT_EQ(settings.config.ExpandedMode.value, c.expanded);
        EXPECT_EQ(settings.config.CompactMode.value, c.compact);
    }
}

// Every item the dialog shows goes back unchanged when nothing was changed, a radio value that
// its box cannot show among them; a moved box stores its position.
TEST(LiveSetupChoicesTest, UnchangedChoicesKeepEverySettingAndChangedOnesAreStored)
{
    VSetupSettings settings("ChrouteButton=7\nIndicateOvrs=5\nPacketFormat=2\nRecv1=a\nRecv3=b\nSensor=s\n"
                            "StartPicket=1\nLogSyncMessages=1\nCommitStopRide=0\nImmediateChroute=1");
    const VLiveConfig before = settings.config;
    StoreSetupChoices(ReadSetupChoices(settings.config), settings.config);
    std::vector<std::wstring> texts;
    for (const VLiveConfig* config : std::initializer_list<const VLiveConfig*>{&before, &settings.config})
        texts.push_back(config->ChrouteButton.Text() + L"/" + config->IndicateOvrs.Text() + L"/" +
                        config->PacketFormat.Text() + L"/" + config->Recv1.Text() + config->Recv3.Text() +
                        config->Sensor.Text() + L"/" + config->StartPicket.Text() + config->LogSyncMessages.Text() +
                        config->CommitStopRide.Text() + config->ImmediateChroute.Text() +
                        config->AutoStartConfirmCoord.Text());
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[1], L"7/5/2/abs/11011");

    VLiveSetupChoices choices = ReadSetupChoices(settings.config);
    choices.chrouteButton = 2;
    choices.indicateOvrs = 1;
    choices.packetFormat = 0;
    choices.expressBell = true;
    choices.startKinds = {false, true, true, false, false};
    StoreSetupChoices(choices, settings.config);
    EXPECT_EQ(settings.config.ChrouteButton.value, 2);
    EXPECT_EQ(settings.config.IndicateOvrs.value, 1);
    EXPECT_EQ(settings.config.PacketFormat.value, 0);
    EXPECT_TRUE(settings.config.ExpressBell.value);
    EXPECT_FALSE(settings.config.StartKMS.value);
    EXPECT_TRUE(settings.config.StartStation.value);
    EXPECT_TRUE(settings.config.StartSwitch.value);
    EXPECT_FALSE(settings.config.StartPicket.value);
    EXPECT_EQ(ReadSetupChoices(settings.config), choices);
}

namespace {

// The dialog over settings of its own, installed as the process-wide ones on the test's thread.
class LiveSetupDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    template <class T>
    static T& Control(wxWindow& dialog, int id)
    {
        auto* control = dynamic_cast<T*>(dialog.FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // Chooses the position as a click does: the box reports the change.
    static void Choose(wxRadioBox& box, int position)
    {
        box.SetSelection(position);
        wxCommandEvent event(wxEVT_RADIOBOX, box.GetId());
        event.SetInt(position);
        event.SetEventObject(&box);
        box.ProcessWindowEvent(event);
    }
    static void Type(wxWindow& dialog, int id, const wxString& text) { Control<wxTextCtrl>(dialog, id).SetValue(text); }

    // Shows the dialog, runs the user's steps inside its modal loop and ends it with the button.
    int Run(const std::function<void(VLiveSetupDialog&)>& steps, int button)
    {
        VLiveSetupDialog dialog(nullptr);
        return RunModalSteps(dialog, {[&] {
                                 steps(dialog);
                                 Press(dialog, button);
                             }});
    }
};

const std::string RECEIVERS = "Recv1=10.0.0.1\nRecv2=10.0.0.2\nRecv3=10.0.0.3\nRecv4=10.0.0.4\nRecv5=10.0.0.5\n"
                              "Recv6=10.0.0.6\n";

} // namespace

TEST_F(LiveSetupDialogTest, BothLayoutFlagsShowTheExpandedModeAndOkStoresItAlone)
{
    VSetupSettings settings("ExpandedMode=1\nCompactMode=1\n");
    const VThreadInstance<VLiveConfig> scope(settings.config);
    int shown = -1;
    wxString text;
    EXPECT_EQ(Run(
                  [&](VLiveSetupDialog& dialog) {
                      auto& layout = Control<wxRadioBox>(dialog, VLiveSetupDialog::ID_LAYOUT);
                      shown = layout.GetSelection();
                      text = layout.GetStringSelection();
                  },
                  wxID_OK),
              wxID_OK);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, L"Расширенный режим (для экранов шириной 1920 и более)");
    const VLiveConfig stored = settings.Reread();
    EXPECT_TRUE(stored.ExpandedMode.value);
    EXPECT_FALSE(stored.CompactMode.value);
}

TEST_F(LiveSetupDialogTest, TheStandardLayoutStoresBothFlagsOff)
{
    VSetupSettings settings("CompactMode=1\n");
    const VThreadInstance<VLiveConfig> scope(settings.config);
    EXPECT_EQ(Run(
                  [&](VLiveSetupDialog& dialog) {
                      auto& layout = Control<wxRadioBox>(dialog, VLiveSetupDialog::ID_LAYOUT);
                      EXPECT_EQ(layout.GetSelection(), 2);
                      Choose(layout, 0);
                  },
                  wxID_OK),
              wxID_OK);
    const std::string file = ReadBytes(settings.File());
    EXPECT_NE(file.find("\r\nCompactMode=0\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nExpandedMode=0\r\n"), std::string::npos) << file;
}

TEST_F(LiveSetupDialogTest, AClearedThirdReceiverDropsOutOfTheReceiverList)
{
    VSetupSettings settings(RECEIVERS + "Sensor=10.0.0.20\n");
    const VThreadInstance<VLiveConfig> scope(settings.config);
    EXPECT_EQ(Run(
                  [&](VLiveSetupDialog& dialog) {
                      for (std::size_t i = 0; i < VLiveSetupDialog::ID_RECEIVERS.size(); ++i)
                          EXPECT_EQ(Control<wxTextCtrl>(dialog, VLiveSetupDialog::ID_RECEIVERS[i]).GetValue(),
                                    L"10.0.0." + std::to_wstring(i + 1));
                      Type(dialog, VLiveSetupDialog::ID_RECEIVERS[2], L"");
                      // Stored as typed, without a check of its form.
                      Type(dialog, VLiveSetupDialog::ID_SENSOR, L"pc-1:99");
                  },
                  wxID_OK),
              wxID_OK);
    const std::vector<std::wstring> receivers = {L"10.0.0.1", L"10.0.0.2", L"10.0.0.4", L"10.0.0.5", L"10.0.0.6"};
    EXPECT_EQ(settings.config.GetReceivers(), receivers);
    const VLiveConfig stored = settings.Reread();
    EXPECT_EQ(stored.GetReceivers(), receivers);
    EXPECT_EQ(stored.Recv3.value, L"");
    EXPECT_EQ(stored.Sensor.value, L"pc-1:99");
}

TEST_F(LiveSetupDialogTest, CancelLeavesTheSettingsFileByteForByte)
{
    const std::string text = BOM + "ExpandedMode=0\r\nRecv3=10.0.0.3\r\nZzOther=kept\r\n";
    VSetupSettings settings(text);
    const VThreadInstance<VLiveConfig> scope(settings.config);
    EXPECT_EQ(Run(
                  [&](VLiveSetupDialog& dialog) {
                      Choose(Control<wxRadioBox>(dialog, VLiveSetupDialog::ID_LAYOUT), 2);
                      Control<wxCheckBox>(dialog, VLiveSetupDialog::ID_EXPRESS_BELL).SetValue(true);
                      Type(dialog, VLiveSetupDialog::ID_RECEIVERS[2], L"");
                  },
                  wxID_CANCEL),
              wxID_CANCEL);
    EXPECT_EQ(ReadBytes(settings.File()), text);
    EXPECT_FALSE(settings.config.CompactMode.value);
    EXPECT_FALSE(settings.config.ExpressBell.value);
    EXPECT_EQ(settings.config.Recv3.value, L"10.0.0.3");
}

// A file that could not be read is never written over; OK then says that the settings were not
// saved, and they hold for this run only.
TEST_F(LiveSetupDialogTest, OkOverAFileThatCannotBeWrittenSaysSo)
{
    const std::string text = BOM + "ExpandedMode=0\r\n[broken\r\n";
    VSetupSettings settings(text);
    const VThreadInstance<VLiveConfig> scope(settings.config);
    VMessageBoxRecorder boxes;
    const auto expand = [&](VLiveSetupDialog& dialog) {
        Choose(Control<wxRadioBox>(dialog, VLiveSetupDialog::ID_LAYOUT), 1);
    };
    EXPECT_EQ(Run(expand, wxID_OK), wxID_OK);
    EXPECT_EQ(ReadBytes(settings.File()), text);
    EXPECT_TRUE(settings.config.ExpandedMode.value);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Не удалось записать настройки программы в файл " + FromFsPath(settings.File()));
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
}

TEST_F(LiveSetupDialogTest, TheDialogShowsEverySettingInItsControls)
{
    VSetupSettings settings(RECEIVERS +
                            "Sensor=10.0.0.20\nExpandedMode=1\nBuildRoutes=1\nImmediateChroute=1\n"
                            "ControlMessages=1\nRestrictionBell=1\nStartSwitch=1\nChrouteButton=3\nIndicateOvrs=2\n"
                            "PacketFormat=1\n");
    const VThreadInstance<VLiveConfig> scope(settings.config);
    VLiveSetupDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), L"Настройки программы");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_GE(dialog.GetClientSize().x, 800);
    EXPECT_GE(dialog.GetClientSize().y, 600);
    struct VCheck
    {
        int id;
        const wchar_t* label;
        bool checked;
    };
    for (const VCheck& c : {
             VCheck{VLiveSetupDialog::ID_IMMEDIATE_CHROUTE,
                    L"Съезд без кнопки (только для съезда по заранее подготовленному маршруту)", true},
             VCheck{VLiveSetupDialog::ID_EXPRESS_BELL, L"Звуковой сигнал в экспресс-оценке", false},
             VCheck{VLiveSetupDialog::ID_RESTRICTION_BELL, L"Звуковой сигнал при ограничении скорости", true},
             VCheck{VLiveSetupDialog::ID_ERROR_MSGBOX,
                    L"Показывать сообщение об ошибках паспорта (только для ручного старта поездки)", false},
             VCheck{VLiveSetupDialog::ID_CONTROL_MESSAGES, L"Люмора: Приём управляющих сообщений", true},
             VCheck{VLiveSetupDialog::ID_AUTOSTART_CONFIRM, L"Люмора: подтверждение координаты точки старта/съезда",
                    true},
         })
    {
        auto& check = Control<wxCheckBox>(dialog, c.id);
        EXPECT_EQ(check.GetLabel(), c.label) << c.id;
        EXPECT_EQ(check.GetValue(), c.checked) << c.id;
    }
    const VLiveSetupChoices choices = dialog.GetChoices();
    EXPECT_EQ(choices, ReadSetupChoices(settings.config));
    EXPECT_EQ(choices.chrouteButton, 3);
    EXPECT_EQ(choices.indicateOvrs, 2);
    EXPECT_EQ(choices.packetFormat, 1);
    EXPECT_EQ(choices.startKinds, (std::array<bool, 5>{true, false, true, false, false}));
    EXPECT_EQ(Control<wxTextCtrl>(dialog, VLiveSetupDialog::ID_SENSOR).GetValue(), L"10.0.0.20");
    EXPECT_TRUE(Control<wxTextCtrl>(dialog, VLiveSetupDialog::ID_SENSOR).HasFlag(wxTE_RIGHT));
}

TEST_F(LiveSetupDialogTest, TheDialogLooksAsReviewed)
{
    VSetupSettings settings(RECEIVERS + "Sensor=10.0.0.20\nBuildRoutes=1\nChrouteButton=2\nIndicateOvrs=1\n");
    const VThreadInstance<VLiveConfig> scope(settings.config);
    VLiveSetupDialog dialog(nullptr);
    VTestPicture picture;
    EXPECT_EQ(RunModalSteps(dialog, {[&] {
                                ASSERT_TRUE(WaitForPainted(dialog));
                                picture = WaitForScreen(
                                    dialog,
                                    [&](const VTestPicture& shown) {
                                        return DarkPixels(shown, dialog, *dialog.FindWindow(wxID_OK)) > 10 &&
                                               DarkPixels(shown, dialog,
                                                          *dialog.FindWindow(VLiveSetupDialog::ID_RECEIVERS[5])) > 20;
                                    },
                                    "the buttons and the last receiver");
                                Press(dialog, wxID_CANCEL);
                            }}),
              wxID_CANCEL);
    EXPECT_TRUE(MatchesGolden(picture, LiveGolden("setupdialog.png"), TEXT_PICTURE));
}
