#pragma once

// A file name field: a text field that takes any text and a small browse button beside it whose
// file dialog goes through ChooseFile, so that window tests answer it as they answer the others.
// An open picker's dialog only lets the user choose an existing file; a save picker's lets them
// name a new one (the dialogs that use it refuse an existing file themselves, so it asks nothing
// about overwriting).

#include "uilib/dialogs/filechooser.h"

#include <wx/panel.h>

#include <string>

class wxButton;
class wxTextCtrl;

enum class VFilePickerKind
{
    OPEN,
    SAVE
};

// The file dialog of a browse button: the message, the folder and the name of the text as typed
// (a text that ends in a separator is a folder; an empty text leaves both empty), the file types
// and the style of the kind.
VFileChoice MakeFilePickerChoice(const std::wstring& text, VFilePickerKind kind, const std::wstring& message,
                                 const std::wstring& fileTypes, wxWindow* parent);

class VFilePicker : public wxPanel
{
public:
    // fileTypes as VFileChoice has them; message is the title of the file dialog. The picker is
    // 400 pixels wide.
    VFilePicker(wxWindow* parent, VFilePickerKind kind, const std::wstring& message, const std::wstring& fileTypes);

    std::wstring GetPath() const;
    void SetPath(const std::wstring& path);

    wxTextCtrl* GetTextCtrl() const { return text; }
    wxButton* GetBrowseButton() const { return browse; }

private:
    void OnBrowse(wxCommandEvent& event);

    VFilePickerKind kind;
    std::wstring message;
    std::wstring fileTypes;
    wxTextCtrl* text = nullptr;
    wxButton* browse = nullptr;
};
