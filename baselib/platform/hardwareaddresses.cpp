/*
 * Walks the system's interface list and copies the address bytes out of its packet-family entries.
 */
#include "baselib/platform/hardwareaddresses.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

std::vector<VHardwareAddress> ListHardwareAddresses()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    // Frees the list on the normal return and when an allocation throws.
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owned(list, freeifaddrs);
    std::vector<VHardwareAddress> addresses;
    try
    {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        {
            // An entry may have no address at all, and the same adapter is also listed with its IP
            // addresses.
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
                continue;
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // The stated length is capped at the size of the array that holds the address.
            const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
            addresses.emplace_back(link->sll_addr, link->sll_addr + length);
        }
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
    return addresses;
}
