#pragma once

#include <cstdint>
#include <vector>

// The bytes of one network adapter's hardware address, as the adapter states them.
using VHardwareAddress = std::vector<std::uint8_t>;

// The hardware addresses of the machine's network adapters (the link-layer entries of the
// interface list, the loopback's empty or all-zero address included), in the order the system
// lists them; empty when the list cannot be read. Never throws.
std::vector<VHardwareAddress> ListHardwareAddresses();
