#pragma once

// The reasons of a deletion or a switch-mark correction: the reason of the correction and its
// reason by regulation 1378/р, each a radio box of four, "Решение руководителя смены" and
// "аппаратный сбой" chosen at the start. Opening it logs the overstep with its reasons as it
// stands.

#include "uilib/corrections/overstepcorrectioncontrol.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

class VOverstepAnalysis;
class wxRadioBox;

class VOverstepCorrectionControl::SingleOpDialog : public wxDialog
{
public:
    // Centred on the parent; ShowModal gives wxID_OK (5100) or wxID_CANCEL (5101).
    SingleOpDialog(wxWindow* parent, const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind);

    // The selected index of each box (0 to 3).
    int GetReasonSelection() const;
    int GetPointSelection() const;
    wxRadioBox* GetReasonBox() const { return reasonBox; }
    wxRadioBox* GetPointBox() const { return pointBox; }
    const boost::shared_ptr<VOverstepAnalysis>& GetOverstep() const { return overstep; }

private:
    boost::shared_ptr<VOverstepAnalysis> overstep;
    wxRadioBox* reasonBox = nullptr;
    wxRadioBox* pointBox = nullptr;
};
