#pragma once

// The converters of one export file into one target table whose every column is compared: the
// equalising devices ("kv_ups.xml"), the check sections ("kv_ku.xml") and the sleeper types
// ("kv_gb.xml").

#include "keeper/rmnk/conversion/tableconversion.h"

#include <vector>

// The columns of a section's start and end, from KMN, MN, KMK and MK.
std::vector<VRmnkTargetColumn> RmnkSectionColumns();

const VRmnkTableConverter& RmnkChamJointConverter();
const VRmnkTableConverter& RmnkCheckSectionConverter();
// GOD exactly "1" is the type 'ЖБ (до 96)', any other text or none 'ЖБ'.
const VRmnkTableConverter& RmnkCrosstieConverter();
