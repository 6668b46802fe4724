#include "calclib/curves/curvesample.h"

#include <gtest/gtest.h>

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
