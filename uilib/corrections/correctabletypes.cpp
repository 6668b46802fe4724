#include "uilib/corrections/correctabletypes.h"

#include "baselib/tables/overstepgroups.h"

#include <algorithm>

std::vector<std::uint32_t> CorrectableOverstepTypes()
{
    std::vector<std::uint32_t> types;
    for (const auto* codes : {&MAIN_CATEGORY_CODES, &CURVE_CATEGORY_CODES, &EXTRA_CATEGORY_CODES})
        types.insert(types.end(), codes->begin(), codes->end());
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    return types;
}

bool IsCorrectableOverstepType(std::uint32_t type)
{
    const auto code = static_cast<std::int32_t>(type);
    return MAIN_CATEGORY_CODES.contains(code) || CURVE_CATEGORY_CODES.contains(code) ||
           EXTRA_CATEGORY_CODES.contains(code);
}
