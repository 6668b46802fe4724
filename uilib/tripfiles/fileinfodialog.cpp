/*
 * Builds the window with a trip file's rows and the command buttons, and runs the commands. A
 * press goes from OnButton to RunCommand, which opens a modal dialog or calls a correction or
 * import; when that reports a change, Reread reads the file again, refreshes the rows, button
 * states and title, and raises fileChanged. The commands share one dataSet, closed after a
 * reading, so those that work on it open it first. The statement buttons pop up a menu whose
 * choice comes back through OnMenu. A chart window stays up beside the dialog instead, and its
 * closing leads to Reread as well.
 */
#include "uilib/tripfiles/fileinfodialog.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/trips/triploading.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "t6flib/files/programfolders.h"
#include "uilib/charts/drawingframe.h"
#include "uilib/corrections/copyparamdialog.h"
#include "uilib/corrections/correcttraildialog.h"
#include "uilib/corrections/opmarksdialog.h"
#include "uilib/corrections/overstepcorrectioncommand.h"
#include "uilib/corrections/recountdialog.h"
#include "uilib/corrections/zazorcommand.h"
#include "uilib/dialogs/uiinterfaces.h"
#include "uilib/imageview/avikondialog.h"
#include "uilib/imageview/scanletdialog.h"
#include "uilib/importexport/dataexportdialog.h"
#include "uilib/importexport/graphselectdialog.h"
#include "uilib/importexport/importmeasuredialog.h"
#include "uilib/importexport/pprcardata.h"
#include "uilib/importexport/pprcrosssections.h"
#include "uilib/importexport/rabeaconimport.h"
#include "uilib/importexport/ragapimport.h"
#include "uilib/importexport/rasleeperimport.h"
#include "uilib/joints/complexjointsdialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/infotreectrl.h"
#include "uilib/tripfiles/statementmenus.h"
#include "uilib/tripfiles/triprename.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/treectrl.h>

namespace {

const wchar_t* const TITLE = L"Информация о файле: ";

// Labels by button id.
const wchar_t* const LABELS[VFileInfoDialog::BUTTON_COUNT] = {
    L"Сохранить отчет",
    L"Перечитать файл",
    L"Корректировать информацию о проезде",
    L"Пересчет файла",
    L"Копирование параметров в другой файл",
    L"Корректировка отступлений",
    L"Корректировка зазоров и длин рельсов",
    L"Корректировка меток оператора",
    L"Загрузка измерений ППР/Радиоавионика",
    L"Загрузка изображений РА (Авикон)",
    L"Подвагонные камеры",
    L"Графики параметров",
    L"Комплексная оценка стыка",
    L"Занесение/обновление поездки в БД",
    L"Измерения",
    L"Отступления, статистика, профиль",
    L"Кривые",
    L"Стыки, шпалы",
    L"Прочее",
};

// The ids index the buttons directly, and their order in the list is the order on screen. It may
// differ from the enum: ID_COPY_PARAMETERS stands last in its group though its value is 4.
void AddColumn(wxSizer& column, const std::array<wxButton*, VFileInfoDialog::BUTTON_COUNT>& buttons,
               std::initializer_list<int> ids)
{
    for (const int id : ids)
        column.Add(buttons[id], 0, wxEXPAND);
}

} // namespace

// The windows, sizers and bindings come first and ReadFile last, because it fills the tree and
// enables buttons that must exist by then. The folders are kept by reference, so the object passed
// in has to outlive the dialog.
VFileInfoDialog::VFileInfoDialog(wxWindow* parent, const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                                 const VTripProgressFactory& newProgress, const VProgramFolders& folders)
    : wxDialog(parent, wxID_ANY, TITLE + file.GetName(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      dataSet(MakeDataSet()),
      fileName(file),
      database(database),
      newProgress(newProgress),
      folders(folders)
{
    tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_DEFAULT_STYLE);
    tree->SetMinSize(wxSize(640, 640));
    okButton = new wxButton(this, wxID_OK, L"ОК");
    okButton->SetDefault();
    // The window id equals the button's index in the array, which lets a handler reach the button
    // from the event's id alone.
    for (int id = 0; id < BUTTON_COUNT; ++id)
        buttons[id] = new wxButton(this, id, LABELS[id]);

    auto* column = new wxBoxSizer(wxVERTICAL);
    AddColumn(*column, buttons, {ID_CORRECT_TRAIL, ID_RECOUNT, ID_CORRECT_OVERSTEPS, ID_CORRECT_GAPS, ID_CORRECT_MARKS,
                                 ID_COPY_PARAMETERS});
    column->AddSpacer(GetCharHeight());
    AddColumn(*column, buttons, {ID_IMPORT_MEASUREMENTS, ID_AVIKON, ID_CAMERAS, ID_CHARTS, ID_COMPLEX_JOINTS,
                                 ID_DATABASE});
    auto* statements = new wxStaticBoxSizer(wxVERTICAL, this, L"Сохранить как таблицу");
    // The group box is created after the buttons it holds: they stay above it.
    for (int id = ID_MEASUREMENT_STATEMENTS; id <= ID_OTHER_STATEMENTS; ++id)
        buttons[id]->Raise();
    AddColumn(*statements, buttons, {ID_MEASUREMENT_STATEMENTS, ID_OVERSTEP_STATEMENTS, ID_CURVE_STATEMENTS,
                                     ID_JOINT_STATEMENTS, ID_OTHER_STATEMENTS});
    column->Add(statements, 0, wxEXPAND);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 here and in the main sizer gives the tree the extra room when the dialog is
    // resized; the buttons keep their size.
    top->Add(tree, 1, wxEXPAND | wxALL, wxSizerFlags::GetDefaultBorder());
    top->Add(column, 0, wxALL, wxSizerFlags::GetDefaultBorder());
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {okButton, buttons[ID_SAVE_REPORT], buttons[ID_REREAD]})
        bottom->Add(button, 0, wxALL, wxSizerFlags::GetDefaultBorder());
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 1, wxEXPAND);
    main->Add(bottom, 0);
    SetSizerAndFit(main);
    main->SetSizeHints(this);
    Centre(wxBOTH);

    // wxID_OK is left unbound, so wxDialog's own handling ends the modal loop for it.
    for (int id = 0; id < BUTTON_COUNT; ++id)
        Bind(wxEVT_BUTTON, &VFileInfoDialog::OnButton, this, id);
    Bind(wxEVT_MENU, &VFileInfoDialog::OnMenu, this);
    ReadFile(fileName);
}

// wxID_OK lies outside the array and is answered first. Other ids are range-checked by at(): a
// negative one such as -1 turns into a huge index and throws std::out_of_range, as BUTTON_COUNT
// does.
wxButton* VFileInfoDialog::GetButton(int id) const
{
    if (id == wxID_OK)
        return okButton;
    return buttons.at(static_cast<std::size_t>(id));
}

// The name is stored before the reading, so after a failure the dialog still points at this file
// and Reread tries it again. On failure the tree shows whatever rows the description holds, the
// button states stay as they were, and the exception goes on to the caller.
void VFileInfoDialog::ReadFile(const VFileName& file)
{
    fileName = file;
    try
    {
        ReadFileTree(file, *dataSet, newProgress, description);
    }
    catch (...)
    {
        FillTreeCtrl(*tree, description.rows);
        throw;
    }
    FillTreeCtrl(*tree, description.rows);
    // These six commands depend on what the file holds, and are set only after a complete reading,
    // since the contents are filled at its end. The other buttons stay enabled, apart from
    // ID_CHARTS, which follows the chart window.
    const VFileCommandStates states = GetFileCommandStates(description.contents);
    buttons[ID_IMPORT_MEASUREMENTS]->Enable(states.importMeasurements);
    buttons[ID_AVIKON]->Enable(states.avikonImages);
    buttons[ID_COMPLEX_JOINTS]->Enable(states.complexJoints);
    buttons[ID_CORRECT_GAPS]->Enable(states.correctGaps);
    buttons[ID_CORRECT_OVERSTEPS]->Enable(states.correctOversteps);
    buttons[ID_CAMERAS]->Enable(states.cameras);
}

void VFileInfoDialog::SetFileTitle()
{
    SetTitle(TITLE + fileName.GetName());
}

// The title is set again because CorrectTrail may have renamed the file. The flag is raised after
// each successful rereading, the plain ID_REREAD included, without comparing the contents.
void VFileInfoDialog::Reread()
{
    ReadFile(fileName);
    SetFileTitle();
    fileChanged = true;
}

void VFileInfoDialog::OnButton(wxCommandEvent& event)
{
    // A command that fails is said over the dialog, which stays with the file as it was read.
    try
    {
        RunCommand(event.GetId());
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
}

// In the cases that test a result, wxID_OK or true is answered by reading the file again, and a
// cancel leaves the rows alone. The ids without a case of their own are the five statement
// buttons, which fall to the default branch.
void VFileInfoDialog::RunCommand(int id)
{
    switch (id)
    {
    case ID_SAVE_REPORT:
        SaveReport();
        break;
    case ID_REREAD:
        Reread();
        break;
    case ID_CORRECT_TRAIL:
        CorrectTrail();
        break;
    case ID_RECOUNT:
        // The dialog is a temporary of the condition, so it is destroyed before Reread opens the
        // file.
        if (VRecountDialog(this, fileName).ShowModal() == wxID_OK)
            Reread();
        break;
    case ID_COPY_PARAMETERS:
        if (VCopyParamDialog(this, fileName, database).ShowModal() == wxID_OK)
            Reread();
        break;
    case ID_CORRECT_OVERSTEPS:
        OpenDataSet();
        if (CorrectOverstepsInDataSet(this, dataSet, fileName.GetPath()))
            Reread();
        break;
    case ID_CORRECT_GAPS:
        OpenDataSet();
        if (CorrectRailGaps(this, dataSet, fileName, database, newProgress))
            Reread();
        break;
    case ID_CORRECT_MARKS:
        if (VOpMarksDialog(this, fileName, folders.GetReportFolder().GetPath()).ShowModal() ==
            wxID_OK)
            Reread();
        break;
    case ID_IMPORT_MEASUREMENTS:
        ImportMeasurements();
        break;
    case ID_AVIKON:
        ShowAvikon();
        break;
    case ID_CAMERAS:
        ShowCameras();
        break;
    case ID_CHARTS:
        ShowCharts();
        break;
    case ID_COMPLEX_JOINTS:
        if (VComplexJointsDialog(this, fileName, database, newProgress).ShowModal() == wxID_OK)
            Reread();
        break;
    case ID_DATABASE:
        EnterIntoDatabase();
        break;
    default:
        ShowStatementMenu(id);
        break;
    }
}

// A menu choice arrives as an event of its own, so errors are caught here too rather than left to
// OnButton. An id that ExecuteStatementCommand does not take is skipped on to other handlers.
void VFileInfoDialog::OnMenu(wxCommandEvent& event)
{
    try
    {
        if (!ExecuteStatementCommand(event.GetId(), this, dataSet, fileName, database))
            event.Skip();
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
}

void VFileInfoDialog::OpenDataSet()
{
    // The page build leaves the data set's file closed; the commands over the data set read
    // from it, and see the file as it is now.
    dataSet->Open(fileName, 1);
}

// Without a menu for the id nothing is opened. Otherwise dataSet is opened before the menu shows,
// because the chosen command works on it in OnMenu. PopupMenu returns once the menu is dismissed,
// so the local owner outlives its use.
void VFileInfoDialog::ShowStatementMenu(int id)
{
    const std::unique_ptr<wxMenu> menu = BuildStatementMenu(id);
    if (!menu)
        return;
    OpenDataSet();
    // The menu opens below its button; its command comes back to OnMenu.
    const wxButton* button = buttons[id];
    // With the button at (900, 500) on the screen, 30 high, and the dialog's client area starting
    // at (200, 100), the menu opens at (700, 430).
    PopupMenu(menu.get(), ScreenToClient(button->GetScreenPosition()) + wxPoint(0, button->GetSize().GetHeight()));
}

// The file is read again however the dialog ends, cancel included. fileName takes the corrected
// path only when that differs and the rename succeeded; otherwise the reading goes on with the old
// path. A rename also counts as a database change.
void VFileInfoDialog::CorrectTrail()
{
    VCorrectTrailDialog correction(this, fileName, database);
    if (correction.ShowModal() == VCorrectTrailDialog::ID_APPLY)
    {
        const std::wstring target = correction.GetResultPath();
        if (target != fileName.GetPath() && RenameCorrectedTrip(this, fileName.GetPath(), target))
        {
            fileName = VFileName(target);
            databaseChanged = true;
        }
    }
    Reread();
}

void VFileInfoDialog::SaveReport()
{
    // A copy takes the new ending, so fileName keeps naming the trip file. The page is made from
    // the rows of the last reading.
    VFileName proposed(fileName);
    proposed.SetExtension(L"_fileInfo.html");
    SaveInfoTreePage(this, TITLE + fileName.GetName(), description.rows, folders.GetReportFolder().GetPath(),
                     proposed.GetName());
}

// The chosen imports run in a fixed order, and their results are gathered so that one reading at
// the end serves them all. The journals of the RA imports are joined into one message; it does not
// prevent the reading if something changed.
void VFileInfoDialog::ImportMeasurements()
{
    VImportMeasureDialog choice(this, fileName.GetPath());
    if (choice.ShowModal() != wxID_OK)
        return;
    std::wstring messages;
    bool changed = false;
    if (choice.GetPprMeasurementsBox()->GetValue())
        changed = ImportPprCarData(dataSet, fileName.GetPath(), newProgress);
    // The |= evaluates its right side even when changed is already true, so an earlier success
    // does not skip the later imports.
    if (choice.GetPprPicturesBox()->GetValue())
        changed |= ImportPprCrossSections(dataSet, fileName.GetPath(), newProgress);
    const std::vector<VFileName> trips{fileName};
    using VRaImport = bool (*)(const std::vector<VFileName>&, std::wstring&, const VTripProgressFactory&);
    const std::pair<wxCheckBox*, VRaImport> raImports[] = {{choice.GetRaGapsBox(), ImportRaGaps},
                                                          {choice.GetRaSleepersBox(), ImportRaSleepers},
                                                          {choice.GetRaBeaconShiftsBox(), ImportRaBeaconShifts}};
    for (const auto& [box, import] : raImports)
    {
        if (!box->GetValue())
            continue;
        std::wstring journal;
        changed |= import(trips, journal, newProgress);
        messages += journal;
    }
    if (!messages.empty())
        ShowMessageBox(messages, L"Ошибки при импорте измерений", wxOK | wxICON_ERROR, this);
    if (changed)
        Reread();
}

// The dialog works on the shared dataSet, which is saved here after wxID_OK. A failed save is
// reported and the file is read again all the same, so the rows show what the file holds.
void VFileInfoDialog::ShowAvikon()
{
    if (!dataSet->OpenFile(fileName, 1))
    {
        ShowMessageBox(L"Не доступен файл: " + fileName.GetPath(), L"", wxOK, this);
        return;
    }
    if (VAvikonDialog(this, dataSet).ShowModal() != wxID_OK)
        return;
    if (!dataSet->Save())
        ShowMessageBox(dataSet->GetLastError(), L"Ошибка", wxOK | wxICON_ERROR, this);
    Reread();
}

void VFileInfoDialog::ShowCameras()
{
    // A data set of its own, so that the information loaded here does not go into the shared
    // dataSet.
    const boost::shared_ptr<VDataSet> cameras = MakeDataSet();
    cameras->Open(fileName, 1);
    cameras->LoadAprinfo(database, VTime(), 3);
    if (VScanletDialog(this, cameras).ShowModal() == wxID_OK)
        Reread();
}

// One chart window at a time: the button is disabled once the window shows, and OnChartClose
// enables it again. The picked chart is remembered before the building, so the next choice starts
// from it even if the building fails.
void VFileInfoDialog::ShowCharts()
{
    VGraphSelectDialog choice(this, description.isStationTrail ? L"station" : L"main", lastChartName, lastChartGroup,
                              folders);
    if (choice.ShowModal() != wxID_OK)
        return;
    const std::shared_ptr<VParameterDrawing> drawing = choice.GetSelectedLayout();
    if (!drawing)
        return;
    VProgressBox progress(newProgress(1, L"Графики: " + fileName.GetName(), false));
    progress.SetMessage(0, L"Подготовка ...");
    progress.SetRange(0, 2);
    lastChartName = drawing->GetName();
    lastChartGroup = drawing->GetGroupName();
    chartWindow = new VDrawingFrame(this, wxID_ANY, drawing->GetName(), wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_FRAME_STYLE, L"VDrawingFrame");
    // The frame asks about unsaved edits when it closes; the dialog learns only of the closing
    // that happened, when the frame goes.
    chartWindow->Bind(wxEVT_DESTROY, &VFileInfoDialog::OnChartClose, this);
    CreateUIInterfaces(drawing, chartWindow);
    // Frozen while it is filled, so that no half-built chart is painted; both ways out thaw it.
    chartWindow->Freeze();
    try
    {
        drawing->Build({fileName}, database, description.trailWay);
        chartWindow->SetDrawing(drawing);
    }
    catch (...)
    {
        chartWindow->Thaw();
        // Destroy only queues a frame for deletion, so its destroy event comes when the pointer is
        // already null and OnChartClose ignores it.
        chartWindow->Destroy();
        chartWindow = nullptr;
        throw;
    }
    chartWindow->Show();
    chartWindow->Thaw();
    buttons[ID_CHARTS]->Disable();
    progress.SetMessage(0, L"Завершение");
    progress.SetPosition(0, 2);
}

void VFileInfoDialog::OnChartClose(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events are command events and climb to the parent, so those of the frame's own
    // children arrive here as well; only the one from the frame itself counts.
    if (chartWindow == nullptr || event.GetEventObject() != chartWindow)
        return;
    chartWindow = nullptr;
    // A dialog that goes takes its chart window with it: nothing is left to refresh.
    if (IsBeingDeleted())
        return;
    // Put off until the frame's destructor has finished, since Reread raises a progress window. A
    // call still pending when the dialog is destroyed is dropped with it.
    CallAfter([this] {
        Reread();
        buttons[ID_CHARTS]->Enable();
    });
}

// The trip goes in as a list of one, with the chosen kinds of data. databaseChanged is raised even
// when an error text came back, and no Reread follows, so fileChanged keeps its value.
void VFileInfoDialog::EnterIntoDatabase()
{
    VDataExportDialog kinds(this, L"Выберите данные для экспорта", false);
    if (kinds.ShowModal() != wxID_OK)
        return;
    std::vector<VFileName> loaded;
    const std::wstring error =
        LoadTrailsToDatabase(database, {fileName}, false, false, kinds.GetChosenKinds(), loaded, newProgress);
    if (!error.empty())
        ShowMessageBox(error, L"", wxOK, this);
    databaseChanged = true;
}
