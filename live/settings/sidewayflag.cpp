/*
 * Shares one atomic byte between threads through a getter and setter.
 */
#include "live/settings/sidewayflag.h"

#include <atomic>

namespace {

std::atomic<std::uint8_t> sidewayFlag{0};

} // namespace

std::uint8_t GetSidewayFlag()
{
    return sidewayFlag.load(std::memory_order_relaxed);
}

void SetSidewayFlag(std::uint8_t flag)
{
    // Relaxed order publishes no other data along with the flag.
    sidewayFlag.store(flag, std::memory_order_relaxed);
}
