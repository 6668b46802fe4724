#include "uilib/corrections/correctabletypes.h"

#include "baselib/tables/overstepgroups.h"

const std::unordered_set<std::int32_t>& CorrectableOverstepTypes()
{
    static const std::unordered_set<std::int32_t> types = [] {
        std::unordered_set<std::int32_t> all(MAIN_CATEGORY_CODES);
        all.insert(CURVE_CATEGORY_CODES.begin(), CURVE_CATEGORY_CODES.end());
        all.insert(EXTRA_CATEGORY_CODES.begin(), EXTRA_CATEGORY_CODES.end());
        return all;
    }();
    return types;
}
