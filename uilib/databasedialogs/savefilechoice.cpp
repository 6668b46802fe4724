#include "uilib/databasedialogs/savefilechoice.h"

#include <wx/filedlg.h>

#include <utility>

namespace {

std::wstring ShowSaveFileDialog(const VSaveFileRequest& request)
{
    wxFileDialog dialog(request.parent, request.title, request.folder, request.name, request.wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetPath().ToStdWstring();
}

VSaveFileFunction& Function()
{
    static VSaveFileFunction function;
    return function;
}

} // namespace

std::wstring ChooseSaveFile(const VSaveFileRequest& request)
{
    const VSaveFileFunction& function = Function();
    return function ? function(request) : ShowSaveFileDialog(request);
}

VSaveFileFunction SetSaveFileFunction(VSaveFileFunction function)
{
    return std::exchange(Function(), std::move(function));
}
