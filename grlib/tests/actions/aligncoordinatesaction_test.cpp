/*
 * Runs the action that spreads the frames of a trip evenly between its first and last coordinate.
 * One test distorts the coordinates, executes the action and checks the values, the history record
 * and the change and load flags, then saves the trip and reads it back. The other covers the
 * states in which the action is disabled, does nothing or cannot be built.
 */
#include "grlib/actions/aligncoordinatesaction.h"

#include "grlib/tests/actions/coordinatetrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class AlignCoordinatesActionTest : public VCoordinateTripTest
{
};

} // namespace

TEST_F(AlignCoordinatesActionTest, MakesTheStepConstantAndTellsTheHistory)
{
    // An odometer that slipped: every frame in [400, 800) lies 3 cm further on, the last frame
    // 0.5 m: the mean step becomes 299.5 m / 1199 frames.
    VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const std::size_t last = coordinates.GetCount() - 1;
    ASSERT_EQ(last, 1199u);
    for (std::size_t i = 400; i < 800; ++i)
        coordinates.GetItem(i) += 0.03;
    coordinates.GetItem(last) = 100299.5;
    // Loaded beforehand, so that the IsLoaded checks after Execute show that the action dropped
    // the markers.
    ASSERT_TRUE(dataSet->Load(WAY_MARKERS));
    VAlignCoordinatesAction action(dataSet, L"Установить постоянный шаг измерений");
    ASSERT_TRUE(action.IsEnabled());

    action.Execute();
    const double step = 299.5 / 1199;
    // A stride of 101 samples frames 0 to 1111, with 404 to 707 from the slipped stretch; it
    // misses frame 1199, which is therefore checked by itself.
    for (std::size_t i = 0; i <= last; i += 101)
        EXPECT_NEAR(coordinates.GetItem(i), 100000 + step * double(i), 1e-6) << "frame " << i;
    EXPECT_NEAR(coordinates.GetItem(last), 100299.5, 1e-6);
    EXPECT_EQ(LastHistoryText(*dataSet), L"Установка постоянного шага измерений. Новый шаг: 0.2498 м");
    EXPECT_TRUE(dataSet->IsChanged(ABS_COORD));
    EXPECT_TRUE(dataSet->IsChanged(HISTORY));
    // The way markers are bound again at their next load.
    EXPECT_FALSE(dataSet->IsLoaded(WAY_MARKERS));
    EXPECT_FALSE(dataSet->IsLoaded(WAY_MARKERS_DEVIATION));

    // Saved and read back: the coordinates and the record are in the file.
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    const auto reopened = Reopened();
    ASSERT_TRUE(reopened->Load(HISTORY));
    EXPECT_EQ(LastHistoryText(*reopened), L"Установка постоянного шага измерений. Новый шаг: 0.2498 м");
    for (std::size_t i = 0; i <= last; i += 101)
        EXPECT_NEAR(reopened->GetAbsCoord().GetItem(i), 100000 + step * double(i), 1e-6) << "frame " << i;
}

TEST_F(AlignCoordinatesActionTest, NeedsTheLoadedCoordinateAndTwoFrames)
{
    dataSet->Unload(ABS_COORD);
    EXPECT_FALSE(VAlignCoordinatesAction(dataSet, L"Установить постоянный шаг измерений").IsEnabled());

    // Marked as loaded but without a single frame: the action counts as enabled, yet Execute must
    // leave no change behind, not even a history record.
    auto empty = boost::make_shared<VDataSet>();
    empty->SetLoaded(ABS_COORD);
    VAlignCoordinatesAction onEmpty(empty, L"Установить постоянный шаг измерений");
    EXPECT_TRUE(onEmpty.IsEnabled());
    onEmpty.Execute();
    EXPECT_TRUE(empty->GetChangedCodes().empty());

    try
    {
        VAlignCoordinatesAction(nullptr, L"Установить постоянный шаг измерений");
        FAIL() << "built without a data set";
    }
    catch (const std::runtime_error& error)
    {
        // rfind from position 0 finds the text at the very beginning or not at all, so what
        // follows the bracket may vary.
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
    }
}
