#pragma once

// The converters of the structures of "kv_most.xml", told apart by the whole text of TYPE (case
// included; any other text is passed over): bridges into BLD_BRIDGE_SECTION and level crossings
// into APR_CROSSINGS, each stored as its centre and length on the way's kilometres (and with its
// start and end as whole numbers, which the rest of the program reads), and tunnels into
// BLD_TUNNEL_SECTION with their start and end as exported. Each table has its own current period.

#include "keeper/rmnk/conversion/tableconversion.h"

const VRmnkTableConverter& RmnkBridgeConverter();
const VRmnkTableConverter& RmnkTunnelConverter();
const VRmnkTableConverter& RmnkCrossingConverter();
