#include "uilib/dialogs/filechooser.h"

#include "baselib/theme/windowtheme.h"

#include <wx/filedlg.h>

#include <utility>

namespace {

std::optional<VChosenFile> ShowWxFileDialog(const VFileChoice& choice)
{
    wxFileDialog dialog(choice.parent, choice.message, choice.folder, choice.fileName, choice.fileTypes, choice.style);
    ApplyWindowTheme(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return VChosenFile{dialog.GetPath().ToStdWstring(), dialog.GetFilterIndex()};
}

VFileChooserFunction& ChooserFunction()
{
    static VFileChooserFunction function = ShowWxFileDialog;
    return function;
}

} // namespace

std::optional<VChosenFile> ChooseFile(const VFileChoice& choice)
{
    return ChooserFunction()(choice);
}

VFileChooserFunction SetFileChooserFunction(VFileChooserFunction function)
{
    VFileChooserFunction previous = std::move(ChooserFunction());
    ChooserFunction() = function ? std::move(function) : VFileChooserFunction(ShowWxFileDialog);
    return previous;
}
