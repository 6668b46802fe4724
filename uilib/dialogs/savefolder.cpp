/*
 * Finds the folder for saved documents by one routine, which the two public functions call with
 * different options singletons.
 */
#include "uilib/dialogs/savefolder.h"

#include "baselib/core/singleton.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "uilib/dialogs/filechooser.h"

#include <wx/dirdlg.h>

namespace {

std::wstring ChooseFolder(const VOptions& options, wxWindow* parent)
{
    // The mode is recognised by its Russian text, so this literal has to match the option's value
    // exactly.
    if (!options.GetOption(L"SAVE_MODE").IsValue(L"Спрашивать при сохранении"))
        return options.GetSaveFolder();
    // The stored folder is only the starting point; the pick is returned and not written to the
    // options.
    wxDirDialog dialog(parent, L"Укажите папку для сохранения документов...",
                       FolderChooserStart(options.GetSaveFolder()), wxDD_DEFAULT_STYLE | wxRESIZE_BORDER);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

} // namespace

std::wstring ChooseSaveFolder(wxWindow* parent)
{
    return ChooseFolder(VSingleton<VSystemOptions>::Instance(), parent);
}

std::wstring ChooseExportSaveFolder(wxWindow* parent)
{
    return ChooseFolder(VSingleton<VExportOptions>::Instance(), parent);
}
