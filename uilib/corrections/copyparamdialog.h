#pragma once

// "Копирование параметров в новый файл": a stretch of one trip file, given by exact bounds or by
// whole kilometres, copied into a new trip file or an INM measurement file. "Копировать" checks
// the bounds, asks for the target and copies; the dialog ends with ID_COPY once the copy was
// written, with ID_CANCEL after a failed copy (shown first, no file left) or "Отмена". Bounds
// that are not whole numbers, a cancelled file dialog or the source's own file as the target
// keep it open. GUI thread only.

#include "t6flib/files/filename.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <array>
#include <memory>

class VDataSet;
class VIBDatabase;
class wxRadioBox;
class wxTextCtrl;
struct VCopyBoundsTexts;

class VCopyParamDialog : public wxDialog
{
public:
    enum
    {
        ID_COPY = 5100,
        ID_CANCEL = 5101,
        ID_BOUNDS_CHOICE = 10101,
    };
    // The fields in their order.
    enum Field
    {
        START_KM = 0,
        START_METRE = 1,
        END_KM = 2,
        END_METRE = 3,
        FIRST_KM = 4,
        LAST_KM = 5,
    };

    // Opens the trip for reading and fills the fields from its way section; the database is
    // not used.
    VCopyParamDialog(wxWindow* parent, const VFileName& trip, const std::shared_ptr<VIBDatabase>& database);

    // The file the copy went into, for the caller after the dialog.
    const VFileName& GetTargetName() const { return targetName; }

    wxTextCtrl* GetField(Field field) const { return fields[field]; }
    wxRadioBox* GetBoundsChoice() const { return boundsChoice; }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    VCopyBoundsTexts GetTexts() const;

private:
    void OnCopy(wxCommandEvent& event);
    void OnBoundsChoice(wxCommandEvent& event);
    void EnableBounds();

    std::array<wxTextCtrl*, 6> fields{};
    wxRadioBox* boundsChoice = nullptr;
    VFileName source;
    boost::shared_ptr<VDataSet> dataSet;
    VFileName targetName;
};
