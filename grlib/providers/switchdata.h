#pragma once

// The switches the ride's situation passes, added one by one by their owner (the graph tapes,
// the trip report): VSwitchData marks each frog, VSwitchSectionsData shows each switch's zone.
// Both are labelled with the switch number; their flags hold the side and direction in bits 0-31
// (SwitchKindFlags) and SWITCH_CROSS_FLAG for the cross marks "1/18п", "1/11п" and "1/22п".

#include "calclib/situation/situationswitch.h"
#include "grlib/providers/dataprovider.h"

#include <cstdint>
#include <deque>

constexpr std::uint64_t SWITCH_CROSS_FLAG = std::uint64_t(1) << 32;

// Side -1 and direction -1 give 1, side -1 and direction +1 give 2, side +1 and direction -1
// give 3, side +1 and direction +1 give 4, anything else 0; with SWITCH_CROSS_FLAG for the
// cross marks named above.
std::uint64_t SwitchFlags(const VSituationSwitch& item);

// The switch copies both providers answer from. X bounds: the smaller and the larger of the
// first and last X, 0 when empty; Y is 0. An index at or beyond the count raises the deque's
// out-of-range error.
class VSwitchListData : public VXOrderedDataProvider
{
public:
    std::size_t GetCount() const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;

    // Adds a copy: to the front when its point coordinate is not beyond that of the last one,
    // else to the back, so switches added in ascending or in descending order both end ascending.
    void AddSwitch(const VSituationSwitch& item);
    // Empties the list and releases its storage.
    void Clear();

protected:
    const VSituationSwitch& At(std::size_t i) const { return switches.at(i); }

private:
    std::deque<VSituationSwitch> switches;
};

// X the frog coordinate shifted by the measured correction.
class VSwitchData : public VSwitchListData
{
public:
    double GetX(std::size_t i) const override;
};

// X the start of the switch's zone, size X its length.
class VSwitchSectionsData : public VSwitchListData
{
public:
    double GetX(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
};
