#include "admin/lirsexport.h"

#include "admin/adminsettings.h"
#include "admin/fileselection.h"
#include "admin/lirskinds.h"
#include "admin/mainframe.h"
#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/lirs/lirsprocessor.h"
#include "grlib/cards/curvecardpicture.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const wchar_t TITLE[] = L"Экспорт в ВЕКТОН ЛИРС";

// Keeps the chosen folder; a settings file that cannot be written only loses the proposal.
void RememberFolder(VSettingsFile& adminSettings, const std::wstring& folder)
{
    VAdminSettings settings = ReadAdminSettings(adminSettings.GetConfig());
    settings.lirsExportFolder = folder;
    WriteAdminSettings(adminSettings.GetConfig(), settings);
    try
    {
        adminSettings.Flush();
    }
    catch (const VException& e)
    {
        VLog::Instance().Write(VLogRecord(e.GetFullDescription(), LOG_LEVEL_ERROR));
    }
}

// The processor of the trip, or null when it refuses the trip (shown already).
std::unique_ptr<VLIRS_Processor> MakeProcessor(wxWindow* parent, const std::wstring& path, const std::wstring& folder)
{
    try
    {
        return std::make_unique<VLIRS_Processor>(path, folder);
    }
    catch (const VException& e)
    {
        VLog::Instance().Write(VLogRecord(path + L": " + e.GetFullDescription(), LOG_LEVEL_ERROR));
        ShowMessageBox(e.GetDetails(), e.GetMessage(), wxOK | wxICON_ERROR, parent);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"LIRS: unknown_constructor_error: " << Utf8ToWString(e.what());
        ShowMessageBox(L"ЛИРС: Неизвестная ошибка", MESSAGE_CAPTION, wxOK, nullptr);
    }
    return nullptr;
}

// A package step that threw: the file is named, the others go on.
void ShowStepFailure(wxWindow* parent, const std::wstring& path, const std::wstring& reason)
{
    const std::wstring text = (boost::wformat(L"Экспорт файла %1% не выполнен: %2%") % path % reason).str();
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_ERROR));
    ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, parent);
}

// The line of a package in the closing box: "<file name>: <kind>", then its reasons after ": ",
// each once, one line of text each.
std::wstring PackageLine(const std::wstring& name, const VLirsKind& kind, const std::vector<std::wstring>& reasons)
{
    std::wstring line = name + L": " + kind.item;
    std::vector<std::wstring> said;
    for (std::wstring reason : reasons)
    {
        std::replace(reason.begin(), reason.end(), L'\n', L' ');
        if (std::find(said.begin(), said.end(), reason) != said.end())
            continue;
        line += (said.empty() ? L": " : L"; ") + reason;
        said.push_back(reason);
    }
    return line;
}

// What a run gathers for its closing box rather than showing it box by box.
struct VLirsGathered
{
    std::vector<std::wstring> stopped;
    std::vector<std::wstring> partial;
    // The files whose packages carry no car name: neither the trip nor the option VPS has one.
    std::vector<std::wstring> withoutCarName;
};

// Runs the chosen kinds of one file in table order. What the processor could not write is
// gathered rather than shown box by box: a kind stopped for want of its data goes to `stopped`,
// a packed kind that left data out to `partial`, each as a line of PackageLine, and a file
// without a car name to `withoutCarName`. True when at least one package was packed and every
// archive was made.
bool ExportFile(wxWindow* parent, const std::wstring& path, const VLirsChoices& choices, const std::wstring& folder,
                const VLirsExportServices& services, VProgressInterface& progress, VLirsGathered& gathered)
{
    std::vector<std::wstring>& stopped = gathered.stopped;
    std::vector<std::wstring>& partial = gathered.partial;
    const std::unique_ptr<VLIRS_Processor> processor = MakeProcessor(parent, path, folder);
    if (!processor)
        return false;
    if (processor->GetDeviceName().empty())
        gathered.withoutCarName.push_back(VFileName(path).GetName());
    processor->SetEncryption(choices.encryption);
    std::vector<std::wstring> reasons;
    processor->SetMessageSink(
        [&reasons, &path](const std::wstring& caption, const std::wstring& text)
        {
            VLogStream(LOG_LEVEL_WARN) << path << L": " << caption << L": " << text;
            reasons.push_back(text);
        });
    processor->SetCurvePictureFunction(services.curvePicture);
    if (!services.workRoot.empty())
        processor->SetWorkRoot(services.workRoot);
    const std::wstring name = VFileName(path).GetName();
    bool packed = false;
    bool noArchive = false;
    try
    {
        for (std::size_t i = 0; i < LirsKinds().size(); ++i)
        {
            if (!choices.kinds[i])
                continue;
            const VLirsKind& kind = LirsKinds()[i];
            progress.SetMessage(0, (name + kind.progressSuffix).c_str());
            progress.Update();
            // The statuses stay set: each package is read by itself.
            processor->ClearStatus();
            reasons.clear();
            ((*processor).*kind.step)();
            if (processor->HasStatus(VLIRS_Processor::STATUS_NO_ARCHIVE))
                noArchive = true;
            else if (processor->HasStatus(VLIRS_Processor::STATUS_STOPPED))
                stopped.push_back(PackageLine(name, kind, reasons));
            else
            {
                packed = true;
                if (!reasons.empty())
                    partial.push_back(PackageLine(name, kind, reasons));
            }
            progress.Step(0);
            progress.Update();
        }
    }
    catch (const VException& e)
    {
        ShowStepFailure(parent, path, e.GetDescription());
        return false;
    }
    catch (const std::exception& e)
    {
        ShowStepFailure(parent, path, DescribeExceptionForUser(e));
        return false;
    }
    if (noArchive)
    {
        const std::wstring text =
            (boost::wformat(L"Экспорт файла %1% не выполнен: не удалось создать ZIP-файл!") % path).str();
        VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_ERROR));
        ShowMessageBox(text, MESSAGE_CAPTION, wxOK, nullptr);
        return false;
    }
    return packed;
}

} // namespace

std::optional<VLirsChoices> AskLirsChoices(wxWindow* parent, const std::vector<std::wstring>& files)
{
    VLIRS_ExportDialog dialog(parent, files);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    VLirsChoices choices;
    for (std::size_t i = 0; i < LirsKinds().size(); ++i)
        choices.kinds[i] = (dialog.*LirsKinds()[i].wanted)();
    choices.encryption = dialog.UseEncryption();
    return choices;
}

std::wstring ChooseLirsFolder(wxWindow* parent, const std::wstring& start)
{
    wxDirDialog dialog(parent, L"Выберите папку", start);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

std::optional<VLirsExportRun> ExportLirsPackages(wxWindow* parent, const std::vector<std::wstring>& files,
                                                 VSettingsFile& adminSettings, const VLirsExportServices& services)
{
    if (files.empty())
    {
        ShowNoFileSelected(parent);
        return std::nullopt;
    }
    const std::optional<VLirsChoices> choices = services.askChoices(parent, files);
    if (!choices)
        return std::nullopt;
    int kinds = 0;
    for (bool chosen : choices->kinds)
        kinds += chosen ? 1 : 0;
    if (kinds == 0)
    {
        ShowMessageBox(L"Необходимо выбрать типы экспортируемых данных.", MESSAGE_CAPTION, wxOK, parent);
        return std::nullopt;
    }
    const std::wstring remembered =
        ReadAdminSettings(adminSettings.GetConfig()).lirsExportFolder.value_or(std::wstring());
    const std::wstring folder = services.chooseFolder(
        parent, FolderChooserStart(remembered, VProgramFolders::Instance().GetVektonLirsFolder().GetPath()));
    if (folder.empty())
        return std::nullopt;
    RememberFolder(adminSettings, folder);

    VLirsExportRun run;
    run.files = files.size();
    VLirsGathered gathered;
    {
        const std::unique_ptr<VProgressInterface> progress = services.newProgress(1, TITLE, false);
        progress->SetRange(0, kinds * static_cast<int>(files.size()));
        progress->Update();
        for (std::size_t i = 0; i < files.size(); ++i)
        {
            if (ExportFile(parent, files[i], *choices, folder, services, *progress, gathered))
                ++run.done;
            // A file that stopped early leaves the bar where its kinds end.
            progress->SetPosition(0, kinds * static_cast<int>(i + 1));
            progress->Update();
        }
    }
    std::wstring missing;
    if (!gathered.withoutCarName.empty())
    {
        missing += L"\n\n" + std::wstring(LIRS_NO_CAR_NAME);
        for (std::size_t i = 0; i < gathered.withoutCarName.size(); ++i)
            missing += (i == 0 ? L" " : L", ") + gathered.withoutCarName[i];
    }
    for (const auto& [heading, lines] :
         {std::pair(LIRS_MISSING_DATA, &gathered.stopped), std::pair(LIRS_PARTIAL_DATA, &gathered.partial)})
    {
        if (lines->empty())
            continue;
        missing += L"\n\n" + std::wstring(heading);
        for (const std::wstring& line : *lines)
            missing += L"\n" + line;
    }
    if (run.done == 0)
        ShowMessageBox(L"Экспорт не выполнен" + missing, TITLE, wxOK | wxICON_WARNING, parent);
    else if (run.done < run.files)
        ShowMessageBox(L"Экспорт выполнен, но не для всех файлов" + missing, TITLE, wxOK | wxICON_WARNING, parent);
    else
        ShowMessageBox(L"Экспорт завершен" + missing, TITLE, wxOK | wxICON_INFORMATION, parent);
    return run;
}

void VAdminMainFrame::OnExportLirs(wxCommandEvent&)
{
    UpdateSelection();
    std::vector<std::wstring> files;
    for (const VFileName& file : GetSelectedFiles())
        files.push_back(file.GetPath());
    VLirsExportServices services;
    if (setup.chooseLirsFolder)
        services.chooseFolder = setup.chooseLirsFolder;
    services.newProgress = setup.progress;
    services.curvePicture = DrawCurveCardPng;
    ExportLirsPackages(this, files, *adminSettings, services);
}
