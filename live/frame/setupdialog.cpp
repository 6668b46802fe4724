/*
 * Moves the program's settings between the process-wide configuration, a plain struct of choices
 * and the controls of a modal dialog. The constructor builds the controls and fills them through
 * ReadSetupChoices and SetChoices; on OK, ShowModal goes the opposite way, through GetChoices and
 * StoreSetupChoices, and then saves. The dialog works on a reference to the shared configuration,
 * so accepted choices are in force in memory before the save is tried. Radio boxes travel as
 * positions, which makes the order of their texts part of the meaning of the stored numbers.
 */
#include "live/frame/setupdialog.h"

#include "baselib/core/singleton.h"
#include "live/settings/liveconfig.h"
#include "uilib/controls/screenbox.h"
#include "uilib/messages/errormessages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int FIELD_WIDTH = 100;
const wxSize MINIMUM_LAYOUT(800, 600);

// The position a radio box of that many choices shows for a stored value.
int ShownPosition(int value, int count)
{
    // With five choices a stored 7 shows as 4 and a stored -1 as 0. The count must be at least 1,
    // since std::clamp is undefined when its upper bound lies below the lower one.
    return std::clamp(value, 0, count - 1);
}

// The stored value after the dialog: the box's position once the user moved it.
int ChosenValue(int stored, int shown, int chosen)
{
    // A stored 7 shown as 4 stays 7 while the box is still at 4, and becomes 2 once the user picks
    // 2. Only the final position counts: moving away and back again also keeps the stored value.
    return chosen == shown ? stored : chosen;
}

// One column with wxRA_SPECIFY_COLS stacks the choices vertically, so the position wxWidgets
// reports is the index in the array, counted from the top.
wxRadioBox* NewRadioBox(wxWindow* parent, wxWindowID id, const wxString& title, const wxArrayString& choices)
{
    return new wxRadioBox(parent, id, title, wxDefaultPosition, wxDefaultSize, choices, 1, wxRA_SPECIFY_COLS);
}

wxArrayString Texts(std::initializer_list<const wchar_t*> texts)
{
    wxArrayString array;
    for (const wchar_t* text : texts)
        array.Add(text);
    return array;
}

// The order is shared by three places: the check boxes of startKinds, the positions of the
// exit-point box and the indexes used in ReadSetupChoices and StoreSetupChoices. The number of
// texts must stay equal to SETUP_OBJECT_KINDS and to the size of startKinds.
wxArrayString ObjectKinds()
{
    return Texts({L"км столб", L"станция", L"стрелка", L"пикет", L"мост"});
}

} // namespace

VLiveSetupChoices ReadSetupChoices(const VLiveConfig& config)
{
    VLiveSetupChoices choices;
    // Two flags are folded into one position. If both are set the expanded layout wins, so the
    // result is 1 and never 2.
    choices.layout = config.ExpandedMode.value ? 1 : config.CompactMode.value ? 2 : 0;
    choices.buildRoutes = config.BuildRoutes.value;
    choices.immediateChroute = config.ImmediateChroute.value;
    choices.indicateOptSwitches = config.IndicateOptSwitches.value;
    choices.commitStopRide = config.CommitStopRide.value;
    choices.logSyncMessages = config.LogSyncMessages.value;
    choices.expressBell = config.ExpressBell.value;
    choices.restrictionBell = config.RestrictionBell.value;
    choices.errorMsgbox = config.ErrorMsgbox.value;
    choices.controlMessages = config.ControlMessages.value;
    choices.autoStartConfirmCoord = config.AutoStartConfirmCoord.value;
    // Index 0 is the km post and index 4 the bridge, in the order of ObjectKinds;
    // StoreSetupChoices unpacks the same indexes.
    choices.startKinds = {config.StartKMS.value, config.StartStation.value, config.StartSwitch.value,
                          config.StartPicket.value, config.StartBridge.value};
    // The clamped positions are always valid for a radio box, which SetChoices relies on when it
    // selects them.
    choices.chrouteButton = ShownPosition(config.ChrouteButton.value, SETUP_OBJECT_KINDS);
    choices.indicateOvrs = ShownPosition(config.IndicateOvrs.value, SETUP_OVERSTEP_LEVELS);
    choices.packetFormat = config.PacketFormat.value == 0 ? 0 : 1;
    choices.sensor = config.Sensor.value;
    choices.receivers = {config.Recv1.value, config.Recv2.value, config.Recv3.value,
                         config.Recv4.value, config.Recv5.value, config.Recv6.value};
    return choices;
}

void StoreSetupChoices(const VLiveSetupChoices& choices, VLiveConfig& config)
{
    // Taken before the first assignment below, because ChosenValue needs the positions that the
    // old settings gave. Reading them later would compare the choices with values already
    // overwritten.
    const VLiveSetupChoices shown = ReadSetupChoices(config);
    // Both flags come from one position, so at most one of them is set afterwards. Settings that
    // had both set show layout 1, and storing that clears CompactMode.
    config.ExpandedMode.value = choices.layout == 1;
    config.CompactMode.value = choices.layout == 2;
    config.BuildRoutes.value = choices.buildRoutes;
    config.IndicateOptSwitches.value = choices.indicateOptSwitches;
    config.CommitStopRide.value = choices.commitStopRide;
    config.LogSyncMessages.value = choices.logSyncMessages;
    config.StartKMS.value = choices.startKinds[0];
    config.StartStation.value = choices.startKinds[1];
    config.StartSwitch.value = choices.startKinds[2];
    config.StartPicket.value = choices.startKinds[3];
    config.StartBridge.value = choices.startKinds[4];
    config.ChrouteButton.value = ChosenValue(config.ChrouteButton.value, shown.chrouteButton, choices.chrouteButton);
    // The packet format box has two positions, so a stored 5 is shown as 1. If the box is left
    // there the 5 is kept; choosing position 0 stores 0.
    config.PacketFormat.value = ChosenValue(config.PacketFormat.value, shown.packetFormat, choices.packetFormat);
    config.ImmediateChroute.value = choices.immediateChroute;
    config.ExpressBell.value = choices.expressBell;
    config.RestrictionBell.value = choices.restrictionBell;
    config.ControlMessages.value = choices.controlMessages;
    config.IndicateOvrs.value = ChosenValue(config.IndicateOvrs.value, shown.indicateOvrs, choices.indicateOvrs);
    config.AutoStartConfirmCoord.value = choices.autoStartConfirmCoord;
    config.ErrorMsgbox.value = choices.errorMsgbox;
    config.Recv1.value = choices.receivers[0];
    config.Recv2.value = choices.receivers[1];
    config.Recv3.value = choices.receivers[2];
    config.Recv4.value = choices.receivers[3];
    config.Recv5.value = choices.receivers[4];
    config.Recv6.value = choices.receivers[5];
    config.Sensor.value = choices.sensor;
}

VLiveSetupDialog::VLiveSetupDialog(wxWindow* parent)
    : VLiveDialog(parent, wxID_ANY, L"Настройки программы", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      config(VSingleton<VLiveConfig>::Instance())
{
    // The first flags keep an item at its natural size along the sizer, while the second set, with
    // proportion 1, divides the row's width equally among the group boxes.
    const wxSizerFlags item = wxSizerFlags().Expand().Border(wxALL);
    const wxSizerFlags share = wxSizerFlags(1).Expand().Border(wxALL);

    // The texts must stay in this order: positions 0, 1 and 2 are the layout numbers that
    // ReadSetupChoices produces and StoreSetupChoices tests.
    layout = NewRadioBox(this, ID_LAYOUT, L" Настройки интерфейса (требует перезапуска программы) ",
                         Texts({L"Стандартный режим", L"Расширенный режим (для экранов шириной 1920 и более)",
                                L"Компактный режим (для экранов шириной 1280 и менее)"}));

    auto* main = new wxStaticBoxSizer(wxVERTICAL, this, L" Основные настройки ");
    wxStaticBox* mainBox = main->GetStaticBox();
    // The check boxes are children of the static box and not of the dialog, as wxWidgets advises
    // for controls inside a wxStaticBoxSizer. The lambda captures locals by reference and is used
    // only while the constructor runs.
    const auto addCheck = [&](wxWindowID id, const wchar_t* label) {
        auto* check = new wxCheckBox(mainBox, id, label);
        main->Add(check, item);
        return check;
    };
    buildRoutes = addCheck(wxID_ANY, L"Построение маршрутов");
    immediateChroute = addCheck(ID_IMMEDIATE_CHROUTE,
                                L"Съезд без кнопки (только для съезда по заранее подготовленному маршруту)");
    indicateOptSwitches = addCheck(wxID_ANY, L"Индицировать стрелки по опт.датчикам");
    commitStopRide = addCheck(wxID_ANY, L"Подтверждать остановку поездки");
    logSyncMessages = addCheck(wxID_ANY, L"Записывать в журнал предупреждения синхронизации измерений");
    expressBell = addCheck(ID_EXPRESS_BELL, L"Звуковой сигнал в экспресс-оценке");
    restrictionBell = addCheck(ID_RESTRICTION_BELL, L"Звуковой сигнал при ограничении скорости");
    errorMsgbox = addCheck(ID_ERROR_MSGBOX,
                           L"Показывать сообщение об ошибках паспорта (только для ручного старта поездки)");
    controlMessages = addCheck(ID_CONTROL_MESSAGES, L"Люмора: Приём управляющих сообщений");
    autoStartConfirmCoord = addCheck(ID_AUTOSTART_CONFIRM, L"Люмора: подтверждение координаты точки старта/съезда");

    const wxArrayString kinds = ObjectKinds();
    auto* binding = new wxStaticBoxSizer(wxVERTICAL, this, L" Кнопка привязки координат ");
    // The loop runs over startKinds and indexes kinds with the same number, so a kind added to the
    // array without a text would read past the texts.
    for (std::size_t kind = 0; kind < startKinds.size(); ++kind)
    {
        startKinds[kind] = new wxCheckBox(binding->GetStaticBox(), wxID_ANY, kinds[kind]);
        binding->Add(startKinds[kind], wxSizerFlags(1).Expand().Border(wxALL, 1));
    }
    chrouteButton = NewRadioBox(this, wxID_ANY, L" Кнопка точки съезда ", kinds);
    indicateOvrs = NewRadioBox(this, wxID_ANY, L" Индикация отступлений ",
                               Texts({L"4-я степень и ограничения скорости", L"3-я близкая к 4-й и выше, зазоры",
                                      L"3-я и выше", L"2-я близкая к 3-й и выше", L"2-я степень и выше"}));
    auto* firstRow = new wxBoxSizer(wxHORIZONTAL);
    firstRow->Add(binding, share);
    firstRow->Add(chrouteButton, share);
    firstRow->Add(indicateOvrs, share);

    // The boxes are read back by index: the single field here is index 0, and the receivers'
    // fields are numbered in the order in which the loop over ID_RECEIVERS adds them. Reordering
    // those ids changes which control id belongs to which Recv setting.
    sensor = new VScreenBox(this, L" IP-адрес источника (ПЭВМ-1) ", 1);
    sensor->AddTextValue(L"", FIELD_WIDTH, ID_SENSOR, true);
    sensor->FitWindowToSizer();
    receivers = new VScreenBox(this, L" IP-адреса приёмников ", 3);
    for (const int id : ID_RECEIVERS)
        receivers->AddTextValue(L"", FIELD_WIDTH, id, true);
    receivers->FitWindowToSizer();
    packetFormat = NewRadioBox(this, wxID_ANY, L" Формат пакета данных ",
                               Texts({L"Стандартный пакет (149 байт)", L"Расширенный пакет (157 байт)"}));
    auto* secondRow = new wxBoxSizer(wxHORIZONTAL);
    secondRow->Add(sensor, share);
    secondRow->Add(receivers, share);
    secondRow->Add(packetFormat, share);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), item);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), item);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(layout, item);
    top->Add(main, item);
    top->Add(firstRow, item);
    top->Add(secondRow, item);
    // No Expand here, so the pair of buttons keeps its own width and is centred under the groups.
    top->Add(buttons, wxSizerFlags().Border(wxALL).CentreHorizontal());
    top->SetMinSize(MINIMUM_LAYOUT);
    // Every control must exist by now, since SetChoices dereferences all the control pointers. The
    // fields are also filled before the dialog is fitted to its sizer.
    SetChoices(ReadSetupChoices(config));
    FitToSizer(top);
    CentreOnScreen();
}

// The controls are filled by the constructor alone. Showing the same object a second time
// therefore starts from what the controls last held, even if the settings have changed or the
// dialog was cancelled in between.
int VLiveSetupDialog::ShowModal()
{
    CentreOnScreen();
    const int result = VLiveDialog::ShowModal();
    if (result != wxID_OK)
        return result;
    // Memory is updated before the save, so a failed write loses nothing for the current run.
    // StoreSetupChoices reads the settings afresh for its comparison.
    StoreSetupChoices(GetChoices(), config);
    // The choices hold for this run all the same; the operator must know they will not come back.
    if (!config.Save())
        ShowErrorMessage(L"Не удалось записать настройки программы в файл " +
                             (config.store ? config.store->GetPath() : std::wstring(LIVE_SETTINGS)),
                         this);
    // Still wxID_OK after a failed save: the caller learns that the choices were accepted, not
    // that they reached the file.
    return result;
}

// Reads the controls as they stand, without checking the address texts. Called after the modal
// loop has ended, while the dialog object and its controls still exist.
VLiveSetupChoices VLiveSetupDialog::GetChoices() const
{
    VLiveSetupChoices choices;
    choices.layout = layout->GetSelection();
    choices.buildRoutes = buildRoutes->GetValue();
    choices.immediateChroute = immediateChroute->GetValue();
    choices.indicateOptSwitches = indicateOptSwitches->GetValue();
    choices.commitStopRide = commitStopRide->GetValue();
    choices.logSyncMessages = logSyncMessages->GetValue();
    choices.expressBell = expressBell->GetValue();
    choices.restrictionBell = restrictionBell->GetValue();
    choices.errorMsgbox = errorMsgbox->GetValue();
    choices.controlMessages = controlMessages->GetValue();
    choices.autoStartConfirmCoord = autoStartConfirmCoord->GetValue();
    for (std::size_t kind = 0; kind < startKinds.size(); ++kind)
        choices.startKinds[kind] = startKinds[kind]->GetValue();
    choices.chrouteButton = chrouteButton->GetSelection();
    choices.indicateOvrs = indicateOvrs->GetSelection();
    choices.packetFormat = packetFormat->GetSelection();
    choices.sensor = sensor->GetText(0).ToStdWstring();
    for (std::size_t index = 0; index < choices.receivers.size(); ++index)
        choices.receivers[index] = receivers->GetText(index).ToStdWstring();
    return choices;
}

// The mirror of GetChoices; a new control has to be added to both, and to ReadSetupChoices and
// StoreSetupChoices, or its value is lost on one of the ways. Radio positions must lie inside
// their boxes.
void VLiveSetupDialog::SetChoices(const VLiveSetupChoices& choices)
{
    layout->SetSelection(choices.layout);
    buildRoutes->SetValue(choices.buildRoutes);
    immediateChroute->SetValue(choices.immediateChroute);
    indicateOptSwitches->SetValue(choices.indicateOptSwitches);
    commitStopRide->SetValue(choices.commitStopRide);
    logSyncMessages->SetValue(choices.logSyncMessages);
    expressBell->SetValue(choices.expressBell);
    restrictionBell->SetValue(choices.restrictionBell);
    errorMsgbox->SetValue(choices.errorMsgbox);
    controlMessages->SetValue(choices.controlMessages);
    autoStartConfirmCoord->SetValue(choices.autoStartConfirmCoord);
    for (std::size_t kind = 0; kind < startKinds.size(); ++kind)
        startKinds[kind]->SetValue(choices.startKinds[kind]);
    chrouteButton->SetSelection(choices.chrouteButton);
    indicateOvrs->SetSelection(choices.indicateOvrs);
    packetFormat->SetSelection(choices.packetFormat);
    sensor->SetValue(0, choices.sensor);
    for (std::size_t index = 0; index < choices.receivers.size(); ++index)
        receivers->SetValue(index, choices.receivers[index]);
}
