#include "t6flib/coords/speeds.h"

#include "t6flib/coords/speedcategories.h"

#include <algorithm>

namespace {

// The special train kinds in the order the texts list them.
constexpr VSpeedCategory specialKinds[] = {SPEED_TARVEL, SPEED_VELTON,         SPEED_MIRENA, SPEED_NORIDA,
                                           SPEED_NORIDA_TILTING, SPEED_ORVEN_EXPRESS, SPEED_TALGO,
                                           SPEED_EXPERIMENTAL};

// "трвл250/": every special kind with a speed, its abbreviation, its speed and a slash.
std::wstring SpecialKindsShortPart(const VSpeeds& speeds)
{
    std::wstring text;
    if (!speeds.HasHighSpeed())
        return text;
    for (VSpeedCategory category : specialKinds)
        if (speeds.HasSpeed(category))
            text += std::wstring(FindSpeedCategoryText(category)->abbreviation) +
                    SpeedToString(speeds.GetSpeed(category)) + L"/";
    return text;
}

std::wstring LabelledSpeed(const VSpeeds& speeds, VSpeedCategory category, bool longForm)
{
    const VSpeedCategoryText* row = FindSpeedCategoryText(category);
    return std::wstring(longForm ? row->longLabel : row->abbreviation) + SpeedToString(speeds.GetSpeed(category)) +
           L")";
}

} // namespace

std::wstring SpeedToString(std::int32_t speed)
{
    return IsSpeedSet(speed) ? std::to_wstring(speed) : std::wstring(L"-");
}

bool DecreaseSpeed(std::int32_t& speed, std::int32_t amount)
{
    if (!IsSpeedSet(speed))
        return false;
    speed = std::max<std::int32_t>(0, speed - amount);
    return true;
}

std::wstring SpeedCategoryName(VSpeedCategory category)
{
    const VSpeedCategoryText* row = FindSpeedCategoryText(category);
    return row ? row->name : L"";
}

std::uint16_t SpeedCategoryBit(VSpeedCategory category)
{
    const VSpeedCategoryText* row = FindSpeedCategoryText(category);
    return row ? row->bit : 0;
}

std::int32_t SpeedCategoryTrainType(VSpeedCategory category)
{
    return category >= SPEED_TARVEL && category <= SPEED_EXPERIMENTAL ? category : 0;
}

VSpeedCategorySet MakeSpeedCategorySet(VSpeedCategory first, VSpeedCategory last)
{
    VSpeedCategorySet result;
    for (unsigned c = first; c <= last; ++c)
        result.insert(static_cast<VSpeedCategory>(c));
    return result;
}

const VSpeedCategorySet& AllSpeedCategories()
{
    static const VSpeedCategorySet all = MakeSpeedCategorySet(SPEED_PASSENGER, SPEED_EXPERIMENTAL);
    return all;
}

const VSpeedCategorySet& HighSpeedCategories()
{
    static const VSpeedCategorySet high = MakeSpeedCategorySet(SPEED_TARVEL, SPEED_EXPERIMENTAL);
    return high;
}

VSpeeds::VSpeeds(std::int32_t passenger, std::int32_t freight)
{
    SetSpeed(SPEED_PASSENGER, passenger);
    SetSpeed(SPEED_FREIGHT, freight);
}

VSpeeds::VSpeeds(std::int32_t passenger, std::int32_t freight, std::int32_t emptyFreight)
    : VSpeeds(passenger, freight)
{
    SetSpeed(SPEED_EMPTY_FREIGHT, emptyFreight);
}

VSpeeds::VSpeeds(std::int32_t passenger, std::int32_t freight, std::int32_t emptyFreight, std::int32_t special)
    : VSpeeds(passenger, freight, emptyFreight)
{
    if (IsSpeedSet(passenger))
    {
        SetSpeed(SPEED_FREIGHT_120, std::min(passenger, 120));
        SetSpeed(SPEED_FREIGHT_140, std::min(passenger, 140));
    }
    if (IsSpeedSet(special))
        for (VSpeedCategory category : specialKinds)
            SetSpeed(category, special);
}

VSpeeds::VSpeeds(std::int32_t all)
{
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        speeds[c] = all;
}

std::int32_t VSpeeds::GetSpeed(VSpeedCategory category) const
{
    const auto found = speeds.find(category);
    return found == speeds.end() ? NoSpeed : found->second;
}

bool VSpeeds::HasSpeed(VSpeedCategory category) const
{
    return IsSpeedSet(GetSpeed(category));
}

bool VSpeeds::IsDefined() const
{
    return std::any_of(speeds.begin(), speeds.end(), [](const auto& entry) { return IsSpeedSet(entry.second); });
}

std::int32_t VSpeeds::GetMaxSpeed() const
{
    std::int32_t result = NoSpeed;
    for (const auto& entry : speeds)
        result = std::max(result, entry.second);
    return result;
}

std::int32_t VSpeeds::GetBaseSpeed() const
{
    return std::max(GetSpeed(SPEED_PASSENGER), GetSpeed(SPEED_FREIGHT));
}

std::int32_t VSpeeds::GetBaseSpeed(bool useMax) const
{
    return useMax ? GetMaxSpeed() : GetBaseSpeed();
}

std::int32_t VSpeeds::GetMaxSpeedOf(const VSpeeds& other) const
{
    std::int32_t result = NoSpeed;
    for (const auto& entry : other.speeds)
        result = std::max(result, GetSpeed(entry.first));
    return result;
}

bool VSpeeds::HasHighSpeed() const
{
    const VSpeedCategorySet& high = HighSpeedCategories();
    return std::any_of(high.begin(), high.end(), [this](VSpeedCategory c) { return HasSpeed(c); });
}

bool VSpeeds::HasFreightLimits() const
{
    return HasSpeed(SPEED_FREIGHT_120) || HasSpeed(SPEED_FREIGHT_140);
}

bool VSpeeds::HasLowerSpeed(const VSpeeds& other) const
{
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (GetSpeed(c) < other.GetSpeed(c))
            return true;
    return false;
}

bool VSpeeds::operator!=(const VSpeeds& other) const
{
    // Entries are compared as they are stored: an entry holding NoSpeed differs from none.
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
    {
        const auto mine = speeds.find(c);
        const auto theirs = other.speeds.find(c);
        const bool hasMine = mine != speeds.end();
        if (hasMine != (theirs != other.speeds.end()))
            return true;
        if (hasMine && mine->second != theirs->second)
            return true;
    }
    return false;
}

void VSpeeds::SetSpeed(VSpeedCategory category, std::int32_t speed)
{
    if (IsSpeedSet(speed))
        speeds[category] = speed;
    else
        RemoveSpeed(category);
}

void VSpeeds::AddSpeed(VSpeedCategory category, std::int32_t speed)
{
    if (IsSpeedSet(speed) && speeds.find(category) == speeds.end())
        speeds[category] = speed;
}

void VSpeeds::RemoveSpeed(VSpeedCategory category)
{
    if (HasSpeed(category))
        speeds.erase(category);
}

bool VSpeeds::Limit(std::int32_t limit)
{
    if (limit >= GetMaxSpeed())
        return false;
    const std::int32_t cap = std::max(limit, 0);
    bool changed = false;
    for (auto& entry : speeds)
        if (entry.second > cap)
        {
            entry.second = cap;
            changed = true;
        }
    return changed;
}

bool VSpeeds::LimitSpeed(VSpeedCategory category, std::int32_t limit)
{
    // A missing speed is not restricted: a limit must not invent a speed, nor a negative one.
    if (!HasSpeed(category) || limit >= GetSpeed(category))
        return false;
    speeds[category] = std::max(limit, 0);
    return true;
}

void VSpeeds::DecreaseMaxSpeed(std::int32_t amount)
{
    if (!IsDefined())
        return;
    const std::int32_t cap = std::max(GetMaxSpeed() - amount, 0);
    for (auto& entry : speeds)
        entry.second = std::min(entry.second, cap);
}

void VSpeeds::DecreaseSpeed(VSpeedCategory category, std::int32_t amount)
{
    if (!HasSpeed(category))
        return;
    ::DecreaseSpeed(speeds[category], amount);
    // Empty freight trains never run faster than loaded ones.
    if (category == SPEED_FREIGHT && HasSpeed(SPEED_EMPTY_FREIGHT))
        speeds[SPEED_EMPTY_FREIGHT] = std::min(speeds[SPEED_EMPTY_FREIGHT], speeds[SPEED_FREIGHT]);
}

std::size_t VSpeeds::Pack(VPackedWords& words) const
{
    words.fill(0);
    std::size_t next = 2;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (HasSpeed(c))
        {
            words[0] |= SpeedCategoryBit(c);
            words[next++] = static_cast<std::uint16_t>(GetSpeed(c));
        }
    return next;
}

std::size_t VSpeeds::Unpack(const VPackedWords& words)
{
    speeds.clear();
    std::size_t next = 2;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (words[0] & SpeedCategoryBit(c))
        {
            const auto speed = static_cast<std::int16_t>(words[next++]);
            if (speed >= 0)
                speeds[c] = speed;
        }
    return next;
}

std::wstring VSpeeds::ToShortString() const
{
    std::wstring text = SpecialKindsShortPart(*this) + SpeedToString(GetSpeed(SPEED_PASSENGER)) + L"/";
    if (HasFreightLimits())
        text += SpeedToString(GetSpeed(SPEED_FREIGHT_140)) + L"/" + SpeedToString(GetSpeed(SPEED_FREIGHT_120)) + L"/";
    return text + SpeedToString(GetSpeed(SPEED_FREIGHT));
}

std::wstring VSpeeds::ToString() const
{
    std::wstring text = SpecialKindsShortPart(*this);
    if (HasFreightLimits())
    {
        if (HasSpeed(SPEED_FREIGHT_120))
            text += LabelledSpeed(*this, SPEED_FREIGHT_120, false);
        if (HasSpeed(SPEED_FREIGHT_140))
            text += LabelledSpeed(*this, SPEED_FREIGHT_140, false);
    }
    text += SpeedToString(GetSpeed(SPEED_PASSENGER)) + L"/" + SpeedToString(GetSpeed(SPEED_FREIGHT));
    if (HasSpeed(SPEED_AVERAGE_FREIGHT))
        text += FindSpeedCategoryText(SPEED_AVERAGE_FREIGHT)->abbreviation +
                SpeedToString(GetSpeed(SPEED_AVERAGE_FREIGHT));
    else if (HasSpeed(SPEED_EMPTY_FREIGHT))
        text += L"/" + SpeedToString(GetSpeed(SPEED_EMPTY_FREIGHT));
    return text;
}

std::wstring VSpeeds::ToLongString() const
{
    std::wstring text = SpeedToString(GetSpeed(SPEED_PASSENGER)) + L"/" + SpeedToString(GetSpeed(SPEED_FREIGHT));
    if (HasSpeed(SPEED_AVERAGE_FREIGHT))
        text += LabelledSpeed(*this, SPEED_AVERAGE_FREIGHT, true);
    else if (HasSpeed(SPEED_EMPTY_FREIGHT))
        text += L"/" + SpeedToString(GetSpeed(SPEED_EMPTY_FREIGHT));
    if (HasHighSpeed())
        for (VSpeedCategory category : specialKinds)
            if (HasSpeed(category))
                text += LabelledSpeed(*this, category, true);
    if (HasFreightLimits())
    {
        if (HasSpeed(SPEED_FREIGHT_120))
            text += LabelledSpeed(*this, SPEED_FREIGHT_120, true);
        if (HasSpeed(SPEED_FREIGHT_140))
            text += LabelledSpeed(*this, SPEED_FREIGHT_140, true);
    }
    return text;
}

VSpeeds MinSpeeds(const VSpeeds& a, const VSpeeds& b)
{
    VSpeeds result;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        result.SetSpeed(c, std::min(a.GetSpeed(c), b.GetSpeed(c)));
    return result;
}

VSpeeds MinSpeeds(const VSpeeds& a, const VSpeeds& b, const VSpeeds& c)
{
    return MinSpeeds(a, MinSpeeds(b, c));
}

VSpeeds RestrictedSpeeds(const VSpeeds& first, const VSpeeds& second)
{
    VSpeeds result;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (second.GetSpeed(c) < first.GetSpeed(c))
            result.SetSpeed(c, second.GetSpeed(c));
    return result;
}
