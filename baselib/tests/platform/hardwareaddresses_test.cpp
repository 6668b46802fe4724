/*
 * Compares the result of ListHardwareAddresses with the addresses read from /sys/class/net, as
 * multisets, so that the order is free but an address shared by two interfaces must be listed
 * twice.
 */
#include "baselib/platform/hardwareaddresses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The addresses the kernel shows for the interfaces, read from their "aa:bb:..." texts.
std::multiset<VHardwareAddress> AddressesOfTheSystemFolder()
{
    std::multiset<VHardwareAddress> addresses;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net"))
    {
        std::ifstream file(entry.path() / "address");
        std::string text;
        std::getline(file, text);
        VHardwareAddress address;
        std::istringstream bytes(text);
        // Each part is read as a hexadecimal number, so "00:1a" gives the bytes 0 and 26. An
        // address file that cannot be read leaves the text empty; the loop then adds nothing and
        // an empty address is counted.
        for (std::string byte; std::getline(bytes, byte, ':');)
            if (!byte.empty())
                address.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
        addresses.insert(address);
    }
    return addresses;
}

} // namespace

TEST(HardwareAddressesTest, ListHoldsTheAddressOfEveryInterface)
{
    if (!std::filesystem::exists("/sys/class/net"))
        GTEST_SKIP() << "no interface folder to compare with";
    const std::vector<VHardwareAddress> listed = ListHardwareAddresses();
    EXPECT_EQ(std::multiset<VHardwareAddress>(listed.begin(), listed.end()), AddressesOfTheSystemFolder());
}
