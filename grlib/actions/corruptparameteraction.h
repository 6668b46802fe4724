#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VSelectionInfo;

// Marks the measurements of one parameter on the selected section as corrupt, or sound again
// (the flag value), both ends of the section included. The values stay as they are and no
// history record is written.
// - Gap and rail-length lists: the flag of every record on the section; the list is marked
//   changed.
// - Beacon shift lists: the same with their records' flag.
// - A per-frame parameter: its corrupt flag of every frame of the section that the flags reach;
//   the trip's corrupt flags (CORRUPT) are marked changed.
class VCorruptParameterAction : public VAction
{
public:
    // An empty selection or data set raises the null-pointer error.
    VCorruptParameterAction(const std::shared_ptr<VSelectionInfo>& selection,
                            const boost::shared_ptr<VDataSet>& dataSet, bool corrupt, std::int32_t code,
                            const std::wstring& name);

    // A section is selected, the parameter loaded, and the edit would change something: a record
    // (a frame) on the section whose flag differs from the action's. The rail-length and beacon
    // lists are always offered.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VSelectionInfo> selection;
    boost::shared_ptr<VDataSet> dataSet;
    bool corrupt;
    std::int32_t code;
};
