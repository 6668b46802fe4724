/*
 * Checks that a list of code;name lines becomes a map by code, and that one bad line empties the
 * whole result and logs an error, as a missing file does.
 */
#include "keeper/vekton/vektonroads.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

using VRoads = std::map<std::uint16_t, std::wstring>;

TEST(VektonRoadNamesTest, TheListIsReadAndABrokenOneIsEmpty)
{
    const VPackageFolder folder;
    EXPECT_EQ(ReadVektonRoadNames(folder.Write("roads.txt", "17;Московская\r\n\n 1;Октябрьская \n")),
              (VRoads{{1, L"Октябрьская"}, {17, L"Московская"}}));

    // In turn: no separator after a good line, a code that is no number, 70000 above the 65535 of
    // the key's type, and an empty name.
    for (const std::string& text : {"17;Московская\n18\n", "x;Другая\n", "70000;Далёкая\n", "17;\n"})
    {
        // A fresh capture for each text keeps an earlier text's error from satisfying the check.
        VDebugLogCapture log;
        EXPECT_EQ(ReadVektonRoadNames(folder.Write("roads.txt", text)), VRoads{}) << text;
        EXPECT_FALSE(log.LinesOf(LOG_LEVEL_ERROR).empty()) << text;
    }
    VDebugLogCapture log;
    EXPECT_EQ(ReadVektonRoadNames(folder.Path("none.txt")), VRoads{});
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Нет списка дорог ВЕКТОН " + folder.Path("none.txt")));
}

// The list that comes with the program: sixteen roads, the fixture's road "17" among them.
TEST(VektonRoadNamesTest, TheProgramsListHoldsSixteenRoads)
{
    const VRoads roads = ReadVektonRoadNames(VektonRoadNamesPath());
    EXPECT_EQ(roads.size(), 16u);
    EXPECT_EQ(roads.at(17), L"Московская");
}

} // namespace
