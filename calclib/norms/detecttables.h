#pragma once

// The process-wide set of the built-in penalty tables.

#include "calclib/norms/penaltyrow.h"

#include "baselib/core/singleton.h"

#include <array>
#include <atomic>
#include <cstddef>

// The slots of the nine tables, in the order they are filled.
enum VPenaltySlot : std::size_t
{
    PENALTY_WIDEN = 0,
    PENALTY_NARROW = 1,
    // Narrowing on concrete sleepers with the 1520 mm norm at up to 200 km/h.
    PENALTY_NARROW_CONCRETE = 2,
    PENALTY_DISTORTION = 3,
    // Distortions shorter than 10 m at 61-120 km/h with freight at 61-90 km/h.
    PENALTY_SHORT_DISTORTION = 4,
    PENALTY_PIT = 5,
    PENALTY_LEVEL = 6,
    // Built in with the others, read by no penalty rule.
    PENALTY_SPARE = 7,
    PENALTY_RICH = 8,
    PENALTY_SLOT_COUNT = 9,
};

// The nine built-in penalty tables and the flag that they have been installed. The penalty
// rules read the process-wide set through VSingleton<VDetectTables>::CheckInitialized, which
// fails until a geometry detector has installed it (InstallDetectTables). The rows of that set
// are filled once, when it is created, and never written again; installing only sets the flag,
// so lookups on other threads never see rows change.
class VDetectTables
{
public:
    // All nine tables filled with the built-in rows, or none (the failure propagates); not installed.
    VDetectTables();
    VDetectTables(const VDetectTables&) = delete;
    VDetectTables& operator=(const VDetectTables&) = delete;

    const VPenaltyTable& GetWidenTable() const { return tables[PENALTY_WIDEN]; }
    const VPenaltyTable& GetNarrowTable() const { return tables[PENALTY_NARROW]; }
    const VPenaltyTable& GetNarrowConcreteTable() const { return tables[PENALTY_NARROW_CONCRETE]; }
    const VPenaltyTable& GetDistortionTable() const { return tables[PENALTY_DISTORTION]; }
    const VPenaltyTable& GetShortDistortionTable() const { return tables[PENALTY_SHORT_DISTORTION]; }
    const VPenaltyTable& GetPitTable() const { return tables[PENALTY_PIT]; }
    const VPenaltyTable& GetLevelTable() const { return tables[PENALTY_LEVEL]; }
    const VPenaltyTable& GetRichTable() const { return tables[PENALTY_RICH]; }
    // Any slot, the spare one included.
    const VPenaltyTable& GetTable(VPenaltySlot slot) const { return tables.at(slot); }

    // Replaces all nine tables by copies of the other set's; the flag stays as it was. Writes the
    // rows: never on the process-wide set, which others may be reading.
    void Assign(const VDetectTables& other);

    bool IsLoaded() const { return loaded; }
    void SetLoaded(bool value) { loaded = value; }

private:
    std::array<VPenaltyTable, PENALTY_SLOT_COUNT> tables;
    std::atomic<bool> loaded = false;
};

// What constructing a geometry detector does to the penalty tables: marks the process-wide set
// installed. Its rows are already the built-in ones, so nothing else changes; safe while other
// threads compute penalties.
void InstallDetectTables();
