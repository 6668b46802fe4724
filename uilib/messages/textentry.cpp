/*
 * Asks for a line of text through one replaceable function held in a static. AskText packs its
 * arguments into a VTextEntry for the function in force, by default a modal VTextEntryDialog.
 */
#include "uilib/messages/textentry.h"

#include <wx/button.h>

#include <utility>

namespace {

std::optional<std::wstring> ShowWxTextEntry(const VTextEntry& entry)
{
    VTextEntryDialog dialog(entry.parent, entry.message, entry.caption, entry.value);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    // OK on an empty field gives an empty string, which callers can tell from the nullopt of
    // Cancel.
    return dialog.GetValue().ToStdWstring();
}

VTextEntryFunction& EntryFunction()
{
    static VTextEntryFunction function = ShowWxTextEntry;
    return function;
}

} // namespace

VTextEntryDialog::VTextEntryDialog(wxWindow* parent, const std::wstring& message, const std::wstring& caption,
                                   const std::wstring& value) :
    wxTextEntryDialog(parent, message, caption, value, wxOK | wxCANCEL | wxCENTRE)
{
    // The base constructor has already made the buttons, so Cancel can be looked up here; if none
    // is found, the label step is skipped.
    if (auto* cancel = wxDynamicCast(FindWindow(wxID_CANCEL), wxButton))
        cancel->SetLabel(L"Отмена");
}

std::optional<std::wstring> AskText(const std::wstring& message, const std::wstring& caption,
                                    const std::wstring& value, wxWindow* parent)
{
    return EntryFunction()(VTextEntry{message, caption, value, parent});
}

VTextEntryFunction SetTextEntryFunction(VTextEntryFunction function)
{
    VTextEntryFunction previous = std::move(EntryFunction());
    EntryFunction() = function ? std::move(function) : VTextEntryFunction(ShowWxTextEntry);
    return previous;
}
