#include "uilib/importexport/savetabledialog.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/shellopen.h"
#include "baselib/progress/progressbox.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/systemoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/statementwriter.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/make_shared.hpp>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <set>

namespace {

constexpr wchar_t BUILD_ERROR_CAPTION[] = L"Ошибка при построении отчета";

bool IsTableKind(int kind)
{
    return kind == VSaveTableDialog::KIND_MEASUREMENTS || kind == VSaveTableDialog::KIND_MEAN_SD;
}

bool HasFormatChoice(int kind)
{
    return IsTableKind(kind) || kind == VSaveTableDialog::KIND_CSV;
}

VTripProgressFactory& ProgressFactory()
{
    static VTripProgressFactory factory = NewProgressWindow;
    return factory;
}

} // namespace

VSaveTableDialog::VSaveTableDialog(wxWindow* parent, int kind, const VFileName& trip, const std::wstring& defaultName,
                                   const std::shared_ptr<VIBDatabase>& database)
    : VSaveTableDialog(parent, kind, trip, boost::make_shared<VDataSet>(), defaultName, database)
{
}

VSaveTableDialog::VSaveTableDialog(wxWindow* parent, int kind, const VFileName& trip,
                                   const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& defaultName,
                                   const std::shared_ptr<VIBDatabase>& database)
    : wxDialog(parent, wxID_ANY, L"Экспорт", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      kind(kind), trip(trip), dataSet(dataSet), database(database), defaultName(defaultName),
      outputPath(GetStatementDefaultPath(VProgramFolders::Instance().GetReportFolder(), trip, defaultName)),
      separator(GetListSeparator())
{
    BuildWindow();
    if (IsTableKind(kind))
    {
        PrepareTrip();
        FillParameterList();
    }
    ApplyWindowTheme(this);
    Centre(wxBOTH);
}

void VSaveTableDialog::BuildWindow()
{
    auto* format = new wxStaticBoxSizer(wxVERTICAL, this, L"Формат");
    wxWindow* formatBox = format->GetStaticBox();
    if (HasFormatChoice(kind))
    {
        systemFormat = new wxCheckBox(formatBox, ID_SYSTEM_FORMAT, L"Формат данных: использовать настройки системы");
        systemFormat->SetValue(true);
        format->Add(systemFormat, 0, wxALL, 2);
    }
    if (kind == KIND_MEASUREMENTS)
    {
        corruptAsNumbers = new wxCheckBox(formatBox, ID_CORRUPT_AS_NUMBERS, L"Выводить отбраковки как числа");
        corruptAsNumbers->SetValue(true);
        format->Add(corruptAsNumbers, 0, wxALL, 2);
    }
    openAfter = new wxCheckBox(formatBox, ID_OPEN_AFTER, L"Открыть после записи");
    openAfter->SetValue(true);
    format->Add(openAfter, 0, wxALL, 2);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    if (IsTableKind(kind))
    {
        auto* left = new wxBoxSizer(wxVERTICAL);
        auto* rangeSizer = new wxStaticBoxSizer(wxVERTICAL, this, L"Ограничение по координате");
        wxWindow* rangeBox = rangeSizer->GetStaticBox();
        auto* grid = new wxFlexGridSizer(5, 2, 4);
        for (int row = 0; row < 2; ++row)
        {
            grid->Add(new wxStaticText(rangeBox, wxID_ANY, row == 0 ? L"Начало участка" : L"Конец участка"), 0,
                      wxALIGN_CENTER_VERTICAL);
            range[2 * row] = new wxTextCtrl(rangeBox, wxID_ANY);
            grid->Add(range[2 * row], 0);
            grid->Add(new wxStaticText(rangeBox, wxID_ANY, L"км"), 0, wxALIGN_CENTER_VERTICAL);
            range[2 * row + 1] = new wxTextCtrl(rangeBox, wxID_ANY);
            grid->Add(range[2 * row + 1], 0);
            grid->Add(new wxStaticText(rangeBox, wxID_ANY, L"м"), 0, wxALIGN_CENTER_VERTICAL);
        }
        rangeSizer->Add(grid, 0, wxALL, 2);
        left->Add(rangeSizer, 0, wxEXPAND | wxALL, 2);
        if (kind == KIND_MEASUREMENTS)
        {
            auto* thinning = new wxStaticBoxSizer(wxVERTICAL, this, L"Прореживание");
            wxWindow* box = thinning->GetStaticBox();
            thinningNone = new wxRadioButton(box, ID_THINNING_NONE, L"Нет", wxDefaultPosition, wxDefaultSize,
                                             wxRB_GROUP);
            thinningByFrames = new wxRadioButton(box, ID_THINNING_BY_FRAMES, L"По кадрам");
            thinningByLength = new wxRadioButton(box, ID_THINNING_BY_LENGTH, L"По длине (м)");
            frameStep = new wxTextCtrl(box, wxID_ANY, L"1");
            lengthStep = new wxTextCtrl(box, wxID_ANY, L"0");
            frameStep->Disable();
            lengthStep->Disable();
            auto* steps = new wxFlexGridSizer(2, 2, 4);
            steps->Add(thinningNone, 0, wxALIGN_CENTER_VERTICAL);
            steps->AddSpacer(0);
            steps->Add(thinningByFrames, 0, wxALIGN_CENTER_VERTICAL);
            steps->Add(frameStep, 0);
            steps->Add(thinningByLength, 0, wxALIGN_CENTER_VERTICAL);
            steps->Add(lengthStep, 0);
            thinning->Add(steps, 0, wxALL, 2);
            left->Add(thinning, 0, wxEXPAND | wxALL, 2);
            const wxString modes[] = {L"Оставить", L"Обнулить", L"Вырезать"};
            sideways = new wxRadioBox(this, wxID_ANY, L"Боковые пути", wxDefaultPosition, wxDefaultSize, 3, modes, 1,
                                      wxRA_SPECIFY_COLS);
            left->Add(sideways, 0, wxEXPAND | wxALL, 2);
        }
        else
        {
            const wxString units[] = {L"По пикетам", L"По километрам"};
            unit = new wxRadioBox(this, wxID_ANY, L"ССКО и СССП", wxDefaultPosition, wxDefaultSize, 2, units, 1,
                                  wxRA_SPECIFY_COLS);
            left->Add(unit, 0, wxEXPAND | wxALL, 2);
        }
        left->Add(format, 0, wxEXPAND | wxALL, 2);

        auto* right = new wxStaticBoxSizer(wxVERTICAL, this, L"Параметры для экспорта");
        parameters = new wxCheckListBox(right->GetStaticBox(), wxID_ANY);
        parameters->SetMinSize(wxSize(500, 300));
        right->Add(parameters, 1, wxEXPAND | wxALL, 2);
        selectAll = new wxCheckBox(right->GetStaticBox(), ID_SELECT_ALL, L"Выделить все");
        selectAll->SetValue(true);
        right->Add(selectAll, 0, wxALL, 2);

        auto* columns = new wxBoxSizer(wxHORIZONTAL);
        columns->Add(left, 0, wxEXPAND);
        columns->Add(right, 1, wxEXPAND | wxALL, 2);
        outer->Add(columns, 1, wxEXPAND | wxALL, 2);
    }
    else
    {
        outer->Add(format, 0, wxEXPAND | wxALL, 4);
    }

    auto* file = new wxStaticBoxSizer(wxHORIZONTAL, this, L"Выходной файл");
    output = new wxTextCtrl(file->GetStaticBox(), wxID_ANY, outputPath);
    output->SetMinSize(wxSize(600, -1));
    file->Add(output, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    browse = new wxButton(file->GetStaticBox(), wxID_ANY, L"...", wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    file->Add(browse, 0, wxALL, 2);
    outer->Add(file, 0, wxEXPAND | wxALL, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"Сохранить"), 0, wxALL, 2);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 2);
    outer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(outer);

    Bind(wxEVT_RADIOBUTTON, &VSaveTableDialog::OnThinningNone, this, ID_THINNING_NONE);
    Bind(wxEVT_RADIOBUTTON, &VSaveTableDialog::OnThinningByFrames, this, ID_THINNING_BY_FRAMES);
    Bind(wxEVT_RADIOBUTTON, &VSaveTableDialog::OnThinningByLength, this, ID_THINNING_BY_LENGTH);
    Bind(wxEVT_CHECKBOX, &VSaveTableDialog::OnSelectAll, this, ID_SELECT_ALL);
    if (parameters != nullptr)
        parameters->Bind(wxEVT_CHECKLISTBOX, &VSaveTableDialog::OnListCheck, this);
    browse->Bind(wxEVT_BUTTON, &VSaveTableDialog::OnChooseFile, this);
    Bind(wxEVT_BUTTON, &VSaveTableDialog::OnSave, this, wxID_OK);
}

void VSaveTableDialog::SetProgressFactory(VTripProgressFactory factory)
{
    ProgressFactory() = factory ? std::move(factory) : VTripProgressFactory(NewProgressWindow);
}

void VSaveTableDialog::PrepareTrip()
{
    VProgressBox progress(ProgressFactory()(1, L"Загрузка данных", false));
    progress.SetMessage(0, L"Подготовка файла");
    dataSet->Open(trip, 1);
    dataSet->Load(ABS_COORD);
    progress.SetMessage(0, L"Формирование априорной информации");
    if (database)
        dataSet->LoadAprinfo(database, VTime(), 3);
    const VWaySection section = dataSet->GetWaySection();
    range[0]->SetValue(std::to_wstring(section.start.km));
    range[1]->SetValue(std::to_wstring(static_cast<long long>(std::floor(section.start.m))));
    range[2]->SetValue(std::to_wstring(section.end.km));
    range[3]->SetValue(std::to_wstring(static_cast<long long>(std::ceil(section.end.m))));
}

void VSaveTableDialog::FillParameterList()
{
    parameters->Clear();
    codes.clear();
    if (kind == KIND_MEASUREMENTS)
    {
        for (std::int32_t code : dataSet->GetExportableCodes())
        {
            codes.push_back(code);
            parameters->Append(GetParameterTitle(code));
        }
    }
    else
    {
        for (const std::wstring& title : GetMeanSdItemTitles())
            parameters->Append(title);
    }
    for (unsigned int i = 0; i < parameters->GetCount(); ++i)
        parameters->Check(i, true);
    selectAll->SetValue(true);
}

void VSaveTableDialog::OnThinningNone(wxCommandEvent&)
{
    frameStep->Disable();
    lengthStep->Disable();
}

void VSaveTableDialog::OnThinningByFrames(wxCommandEvent&)
{
    frameStep->Enable();
    lengthStep->Disable();
}

void VSaveTableDialog::OnThinningByLength(wxCommandEvent&)
{
    frameStep->Disable();
    lengthStep->Enable();
}

void VSaveTableDialog::OnSelectAll(wxCommandEvent&)
{
    for (unsigned int i = 0; i < parameters->GetCount(); ++i)
        parameters->Check(i, selectAll->GetValue());
}

void VSaveTableDialog::OnListCheck(wxCommandEvent&)
{
    for (unsigned int i = 0; i < parameters->GetCount(); ++i)
        if (!parameters->IsChecked(i))
        {
            selectAll->SetValue(false);
            return;
        }
}

void VSaveTableDialog::OnChooseFile(wxCommandEvent&)
{
    const VFileName current(output->GetValue().ToStdWstring());
    VFileChoice choice;
    choice.message = L"Выходной файл";
    choice.folder = current.GetFolder();
    choice.fileName = current.GetName();
    choice.fileTypes = GetStatementWildcard(defaultName);
    choice.style = wxFD_SAVE;
    choice.parent = this;
    if (const auto chosen = ChooseFile(choice))
        output->SetValue(chosen->path);
}

void VSaveTableDialog::OnSave(wxCommandEvent&)
{
    // The choices are read before anything else, so that a wrong one keeps the dialog open.
    VWaySection section;
    VThinning thinning;
    if (IsTableKind(kind))
    {
        const VSectionTexts texts{range[0]->GetValue().ToStdWstring(), range[1]->GetValue().ToStdWstring(),
                                  range[2]->GetValue().ToStdWstring(), range[3]->GetValue().ToStdWstring()};
        std::wstring error = ReadStatementSection(texts, section);
        if (error.empty() && kind == KIND_MEASUREMENTS)
        {
            const VThinningMode mode = thinningByFrames->GetValue()   ? THINNING_BY_FRAMES
                                       : thinningByLength->GetValue() ? THINNING_BY_LENGTH
                                                                      : THINNING_NONE;
            error = ReadThinning(mode, frameStep->GetValue().ToStdWstring(), lengthStep->GetValue().ToStdWstring(),
                                 thinning);
        }
        if (!error.empty())
        {
            ShowMessageBox(error, L"Ошибка", wxOK | wxICON_ERROR, this);
            return;
        }
    }
    const std::wstring path = TrimCopy(output->GetValue().ToStdWstring());
    if (path.empty())
    {
        ShowMessageBox(L"Не задано имя выходного файла", L"Ошибка", wxOK | wxICON_ERROR, this);
        return;
    }
    std::error_code ignored;
    if (std::filesystem::exists(VFileName(path).GetFsPath(), ignored) &&
        ShowMessageBox(L"Файл с заданным именем уже существует. Заменить?", L"Сохранение",
                       wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;

    EndModal(wxID_OK);
    openAfterWriting = openAfter->GetValue();
    outputPath = path;
    if (systemFormat != nullptr && !systemFormat->GetValue())
        separator = L",";
    if (!IsTableKind(kind))
        return;
    const std::wstring error = WriteOwnTable(section, thinning);
    if (!error.empty())
    {
        ownTableFailed = true;
        VLog::Instance().Write(VLogRecord(error, LOG_LEVEL_ERROR));
        ShowMessageBox(error, BUILD_ERROR_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, this);
    }
}

std::wstring VSaveTableDialog::WriteOwnTable(const VWaySection& section, const VThinning& thinning)
{
    VStatementWriter writer(*dataSet, outputPath, separator);
    if (kind == KIND_MEASUREMENTS)
    {
        VProgressBox progress(ProgressFactory()(1, L"Сохранение отчета", false));
        std::set<std::int32_t> chosen;
        for (unsigned int i = 0; i < parameters->GetCount(); ++i)
            if (parameters->IsChecked(i))
                chosen.insert(codes.at(i));
        return writer.WriteMeasurements(trip, chosen, thinning, section, sideways->GetSelection(),
                                        corruptAsNumbers->GetValue(), &progress);
    }
    std::array<bool, MEAN_SD_ITEM_COUNT> checked{};
    for (unsigned int i = 0; i < parameters->GetCount() && i < MEAN_SD_ITEM_COUNT; ++i)
        checked[i] = parameters->IsChecked(i);
    VProgressBox progress(ProgressFactory()(1, L"Сохранение в CSV", false));
    progress.SetRange(0, 100);
    return writer.WriteMeanSdTable(trip, database, static_cast<VMeanSdUnit>(unit->GetSelection()), checked, section,
                                   &progress);
}

bool VSaveTableDialog::CheckBuildError(const std::wstring& error)
{
    if (!error.empty())
    {
        VLog::Instance().Write(VLogRecord(error, LOG_LEVEL_ERROR));
        ShowMessageBox(error, BUILD_ERROR_CAPTION, wxOK | wxCENTRE | wxICON_ERROR, this);
        return false;
    }
    // The failure of the dialog's own table was shown already; there is nothing to open.
    if (ownTableFailed)
        return false;
    if (!openAfterWriting)
        return true;
    std::wstring command = VSingleton<VSystemOptions>::Instance().GetOpenCommand();
    // The program's own viewer shows pages only; a statement goes to the desktop's program.
    if (command.empty())
        command = DEFAULT_OPEN_COMMAND;
    try
    {
        OpenWithShell(command, outputPath);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, this);
    }
    return true;
}

std::wstring VSaveTableDialog::WriteAprinfoDump(const VFileName& file)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteAprinfoDump(file);
}

std::wstring VSaveTableDialog::WriteAprinfoReport(const VFileName& file)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteAprinfoReport(file);
}

std::wstring VSaveTableDialog::WriteCurveMarks(const VFileName& file)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteCurveMarks(file);
}

std::wstring VSaveTableDialog::WriteWayMarkers(const VFileName& file)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteWayMarkers(file);
}

std::wstring VSaveTableDialog::WriteMeanSdStatement(const VFileName& file, int mode)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteMeanSdStatement(file, mode);
}

std::wstring VSaveTableDialog::WriteCoordinates(const VFileName& file)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteCoordinates(file);
}

std::wstring VSaveTableDialog::WriteProfileMarks(const VFileName& file)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteProfileMarks(file);
}

std::wstring VSaveTableDialog::WriteStatistics(const VFileName& file)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteStatistics(file);
}

std::wstring VSaveTableDialog::WriteZeroLine(const VFileName& file, std::int32_t code)
{
    return VStatementWriter(*dataSet, outputPath, separator).WriteZeroLine(file, code);
}
