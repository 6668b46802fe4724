/*
 * Turns the number of an element kind into its Russian display name, using the number as an index
 * into a table ordered like the kind constants.
 */
#include "calclib/plan/planelement.h"

#include <array>

std::wstring GetPlanElementKindName(std::int32_t kind)
{
    static const std::array<const wchar_t*, 8> names = {
        L"прямая",
        L"неполная прямая",
        L"сложная прямая",
        L"кривая",
        L"неполная кривая",
        L"боковой путь",
        L"круговая кривая",
        L"переходная кривая",
    };
    if (kind < 0 || static_cast<std::size_t>(kind) >= names.size())
        return L"неизвестный тип";
    return names[static_cast<std::size_t>(kind)];
}
