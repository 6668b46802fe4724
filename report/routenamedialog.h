#pragma once

// The dialog that asks for the name of a new route or a new name for a route. Its OK closes it for
// any name but an empty one; whether the name is free is the caller's to check. GUI thread only.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

// The refusal of a route name the user typed, or empty when the name may be used. Blanks are a
// name like any other: a route may be called " ".
std::wstring RouteNameError(const std::wstring& name);

class VRouteNameDialog : public wxDialog
{
public:
    // "Создание маршрута" in create mode, "Переименование маршрута" otherwise; the field starts with
    // the name.
    VRouteNameDialog(wxWindow* parent, bool create, const std::wstring& name);

    // The entered name, once the dialog ended with OK (GetName is the window's own name).
    const std::wstring& GetRouteName() const { return name; }

private:
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxTextCtrl* field = nullptr;
    std::wstring name;

    wxDECLARE_EVENT_TABLE();
};
