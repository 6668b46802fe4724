#include "calclib/profile/idealprofile.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"
#include "calclib/profile/slope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Frames every 0.25 m over [500, 1500], a measured profile and the element slopes of its marks.
class IdealProfileTest : public ::testing::Test
{
protected:
    static constexpr std::size_t FRAMES = 4001;

    void SetUp() override
    {
        coordinates.Create(FRAMES, 0, 0.0);
        profile.Create(FRAMES, 0, 0.0f);
        for (std::size_t i = 0; i < FRAMES; ++i)
            coordinates.GetItem(i) = 500 + 0.25 * static_cast<double>(i);
    }
    std::size_t FrameAt(double x) const { return static_cast<std::size_t>(std::llround((x - 500) / 0.25)); }
    void Mark(double x, double height)
    {
        std::vector<VProfileMark> list;
        for (std::size_t i = 0; i < marks.GetCount(); ++i)
            list.push_back(marks.GetItem(i));
        list.push_back({FrameAt(x), x, height, false});
        marks.Assign(list, FRAMES);
    }
    void BuildSlopes()
    {
        ASSERT_TRUE(slopes.Rebuild(profile, marks, coordinates, VAprinfo(), PROFILE_SLOPE_ELEMENT));
    }
    // A summit of height 100 at 1000 m between marks of 0 at 800 and 1200 m, with its slopes.
    void BuildSummit()
    {
        Mark(800, 0);
        Mark(1000, 100);
        Mark(1200, 0);
        BuildSlopes();
    }

    VTemplateParameter<double> coordinates;
    VParameter profile;
    VProfileMarkList marks;
    VSlopeList slopes;
};

TEST_F(IdealProfileTest, SummitTransitionIsAQuadraticBezier)
{
    BuildSummit();
    VParameter ideal;
    ASSERT_TRUE(LoadIdealProfile(ideal, profile, coordinates, slopes));
    ASSERT_EQ(ideal.GetCount(), FRAMES);
    // control heights 82.5 at 965 m, 100 at the break and 82.5 at 1035 m
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(965)), 82.5);
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(1000)), 91.25);
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(1035)), 82.5);
    // t = 0.25: ((0.75 * 100 + 0.25 * 82.5) * 0.25 + (0.75 * 82.5 + 0.25 * 100) * 0.75
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(982.5)), 89.0625);
    // outside the transition the elements, outside the elements 0
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(900)), 50);
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(964)), 82);
    EXPECT_EQ(ideal.GetItem(FrameAt(700)), 0);
    EXPECT_EQ(ideal.GetItem(FrameAt(1300)), 0);
    // loaded: not computed again
    slopes.Unload();
    EXPECT_TRUE(LoadIdealProfile(ideal, profile, coordinates, slopes));
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(1000)), 91.25);
}

TEST_F(IdealProfileTest, ShortElementLimitsItsSide)
{
    // the 40 m element after the break takes the transition only 20 m
    Mark(800, 0);
    Mark(1000, 100);
    Mark(1040, 60);
    BuildSlopes();
    VParameter ideal;
    ASSERT_TRUE(LoadIdealProfile(ideal, profile, coordinates, slopes));
    // at 1020 m the curve ends at the element's height; beyond it the element itself
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(1020)), 80);
    EXPECT_FLOAT_EQ(ideal.GetItem(FrameAt(1030)), 70);
    // the start is still 35 m before the break: t = 35 / 55 at the break
    const double t = 35.0 / 55;
    const double expected = ((1 - t) * 100 + t * 80) * t + ((1 - t) * 82.5 + t * 100) * (1 - t);
    EXPECT_NEAR(ideal.GetItem(FrameAt(1000)), expected, 1e-4);
}

TEST_F(IdealProfileTest, DeviationBetweenTheFirstAndLastIdealFrame)
{
    for (std::size_t i = 0; i < FRAMES; ++i)
        profile.GetItem(i) = 7;
    BuildSummit();
    VParameter ideal;
    ASSERT_TRUE(LoadIdealProfile(ideal, profile, coordinates, slopes));
    VParameter deviation;
    ASSERT_TRUE(LoadProfileDeviation(deviation, profile, ideal));
    ASSERT_EQ(deviation.GetCount(), FRAMES);
    // the ideal height is 0 at 800 m itself: the first non-zero frame is the one after it
    EXPECT_EQ(deviation.GetItem(FrameAt(800)), 0);
    EXPECT_FLOAT_EQ(deviation.GetItem(FrameAt(900)), (7 - 50) * 10);
    EXPECT_EQ(deviation.GetItem(FrameAt(700)), 0);
    EXPECT_EQ(deviation.GetItem(FrameAt(1300)), 0);

    VParameter none;
    EXPECT_FALSE(LoadProfileDeviation(none, profile, VParameter()));
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_FALSE(LoadIdealProfile(none, VParameter(), coordinates, slopes));
    EXPECT_FALSE(none.IsLoaded());
}

// An ideal profile longer than the measured one: the deviation keeps to the profile's frames.
TEST_F(IdealProfileTest, DeviationOfAShorterProfileKeepsToItsFrames)
{
    BuildSummit();
    VParameter ideal;
    ASSERT_TRUE(LoadIdealProfile(ideal, profile, coordinates, slopes));
    for (const std::size_t count : {std::size_t{0}, FrameAt(900) + 1})
    {
        VParameter shorter;
        shorter.Create(count, 0, 7.0f);
        VParameter deviation;
        ASSERT_TRUE(LoadProfileDeviation(deviation, shorter, ideal)) << count;
        ASSERT_EQ(deviation.GetCount(), count);
        if (count > 0)
        {
            EXPECT_FLOAT_EQ(deviation.GetItem(count - 1), (7 - 50) * 10);
        }
    }
}

TEST_F(IdealProfileTest, LocalUpdateEqualsTheFullComputation)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-3, 3);
    for (std::size_t i = 0; i < FRAMES; ++i)
        profile.GetItem(i) = 100 + 40 * std::sin(static_cast<float>(i) / 600) + noise(random);
    // The element from mark 3 to mark 4 runs from -10 to 10 cm: its middle frame (also after
    // mark 3 moves 37 frames on) has an ideal height of exactly 0; every other ideal height is
    // far from 0.
    const struct
    {
        std::size_t mark;
        std::size_t zeroFramesUpdated;
    } cases[] = {{1, 0}, {3, 1}, {6, 0}};
    for (const auto& c : cases)
    {
        marks.Unload();
        for (double x : {500.0, 620.0, 760.0, 900.0, 1040.0, 1180.0, 1320.0, 1500.0})
            Mark(x, profile.GetItem(FrameAt(x)));
        marks.GetItem(3).height = -10;
        marks.GetItem(4).height = 10;
        BuildSlopes();
        VParameter ideal;
        VParameter deviation;
        ASSERT_TRUE(LoadIdealProfile(ideal, profile, coordinates, slopes));
        ASSERT_TRUE(LoadProfileDeviation(deviation, profile, ideal));

        VProfileMark& moved = marks.GetItem(c.mark);
        moved.frameIndex += 37;
        moved.coordinate = coordinates.GetItem(moved.frameIndex);
        if (c.mark != 3)
            moved.height = profile.GetItem(moved.frameIndex);
        BuildSlopes();
        ASSERT_TRUE(UpdateIdealProfile(ideal, profile, coordinates, slopes, c.mark));
        ASSERT_TRUE(UpdateProfileDeviation(deviation, profile, ideal, slopes, c.mark));
        const auto [first, last] = slopes.GetAffectedFrames(FRAMES - 1, c.mark);

        VParameter fullIdeal;
        VParameter fullDeviation;
        ASSERT_TRUE(LoadIdealProfile(fullIdeal, profile, coordinates, slopes));
        ASSERT_TRUE(LoadProfileDeviation(fullDeviation, profile, fullIdeal));
        std::size_t zeroFrames = 0;
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            ASSERT_EQ(ideal.GetItem(i), fullIdeal.GetItem(i)) << c.mark << " " << i;
            if (fullIdeal.GetItem(i) == 0 && fullDeviation.GetItem(i) != 0 && first <= i && i <= last)
            {
                // the local update leaves 0 where the ideal height is 0, the full one does not
                ++zeroFrames;
                EXPECT_EQ(deviation.GetItem(i), 0) << c.mark << " " << i;
                continue;
            }
            ASSERT_EQ(deviation.GetItem(i), fullDeviation.GetItem(i)) << c.mark << " " << i;
        }
        EXPECT_EQ(zeroFrames, c.zeroFramesUpdated) << c.mark;
    }
}

TEST_F(IdealProfileTest, UpdatesRefuseWhatDoesNotFit)
{
    Mark(800, 0);
    Mark(1000, 100);
    BuildSlopes();
    VParameter ideal;
    VParameter deviation;
    EXPECT_FALSE(UpdateIdealProfile(ideal, profile, coordinates, slopes, 1));
    EXPECT_FALSE(UpdateProfileDeviation(deviation, profile, ideal, slopes, 1));
    ideal.Create(10, 0, 1.0f);
    deviation.Create(10, 0, 1.0f);
    EXPECT_FALSE(UpdateIdealProfile(ideal, profile, coordinates, slopes, 1));
    EXPECT_FALSE(UpdateProfileDeviation(deviation, profile, ideal, slopes, 1));
    EXPECT_EQ(ideal.GetItem(0), 1);

    // without elements the ideal profile is computed anew, and so stays unloaded, and the
    // deviation becomes 0
    ideal.Create(FRAMES, 0, 1.0f);
    deviation.Create(FRAMES, 0, 1.0f);
    VSlopeList empty;
    EXPECT_TRUE(UpdateIdealProfile(ideal, profile, coordinates, empty, 1));
    EXPECT_FALSE(ideal.IsLoaded());
    EXPECT_TRUE(UpdateProfileDeviation(deviation, profile, profile, empty, 1));
    EXPECT_TRUE(deviation.IsLoaded());
    EXPECT_EQ(deviation.GetMaxAbs(0, FRAMES), 0);
}

} // namespace
