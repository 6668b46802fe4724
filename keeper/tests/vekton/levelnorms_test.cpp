#include "keeper/vekton/levelnorms.h"

#include "baselib/core/exception.h"
#include "keeper/tests/imports/importdatabase.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LevelNormsTest, SortedPointsPairIntoSectionsOfOneSign)
{
    struct VCase
    {
        std::vector<VLevelPoint> points;
        std::vector<VLevelNormSection> sections;
        std::vector<VLevelPoint> missingEnds;
    };
    const VCase cases[] = {
        // Given out of order: sorted by kilometre and metre first.
        {{{13, 100, -6}, {12, 500, 6}, {12, 100, 6}, {13, 900, -6}},
         {{6, 12, 100, 12, 500}, {-6, 13, 100, 13, 900}},
         {}},
        // The 0 breaks the section, the third point opens one that the fourth closes.
        {{{12, 100, 6}, {12, 200, 0}, {12, 300, 6}, {12, 400, 6}}, {{6, 12, 300, 12, 400}}, {{12, 200, 0}}},
        // A point of the other sign breaks too and opens nothing: the third point opens, the fourth breaks.
        {{{12, 100, 6}, {12, 200, -6}, {12, 300, -6}, {12, 400, 5}}, {}, {{12, 200, -6}, {12, 400, 5}}},
        // Levels other than 6 and -6 open nothing; an open section at the end is dropped.
        {{{12, 100, 3}, {12, 200, 0}, {12, 300, 6}, {12, 400, 3}, {12, 500, -6}}, {}, {{12, 400, 3}}},
        // Fewer than four points: nothing, whatever they are.
        {{{12, 100, 6}, {12, 200, 6}, {12, 300, -6}}, {}, {}},
    };
    for (const VCase& c : cases)
    {
        const VLevelPairing pairing = PairLevelNorms(c.points);
        EXPECT_EQ(pairing.sections, c.sections);
        EXPECT_EQ(pairing.missingEnds, c.missingEnds);
    }
}

TEST(LevelNormsTest, ALevelIsRoundedHalfAwayFromZero)
{
    struct VCase
    {
        const wchar_t* text;
        std::optional<std::int32_t> level;
    };
    const VCase cases[] = {{L"5.6", 6},           {L"-5.5", -6},   {L"5.5", 6},   {L"5.4", 5},
                           {L"-0.4", 0},          {L"6", 6},       {L"x", std::nullopt},
                           {L"NULL", std::nullopt}, {L"1e12", std::nullopt}};
    for (const VCase& c : cases)
        EXPECT_EQ(ReadVektonLevel(c.text), c.level) << c.text;
}

class LevelNormIdsTest : public VImportDatabaseTest
{
};

TEST_F(LevelNormIdsTest, TheIdsAreTakenByTheirNorma)
{
    // The table's own order: 1 is -6, 2 is 0, 3 is 6; a falling section must not read back as 0.
    const VLevelNormIds ids = ReadLevelNormIds(database, transaction);
    EXPECT_EQ(ids.Of(6), 3);
    EXPECT_EQ(ids.Of(-6), 1);
    Run("update enu_norma_level set norma = 7 where norma = -6");
    EXPECT_THROW(ReadLevelNormIds(database, transaction), VSimpleException);
}
