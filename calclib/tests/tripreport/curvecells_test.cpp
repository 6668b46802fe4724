/*
 * Checks the exact text of number and speed-list cells, with the numbers written to a memory
 * stream and the speed lists built by hand.
 */
#include "calclib/tripreport/curvecells.h"

#include "baselib/text/utf8stream.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <string>
#include <vector>

namespace {

// Sets fixed notation on the stream before the call and flushes before the buffer is read.
std::string Written(double value, int precision)
{
    VUtf8Stream writer;
    writer << std::fixed;
    WriteNumber(writer, value, precision);
    writer.Flush();
    return writer.GetBuffer();
}

TEST(CurveCellsTest, NumbersAreFixedAndWhatIsNoNumberIsADash)
{
    struct VCase
    {
        double value;
        int precision;
        std::string text;
    };
    // 1.005 gives 1.00 because the nearest double lies slightly below it.
    const VCase cases[] = {
        {600.4, 0, "600"},
        {1.005, 2, "1.00"},
        {-0.125, 3, "-0.125"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "-"},
        {std::numeric_limits<double>::infinity(), 0, "-"},
        {-std::numeric_limits<double>::infinity(), 2, "-"},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(Written(c.value, c.precision), c.text) << c.value;
}

// The precision set for one value stays for the values after it, as the tables expect.
TEST(CurveCellsTest, ThePrecisionStaysForTheNextValue)
{
    VUtf8Stream writer;
    writer << std::fixed;
    // The 1.25 after it is written directly and gets its third decimal only from the precision
    // left on the stream.
    WriteNumber(writer, 2.5, 3);
    writer << L"|" << 1.25;
    writer.Flush();
    EXPECT_EQ(writer.GetBuffer(), "2.500|1.250");
}

TEST(CurveCellsTest, ASpeedListShowsItsSpeedsJoinedByBackslashes)
{
    struct VCase
    {
        std::vector<std::int32_t> speeds;
        std::wstring text;
    };
    // A speed of -1 becomes a dash but keeps its place in the list, and an empty list gives an
    // empty text.
    const VCase cases[] = {
        {{}, L""},
        {{120}, L"120"},
        {{120, 100, 90}, L"120\\100\\90"},
        {{-1, 60}, L"-\\60"},
        {{-1}, L"-"},
    };
    for (const VCase& c : cases)
    {
        std::vector<VCurveSpeedSegment> list;
        for (std::int32_t speed : c.speeds)
            list.push_back({speed, 0, 0});
        EXPECT_EQ(SpeedListText(list), c.text);
    }
}

} // namespace
