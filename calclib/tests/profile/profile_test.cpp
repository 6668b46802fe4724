/*
 * Tests how a profile of heights in cm is integrated from the gradient or the pitch and then tied
 * to absolute heights. Calculate does the integration alone; Load also applies the lower rail and
 * the ties to GPS altitude, GNSS points and reference marks, as the calculation options allow. The
 * first fixture uses a constant gradient, so a height can be worked out by hand, and the second
 * goes through the data set with a synthetic trip. Options are read during the computation, so
 * each test sets them before it calls Calculate or Load.
 */
#include "calclib/profile/profile.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A frame every 0.25 m from 1000 m on.
VCoordinateParameter Coordinates(std::size_t frames)
{
    VCoordinateParameter coordinates;
    coordinates.Create(frames, 0, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        coordinates.GetItem(i) = 1000 + 0.25 * static_cast<double>(i);
    return coordinates;
}

VParameter Constant(std::size_t frames, float value)
{
    VParameter parameter;
    parameter.Create(frames, 0, value);
    return parameter;
}

// Each pair is a coordinate in metres and a height in cm, the unit of the profile.
VAprinfo WithReferenceMarks(const std::vector<std::pair<double, float>>& marks)
{
    VAprinfo aprinfo;
    for (const auto& [coordinate, height] : marks)
    {
        VAprinfoProfLabel label;
        label.coord = coordinate;
        label.value = height;
        aprinfo.profList.Add(label);
    }
    return aprinfo;
}

// 1000 m of a constant 5 per mille: 4001 frames.
constexpr std::size_t FRAMES = 4001;

// The members are built before the test body runs, so both altitude ties are already off when a
// test starts; a test that needs one sets the option again.
class ProfileTest : public ::testing::Test
{
protected:
    // Ties that the tests do not ask for stay off.
    VScopedCalcOption gps{L"USE_GPS_ALTITUDE", L"Нет"};
    VScopedCalcOption gnss{L"USE_GNSS_ALTITUDE", L"Нет"};
    VCoordinateParameter coordinates = Coordinates(FRAMES);
    VParameter gradient = Constant(FRAMES, 5);
    VParameter none;
    VTemplateParameter<double> noAltitude;
};

TEST_F(ProfileTest, GradientModeIntegratesTrapezoids)
{
    VProfile profile;
    // One step adds 5 per mille of 0.25 m, which is 0.125 cm; 2000 steps make 250 cm and 4000 make
    // 500 cm.
    ASSERT_TRUE(profile.Calculate(gradient, none, coordinates, -1));
    ASSERT_EQ(profile.GetCount(), FRAMES);
    EXPECT_EQ(profile.GetItem(0), 0);
    EXPECT_NEAR(profile.GetItem(FRAMES / 2), 250, 1e-3);
    // the direction factor does not turn the gradient
    EXPECT_NEAR(profile.GetItem(FRAMES - 1), 500, 1e-3);
    EXPECT_EQ(profile.GetInfo(), L"Профиль не привязан к опорным точкам.");
    EXPECT_TRUE(profile.GetStatus().empty());
    // a loaded profile is not computed again
    ASSERT_TRUE(profile.Calculate(Constant(FRAMES, 1), none, coordinates, 1));
    EXPECT_NEAR(profile.GetItem(FRAMES - 1), 500, 1e-3);
}

TEST_F(ProfileTest, PitchModeFollowsTheDirectionFactor)
{
    const VScopedCalcOption pitchOn(L"USE_TANGAGE", L"Да");
    // The slope is the sine of the pitch, so this angle equals the 5 per mille of the gradient.
    const VParameter pitch = Constant(FRAMES, std::asin(0.005f));
    const struct
    {
        double direction;
        double last;
    } cases[] = {{1, 500}, {-1, -500}, {0, 0}};
    for (const auto& c : cases)
    {
        VProfile profile;
        // The gradient is passed as well, but it ignores the direction: had it been used, the last
        // height would be 500 in each case.
        ASSERT_TRUE(profile.Calculate(gradient, pitch, coordinates, c.direction));
        EXPECT_NEAR(profile.GetItem(FRAMES - 1), c.last, 1e-2) << c.direction;
        if (c.direction == 0)
        {
            EXPECT_EQ(profile.GetMaxAbs(0, FRAMES), 0);
        }
    }
}

TEST_F(ProfileTest, MissingSourceIsReportedNotRead)
{
    const VParameter pitch = Constant(FRAMES, 0.01f);
    const struct
    {
        const wchar_t* usePitch;
        const VParameter* gradient;
        const VParameter* pitch;
        bool coordinates;
        bool computes;
    } cases[] = {
        // only the pitch, which the options do not take: the gradient is not read in its place
        {L"Нет", &none, &pitch, true, false},
        {L"Да", &none, &pitch, true, true},
        {L"Да", &none, &none, true, false},
        {L"Нет", &gradient, &none, false, false},
    };
    for (const auto& c : cases)
    {
        const VScopedCalcOption option(L"USE_TANGAGE", c.usePitch);
        VProfile profile;
        // An empty coordinate parameter stands for one that was not loaded; the gradient alone is
        // not enough.
        const VCoordinateParameter noCoordinates;
        EXPECT_EQ(profile.Calculate(*c.gradient, *c.pitch, c.coordinates ? coordinates : noCoordinates, 1), c.computes);
        EXPECT_EQ(profile.IsLoaded(), c.computes);
        EXPECT_EQ(profile.GetStatus(), c.computes ? L"" : L"Необходимый параметр не загружен");
    }
}

TEST_F(ProfileTest, OneFrameTripAndTheLowerRail)
{
    const VScopedCalcOption lower(L"PROFILE_TYPE", L"по нижней нити");
    VProfile single;
    // A single frame has nothing to integrate, so its height is 0 before the correction. Half of
    // the 120 mm level is 60 mm, hence -6 cm.
    ASSERT_TRUE(single.Load(Constant(1, 5), Coordinates(1), VAprinfo(), noAltitude, none, Constant(1, 120), 1));
    ASSERT_EQ(single.GetCount(), 1u);
    EXPECT_FLOAT_EQ(single.GetItem(0), -6);

    VParameter level = Constant(FRAMES, 0);
    // A negative level lowers the profile too, since the lower rail lies below the middle
    // whichever side it is on. Only this frame changes; its neighbour at 249.875 cm has a level of
    // 0.
    level.GetItem(2000) = -120;
    VProfile profile;
    ASSERT_TRUE(profile.Load(gradient, coordinates, VAprinfo(), noAltitude, none, level, 1));
    EXPECT_NEAR(profile.GetItem(2000), 250 - 6, 1e-3);
    EXPECT_NEAR(profile.GetItem(1999), 250 - 0.125, 1e-3);
}

TEST_F(ProfileTest, ReferenceMarksTieTheProfile)
{
    // marks at 1200 m and 1800 m (untied heights 100 and 400 cm)
    const VAprinfo two = WithReferenceMarks({{1200, 1000}, {1800, 1100}});
    const VAprinfo one = WithReferenceMarks({{1500, 1000}});
    const VAprinfo outside = WithReferenceMarks({{900, 1000}});
    // The option is local to the lambda, so each call computes a new profile under its own
    // BIND_PROFILE.
    auto tied = [&](const VAprinfo& aprinfo, const wchar_t* bind) {
        const VScopedCalcOption option(L"BIND_PROFILE", bind);
        VProfile profile;
        EXPECT_TRUE(profile.Load(gradient, coordinates, aprinfo, noAltitude, none, none, 1));
        return profile;
    };
    const VProfile broken = tied(two, L"Да");
    EXPECT_NEAR(broken.GetItem(800), 1000, 1e-2);
    EXPECT_NEAR(broken.GetItem(3200), 1100, 1e-2);
    // the line through both marks extends beyond them
    EXPECT_NEAR(broken.GetItem(0), 1000 - 200.0 / 6, 1e-2);
    EXPECT_EQ(broken.GetInfo(), L"Профиль рассчитан с учетом опорных отметок.");

    // A single mark gives no line, only a shift: the untied height at 1500 m is 250 cm, so every
    // frame rises by 750 cm.
    const VProfile shifted = tied(one, L"Да");
    EXPECT_NEAR(shifted.GetItem(0), 1000 - 250, 1e-2);
    EXPECT_NEAR(shifted.GetItem(FRAMES - 1), 1000 + 250, 1e-2);

    // Without BIND_PROFILE the heights stay untied, while the text still names the marks.
    const VProfile unchanged = tied(one, L"Нет");
    EXPECT_NEAR(unchanged.GetItem(FRAMES - 1), 500, 1e-3);
    EXPECT_EQ(unchanged.GetInfo(), L"Профиль рассчитан с учетом опорных отметок.");

    // The mark at 900 m lies before the first frame at 1000 m and ties nothing.
    const VProfile untied = tied(outside, L"Да");
    EXPECT_NEAR(untied.GetItem(FRAMES - 1), 500, 1e-3);
    EXPECT_EQ(untied.GetInfo(), L"Профиль не привязан к опорным точкам.");

    // This option takes the marks out altogether, even with BIND_PROFILE on: frame 800 is back at
    // its untied 100 cm.
    const VScopedCalcOption off(L"USE_PROFILE_REFERENCE_POINTS", L"Нет");
    EXPECT_NEAR(tied(two, L"Да").GetItem(800), 100, 1e-3);
}

TEST_F(ProfileTest, EveryTieLeavesItsTextTheLastStays)
{
    VTemplateParameter<double> altitude;
    altitude.Create(FRAMES, 0, 0.0);
    // 200 m over the untied profile everywhere
    for (std::size_t i = 0; i < FRAMES; ++i)
        altitude.GetItem(i) = 200 + 0.005 * 0.25 * static_cast<double>(i);
    // With GPS the heights are 20050 cm at 1100 m and 20450 cm at 1900 m, so the marks ask for 10
    // and 30 cm more. That is 2.5 cm per 100 m, which makes 32.5 cm at the last frame, 2000 m.
    VAprinfo aprinfo = WithReferenceMarks({{1100, 20060}, {1900, 20480}});
    VAprinfoGNSSLabel point;
    point.coord = 1500;
    // 202.5 m is exactly the GPS height at 1500 m, so this tie changes the text but not the
    // heights.
    point.altitude = 202.5;
    aprinfo.gnssList.Add(point);
    const VScopedCalcOption gpsOn(L"USE_GPS_ALTITUDE", L"Да");
    const struct
    {
        const wchar_t* gnss;
        const wchar_t* marks;
        const wchar_t* info;
        double last;
    } cases[] = {
        {L"Нет", L"Нет", L"Профиль рассчитан с учетом данных GPS.", 20500},
        {L"Да", L"Нет", L"Профиль рассчитан с учетом данных ГНСС из БПД.", 20500},
        // the GPS heights lie 10 cm above the marks at 1100 m and 30 cm at 1900 m
        {L"Да", L"Да", L"Профиль рассчитан с учетом опорных отметок.", 20500 + 32.5},
    };
    for (const auto& c : cases)
    {
        const VScopedCalcOption gnssOption(L"USE_GNSS_ALTITUDE", c.gnss);
        const VScopedCalcOption marksOption(L"USE_PROFILE_REFERENCE_POINTS", c.marks);
        const VScopedCalcOption bind(L"BIND_PROFILE", L"Да");
        VProfile profile;
        ASSERT_TRUE(profile.Load(gradient, coordinates, aprinfo, altitude, none, none, 1));
        EXPECT_EQ(profile.GetInfo(), c.info);
        EXPECT_NEAR(profile.GetItem(FRAMES - 1), c.last, 0.05) << c.info;
    }
}

// The data set's profile of a synthetic trip whose gradient is a wave of 4 per mille.
class ProfileDataSetTest : public VProcessingTest
{
protected:
    // Adds the given codes to the default ones and opens the trip without noise, so that the
    // heights can be compared with the formula. The spec is kept in the member because the
    // expected heights are computed from it later; a test calls this before it uses the data set.
    void Open(std::vector<std::int32_t> codes)
    {
        VSyntheticTripSpec spec = DefaultSpec();
        spec.length = 3000;
        spec.noiseScale = 0;
        spec.codes.insert(spec.codes.end(), codes.begin(), codes.end());
        OpenTrip(spec);
        this->spec = spec;
    }
    // The largest difference of the profile from height(frame), cm.
    double Deviation(const std::function<double(std::size_t)>& height)
    {
        const VParameter& profile = dataSet->GetParameter(PROFILE);
        // A profile of the wrong length fails here; an empty one would otherwise pass with a
        // deviation of 0.
        EXPECT_EQ(profile.GetCount(), trip.frameCount);
        double worst = 0;
        for (std::size_t i = 0; i < profile.GetCount(); ++i)
            worst = std::max(worst, std::fabs(profile.GetItem(i) - height(i)));
        return worst;
    }

    VSyntheticTripSpec spec;
    VScopedCalcOption gnss{L"USE_GNSS_ALTITUDE", L"Нет"};
};

TEST_F(ProfileDataSetTest, GradientAndPitchGiveTheTrackHeight)
{
    Open({GRADIENT, TANGAGE});
    auto height = [this](std::size_t i) { return spec.ProfileHeight(trip.CoordinateOf(i)); };
    ASSERT_TRUE(dataSet->Load(PROFILE)) << dataSet->GetLastError();
    EXPECT_LT(Deviation(height), 0.01);
    EXPECT_EQ(dataSet->GetParameter(PROFILE).GetInfo(), L"Профиль не привязан к опорным точкам.");

    // forward ride, car oriented forward: the pitch gives the same heights
    const VScopedCalcOption pitch(L"USE_TANGAGE", L"Да");
    // A loaded profile is not computed again, so it has to be unloaded first. Scaling the gradient
    // to 0 then ensures that the heights can come only from the pitch.
    dataSet->Unload(PROFILE);
    dataSet->GetParameter(GRADIENT).Scale(0);
    ASSERT_TRUE(dataSet->Load(PROFILE)) << dataSet->GetLastError();
    EXPECT_LT(Deviation(height), 0.05);
}

TEST_F(ProfileDataSetTest, GpsAltitudeMakesHeightsAbsolute)
{
    Open({GRADIENT, GPS_ALTITUDE});
    ASSERT_TRUE(dataSet->Load(PROFILE)) << dataSet->GetLastError();
    // The start altitude is in metres and the profile in cm, hence the factor of 100.
    EXPECT_LT(Deviation([this](std::size_t i) { return 100 * spec.startAltitude + spec.ProfileHeight(trip.CoordinateOf(i)); }),
              0.05);
    EXPECT_EQ(dataSet->GetParameter(PROFILE).GetInfo(), L"Профиль рассчитан с учетом данных GPS.");
}

TEST_F(ProfileDataSetTest, OnlyPitchWithoutItsOptionFailsWithTheReason)
{
    Open({TANGAGE});
    EXPECT_FALSE(dataSet->Load(PROFILE));
    // The data set passes on the status text of the profile as the reason within its own error
    // message.
    EXPECT_EQ(dataSet->GetLastError(), VDataSet::FormatLoadError(PROFILE, L"Необходимый параметр не загружен"));
    EXPECT_FALSE(dataSet->IsLoaded(PROFILE));
    EXPECT_EQ(dataSet->GetParameter(PROFILE).GetCount(), 0u);
}

} // namespace
