#pragma once

// The modal choosers of the two conversions of РМН-К table exports. Each reads what it offers
// before its window is made, so that a failure leaves the constructor as its exception and no
// dialog is shown; on "OK" it leaves the choices in its run context (rmnkconversionchoices.h),
// which the conversion then runs on. They change nothing in the database.

#include "keeper/imports/rmnkconversionchoices.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class VSettingsFile;
class wxCheckListBox;
class wxComboBox;

// "Загрузка БД РМН-К": the road whose administrative structure and sections are converted.
class VConvertAdminSectionsFromRMNKDialog : public wxDialog
{
public:
    // Lists the roads of the database in the transaction; a database failure, or a result that
    // is not one column, passes to the caller. Without roads the box holds no item.
    VConvertAdminSectionsFromRMNKDialog(wxWindow* parent, const std::wstring& dataFolder,
                                        std::shared_ptr<VIBDatabase> database,
                                        std::shared_ptr<VIBTransaction> transaction);

    // The road is set by "Ok".
    const VRmnkAdminSectionsChoices& GetChoices() const { return choices; }
    wxComboBox* GetRoadBox() const { return roadBox; }

private:
    void OnOk(wxCommandEvent& event);

    VRmnkAdminSectionsChoices choices;
    wxComboBox* roadBox = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// "Загрузка БД РМН-К в ТОРВ-6": one main direction-way of the folder's "kv_putgl.xml" or all of
// them, and the kinds of data to convert, whose marks ".rmnk_xml" keeps from one "OK" to the next.
class VConvertFromRMNKToTORV6Dialog : public wxDialog
{
public:
    // Without "kv_putgl.xml" the direction box stays empty (the caller then shows its message
    // instead of the dialog, ShowRmnkTablesDialog); an export that does not parse throws the
    // reader's exception.
    VConvertFromRMNKToTORV6Dialog(wxWindow* parent, const std::wstring& dataFolder,
                                  std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction);
    ~VConvertFromRMNKToTORV6Dialog() override;

    // The direction and the marks are set by "OK"; the lookup maps as the export gave them.
    const VRmnkTablesChoices& GetChoices() const { return choices; }
    wxComboBox* GetDirectionBox() const { return directionBox; }
    wxCheckListBox* GetEntityList() const { return entityList; }

private:
    // Remembers the marks in the settings file and ends with wxID_OK. A file that cannot be
    // written is told, and the conversion still takes the marks chosen.
    void OnOk(wxCommandEvent& event);
    // Checks every kind; saved only by "OK".
    void OnSelectAll(wxCommandEvent& event);

    VRmnkTablesChoices choices;
    wxComboBox* directionBox = nullptr;
    wxCheckListBox* entityList = nullptr;
    std::unique_ptr<VSettingsFile> settings;

    wxDECLARE_EVENT_TABLE();
};

// Shows the dialog modally and gives its end code; a dialog without directions to offer is not
// shown: "В выбранной папке нет XML файлов с корректными данными." under "Ошибка" instead, and
// wxID_CANCEL.
int ShowRmnkTablesDialog(VConvertFromRMNKToTORV6Dialog& dialog);
