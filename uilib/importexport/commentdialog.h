#pragma once

// Edits the comment stored in a trip data file. The file is written only on "ОК"; a save that
// fails is shown under "Ошибка" and the dialog stays open with the text typed.

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <string>

class VDataSet;
class wxTextCtrl;

class VCommentDialog : public wxDialog
{
public:
    VCommentDialog(wxWindow* parent, const std::wstring& path);

    wxTextCtrl* GetTextControl() const { return text; }

private:
    void OnOk(wxCommandEvent& event);

    boost::shared_ptr<VDataSet> dataSet;
    wxTextCtrl* text = nullptr;
};
