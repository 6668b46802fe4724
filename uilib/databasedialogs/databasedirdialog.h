#pragma once

// The settings dialog of the connected database in the database editor: the trip folder and its
// comment (SRV_LOCAL_FOLDER) and the default kilometre length (SRV_OPTIONS), which every program
// on the database shares, and the two reminder periods of the database's entry in ".databases".
// The caller runs it modally; after wxID_OK the description holds the chosen periods and the
// caller writes it into the list. Cancel changes nothing. OK stores through
// ConfirmDatabaseSettings: a database error keeps the dialog open.

#include "uilib/databasedialogs/serviceconfirmations.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class VDatabaseDescription;
class VIBDatabase;
class wxComboBox;
class wxDirPickerCtrl;
class wxTextCtrl;

// The numbers offered for a reminder period, the switched-off text after them.
std::vector<std::wstring> ReminderPeriodChoices();
// The numbers offered for the kilometre length.
std::vector<std::wstring> KmLengthChoices();

// A stored period as shown: its number up to 30 days, the switched-off text beyond.
std::wstring ReminderPeriodText(int days);

// The choices with the value among them: a value that is none of them is put in numeric order
// before the first larger number (or the switched-off text), so that a read-only box can show
// what is stored and OK keeps it unless the user chooses another. The empty text is not added.
std::vector<std::wstring> ChoicesShowing(std::vector<std::wstring> choices, const std::wstring& value);

// What the dialog shows when it opens.
struct VDatabaseSettings
{
    VDatabaseSettingsInput texts;
    VDatabaseSettingsState state;
};

// Reads the first SRV_LOCAL_FOLDER row and the default kilometre length in one transaction, and
// the periods from the description. A database without its SRV_OPTIONS row shows "1000" and the
// log says so. A failure is shown over the parent and gives what was read before it.
VDatabaseSettings ReadDatabaseSettings(VIBDatabase& database, const VDatabaseDescription& description,
                                       wxWindow* parent);

class VDatabaseDirDialog : public wxDialog
{
public:
    VDatabaseDirDialog(wxWindow* parent, VIBDatabase& database, const wxString& title,
                       VDatabaseDescription& description);

    wxComboBox* GetBackupBox() const { return backupBox; }
    wxComboBox* GetCheckBox() const { return checkBox; }
    wxComboBox* GetKmLengthBox() const { return kmLengthBox; }
    wxDirPickerCtrl* GetFolderPicker() const { return folderPicker; }
    wxTextCtrl* GetCommentText() const { return commentText; }

private:
    void OnOk(wxCommandEvent& event);

    VIBDatabase& database;
    VDatabaseDescription& description;
    VDatabaseSettingsState state;
    wxComboBox* backupBox = nullptr;
    wxComboBox* checkBox = nullptr;
    wxComboBox* kmLengthBox = nullptr;
    wxDirPickerCtrl* folderPicker = nullptr;
    wxTextCtrl* commentText = nullptr;
};
