#include "keeper/vekton/levelnorms.h"

#include "baselib/core/exception.h"
#include "dblib/functions/queryvalues.h"
#include "keeper/vekton/vektonreadings.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<std::int32_t> ReadVektonLevel(const std::wstring& numberText)
{
    const std::optional<double> value = ReadVektonDecimal(numberText);
    if (!value)
        return std::nullopt;
    const double rounded = std::round(*value);
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

VLevelPairing PairLevelNorms(std::vector<VLevelPoint> points)
{
    VLevelPairing pairing;
    if (points.size() < 4)
        return pairing;
    std::stable_sort(points.begin(), points.end(), [](const VLevelPoint& a, const VLevelPoint& b) {
        return a.km != b.km ? a.km < b.km : a.m < b.m;
    });
    std::optional<VLevelPoint> open;
    for (const VLevelPoint& point : points)
    {
        if (!open)
        {
            if (point.level == 6 || point.level == -6)
                open = point;
            continue;
        }
        if (point.level == open->level)
            pairing.sections.push_back({open->level, open->km, open->m, point.km, point.m});
        else
            pairing.missingEnds.push_back(point);
        open.reset();
    }
    return pairing;
}

VLevelNormIds ReadLevelNormIds(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    const auto idOf = [&](std::int32_t norma) {
        const std::optional<std::int32_t> id = ReadVektonInt32(SelectSingleValue(
            database, transaction, "select id from enu_norma_level where norma = ?", {VIBField::FromLong(norma)}));
        if (!id)
            throw VSimpleException(L"В таблице ENU_NORMA_LEVEL нет нормы уровня " + std::to_wstring(norma), L"",
                                   V_SOURCE);
        return *id;
    };
    return {idOf(6), idOf(-6)};
}
