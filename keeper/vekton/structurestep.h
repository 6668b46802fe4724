#pragma once

// The engineering structures of a ВЕКТОН package: ISSOEXT.xml into three tables by the row's TYPE,
// bridges into BLD_BRIDGE_SECTION, tunnels into BLD_TUNNEL_SECTION and level crossings into
// APR_CROSSINGS, each under the current period of its way in its own period table, in the frame of
// the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

#include <cstdint>

// ENU_BRIDGE_TYPE "Мост": every bridge, whatever its kind code.
inline constexpr std::int32_t BRIDGE_TYPE = 1;
// ENU_POINT_OBJECT_TYPE "Объект" of bridges and tunnels, and that of level crossings.
inline constexpr std::int32_t STRUCTURE_OBJECT_TYPE = 100;
inline constexpr std::int32_t CROSSING_OBJECT_TYPE = 41;
// ENU_SIDE "Нет": a crossing lies on neither side.
inline constexpr std::int32_t CROSSING_SIDE = 0;

const VVektonStep& StructureStep();

// The stretch, refused at its first bad bound with the kind's own text ('E' -7 without the
// ROWSTAMP), then the kind's fixed values (no name of a bridge or tunnel, the empty name of a
// crossing) and the rowstamp.
VVektonRowResult BridgeRow(const VVektonRowFields& fields, const std::wstring& wayKey);
VVektonRowResult TunnelRow(const VVektonRowFields& fields, const std::wstring& wayKey);
VVektonRowResult CrossingRow(const VVektonRowFields& fields, const std::wstring& wayKey);
