/*
 * Joins a text field and a browse button into one panel. A click turns the current text into a
 * VFileChoice, passes it to ChooseFile and writes a chosen path back; without a choice the text
 * stays. The path is kept only in the text field.
 */
#include "uilib/controls/filepicker.h"

#include "baselib/platform/fspath.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>

VFileChoice MakeFilePickerChoice(const std::wstring& text, VFilePickerKind kind, const std::wstring& message,
                                 const std::wstring& fileTypes, wxWindow* parent)
{
    // For "data/a.xml" the folder is "data" and the name "a.xml"; a bare "a.xml" leaves the folder
    // empty.
    const std::filesystem::path path = ToFsPath(text);
    VFileChoice choice;
    choice.message = message;
    choice.folder = FromFsPath(path.parent_path());
    choice.fileName = FromFsPath(path.filename());
    choice.fileTypes = fileTypes;
    choice.style = kind == VFilePickerKind::OPEN ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE;
    choice.parent = parent;
    return choice;
}

VFilePicker::VFilePicker(wxWindow* parent, VFilePickerKind kind, const std::wstring& message,
                         const std::wstring& fileTypes)
    : wxPanel(parent, wxID_ANY), kind(kind), message(message), fileTypes(fileTypes)
{
    text = new wxTextCtrl(this, wxID_ANY);
    browse = new wxButton(this, wxID_ANY, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);
    // The height comes from the row, so both controls must be in it by now.
    SetMinSize(wxSize(400, row->GetMinSize().y));
    browse->Bind(wxEVT_BUTTON, &VFilePicker::OnBrowse, this);
}

std::wstring VFilePicker::GetPath() const
{
    return text->GetValue().ToStdWstring();
}

void VFilePicker::SetPath(const std::wstring& path)
{
    // ChangeValue sends no text event, so handlers of wxEVT_TEXT are not told of a path set here
    // or picked in the dialog.
    text->ChangeValue(path);
}

void VFilePicker::OnBrowse(wxCommandEvent&)
{
    if (const auto chosen =
            ChooseFile(MakeFilePickerChoice(GetPath(), kind, message, fileTypes, wxGetTopLevelParent(this))))
        SetPath(chosen->path);
}
