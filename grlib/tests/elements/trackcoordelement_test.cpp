/*
 * Checks which counters and coordinates VTrackCoordElement writes beside the pointer, using a
 * small synthetic trip. The fixture writes and opens the trip, loads DPP, places the axes and
 * sends one mouse move; each test that needs more then loads or creates further parameters in the
 * shared data set and asks the same element again. Results are read directly through the two text
 * getters, as text found in a PDF, and as ink in chosen columns of a painted image. The numbers
 * hang together: X gives a frame, and the frame gives the value expected in the text.
 */
#include "grlib/elements/trackcoordelement.h"

#include "calclib/aprinfo/kmrecord.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Radians in one degree. The coordinate arrays hold radians, so angles written in degrees are
// multiplied by it.
constexpr double DEGREE = std::numbers::pi / 180;

// A synthetic ride of 500 m from 100000 m (a frame every 0.25 m) with the odometer counter DPP
// and the positions of both receivers, on km 101 from 100000 to 101000 m. The area shows
// 100200 m at its left edge (widened to 960 pixels), so the pointer at drawing pixel 70 stands at 100250 m, frame 1000.
class TrackCoordElementTest : public ::testing::Test, protected VElementScene
{
protected:
    static constexpr std::size_t FRAME = 1000;

    TrackCoordElementTest() : VElementScene(CHART_SCENE)
    {
        // Checks in this constructor use EXPECT, because the fatal ASSERT macros of GoogleTest
        // return from the function and do not compile in a constructor.
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        spec.codes.push_back(DPP);
        // The receiver positions are written to the trip but not loaded here, so the position text
        // starts with the kilometre and metre alone.
        for (const std::int32_t code : VSyntheticTripSpec::PositionCodes())
            spec.codes.push_back(code);
        const VSyntheticTrip trip = WriteSyntheticTrip((folder / "trip.t6f").wstring(), spec);
        EXPECT_TRUE(dataSet->Open(VFileName(trip.fileName), 1)) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->Load(DPP)) << dataSet->GetLastError();
        // Read after Open; AddCounter sizes its arrays with it, so that they match the trip frame
        // for frame.
        frameCount = dataSet->GetAbsCoord().GetCount();
        // Km 101 starts at 100000, so X 100250 reads as km 101, metre 250.
        dataSet->GetAprinfo().SetKmList({VAprinfoKmRecord(101, 100000, 101000)});
        axes->SetOriginValueX(100200);
        // Wide enough for the whole texts.
        drawing.SetSize(1000, 140);
        area->SetSize(960, 100);
        Add(element);
        Send(EVENT_MOUSE_MOVE, 70, 60);
    }

    // A counter the fixture does not write, as value(frame) over the trip.
    void AddCounter(std::int32_t code, unsigned int factor)
    {
        // Frame i gets i * factor: with factor 2, frame 1000 holds 2000 and frame 0 holds 0.
        std::vector<unsigned int> values(frameCount);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<unsigned int>(i) * factor;
        ASSERT_TRUE(dataSet->GetUlongParameter(code).Create(std::move(values), 1));
        dataSet->SetLoaded(code);
    }

    // The satellite position at the pointer's frame: 55°05'12.345" N, 37°36'1.5" E.
    void LoadGpsPosition()
    {
        ASSERT_TRUE(dataSet->Load(GPS_LATITUDE)) << dataSet->GetLastError();
        ASSERT_TRUE(dataSet->Load(GPS_LONGITUDE)) << dataSet->GetLastError();
        // Overwrites one frame of the loaded array, so the text expected at X 100250 is known to
        // the thousandth of a second. Neighbouring frames keep the values from the trip.
        dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(FRAME) = (55 + 5 / 60.0 + 12.345 / 3600) * DEGREE;
        dataSet->GetDoubleParameter(GPS_LONGITUDE).GetItem(FRAME) = (37 + 36 / 60.0 + 1.5 / 3600) * DEGREE;
    }

    // The drawing painted on an image.
    std::shared_ptr<VImageContext> Paint()
    {
        auto image = std::make_shared<VImageContext>(1000, 140);
        drawing.Paint(image->get());
        // Cairo requires a flush before the surface's memory is read directly, as InkIn does.
        cairo_surface_flush(image->surface.get());
        return image;
    }

    // Whether a pixel that is not white lies in the columns from, to (inclusive) of the area's
    // bottom rows.
    static bool InkIn(const std::shared_ptr<VImageContext>& image, int from, int to)
    {
        cairo_surface_t* surface = image->surface.get();
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // The stride is the byte length of a row and may exceed 4 * width, so rows are stepped by
        // it and pixels by 4 bytes.
        const int stride = cairo_image_surface_get_stride(surface);
        const int top = static_cast<int>(CHART_SCENE.areaTop);
        for (int x = from; x <= to; ++x)
            for (int y = top + 60; y < top + 100; ++y)
            {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, data + y * stride + 4 * x, sizeof(pixel));
                // The mask drops the top byte, which holds no colour, so white is recognised
                // whatever that byte contains.
                if ((pixel & 0xffffff) != 0xffffff)
                    return true;
            }
        return false;
    }

    const VScratchFolder folder;
    // Members are initialised in the order of declaration: mouse and dataSet have to stand before
    // element, whose initialiser passes them on.
    std::shared_ptr<VMousePositionData> mouse = TrackPointer();
    std::shared_ptr<VDataSet> dataSet = std::make_shared<VDataSet>();
    std::size_t frameCount = 0;
    std::shared_ptr<VTrackCoordElement> element = std::make_shared<VTrackCoordElement>(axes, mouse, dataSet);
};

} // namespace

TEST_F(TrackCoordElementTest, RefusesAMissingPointer)
{
    // rfind with start 0 can match at index 0 alone, so a result of 0 means that the message
    // begins with this text. What follows the bracket is left open.
    EXPECT_EQ(ErrorText([&] { VTrackCoordElement(nullptr, mouse, dataSet); }).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ErrorText([&] { VTrackCoordElement(axes, nullptr, dataSet); }).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ErrorText([&] { VTrackCoordElement(axes, mouse, nullptr); }).rfind("Null pointer [", 0), 0u);
}

TEST_F(TrackCoordElementTest, TheOdometerTextNeedsBothCounters)
{
    // Ties the literals below to the generator: DPP rises by 4 a frame from 1000, hence 1000 + 4 *
    // 1000 = 5000.
    ASSERT_EQ(VSyntheticTripSpec::DppAt(FRAME), 5000u);
    // DPP is loaded, yet the text stays empty until a second counter joins it.
    EXPECT_EQ(element->GetOdometerText(100250), L"");
    EXPECT_EQ(element->GetPositionText(100250), L"101 км 250 м");
    const auto dppAlone = Paint();
    // The pointer is at column 70: the odometer text belongs left of it, the position text right
    // of it. Without the former, the left side stays white.
    EXPECT_FALSE(InkIn(dppAlone, 0, 64));
    EXPECT_TRUE(InkIn(dppAlone, 76, 110));
    EXPECT_EQ(PdfText().find(L"ДПП"), std::wstring::npos);

    AddCounter(PPR_DPP, 2);
    EXPECT_EQ(element->GetOdometerText(100250), L"ДПП: 5000 ДПП ППР: 2000 ");
    AddCounter(RA_SYSCOORD, 3);
    EXPECT_EQ(element->GetOdometerText(100250), L"ДПП: 5000 ДПП ППР: 2000 СК МДК: 3000 ");
    // Beyond the trip the counters of its end.
    EXPECT_EQ(element->GetOdometerText(90000), L"ДПП: 1000 ДПП ППР: 0 СК МДК: 0 ");

    // Ending 0.1 cm left of the pointer, the position starting 0.1 cm right of it.
    const auto both = Paint();
    EXPECT_TRUE(InkIn(both, static_cast<int>(CHART_SCENE.areaLeft), 64));
    // At 96 pixels per inch 0.1 cm is about 3.8 pixels, so the gap runs from about column 66 to
    // 74. Columns 65 and 75 are left unchecked as tolerance for the edges of the glyphs.
    EXPECT_FALSE(InkIn(both, 66, 74));
    EXPECT_TRUE(InkIn(both, 76, 110));
    const std::wstring text = PdfText();
    EXPECT_NE(text.find(L"101 км 250 м"), std::wstring::npos) << text;
    // Further right the odometer text fits into the area: 100480 m is frame 1920.
    Send(EVENT_MOUSE_MOVE, 300, 60);
    // Column 300 lies 280 pixels right of the area's edge at 20, giving 100480. Frame 1920 then
    // yields 1000 + 4 * 1920 = 8680, 2 * 1920 = 3840 and 3 * 1920 = 5760.
    const std::wstring right = PdfText();
    EXPECT_NE(right.find(L"ДПП: 8680 ДПП ППР: 3840 СК МДК: 5760 101 км 480 м"), std::wstring::npos) << right;
}

TEST_F(TrackCoordElementTest, ThePositionTextAddsTheLatitudeAndLongitude)
{
    // One coordinate of a receiver is not enough.
    ASSERT_TRUE(dataSet->Load(GPS_LATITUDE)) << dataSet->GetLastError();
    EXPECT_EQ(element->GetPositionText(100250), L"101 км 250 м");
    LoadGpsPosition();
    // Minutes are padded to two digits and seconds to three decimals: 5 becomes 05 and 1.5 becomes
    // 1.500.
    EXPECT_EQ(element->GetPositionText(100250), L"101 км 250 м 55°05'12.345\"N : 37°36'1.500\"E");
    EXPECT_NE(PdfText().find(L"101 км 250 м 55°05'12.345\"N : 37°36'1.500\"E"), std::wstring::npos);
}

TEST_F(TrackCoordElementTest, TheInertialPositionComesBeforeTheSatellites)
{
    // Both sources are loaded with different values at the same frame, so the text reveals which
    // one wins.
    LoadGpsPosition();
    ASSERT_TRUE(dataSet->Load(LATITUDE)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->Load(LONGITUDE)) << dataSet->GetLastError();
    // Negative angles turn into the letters S and W, with the degrees written unsigned.
    dataSet->GetParameter(LATITUDE).GetItem(FRAME) = static_cast<float>(-30.5 * DEGREE);
    dataSet->GetParameter(LONGITUDE).GetItem(FRAME) = static_cast<float>(-60.25 * DEGREE);
    const std::wstring text = element->GetPositionText(100250);
    // These arrays hold floats. Near 0.53 radians neighbouring floats lie about 0.012 seconds of
    // arc apart, so 30°30' may come out as 30°29'59.99"; the pattern therefore accepts either
    // minute.
    EXPECT_TRUE(std::regex_match(text, std::wregex(L"101 км 250 м 30°(29|30)'[0-9]+\\.[0-9]{3}\"S : "
                                                   L"60°(14|15)'[0-9]+\\.[0-9]{3}\"W")))
        << text;
}

TEST_F(TrackCoordElementTest, ACounterShorterThanTheTripShowsNoValuePastItsEnd)
{
    // FRAME entries have the indices 0 to 999, so the last value belongs to X 100249.75 and frame
    // 1000 at X 100250 has none.
    ASSERT_TRUE(dataSet->GetUlongParameter(PPR_DPP).Create(std::vector<unsigned int>(FRAME, 7), 1));
    dataSet->SetLoaded(PPR_DPP);
    EXPECT_EQ(element->GetOdometerText(100249.75), L"ДПП: 4996 ДПП ППР: 7 ");
    // The short counter drops out together with its caption, while DPP, which covers the trip,
    // remains.
    EXPECT_EQ(element->GetOdometerText(100250), L"ДПП: 5000 ");
    ASSERT_TRUE(dataSet->GetDoubleParameter(GPS_LATITUDE).Create(std::vector<double>(FRAME, 0.5), 1));
    ASSERT_TRUE(dataSet->GetDoubleParameter(GPS_LONGITUDE).Create(std::vector<double>(FRAME, 0.5), 1));
    dataSet->SetLoaded(GPS_LATITUDE);
    dataSet->SetLoaded(GPS_LONGITUDE);
    EXPECT_EQ(element->GetPositionText(100250), L"101 км 250 м");
    // 0.5 radians are 28.64789 degrees, that is 28°38'52.403". The metre 249.75 is shown rounded
    // to 250.
    EXPECT_EQ(element->GetPositionText(100249.75).rfind(L"101 км 250 м 28°38'52.403\"N : ", 0), 0u)
        << element->GetPositionText(100249.75);
    // The pointer still stands at frame 1000, one past the end of the short arrays, so painting
    // takes the same path as the getters.
    EXPECT_NO_THROW(Paint());
}
