#pragma once

// The control-section list of the live program: what the chain measured over each control
// section of the track against its norm, one row per section, in the order they were passed.
// The rows do not scroll into view: the crew reads the list when it wants to.

#include "live/windows/livelistctrl.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <string>
#include <vector>

class VBasicOverstep;

// The cells of a control-section row: km, metres, the code's short name, value, norm, value
// minus norm (2 decimals, negative below the norm) and the comments.
std::array<std::wstring, 7> CtrlAreaRowTexts(const VBasicOverstep& overstep);

class VLiveCtrlAreaList : public VLiveListCtrl
{
public:
    static constexpr int MIN_WIDTH = 800;

    VLiveCtrlAreaList(wxWindow* parent, wxWindowID id);

    // A row keyed by the km; red when the section is out of its norm (severity 4).
    // No overstep, no row.
    void AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    // Every row and record, for a new ride.
    void Clear();

    const std::vector<boost::shared_ptr<VBasicOverstep>>& GetRecords() const { return records; }

private:
    std::vector<boost::shared_ptr<VBasicOverstep>> records;
};
