#pragma once

// Set speeds at one place of the track, one per train category.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

// Train categories are unsigned 16-bit codes 0 to 13; any other code names nothing.
using VSpeedCategory = std::uint16_t;
using VSpeedCategorySet = std::set<VSpeedCategory>;

enum : VSpeedCategory
{
    SPEED_PASSENGER = 0,
    SPEED_FREIGHT = 1,
    SPEED_EMPTY_FREIGHT = 2,
    SPEED_AVERAGE_FREIGHT = 3,
    SPEED_TARVEL = 4,
    SPEED_VELTON = 5,
    SPEED_MIRENA = 6,
    SPEED_NORIDA = 7,
    SPEED_NORIDA_TILTING = 8,
    SPEED_ORVEN_EXPRESS = 9,
    SPEED_TALGO = 10,
    SPEED_FREIGHT_120 = 11,
    SPEED_FREIGHT_140 = 12,
    SPEED_EXPERIMENTAL = 13,
    SPEED_CATEGORY_COUNT = 14
};

// A speed is in km/h; NoSpeed stands for a missing one.
inline constexpr std::int32_t NoSpeed = -1;
// The highest speed the system works with.
inline constexpr std::int32_t MaxSpeed = 250;

inline bool IsSpeedSet(std::int32_t speed) { return speed != NoSpeed; }
// "-" for a missing speed, else the decimal digits.
std::wstring SpeedToString(std::int32_t speed);
// A speed lowered by an amount, not below 0; a missing speed stays missing and gives false.
bool DecreaseSpeed(std::int32_t& speed, std::int32_t amount);

// Name of a category ("пасс", "груз", ...); empty for an unknown code.
std::wstring SpeedCategoryName(VSpeedCategory category);
// Mask bit value of a category in the packed form; 0 for an unknown code.
std::uint16_t SpeedCategoryBit(VSpeedCategory category);
// Train type stored with speeds in the database: the special kinds 4 to 13 themselves, else 0.
std::int32_t SpeedCategoryTrainType(VSpeedCategory category);

// The codes first to last inclusive.
VSpeedCategorySet MakeSpeedCategorySet(VSpeedCategory first, VSpeedCategory last);
// Categories 0 to 13.
const VSpeedCategorySet& AllSpeedCategories();
// Categories 4 to 13: the special train kinds and the freight limits 11 and 12.
const VSpeedCategorySet& HighSpeedCategories();

class VSpeeds
{
public:
    // Number of 16-bit words of the packed form: the mask, a zero word, up to 16 speeds.
    static constexpr std::size_t PackedWordCount = 18;
    using VPackedWords = std::array<std::uint16_t, PackedWordCount>;

    VSpeeds() = default;
    VSpeeds(std::int32_t passenger, std::int32_t freight);
    VSpeeds(std::int32_t passenger, std::int32_t freight, std::int32_t emptyFreight);
    // The freight limits 11 and 12 follow the passenger speed (at most 120 and 140);
    // the special kinds 4 to 10 and 13 all get the special speed.
    VSpeeds(std::int32_t passenger, std::int32_t freight, std::int32_t emptyFreight, std::int32_t special);
    // Every category 0 to 13 gets the speed, NoSpeed included.
    explicit VSpeeds(std::int32_t all);

    std::int32_t GetSpeed(VSpeedCategory category) const { return IsCategory(category) ? speeds[category] : NoSpeed; }
    bool HasSpeed(VSpeedCategory category) const { return IsSpeedSet(GetSpeed(category)); }
    bool IsDefined() const;
    std::int32_t GetMaxSpeed() const
    {
        // Written out in pairs: the norm lookups take it for every wave and frame, where a loop
        // spends a count and a branch on each category.
        static_assert(SPEED_CATEGORY_COUNT == 14);
        const auto& s = speeds;
        const std::int32_t low = std::max({s[0], s[1], s[2], s[3], s[4], s[5], s[6]});
        const std::int32_t high = std::max({s[7], s[8], s[9], s[10], s[11], s[12], s[13]});
        return std::max({NoSpeed, low, high});
    }
    // The larger of the passenger and freight speeds.
    std::int32_t GetBaseSpeed() const;
    std::int32_t GetBaseSpeed(bool useMax) const;
    // The highest speed of this set among the categories the other set has entries for.
    std::int32_t GetMaxSpeedOf(const VSpeeds& other) const;
    bool HasHighSpeed() const;
    bool HasFreightLimits() const;
    // Whether some category 0 to 13 is slower here than in the other set.
    bool HasLowerSpeed(const VSpeeds& other) const;

    bool operator!=(const VSpeeds& other) const;
    bool operator==(const VSpeeds& other) const { return !(*this != other); }

    // NoSpeed removes the category's entry.
    void SetSpeed(VSpeedCategory category, std::int32_t speed);
    // Stores the speed only where the category has no entry yet.
    void AddSpeed(VSpeedCategory category, std::int32_t speed);
    void RemoveSpeed(VSpeedCategory category);
    // Caps every speed at the limit (0 for a limit below 1); false, changing nothing, when the
    // limit is not below the highest speed.
    bool Limit(std::int32_t limit);
    bool LimitSpeed(VSpeedCategory category, std::int32_t limit);
    // Lowers every speed above (maximum - amount) to that value, not below 0.
    void DecreaseMaxSpeed(std::int32_t amount);
    // Lowers one category's speed; a lowered freight speed also caps the empty freight speed.
    void DecreaseSpeed(VSpeedCategory category, std::int32_t amount);

    // The 18-word packed form of trip data files: word 0 the category mask, word 1 zero,
    // then the speeds in ascending category order; the rest zero. Returns the words written.
    std::size_t Pack(VPackedWords& words) const;
    // Replaces the set by the packed form; a negative speed word leaves its category empty.
    // Returns the words consumed.
    std::size_t Unpack(const VPackedWords& words);

    // "160/90", with the special kinds in front ("трвл250/160/90") and the freight limits
    // between the passenger and freight speeds ("120/-/100/80").
    std::wstring ToShortString() const;
    // "160/90/70", with "/гр120(...)" and "/гр140(...)" before the passenger speed.
    std::wstring ToString() const;
    // "140/90/80/Тарвел(200)": labelled special kinds and freight limits after the base speeds.
    std::wstring ToLongString() const;

    // The entries as a map, built on each call: for inspection, not for hot paths.
    std::map<VSpeedCategory, std::int32_t> GetSpeeds() const;

private:
    // A fixed array behind the map-like interface, so that copying a set allocates nothing.
    // An entry may exist and hold NoSpeed (see the one-speed constructor); codes above 13 have none.
    // A category without an entry holds NoSpeed as well, so that reading a speed needs no test of
    // the entry bits.
    static constexpr std::array<std::int32_t, SPEED_CATEGORY_COUNT> NoSpeeds()
    {
        std::array<std::int32_t, SPEED_CATEGORY_COUNT> none{};
        none.fill(NoSpeed);
        return none;
    }
    static bool IsCategory(VSpeedCategory category) { return category < SPEED_CATEGORY_COUNT; }
    static std::uint16_t EntryBit(VSpeedCategory category) { return static_cast<std::uint16_t>(1u << category); }
    bool HasEntry(VSpeedCategory category) const { return IsCategory(category) && (entries & EntryBit(category)); }
    void StoreEntry(VSpeedCategory category, std::int32_t speed);

    std::array<std::int32_t, SPEED_CATEGORY_COUNT> speeds = NoSpeeds();
    std::uint16_t entries = 0;
};

// Categories that both sets have, each with the lower speed.
VSpeeds MinSpeeds(const VSpeeds& a, const VSpeeds& b);
VSpeeds MinSpeeds(const VSpeeds& a, const VSpeeds& b, const VSpeeds& c);
// The categories the second set restricts: those where it is lower than the first set.
VSpeeds RestrictedSpeeds(const VSpeeds& first, const VSpeeds& second);
