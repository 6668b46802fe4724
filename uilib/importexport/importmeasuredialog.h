#pragma once

// The choice of the outside measurement imports to run for one trip file: a box per import, each
// enabled and checked only when the file carries the keys the import needs (measureimports.h).
// Shown modally once; the answers count only after "Ok".

#include <wx/dialog.h>

#include <string>

class wxCheckBox;

class VImportMeasureDialog : public wxDialog
{
public:
    VImportMeasureDialog(wxWindow* parent, const std::wstring& fileName);

    // True only for a box that is both enabled and checked.
    bool WantsPprMeasurements() const { return Wants(pprMeasurements); }
    bool WantsPprPictures() const { return Wants(pprPictures); }
    bool WantsRaGaps() const { return Wants(raGaps); }
    bool WantsRaSleepers() const { return Wants(raSleepers); }
    bool WantsRaBeaconShifts() const { return Wants(raBeaconShifts); }

    wxCheckBox* GetPprMeasurementsBox() const { return pprMeasurements; }
    wxCheckBox* GetPprPicturesBox() const { return pprPictures; }
    wxCheckBox* GetRaGapsBox() const { return raGaps; }
    wxCheckBox* GetRaSleepersBox() const { return raSleepers; }
    wxCheckBox* GetRaBeaconShiftsBox() const { return raBeaconShifts; }

private:
    static bool Wants(const wxCheckBox* box);

    wxCheckBox* pprMeasurements = nullptr;
    wxCheckBox* pprPictures = nullptr;
    wxCheckBox* raGaps = nullptr;
    wxCheckBox* raSleepers = nullptr;
    wxCheckBox* raBeaconShifts = nullptr;
};
