#include "calclib/curves/curvesample.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

VCurveSample RawCurvatureSample(double x, double curvature)
{
    VCurveSample sample;
    sample.points[7] = VPoint(x, curvature);
    return sample;
}

} // namespace

TEST(CurveSectionTest, MeanFollowsSamplesAddedAndDropped)
{
    VCurveSection section;
    EXPECT_EQ(section.GetMeanCurvature(), 0);
    section.PushBack(RawCurvatureSample(0, 2));
    section.PushBack(RawCurvatureSample(1, -6));
    section.PushBack(RawCurvatureSample(2, 7));
    EXPECT_DOUBLE_EQ(section.GetMeanCurvature(), 1);
    section.PopFront();
    EXPECT_DOUBLE_EQ(section.GetMeanCurvature(), 0.5);
    EXPECT_EQ(section.Front().GetCoordinate(), 1);
    EXPECT_EQ(section.Back().GetCoordinate(), 2);
    section.PopFront();
    section.PopFront();
    EXPECT_EQ(section.GetMeanCurvature(), 0);
}

TEST(CurveSectionTest, EmptySectionAccessIsAnError)
{
    VCurveSection section;
    EXPECT_THROW(section.Front(), std::runtime_error);
    EXPECT_THROW(section.Back(), std::runtime_error);
    EXPECT_THROW(section.PopFront(), std::runtime_error);
    section.PushBack(RawCurvatureSample(0, 1));
    EXPECT_THROW(section.At(1), std::runtime_error);
}

TEST(CurveSampleTest, ConstructorKeepsTheOrderOfTheCodes)
{
    const VCurveSample sample(VPoint(0, 1), VPoint(0, 2), VPoint(0, 3), VPoint(0, 4), VPoint(0, 5), VPoint(0, 6),
                              VPoint(0, 7), VPoint(5, 8), VPoint(0, 9));
    EXPECT_EQ(sample.GetCourse().value, 1);
    EXPECT_EQ(sample.GetSpeedLevel().value, 3);
    EXPECT_EQ(sample.GetThirdLevel().value, 5);
    EXPECT_EQ(sample.GetProfileWear().value, 7);
    EXPECT_EQ(sample.GetRawLevel().value, 9);
    EXPECT_EQ(sample.GetCoordinate(), 5);
}
