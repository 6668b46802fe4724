// The a-priori providers over the lists of the fixture way loaded from the test database.

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/switchdata.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using AprinfoFixtureDataTest = VAprinfoDbTest;

std::vector<std::pair<double, double>> Bars(const VDataProvider& provider)
{
    std::vector<std::pair<double, double>> bars;
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
        bars.emplace_back(provider.GetX(i), provider.GetSizeX(i));
    return bars;
}

TEST_F(AprinfoFixtureDataTest, BridgesTunnelAndCrossingsOfTheFixtureWay)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const auto at = [&aprinfo](std::int32_t km, float m) { return aprinfo.GetAbsCoord(VWayCoord(km, m)); };
    const double base = aprinfo.absCoordBase;
    const double end = aprinfo.absCoordEnd;

    // The bridges themselves; with kind 2 also their approach zones: none at the 20-m bridge, two
    // at the 60-m and the 150-m one, and three around the two 100-m bridges whose zones meet.
    const VAprinfoBridgeData bridges(aprinfo, base, end, false);
    EXPECT_EQ(Bars(bridges), (std::vector<std::pair<double, double>>{{at(10, 201), 20},
                                                                      {at(11, 401), 60},
                                                                      {at(12, 501), 150},
                                                                      {at(14, 1), 100},
                                                                      {at(14, 401), 100}}));
    const VAprinfoBridgeData withZones(aprinfo, base, end, true);
    EXPECT_EQ(withZones.GetCount(), 5u + 7u);
    EXPECT_EQ(withZones.GetX(1), at(11, 401) - 200);
    EXPECT_EQ(withZones.GetSizeX(1), 200);

    // Only the first kilometre holds the tunnel, cut to the section.
    VAprinfoTunnelData tunnels(aprinfo, base, at(11, 0), false);
    EXPECT_EQ(Bars(tunnels), (std::vector<std::pair<double, double>>{{base, at(10, 51) - base}}));
    tunnels.Refill(aprinfo, at(12, 0), at(13, 0), false);
    EXPECT_EQ(tunnels.GetCount(), 0u);

    const VAprinfoCrossingData crossings(aprinfo, base, end);
    EXPECT_EQ(Bars(crossings), (std::vector<std::pair<double, double>>{{at(12, 105), 10}, {at(13, 611), 10}}));
}

TEST_F(AprinfoFixtureDataTest, SwitchesOfTheFixtureWayAscendInEitherOrder)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const std::vector<VAprinfoSwitchRecord> records = aprinfo.GetSectionSwitches();
    ASSERT_GE(records.size(), 4u);

    VSwitchData ascending;
    VSwitchData descending;
    for (const auto& record : records)
        ascending.AddSwitch(VSituationSwitch(record));
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        descending.AddSwitch(VSituationSwitch(*record));
    ASSERT_EQ(ascending.GetCount(), records.size());
    ASSERT_EQ(descending.GetCount(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(ascending.GetLabel(i), records[i].num);
        EXPECT_EQ(descending.GetLabel(i), records[i].num);
        EXPECT_EQ(ascending.GetX(i), VSituationSwitch(records[i]).GetCoord(2));
    }

    // Side and direction of the rows: '1' left facing +1, '3' right facing +1, '5' left facing
    // -1, '9' without a side.
    const std::map<std::wstring, std::uint64_t> kinds = {{L"1", 2}, {L"3", 4}, {L"5", 1}, {L"9", 0}};
    std::size_t checked = 0;
    for (std::size_t i = 0; i < ascending.GetCount(); ++i)
    {
        const auto kind = kinds.find(ascending.GetLabel(i));
        if (kind != kinds.end())
        {
            ++checked;
            EXPECT_EQ(ascending.GetFlags(i) & 0xFFFFFFFFu, kind->second) << WStringToUtf8(kind->first);
        }
    }
    EXPECT_EQ(checked, kinds.size());
}

} // namespace
