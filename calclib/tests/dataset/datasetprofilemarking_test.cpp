#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemarkfit.h"
#include "calclib/tests/fixtures/progressrecorder.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The marks as (coordinate from the trip's start, vertical-curve flag) pairs, for comparisons.
struct VMarkAt
{
    double x = 0;
    bool curve = false;
};

// A noise-free trip of 2000 m whose profile is made of straight slopes: the gradient of each
// stretch (per mille) given by the test, so that the breaks of the profile lie at known places.
class ProfileMarkingTest : public VProcessingTest
{
protected:
    static constexpr double LENGTH = 2000;
    // How far a mark may lie from the place it is expected at, m (the frames are 0.25 m apart).
    static constexpr double TOLERANCE = 1;

    void Open(const std::function<double(double)>& gradient, const std::string& wayCode = "1")
    {
        VSyntheticTripSpec spec = DefaultSpec();
        spec.length = LENGTH;
        spec.noiseScale = 0;
        spec.codes.push_back(GRADIENT);
        spec.header.wayCode = wayCode;
        // The data set of an earlier opening lets go of the file before it is written again.
        dataSet.reset();
        OpenTrip(spec);
        start = trip.CoordinateOf(0);
        ASSERT_TRUE(dataSet->Load(GRADIENT));
        Fill(GRADIENT, [&](std::size_t i) { return gradient(trip.CoordinateOf(i) - start); });
        ASSERT_TRUE(dataSet->Load(PROFILE)) << dataSet->GetLastError();
    }
    // Up 6 per mille to 700 m, down 4 to 1400 m, up 3 to the end: the largest deviation from the
    // chord of the whole trip lies at the break at 700 m, that of the rest at 1400 m.
    void OpenThreeSlopes()
    {
        Open([](double x) { return x < 700 ? 6.0 : x < 1400 ? -4.0 : 3.0; });
    }

    std::vector<VMarkAt> Marks() const
    {
        std::vector<VMarkAt> marks;
        const VProfileMarkList& list = dataSet->GetProfileMarks();
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            marks.push_back({list.GetItem(i).coordinate - start, list.GetItem(i).curve});
        return marks;
    }
    // The marks lie at the places expected, within the tolerance, with the flags expected; the
    // first and the last lie on the trip's ends exactly, and each takes its frame's coordinate
    // and profile height.
    void ExpectMarks(const std::vector<VMarkAt>& expected, double tolerance = TOLERANCE) const
    {
        const std::vector<VMarkAt> marks = Marks();
        ASSERT_EQ(marks.size(), expected.size());
        for (std::size_t i = 0; i < marks.size(); ++i)
        {
            EXPECT_NEAR(marks[i].x, expected[i].x, tolerance) << "mark " << i;
            EXPECT_EQ(marks[i].curve, expected[i].curve) << "mark " << i;
            const VProfileMark& mark = dataSet->GetProfileMarks().GetItem(i);
            EXPECT_EQ(mark.coordinate, dataSet->GetAbsCoord().GetItem(mark.frameIndex));
            EXPECT_FLOAT_EQ(mark.height, dataSet->GetParameter(PROFILE).GetItem(mark.frameIndex));
        }
        EXPECT_EQ(dataSet->GetProfileMarks().GetItem(0).frameIndex, 0u);
        EXPECT_EQ(dataSet->GetProfileMarks().GetItem(marks.size() - 1).frameIndex, trip.frameCount - 1);
    }

    double start = 0;
};

TEST_F(ProfileMarkingTest, MarkingSplitsAtTheBreaksOfTheProfile)
{
    OpenThreeSlopes();
    dataSet->MarkProfile(nullptr);
    ExpectMarks({{0, false}, {700, false}, {1400, false}, {LENGTH, false}});
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    // The ideal profile follows the new marks: it is the measured profile up to the smoothing of
    // the breaks.
    ASSERT_TRUE(dataSet->IsLoaded(DIFF_PROFILE));
    const VParameter& deviation = dataSet->GetParameter(DIFF_PROFILE);
    double largest = 0;
    for (std::size_t i = 0; i < deviation.GetCount(); ++i)
        largest = std::max(largest, std::fabs(static_cast<double>(deviation.GetItem(i))));
    EXPECT_LE(largest, 150);
}

TEST_F(ProfileMarkingTest, ElementLengthAndOffsetLimitTheSplitting)
{
    const struct
    {
        const wchar_t* minLength;
        const wchar_t* maxOffset;
        std::vector<double> inner;
    } cases[] = {
        // a trip shorter than twice the element length keeps its two ends only
        {L"1100", L"150", {}},
        // no deviation above the largest offset (3080 mm at 700 m)
        {L"200", L"5000", {}},
        // the break at 700 m lies closer than 800 m to the start: the mark goes to 800 m
        {L"800", L"150", {800}},
        // the break at 1400 m lies closer than 650 m to the end: the mark goes to 1350 m
        {L"650", L"150", {700, 1350}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.minLength << ", offset " << c.maxOffset);
        OpenThreeSlopes();
        const VScopedCalcOption length(L"MIN_PROFILE_ELEMENT_LENGTH", c.minLength);
        const VScopedCalcOption offset(L"MAX_PROFILE_OFFSET", c.maxOffset);
        dataSet->MarkProfile(nullptr);
        std::vector<VMarkAt> expected{{0, false}};
        for (double x : c.inner)
            expected.push_back({x, false});
        expected.push_back({LENGTH, false});
        ExpectMarks(expected);
        EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    }
}

TEST_F(ProfileMarkingTest, VerticalCurvesAreMarkedOnlyWhenAskedFor)
{
    // Two breaks of 10 per mille 300 m apart: over the 300 m chord each is a vertical curve of
    // 140 m either side; the second begins 20 m after the first ends, so that the end mark of
    // the first moves to the middle and begins the second.
    Open([](double x) { return x < 700 ? 6.0 : x < 1000 ? -4.0 : 6.0; });
    dataSet->MarkProfile(nullptr);
    for (const VMarkAt& mark : Marks())
        EXPECT_FALSE(mark.curve) << mark.x;

    const VScopedCalcOption curves(L"AUTOMARK_VERTICAL_CURVES", L"Да");
    dataSet->MarkProfile(nullptr);
    // The ends of a curve lie where the offset from the chord crosses 5 cm, which the profile
    // integrated from the gradient moves by a metre or two.
    ExpectMarks({{0, false}, {560, true}, {850, true}, {1140, false}, {LENGTH, false}}, 2.5);
    // An element that begins a vertical curve is never split.
    const std::size_t count = dataSet->GetProfileMarks().GetCount();
    EXPECT_TRUE(dataSet->SplitProfileElement(nullptr, 1, 10, 0));
    EXPECT_EQ(dataSet->GetProfileMarks().GetCount(), count);
}

TEST_F(ProfileMarkingTest, StopKeepsTheMarksPlacedSoFar)
{
    OpenThreeSlopes();
    auto progress = std::make_shared<VProgressRecorder>();
    progress->StopIn(L"Разметка профиля", 1);
    dataSet->MarkProfile(progress);
    // The first element split once; the stop came at the split of its right part.
    ExpectMarks({{0, false}, {700, false}, {LENGTH, false}});
    EXPECT_TRUE(progress->stopped);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    EXPECT_EQ(progress->calls, (std::vector<std::wstring>{L"Start 1 Автоматическая разметка профиля", L"Range 0 0",
                                                          L"Message 0 Разметка профиля", L"Finish"}));
    // A stopped dialog stops a split at once.
    EXPECT_FALSE(dataSet->SplitProfileElement(progress, 0, 200, 150));
    EXPECT_EQ(dataSet->GetProfileMarks().GetCount(), 3u);
}

TEST_F(ProfileMarkingTest, OptionThatIsNoNumberChangesNothing)
{
    OpenThreeSlopes();
    dataSet->MarkProfile(nullptr);
    const std::vector<VMarkAt> before = Marks();
    dataSet->ClearChanged(PROF_MARKS);
    for (const wchar_t* option : {L"MIN_PROFILE_ELEMENT_LENGTH", L"MAX_PROFILE_OFFSET"})
    {
        const VScopedCalcOption text(option, L"двести");
        auto progress = std::make_shared<VProgressRecorder>();
        EXPECT_THROW(dataSet->MarkProfile(progress), std::runtime_error) << option;
        EXPECT_EQ(Marks().size(), before.size());
        EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));
        EXPECT_TRUE(progress->calls.empty());
    }
}

TEST_F(ProfileMarkingTest, OptimizationReportsAndStops)
{
    OpenThreeSlopes();
    dataSet->MarkProfile(nullptr);
    VProfileMark& moved = dataSet->GetProfileMarks().GetItem(1);
    moved = {moved.frameIndex - 200, dataSet->GetAbsCoord().GetItem(moved.frameIndex - 200),
             dataSet->GetParameter(PROFILE).GetItem(moved.frameIndex - 200), false};
    ASSERT_TRUE(dataSet->RecalcProfile());
    const std::vector<VMarkAt> before = Marks();
    dataSet->ClearChanged(PROF_MARKS);

    // A stop at the first mark moves nothing; the marks are marked changed all the same.
    auto stopped = std::make_shared<VProgressRecorder>();
    stopped->StopIn(L"Оптимизация профиля", 0);
    OptimizeProfileMarks(dataSet, stopped);
    EXPECT_EQ(Marks()[1].x, before[1].x);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    EXPECT_EQ(stopped->calls, (std::vector<std::wstring>{L"Start 1 Оптимизация профиля", L"Range 0 0",
                                                         L"Message 0 Оптимизация профиля", L"Range 0 4", L"Finish"}));

    // Without a stop the mark moved away goes back to its break.
    auto progress = std::make_shared<VProgressRecorder>();
    OptimizeProfileMarks(dataSet, progress);
    EXPECT_NEAR(Marks()[1].x, 700, 2);
    EXPECT_EQ(progress->lastPosition, 2);
}

// The profile elements of the measurement database: two reference trips of the way (the later
// one covers the end of the older one), a later ordinary trip over the whole way, and a
// reference trip of another way.
class ProfileMarksFromDatabaseTest : public ProfileMarkingTest
{
protected:
    void SetUp() override
    {
        ProfileMarkingTest::SetUp();
        OpenThreeSlopes();
        database.Run({"insert into adm_direction (id, code, name) values (9101, '12345', 'Тестовое')",
                      "insert into adm_way (id, adm_direction_id, code) values (9201, 9101, '1')",
                      "insert into adm_way (id, adm_direction_id, code) values (9202, 9101, '2')"});
        Trip(9301, 9201, "2020-05-01", 0, 3000, 1, {{300, "прямая"}, {800, "кривая"}, {1500, "прямая"}});
        Trip(9302, 9201, "2023-05-01", 1000, 3000, 1,
             {{1200, "прямая"}, {1203, "прямая"}, {1700, "кривая"}, {2500, "прямая"}});
        Trip(9303, 9201, "2024-05-01", 0, 3000, 0, {{100, "прямая"}});
        Trip(9304, 9202, "2024-05-01", 0, 3000, 1, {{400, "прямая"}});
    }

    // A trip of the way over [from, to] m of the trip's start with its profile elements
    // (start m, type).
    void Trip(int id, int way, const std::string& date, double from, double to, int reference,
              const std::vector<std::pair<double, std::string>>& elements)
    {
        const auto abs = [this](double x) { return std::to_string(start + x); };
        database.Run({"insert into msr_trail (id, adm_way_id, date_trail, start_abs, end_abs, reference_file) values (" +
                      std::to_string(id) + ", " + std::to_string(way) + ", '" + date + "', " + abs(from) + ", " +
                      abs(to) + ", " + std::to_string(reference) + ")"});
        for (const auto& [x, type] : elements)
            database.Run({"insert into msr_profile_elem (msr_trail_id, start_abs, end_abs, type_elem) values (" +
                          std::to_string(id) + ", " + abs(x) + ", " + abs(x + 100) + ", '" + type + "')"});
    }

    VMeasurementDatabase database;
};

TEST_F(ProfileMarksFromDatabaseTest, MarksOfTheLatestReferenceTripsAreLoadedAndSaved)
{
    dataSet->LoadProfileMarksFromDB(database.GetDatabase(), nullptr);
    // 1500 m lies inside the later reference trip, 1203 m is 3 m from 1200 m, 2500 m lies past
    // the trip's end; the ordinary trip and the other way do not count.
    const std::vector<VMarkAt> expected = {{300, false}, {800, true}, {1200, false}, {1700, true}};
    const std::vector<VMarkAt> marks = Marks();
    ASSERT_EQ(marks.size(), expected.size());
    for (std::size_t i = 0; i < marks.size(); ++i)
    {
        EXPECT_NEAR(marks[i].x, expected[i].x, TOLERANCE) << i;
        EXPECT_EQ(marks[i].curve, expected[i].curve) << i;
    }
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    EXPECT_TRUE(dataSet->IsLoaded(APROX_PROFILE));
    EXPECT_EQ(dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT).GetCount(), 3u);

    // The transfer alone is saved with the trip.
    ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    auto reopened = boost::make_shared<VDataSet>();
    reopened->Open(VFileName(trip.fileName), 1);
    ASSERT_TRUE(reopened->Load(PROF_MARKS)) << reopened->GetLastError();
    ASSERT_EQ(reopened->GetProfileMarks().GetCount(), expected.size());
    EXPECT_TRUE(reopened->GetProfileMarks().GetItem(1).curve);
    EXPECT_EQ(reopened->GetProfileMarks().GetItem(2).frameIndex, dataSet->GetProfileMarks().GetItem(2).frameIndex);
}

TEST_F(ProfileMarksFromDatabaseTest, WayWithoutElementsLeavesTheMarks)
{
    for (const std::string way : {"3", "1' or '1'='1"})
    {
        SCOPED_TRACE(way);
        Open([](double x) { return x < 700 ? 6.0 : x < 1400 ? -4.0 : 3.0; }, way);
        dataSet->MarkProfile(nullptr);
        dataSet->ClearChanged(PROF_MARKS);
        const std::vector<VMarkAt> before = Marks();
        try
        {
            dataSet->LoadProfileMarksFromDB(database.GetDatabase(), nullptr);
            ADD_FAILURE() << "no failure";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"В базе отсутствуют метки профиля.");
            EXPECT_EQ(e.GetDetails(), L"Направление 12345 путь " + std::wstring(way.begin(), way.end()));
        }
        EXPECT_EQ(Marks().size(), before.size());
        EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));
    }
}

} // namespace
