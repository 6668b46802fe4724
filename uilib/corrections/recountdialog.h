#pragma once

// "Пересчёт файла с поправками": the coordinate shift and stretch, the shift of the flaw
// detector's system coordinate and an offset and a scale for each stored measured parameter of
// one trip file. "Сохранить" applies every correction and saves the file, ending the dialog with
// ID_SAVE; a field that is not a number, or a failed save, is shown and the dialog stays with
// nothing applied. "Отмена" and the close box end it with ID_CANCEL. GUI thread only.

#include "uilib/corrections/triprecount.h"

#include <wx/dialog.h>

class VScreenBox;
class wxGrid;
class wxGridEvent;

class VRecountDialog : public wxDialog
{
public:
    enum
    {
        ID_SHIFT = 1007,
        ID_STRETCH = 1008,
        ID_SYSCOORD = 1009,
        ID_SAVE = 5100,
        ID_CANCEL = 5101,
    };
    enum
    {
        LINE_SHIFT = 0,
        LINE_STRETCH = 1,
        LINE_SYSCOORD = 2,
    };
    enum
    {
        COLUMN_TITLE = 0,
        COLUMN_OFFSET = 1,
        COLUMN_SCALE = 2,
    };

    // Opens the trip for reading under a progress window and lists its stored codes.
    VRecountDialog(wxWindow* parent, const VFileName& trip);

    // The texts of every field as they stand.
    VRecountTexts GetTexts() const;

    VScreenBox* GetValueBox() const { return values; }
    wxGrid* GetGrid() const { return grid; }
    const VTripRecount& GetRecount() const { return recount; }

private:
    void OnSave(wxCommandEvent& event);
    void OnCellSelect(wxGridEvent& event);

    VScreenBox* values = nullptr;
    wxGrid* grid = nullptr;
    VTripRecount recount;
    // The code of each grid row.
    std::vector<std::int32_t> codes;
};
