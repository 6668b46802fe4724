/*
 * Runs XML command files one after another in the caller's transaction, showing progress for each
 * and gathering a summary line from each. The first VException raised by a run is shown with the
 * file's path and ends the whole import with false; the summary appears only when all files have
 * run. The function itself neither commits nor rolls back.
 */
#include "keeper/imports/xmlcommandfiles.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progresswindow.h"
#include "keeper/imports/xmlcommandimporter.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/defs.h>

#include <algorithm>
#include <climits>

const std::wstring XML_IMPORT_TRUST_TEXT =
    L"Команды файла выполняются с правами редактора:\nимпортируйте только файлы из надёжного источника.";

namespace {

const std::wstring TITLE = L"Импорт данных";

} // namespace

bool ImportXmlCommandFiles(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction,
                           const std::vector<std::wstring>& paths, const std::shared_ptr<VConfirm>& confirm)
{
    std::wstring summary = L"Импорт завершён.";
    {
        // The inner block destroys the window before the closing message box appears.
        auto progress = std::make_unique<VProgressWindow>(1, TITLE, true);
        for (const std::wstring& path : paths)
        {
            progress->SetMessage(0, (L"Файл " + GetFileNameFromPath(path) + L"\n" + XML_IMPORT_TRUST_TEXT).c_str());
            // The window was sized for one empty line; it keeps at least its width.
            const int width = progress->GetSize().GetWidth();
            progress->Fit();
            // If the window was 400 wide and Fit makes it 300, it goes back to 400; if Fit makes
            // it 520, it stays so.
            progress->SetSize(std::max(width, progress->GetSize().GetWidth()), progress->GetSize().GetHeight());
            progress->Update();
            VXMLCommandImporter importer;
            // Loaded before the range is set, which needs the step count. The range is an int, so
            // a larger count is cut to INT_MAX.
            importer.Load(path);
            // A bar with a range repaints only when it moves a pixel, not at every element.
            progress->SetRange(0, static_cast<int>(std::min<std::size_t>(importer.GetStepCount(), INT_MAX)));
            progress->SetPosition(0, 0);
            importer.SetConfirm(confirm);
            try
            {
                importer.Run(database, transaction, progress.get());
            }
            catch (const VException& e)
            {
                // Removes the progress window before the error message is shown.
                progress.reset();
                ShowVExceptionMessage(VSimpleException(e.GetMessage(), L"Файл " + path + L"\n" + e.GetDetails(), V_SOURCE));
                return false;
            }
            summary += L"\n" + GetFileNameFromPath(path) + L": " + importer.GetSummary();
        }
    }
    ShowMessageBox(summary, TITLE, wxOK | wxICON_INFORMATION, nullptr);
    return true;
}
