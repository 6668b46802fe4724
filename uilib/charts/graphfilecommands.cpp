/*
 * Deletes, exports and imports the layout files behind a graph list. The commands take the
 * selection or folder from the tree, ask the user, act on the file and report a failure over the
 * tree. Export and import share CopyWhole, which returns nothing on success and the reason as text
 * on failure. Deletion and import finish by updating the tree, since they change what its folder
 * holds.
 */
#include "uilib/charts/graphfilecommands.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/charts/graphtreectrl.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace {

const wchar_t* const LAYOUT_FILE_TYPES = L"Файлы xml|*.xml";

// A failed call may leave errno at 0, which would read as success in the message; such a case is
// reported as EIO, a general input/output error.
std::wstring SystemReason(int error)
{
    return Utf8ToWString(std::strerror(error != 0 ? error : EIO));
}

// Copies the file whole or not at all; the system's reason when it failed.
std::optional<std::wstring> CopyWhole(const std::wstring& source, const std::wstring& target)
{
    // Cleared first, so that a code left by some earlier call is not given as the reason for this
    // failure. The same is done again before the write.
    errno = 0;
    std::ifstream in(ToFsPath(source), std::ios::binary);
    if (!in)
        return SystemReason(errno);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return SystemReason(errno);
    errno = 0;
    // The target is touched only here, after the source has been read into memory, so a source
    // that cannot be opened leaves an existing target as it was.
    if (!WriteFileAtomically(WStringToUtf8(target), bytes))
        return SystemReason(errno);
    return std::nullopt;
}

void ReportFailedCopy(const std::wstring& source, const std::wstring& target, const std::wstring& reason,
                      wxWindow* parent)
{
    ShowErrorMessage(L"Не удалось скопировать файл графика " + source + L" в " + target + L": " + reason, parent);
}

// The error_code form does not throw. A path whose state cannot be determined counts as absent, so
// no question about replacing is asked and the copy itself reports any failure.
bool Exists(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::exists(ToFsPath(path), error);
}

} // namespace

void DeleteGraphFile(VGraphTreeCtrl& tree)
{
    const std::wstring path = GetSelectedGraphPath(tree);
    if (path.empty())
        return;
    if (ShowMessageBox(L"Удалить файл графика?", L"Удаление", wxYES_NO, &tree) != wxYES)
        return;
    std::error_code error;
    // remove returns false without setting an error when the file was not there. That case is
    // reported too, with the text for ENOENT.
    if (!std::filesystem::remove(ToFsPath(path), error) || error)
        ShowErrorMessage(L"Не удалось удалить файл графика " + path + L": " +
                             (error ? Utf8ToWString(error.message()) : SystemReason(ENOENT)),
                         &tree);
    // Runs after a failed removal as well: if the file had already vanished, its entry should
    // leave the list.
    tree.Update();
}

void ExportGraphFile(VGraphTreeCtrl& tree)
{
    const auto drawing = GetSelectedGraph(tree);
    if (!drawing)
        return;
    const std::wstring source = GetSelectedGraphPath(tree);
    // Starts in the graphics folder with the chart's name as file name: a chart named A is offered
    // as A.xml.
    const auto chosen = ChooseFile({L"Экспортировать файл", tree.GetFolders().GetGraphicsFolder().GetPath(),
                                    drawing->GetName() + L".xml", LAYOUT_FILE_TYPES,
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT, &tree});
    if (!chosen)
        return;
    if (Exists(chosen->path) &&
        ShowMessageBox(L"Файл графика с таким именем уже существует. Заменить?", L"Экспорт графика", wxYES_NO,
                       &tree) != wxYES)
        return;
    if (const auto reason = CopyWhole(source, chosen->path))
        ReportFailedCopy(source, chosen->path, *reason, &tree);
}

void ImportGraphFile(VGraphTreeCtrl& tree)
{
    const VFileName& folder = tree.GetFolders().GetGraphicsFolder();
    const auto chosen = ChooseFile({L"Импортировать файл", folder.GetPath(), L"", LAYOUT_FILE_TYPES, wxFD_OPEN, &tree});
    if (!chosen)
        return;
    // The name comes from the chosen file and the folder from the tree, so the source's own
    // directory plays no part in the target.
    const std::wstring target = VFileName(folder, VFileName(chosen->path).GetName()).GetPath();
    if (Exists(target) &&
        ShowMessageBox(L"Файл графика с таким именем уже существует. Заменить на импортируемый?", L"Импорт графика",
                       wxYES_NO, &tree) != wxYES)
        return;
    if (const auto reason = CopyWhole(chosen->path, target))
        ReportFailedCopy(chosen->path, target, *reason, &tree);
    // Reached after a successful or a failed copy; cancelling the dialog or declining the
    // replacement returns earlier.
    tree.Update();
}
