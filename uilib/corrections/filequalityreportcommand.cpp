#include "uilib/corrections/filequalityreportcommand.h"

#include "baselib/platform/shellopen.h"
#include "baselib/progress/auiprogressdialog.h"
#include "baselib/text/classicformat.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/corrections/filequalityreport.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"

#include <wx/filedlg.h>

#include <exception>

namespace {

// Finishes the progress it started on every way out.
class VStartedProgress
{
public:
    explicit VStartedProgress(const std::shared_ptr<VAUIProgressDialog>& progress) : progress(progress)
    {
        if (progress)
            progress->Start(2, L"Оценка верификации файлов");
    }
    ~VStartedProgress()
    {
        if (progress)
            progress->Finish();
    }
    VStartedProgress(const VStartedProgress&) = delete;
    VStartedProgress& operator=(const VStartedProgress&) = delete;

private:
    std::shared_ptr<VAUIProgressDialog> progress;
};

} // namespace

std::optional<VFileName> ChooseFileQualityPage(wxWindow* parent)
{
    VFileChoice choice;
    choice.message = L"Сохранить как";
    choice.folder = VProgramFolders::Instance().GetReportFolder().GetPath();
    choice.fileName = L"Оценка качества";
    choice.fileTypes = L"Файлы html|*.html";
    choice.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    choice.parent = parent;
    const auto chosen = ChooseFile(choice);
    if (!chosen)
        return std::nullopt;
    VFileName page(chosen->path);
    // The desktop chooses the program by the extension.
    if (page.GetName().find(L'.') == std::wstring::npos)
        page.SetExtension(L".html");
    return page;
}

std::optional<std::wstring> BuildFileQualityReport(wxWindow* parent, const std::vector<VFileName>& trips,
                                                   const std::shared_ptr<VAUIProgressDialog>& progress)
{
    const std::optional<VFileName> chosen = ChooseFileQualityPage(parent);
    if (!chosen)
        return std::nullopt;

    VFileQualityReport report(chosen->GetPath());
    {
        const VStartedProgress started(progress);
        if (progress)
            progress->SetRange(1, static_cast<int>(trips.size()));
        for (std::size_t i = 0; i < trips.size(); ++i)
        {
            if (progress)
            {
                progress->SetPosition(1, static_cast<int>(i));
                progress->SetMessage(1, (ClassicFormat(L"Файл %1% из %2%") % (i + 1) % trips.size()).str());
            }
            report.AddFile(trips[i].GetPath(), progress, i == 0);
        }
    }
    if (!report.Finish())
    {
        ShowErrorMessage(L"Не удалось сохранить файл: " + chosen->GetPath(), parent);
        return std::nullopt;
    }
    try
    {
        OpenWithShell(DEFAULT_OPEN_COMMAND, chosen->GetPath());
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, parent);
    }
    return chosen->GetPath();
}
