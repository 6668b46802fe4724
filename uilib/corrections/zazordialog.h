#pragma once

// The windows of the rail gap correction: the choice of one of the ten lists, and the dialog with
// the list's records, where the operator marks single records as measurement failures or clears
// the mark. The marks stay in the dialog (VZazorMarking) until the command puts them into the list.

#include "uilib/corrections/zazormarking.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <memory>

class wxMenu;
class wxRadioBox;

// "Выбор параметра": the ten lists, those without records disabled; the first is chosen at the
// start even when disabled. ShowModal gives wxID_OK (5100) or wxID_CANCEL (5101).
class VZazorSelector : public wxDialog
{
public:
    VZazorSelector(wxWindow* parent, const VZazorPresence& present);

    // Centred over the parent; on OK the chosen list is kept.
    int ShowModal() override;
    // The list chosen with OK, as a position in ZazorSources; -1 before.
    int GetChoice() const { return choice; }
    wxRadioBox* GetRadioBox() const { return radioBox; }

private:
    wxRadioBox* radioBox = nullptr;
    int choice = -1;
};

// The records of a list: coordinate, value and status, several rows selectable; a right click
// opens the menu that marks or clears the selected rows.
class VZazorCtrl : public wxListCtrl
{
public:
    static constexpr int ID_MARK_FAULTY = 110;
    static constexpr int ID_UNMARK_FAULTY = 111;

    VZazorCtrl(wxWindow* parent, const VZazorList& list, const VTemplateParameter<double>& absCoord,
               const VAprinfo& aprinfo, const std::wstring& unit);
    ~VZazorCtrl() override;

    // Shows the records whose value is at least the threshold; the selection is dropped, the
    // marks stay.
    void ApplyFilter(float threshold);
    const VZazorMarking& GetMarking() const { return marking; }
    wxMenu* GetMenu() const { return menu.get(); }
    // The rows selected, ascending.
    std::vector<std::size_t> GetSelectedRows() const;

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    void OnRightDown(wxMouseEvent& event);
    void OnMarkFaulty(wxCommandEvent& event);
    void OnUnmarkFaulty(wxCommandEvent& event);
    void MarkSelected(bool corrupt);

    VZazorMarking marking;
    std::unique_ptr<wxMenu> menu;
};

// "Корректировка зазоров и длин рельсов": the records of one list and, for gaps, the filter
// "все", ">16мм", ">25мм". ShowModal gives wxID_OK (5100) or wxID_CANCEL (5101).
class VZazorDialog : public wxDialog
{
public:
    static constexpr int ID_FILTER = 112;

    VZazorDialog(wxWindow* parent, const VZazorList& list, const VTemplateParameter<double>& absCoord,
                 const VAprinfo& aprinfo, bool railLength);

    // Whether some record was marked or cleared.
    bool IsChanged() const { return control->GetMarking().IsChanged(); }
    VZazorCtrl* GetControl() const { return control; }
    // Null for a rail-length list.
    wxRadioBox* GetFilterBox() const { return filterBox; }

private:
    void OnFilter(wxCommandEvent& event);

    VZazorCtrl* control = nullptr;
    wxRadioBox* filterBox = nullptr;
};
