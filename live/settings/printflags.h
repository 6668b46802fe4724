#pragma once

// The tape printing switches of the live settings as the ride thread reads them. The GUI thread
// sets them with the settings; the ride thread takes them at each kilometre and hands them to
// the tape processor itself, so that the processor's plain flags are only ever touched on the
// ride thread.

#include <atomic>

struct VLivePrintSwitches
{
    // The geometry tape, the additional-parameter tape and its form 2330.
    bool geometry = false;
    bool extra = false;
    bool extra2330 = false;

    bool operator==(const VLivePrintSwitches&) const = default;
};

class VLivePrintFlags
{
public:
    VLivePrintFlags() = default;
    VLivePrintFlags(const VLivePrintFlags&) = delete;
    VLivePrintFlags& operator=(const VLivePrintFlags&) = delete;

    void Set(const VLivePrintSwitches& switches)
    {
        geometry.store(switches.geometry, std::memory_order_relaxed);
        extra.store(switches.extra, std::memory_order_relaxed);
        extra2330.store(switches.extra2330, std::memory_order_relaxed);
    }
    // Each switch as last set; a change made at the same moment may show in some switches only,
    // and the rest follow at the next reading.
    VLivePrintSwitches Get() const
    {
        return {geometry.load(std::memory_order_relaxed), extra.load(std::memory_order_relaxed),
                extra2330.load(std::memory_order_relaxed)};
    }

private:
    std::atomic<bool> geometry{false};
    std::atomic<bool> extra{false};
    std::atomic<bool> extra2330{false};
};
