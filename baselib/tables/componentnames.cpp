/*
 * Turns component codes into report text, each function pairing its own choice list with the
 * shared lookup in GetName.
 */
#include "baselib/tables/componentnames.h"

#include "baselib/tables/inspectionchoices.h"

namespace {

std::wstring GetName(const VChoiceList& choices, std::int32_t code)
{
    const std::wstring* text = FindChoiceText(choices, code);
    // Returns a copy, so callers never hold a pointer into the list. CHOICE_NONE also ends in the
    // fallback text, since it matches no choice.
    return text ? *text : L"Некорректное значение";
}

} // namespace

std::wstring GetFasteningTypeName(std::int32_t code)
{
    return GetName(FASTENING_CHOICES, code);
}

std::wstring GetSleeperTypeName(std::int32_t code)
{
    return GetName(SLEEPER_CHOICES, code);
}

std::wstring GetJointTypeName(std::int32_t code)
{
    return GetName(JOINT_KIND_CHOICES, code);
}

std::wstring GetFishplateTypeName(std::int32_t code)
{
    return GetName(JOINT_BAR_KIND_CHOICES, code);
}
