/*
 * Checks how the processing functions refuse bad input and what their messages say. The first test
 * calls the argument checks directly with numbers that are not finite, not positive or out of
 * range. The second opens the default trip and runs a table of processing functions twice each,
 * once with a source that is not loaded and once with a result of the wrong size. Both compare
 * through ErrorText, which turns a thrown error into its text and a normal return into "no error".
 */
#include "calclib/processing/processingchecks.h"

#include "calclib/derived/speedbase.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/pointfunctions.h"
#include "calclib/processing/windowfunctions.h"
#include "calclib/tests/processing/processingfixture.h"

#include "baselib/filters/firfilter.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

const std::string notLoaded = "Не удалось выполнить расчет параметра. Исходные данные не загружены.";
const std::string sizeMismatch = "Не удалось выполнить расчет параметра. Не совпадают размеры входного и выходного массивов.";

// NaN is reported as not finite rather than as not positive, so the two faults can be told apart.
// The last two rows are valid input and guard against checks that are too strict.
TEST(ProcessingArgumentsTest, BadNumbersGetATextNamingTheFunctionAndArgument)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row pairs a call with the exact message. The filter length is checked against the trip
    // of 1200 frames at 0.25 m, which is 300 m: 1e9 m is too long, 0.01 m is too short for the
    // step, and 40 m passes.
    const struct
    {
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {[] { CheckPositiveLength("MEAN", 2, 0); }, "Функция MEAN: длина окна (аргумент 2) должна быть положительной"},
        {[] { CheckPositiveLength("MEDIAN", 2, -5); }, "Функция MEDIAN: длина окна (аргумент 2) должна быть положительной"},
        {[&] { CheckPositiveLength("MEAN", 2, nan); }, "Функция MEAN: аргумент 2 не является конечным числом"},
        {[&] { CheckFinite("SCALE", 2, inf); }, "Функция SCALE: аргумент 2 не является конечным числом"},
        {[] { CheckedIntegerPart("SPEED", 1, 1e20, 0, 65535); },
         "Функция SPEED: аргумент 1 вне допустимого диапазона [0, 65535]"},
        {[] { CheckedIntegerPart("SPEED", 1, -1, 0, 65535); },
         "Функция SPEED: аргумент 1 вне допустимого диапазона [0, 65535]"},
        {[] { CheckFilterLength("LOW_PASS_SINC", 0, 0.25, 1200); },
         "Функция LOW_PASS_SINC: длина окна (аргумент 2) должна быть положительной"},
        {[] { CheckFilterLength("LOW_PASS_SINC", 1e9, 0.25, 1200); },
         "Функция LOW_PASS_SINC: ядро фильтра длины 1e+09 м длиннее поездки"},
        {[] { CheckFilterLength("LOW_PASS_SINC", 0.01, 0.25, 1200); },
         "Функция LOW_PASS_SINC: длина окна 0.01 м слишком мала для шага 0.25 м"},
        {[] { CheckFilterLength("LOW_PASS_SINC", 40, 0.25, 1200); }, "no error"},
        {[] { CheckedIntegerPart("VAR_MEAN", 2, 7.9, 0, 100); }, "no error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.call), c.text);
    // The fraction is cut off, not rounded: 7.9 becomes 7.
    EXPECT_EQ(CheckedIntegerPart("VAR_MEAN", 2, 7.9, 0, 100), 7);
}

class ProcessingChecksTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(DefaultSpec());
    }
};

// Every function with a source refuses a source not loaded and a result of another size before
// it writes anything.
TEST_F(ProcessingChecksTest, FunctionsRefuseMissingSourcesAndMismatchedResults)
{
    // These objects are captured by reference in the table below and belong to the data set or the
    // test, so the trip must not be reopened while the table is in use.
    const VCoordinateParameter& c = Coordinate();
    const VParameter& speed = Loaded(SPEED);
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const auto filter = boost::make_shared<VLowPassSinc>(0.25 / 10);
    using VCall = std::function<void(const VParameter&, VParameter&)>;
    // Only the main source and the result vary. Other inputs such as coordinate, speed and window
    // length are valid, so a refusal can come only from the argument under test. CalcSum,
    // CalcGeoSum and CalcCoalesce are not listed because they accept a missing operand: the sums
    // leave the result as it is, and CalcCoalesce takes the other operand.
    const VCall calls[] = {
        [&](const VParameter& s, VParameter& r) { CalcMean(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcDeviationFromMean(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcVarMean(s, r, c, 10, AwmaWindowTable()); },
        [&](const VParameter& s, VParameter& r) { CalcAnpBaseMean(s, r, c, aprinfo, false); },
        [&](const VParameter& s, VParameter& r) { CalcDwtf(s, r, 1); },
        [&](const VParameter& s, VParameter& r) { CalcMedian(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcMin(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcMinAbs(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcSko(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcSnr(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcRange(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcPkSko(s, r, c, aprinfo); },
        [&](const VParameter& s, VParameter& r) { CalcTimeMean(s, r, c, speed, 2); },
        [&](const VParameter& s, VParameter& r) { CalcTimeSko(s, r, c, speed, 2); },
        [&](const VParameter& s, VParameter& r) { CalcTimeRange(s, r, c, speed, 2); },
        [&](const VParameter& s, VParameter& r) { ApplyFirFilter(s, r, c, filter); },
        [&](const VParameter& s, VParameter& r) { CalcDerivate(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcDerivate2(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcCurvature(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcDeflection(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcOtvod(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcIntegrate(s, r, c, 10); },
        [&](const VParameter& s, VParameter& r) { CalcAbs(s, r); },
        [&](const VParameter& s, VParameter& r) { CalcScale(s, r, 2); },
        [&](const VParameter& s, VParameter& r) { CalcPow(s, r, 2); },
        [&](const VParameter& s, VParameter& r) { CalcShift(s, r, 2); },
        [&](const VParameter& s, VParameter& r) { RichToRadiusLirs(s, r); },
        [&](const VParameter& s, VParameter& r) { RichToCurvLirs(s, r); },
    };
    const VParameter unloaded;
    const VParameter& level = Loaded(LEVEL);
    for (std::size_t k = 0; k < std::size(calls); ++k)
    {
        // The first call has a result of the right size and the second a loaded source, so each
        // meets exactly one fault and must give that fault's message.
        VParameter r = MakeResult();
        EXPECT_EQ(ErrorText([&] { calls[k](unloaded, r); }), notLoaded) << "call " << k;
        VParameter shorter;
        // One frame short and filled with 7. Finding 7 in frame 0 after the refusal shows that the
        // size was checked before that frame was written.
        shorter.Create(trip.frameCount - 1, 0, 7.0f);
        EXPECT_EQ(ErrorText([&] { calls[k](level, shorter); }), sizeMismatch) << "call " << k;
        EXPECT_EQ(shorter.GetItem(0), 7) << "call " << k;
    }
    VParameter r = MakeResult();
    // This message has no full stop at the end, unlike notLoaded, so it is spelled out here.
    EXPECT_EQ(ErrorText([&] { CalcSpeedBaseMean(unloaded, r, c, aprinfo, ANP_BASE()); }),
              "Не удалось выполнить расчет параметра. Исходные данные не загружены");
    // The function takes no result parameter, so only the refusal of a missing source applies.
    EXPECT_EQ(ErrorText([&] { CalcCorrelationRange(unloaded, level, 0, 0, 10); }), notLoaded);
}

} // namespace
