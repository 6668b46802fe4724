#include "calclib/oversteps/richvaluecorrectors.h"
#include "calclib/norms/normlookups.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr const wchar_t* GN617 = L"ГН-617";

} // namespace

TEST(RichValueCorrectors, CorrectionTable)
{
    struct VCase
    {
        double length;
        double corrected;
    };
    // Value 20: 20 / 1.3 up to 8 m, 20 / 0.7 from 30 m on, linear between the points; a length
    // that is not a number lies between no points and gets the factor 0.
    const VCase cases[] = {
        {5, 15}, {8, 15}, {11, 16}, {20, 27}, {-20, 27}, {30, 29}, {45, 29}, {1e300, 29}, {NAN, 0},
    };
    const VRichCorrectionTable table;
    for (const VCase& c : cases)
        EXPECT_EQ(table.Correct(3, VSpeeds(100, 80), 20, c.length), c.corrected) << c.length << " m";
    // 11 m lies halfway between the factors of 10 and 12 m.
    EXPECT_DOUBLE_EQ(VRichCorrectionTable::GetFactor(11), (1 / 1.27 + 1 / 1.18) / 2);
    EXPECT_DOUBLE_EQ(VRichCorrectionTable::GetFactor(-1e300), 1 / 1.3);
}

TEST(RichValueCorrectors, OnlyThePaletteDependsOnTheDegree)
{
    // A corrector that says it ignores the degree gives one value for every degree, as the check
    // that corrects it once relies on; the palette rescales to each degree's own bounds.
    const VNormOptions options(GN617);
    const VRichCorrectorDefault symmetric;
    const VRichCorrectionTable table;
    const VRichPalet palette;
    EXPECT_FALSE(symmetric.DependsOnDegree());
    EXPECT_FALSE(table.DependsOnDegree());
    EXPECT_TRUE(palette.DependsOnDegree());
    bool paletteDiffers = false;
    for (const VSpeeds& speeds : {VSpeeds(140, 90), VSpeeds(100, 70), VSpeeds(50, 40), VSpeeds(10, 10)})
        for (const double length : {3.0, 9.0, 11.5, 20.0, 33.0, 60.0})
            for (const double value : {-7.3, 4.5, 12.0, 25.7})
            {
                for (const VRichCorrector* corrector : {static_cast<const VRichCorrector*>(&symmetric),
                                                        static_cast<const VRichCorrector*>(&table)})
                    for (std::uint64_t degree = 2; degree <= 4; ++degree)
                        EXPECT_EQ(corrector->Correct(degree, speeds, value, length),
                                  corrector->Correct(1, speeds, value, length))
                            << degree << " " << length << " " << value;
                paletteDiffers = paletteDiffers || palette.Correct(2, speeds, value, length) !=
                                                       palette.Correct(4, speeds, value, length);
                // With the speeds' norm key taken once, every corrector gives what it gives without.
                for (const VRichCorrector* corrector :
                     {static_cast<const VRichCorrector*>(&symmetric), static_cast<const VRichCorrector*>(&table),
                      static_cast<const VRichCorrector*>(&palette)})
                    for (std::uint64_t degree = 1; degree <= 4; ++degree)
                        EXPECT_EQ(corrector->CorrectWithKey(degree, speeds, VNormSpeedKey(speeds), value, length),
                                  corrector->Correct(degree, speeds, value, length))
                            << degree << " " << length << " " << value;
            }
    EXPECT_TRUE(paletteDiffers);
}

TEST(RichValueCorrectors, RoundingOfEveryCorrector)
{
    const VNormOptions options(GN617);
    const VSpeeds speeds(100, 70);
    const VRichCorrectorDefault symmetric;
    const VRichCorrectionTable table;
    const VRichPalet palet;
    if (!VChildProcessHome::IsChild("RICH_CORRECTOR_ROUND_TEST"))
    {
        EXPECT_EQ(symmetric.Correct(3, speeds, 20.5, 5), 21);
        EXPECT_EQ(table.Correct(3, speeds, 20, 45), 29);
        EXPECT_EQ(palet.Correct(3, speeds, 20.5, 50), 21);
    }
    ExpectWithDebugOptions("RICH_CORRECTOR_ROUND_TEST", "OVERSTEP_VALUE_ROUND_TO_LESS = 1\n", [&] {
        EXPECT_EQ(symmetric.Correct(3, speeds, 20.5, 5), 20);
        EXPECT_EQ(table.Correct(3, speeds, 20, 45), 28);
        EXPECT_EQ(palet.Correct(3, speeds, 20.5, 50), 20);
    });
}

TEST(RichValueCorrectors, PaletteBounds)
{
    struct VCurve
    {
        double upTo10;
        double at20;
        double at40;
    };
    const VCurve C1{15.6, 11.8, 15.6}, C2{21.4, 13.4, 21.0}, C3{29.0, 18.2, 29.4}, C4{40.6, 25.4, 33.6},
        C5{21.4, 13.6, 21.0}, C6{46.4, 29.0, 42.0}, C7{27.2, 15.6, 27.2}, C8{46.4, 28.4, 42.0},
        C9{59.4, 36.4, 54.2}, C10{59.4, 36.4, 54.4}, C11{75.4, 47.0, 75.2};
    struct VEntry
    {
        std::int32_t lowerSpeed;
        std::int32_t upperSpeed;
        std::uint64_t degree;
        VCurve lower;
    };
    const VEntry entries[] = {
        {121, 250, 2, C1}, {121, 250, 3, C2}, {121, 250, 4, C3}, {61, 120, 2, C1}, {61, 120, 3, C3},
        {61, 120, 4, C4},  {41, 60, 2, C5},   {41, 60, 3, C4},   {41, 60, 4, C6},  {16, 40, 2, C7},
        {16, 40, 3, C8},   {16, 40, 4, C9},   {0, 15, 2, C3},    {0, 15, 3, C10},  {0, 15, 4, C11},
    };
    const VRichPalet palet;
    ASSERT_EQ(palet.GetEntries().size(), std::size(entries));
    for (const VEntry& e : entries)
    {
        for (const std::int32_t speed : {e.lowerSpeed, e.upperSpeed})
        {
            SCOPED_TRACE(testing::Message() << "degree " << e.degree << " at " << speed << " km/h");
            const VSpeeds speeds(speed, NoSpeed);
            // Both ends of each section (0, 10], (10, 20] and (20, 40], and the length as absolute;
            // the shared ends first, as they belong to the section below them.
            EXPECT_EQ(palet.GetLowerBound(e.degree, speeds, 10), e.lower.upTo10);
            EXPECT_DOUBLE_EQ(*palet.GetLowerBound(e.degree, speeds, -20), e.lower.at20);
            EXPECT_DOUBLE_EQ(*palet.GetLowerBound(e.degree, speeds, 40), e.lower.at40);
            EXPECT_EQ(palet.GetLowerBound(e.degree, speeds, 0.001), e.lower.upTo10);
            EXPECT_DOUBLE_EQ(*palet.GetLowerBound(e.degree, speeds, 10.5),
                             e.lower.upTo10 + (e.lower.at20 - e.lower.upTo10) * 0.05);
            EXPECT_DOUBLE_EQ(*palet.GetLowerBound(e.degree, speeds, 21),
                             e.lower.at20 + (e.lower.at40 - e.lower.at20) * 0.05);
        }
    }
}

TEST(RichValueCorrectors, PaletteWithoutBound)
{
    const VRichPalet palet;
    const VSpeeds speeds(130, 90);
    EXPECT_FALSE(palet.GetLowerBound(3, speeds, 0));
    EXPECT_FALSE(palet.GetLowerBound(3, speeds, 40.01));
    EXPECT_FALSE(palet.GetLowerBound(3, speeds, NAN));
    EXPECT_FALSE(palet.GetLowerBound(1, speeds, 10));
    EXPECT_FALSE(palet.GetLowerBound(5, speeds, 10));
    EXPECT_FALSE(palet.GetLowerBound(3, VSpeeds(251, 90), 10));
    EXPECT_FALSE(palet.GetLowerBound(3, VSpeeds(), 10));
}

TEST(RichValueCorrectors, PaletteRescalesToTheNormRow)
{
    const VNormOptions options(GN617);
    struct VCase
    {
        const char* what;
        std::uint64_t degree;
        VSpeeds speeds;
        double value;
        double length;
        double corrected;
    };
    const std::vector<VCase> cases = {
        // Degree 3 at 100/70 km/h over 5 m: the palette's 29.0 becomes the norm row's 25.
        {"palette bound to norm bound", 3, VSpeeds(100, 70), 29, 5, 25},
        {"twice the palette bound", 3, VSpeeds(100, 70), 58, 5, 50},
        // The norm row is looked up for the length as given: a negative one has none, so the
        // value is rescaled to the empty range's lower bound 0.
        {"negative length", 3, VSpeeds(100, 70), 29.4, -5, 0},
        // 130/85 km/h at 20 m: degree 2 from 11.8 to 10, degree 3 from 13.4 to 15.
        {"degree 2 at 20 m", 2, VSpeeds(130, 85), 11.8, 20, 10},
        {"degree 3 at 20 m", 3, VSpeeds(130, 85), 13.4, 20, 15},
        // No divisor: the value as measured, rounded, never infinite or NaN.
        {"length 0", 3, VSpeeds(100, 70), 29.4, 0, 29},
        {"length beyond 40 m", 3, VSpeeds(100, 70), 29.4, 41, 29},
        {"length not a number", 3, VSpeeds(100, 70), 29.4, NAN, 29},
        {"degree 1", 1, VSpeeds(100, 70), 29.4, 5, 29},
        {"above 250 km/h", 3, VSpeeds(251, 90), 29.4, 5, 29},
        {"no speeds", 3, VSpeeds(), 29.4, 5, 29},
        // A divisor but no norm row: rescaled to 0.
        {"no norm row above 140 km/h", 3, VSpeeds(160, NoSpeed), 29.4, 5, 0},
    };
    ASSERT_TRUE(FindRichNormRow(3, VSpeeds(160, NoSpeed), 5).IsEmpty())
        << "the last case needs a speed set without a row";
    const VRichPalet palet;
    for (const VCase& c : cases)
        EXPECT_EQ(palet.Correct(c.degree, c.speeds, c.value, c.length), c.corrected) << c.what;
}

TEST(RichValueCorrectors, PaletteWithoutDivisorKeepsTheValue)
{
    // The general table has rows where the palette has no bound: degree 1, and 40 to 60 m at
    // 201-250 km/h. The value is rated as measured there, not divided by 0.
    const VNormOptions options(L"ГН-515");
    const VSpeeds fast(210, NoSpeed);
    const VSpeeds slow(100, 80);
    ASSERT_FALSE(FindRichNormRow(3, fast, 45).IsEmpty());
    ASSERT_FALSE(FindRichNormRow(1, slow, 5).IsEmpty());
    const VRichPalet palet;
    EXPECT_EQ(palet.Correct(3, fast, 20.4, 45), 20);
    EXPECT_EQ(palet.Correct(1, slow, 20.4, 5), 20);
}

TEST(RichValueCorrectors, AZeroAmplitudeIsRatedZero)
{
    // The alignment check passes over a half-wave of one sample, of amplitude 0, where no norm
    // range holds 0: each corrector must rate it 0 (of either sign) or as no number.
    for (const wchar_t* instruction : {L"ГН-515", GN617})
    {
        const VNormOptions options(instruction);
        const VRichCorrectorDefault symmetric;
        const VRichCorrectionTable table;
        const VRichPalet palette;
        for (const VRichCorrector* corrector : {static_cast<const VRichCorrector*>(&symmetric),
                                                static_cast<const VRichCorrector*>(&table),
                                                static_cast<const VRichCorrector*>(&palette)})
            for (const VSpeeds& speeds : {VSpeeds(240, 90), VSpeeds(140, 90), VSpeeds(100, 70), VSpeeds(50, 40),
                                          VSpeeds(10, 10), VSpeeds(0, NoSpeed)})
                for (const double length : {-5.0, 0.0, 1.0, 9.0, 11.5, 20.0, 33.0, 40.0, 41.0, 60.0, double(NAN)})
                    for (std::uint64_t degree = 1; degree <= 4; ++degree)
                    {
                        const double rated = corrector->Correct(degree, speeds, 0.0, length);
                        EXPECT_TRUE(rated == 0 || std::isnan(rated))
                            << rated << " at " << speeds.GetMaxSpeed() << " km/h, " << length << " m, degree "
                            << degree;
                    }
    }
}
