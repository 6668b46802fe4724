#pragma once

// Every text the windows ask the user to type in a small box goes through AskText, so that the
// one entry function of the process can be replaced: window tests type the answers themselves.
// GUI thread only.

#include <wx/textdlg.h>

#include <functional>
#include <optional>
#include <string>

// An entry box as it is asked for: the message, the caption, the text it starts with and the
// window it is centred over (may be none).
struct VTextEntry
{
    std::wstring message;
    std::wstring caption;
    std::wstring value;
    wxWindow* parent = nullptr;
};

// The text entered with OK; nothing for Cancel.
using VTextEntryFunction = std::function<std::optional<std::wstring>(const VTextEntry& entry)>;

// A modal entry box with OK and Cancel through the entry function in force (wxTextEntryDialog
// unless replaced).
std::optional<std::wstring> AskText(const std::wstring& message, const std::wstring& caption,
                                    const std::wstring& value, wxWindow* parent);
// Replaces the entry function of the process and returns the one in force before; an empty
// function brings back the toolkit's dialog.
VTextEntryFunction SetTextEntryFunction(VTextEntryFunction function);

// The toolkit's entry box with the program's button texts (its own would be the untranslated
// "Cancel"), OK and Отмена as in the message boxes.
class VTextEntryDialog : public wxTextEntryDialog
{
public:
    VTextEntryDialog(wxWindow* parent, const std::wstring& message, const std::wstring& caption,
                     const std::wstring& value);
};
