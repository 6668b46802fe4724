#include "calclib/statistics/railjaggy.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t Bases[] = {2, 7, 15};
constexpr std::int32_t Sides[] = {-1, 1};

// A trip of 2400 m from 100 m on the hand-made way: set speeds 120 over [100, 1000), 160 over
// [1000, 2000) and 60 over [2000, 2500); the switch at 2300. Frame i lies at 100 + 0.25 i.
class RailJaggyTest : public VProcessingTest
{
protected:
    static constexpr double TripStart = 100;
    static constexpr double TripLength = 2400;

    void SetUp() override
    {
        OpenTripOnTestWay(TripLength);
        Coordinate();
    }

    static std::size_t FrameOf(double x) { return std::size_t((x - TripStart) / 0.25); }

    // The middle of the band of the base at the set speed there.
    float InBand(std::int32_t base, double x) const
    {
        const VInterval band = GetImpulseThresholds(base, dataSet->GetAprinfo().GetSpeeds(x).GetMaxSpeed());
        return float((band.lower + band.upper) / 2);
    }

    // The short-irregularity channel of the base and side, loaded with value(coordinate).
    void SetChannel(std::int32_t base, std::int32_t side, const std::function<float(double)>& value)
    {
        const std::int32_t code = GetImpulseSourceCode(base, side);
        std::vector<float> values(trip.frameCount);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = value(trip.CoordinateOf(i));
        dataSet->GetParameter(code).Create(std::move(values), 1);
        dataSet->SetLoaded(code);
    }

    // Every channel inside its band at every frame.
    void SetAllInBand()
    {
        for (std::int32_t base : Bases)
            for (std::int32_t side : Sides)
                SetChannel(base, side, [this, base](double x) { return InBand(base, x); });
    }

    void SetMarks(const std::vector<double>& coordinates)
    {
        std::vector<VOpMark> marks;
        for (double x : coordinates)
        {
            VOpMark mark;
            mark.frameIndex = FrameOf(x);
            mark.flags[1] = true;
            marks.push_back(mark);
        }
        dataSet->GetOpMarks().Assign(marks, trip.frameCount);
        dataSet->SetLoaded(OP_MARKS);
    }

    VRailJaggyKm Km(double start, double end) { return VRailJaggyKm(L"к", *dataSet, start, end); }

    static void ExpectEmpty(const VRailJaggyKm& km, const std::string& label)
    {
        ASSERT_EQ(km.GetStats().size(), 6u) << label;
        for (const VRailJaggyStat& stat : km.GetStats())
        {
            EXPECT_EQ(stat.max, 0) << label;
            EXPECT_EQ(stat.mean, 0) << label;
            EXPECT_EQ(stat.sko, 0) << label;
            EXPECT_EQ(stat.density, 0) << label;
        }
        for (std::int32_t base : Bases)
            EXPECT_EQ(km.GetRunCount(base), 1) << label << " " << base;
    }
};

TEST_F(RailJaggyTest, StatisticsComeInTheirOrderAndCountOnlyValuesStrictlyInsideTheBand)
{
    // Frames cycle through the lower bound, the upper bound and the middle of the band at 120 km/h.
    for (std::int32_t base : Bases)
        for (std::int32_t side : Sides)
            SetChannel(base, side, [base, side, this](double x) {
                const VInterval band = GetImpulseThresholds(base, 120);
                switch (FrameOf(x) % 3)
                {
                case 0:
                    return float(band.lower);
                case 1:
                    return float(band.upper);
                default:
                    // The right rail a little higher, to tell the sides apart.
                    return float((band.lower + band.upper) / 2 + (side == 1 ? 0.01 : 0));
                }
            });
    const VRailJaggyKm km = Km(200, 299.75);
    EXPECT_EQ(km.GetStart(), 200);
    EXPECT_EQ(km.GetEnd(), 299.75);
    std::size_t middles = 0;
    for (std::size_t i = FrameOf(200); i <= FrameOf(299.75); ++i)
        middles += i % 3 == 2;
    ASSERT_EQ(km.GetStats().size(), 6u);
    std::size_t k = 0;
    for (std::int32_t base : Bases)
        for (std::int32_t side : Sides)
        {
            const VRailJaggyStat& stat = km.GetStats()[k++];
            EXPECT_EQ(stat.base, base);
            EXPECT_EQ(stat.side, side);
            const VInterval band = GetImpulseThresholds(base, 120);
            const double middle = float((band.lower + band.upper) / 2 + (side == 1 ? 0.01 : 0));
            EXPECT_DOUBLE_EQ(km.GetDensity(side, base), double(middles) / 400) << base << " " << side;
            EXPECT_DOUBLE_EQ(km.GetMean(side, base), middle) << base << " " << side;
            EXPECT_DOUBLE_EQ(km.GetMax(side, base), middle) << base << " " << side;
            EXPECT_NEAR(km.GetSko(side, base), 0, 1e-7) << base << " " << side;
        }
    EXPECT_DOUBLE_EQ(km.GetMaxOfSides(7), km.GetMax(1, 7));
    // No statistic of another base or side.
    EXPECT_EQ(km.GetMean(1, 10), 0);
    EXPECT_EQ(km.GetDensity(0, 2), 0);
}

TEST_F(RailJaggyTest, MeanDeviationAndMaximumArePopulationStatistics)
{
    SetAllInBand();
    // Right rail of base 2 at 120 km/h: 0.1 and 0.3 in turn.
    SetChannel(2, 1, [](double x) { return FrameOf(x) % 2 == 0 ? 0.1f : 0.3f; });
    const VRailJaggyKm km = Km(100, 199.75);
    EXPECT_NEAR(km.GetMean(1, 2), 0.2, 1e-7);
    EXPECT_NEAR(km.GetSko(1, 2), 0.1, 1e-7);
    EXPECT_DOUBLE_EQ(km.GetMax(1, 2), 0.3f);
    EXPECT_DOUBLE_EQ(km.GetDensity(1, 2), 1);
}

TEST_F(RailJaggyTest, FramesOnSwitchesNearJointsAndOnCrossoversAreSkipped)
{
    SetAllInBand();
    SetMarks({500, 1500, 1510, 1520});
    // Two overlapping crossovers make one over [800, 900].
    dataSet->GetSideways().Assign({VSideway{FrameOf(840), FrameOf(900), VSideway::CROSSOVER},
                                   VSideway{FrameOf(800), FrameOf(850), VSideway::CROSSOVER},
                                   VSideway{FrameOf(950), FrameOf(960), VSideway::WAY}},
                                  trip.frameCount);
    ASSERT_TRUE(dataSet->GetAprinfo().HasSwitch(2310));

    ExpectEmpty(Km(2305, 2310), "on the switch");
    ExpectEmpty(Km(1494, 1526), "within 6 m of marks");
    ExpectEmpty(Km(800, 900), "on the crossovers");
    ExpectEmpty(Km(845, 860), "from inside the crossovers");
    const double around = double(FrameOf(920) - FrameOf(780) + 1);
    EXPECT_DOUBLE_EQ(Km(780, 920).GetDensity(1, 7), (around - 401) / around);
    // Both ends of the joint range are near.
    ExpectEmpty(Km(494, 494), "6 m before a mark");
    ExpectEmpty(Km(506, 506), "6 m after a mark");
    for (double x : {493.75, 506.25, 955.0})
        EXPECT_DOUBLE_EQ(Km(x, x).GetDensity(-1, 15), 1) << x;

    // With the complex joint evaluation as the source the marks play no part.
    const VScopedCalcOption source(L"JOINT_COORDINATE_SOURCE", L"КОС");
    VJointObservation gap;
    gap.gap = 5;
    gap.coordinate = 700;
    dataSet->GetComplexJoints().Add(VComplexJoint(gap, VJointObservation(), dataSet->GetAprinfo()));
    EXPECT_DOUBLE_EQ(Km(506, 506).GetDensity(1, 2), 1);
    ExpectEmpty(Km(695, 705), "near a complex joint");
}

TEST_F(RailJaggyTest, GrindingPassesFollowTheWorseRail)
{
    SetAllInBand();
    // Base 7 at 120 km/h: right 0.2 and 0.4 in turn (mean 0.3, sko 0.1), left 0.15 and 0.25
    // (mean 0.2, sko 0.05): a = 0.5.
    SetChannel(7, 1, [](double x) { return FrameOf(x) % 2 == 0 ? 0.2f : 0.4f; });
    SetChannel(7, -1, [](double x) { return FrameOf(x) % 2 == 0 ? 0.15f : 0.25f; });
    const VRailJaggyKm km = Km(100, 199.75);
    ASSERT_NEAR(km.GetSko(-1, 7), 0.05, 1e-7);
    EXPECT_EQ(km.GetRunCount(7), 3);
    const VScopedCalcOption deeper(L"CUT_PER_RUN", L"0.1");
    EXPECT_EQ(km.GetRunCount(7), 6);
    const VScopedCalcOption none(L"CUT_PER_RUN", L"0");
    EXPECT_EQ(km.GetRunCount(7), 0);
}

// Left rail over 100 frames: base 2 at 10 % of them 0.2, base 7 at 20 % 0.4, base 15 at 30 % 0.6,
// elsewhere 0 (below every band).
class RailJaggyIndexTest : public RailJaggyTest
{
protected:
    void SetUp() override
    {
        RailJaggyTest::SetUp();
        SetAllInBand();
        SetChannel(2, -1, [](double x) { return FrameOf(x) % 10 < 1 ? 0.2f : 0.0f; });
        SetChannel(7, -1, [](double x) { return FrameOf(x) % 10 < 2 ? 0.4f : 0.0f; });
        SetChannel(15, -1, [](double x) { return FrameOf(x) % 10 < 3 ? 0.6f : 0.0f; });
    }

    // The index by the weights of bases 2, 7 and 15.
    static double Expected(double w2, double w7, double w15)
    {
        const double total = w2 + w7 + w15;
        return ((w2 * 0.1 + w7 * 0.2 + w15 * 0.3) / total) * ((w2 * 0.2 + w7 * 0.4 + w15 * 0.6) / total);
    }
};

TEST_F(RailJaggyIndexTest, TheIndexWeighsDensitiesAndMeans)
{
    const VRailJaggyKm km = Km(100, 124.75);
    ASSERT_DOUBLE_EQ(km.GetDensity(-1, 7), 0.2);
    EXPECT_NEAR(km.GetIndex(-1), ((0.2 + 0.1 + 0.09) / 2.8) * ((0.4 + 0.2 + 0.18) / 2.8), 1e-7);
    EXPECT_NEAR(km.GetIndex(-1), Expected(2, 0.5, 0.3), 1e-7);
}

TEST_F(RailJaggyIndexTest, WithoutTheInfotransWeightsTheLongerWavesSwap)
{
    // The debug option is read once per process: a child process with a home whose ".debug"
    // turns it off.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("RAIL_JAGGY_INDEX_HOME", {{".debug", "RAIL_STATE_INDICATOR_INFOTRANS = 0\n"}});
    const VRailJaggyKm km = Km(100, 124.75);
    EXPECT_EXIT(std::exit(!DebugOptionValue<debugtags::RAIL_STATE_INDICATOR_INFOTRANS>() &&
                                  std::abs(km.GetIndex(-1) - Expected(2, 0.3, 0.5)) < 1e-7
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(RailJaggyTest, TheListHasARecordPerKilometreCutToTheTrip)
{
    SetAllInBand();
    ASSERT_TRUE(dataSet->Load(RAIL_JAGGY_KM_LIST)) << dataSet->GetLastError();
    const VRailJaggyKmList& list = dataSet->GetRailJaggyKms();
    ASSERT_TRUE(list.IsLoaded());
    struct Expected
    {
        const wchar_t* name;
        double start, end;
    };
    const Expected expected[] = {{L"12", 100, 1000}, {L"13", 1000, 2000}, {L"14", 2000, 2499.75}};
    ASSERT_EQ(list.GetCount(), std::size(expected));
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        EXPECT_EQ(list.GetItem(i).GetName(), expected[i].name);
        EXPECT_EQ(list.GetItem(i).GetStart(), expected[i].start);
        EXPECT_EQ(list.GetItem(i).GetEnd(), expected[i].end);
    }
    // Every frame counts but those of the switch on km 14.
    EXPECT_DOUBLE_EQ(list.GetItem(0).GetDensity(1, 15), 1);
    EXPECT_DOUBLE_EQ(list.GetItem(1).GetDensity(-1, 2), 1);
    EXPECT_LT(list.GetItem(2).GetDensity(1, 15), 1);
    EXPECT_GT(list.GetItem(2).GetDensity(1, 15), 0.9);
    EXPECT_THROW(list.GetItem(3), std::out_of_range);

    dataSet->Unload(RAIL_JAGGY_KM_LIST);
    EXPECT_FALSE(dataSet->GetRailJaggyKms().IsLoaded());
    EXPECT_EQ(dataSet->GetRailJaggyKms().GetCount(), 0u);
}

TEST_F(RailJaggyTest, AMissingChannelFailsTheLoadUntilItIsThere)
{
    for (std::int32_t base : {2, 7})
        for (std::int32_t side : Sides)
            SetChannel(base, side, [this, base](double x) { return InBand(base, x); });
    SetChannel(15, -1, [this](double x) { return InBand(15, x); });
    EXPECT_FALSE(dataSet->Load(RAIL_JAGGY_KM_LIST));
    EXPECT_NE(dataSet->GetLastError().find(VDataSet::FormatLoadError(RAIL_JAGGY_KM_LIST, L"").substr(0, 10)),
              std::wstring::npos)
        << dataSet->GetLastError();
    EXPECT_FALSE(dataSet->GetRailJaggyKms().IsLoaded());
    EXPECT_EQ(dataSet->GetRailJaggyKms().GetCount(), 0u);

    SetChannel(15, 1, [this](double x) { return InBand(15, x); });
    ASSERT_TRUE(dataSet->Load(RAIL_JAGGY_KM_LIST)) << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetRailJaggyKms().GetCount(), 3u);
}

// The same trip with operator marks stored in the file at 300, 310 and 320 m.
class RailJaggyStoredMarksTest : public RailJaggyTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = DefaultSpec();
        spec.startCoordinate = TripStart;
        spec.length = TripLength;
        VOpMark bridge;
        bridge.flags[1] = true;
        for (double x : {300.0, 310.0, 320.0})
            spec.listItems[21].push_back({x, bridge.GetFileWord()});
        OpenTrip(spec);
        dataSet->GetAprinfo() = VSituationTestWay::Make();
        Coordinate();
    }
};

TEST_F(RailJaggyStoredMarksTest, TheListLoadsTheOperatorMarksItself)
{
    SetAllInBand();
    // The complex joints (which load the marks too) were loaded before, the marks not or no more.
    dataSet->SetLoaded(COMPLEX_JOINTS);
    ASSERT_FALSE(dataSet->IsLoaded(OP_MARKS));
    ASSERT_TRUE(dataSet->Load(RAIL_JAGGY_KM_LIST)) << dataSet->GetLastError();
    ASSERT_EQ(dataSet->GetOpMarks().GetCount(), 3u);
    // [294, 326] of km 12's 3601 frames lie near the marks: 129 frames.
    const double frames = double(FrameOf(1000) - FrameOf(100) + 1);
    EXPECT_DOUBLE_EQ(dataSet->GetRailJaggyKms().GetItem(0).GetDensity(-1, 2), (frames - 129) / frames);
}

// CSV records.
class RailJaggyCsvTest : public VTestFolder
{
protected:
    std::wstring WriteCsv(const std::string& text)
    {
        const std::wstring path = Path("jaggy.csv");
        WriteBytes(path, text);
        return path;
    }
};

TEST_F(RailJaggyCsvTest, ValuesCountInTheBandsOf100KmPerHour)
{
    const VRailJaggyKm km(WriteCsv("12;0;0;0.1;0.7;0.2;0.2;0.3;0.3\n"));
    EXPECT_EQ(km.GetName(), L"");
    EXPECT_EQ(km.GetStart(), 0);
    EXPECT_EQ(km.GetEnd(), 1000.0);
    struct Case
    {
        std::int32_t side, base;
        double mean, density;
    };
    const Case cases[] = {{-1, 2, 0.1, 1}, {1, 2, 0, 0},   {-1, 7, 0.2, 1},
                          {1, 7, 0.2, 1},  {-1, 15, 0.3, 1}, {1, 15, 0.3, 1}};
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(km.GetMean(c.side, c.base), c.mean) << c.side << " " << c.base;
        EXPECT_DOUBLE_EQ(km.GetMax(c.side, c.base), c.mean) << c.side << " " << c.base;
        EXPECT_DOUBLE_EQ(km.GetDensity(c.side, c.base), c.density) << c.side << " " << c.base;
    }
}

TEST_F(RailJaggyCsvTest, ShortLinesAreSkippedAndTheDensityIsPerDataLine)
{
    // Two data lines (the second with CR LF and out of every band), a short header and a short
    // line between them.
    const VRailJaggyKm km(WriteCsv("км;a;b\n-3;1;2;0.3;0.3;0.5;0.5;0.1;0.1\r\n;;\n+4;0;0;0;0;0;0;0;0"));
    EXPECT_DOUBLE_EQ(km.GetDensity(-1, 2), 0.5);
    EXPECT_DOUBLE_EQ(km.GetMean(1, 7), 0.5);
    EXPECT_DOUBLE_EQ(km.GetDensity(1, 15), 0);
}

TEST_F(RailJaggyCsvTest, AFieldThatIsNotANumberEndsTheCommandWithAClearError)
{
    const char* const files[] = {
        "Км;Пр;Лв;0.2л;0.2п;0.7л;0.7п;1.5л;1.5п\n1;0;0;0.1;0.1;0.2;0.2;0.3;0.3\n",
        "1;0;0;0.1;0.1;0.2;0.2;0.3;0.3\n1.5;0;0;0.1;0.1;0.2;0.2;0.3;0.3\n",
        "1;0;0;0,1;0.1;0.2;0.2;0.3;0.3\n",
        "1;0;0;0.1;0.1;0.2;0.2;0.3; 0.3\n",
    };
    for (const char* text : files)
    {
        try
        {
            VRailJaggyKm km(WriteCsv(text));
            ADD_FAILURE() << text;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Некорректная строка файла CSV") << text;
        }
    }
    EXPECT_THROW(VRailJaggyKm(Path("missing.csv")), VException);
}

TEST_F(RailJaggyCsvTest, TheTablePageIsWrittenWhereTheCallerSays)
{
    const std::wstring html = Path("таблица.html");
    ASSERT_TRUE(WriteSurfaceWaveTable(WriteCsv("1;0;0;0.1;0.7;0.2;0.2;0.3;0.4\n2;0;0;0.2;0.1;0.2;0.4;0.7;0.4\n"),
                                      html));
    // Long: right 0.4, 0.4; left 0.3, 0.7. Medium: right 0.2, 0.4; left 0.2, 0.2. Short: right
    // 0.1 (0.7 lies above the band); left 0.1, 0.2. Passes by a + 0.1 over 0.2: long a = 0.5 + 0.4
    // → 5, medium 0.3 + 0.2 → 3, short 0.15 + 0.1 → 1.75 → 2. Index right: densities 0.5, 1, 1 and
    // means 0.1, 0.3, 0.4 → 0.108; left: densities 1 and means 0.15, 0.2, 0.5 → 0.196.
    const std::wstring expected =
        HtmlPageBegin(L"", L"", 1) +
        L"<table><thead>\n"
        L"<tr><th rowspan=3>Км</th><th colspan=6>Длинные волны</th><th colspan=6>Средние волны</th><th "
        L"colspan=6>Короткие волны</th><th colspan=2, rowspan=2>Индекс</th></tr>"
        L"<tr><th colspan=2>Правая нить</th><th colspan=2>Левая нить</th><th rowspan=2>Max</th><th "
        L"rowspan=2>К-во</th><th colspan=2>Правая нить</th><th colspan=2>Левая нить</th><th rowspan=2>Max</th><th "
        L"rowspan=2>К-во</th><th colspan=2>Правая нить</th><th colspan=2>Левая нить</th><th rowspan=2>Max</th><th "
        L"rowspan=2>К-во</th></tr>\n"
        L"<tr><th>Сред.</th><th>СКО</th><th>Сред.</th><th>СКО</th><th>Сред.</th><th>СКО</th><th>Сред.</th><th>СКО</"
        L"th><th>Сред.</th><th>СКО</th><th>Сред.</th><th>СКО</th><th>Правая нить</th><th>Левая нить</th></tr>\n"
        L"</thead>\n\n"
        L"<tbody>\n"
        L"<tr><td></td>"
        L"<td>0.40</td><td>0.00</td><td>0.50</td><td>0.20</td><td>0.70</td><td>5</td>\n"
        L"<td>0.30</td><td>0.10</td><td>0.20</td><td>0.00</td><td>0.40</td><td>3</td>\n"
        L"<td>0.10</td><td>0.00</td><td>0.15</td><td>0.05</td><td>0.20</td><td>2</td>\n"
        L"<td>0.11</td><td>0.20</td>\n"
        L"</tr>\n\n"
        L"</tbody></table>\n" +
        HtmlPageEnd();
    EXPECT_EQ(ReadBytes(html), "\xEF\xBB\xBF" + ToCrLf(WStringToUtf8(expected)));
}

TEST_F(RailJaggyCsvTest, ATablePageThatCannotBeWrittenIsReported)
{
    const std::wstring csv = WriteCsv("1;0;0;0.1;0.1;0.2;0.2;0.3;0.3\n");
    const std::wstring html = Path("нет/jaggy.html");
    EXPECT_FALSE(WriteSurfaceWaveTable(csv, html));
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(html)));
}

} // namespace
