#pragma once

// Which outside measurement imports a trip file carries the keys for: the PPR imports (car data
// and cross-section pictures) need PPR_FILE_CODE and PPR_KADR_CODE, the Радиоавионика imports
// (gaps, sleepers, beacon-mark shifts) need RA_SYSCOORD.

#include <string>

struct VMeasureImports
{
    bool ppr = false;
    bool radioavionika = false;
};

// Opens the trip file for reading and closes it again before returning. A file that does not
// open, or whose keys do not load, supports none of the imports; its errors are not shown.
VMeasureImports FindMeasureImports(const std::wstring& fileName);
