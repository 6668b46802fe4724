/*
 * Checks the two layout functions for station objects, SpreadProfileGlyphs and PlaceHeightTexts,
 * on plain numbers with no drawing involved. Each test walks a table of named cases, calls the
 * function once per case and compares the result element by element. The case name and index go
 * into the failure message, because all cases of a table share the same assertions.
 */
#include "grlib/elements/stationobjectlayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Steps of 50 pixels keep every position exact.
constexpr double STEP = 50;

struct VSpreadCase
{
    const char* name;
    // Anchors, spreads and expected run parallel: entry i of each belongs to glyph i.
    std::vector<VPixelPoint> anchors;
    std::vector<bool> spreads;
    std::vector<VPixelPoint> expected;
};

TEST(StationObjectLayoutTest, CrowdedSpreadingGlyphsMoveOneStepRightOfThePreviousAndOneStepUp)
{
    // Rows grow downwards, so a step up subtracts 50 from Y. In the first case the third glyph is
    // compared with the second's new X 150, not its anchor, and goes to 200; its Y is its own 300
    // less 50, so raises do not add up. A distance of exactly one step counts as free.
    const VSpreadCase cases[] = {
        {"three at one coordinate: each raised by one step only",
         {{100, 300}, {100, 300}, {100, 300}},
         {true, true, true},
         {{100, 300}, {150, 250}, {200, 250}}},
        {"a glyph that does not spread stays and is no previous one",
         {{100, 300}, {110, 280}, {125, 260}},
         {true, false, true},
         {{100, 300}, {110, 280}, {150, 210}}},
        {"objects a step apart or more keep their anchors",
         {{100, 300}, {150, 200}, {260, 100}},
         {true, true, true},
         {{100, 300}, {150, 200}, {260, 100}}},
        {"a moved glyph is the previous one of the next",
         {{100, 300}, {120, 300}, {160, 300}, {260, 300}},
         {true, true, true, true},
         {{100, 300}, {150, 250}, {200, 250}, {260, 300}}},
        {"no glyph spreads: all stay",
         {{100, 300}, {100, 300}},
         {false, false},
         {{100, 300}, {100, 300}}},
        {"nothing", {}, {}, {}},
    };
    for (const VSpreadCase& c : cases)
    {
        const std::vector<VPixelPoint> places = SpreadProfileGlyphs(c.anchors, c.spreads, STEP);
        // A fatal check, since the loop below indexes both vectors by the same i.
        ASSERT_EQ(places.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_EQ(places[i].x, c.expected[i].x) << c.name << " " << i;
            EXPECT_EQ(places[i].y, c.expected[i].y) << c.name << " " << i;
        }
    }
}

struct VHeightCase
{
    const char* name;
    // Text, X of its object and text height.
    std::vector<VHeightText> texts;
    // Index and baseline X of each text written.
    std::vector<VHeightPlace> expected;
};

TEST(StationObjectLayoutTest, HeightTextsStandOnceEachAsNearTheirObjectAsTheGapAllows)
{
    // Gap 4, texts 10 high: consecutive texts at least 14 apart; the baseline lies half a text
    // height right of the running position.
    const VHeightCase cases[] = {
        {"far apart: at their objects", {{L"5", 100, 10}, {L"6", 200, 10}}, {{0, 105}, {1, 205}}},
        {"crowded: pushed to one text height plus the gap",
         {{L"5", 100, 10}, {L"6", 100, 10}, {L"7", 105, 10}},
         {{0, 105}, {1, 119}, {2, 133}}},
        {"equal texts are written once, at their first object",
         {{L"5", 100, 10}, {L"5", 300, 10}, {L"6", 300, 10}, {L"5", 400, 10}},
         {{0, 105}, {2, 305}}},
        {"the text's own height counts", {{L"5", 100, 10}, {L"60", 110, 20}}, {{0, 105}, {1, 134}}},
        {"the first text stands at its object even at the far left", {{L"5", -1e6, 10}}, {{0, -1e6 + 5}}},
        {"nothing", {}, {}},
    };
    for (const VHeightCase& c : cases)
    {
        const std::vector<VHeightPlace> places = PlaceHeightTexts(c.texts, 4);
        ASSERT_EQ(places.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_EQ(places[i].index, c.expected[i].index) << c.name << " " << i;
            EXPECT_EQ(places[i].x, c.expected[i].x) << c.name << " " << i;
        }
    }
}

} // namespace
