/*
 * Verifies report documents and produces quality reports of trip files on menu commands. The
 * document and report commands hand their input to free functions, which log or show the outcome,
 * while the file quality command opens a dialog on the selection. The two trip file commands
 * update the selection before they read it.
 */
#include "admin/verification.h"

#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/tableexports.h"
#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/verificationmark.h"
#include "uilib/corrections/filequalityreportcommand.h"
#include "uilib/corrections/verifydialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>

#include <exception>

namespace {

constexpr wchar_t VERIFY_CAPTION[] = L"Верификация документа";

} // namespace

bool VerifyDocument(const std::wstring& path, wxWindow* parent)
{
    VLog::Instance().Write(VLogRecord(L"Верификация документа: " + path, LOG_LEVEL_INFO));
    // Filled only by an exception. A document that is read but whose mark does not hold leaves it
    // empty, and the box then shows "Fail!" alone.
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
        reason = DescribeExceptionForUser(error);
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
    // The result can be dropped, since VerifyDocument has already logged and shown it.
    if (const auto chosen = ChooseFile(choice))
        VerifyDocument(chosen->path, parent);
}

void ReportFileQuality(wxWindow* parent, const std::vector<VFileName>& files, const VTripProgressFactory& progress,
                       const VReportFileOpener& open)
{
    // OnFileVerification passes the selection on unchecked, so an empty one is answered here.
    if (files.empty())
    {
        ShowNoFileSelected(parent);
        return;
    }
    ReportOperationErrors(parent, BuildFileQualityReport(parent, files, progress, open).errors, nullptr, false);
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
    // Takes the first selected file only; front() relies on the test for an empty list above.
    VVerifyDialog dialog(this, files.front(), database);
    // A showVerify that is set replaces the modal run. The dialog is a local object, so the
    // callback must not keep it after it returns.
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
