/*
 * Keeps one speed per train category in a fixed array, with a bit mask recording which categories
 * have an entry, and changes, compares, packs and prints such sets. A missing speed is stored as
 * NoSpeed (-1), below every real speed, so the minimum and maximum calculations work without
 * asking first whether a speed exists. StoreEntry is the one place that sets an entry bit; the
 * constructors, SetSpeed, AddSpeed and Unpack all go through it. An entry can also hold NoSpeed,
 * so HasEntry and HasSpeed answer different questions. The texts and the packed mask bits come
 * from the category rows behind FindSpeedCategoryText.
 */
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
    // HasHighSpeed also counts the freight limits 11 and 12, so it can be true when no special
    // kind has a speed; the loop then adds nothing.
    if (!speeds.HasHighSpeed())
        return text;
    for (VSpeedCategory category : specialKinds)
        if (speeds.HasSpeed(category))
            text += std::wstring(FindSpeedCategoryText(category)->abbreviation) +
                    SpeedToString(speeds.GetSpeed(category)) + L"/";
    return text;
}

// The label must itself open the bracket closed here: the abbreviation does so for the two freight
// limits, the long label for categories 3 and up. The row is not tested for null, so the category
// must be 0 to 13.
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

// True means that a speed was present, not that it changed: 0 lowered by 10 stays 0 and still
// gives true.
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
    // The counter is wider than the 16-bit codes, so the loop also ends for a last code of 65535,
    // where a 16-bit counter would wrap to 0. A first code above the last gives an empty set.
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
        // A passenger speed of 160 gives limits of 120 and 140; one of 100 gives 100 for both.
        SetSpeed(SPEED_FREIGHT_120, std::min(passenger, 120));
        SetSpeed(SPEED_FREIGHT_140, std::min(passenger, 140));
    }
    if (IsSpeedSet(special))
        for (VSpeedCategory category : specialKinds)
            SetSpeed(category, special);
}

VSpeeds::VSpeeds(std::int32_t all)
{
    // StoreEntry is called directly because SetSpeed would drop NoSpeed. VSpeeds(NoSpeed) thus has
    // 14 entries but is not defined, and it differs from a default set.
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        StoreEntry(c, all);
}

void VSpeeds::StoreEntry(VSpeedCategory category, std::int32_t speed)
{
    if (!IsCategory(category))
        return;
    speeds[category] = speed;
    entries |= EntryBit(category);
}

bool VSpeeds::IsDefined() const
{
    return std::any_of(speeds.begin(), speeds.end(), IsSpeedSet);
}

std::int32_t VSpeeds::GetBaseSpeed() const
{
    // With one of the two missing the other wins, as NoSpeed is the lower; with both missing the
    // result is NoSpeed.
    return std::max(GetSpeed(SPEED_PASSENGER), GetSpeed(SPEED_FREIGHT));
}

std::int32_t VSpeeds::GetBaseSpeed(bool useMax) const
{
    return useMax ? GetMaxSpeed() : GetBaseSpeed();
}

std::int32_t VSpeeds::GetMaxSpeedOf(const VSpeeds& other) const
{
    std::int32_t result = NoSpeed;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (other.HasEntry(c))
            result = std::max(result, GetSpeed(c));
    return result;
}

bool VSpeeds::HasHighSpeed() const
{
    for (VSpeedCategory c = SPEED_TARVEL; c <= SPEED_EXPERIMENTAL; ++c)
        if (HasSpeed(c))
            return true;
    return false;
}

bool VSpeeds::HasFreightLimits() const
{
    return HasSpeed(SPEED_FREIGHT_120) || HasSpeed(SPEED_FREIGHT_140);
}

// A category missing here but set in the other counts as slower, since -1 is below any speed from
// 0 up.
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
    if (entries != other.entries)
        return true;
    // The masks are equal at this point, so an entry here means an entry in the other set too.
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (HasEntry(c) && speeds[c] != other.speeds[c])
            return true;
    return false;
}

void VSpeeds::SetSpeed(VSpeedCategory category, std::int32_t speed)
{
    if (IsSpeedSet(speed))
        StoreEntry(category, speed);
    else
        RemoveSpeed(category);
}

void VSpeeds::AddSpeed(VSpeedCategory category, std::int32_t speed)
{
    if (IsSpeedSet(speed) && !HasEntry(category))
        StoreEntry(category, speed);
}

void VSpeeds::RemoveSpeed(VSpeedCategory category)
{
    if (HasSpeed(category))
    {
        entries &= static_cast<std::uint16_t>(~EntryBit(category));
        speeds[category] = NoSpeed;
    }
}

bool VSpeeds::Limit(std::int32_t limit)
{
    // Some speed above the limit makes the answer true even where the cap of 0 for a negative
    // limit leaves every speed as it was (speeds of 0 under a limit of -5).
    if (limit >= GetMaxSpeed())
        return false;
    // A cap of at least 0 keeps a limit of -1 from turning real speeds into NoSpeed, and leaves
    // entries that already hold NoSpeed unchanged.
    const std::int32_t cap = std::max(limit, 0);
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (HasEntry(c))
            speeds[c] = std::min(speeds[c], cap);
    return true;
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
    // For 160/90 an amount of 20 gives a cap of 140 and 140/90; an amount of 80 gives a cap of 80
    // and 80/80.
    const std::int32_t cap = std::max(GetMaxSpeed() - amount, 0);
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (HasEntry(c))
            speeds[c] = std::min(speeds[c], cap);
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

// The speeds follow category order, but the mask bits do not: category 10 has bit 13 and category
// 11 has bit 10. The mask must therefore use SpeedCategoryBit, not EntryBit. Speeds of 160/90 give
// the words 3, 0, 160, 90 and the result 4. Entries holding NoSpeed are left out, so Unpack does
// not bring them back.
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
    entries = 0;
    speeds = NoSpeeds();
    std::size_t next = 2;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (words[0] & SpeedCategoryBit(c))
        {
            // The word is consumed before its sign is tested; otherwise every later category would
            // read the speed of the one before it.
            const auto speed = static_cast<std::int16_t>(words[next++]);
            if (speed >= 0)
                StoreEntry(c, speed);
        }
    return next;
}

std::map<VSpeedCategory, std::int32_t> VSpeeds::GetSpeeds() const
{
    std::map<VSpeedCategory, std::int32_t> result;
    // Entries holding NoSpeed are included, with -1 as their value.
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (HasEntry(c))
            result.emplace(c, speeds[c]);
    return result;
}

std::wstring VSpeeds::ToShortString() const
{
    std::wstring text = SpecialKindsShortPart(*this) + SpeedToString(GetSpeed(SPEED_PASSENGER)) + L"/";
    // One limit is enough to print both places, 140 before 120, with "-" for the missing one.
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
    // The average freight speed takes precedence; the empty freight speed is shown only when there
    // is none.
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

// A category missing from either set yields -1 as the minimum, which SetSpeed does not store.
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

// First 160/90 and second 120/90 give only a passenger speed of 120. A speed missing from the
// second set passes the comparison, but SetSpeed stores nothing for NoSpeed; one missing from the
// first is not reported either.
VSpeeds RestrictedSpeeds(const VSpeeds& first, const VSpeeds& second)
{
    VSpeeds result;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (second.GetSpeed(c) < first.GetSpeed(c))
            result.SetSpeed(c, second.GetSpeed(c));
    return result;
}
