/*
 * Pins down how sets of speeds keyed by train category are built, queried, lowered, combined,
 * written as text and packed into words. Sets come from the constructors or from Make and are
 * mostly compared whole, so a stray entry fails a test as surely as a wrong number. A missing
 * entry and an entry holding NoSpeed look alike to HasSpeed, but equality tells them apart, and
 * several expectations rest on that difference.
 */
#include "t6flib/coords/speeds.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Goes through SetSpeed, so a pair with NoSpeed would leave no entry and a repeated category would
// keep its last speed. It gives sets the constructors cannot, such as one high-speed category
// alone.
VSpeeds Make(std::initializer_list<std::pair<VSpeedCategory, std::int32_t>> entries)
{
    VSpeeds speeds;
    for (const auto& [category, speed] : entries)
        speeds.SetSpeed(category, speed);
    return speeds;
}

} // namespace

TEST(SpeedCategoriesTest, NamesBitsAndTrainTypes)
{
    struct Row
    {
        VSpeedCategory category;
        const wchar_t* name;
        std::uint16_t bit;
        std::int32_t trainType;
    };
    // A bit cannot be computed as 1 << category: that holds up to category 9, but category 10 has
    // 8192 while 1024 to 4096 belong to 11 to 13. The train type is 0 for the first four
    // categories and the category's own number for the other ten. The last two rows are codes
    // outside the range, which give an empty name and zeros.
    const std::vector<Row> rows = {
        {0, L"пасс", 1, 0},           {1, L"груз", 2, 0},
        {2, L"прж", 4, 0},            {3, L"ср взв", 8, 0},
        {4, L"тарвел", 16, 4},        {5, L"вельтон", 32, 5},
        {6, L"мирена", 64, 6},        {7, L"норида", 128, 7},
        {8, L"норида с нк", 256, 8},  {9, L"о.эксп.", 512, 9},
        {10, L"тальго", 8192, 10},    {11, L"груз. до 120", 1024, 11},
        {12, L"груз. до 140", 2048, 12}, {13, L"эксперимент", 4096, 13},
        {14, L"", 0, 0},              {0xFFFF, L"", 0, 0},
    };
    std::uint16_t allBits = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.category);
        EXPECT_EQ(SpeedCategoryName(row.category), row.name);
        EXPECT_EQ(SpeedCategoryBit(row.category), row.bit);
        EXPECT_EQ(SpeedCategoryTrainType(row.category), row.trainType);
        // Codes outside the range have a zero bit, which passes this check, so they need no
        // exception.
        EXPECT_EQ(allBits & row.bit, 0) << "mask bits must not repeat";
        allBits |= row.bit;
    }
    // The second argument is the last category and not a count: 0 to 13 gives 14 members.
    EXPECT_EQ(AllSpeedCategories(), MakeSpeedCategorySet(0, 13));
    EXPECT_EQ(AllSpeedCategories().size(), 14u);
    // The two freight limit categories, 11 and 12, belong to the high-speed set too.
    EXPECT_EQ(HighSpeedCategories(), (VSpeedCategorySet{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(SpeedToString(NoSpeed), L"-");
    EXPECT_EQ(SpeedToString(0), L"0");
    EXPECT_EQ(SpeedToString(140), L"140");
    EXPECT_EQ(MaxSpeed, 250);
}

TEST(SpeedsTest, Constructors)
{
    // With several arguments, NoSpeed leaves its category without an entry, hence the size of 1.
    const VSpeeds two(160, NoSpeed);
    EXPECT_EQ(two.GetSpeeds().size(), 1u);
    EXPECT_EQ(two.GetSpeed(SPEED_PASSENGER), 160);
    EXPECT_FALSE(two.HasSpeed(SPEED_FREIGHT));

    const VSpeeds three(NoSpeed, 90, 70);
    EXPECT_EQ(three.GetSpeeds(), (std::map<VSpeedCategory, std::int32_t>{{1, 90}, {2, 70}}));

    // The freight limits are derived from the passenger speed of 130: it is cut to 120 for
    // SPEED_FREIGHT_120 and stays 130 for SPEED_FREIGHT_140. The last argument fills the eight
    // other high-speed categories. Average freight is the one category left out, which makes 13
    // entries.
    const VSpeeds four(130, 90, 80, 200);
    EXPECT_EQ(four.GetSpeed(SPEED_FREIGHT_120), 120);
    EXPECT_EQ(four.GetSpeed(SPEED_FREIGHT_140), 130);
    for (VSpeedCategory c : {4, 5, 6, 7, 8, 9, 10, 13})
        EXPECT_EQ(four.GetSpeed(c), 200) << c;
    EXPECT_FALSE(four.HasSpeed(SPEED_AVERAGE_FREIGHT));
    EXPECT_EQ(four.GetSpeeds().size(), 13u);

    // Without a passenger speed there is nothing to derive the freight limits from, so they stay
    // unset.
    const VSpeeds noPassenger(NoSpeed, 90, NoSpeed, NoSpeed);
    EXPECT_FALSE(noPassenger.HasFreightLimits());
    EXPECT_FALSE(noPassenger.HasHighSpeed());

    const VSpeeds all(100);
    EXPECT_EQ(all.GetSpeeds().size(), 14u);
    EXPECT_EQ(all.GetMaxSpeed(), 100);
}

TEST(SpeedsTest, EmptySetAndMissingSpeedEntries)
{
    const VSpeeds empty;
    EXPECT_EQ(empty.ToShortString(), L"-/-");
    EXPECT_EQ(empty.ToString(), L"-/-");
    EXPECT_EQ(empty.ToLongString(), L"-/-");
    EXPECT_EQ(empty.GetMaxSpeed(), NoSpeed);
    EXPECT_EQ(empty.GetBaseSpeed(), NoSpeed);
    EXPECT_EQ(empty.GetBaseSpeed(true), NoSpeed);
    EXPECT_FALSE(empty.IsDefined());

    // Fourteen entries that all hold "no speed": nothing is defined, yet the set is not empty.
    const VSpeeds none(NoSpeed);
    EXPECT_EQ(none.GetSpeeds().size(), 14u);
    EXPECT_FALSE(none.IsDefined());
    EXPECT_EQ(none.GetMaxSpeed(), NoSpeed);
    EXPECT_FALSE(none.HasSpeed(SPEED_PASSENGER));
    // Equality compares the stored entries, so fourteen times NoSpeed differs from no entries at
    // all, although IsDefined, GetMaxSpeed and the short text give the same answers for both.
    EXPECT_TRUE(none != empty);
    EXPECT_FALSE(none != VSpeeds(NoSpeed));
    EXPECT_EQ(none.ToShortString(), L"-/-");
}

TEST(SpeedsTest, Queries)
{
    const VSpeeds speeds = Make({{SPEED_PASSENGER, 120}, {SPEED_FREIGHT, 80}, {SPEED_TARVEL, 200}});
    // The base speed is the passenger speed, or the freight speed when that is missing, as the 70
    // below shows. Passing true lets the high-speed entry of 200 win over the passenger 120.
    EXPECT_EQ(speeds.GetBaseSpeed(), 120);
    EXPECT_EQ(speeds.GetBaseSpeed(false), 120);
    EXPECT_EQ(speeds.GetBaseSpeed(true), 200);
    EXPECT_EQ(speeds.GetMaxSpeed(), 200);
    EXPECT_TRUE(speeds.HasHighSpeed());
    EXPECT_FALSE(speeds.HasFreightLimits());
    EXPECT_EQ(VSpeeds(NoSpeed, 70).GetBaseSpeed(), 70);

    // The argument only selects categories and its speeds are ignored: VSpeeds(10, 10) picks
    // passenger and freight, so the answer is the larger of 120 and 80 and the 200 of the third
    // category is left out. A selected category that this set lacks gives NoSpeed.
    EXPECT_EQ(speeds.GetMaxSpeedOf(VSpeeds(10, 10)), 120);
    EXPECT_EQ(speeds.GetMaxSpeedOf(Make({{SPEED_FREIGHT, 1}})), 80);
    EXPECT_EQ(speeds.GetMaxSpeedOf(Make({{SPEED_MIRENA, 1}})), NoSpeed);
    EXPECT_EQ(speeds.GetMaxSpeedOf(VSpeeds()), NoSpeed);

    EXPECT_TRUE(Make({{SPEED_FREIGHT_140, 100}}).HasFreightLimits());
    EXPECT_TRUE(Make({{SPEED_FREIGHT_120, 100}}).HasHighSpeed());

    // A missing speed counts as -1 against the other set's speed.
    EXPECT_TRUE(VSpeeds(120, 80).HasLowerSpeed(VSpeeds(120, 90)));
    // One lower category is enough for true and a tie does not count: above, 120 ties and 80 is
    // below 90, while here 90 is not below 80.
    EXPECT_FALSE(VSpeeds(120, 90).HasLowerSpeed(VSpeeds(120, 80)));
    EXPECT_TRUE(VSpeeds(120, NoSpeed).HasLowerSpeed(VSpeeds(120, 40)));
    EXPECT_FALSE(VSpeeds(120, 40).HasLowerSpeed(VSpeeds(120, NoSpeed)));

    EXPECT_FALSE(VSpeeds(120, 80) != VSpeeds(120, 80));
    EXPECT_TRUE(VSpeeds(120, 80) != VSpeeds(120, 81));
    EXPECT_TRUE(VSpeeds(120, 80) != VSpeeds(120, 80, 60));
    EXPECT_TRUE(VSpeeds(120, 80) == VSpeeds(120, 80));
}

TEST(SpeedsTest, SettersKeepNoMissingEntries)
{
    VSpeeds speeds(120, 80);
    // Setting NoSpeed erases an existing entry and creates none for a missing category, so only
    // the passenger entry is left.
    speeds.SetSpeed(SPEED_FREIGHT, NoSpeed);
    EXPECT_EQ(speeds.GetSpeeds().count(SPEED_FREIGHT), 0u);
    speeds.SetSpeed(SPEED_EMPTY_FREIGHT, NoSpeed);
    EXPECT_EQ(speeds.GetSpeeds().size(), 1u);

    // An offered 60 does not displace the existing 120, but it is taken for freight, whose entry
    // was erased above.
    speeds.AddSpeed(SPEED_PASSENGER, 60);
    EXPECT_EQ(speeds.GetSpeed(SPEED_PASSENGER), 120);
    speeds.AddSpeed(SPEED_FREIGHT, 60);
    EXPECT_EQ(speeds.GetSpeed(SPEED_FREIGHT), 60);
    speeds.AddSpeed(SPEED_EMPTY_FREIGHT, NoSpeed);
    EXPECT_EQ(speeds.GetSpeeds().count(SPEED_EMPTY_FREIGHT), 0u);

    speeds.RemoveSpeed(SPEED_FREIGHT);
    EXPECT_FALSE(speeds.HasSpeed(SPEED_FREIGHT));
    speeds.RemoveSpeed(SPEED_TALGO);
    EXPECT_EQ(speeds.GetSpeeds().size(), 1u);
}

TEST(SpeedsTest, Limits)
{
    VSpeeds speeds(200, 90, 70);
    // The result tells whether some speed was above the limit, so a limit equal to the highest
    // speed gives false. With 80, both 200 and 90 come down to 80 and 70 is left alone.
    EXPECT_FALSE(speeds.Limit(200));
    EXPECT_EQ(speeds, VSpeeds(200, 90, 70));
    EXPECT_TRUE(speeds.Limit(80));
    EXPECT_EQ(speeds, VSpeeds(80, 80, 70));
    // A negative limit caps at 0. Storing it as given could produce -1, which means that there is
    // no speed.
    for (int limit : {0, -5})
    {
        VSpeeds capped(200, 90, 70);
        EXPECT_TRUE(capped.Limit(limit));
        EXPECT_EQ(capped, VSpeeds(0, 0, 0)) << limit;
    }
    VSpeeds stopped(0, 0);
    EXPECT_TRUE(stopped.Limit(-5)) << "the speeds are above the limit, though the cap of 0 changes nothing";
    EXPECT_EQ(stopped, VSpeeds(0, 0));
    // The stored -1 is above -5, so the call answers true. Raising those entries to the cap of 0
    // would turn a missing speed into a defined one.
    VSpeeds unset(NoSpeed);
    EXPECT_TRUE(unset.Limit(-5));
    EXPECT_EQ(unset, VSpeeds(NoSpeed)) << "entries without a speed stay as they are";
    VSpeeds empty;
    EXPECT_FALSE(empty.Limit(100));
    EXPECT_FALSE(empty.IsDefined());

    VSpeeds one(120, 80);
    EXPECT_FALSE(one.LimitSpeed(SPEED_FREIGHT, 80));
    EXPECT_TRUE(one.LimitSpeed(SPEED_FREIGHT, 60));
    EXPECT_EQ(one.GetSpeed(SPEED_FREIGHT), 60);
    // A limit on a missing speed neither invents it nor stores a negative speed.
    EXPECT_FALSE(one.LimitSpeed(SPEED_EMPTY_FREIGHT, 60));
    EXPECT_FALSE(one.LimitSpeed(SPEED_EMPTY_FREIGHT, -5));
    EXPECT_FALSE(one.HasSpeed(SPEED_EMPTY_FREIGHT));
    EXPECT_EQ(one.GetSpeeds().size(), 2u);
    EXPECT_TRUE(one.LimitSpeed(SPEED_PASSENGER, -5));
    EXPECT_EQ(one.GetSpeed(SPEED_PASSENGER), 0);
}

TEST(SpeedsTest, Decreases)
{
    // The result stops at 0: 30 less 100 is 0 and not -70. NoSpeed is left as it is and reported
    // by false, since subtracting from it would have no meaning.
    std::int32_t value = 50;
    EXPECT_TRUE(DecreaseSpeed(value, 20));
    EXPECT_EQ(value, 30);
    EXPECT_TRUE(DecreaseSpeed(value, 100));
    EXPECT_EQ(value, 0);
    value = NoSpeed;
    EXPECT_FALSE(DecreaseSpeed(value, 10));
    EXPECT_EQ(value, NoSpeed);

    // Lowering freight also caps empty freight at the new freight speed: 90 - 30 = 60 pulls 70
    // down to 60 but leaves 40 alone. Without a freight speed the call changes nothing, not even
    // the empty freight entry.
    VSpeeds freight(NoSpeed, 90, 70);
    freight.DecreaseSpeed(SPEED_FREIGHT, 30);
    EXPECT_EQ(freight, VSpeeds(NoSpeed, 60, 60));
    VSpeeds slowEmpty(NoSpeed, 90, 40);
    slowEmpty.DecreaseSpeed(SPEED_FREIGHT, 30);
    EXPECT_EQ(slowEmpty, VSpeeds(NoSpeed, 60, 40));
    VSpeeds noFreight(100, NoSpeed, 40);
    noFreight.DecreaseSpeed(SPEED_FREIGHT, 30);
    EXPECT_EQ(noFreight, VSpeeds(100, NoSpeed, 40));
    noFreight.DecreaseSpeed(SPEED_PASSENGER, 150);
    EXPECT_EQ(noFreight.GetSpeed(SPEED_PASSENGER), 0);

    // The decrease applies to the highest speed and the result caps the whole set: 200 - 50 = 150
    // lowers passenger from 160 to 150, while freight keeps its 90 and does not lose 50.
    VSpeeds top(160, 90, 70, 200);
    top.DecreaseMaxSpeed(50);
    EXPECT_EQ(top.GetMaxSpeed(), 150);
    EXPECT_EQ(top.GetSpeed(SPEED_PASSENGER), 150);
    EXPECT_EQ(top.GetSpeed(SPEED_TALGO), 150);
    EXPECT_EQ(top.GetSpeed(SPEED_FREIGHT), 90);
    top.DecreaseMaxSpeed(500);
    EXPECT_EQ(top.GetMaxSpeed(), 0);
    VSpeeds none(NoSpeed);
    none.DecreaseMaxSpeed(10);
    EXPECT_EQ(none, VSpeeds(NoSpeed));
}

TEST(SpeedsTest, Combining)
{
    // A category survives only when all the sets have a speed for it, so two sets with no common
    // category give an empty one, and the 60 below is dropped. Three sets work the same way: the
    // least of 120, 100 and 140 is 100.
    EXPECT_EQ(MinSpeeds(VSpeeds(120, NoSpeed), VSpeeds(NoSpeed, 80)), VSpeeds());
    EXPECT_EQ(MinSpeeds(VSpeeds(120, 80, 60), VSpeeds(100, 90)), VSpeeds(100, 80));
    EXPECT_EQ(MinSpeeds(VSpeeds(120, 80), VSpeeds(100, 90), VSpeeds(140, 70)), VSpeeds(100, 70));

    const VSpeeds first(120, 80, 60);
    // Keeps the second set's speed where it is strictly below the first's: 100 is below 120 and
    // stays, 90 is not below 80 and goes. A category missing from the first set gives no entry, as
    // the passenger speed of the last line shows.
    EXPECT_EQ(RestrictedSpeeds(first, VSpeeds(100, 90)), VSpeeds(100, NoSpeed));
    EXPECT_EQ(RestrictedSpeeds(first, VSpeeds(NoSpeed, 40, 70)), VSpeeds(NoSpeed, 40));
    EXPECT_EQ(RestrictedSpeeds(VSpeeds(NoSpeed, 40), VSpeeds(100, 50)), VSpeeds());
}

TEST(SpeedsTest, Texts)
{
    struct Row
    {
        VSpeeds speeds;
        const wchar_t* shortText;
        const wchar_t* text;
        const wchar_t* longText;
    };
    // When a freight limit exists, the short text puts two places between passenger and freight,
    // the 140 limit before the 120 one, with "-" for a missing one. It leaves out empty and
    // average freight. The middle text puts the limits in front after a slash of their own, hence
    // the double slash after a high-speed part, and the long text appends them at the end.
    const std::vector<Row> rows = {
        {VSpeeds(160, 90), L"160/90", L"160/90", L"160/90"},
        {VSpeeds(160, 90, 70), L"160/90", L"160/90/70", L"160/90/70"},
        {Make({{0, 160}, {1, 90}, {4, 250}}), L"трвл250/160/90", L"трвл250/160/90", L"160/90/Тарвел(250)"},
        {Make({{0, 120}, {1, 80}, {11, 100}}), L"120/-/100/80", L"/гр120(100)120/80",
         L"120/80/Груз. до 120(100)"},
        {Make({{0, 160}, {1, 90}, {4, 250}, {12, 140}}), L"трвл250/160/140/-/90", L"трвл250//гр140(140)160/90",
         L"160/90/Тарвел(250)/Груз. до 140(140)"},
        {Make({{0, 140}, {1, 90}, {2, 80}, {4, 200}}), L"трвл200/140/90", L"трвл200/140/90/80",
         L"140/90/80/Тарвел(200)"},
        {Make({{0, 140}, {1, 90}, {2, 80}, {3, 85}}), L"140/90", L"140/90/cр.85", L"140/90/Средн.(85)"},
        {Make({{11, 100}}), L"-/-/100/-", L"/гр120(100)-/-", L"-/-/Груз. до 120(100)"},
        // Talgo's mask bit is 13, but the texts, like the packed form, go by category order.
        {Make({{0, 200}, {13, 120}, {10, 180}, {9, 170}, {8, 160}, {7, 150}, {6, 140}, {5, 130}}),
         L"влт130/мрн140/нрд150/нрд(нк)160/о.э.170/тлг180/эксп.120/200/-",
         L"влт130/мрн140/нрд150/нрд(нк)160/о.э.170/тлг180/эксп.120/200/-",
         L"200/-/Bельтон(130)/Мирена(140)/Норида(150)/Норида с наклоном кузова(160)/Орвенский эскпресс(170)"
         L"/Тальго(180)/Эксперимент(120)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.longText);
        EXPECT_EQ(row.speeds.ToShortString(), row.shortText);
        EXPECT_EQ(row.speeds.ToString(), row.text);
        EXPECT_EQ(row.speeds.ToLongString(), row.longText);
    }
    // The odd letters are as existing documents have them: Latin "B" and Latin "c".
    EXPECT_EQ(Make({{5, 1}}).ToLongString()[4], L'B');
    // With passenger and freight missing both texts begin with "-/-/", so index 4 is the first
    // letter of the name.
    EXPECT_EQ(Make({{3, 1}}).ToString()[4], L'c');
}

TEST(SpeedsTest, PackedForm)
{
    VSpeeds::VPackedWords words;
    // The filler shows that Pack clears the whole array and not just the two words it reports.
    words.fill(0xAAAA);
    EXPECT_EQ(VSpeeds().Pack(words), 2u);
    EXPECT_EQ(words, VSpeeds::VPackedWords{});

    const VSpeeds speeds = Make({{0, 160}, {1, 90}, {2, 70}, {9, 170}, {10, 180}, {11, 120}});
    EXPECT_EQ(speeds.Pack(words), 8u);
    // The words are the mask, a zero, then the speeds in category order. Category 10 therefore
    // comes before 11 (180, then 120), although its bit 8192 is higher than 1024.
    const VSpeeds::VPackedWords expected = {1 | 2 | 4 | 512 | 8192 | 1024, 0, 160, 90, 70, 170, 180, 120};
    EXPECT_EQ(words, expected);
    // Starts with other speeds to show that Unpack replaces the old content.
    VSpeeds back(55, 55);
    EXPECT_EQ(back.Unpack(words), 8u);
    EXPECT_EQ(back, speeds);

    // Every category: 2 + 14 words, and the set survives the round trip.
    const VSpeeds full(123);
    EXPECT_EQ(full.Pack(words), 16u);
    EXPECT_EQ(words[0], 0x3FFF);
    EXPECT_EQ(back.Unpack(words), 16u);
    EXPECT_EQ(back, full);

    // A negative word under a set bit is consumed and leaves its category empty; bits 14 and
    // 15 name no category and are ignored.
    const VSpeeds::VPackedWords odd = {0xC000 | 1 | 2 | 4, 0, 0xFFFF, 0, 60};
    // 0xFFFF is -1 as a signed 16-bit word. Two leading words and three speeds make 5; if the
    // negative word were not consumed, the freight and empty freight speeds would be read one
    // place too early. The 0 is a real speed and keeps its entry.
    EXPECT_EQ(back.Unpack(odd), 5u);
    EXPECT_EQ(back.GetSpeeds(), (std::map<VSpeedCategory, std::int32_t>{{1, 0}, {2, 60}}));
}

TEST(SpeedsTest, FixedStorageOfFourteenCategories)
{
    // Conditions copy a speed set for every sample: a copy must be a plain memory copy.
    static_assert(std::is_trivially_copyable_v<VSpeeds>);

    // Codes above 13 name no category: they neither get an entry nor change the answers.
    VSpeeds speeds(120, 80);
    speeds.SetSpeed(SPEED_CATEGORY_COUNT, 300);
    speeds.AddSpeed(0xFFFF, 300);
    EXPECT_EQ(speeds, VSpeeds(120, 80));
    EXPECT_EQ(speeds.GetSpeed(SPEED_CATEGORY_COUNT), NoSpeed);
    EXPECT_EQ(speeds.GetMaxSpeed(), 120);
    EXPECT_FALSE(speeds.LimitSpeed(SPEED_CATEGORY_COUNT, 10));

    const VSpeeds copy = speeds;
    // Changes the source after the copy was taken, so shared storage would show up as 60 in the
    // copy.
    speeds.SetSpeed(SPEED_PASSENGER, 60);
    EXPECT_EQ(copy.GetSpeed(SPEED_PASSENGER), 120) << "a copy shares nothing with its source";
}
