#pragma once

// The list of a trip's stored oversteps through which an operator corrects them by hand: every
// stored overstep of a shown degree (originals behind corrections and their copies alike), the
// rows of one correction shaded alike, and a context menu of the corrections. It works on the
// trip's list in place; whether the corrections reach the file is the caller's decision, by
// IsChanged and the change log. The texts and colours of the rows are made on demand for the
// rows painted.

#include "baselib/theme/windowtheme.h"
#include "uilib/corrections/correctioncommands.h"
#include "uilib/corrections/correctionrows.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class VAprinfo;
class VOverstepAnalysisList;
template <class T>
class VTemplateParameter;

class VOverstepCorrectionControl : public wxListCtrl
{
public:
    // The reasons of a deletion or a switch mark.
    class SingleOpDialog;
    // The form in which one overstep is typed in or changed.
    class OvrInfoDialog;

    // The list and the trip's channels must outlive the control; the channels go to the editor
    // unchanged (empty ones give zero positions there). The columns of the developer mode are
    // added when it is on.
    VOverstepCorrectionControl(wxWindow* parent, VOverstepAnalysisList& list, VAprinfo& aprinfo,
                               VTemplateParameter<double>& absCoord, VTemplateParameter<unsigned int>& dpp,
                               VTemplateParameter<double>& latitude, VTemplateParameter<double>& longitude,
                               VTemplateParameter<double>& altitude);

    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

    // Rebuilds the rows and their shading from the list; RefreshKeepingScroll keeps the vertical
    // scroll position.
    void RefreshRows();
    void RefreshKeepingScroll();

    // The degrees whose oversteps of the correctable types are shown; replaced as a whole, then
    // the caller refreshes the rows.
    const std::set<int>& GetShownDegrees() const { return shownDegrees; }
    void SetShownDegrees(const std::set<int>& degrees) { shownDegrees = degrees; }

    // The list index and the shading of each row.
    const VCorrectionRows& GetRows() const { return rows; }
    // One line per correction applied, made or cleared in this session, in order.
    const std::vector<std::wstring>& GetChangeLog() const { return corrections.GetChangeLog(); }
    // Whether the session changed the list (see VOverstepCorrections::IsChanged).
    bool IsChanged() const { return corrections.IsChanged(); }

    // The dialogs the commands ask: by default the reason dialog and the editor over the parent
    // window; a test answers them itself.
    void SetReasonDialog(VReasonDialogFunction function) { corrections.SetReasonDialog(std::move(function)); }
    void SetEditor(VOverstepEditorFunction function) { corrections.SetEditor(std::move(function)); }

    // Enables the commands for the selection as the context menu offers them: deletion and
    // clearing for one row or more, insertion always, the others for exactly one row.
    void UpdateMenu();
    wxMenu& GetMenu() { return menu; }
    // Runs the command over the selected rows and refreshes them.
    void RunCommand(int command);

private:
    void OnItemRightClick(wxListEvent& event);
    void OnCorrectionCommand(wxCommandEvent& event);
    // The hashes of the selected rows' oversteps, in row order.
    std::vector<std::uint64_t> SelectedHashes() const;

    VOverstepAnalysisList& list;
    VAprinfo& aprinfo;
    VTemplateParameter<double>& absCoord;
    VTemplateParameter<unsigned int>& dpp;
    VTemplateParameter<double>& latitude;
    VTemplateParameter<double>& longitude;
    VTemplateParameter<double>& altitude;
    wxWindow* parent;
    VOverstepCorrections corrections;
    VCorrectionRows rows;
    std::set<int> shownDegrees = DefaultShownDegrees();
    VThemeColours colours;
    // One attribute for every row, set to the row's colours when asked.
    mutable wxItemAttr attribute;
    wxMenu menu;

    wxDECLARE_EVENT_TABLE();
};
