/*
 * Implements the shared base for the processing tests: it writes a synthetic trip to a file, opens
 * it as a data set and hands out parameters filled by formula. OpenTrip has to run first, because
 * the other helpers use the trip and data set it stores. Opening again replaces both, so
 * references taken from the earlier data set must not be used afterwards.
 */
#include "calclib/tests/processing/processingfixture.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

VSyntheticTripSpec VProcessingTest::DefaultSpec()
{
    VSyntheticTripSpec spec;
    spec.length = 300;
    spec.codes = {ABS_COORD, SPEED, LEVEL, WIDTH, RICH_LEFT, CORRUPT_BLOCK};
    spec.aprinfoBlocks = {10};
    return spec;
}

// The ASSERT macros return from this function only, which is why it returns void; a caller goes on
// after a failure here.
void VProcessingTest::OpenTrip(const VSyntheticTripSpec& spec)
{
    trip = WriteSyntheticTrip(Path("trip.t6f"), spec);
    dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(trip.fileName), 1);
    ASSERT_TRUE(dataSet->IsOpen());
    if (!spec.aprinfoBlocks.empty())
    {
        ASSERT_TRUE(dataSet->Load(APRINFO));
    }
}

void VProcessingTest::OpenTripOnTestWay(double length, const std::vector<std::int32_t>& moreCodes)
{
    VSyntheticTripSpec spec = DefaultSpec();
    spec.codes.insert(spec.codes.end(), moreCodes.begin(), moreCodes.end());
    spec.startCoordinate = 100;
    spec.length = length;
    OpenTrip(spec);
    // The way is replaced after OpenTrip, which loads the stored a-priori information, and before
    // Update, which builds the situation from it.
    dataSet->GetAprinfo() = VSituationTestWay::Make();
    dataSet->GetSituation().Update(dataSet->GetAprinfo());
}

VParameter& VProcessingTest::Loaded(std::int32_t code)
{
    EXPECT_TRUE(dataSet->Load(code)) << code;
    return dataSet->GetParameter(code);
}

const VCoordinateParameter& VProcessingTest::Coordinate()
{
    dataSet->Load(ABS_COORD);
    return dataSet->GetAbsCoord();
}

VParameter& VProcessingTest::Fill(std::int32_t code, const std::function<double(std::size_t)>& value)
{
    VParameter& parameter = Loaded(code);
    std::vector<float> values(parameter.GetCount());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(value(i));
    parameter.SetValues(values);
    // Flags read from the file would otherwise remain beside the new values.
    for (std::size_t i = 0; i < values.size(); ++i)
        parameter.GetCorrupt()->Set(i, false);
    return parameter;
}

VParameter& VProcessingTest::Enter(std::int32_t code, const std::function<double(std::size_t)>& value)
{
    VParameter& parameter = dataSet->GetParameter(code);
    parameter.Create(trip.frameCount, 1, 0.0f);
    for (std::size_t i = 0; i < trip.frameCount; ++i)
        parameter.GetItem(i) = static_cast<float>(value(i));
    // The items were written in place after Create, so the caches are reset before the parameter
    // is marked as loaded.
    parameter.ResetCaches();
    dataSet->SetLoaded(code);
    return parameter;
}

VParameter VProcessingTest::MakeResult() const
{
    VParameter result;
    result.Create(trip.frameCount, 0, 0.0f);
    return result;
}

VPlanElement VProcessingTest::Element(std::int32_t kind, std::size_t first, std::size_t last) const
{
    VPlanElement element;
    element.kind = kind;
    element.startFrame = static_cast<std::uint32_t>(first);
    element.endFrame = static_cast<std::uint32_t>(last);
    // Coordinates come from the same frames, so the two descriptions of the element agree.
    element.startCoord = trip.CoordinateOf(first);
    element.endCoord = trip.CoordinateOf(last);
    return element;
}

std::string ErrorText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        // The last " [" is searched for because a message may hold one itself: in "[0, 65535]
        // [file:line]" only the location is cut. Without any, rfind gives npos and the whole text
        // is kept. Exceptions not derived from std::runtime_error pass through to the caller.
        return text.substr(0, text.rfind(" ["));
    }
    return "no error";
}
