#include "admin/verification.h"

#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/tableexports.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/shellopen.h"
#include "baselib/progress/auiprogressdialog.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "grlib/reports/verificationmark.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/programfolders.h"
#include "uilib/corrections/filequalityreport.h"
#include "uilib/corrections/filequalityreportcommand.h"
#include "uilib/corrections/verifydialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>

#include <exception>
#include <memory>

namespace {

constexpr wchar_t VERIFY_CAPTION[] = L"Верификация документа";
constexpr wchar_t QUALITY_TITLE[] = L"Оценка верификации файлов";
// The bar of the files counts this many steps a file.
constexpr int STEPS_PER_FILE = 12;

// The checks of one file drive the outer level of the command's own window, which stays open
// between the files: their start and finish change nothing.
class VLevelProgress : public VAUIProgressDialog
{
public:
    explicit VLevelProgress(VProgressInterface& progress) : progress(progress) {}

    void Start(int, const std::wstring&) override {}
    void Finish() override {}
    void SetRange(int bar, int maximum) override { progress.SetRange(static_cast<unsigned>(bar), maximum); }
    void SetPosition(int bar, int value) override
    {
        progress.SetPosition(static_cast<unsigned>(bar), value);
        progress.Update();
    }
    void SetMessage(int bar, const std::wstring& text) override
    {
        progress.SetMessage(static_cast<unsigned>(bar), text.c_str());
    }
    bool GetStopFlag() override { return progress.GetStopFlag(); }

private:
    VProgressInterface& progress;
};

} // namespace

bool VerifyDocument(const std::wstring& path, wxWindow* parent)
{
    VLog::Instance().Write(VLogRecord(L"Верификация документа: " + path, LOG_LEVEL_INFO));
    std::wstring reason;
    bool verified = false;
    try
    {
        verified = VerifyReportFile(path);
    }
    catch (const VException& error)
    {
        reason = error.GetDescription();
    }
    catch (const std::exception& error)
    {
        reason = Utf8ToWString(error.what());
    }
    if (verified)
    {
        VLog::Instance().Write(VLogRecord(L"Ok!", LOG_LEVEL_INFO));
        ShowMessageBox(L"Ok!", VERIFY_CAPTION, wxOK | wxICON_INFORMATION, parent);
        return true;
    }
    VLog::Instance().Write(VLogRecord(L"Fail!", LOG_LEVEL_ERROR));
    if (!reason.empty())
        VLog::Instance().Write(VLogRecord(reason, LOG_LEVEL_ERROR));
    ShowMessageBox(reason.empty() ? L"Fail!" : L"Fail!\n" + reason, VERIFY_CAPTION, wxOK | wxICON_ERROR, parent);
    return false;
}

void VerifyChosenDocument(wxWindow* parent)
{
    VFileChoice choice;
    choice.message = L"Открыть файл...";
    choice.fileTypes = L"Файлы XML (*.xml)|*.xml";
    choice.style = wxFD_OPEN;
    choice.parent = parent;
    if (const auto chosen = ChooseFile(choice))
        VerifyDocument(chosen->path, parent);
}

void ReportFileQuality(wxWindow* parent, const std::vector<VFileName>& files, const VTripProgressFactory& progress,
                       const VReportFileOpener& open)
{
    if (files.empty())
    {
        ShowNoFileSelected(parent);
        return;
    }
    const std::optional<VFileName> output = ChooseFileQualityPage(parent);
    if (!output)
        return;
    VFileQualityReport report(output->GetPath());
    std::wstring errors;
    {
        VProgressBox box((progress ? progress : VTripProgressFactory(QuietProgressFactory()))(2, QUALITY_TITLE, true));
        VQuietProgress quiet;
        VProgressInterface& window = box.IsEmpty() ? quiet : *box.GetInterface();
        const auto levels = std::make_shared<VLevelProgress>(window);
        const int count = static_cast<int>(files.size());
        window.SetRange(1, STEPS_PER_FILE * count);
        for (int i = 0; i < count && !window.GetStopFlag(); ++i)
        {
            window.SetMessage(1, (ClassicFormat(L"Файл %1% из %2%") % (i + 1) % count).str().c_str());
            window.Update();
            const VFileName& file = files[static_cast<std::size_t>(i)];
            const std::wstring path = file.GetPath();
            try
            {
                // The report's checks would give a row of empty results for a file that does
                // not open.
                VDataSet trip;
                if (!trip.OpenFile(file, 1))
                    errors += path + L": " + trip.GetLastError() + L"\n";
                else
                    report.AddFile(path, levels, i == 0);
            }
            catch (const VException& error)
            {
                errors += path + L": " + error.GetDescription() + L"\n";
            }
            catch (const std::exception& error)
            {
                errors += path + L": " + Utf8ToWString(error.what()) + L"\n";
            }
            window.SetPosition(1, STEPS_PER_FILE * (i + 1));
        }
    }
    if (!report.Finish())
        ShowErrorMessage(VBaseDataFile::SaveFileErrorText(report.GetOutputPath()), parent);
    else
    {
        try
        {
            if (open)
                open(report.GetOutputPath());
            else
                OpenWithShell(DEFAULT_OPEN_COMMAND, report.GetOutputPath());
        }
        catch (const std::exception& error)
        {
            ShowStdExceptionMessage(error, parent);
        }
    }
    ReportOperationErrors(parent, errors, nullptr, false);
}

void VAdminMainFrame::OnVerifyDocument(wxCommandEvent&)
{
    VerifyChosenDocument(this);
}

void VAdminMainFrame::OnFileQuality(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
    {
        ShowNoFileSelected(this);
        return;
    }
    VVerifyDialog dialog(this, files.front(), database);
    if (setup.showVerify)
        setup.showVerify(dialog);
    else
        dialog.ShowModal();
}

void VAdminMainFrame::OnFileVerification(wxCommandEvent&)
{
    UpdateSelection();
    ReportFileQuality(this, GetSelectedFiles(), setup.progress, setup.openReport);
}
