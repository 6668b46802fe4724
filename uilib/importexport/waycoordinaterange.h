#pragma once

// The limits of the way coordinate dialog's spin controls, worked out without a window so that
// the trip's kms can be checked on their own.

#include <cstdint>

class VDataSet;

// A closed range of whole numbers, the lower end first.
struct VSpinRange
{
    int low = 0;
    int high = 10000;

    bool operator==(const VSpinRange&) const = default;
};

// The km numbers of the trip's way section, from the lower to the higher, so that a trip run
// against the km counting offers every km between too; 0 to 10000 without a data set.
VSpinRange GetWayKmRange(VDataSet* dataSet);
// The metres of the km's record in the data set's a-priori information: its start metre to the
// start metre plus the length's absolute value, both truncated; 0 to 10000 without a data set.
VSpinRange GetWayMetreRange(const VDataSet* dataSet, std::int32_t km);
