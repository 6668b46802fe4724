#pragma once

// The converters of the section tables whose one attribute is a norm or a side: the gauge norms
// ("kv_nsk.xml" into APR_NORMA_WIDTH), the elevation norms ("kv_uvn.xml" into APR_NORMA_LEVEL)
// and the sections whose alignment rail is the left one ("kv_ril.xml" into APR_STRAIGHT_SIDE).
// The period, the section's start and end and the attribute are compared and inserted.

#include "keeper/rmnk/conversion/tableconversion.h"

#include <cstdint>
#include <map>
#include <string>

// The ENU_NORMA_WIDTH id of each gauge norm value.
using VRmnkGaugeNorms = std::map<std::int32_t, std::wstring>;

// The norm's id is the one the enumeration gives NORMA; the run reads the enumeration first.
const VRmnkTableConverter& RmnkNormaWidthConverter();
// The gauge norms' rule over the enumeration: a NORMA that is no whole number or that the
// enumeration lacks skips the section with a line naming the text, so that no section is stored
// without its norm.
VRmnkConverterRule RmnkNormaWidthRule(VRmnkGaugeNorms norms);
// ID_NIT exactly "-1" is the level norm 1, exactly "1" the norm 3, any other text or none 2.
const VRmnkTableConverter& RmnkNormaLevelConverter();
// Every exported section is one of the left side (-1); a stored one of another side never matches.
const VRmnkTableConverter& RmnkStraightSideConverter();
