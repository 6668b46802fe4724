#include "calclib/pipeline/hostinfo.h"

#include "t6flib/files/filename.h"

#include <algorithm>
#include <cstdint>

namespace {

// Bit 1 of the first byte: the address was given locally, not by the maker.
constexpr std::uint8_t LOCALLY_ADMINISTERED = 0x02;

} // namespace

VHostInfo::VHostInfo() : adapterId(DescribeNetworkAdapters()) {}

std::wstring VHostInfo::ToString() const
{
    return adapterId + L" : " + secondText + L" : " + thirdText;
}

std::wstring VHostInfo::ToGuidFragString() const
{
    return L"GUID: " + secondText + L" / FRAG: " + thirdText;
}

void VHostInfo::ClearRegistration()
{
    secondText.clear();
    thirdText.clear();
}

std::wstring DescribeNetworkAdapters(const std::vector<VHardwareAddress>& addresses)
{
    std::uint64_t universal = 0;
    std::uint64_t local = 0;
    for (const VHardwareAddress& address : addresses)
    {
        if (address.empty() || address.size() > sizeof(std::uint64_t))
            continue;
        std::uint64_t value = 0;
        for (const std::uint8_t byte : address)
            value = value << 8 | byte;
        std::uint64_t& candidate = (address.front() & LOCALLY_ADMINISTERED) ? local : universal;
        candidate = std::max(candidate, value);
    }
    return UnsignedToBase36(universal != 0 ? universal : local);
}

std::wstring DescribeNetworkAdapters()
{
    return DescribeNetworkAdapters(ListHardwareAddresses());
}
