#pragma once

// The form in which an operator types in an overstep the detectors missed (insertion) or new
// parameters of a stored one (change). It always edits a copy of the overstep it is given, so that
// a cancel, an input error or a speed update leaves the caller's overstep as it was; the caller
// reads the copy after OK and puts it in place.

#include "uilib/corrections/overstepcorrectioncontrol.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <memory>
#include <string>

class VAprinfo;
class VOverstepAnalysis;
class VOverstepEditor;
class VScreenBox;
class wxRadioBox;
template <class T>
class VTemplateParameter;

class VOverstepCorrectionControl::OvrInfoDialog : public wxDialog
{
public:
    // The ids of the fields, the radio boxes and the button that places the overstep again.
    enum
    {
        ID_KM = 200,
        ID_METRES = 201,
        ID_TYPE = 202,
        ID_DEGREE = 203,
        ID_VALUE = 204,
        ID_NORM = 205,
        ID_LENGTH = 206,
        ID_PENALTY = 207,
        ID_RESTRICTION = 208,
        ID_COMMENT = 209,
        ID_REASON = 210,
        ID_POINT = 211,
        ID_UPDATE_SPEEDS = 118,
        ID_OK = 5100,
        ID_CANCEL = 5101
    };

    // Insertion: a new empty overstep, every field empty and every field to be applied. The
    // companions are the trip's and must outlive the dialog.
    OvrInfoDialog(wxWindow* parent, const VAprinfo& aprinfo, const VTemplateParameter<double>& absCoord,
                  const VTemplateParameter<unsigned int>& dpp, const VTemplateParameter<double>& latitude,
                  const VTemplateParameter<double>& longitude, const VTemplateParameter<double>& altitude,
                  int kind);
    // Change (kind 2 for an overstep inserted by hand, else 3): the fields show a copy of the
    // overstep, and only the fields the operator changes are applied.
    OvrInfoDialog(wxWindow* parent, const VAprinfo& aprinfo, const VTemplateParameter<double>& absCoord,
                  const VTemplateParameter<unsigned int>& dpp, const VTemplateParameter<double>& latitude,
                  const VTemplateParameter<double>& longitude, const VTemplateParameter<double>& altitude,
                  const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind);
    ~OvrInfoDialog() override;

    // ID_OK when the input was valid and written into the copy; ID_CANCEL when nothing was
    // changed or the operator cancelled. An input error is shown and the form stays open.
    int ShowModal() override;

    // The edited copy (in insertion, the new overstep); never the overstep given.
    boost::shared_ptr<VOverstepAnalysis> GetOverstep() const;
    // The selected positions of the two radio boxes (0 to 3): the reason, the regulation point.
    int GetReasonSelection() const;
    int GetPointSelection() const;

    // The three panels of fields: km, m, type, degree; value, norm, length, penalty; order speeds,
    // restriction, comment.
    VScreenBox* GetPlacePanel() const { return placePanel; }
    VScreenBox* GetValuePanel() const { return valuePanel; }
    VScreenBox* GetSpeedPanel() const { return speedPanel; }
    wxRadioBox* GetReasonBox() const { return reasonBox; }
    wxRadioBox* GetPointBox() const { return pointBox; }

private:
    void CreateControls();
    void FillFromOverstep();
    void OnValueChanged(wxCommandEvent& event);
    void OnUpdateOrderSpeeds(wxCommandEvent& event);
    // Shows the error box of an input error.
    void ShowInputError(const std::wstring& message);

    std::unique_ptr<VOverstepEditor> editor;
    VScreenBox* placePanel = nullptr;
    VScreenBox* valuePanel = nullptr;
    VScreenBox* speedPanel = nullptr;
    wxRadioBox* reasonBox = nullptr;
    wxRadioBox* pointBox = nullptr;
    // While the fields are written from the overstep, their events mark nothing.
    bool filling = false;
};
