/*
 * Shows the rows of an information tree in a tree control, or writes them as an HTML page to a
 * file the user picks and then opens it. Both ways take the nesting from the same levels, so the
 * control and the page agree. The page is complete in memory before the file is asked for, and it
 * is opened only after a successful write.
 */
#include "uilib/tripfiles/infotreectrl.h"

#include "baselib/html/htmlpage.h"
#include "baselib/platform/shellopen.h"
#include "baselib/text/utf8stream.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>
#include <wx/treectrl.h>

#include <exception>

#include <vector>

void FillTreeCtrl(wxTreeCtrl& tree, const VInfoRows& rows)
{
    tree.DeleteAllItems();
    if (rows.empty())
        return;
    const std::vector<int> levels = TreeLevels(rows);
    // The last item of every level on the way down to the row above.
    std::vector<wxTreeItemId> path{tree.AddRoot(rows.front().text)};
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        // Cutting the path to the row's level leaves the row's parent last. With levels 0, 1, 2, 1
        // the fourth row cuts three items to one, the root. A level is at least 1 and at most one
        // below the row above, so the path never runs empty and resize never pads it with invalid
        // items.
        path.resize(static_cast<std::size_t>(levels[i]));
        path.push_back(tree.AppendItem(path.back(), rows[i].text));
    }
    tree.Expand(path.front());
}

void SaveInfoTreePage(wxWindow* parent, const std::wstring& title, const VInfoRows& rows, const std::wstring& folder,
                      const std::wstring& proposedName)
{
    VUtf8Stream page;
    page << HtmlPageBegin(HtmlEscape(title), L"", 1);
    WriteTreeAsHtml(page, rows);
    page << HtmlPageEnd();
    VFileChoice choice;
    choice.message = L"Сохранить отчет...";
    choice.folder = folder;
    choice.fileName = proposedName;
    choice.fileTypes = L"Файлы html|*.html";
    choice.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    choice.parent = parent;
    const std::optional<VChosenFile> chosen = ChooseFile(choice);
    if (!chosen)
        return;
    if (!page.SaveToFile(chosen->path))
    {
        ShowMessageBox(L"Не удалось записать файл " + chosen->path, L"Ошибка", wxOK | wxICON_ERROR, parent);
        return;
    }
    try
    {
        OpenWithShell(DEFAULT_OPEN_COMMAND, chosen->path);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, parent);
    }
}
