#include "admin/filecorrections.h"

#include "admin/listupdate.h"
#include "admin/mainframe.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "uilib/corrections/correcttraildialog.h"
#include "uilib/corrections/overstepcorrectioncommand.h"
#include "uilib/corrections/zazorcommand.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/imageview/scanletdialog.h"
#include "uilib/joints/complexjointsdialog.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/triprename.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <span>

namespace {

const wchar_t* const PPR_CODES_TITLE = L"Загрузка кодов файлов ППР";
// The gauge moves every so many frames: a window redrawn for each of hundreds of thousands of
// frames would take longer than the load.
constexpr std::size_t GAUGE_STEP = 4096;

// Logs the refusal and says it in a box; the receiver stays as it was.
std::optional<VPprCodeLoad> Refuse(wxWindow* parent, const std::wstring& text)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
    ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, parent);
    return std::nullopt;
}

bool HasAll(const VDataSet& dataSet, std::initializer_list<std::int32_t> codes)
{
    for (const std::int32_t code : codes)
        if (!dataSet.FileHasParameter(code))
            return false;
    return true;
}

} // namespace

std::wstring PprCodeLoadText(const VPprCodeLoad& load)
{
    return (boost::wformat(L"Загрузка кодов файлов ППР. Источник: %1%  Приемник: %2% Совпадений: %3% Загружено: %4% ") %
            load.sourceFrames % load.receiverFrames % load.matches % load.loads)
        .str();
}

std::optional<VPprCodeLoad> LoadPprFileCodes(wxWindow* parent, const VFileName& source, const VFileName& receiver,
                                             const VTripProgressFactory& progress)
{
    if (IsSameFile(source, receiver))
        return Refuse(parent, L"Источник и приемник совпадают");

    const auto from = boost::make_shared<VDataSet>();
    const auto to = boost::make_shared<VDataSet>();
    from->Open(source, 1);
    if (!from->IsOpen())
        return Refuse(parent, L"Не удалось открыть для чтения файл " + source.GetPath());
    to->Open(receiver, 2);
    if (!to->IsOpen())
        return Refuse(parent, L"Не удалось открыть для чтения файл " + receiver.GetPath());
    if (!HasAll(*from, {DPP, PPR_DPP, PPR_FILE_CODE, PPR_KADR_CODE}))
        return Refuse(parent, L"В источнике нет необходимых параметров");
    if (!HasAll(*to, {DPP, PPR_DPP}))
        return Refuse(parent, L"В приемнике нет необходимых параметров");
    for (const std::int32_t code : {DPP, PPR_FILE_CODE, PPR_KADR_CODE})
    {
        if (!from->Load(code))
            return Refuse(parent, from->GetLastError());
        if ((code == DPP || to->FileHasParameter(code)) && !to->Load(code))
            return Refuse(parent, to->GetLastError());
    }

    const VTemplateParameter<unsigned int>& sourceDpp = from->GetUlongParameter(DPP);
    const VTemplateParameter<unsigned int>& sourceFiles = from->GetUlongParameter(PPR_FILE_CODE);
    const VTemplateParameter<unsigned int>& sourceFrames = from->GetUlongParameter(PPR_KADR_CODE);
    const VTemplateParameter<unsigned int>& receiverDpp = to->GetUlongParameter(DPP);
    VTemplateParameter<unsigned int>& receiverFiles = to->GetUlongParameter(PPR_FILE_CODE);
    VTemplateParameter<unsigned int>& receiverFrames = to->GetUlongParameter(PPR_KADR_CODE);
    const std::size_t count = receiverDpp.GetCount();
    for (const std::int32_t code : {PPR_FILE_CODE, PPR_KADR_CODE})
        if (!to->FileHasParameter(code))
            to->GetUlongParameter(code).Create(count, 0, 0u);
    if (sourceDpp.GetCount() != count)
        VLogStream(LOG_LEVEL_WARN) << L"Не совпадает количество кадров в источнике и приемнике.";
    // Codes of unequal length beside their counter cannot be matched frame by frame.
    if (sourceFiles.GetCount() != sourceDpp.GetCount() || sourceFrames.GetCount() != sourceDpp.GetCount())
        return Refuse(parent, L"В источнике нет необходимых параметров");
    if (receiverFiles.GetCount() != count || receiverFrames.GetCount() != count)
        return Refuse(parent, L"В приемнике нет необходимых параметров");

    VPprCodeLoad load;
    load.sourceFrames = sourceDpp.GetCount();
    load.receiverFrames = count;
    {
        VProgressBox box(progress ? progress(1, PPR_CODES_TITLE, false) : nullptr);
        box.SetRange(0, static_cast<int>(count));
        const std::span<const unsigned int> dpp = receiverDpp.GetValues();
        const std::span<const unsigned int> files = sourceFiles.GetValues();
        const std::span<const unsigned int> frames = sourceFrames.GetValues();
        for (std::size_t t = 0; t < count; ++t)
        {
            const std::size_t i = sourceDpp.FindIndex(dpp[t]);
            if (i < load.sourceFrames)
            {
                unsigned int& file = receiverFiles.GetItem(t);
                unsigned int& frame = receiverFrames.GetItem(t);
                if (file == files[i] && frame == frames[i])
                    ++load.matches;
                file = files[i];
                frame = frames[i];
                ++load.loads;
            }
            if (t % GAUGE_STEP == 0)
                box.SetPosition(0, static_cast<int>(t));
        }
        box.SetPosition(0, static_cast<int>(count));
    }

    to->MarkChanged(PPR_FILE_CODE);
    to->MarkChanged(PPR_KADR_CODE);
    const std::wstring text = PprCodeLoadText(load);
    if (!to->AddHistoryRecord(text) || !to->Save())
        return Refuse(parent, L"Не удалось сохранить файл " + receiver.GetPath() + L": " + to->GetLastError() +
                                  L"\nФайл не изменён.");
    VLogStream(LOG_LEVEL_INFO) << text;
    return load;
}

bool CorrectTrailInfo(wxWindow* parent, const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                      VDirectory& directory, bool station, const VCorrectTrailShow& show)
{
    VCorrectTrailDialog dialog(parent, file, database);
    const int answer = show ? show(dialog) : dialog.ShowModal();
    if (answer != VCorrectTrailDialog::ID_APPLY)
        return false;
    const std::wstring& target = dialog.GetResultPath();
    if (target != file.GetPath() && RenameCorrectedTrip(parent, file.GetPath(), target))
    {
        if (station)
            directory.RenameStation(file, target);
        else
            directory.RenameFile(file, target);
    }
    else if (station)
    {
        directory.UpdateStation(file);
    }
    else
    {
        directory.UpdateFile(file);
    }
    return true;
}

void VAdminMainFrame::OnLoadPprFileCodes(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        return;
    const auto chosen = ChooseFile({L"Открыть", workingFolder, L"", L"Файлы поездок(*.t6f)|*.t6f",
                                    wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, this});
    if (!chosen)
        return;
    if (LoadPprFileCodes(this, VFileName(chosen->path), files.front(), setup.progress) &&
        RereadListedFile(*directory, files.front()))
        fileList->Refresh();
}

void VAdminMainFrame::OnCorrectTrailInfo(wxCommandEvent&)
{
    UpdateSelection();
    const auto file = SingleSelectedFile(GetSelectedFiles(), this);
    if (!file)
        return;
    if (CorrectTrailInfo(this, *file, database, *directory, viewMode == 2, setup.showCorrectTrail))
    {
        if (viewMode == 2)
            stationList->Refresh();
        else
            fileList->Refresh();
    }
}

void VAdminMainFrame::OnCorrectOversteps(wxCommandEvent&)
{
    UpdateSelection();
    if (const auto file = SingleSelectedFile(GetSelectedFiles(), this, VNoFileBox::PLAIN))
    {
        if (setup.correctOversteps)
            setup.correctOversteps(this, *file);
        else
            CorrectOverstepsOfFile(this, file->GetPath());
    }
}

void VAdminMainFrame::OnCorrectGaps(wxCommandEvent&)
{
    UpdateSelection();
    if (const auto file = SingleSelectedFile(GetSelectedFiles(), this, VNoFileBox::PLAIN))
    {
        if (setup.correctGaps)
            setup.correctGaps(this, *file);
        else
            CorrectRailGapsOfFile(this, *file, database, setup.progress);
    }
}

void VAdminMainFrame::OnJointAssessment(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        return;
    VComplexJointsDialog dialog(this, files.front(), database, setup.progress);
    // wxID_OK: the dialog saved the file.
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (viewMode == 2)
        directory->UpdateStation(files.front());
    else
        directory->UpdateFile(files.front());
    RefreshLists();
}

void VAdminMainFrame::OnCameraImages(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        return;
    const auto dataSet = boost::make_shared<VDataSet>();
    // A trip without a stored a-priori block opens all the same: the database's is loaded below.
    dataSet->Open(files.front(), 1);
    if (!dataSet->IsOpen())
    {
        ShowMessageBox(L"Не удалось открыть для чтения файл " + files.front().GetPath(), L"Ошибка", wxOK | wxICON_ERROR,
                       this);
        return;
    }
    // Without the database's information the viewer works on the stored one.
    dataSet->LoadAprinfo(database, VTime(), 3);
    if (setup.showScanlets)
        setup.showScanlets(this, *dataSet);
    else
        VScanletDialog(this, dataSet).ShowModal();
}
