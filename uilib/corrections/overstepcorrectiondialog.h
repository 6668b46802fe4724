#pragma once

// The dialog of an overstep correction session: the correction list over all its height and,
// below it, the degree filter ("Без степени", "2 степень", "3 степень", all checked at the start)
// with "OK" and "Отмена". It opens maximised. A change of the filter shows the oversteps of the
// checked degrees; those that restrict the speed or are of degree 4 stay shown.

#include <wx/dialog.h>

class VAprinfo;
class VOverstepAnalysisList;
class VOverstepCorrectionControl;
class wxCheckBox;
template <class T>
class VTemplateParameter;

class VOverstepCorrectionDialog : public wxDialog
{
public:
    // The id of the three degree boxes.
    static constexpr int ID_DEGREE_FILTER = 117;

    // The arguments are those of the correction list, which the dialog holds.
    VOverstepCorrectionDialog(wxWindow* parent, VOverstepAnalysisList& list, VAprinfo& aprinfo,
                              VTemplateParameter<double>& absCoord, VTemplateParameter<unsigned int>& dpp,
                              VTemplateParameter<double>& latitude, VTemplateParameter<double>& longitude,
                              VTemplateParameter<double>& altitude);

    VOverstepCorrectionControl* GetControl() const { return control; }
    // The boxes "Без степени", "2 степень" and "3 степень" by position 0 to 2.
    wxCheckBox* GetDegreeBox(int position) const { return degreeBoxes[position]; }

private:
    void OnDegreeFilter(wxCommandEvent& event);

    VOverstepCorrectionControl* control = nullptr;
    wxCheckBox* degreeBoxes[3] = {};

    wxDECLARE_EVENT_TABLE();
};
