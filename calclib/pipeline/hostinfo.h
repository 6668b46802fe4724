#pragma once

// The texts that describe the computer a program runs on; the position analyser carries them in
// its location records.

#include "baselib/platform/hardwareaddresses.h"

#include <string>
#include <vector>

struct VHostInfo
{
    // The machine's network adapters (DescribeNetworkAdapters).
    std::wstring adapterId;
    // During a ride, the registration identifier and the identifier of its route fragment.
    std::wstring secondText;
    std::wstring thirdText;

    // The adapter identifier of this machine, the other texts empty.
    VHostInfo();

    // The three texts joined by " : ", as the ride's log names it.
    std::wstring ToString() const;
    // "GUID: <second> / FRAG: <third>".
    std::wstring ToGuidFragString() const;
    // A ride ends: its registration and fragment texts go, the machine's stays.
    void ClearRegistration();

    bool operator==(const VHostInfo&) const = default;
};

// One address of the list in base 36 (lower case, no leading zeros), read as an unsigned
// big-endian number: the largest universally administered one (bit 1 of the first byte clear),
// else, when none is non-zero, the largest locally administered one. Empty when every address is
// zero or the list is empty; an address longer than 8 bytes is no number and plays no part.
std::wstring DescribeNetworkAdapters(const std::vector<VHardwareAddress>& addresses);
// The same over the adapters of this machine; empty when they cannot be listed.
std::wstring DescribeNetworkAdapters();
