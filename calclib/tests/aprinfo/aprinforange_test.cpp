#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

VAprinfoPntRecord Place(double base, double end, bool station, const std::wstring& name)
{
    VAprinfoPntRecord record;
    record.base = base;
    record.end = end;
    record.isThere = station;
    record.name = name;
    record.nameReverse = L"обратно " + name;
    return record;
}

// Kms over [0, 3000): the station "Первая" [0, 1000), the stage "Первая - Вторая" [1000, 2000), the
// station "Вторая" [2000, 3000).
VAprinfo TwoStations()
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.pntList.Add(Place(0, 1000, true, L"Первая"));
    aprinfo.pntList.Add(Place(1000, 2000, false, L"Первая - Вторая"));
    aprinfo.pntList.Add(Place(2000, 3000, true, L"Вторая"));
    return aprinfo;
}

} // namespace

TEST(AprinfoRangeTextTest, StationsOfARange)
{
    EXPECT_EQ(VSituationTestWay::MakeKms().GetRangeStationsText(100, 200), L" ");
    VAprinfo one = VSituationTestWay::MakeKms();
    one.pntList.Add(Place(0, 3000, false, L"Один перегон"));
    EXPECT_EQ(one.GetRangeStationsText(100, 200), L"Один перегон");

    struct Case
    {
        const VAprinfo aprinfo;
        double a;
        double b;
        std::wstring text;
    };
    const VAprinfo way = VSituationTestWay::MakeWithTrackObjects();
    const Case cases[] = {
        // Inside the stage: the stations before and after it, turned round against the coordinate.
        {TwoStations(), 1200, 1800, L"Первая - Вторая"},
        {TwoStations(), 1800, 1200, L"Вторая - Первая"},
        {TwoStations(), 500, 2500, L"Первая - Вторая"},
        {TwoStations(), 2500, 500, L"Вторая - Первая"},
        {TwoStations(), 500, 600, L"Первая - Первая"},
        // Outside every record: the last one past the section's end, else the first.
        {TwoStations(), 1500, 4000, L"Первая - Вторая"},
        {TwoStations(), 1500, -10, L"Вторая - Первая"},
        // The way of the fixture: a stage at the start steps onto the station after it.
        {way, 100, 900, L"Алексеевка - Борисовка-2"},
        {way, 300, 600, L"Алексеевка - Борисовка"},
        {way, 600, 100, L"Борисовка - Алексеевка"},
        // Two stages in a row: the rule takes the neighbour record whatever it is.
        {way, 1100, 1500, L"Борисовка-2 - Веселое - Грушевка"},
        {way, 1500, 1100, L"Веселое - Грушевка - Борисовка-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.aprinfo.GetRangeStationsText(c.a, c.b), c.text) << c.a << " " << c.b;
}

TEST(AprinfoRangeTextTest, SectionRange)
{
    // The section's end, 3000 m, is the start of the kilometre after the last.
    EXPECT_EQ(VSituationTestWay::MakeKms().GetSectionRangeText(), L"12 км 0 м - 15 км 0 м");
}

TEST(AprinfoRangeTextTest, ExitPointGivesTwoRecords)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.chrouteList.isDefault = true;
    VAprinfoIndexRecord old;
    old.base = 0;
    old.end = 3000;
    old.value = 5;
    aprinfo.chrouteList.Add(old);
    aprinfo.chrouteList.isDefault = true;
    aprinfo.SetExitPoint(1234.5);
    EXPECT_FALSE(aprinfo.chrouteList.isDefault);
    const std::vector<VAprinfoIndexRecord>& records = aprinfo.chrouteList.GetItems();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].base, -3.4028234663852886e38);
    EXPECT_EQ(records[0].end, 1234.5);
    EXPECT_EQ(records[0].value, 1);
    EXPECT_EQ(records[1].base, 1234.5);
    EXPECT_EQ(records[1].end, 3.4028234663852886e38);
    EXPECT_EQ(records[1].value, -1);
}
