#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "baselib/math/trackformulas.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/tests/datafile/testfolder.h"

#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

// Trips of the fixture opened as data sets. Station trips: they open without a-priori block.
class DataSetCorrectionsTest : public VTestFolder
{
protected:
    VSyntheticTrip WriteTrip(VSyntheticTripSpec spec, const std::string& name = "trip.t6f")
    {
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        return WriteSyntheticTrip(Path(name), spec);
    }

    // A noise-free trip of the length (four frames a metre) from coordinate 1000 m.
    VSyntheticTrip WriteShortTrip(const std::string& name = "trip.t6f")
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.startCoordinate = 1000;
        spec.noiseScale = 0;
        return WriteTrip(spec, name);
    }

    static std::unique_ptr<VDataSet> Open(const VSyntheticTrip& trip, int mode = 2)
    {
        auto dataSet = std::make_unique<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), mode);
        EXPECT_TRUE(dataSet->IsOpen());
        return dataSet;
    }

    // The same held by a shared pointer, as the curve list edits need it.
    static boost::shared_ptr<VDataSet> OpenShared(const VSyntheticTrip& trip, int mode = 2)
    {
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), mode);
        EXPECT_TRUE(dataSet->IsOpen());
        return dataSet;
    }

    // Puts coordinates of the given values over the trip's (loaded) coordinates.
    static void SetCoordinates(VDataSet& dataSet, const std::vector<double>& values)
    {
        VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
        coordinates.Create(values.size(), 1, 0.0);
        for (std::size_t i = 0; i < values.size(); ++i)
            coordinates.GetItem(i) = values[i];
        dataSet.SetLoaded(ABS_COORD);
    }

    // A course of 0 up to the frame, then `turn` radians to the last frame.
    static void SetTurningCourse(VDataSet& dataSet, std::size_t count, std::size_t from, float turn)
    {
        VParameter& course = dataSet.GetParameter(COURSE);
        course.Create(count, 1, 0.0f);
        for (std::size_t i = from; i < count; ++i)
            course.GetItem(i) = turn;
        dataSet.SetLoaded(COURSE);
    }

    static std::vector<double> Steps(std::size_t count, double step)
    {
        std::vector<double> values(count);
        for (std::size_t i = 0; i < count; ++i)
            values[i] = double(i) * step;
        return values;
    }

    static std::wstring LastHistoryText(VDataSet& dataSet)
    {
        VHistory& history = dataSet.GetHistory();
        return history.GetCount() == 0 ? L"" : history.GetItem(history.GetCount() - 1).GetText();
    }

    static std::vector<float> Values(VParameter& parameter)
    {
        std::vector<float> values(parameter.GetCount());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = parameter.GetItem(i);
        return values;
    }
};

// A curve whose plan and level marks stand at the frames, 0 at the ends and 100 inside.
VCurve MakeCurve(std::vector<std::uint64_t> frames)
{
    VCurve curve;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const double value = i == 0 || i + 1 == frames.size() ? 0 : 100;
        curve.AddPlanMark(frames[i], value);
        curve.AddLevelMark(frames[i], value);
    }
    return curve;
}

} // namespace

// Coordinates 0..2000 m in 2001 frames: a shift adds to every frame, a stretch of m/km or of
// mm/frame adds in proportion to the frame. The coordinates are marked changed, the history gets
// no record, and the save writes the corrected coordinates.
TEST_F(DataSetCorrectionsTest, CoordinateShiftAndStretch)
{
    struct VCase
    {
        const char* name;
        std::function<bool(VDataSet&)> correct;
        double frame1000;
        double last;
    };
    const std::vector<VCase> cases = {
        {"Shift", [](VDataSet& d) { return d.CorrectCoordinates(10, 0); }, 1010, 2010},
        {"StretchPerKilometre", [](VDataSet& d) { return d.CorrectCoordinates(0, 1); }, 1001, 2002},
        {"ShiftAndStretch", [](VDataSet& d) { return d.CorrectCoordinates(-5, 2); }, 997, 1999},
        {"StretchPerFrame", [](VDataSet& d) { return d.ScaleCoordinates(1); }, 1001, 2002},
        {"ShrinkPerFrame", [](VDataSet& d) { return d.ScaleCoordinates(-1); }, 999, 1998},
        {"ShiftOnly", [](VDataSet& d) { return d.ShiftCoordinates(10); }, 1010, 2010},
    };
    const VSyntheticTrip trip = WriteShortTrip();
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto d = Open(trip);
        SetCoordinates(*d, Steps(2001, 1.0));
        ASSERT_TRUE(c.correct(*d));
        const VTemplateParameter<double>& x = d->GetAbsCoord();
        ASSERT_EQ(x.GetCount(), 2001u);
        EXPECT_NEAR(x.GetItem(1000), c.frame1000, 1e-9);
        EXPECT_NEAR(x.GetItem(2000), c.last, 1e-9);
        EXPECT_EQ(d->GetChangedCodes(), std::set<std::int32_t>{ABS_COORD});
        EXPECT_EQ(d->GetHistory().GetCount(), 0u);
    }

    auto d = Open(trip);
    ASSERT_TRUE(d->CorrectCoordinates(0, 1));
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    d.reset();
    auto reopened = Open(trip);
    ASSERT_TRUE(reopened->Load(ABS_COORD));
    const double end = 1000 + syntheticFrameStep * double(trip.frameCount - 1);
    EXPECT_NEAR(reopened->GetAbsCoord().GetItem(trip.frameCount - 1), end + (end - 1000) / 1000, 1e-9);
}

// Under a stretch the curves keep their frames, and their inner plan marks are scaled so that
// the turn they give over the new coordinates still equals the change of the course.
TEST_F(DataSetCorrectionsTest, CurvesFollowTheCourseUnderAStretch)
{
    auto d = Open(WriteShortTrip());
    SetCoordinates(*d, Steps(2001, 1.0));
    // Marks 0, 100, 100, 0 over 20 + 60 + 20 m turn by (1000 + 6000 + 1000) / 50000 = 0.16 rad.
    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES})
    {
        d->GetCurveList(code).Assign({MakeCurve({100, 120, 180, 200})}, 2001);
        d->SetLoaded(code);
    }
    SetTurningCourse(*d, 2001, 200, 0.16f);

    ASSERT_TRUE(d->ScaleCoordinates(-1)); // every metre becomes 0.999 m
    // The course holds 0.16 as a float.
    const double fitted = 100 / 0.999 * (0.16f / 0.16);
    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES})
    {
        const VCurve& curve = d->GetCurveList(code).GetItem(0);
        ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
        EXPECT_EQ(curve.GetPlanMark(1).index, 120u);
        EXPECT_NEAR(curve.GetPlanMark(1).value, fitted, 1e-4);
        EXPECT_NEAR(curve.GetPlanMark(2).value, fitted, 1e-4);
        EXPECT_EQ(curve.GetPlanMark(0).value, 0);
        EXPECT_EQ(curve.GetPlanMark(3).value, 0);
        EXPECT_EQ(curve.GetLevelMark(1).value, 100);
        EXPECT_TRUE(d->IsChanged(code));
    }
}

// A shift moves every frame by the same distance: the curves keep their plan marks as they are,
// even where those marks turn by another angle than the course.
TEST_F(DataSetCorrectionsTest, ShiftLeavesThePlanMarksAsTheyAre)
{
    auto d = Open(WriteShortTrip());
    SetCoordinates(*d, Steps(2001, 1.0));
    d->GetCurveList(CURVE_MARKS).Assign({MakeCurve({100, 120, 180, 200})}, 2001);
    d->SetLoaded(CURVE_MARKS);
    // The marks turn by 0.16 rad, the course by twice that.
    SetTurningCourse(*d, 2001, 200, 0.32f);

    ASSERT_TRUE(d->ShiftCoordinates(10));
    const VCurve& curve = d->GetCurveList(CURVE_MARKS).GetItem(0);
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    EXPECT_EQ(curve.GetPlanMark(1).value, 100);
    EXPECT_EQ(curve.GetPlanMark(2).value, 100);
    EXPECT_NEAR(d->GetAbsCoord().GetItem(2000), 2010, 1e-9);
    EXPECT_TRUE(d->IsChanged(CURVE_MARKS));
}

// The profile marks take the profile's height at their frames; what was computed from them goes.
TEST_F(DataSetCorrectionsTest, ProfileMarkHeights)
{
    auto d = Open(WriteShortTrip());
    // A profile not loaded yet is computed from the gradient first.
    EXPECT_TRUE(d->UpdateProfileMarkHeights());
    EXPECT_TRUE(d->IsLoaded(PROFILE));
    d->Unload(PROFILE);
    VParameter& profile = d->GetParameter(PROFILE);
    profile.Create(2000, 1, 0.0f);
    for (std::size_t i = 0; i < 2000; ++i)
        profile.GetItem(i) = float(i) / 10;
    d->SetLoaded(PROFILE);
    d->SetLoaded(APROX_PROFILE);
    d->GetProfileMarks().Add(VProfileMark{100, 0, 7, false});
    d->GetProfileMarks().Add(VProfileMark{1500, 0, 7, true});
    ASSERT_TRUE(d->UpdateProfileMarkHeights());
    EXPECT_FLOAT_EQ(d->GetProfileMarks().GetItem(0).height, 10);
    EXPECT_FLOAT_EQ(d->GetProfileMarks().GetItem(1).height, 150);
    EXPECT_FALSE(d->IsLoaded(APROX_PROFILE));
    EXPECT_EQ(d->GetChangedCodes(), std::set<std::int32_t>{PROF_MARKS});
}

// The old incomplete-curve sections go; an end stretch becomes one when the course turns over it
// by more than the smallest curve angle in whole minutes (30.7 + 10 without high speeds: 40).
TEST_F(DataSetCorrectionsTest, IncompleteCurvesAtTheEnds)
{
    auto d = Open(WriteShortTrip());
    const auto radians = [](double minutes) { return float(minutes / 60 * std::numbers::pi / 180); };
    VParameter& course = d->GetParameter(COURSE);
    course.Create(2000, 1, 0.0f);
    for (std::size_t i = 100; i < 1999; ++i)
        course.GetItem(i) = radians(40.5);
    course.GetItem(1999) = radians(40.5 + 39.5);
    d->SetLoaded(COURSE);
    d->GetSideways().Assign({}, 2000);
    d->GetSideways().Add(VSideway{500, 600, 2});
    d->GetSideways().Add(VSideway{700, 800, 3});
    VCalcOptions options;
    options.GetOption(L"MIN_CURVE_ANGLE").SetValue(L"30.7");

    EXPECT_FALSE(d->MarkIncompleteCurvesAtEnds(100, 2000, options));
    EXPECT_TRUE(d->GetChangedCodes().empty());
    ASSERT_TRUE(d->MarkIncompleteCurvesAtEnds(100, 1900, options));
    const VSidewayList& sections = d->GetSideways();
    ASSERT_EQ(sections.GetCount(), 2u);
    EXPECT_EQ(sections.GetItem(0).kind, 3);
    EXPECT_EQ(sections.GetItem(1).start, 0u);
    EXPECT_EQ(sections.GetItem(1).end, 100u);
    EXPECT_EQ(sections.GetItem(1).kind, 2);
    EXPECT_EQ(d->GetChangedCodes(), std::set<std::int32_t>{SIDEWAYS});

    // A course of less than the angle at both ends only takes the old sections away.
    options.GetOption(L"MIN_CURVE_ANGLE").SetValue(L"31");
    ASSERT_TRUE(d->MarkIncompleteCurvesAtEnds(100, 1900, options));
    ASSERT_EQ(sections.GetCount(), 1u);
    EXPECT_EQ(sections.GetItem(0).kind, 3);
}

// A single frame has no step: it stays; a shift still moves it. Without coordinates nothing is done.
TEST_F(DataSetCorrectionsTest, CoordinateCorrectionsOfDegenerateTrips)
{
    auto d = Open(WriteShortTrip());
    SetCoordinates(*d, {5});
    EXPECT_TRUE(d->CorrectCoordinates(0, 1));
    EXPECT_TRUE(d->ScaleCoordinates(3));
    EXPECT_DOUBLE_EQ(d->GetAbsCoord().GetItem(0), 5);
    EXPECT_TRUE(d->ShiftCoordinates(1));
    EXPECT_DOUBLE_EQ(d->GetAbsCoord().GetItem(0), 6);

    VDataSet closed;
    EXPECT_FALSE(closed.ShiftCoordinates(1));
    EXPECT_FALSE(closed.CorrectCoordinates(1, 1));
    EXPECT_TRUE(closed.GetChangedCodes().empty());
}

// The mean step from the first coordinate on, written into the history with four decimals.
TEST_F(DataSetCorrectionsTest, ConstantStep)
{
    auto d = Open(WriteShortTrip());
    SetCoordinates(*d, {0, 1, 3});
    ASSERT_TRUE(d->SetConstantStep()) << d->GetLastError();
    const VTemplateParameter<double>& x = d->GetAbsCoord();
    EXPECT_DOUBLE_EQ(x.GetItem(0), 0);
    EXPECT_DOUBLE_EQ(x.GetItem(1), 1.5);
    EXPECT_DOUBLE_EQ(x.GetItem(2), 3);
    EXPECT_EQ(LastHistoryText(*d), L"Установка постоянного шага измерений. Новый шаг: 1.5000 м");
    EXPECT_EQ(d->GetChangedCodes(), (std::set<std::int32_t>{ABS_COORD, HISTORY}));

    SetCoordinates(*d, {7});
    EXPECT_FALSE(d->SetConstantStep());
    EXPECT_DOUBLE_EQ(x.GetItem(0), 7);
    EXPECT_EQ(d->GetHistory().GetCount(), 1u);
}

// The line's y at each coordinate goes off the course; the history names the slope.
TEST_F(DataSetCorrectionsTest, CourseDrift)
{
    const VSyntheticTrip trip = WriteShortTrip();
    auto d = Open(trip);
    ASSERT_TRUE(d->Load(KURS));
    const std::vector<float> before = Values(d->GetParameter(KURS));
    // y = 0.001 x + 0.5
    const VLineEquation line = VLineEquation::FromCoefficients(0.001, -1, 0.5);
    ASSERT_TRUE(d->CorrectCourseDrift(line));
    const std::vector<float> after = Values(d->GetParameter(KURS));
    ASSERT_EQ(after.size(), trip.frameCount);
    for (std::size_t i : {std::size_t(0), trip.frameCount / 2, trip.frameCount - 1})
        EXPECT_FLOAT_EQ(after[i], float(before[i] - (0.001 * trip.CoordinateOf(i) + 0.5))) << i;
    EXPECT_EQ(LastHistoryText(*d), L"Поправка увода курсового угла на 0.001000000000");
    EXPECT_EQ(d->GetChangedCodes(), (std::set<std::int32_t>{KURS, HISTORY}));

    // Without a course nothing changes and nothing is recorded.
    VSyntheticTripSpec spec;
    spec.length = 100;
    spec.codes = {ABS_COORD, SPEED, LEVEL};
    auto withoutCourse = Open(WriteTrip(spec, "nocourse.t6f"));
    EXPECT_FALSE(withoutCourse->CorrectCourseDrift(line));
    EXPECT_TRUE(withoutCourse->GetChangedCodes().empty());
    EXPECT_EQ(withoutCourse->GetHistory().GetCount(), 0u);
}

// Scaling, zero correction and swaps change the values, mark what changed and leave one history
// record each; refused ones change nothing and record nothing.
TEST_F(DataSetCorrectionsTest, ParameterCorrections)
{
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 3);
    spec.corrupt.push_back({RICH_LEFT, spec.startCoordinate + 100, 2});
    const VSyntheticTrip trip = WriteTrip(spec);
    const std::wstring level = GetParameterTitle(LEVEL);
    auto d = Open(trip);
    ASSERT_TRUE(d->Load(LEVEL));
    const std::vector<float> original = Values(d->GetParameter(LEVEL));
    const std::size_t frame = trip.curves.at(0).bodyFirst;
    ASSERT_NE(original[frame], 0.0f);

    ASSERT_TRUE(d->ScaleParameter(LEVEL, 2));
    EXPECT_FLOAT_EQ(d->GetParameter(LEVEL).GetItem(frame), 2 * original[frame]);
    EXPECT_EQ(LastHistoryText(*d), L"Масштабирование параметра \"" + level + L"\" на 2.00");
    ASSERT_TRUE(d->ScaleParameter(LEVEL, 1));
    EXPECT_EQ(LastHistoryText(*d), L"Масштабирование параметра \"" + level + L"\" на 1.00");
    ASSERT_TRUE(d->CorrectZero(LEVEL, 1.5, L"по прямым"));
    EXPECT_FLOAT_EQ(d->GetParameter(LEVEL).GetItem(frame), 2 * original[frame] + 1.5f);
    EXPECT_EQ(LastHistoryText(*d), L"Коррекция нуля \"" + level + L"\" на 1.50 по прямым");
    EXPECT_EQ(d->GetChangedCodes(), (std::set<std::int32_t>{LEVEL, HISTORY}));
    EXPECT_EQ(d->GetHistory().GetCount(), 3u);

    // A parameter the trip does not hold, and pairs of different groups.
    EXPECT_FALSE(d->CorrectZero(TEMP_LEFT, 1, L""));
    EXPECT_FALSE(d->SwapParameters(RICH_LEFT, GPS_LATITUDE));
    EXPECT_FALSE(d->SwapParameters(ZAZOR_LEFT, LEVEL));
    EXPECT_EQ(d->GetHistory().GetCount(), 3u);
    EXPECT_EQ(d->GetChangedCodes(), (std::set<std::int32_t>{LEVEL, HISTORY}));

    ASSERT_TRUE(d->Load(RICH_LEFT) && d->Load(RICH_RIGHT));
    const std::vector<float> left = Values(d->GetParameter(RICH_LEFT));
    const std::vector<float> right = Values(d->GetParameter(RICH_RIGHT));
    const std::size_t corrupt = trip.corrupt.back().first;
    ASSERT_TRUE(d->GetParameter(RICH_LEFT).IsCorrupt(corrupt));
    ASSERT_FALSE(d->GetParameter(RICH_RIGHT).IsCorrupt(corrupt));
    ASSERT_TRUE(d->SwapParameters(RICH_LEFT, RICH_RIGHT));
    EXPECT_EQ(Values(d->GetParameter(RICH_LEFT)), right);
    EXPECT_EQ(Values(d->GetParameter(RICH_RIGHT)), left);
    EXPECT_FALSE(d->GetParameter(RICH_LEFT).IsCorrupt(corrupt));
    EXPECT_TRUE(d->GetParameter(RICH_RIGHT).IsCorrupt(corrupt));
    EXPECT_EQ(LastHistoryText(*d), L"Переставлены параметры " + GetParameterTitle(RICH_LEFT) + L" и " +
                                       GetParameterTitle(RICH_RIGHT));
    EXPECT_EQ(d->GetChangedCodes(), (std::set<std::int32_t>{CORRUPT, HISTORY, LEVEL, RICH_LEFT, RICH_RIGHT}));

    // The swapped flags reach the file's flag words.
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    d.reset();
    auto reopened = Open(trip);
    ASSERT_TRUE(reopened->Load(RICH_RIGHT) && reopened->Load(RICH_LEFT));
    EXPECT_TRUE(reopened->GetParameter(RICH_RIGHT).IsCorrupt(corrupt));
    EXPECT_FALSE(reopened->GetParameter(RICH_LEFT).IsCorrupt(corrupt));
    EXPECT_EQ(Values(reopened->GetParameter(RICH_LEFT)), right);
}

// Pairs of one group change places: two double channels, two gap lists whole, and a measured
// with a derived float channel of the same length.
TEST_F(DataSetCorrectionsTest, SwapsWithinEachGroup)
{
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 3);
    spec.codes.push_back(GPS_LATITUDE);
    spec.codes.push_back(GPS_LONGITUDE);
    auto d = Open(WriteTrip(spec));
    const auto doubles = [&](std::int32_t code)
    {
        const VTemplateParameter<double>& values = d->GetDoubleParameter(code);
        std::vector<double> copy(values.GetCount());
        for (std::size_t i = 0; i < copy.size(); ++i)
            copy[i] = values.GetItem(i);
        return copy;
    };
    ASSERT_TRUE(d->Load(GPS_LATITUDE) && d->Load(GPS_LONGITUDE)) << d->GetLastError();
    const std::vector<double> latitude = doubles(GPS_LATITUDE);
    const std::vector<double> longitude = doubles(GPS_LONGITUDE);
    ASSERT_NE(latitude, longitude);
    ASSERT_TRUE(d->SwapParameters(GPS_LATITUDE, GPS_LONGITUDE));
    EXPECT_EQ(doubles(GPS_LATITUDE), longitude);
    EXPECT_EQ(doubles(GPS_LONGITUDE), latitude);
    EXPECT_TRUE(d->IsChanged(GPS_LATITUDE) && d->IsChanged(GPS_LONGITUDE));

    std::vector<float> left(d->GetFrameCount(), -1.0f);
    std::vector<float> right = left;
    left[20] = 5;
    right[30] = 7;
    d->GetZazorList(ZAZOR_LEFT).FromChannel(left, nullptr);
    d->GetZazorList(ZAZOR_RIGHT).FromChannel(right, nullptr);
    ASSERT_TRUE(d->SwapParameters(ZAZOR_LEFT, ZAZOR_RIGHT));
    ASSERT_EQ(d->GetZazorList(ZAZOR_LEFT).GetCount(), 1u);
    EXPECT_EQ(d->GetZazorList(ZAZOR_LEFT).GetItem(0).frameIndex, 30u);
    ASSERT_EQ(d->GetZazorList(ZAZOR_RIGHT).GetCount(), 1u);
    EXPECT_EQ(d->GetZazorList(ZAZOR_RIGHT).GetItem(0).frameIndex, 20u);
    EXPECT_EQ(LastHistoryText(*d), L"Переставлены параметры " + GetParameterTitle(ZAZOR_LEFT) + L" и " +
                                       GetParameterTitle(ZAZOR_RIGHT));

    ASSERT_TRUE(d->Load(LEVEL) && d->Load(MID_LEVEL)) << d->GetLastError();
    const std::vector<float> level = Values(d->GetParameter(LEVEL));
    const std::vector<float> meanLevel = Values(d->GetParameter(MID_LEVEL));
    ASSERT_TRUE(d->SwapParameters(LEVEL, MID_LEVEL));
    EXPECT_EQ(Values(d->GetParameter(LEVEL)), meanLevel);
    EXPECT_EQ(Values(d->GetParameter(MID_LEVEL)), level);
    // A float channel does not go with a double one.
    EXPECT_FALSE(d->SwapParameters(LEVEL, GPS_LATITUDE));
}

// An edit of a trip whose history was never loaded keeps the stored history: the saved history
// is the stored records followed by the new one.
TEST_F(DataSetCorrectionsTest, EditsKeepTheStoredHistory)
{
    const VSyntheticTrip trip = WriteShortTrip();
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VHistory stored;
        ASSERT_TRUE(stored.Add(file, OPERATION_FILE_CREATED, L"Файл создан программой live-3.12.4"));
        ASSERT_TRUE(stored.Save(file));
    }
    auto d = Open(trip);
    ASSERT_TRUE(d->ScaleParameter(LEVEL, 1));
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    d.reset();

    auto reopened = Open(trip);
    ASSERT_TRUE(reopened->Load(HISTORY));
    VHistory& history = reopened->GetHistory();
    ASSERT_EQ(history.GetCount(), 2u);
    EXPECT_EQ(history.GetItem(0).code, OPERATION_FILE_CREATED);
    EXPECT_EQ(history.GetItem(1).GetText(), L"Масштабирование параметра \"" + GetParameterTitle(LEVEL) + L"\" на 1.00");
}

// The curvature from both alignment channels, the course summed from it from 0 on a trip without
// course, and the mean curvature, with one history record.
TEST_F(DataSetCorrectionsTest, CourseFromAlignment)
{
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 5);
    spec.codes = {ABS_COORD, SPEED, RICH_LEFT, RICH_RIGHT, CORRUPT_BLOCK};
    spec.noiseScale = 0;
    spec.defects.clear();
    spec.corrupt = {{RICH_RIGHT, spec.startCoordinate + 200, 1}};
    const VSyntheticTrip trip = WriteTrip(spec);
    auto d = Open(trip);
    ASSERT_TRUE(d->RestoreCourseFromRich()) << d->GetLastError();

    VParameter& left = d->GetParameter(RICH_LEFT);
    VParameter& right = d->GetParameter(RICH_RIGHT);
    VParameter& curv = d->GetParameter(CURV);
    VParameter& course = d->GetParameter(KURS);
    ASSERT_EQ(curv.GetCount(), trip.frameCount);
    ASSERT_EQ(course.GetCount(), trip.frameCount);
    ASSERT_EQ(d->GetParameter(MID_CURV).GetCount(), trip.frameCount);
    double expected = 0;
    for (std::size_t i = 0; i < trip.frameCount; ++i)
    {
        const double c = (RichToCurvature(left.GetItem(i)) + RichToCurvature(right.GetItem(i))) / 2;
        ASSERT_FLOAT_EQ(curv.GetItem(i), float(c)) << i;
        if (i > 0)
            expected += (double(curv.GetItem(i)) + curv.GetItem(i - 1)) * syntheticFrameStep / 100000;
    }
    EXPECT_EQ(course.GetItem(0), 0.0f);
    EXPECT_NEAR(course.GetItem(trip.frameCount - 1), expected, 1e-6);
    EXPECT_NE(expected, 0.0);
    const std::size_t corrupt = trip.corrupt.at(0).first;
    EXPECT_TRUE(curv.IsCorrupt(corrupt));
    EXPECT_FALSE(curv.IsCorrupt(corrupt - 1));
    const std::size_t body = trip.curves.at(0).bodyFirst + 200;
    EXPECT_NEAR(d->GetParameter(MID_CURV).GetItem(body), curv.GetItem(body), 0.05 * std::abs(curv.GetItem(body)));
    EXPECT_EQ(LastHistoryText(*d), L"Курс и кривизна восстановлены по измерениям рихтовки");
    EXPECT_EQ(d->GetChangedCodes(), (std::set<std::int32_t>{KURS, CURV, MID_CURV, HISTORY}));
}

// The listed codes of the blocks a file holds: the measured channels, the satellite channels,
// the speed; the clocks and the distance counter are not listed.
TEST_F(DataSetCorrectionsTest, StoredParameterCodesAreTheListedOnesOfTheFile)
{
    VSyntheticTripSpec spec;
    spec.length = 200;
    for (const auto& more : {VSyntheticTripSpec::PositionCodes(), VSyntheticTripSpec::ProfileCodes(),
                             VSyntheticTripSpec::ClockCodes(), std::vector<std::int32_t>{TEMP_LEFT, DPP}})
        spec.codes.insert(spec.codes.end(), more.begin(), more.end());
    const VSyntheticTrip trip = WriteTrip(spec);
    const std::set<std::int32_t> listed = {SPEED,     KURS,     GRADIENT,  LEVEL,        CURV,         WIDTH,
                                           PIT_LEFT,  PIT_RIGHT, RICH_LEFT, RICH_RIGHT,   TEMP_LEFT,    LATITUDE,
                                           LONGITUDE, TANGAGE,  GPS_TIME,  GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE};
    EXPECT_EQ(Open(trip, 1)->GetStoredParameterCodes(), listed);
    EXPECT_TRUE(VDataSet().GetStoredParameterCodes().empty());
}

// The stored measured codes, and the deletion of a block: refused for a computed code, done for
// a stored one, which is then neither in the file nor in memory.
TEST_F(DataSetCorrectionsTest, StoredCodesAndDeletion)
{
    const VSyntheticTrip trip = WriteShortTrip();
    auto d = Open(trip);
    const std::set<std::int32_t> measured = {SPEED,    KURS,      GRADIENT,  LEVEL, CURV, WIDTH,
                                             PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT};
    EXPECT_EQ(d->GetStoredMeasuredCodes(), measured);
    EXPECT_TRUE(d->CanReadBlock(LEVEL));
    EXPECT_FALSE(d->CanReadBlock(MID_LEVEL));

    EXPECT_FALSE(d->DeleteParameter(MID_LEVEL));
    EXPECT_FALSE(d->DeleteParameter(TEMP_LEFT));
    ASSERT_TRUE(d->Load(LEVEL));
    ASSERT_TRUE(d->DeleteParameter(LEVEL));
    EXPECT_FALSE(d->IsLoaded(LEVEL));
    EXPECT_EQ(d->GetParameter(LEVEL).GetCount(), 0u);
    std::set<std::int32_t> rest = measured;
    rest.erase(LEVEL);
    EXPECT_EQ(d->GetStoredMeasuredCodes(), rest);
    EXPECT_TRUE(d->CreateGenericParameter(LEVEL));
    EXPECT_FALSE(d->CreateGenericParameter(MID_LEVEL));
    d.reset();
    EXPECT_EQ(Open(trip)->GetStoredMeasuredCodes(), rest);
    EXPECT_TRUE(VDataSet().GetStoredMeasuredCodes().empty());
}

namespace {

// Three marked curves, the middle one being marked, a straight mark after it and two
// side-track sections between it and the next: an ordinary section (kind 3) and a crossover.
class MarkPlacementTest : public DataSetCorrectionsTest
{
protected:
    void SetUp() override
    {
        DataSetCorrectionsTest::SetUp();
        d = Open(WriteShortTrip());
        ASSERT_EQ(d->GetFrameCount(), 2000u);
        VCurveList& curves = d->GetCurveList(CURVE_MARKS);
        curves.Add(MakeCurve({100, 120, 180, 200}));
        curves.Add(MakeCurve({400, 420, 480, 500}));
        curves.Add(MakeCurve({800, 820, 880, 900}));
        curves.SetActiveCurve(1);
        d->GetLineMarks().Add(VLineMark{550});
        d->GetSideways().Assign({}, 2000);
        d->GetSideways().Add(VSideway{600, 650, 3});
        d->GetSideways().Add(VSideway{700, 750, 1});
    }

    std::unique_ptr<VDataSet> d;
};

} // namespace

TEST_F(MarkPlacementTest, LevelMarks)
{
    struct VCase
    {
        std::uint64_t frame;
        bool allowed;
    };
    // Other curves' spans, sections (ends excluded) and the neighbours' marks as bounds.
    for (const VCase& c : std::vector<VCase>{{50, false},
                                             {150, false},
                                             {200, false},
                                             {201, true},
                                             {450, true},
                                             {560, true},
                                             {600, true},
                                             {601, false},
                                             {650, true},
                                             {725, false},
                                             {799, true},
                                             {800, false},
                                             {950, false}})
        EXPECT_EQ(d->IsLevelMarkAllowed(c.frame, CURVE_MARKS), c.allowed) << c.frame;
    // Without an active curve only spans and sections count.
    d->GetCurveList(CURVE_MARKS).ApplyActiveCurve();
    EXPECT_TRUE(d->IsLevelMarkAllowed(950, CURVE_MARKS));
    EXPECT_FALSE(d->IsLevelMarkAllowed(450, CURVE_MARKS));
    EXPECT_TRUE(d->IsLevelMarkAllowed(450, MODEL_CURVES));
    EXPECT_THROW(d->IsLevelMarkAllowed(450, LEVEL), VException);
}

TEST_F(MarkPlacementTest, PlanMarks)
{
    struct VCase
    {
        std::uint64_t frame;
        bool allowed;
    };
    // Only crossover and incomplete-curve sections block; a straight mark between the frame and
    // the curve does.
    for (const VCase& c : std::vector<VCase>{
             {200, false}, {201, true}, {350, true}, {540, true}, {550, false}, {625, false}, {725, false}, {800, false}})
        EXPECT_EQ(d->IsPlanMarkAllowed(c.frame, CURVE_MARKS), c.allowed) << c.frame;
    // Without the straight mark, the section of kind 3 does not block; the crossover does.
    d->GetLineMarks().Clear();
    EXPECT_TRUE(d->IsPlanMarkAllowed(625, CURVE_MARKS));
    EXPECT_FALSE(d->IsPlanMarkAllowed(725, CURVE_MARKS));
    EXPECT_TRUE(d->IsPlanMarkAllowed(750, CURVE_MARKS));
}

TEST_F(MarkPlacementTest, LineMarks)
{
    EXPECT_FALSE(d->IsLineMarkAllowed(300)); // a curve is being marked
    d->GetCurveList(CURVE_MARKS).ApplyActiveCurve();
    for (const auto& [frame, allowed] : std::vector<std::pair<std::uint64_t, bool>>{
             {300, true}, {400, true}, {401, false}, {499, false}, {500, true}, {625, false}, {650, true}})
        EXPECT_EQ(d->IsLineMarkAllowed(frame), allowed) << frame;
    d->GetCurveList(MODEL_CURVES).Add(MakeCurve({280, 290, 310, 320}));
    EXPECT_FALSE(d->IsLineMarkAllowed(300));
}

// Profile marks stand at least 5 m apart (20 frames); a moved mark is not compared with itself.
TEST_F(MarkPlacementTest, ProfileMarks)
{
    d->GetProfileMarks().Add(VProfileMark{1000});
    EXPECT_FALSE(d->CanAddProfileMark(1000));
    EXPECT_FALSE(d->CanAddProfileMark(1019)); // 4.75 m
    EXPECT_TRUE(d->CanAddProfileMark(1020));  // 5 m
    EXPECT_FALSE(d->CanAddProfileMark(981));
    EXPECT_TRUE(d->CanAddProfileMark(980));
    EXPECT_TRUE(d->CanMoveProfileMark(1005, 0));
    d->GetProfileMarks().Add(VProfileMark{1040});
    EXPECT_FALSE(d->CanMoveProfileMark(1025, 0));
    EXPECT_TRUE(d->CanMoveProfileMark(1020, 0));
}

// A section of a blocking kind may not touch a curve's marks, a straight mark or another blocking
// section, ends included; other kinds go anywhere. Declared sections go after the stored ones.
TEST_F(MarkPlacementTest, SideTrackDeclaration)
{
    const VTemplateParameter<double>& x = d->GetAbsCoord();
    const auto at = [&](std::uint64_t frame) { return x.GetItem(frame); };
    struct VCase
    {
        std::uint64_t start;
        std::uint64_t end;
        std::int32_t kind;
        bool allowed;
    };
    for (const VCase& c : std::vector<VCase>{{150, 160, 0, true},
                                             {150, 160, 3, true},
                                             {200, 250, 1, false},
                                             {50, 100, 2, false},
                                             {520, 550, 2, false},
                                             {551, 599, 2, true},
                                             {551, 600, 1, true},
                                             {551, 700, 1, false},
                                             {910, 1000, 1, true}})
        EXPECT_EQ(d->CanDeclareSideway(c.start, c.end, CURVE_MARKS, c.kind), c.allowed) << c.start << "-" << c.end;

    // A curve of the model list blocks as well.
    d->GetCurveList(MODEL_CURVES).Add(MakeCurve({950, 960, 970, 980}));
    try
    {
        d->DeclareSideway(at(910), at(1000), 1);
        FAIL() << "no exception";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Невозможно объявить участок съездом на боковой путь или неполной кривой. "
                                  L"Пересечение с кривой, меткой на прямой, съездом на боковой путь или неполной "
                                  L"кривой.");
    }
    EXPECT_EQ(d->GetSideways().GetCount(), 2u);

    // The file holds no sections: the list starts with the declared one and is saved; the next
    // declaration keeps it.
    const VSyntheticTrip trip = WriteShortTrip("fresh.t6f");
    auto fresh = Open(trip);
    fresh->DeclareSideway(at(910), at(1000), 2);
    ASSERT_EQ(fresh->GetSideways().GetCount(), 1u);
    EXPECT_EQ(fresh->GetSideways().GetItem(0).start, 910u);
    EXPECT_EQ(fresh->GetSideways().GetItem(0).end, 1000u);
    EXPECT_EQ(fresh->GetChangedCodes(), std::set<std::int32_t>{SIDEWAYS});
    ASSERT_TRUE(fresh->Save()) << fresh->GetLastError();
    fresh->Unload(VDataSet::ALL_CODES);
    fresh->DeclareSideway(at(100), at(200), 1);
    ASSERT_TRUE(fresh->Save()) << fresh->GetLastError();
    fresh.reset();
    auto reopened = Open(trip);
    ASSERT_TRUE(reopened->Load(SIDEWAYS));
    const VSidewayList& stored = reopened->GetSideways();
    // Both sections are kept, read back in the order of their first frames.
    ASSERT_EQ(stored.GetCount(), 2u);
    EXPECT_EQ(stored.GetItem(0).start, 100u);
    EXPECT_EQ(stored.GetItem(0).end, 200u);
    EXPECT_EQ(stored.GetItem(0).kind, 1);
    EXPECT_EQ(stored.GetItem(1).start, 910u);
    EXPECT_EQ(stored.GetItem(1).kind, 2);
}

namespace {

using namespace curvetrip;

// The trip of the curve tests (one curve, stored among the marked curves) with a-priori speeds
// of 120/80 km/h over it, opened and held by a shared pointer, the course taken from the measured
// one. The calculation options count as loaded, as the speeds of model curves need them.
class CurveListEditTest : public DataSetCorrectionsTest
{
protected:
    void SetUp() override
    {
        DataSetCorrectionsTest::SetUp();
        trip = WriteSyntheticTrip(Path("curve.t6f"), Spec());
        Reopen();
    }

    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.speedZones = {{1000, 1800, 120, 80, 0}};
        return spec;
    }

    // Opens the trip again as d; the data set before lets the file go first.
    void Reopen()
    {
        d.reset();
        d = OpenShared(trip);
        EXPECT_TRUE(d->Load(APRINFO));
        EXPECT_TRUE(LoadCourseFromKurs(*d));
    }

    // Side-track sections and straight marks entered as loaded.
    void PutSideways(const std::vector<VSideway>& sections)
    {
        d->GetSideways().Assign(sections, trip.frameCount);
        d->SetLoaded(SIDEWAYS);
    }
    void PutLineMarks(const std::vector<VLineMark>& marks)
    {
        d->GetLineMarks().Assign(marks, trip.frameCount);
        d->SetLoaded(LINE_MARKS);
    }

    std::uint64_t LastFrame() const { return trip.frameCount - 1; }

    VSyntheticTrip trip;
    boost::shared_ptr<VDataSet> d;
    const VNormOptions options{L"ГН-515"};
};

std::vector<std::uint64_t> PlanFrames(const VCurve& curve)
{
    std::vector<std::uint64_t> frames;
    for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
        frames.push_back(curve.GetPlanMark(i).index);
    return frames;
}

} // namespace

// The stretch of the stored marked curve is taken in that list: nothing is marked there. In the
// empty model list the curve is marked where it lies, with its curvature and elevation, the speeds
// of the a-priori information, and saved.
TEST_F(CurveListEditTest, MarkCurveMarksTheCurveOfTheStretch)
{
    ASSERT_TRUE(d->Load(CURVE_MARKS));
    d->MarkCurve(0, LastFrame(), CURVE_MARKS);
    EXPECT_EQ(d->GetCurveList(CURVE_MARKS).GetCount(), 1u);
    EXPECT_TRUE(d->GetChangedCodes().empty());

    // The last frame is clamped to the trip.
    d->MarkCurve(0, std::numeric_limits<std::uint64_t>::max(), MODEL_CURVES);
    const VCurveList& model = d->GetCurveList(MODEL_CURVES);
    ASSERT_EQ(model.GetCount(), 1u);
    const VCurve& curve = model.GetItem(0);
    EXPECT_TRUE(curve.isModel);
    EXPECT_TRUE(curve.CheckMarks(true));
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    const std::uint64_t expected[] = {ENTRY_START, ARC_START, ARC_END, EXIT_END};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(double(curve.GetPlanMark(i).index), double(expected[i]), 20) << i; // 5 m
    EXPECT_NEAR(curve.GetPlanMark(1).value, CURVATURE, CURVATURE * 0.05);
    EXPECT_EQ(curve.GetLevelMark(1).value, ELEVATION);
    EXPECT_EQ(curve.speeds.GetSpeed(SPEED_PASSENGER), 120);
    EXPECT_EQ(curve.speeds.GetSpeed(SPEED_FREIGHT), 80);
    EXPECT_EQ(curve.speeds.GetSpeed(SPEED_AVERAGE_FREIGHT), 60);
    EXPECT_EQ(d->GetChangedCodes(), std::set<std::int32_t>{MODEL_CURVES});

    const std::vector<std::uint64_t> frames = PlanFrames(curve);
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    Reopen();
    ASSERT_TRUE(d->Load(MODEL_CURVES));
    ASSERT_EQ(d->GetCurveList(MODEL_CURVES).GetCount(), 1u);
    EXPECT_EQ(PlanFrames(d->GetCurveList(MODEL_CURVES).GetItem(0)), frames);
}

// The ends of the stretch move inwards past refused frames; a stretch with no frame left, or with
// a refused frame between its ends, and a curve over a straight mark add nothing.
TEST_F(CurveListEditTest, MarkCurveRefusals)
{
    struct VCase
    {
        const char* name;
        std::vector<VSideway> sections;
        std::vector<VLineMark> lineMarks;
        std::uint64_t first;
        std::uint64_t last;
        bool marked;
    };
    const std::vector<VCase> cases = {
        {"StartInACrossover", {{400, 700, 1}}, {}, 500, 3199, true},
        {"EndInAnIncompleteCurve", {{2500, 3199, 2}}, {}, 0, 3000, true},
        {"WholeStretchInACrossover", {{400, 700, 1}}, {}, 500, 650, false},
        {"CrossoverInside", {{1400, 1500, 1}}, {}, 0, 3199, false},
        {"OrdinarySectionInside", {{1400, 1500, 3}}, {}, 0, 3199, true},
        {"StraightMarkUnderTheCurve", {}, {{1400}}, 0, 3199, false},
        {"StraightMarkAside", {}, {{3000}}, 0, 3199, true},
        {"FirstPastTheTrip", {}, {}, 3200, 4000, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reopen();
        PutSideways(c.sections);
        PutLineMarks(c.lineMarks);
        d->MarkCurve(c.first, c.last, MODEL_CURVES);
        const VCurveList& model = d->GetCurveList(MODEL_CURVES);
        EXPECT_EQ(model.GetCount(), c.marked ? 1u : 0u);
        EXPECT_EQ(d->IsChanged(MODEL_CURVES), c.marked);
        if (c.marked && model.GetCount() == 1)
        {
            const VCurve& curve = model.GetItem(0);
            EXPECT_GE(curve.GetPlanMark(0).index, c.first);
            EXPECT_LE(curve.GetPlanMark(3).index, c.last);
        }
    }
}

// A list not loaded yet is read first: a curve marked beside the stored ones is saved with them.
TEST_F(CurveListEditTest, MarkCurveKeepsTheStoredCurves)
{
    VSyntheticTripSpec spec = Spec();
    spec.length = 1400;
    spec.curves.push_back(VSyntheticCurve{1900, 60, 200, 60, 800, 80, 0});
    spec.curveMarkBlocks.clear();
    trip = WriteSyntheticTrip(Path("twocurves.t6f"), spec);
    const std::uint64_t between = 2800; // 1700 m
    Reopen();
    d->MarkCurve(0, between, MODEL_CURVES);
    ASSERT_EQ(d->GetCurveList(MODEL_CURVES).GetCount(), 1u);
    ASSERT_TRUE(d->Save()) << d->GetLastError();

    Reopen();
    d->MarkCurve(between, trip.frameCount - 1, MODEL_CURVES);
    const VCurveList& model = d->GetCurveList(MODEL_CURVES);
    ASSERT_EQ(model.GetCount(), 2u);
    EXPECT_LT(model.GetItem(0).GetPlanMark(3).index, between);
    EXPECT_GT(model.GetItem(1).GetPlanMark(0).index, between);
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    Reopen();
    ASSERT_TRUE(d->Load(MODEL_CURVES));
    EXPECT_EQ(d->GetCurveList(MODEL_CURVES).GetCount(), 2u);
}

// The marked curve copied into the model list replaces the curve being marked there: marks,
// status and comment copied, the model flag set and the speeds taken from the a-priori
// information; the model acceleration and the level difference follow. Copied back, the marked
// copy keeps the model curve's speeds.
TEST_F(CurveListEditTest, CopyCurvesBetweenTheLists)
{
    ASSERT_TRUE(d->Load(LEVEL));
    ASSERT_TRUE(d->Load(CURVE_MARKS));
    VCurve& marked = d->GetCurveList(CURVE_MARKS).GetItem(0);
    marked.status = 2;
    marked.comment = L"мост,радар";
    VCurveList& model = d->GetCurveList(MODEL_CURVES);
    VCurve beingMarked;
    beingMarked.AddPlanMark(2400, 0);
    model.Assign({beingMarked}, trip.frameCount);
    model.SetActiveCurve(0);
    d->SetLoaded(MODEL_CURVES);

    EXPECT_TRUE(d->CopyCurves(MODEL_CURVES));
    ASSERT_EQ(model.GetCount(), 1u);
    EXPECT_EQ(model.GetActiveCurve(), -1);
    const VCurve& copy = model.GetItem(0);
    EXPECT_EQ(PlanFrames(copy), PlanFrames(marked));
    EXPECT_EQ(copy.GetLevelMark(1).value, ELEVATION);
    EXPECT_TRUE(copy.isModel);
    EXPECT_FALSE(marked.isModel);
    EXPECT_EQ(copy.status, 2);
    EXPECT_EQ(copy.comment, L"мост,радар");
    EXPECT_EQ(copy.speeds.GetSpeed(SPEED_PASSENGER), 120);
    EXPECT_EQ(copy.speeds.GetSpeed(SPEED_AVERAGE_FREIGHT), 60);
    EXPECT_EQ(d->GetChangedCodes(), std::set<std::int32_t>{MODEL_CURVES});
    EXPECT_GT(d->GetAnpModel(SPEED_PASSENGER).GetCount(), 0u);
    const VParameter& difference = d->GetParameter(DIFF_LEVEL_MODEL);
    ASSERT_EQ(difference.GetCount(), trip.frameCount);
    const std::size_t body = (ARC_START + ARC_END) / 2;
    EXPECT_NEAR(difference.GetItem(body), d->GetParameter(LEVEL).GetItem(body) - ELEVATION, 1e-3);

    model.GetItem(0).speeds = VSpeeds(70, 50);
    EXPECT_TRUE(d->CopyCurves(CURVE_MARKS));
    const VCurve& back = d->GetCurveList(CURVE_MARKS).GetItem(0);
    EXPECT_FALSE(back.isModel);
    EXPECT_EQ(back.speeds, VSpeeds(70, 50));
    EXPECT_EQ(d->GetChangedCodes(), (std::set<std::int32_t>{CURVE_MARKS, MODEL_CURVES}));
}

// Nothing to copy: the warning is logged and the target keeps its curves (the stored ones, read
// first), marked changed, so that they are written again. The result is the level difference's,
// which cannot be built without the level.
TEST_F(CurveListEditTest, CopyCurvesFromAnEmptySource)
{
    const VDebugLogCapture log;
    ASSERT_FALSE(d->IsLoaded(CURVE_MARKS));
    EXPECT_FALSE(d->CopyCurves(CURVE_MARKS));
    EXPECT_NE(d->GetLastError().find(L"Необходимый параметр не загружен"), std::wstring::npos) << d->GetLastError();
    EXPECT_TRUE(log.Contains(L"Исходная разметка отсутствует"));
    const VCurveList& marked = d->GetCurveList(CURVE_MARKS);
    ASSERT_EQ(marked.GetCount(), 1u);
    EXPECT_EQ(PlanFrames(marked.GetItem(0)), (std::vector<std::uint64_t>{ENTRY_START, ARC_START, ARC_END, EXIT_END}));
    EXPECT_TRUE(d->GetCurveList(MODEL_CURVES).GetCount() == 0);
    EXPECT_EQ(d->GetChangedCodes(), std::set<std::int32_t>{CURVE_MARKS});
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    Reopen();
    ASSERT_TRUE(d->Load(CURVE_MARKS));
    EXPECT_EQ(d->GetCurveList(CURVE_MARKS).GetCount(), 1u);
}

// Without the shared pointer the curve edits throw before changing anything; another code than
// the two curve lists is refused by every curve list edit.
TEST_F(CurveListEditTest, CurveEditsNeedTheSharedPointerAndACurveList)
{
    d.reset();
    auto plain = Open(trip);
    ASSERT_TRUE(LoadCourseFromKurs(*plain));
    EXPECT_THROW(plain->MarkCurve(0, LastFrame(), MODEL_CURVES), boost::bad_weak_ptr);
    EXPECT_THROW(plain->CopyCurves(MODEL_CURVES), boost::bad_weak_ptr);
    EXPECT_EQ(plain->GetCurveList(MODEL_CURVES).GetCount(), 0u);
    EXPECT_TRUE(plain->GetChangedCodes().empty());
    plain.reset();

    Reopen();
    for (const std::function<void()>& edit : std::vector<std::function<void()>>{
             [&] { d->MarkCurve(0, LastFrame(), LEVEL); }, [&] { d->CopyCurves(LEVEL); },
             [&] { d->DeleteCurves(LEVEL); }})
    {
        try
        {
            edit();
            ADD_FAILURE() << "no exception";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
            EXPECT_EQ(e.GetDetails(), L"(29)");
        }
    }
    EXPECT_TRUE(d->GetChangedCodes().empty());
}

// Every curve of the list goes, stored or not, and the save removes the stored ones; the level
// difference and, for the model curves, the model acceleration follow.
TEST_F(CurveListEditTest, DeleteCurves)
{
    ASSERT_TRUE(d->Load(LEVEL));
    const std::size_t body = (ARC_START + ARC_END) / 2;
    const float level = d->GetParameter(LEVEL).GetItem(body);
    ASSERT_TRUE(d->CopyCurves(MODEL_CURVES));
    ASSERT_GT(d->GetAnpModel(SPEED_PASSENGER).GetCount(), 0u);
    d->GetCurveList(CURVE_MARKS).SetActiveCurve(0);

    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES})
    {
        SCOPED_TRACE(code);
        EXPECT_TRUE(d->DeleteCurves(code));
        EXPECT_EQ(d->GetCurveList(code).GetCount(), 0u);
        EXPECT_EQ(d->GetCurveList(code).GetActiveCurve(), -1);
        EXPECT_TRUE(d->IsChanged(code));
        const VParameter& difference = d->GetParameter(code == MODEL_CURVES ? DIFF_LEVEL_MODEL : DIFF_LEVEL);
        ASSERT_EQ(difference.GetCount(), trip.frameCount);
        EXPECT_FLOAT_EQ(difference.GetItem(body), level);
    }
    EXPECT_EQ(d->GetAnpModel(SPEED_PASSENGER).GetCount(), 0u);
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    Reopen();
    EXPECT_FALSE(d->FileHasParameter(CURVE_MARKS));
    EXPECT_FALSE(d->FileHasParameter(MODEL_CURVES));
}

// The straight marks go, stored ones too, and the plan of the curves in use is built again
// without them.
TEST_F(CurveListEditTest, DeleteLineMarks)
{
    PutLineMarks({{200}, {3000}});
    d->MarkChanged(LINE_MARKS);
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    Reopen();
    ASSERT_TRUE(d->FileHasParameter(LINE_MARKS));

    // The trip has no model curves to build the model plan of: the result says so.
    EXPECT_FALSE(d->DeleteLineMarks(MODEL_CURVES));
    EXPECT_NE(d->GetLastError().find(GetParameterTitle(MODEL_CURVES)), std::wstring::npos) << d->GetLastError();
    EXPECT_EQ(d->GetLineMarks().GetCount(), 0u);
    EXPECT_EQ(d->GetChangedCodes(), std::set<std::int32_t>{LINE_MARKS});
    EXPECT_TRUE(d->IsLoaded(MODEL_PLAN_ELEM_LIST));
    EXPECT_TRUE(d->DeleteLineMarks(CURVE_MARKS));
    EXPECT_TRUE(d->IsLoaded(PLAN_OFFSET));
    ASSERT_TRUE(d->Save()) << d->GetLastError();
    Reopen();
    EXPECT_FALSE(d->FileHasParameter(LINE_MARKS));
}
