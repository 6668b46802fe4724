#include "uilib/corrections/filequalityreportcommand.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/platform/shellopen.h"
#include "baselib/progress/auiprogressdialog.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/corrections/filequalityreport.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"

#include <wx/filedlg.h>

#include <exception>
#include <memory>

namespace {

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

VFileQualityOutcome BuildFileQualityReport(wxWindow* parent, const std::vector<VFileName>& trips,
                                           const VTripProgressFactory& progress, const VQualityPageOpener& open)
{
    VFileQualityOutcome outcome;
    const std::optional<VFileName> chosen = ChooseFileQualityPage(parent);
    if (!chosen)
        return outcome;
    VFileQualityReport report(chosen->GetPath());
    {
        VProgressBox box((progress ? progress : QuietProgressFactory())(2, QUALITY_TITLE, true));
        VQuietProgress quiet;
        VProgressInterface& window = box.IsEmpty() ? quiet : *box.GetInterface();
        const auto levels = std::make_shared<VLevelProgress>(window);
        const int count = static_cast<int>(trips.size());
        window.SetRange(1, STEPS_PER_FILE * count);
        for (int i = 0; i < count && !window.GetStopFlag(); ++i)
        {
            window.SetMessage(1, (ClassicFormat(L"Файл %1% из %2%") % (i + 1) % count).str().c_str());
            window.Update();
            const VFileName& file = trips[static_cast<std::size_t>(i)];
            const std::wstring path = file.GetPath();
            try
            {
                // The report's checks would give a row of empty results for a file that does
                // not open.
                VDataSet trip;
                if (!trip.OpenFile(file, 1))
                    outcome.errors += path + L": " + trip.GetLastError() + L"\n";
                else
                    report.AddFile(path, levels, i == 0);
            }
            catch (const VException& error)
            {
                outcome.errors += path + L": " + error.GetDescription() + L"\n";
            }
            catch (const std::exception& error)
            {
                outcome.errors += path + L": " + DescribeExceptionForUser(error) + L"\n";
            }
            window.SetPosition(1, STEPS_PER_FILE * (i + 1));
        }
    }
    if (!report.Finish())
    {
        ShowErrorMessage(VBaseDataFile::SaveFileErrorText(report.GetOutputPath()), parent);
        return outcome;
    }
    outcome.page = report.GetOutputPath();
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
    return outcome;
}
