#pragma once

#include "calclib/options/options.h"

#include <wx/propgrid/propgrid.h>

// The rows of one option registry for editing: a category per group, a row per option by its
// kind (a choice list, a text, a folder, a file or a colour; other kinds have no row), the row's
// name the option's key and its label the description. The grid works on its own copy of the
// registry, made when the grid is created; the registry itself is never touched. GUI thread only.
class VOptionsGrid : public wxPropertyGrid
{
public:
    VOptionsGrid(wxWindow* parent, const VOptions& registry, const wxSize& size);

    // Rebuilds the rows from the copy, in registration order under their groups, and collapses
    // every group.
    void Fill();
    // Takes every row's value into its option of the copy: a colour as "#RRGGBB", any other row
    // as its text with blanks trimmed at both ends (a choice as the chosen text). An option takes
    // its default for a text that it does not allow.
    void StoreValues();

    const VOptions& GetOptions() const { return options; }
    // The copy itself, for the dialog's commands that change it as a whole; Fill shows it anew.
    VOptions& GetOptions() { return options; }

private:
    VOptions options;
};
