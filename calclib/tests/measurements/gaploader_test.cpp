/*
 * Runs the gap loader on synthetic trips and compares the rows, counters and progress calls it
 * leaves with expected values. A test edits a trip specification, by gap channel, corruption word
 * or crossover, opens it through OpenGaps, which also fixes the gap and temperature sources, and
 * passes the data set to RunLoader. Optical gaps end up in msr_zaz and magnetic ones in
 * msr_zaz_magn, while the trip's counter covers the optical table alone. Frames tie the two sides
 * together: a gap is placed by frame index, and its row is looked for at the coordinate computed
 * from that index.
 */
#include "calclib/measurements/gaploader.h"

#include "calclib/tests/measurements/measurementloadtest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

class GapLoaderTest : public VDrivenLoadTest
{
protected:
    // The options belong to the opened data set, so they have to be set between opening the trip
    // and running the loader. Naming both sources here keeps the expected rows independent of the
    // option defaults.
    boost::shared_ptr<VDataSet> OpenGaps(const VSyntheticTripSpec& spec,
                                         const std::wstring& temperatureSource = L"стандарт")
    {
        auto dataSet = OpenTrip(nullptr, spec);
        dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(L"стандарт");
        dataSet->GetDetectOptions().GetOption(L"TEMPERATURE_SOURCE").SetValue(temperatureSource);
        return dataSet;
    }

    // Frame 0 lies at 10500 m. The number is formatted as the shortest text because it is compared
    // with the text that the query returns.
    static std::string Coordinate(std::size_t frame) { return ShortestText(10500 + syntheticFrameStep * double(frame)); }
    static std::size_t Frames(const VSyntheticTripSpec& spec)
    {
        // The cast drops a partial last frame. The result sizes the gap channels and the
        // corruption words, so a frame index used in a test has to stay below it.
        return static_cast<std::size_t>(spec.length / syntheticFrameStep);
    }

    // Ordering by coordinate mixes the rails, so these expectations say nothing about the order in
    // which the loader wrote the rows.
    VRows GapRows(const std::string& table) const
    {
        return Rows(table, "abscoord, val, enu_side_id, exclude, temperature", "abscoord");
    }
};

} // namespace

// Four left optical or corruption cases meet here: the gap at frame 400 is kept with exclude 1,
// the one at 800 is kept with 0, and the one at 3100 lies between frames 3000 and 3200 of the
// crossover and gets no row.
TEST_F(GapLoaderTest, GapsOfBothSystemsAreWrittenWithSideExclusionAndTemperature)
{
    VSyntheticTripSpec spec = GapTripSpec();
    const std::size_t frames = Frames(spec);
    // The first left gap is flagged corrupt (bit 20 of the main word), and a left gap lies on a
    // crossover to a side track.
    spec.channelBlocks[113] = GapChannel(frames, {{400, 8}, {800, 12.5f}, {3100, 9}});
    spec.wordBlocks[13].words.assign(frames, 0);
    spec.wordBlocks[13].words[400] = 1u << 20;
    AddCrossover(spec, 10500 + 3000 * syntheticFrameStep, 10500 + 3200 * syntheticFrameStep);
    const auto dataSet = OpenGaps(spec);

    EXPECT_EQ(RunLoader(AddZaz, dataSet), L"");

    // The expected temperature is read from the data set at the gap's own frame, from the left
    // channel for side -1 and the right channel for side 1. A row that took the temperature of
    // another frame or rail would differ wherever the channels do.
    auto temperature = [&](std::int32_t code, std::size_t frame) {
        return StoredReal(dataSet->GetParameter(code).GetItem(frame));
    };
    EXPECT_EQ(GapRows("msr_zaz"), (VRows{{Coordinate(400), "8", "-1", "1", temperature(TEMP_LEFT, 400)},
                                         {Coordinate(800), "12.5", "-1", "0", temperature(TEMP_LEFT, 800)},
                                         {Coordinate(1200), "20", "1", "0", temperature(TEMP_RIGHT, 1200)}}));
    EXPECT_EQ(GapRows("msr_zaz_magn"), (VRows{{Coordinate(1600), "4", "-1", "0", temperature(TEMP_LEFT, 1600)},
                                              {Coordinate(2000), "6", "1", "0", temperature(TEMP_RIGHT, 2000)}}));
    // The count is of the optical gaps alone.
    ExpectCounters("zaz", 3, "");
}

TEST_F(GapLoaderTest, TripWithoutGapsClearsBothTablesAndCountsNone)
{
    const auto dataSet = OpenGaps(MeasurementTripSpec(2000));
    const std::string id = std::to_string(tripId);
    // Stale rows in both tables and a count of 1 are planted first. On empty tables the test would
    // pass even if the loader cleared nothing.
    db.Run({"insert into msr_zaz (msr_trail_id, abscoord) values (" + id + ", 1)",
            "insert into msr_zaz_magn (msr_trail_id, abscoord) values (" + id + ", 1)",
            "update msr_trail set zaz_count = 1 where id = " + id});

    EXPECT_EQ(RunLoader(AddZaz, dataSet), L"");
    // The counts cannot be negative, so a zero sum means that both tables are empty.
    EXPECT_EQ(CountRows("msr_zaz") + CountRows("msr_zaz_magn"), 0u);
    ExpectCounters("zaz", 0, "");
}

TEST_F(GapLoaderTest, MagneticGapsAloneLeaveTheCountAtZero)
{
    VSyntheticTripSpec spec = GapTripSpec();
    // Blocks 113 and 117 are the left and right optical lists. With them gone the two magnetic
    // gaps remain, which must be written without raising the count.
    spec.channelBlocks.erase(113);
    spec.channelBlocks.erase(117);
    const auto dataSet = OpenGaps(spec);
    EXPECT_EQ(RunLoader(AddZaz, dataSet), L"");
    EXPECT_EQ(CountRows("msr_zaz"), 0u);
    EXPECT_EQ(CountRows("msr_zaz_magn"), 2u);
    EXPECT_EQ(Counters("zaz").at(0), "0");
}

TEST_F(GapLoaderTest, TemperatureSourceTheTripLacksWritesNoTemperature)
{
    const auto dataSet = OpenGaps(GapTripSpec(), L"ППР");
    ASSERT_EQ(RunLoader(AddZaz, dataSet), L"");
    // The five NULLs are three optical and two magnetic gaps. It has to be "union all", since a
    // plain union would fold the equal NULL rows into one.
    EXPECT_EQ(Query("select temperature from msr_zaz where msr_trail_id = " + std::to_string(tripId) +
                    " union all select temperature from msr_zaz_magn where msr_trail_id = " + std::to_string(tripId)),
              (VRows{{"NULL"}, {"NULL"}, {"NULL"}, {"NULL"}, {"NULL"}}));
}

TEST_F(GapLoaderTest, SidesAreTheRowsOfTheSideTable)
{
    const auto dataSet = OpenGaps(GapTripSpec());
    // The inner join below drops a row whose side id has no match in enu_side, so the counts 2 and
    // 1 also show that all three optical gaps found their side.
    ASSERT_EQ(RunLoader(AddZaz, dataSet), L"");
    // The side names of the database's code page, found by the texts of the loader.
    EXPECT_EQ(Query("select s.s_name, count(*) from msr_zaz z join enu_side s on s.id = z.enu_side_id "
                    "group by s.s_name order by s.s_name"),
              (VRows{{"Л", "2"}, {"П", "1"}}));
}

TEST_F(GapLoaderTest, GapListTheFileHoldsButCannotReadIsReported)
{
    // The right gap block holds records of three bytes, which no channel reader takes.
    VSyntheticTripSpec spec = GapTripSpec();
    // The ordinary channel goes first so that the type 117 is present in the file in its
    // unreadable form alone. Six bytes make two whole records of three, so it is the record size
    // and not a cut-off record that is refused.
    spec.channelBlocks.erase(117);
    spec.recordBlocks[117] = {3, 1, "abcdef"};
    const auto dataSet = OpenGaps(spec);
    const std::wstring result = RunLoader(AddZaz, dataSet);
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, dataSet->GetLastError());
    EXPECT_EQ(Counters("zaz"), (std::vector<std::string>{"0", "NULL"})) << "the driver rolls the kind back";
}

TEST_F(GapLoaderTest, PositionRunsAcrossTheListsWhileEachMessageCountsItsOwn)
{
    VSyntheticTripSpec spec = GapTripSpec();
    const std::size_t frames = Frames(spec);
    std::map<std::size_t, float> many;
    // Left optical gaps stand at frames 10, 30 and so on to 2990, and the magnetic ones below at
    // 15, 35 and so on to 2015, so no frame holds both. The right lists keep the single gap of the
    // specification.
    for (std::size_t k = 0; k < 150; ++k)
        many[10 + 20 * k] = 5;
    spec.channelBlocks[113] = GapChannel(frames, many);
    std::map<std::size_t, float> magnetic;
    for (std::size_t k = 0; k < 101; ++k)
        magnetic[15 + 20 * k] = 3;
    spec.channelBlocks[205] = GapChannel(frames, magnetic);
    const auto dataSet = OpenGaps(spec);
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddZaz, dataSet, box.GetBox()), L"");

    const std::wstring optical = L"Загрузка оптических зазоров ";
    const std::wstring magnetical = L"Загрузка магнитных зазоров ";
    // A report is expected at records 0 and 100 of a list, so 101 records are the fewest that give
    // a second one. The text counts within the list, while the position adds the lists before it:
    // record 100 of the left magnetic list is at 150 + 1 + 100 = 251.
    auto at = [](const std::wstring& text, int position) {
        return std::vector<VProgressCall>{{"SetMessage", 0, 0, text}, {"SetPosition", 0, position, L""},
                                          {"Update", 0, 0, L""}};
    };
    std::vector<VProgressCall> expected = {{"SetPosition", 0, 0, L""},
                                           {"SetMessage", 0, 0, L"Очистка таблиц зазоров"},
                                           {"Update", 0, 0, L""},
                                           {"SetMessage", 0, 0, L"Загрузка зазоров"},
                                           {"Update", 0, 0, L""},
                                           {"SetRange", 0, 150 + 1 + 101 + 1, L""}};
    for (const auto& part : {at(optical + L"(левая нить) :: запись 0 из 150", 0),
                             at(optical + L"(левая нить) :: запись 100 из 150", 100),
                             at(optical + L"(правая нить) :: запись 0 из 1", 150),
                             at(magnetical + L"(левая нить) :: запись 0 из 101", 151),
                             at(magnetical + L"(левая нить) :: запись 100 из 101", 251),
                             at(magnetical + L"(правая нить) :: запись 0 из 1", 252)})
        expected.insert(expected.end(), part.begin(), part.end());
    expected.push_back({"SetPosition", 0, 253, L""});
    // The stop flag is asked between the other calls for each gap, so it is filtered out here and
    // counted separately: 150 + 1 + 101 + 1 = 253.
    EXPECT_EQ(box.GetProgress().CallsWithout("GetStopFlag"), expected);
    const auto& calls = box.GetProgress().GetCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), VProgressCall{"GetStopFlag", 0, 0, L""}), 253)
        << "asked before every gap";
}
