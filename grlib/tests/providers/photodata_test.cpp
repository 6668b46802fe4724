/*
 * Checks that VPhotoData picks one camera's pictures out of a trip and serves them as chart points
 * with image streams. The fixture writes pictures into the blocks of a synthetic trip and opens
 * it; a provider built on that data set then answers with the coordinates of the pictures' frames.
 * The tests cover the choice between the two picture lists, frames outside the trip, a camera
 * without pictures, and the independence of the image bytes from the data set they came from.
 */
#include "grlib/providers/photodata.h"

#include "calclib/lists/picturelist.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Keys into the spec's pictureBlocks: the first block feeds the list chosen as "стандарт", the
// second the one chosen as "Радиоавионика".
constexpr std::uint32_t PICTURES_BLOCK = 228;
constexpr std::uint32_t RA_PICTURES_BLOCK = 299;

// The type decides the camera: the tests expect type 1 under LEFT_CAMERA and type 2 under
// RIGHT_CAMERA. The bytes need not form a real image, since the tests only compare them.
VPicture Picture(std::int32_t frame, std::int32_t type, const std::string& bytes)
{
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", frame, 1000 + frame,
                VSyntheticHeader::DefaultStart(), type);
    return picture;
}

// Stream buffer iterators take every character as it is, whereas >> would skip white space. The
// stream is left at its end.
std::string ReadAll(std::istream& stream)
{
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Bytes a text stream would change: a NUL, CR LF, a lone LF and a Ctrl-Z.
const std::string BINARY_BYTES("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n\xff", 18);

class PhotoDataTest : public VTripDataSetTest
{
protected:
    // Standard pictures of both cameras and a tape page at frames 10 to 50; Radioavionika
    // pictures at frames 100 and 200.
    void OpenWithPictures()
    {
        VSyntheticTripSpec spec = Spec();
        spec.pictureBlocks[PICTURES_BLOCK] = {Picture(10, 1, "left 10"), Picture(20, 2, "right 20"),
                                              Picture(30, 1, BINARY_BYTES), Picture(40, 3, "other 40"),
                                              Picture(50, 2, "right 50")};
        spec.pictureBlocks[RA_PICTURES_BLOCK] = {Picture(100, 1, "ra left 100"), Picture(200, 2, "ra right 200")};
        Open(spec);
    }

    // Reads the points in index order, so a comparison with Coordinates() checks their count,
    // their order and their places at once.
    std::vector<double> Xs(const VPhotoData& data) const
    {
        std::vector<double> xs;
        for (std::size_t k = 0; k < data.GetCount(); ++k)
            xs.push_back(data.GetX(k));
        return xs;
    }

    std::vector<double> Coordinates(const std::vector<std::size_t>& frames) const
    {
        std::vector<double> xs;
        for (std::size_t frame : frames)
            xs.push_back(trip.CoordinateOf(frame));
        return xs;
    }
};

TEST_F(PhotoDataTest, KeepsThePicturesOfItsCameraFromTheChosenList)
{
    struct Case
    {
        const wchar_t* source;
        std::int32_t kind;
        std::vector<std::size_t> frames;
    };
    const Case cases[] = {
        {L"стандарт", VPhotoData::LEFT_CAMERA, {10, 30}},
        {L"стандарт", VPhotoData::RIGHT_CAMERA, {20, 50}},
        {L"Радиоавионика", VPhotoData::LEFT_CAMERA, {100}},
        {L"Радиоавионика", VPhotoData::RIGHT_CAMERA, {200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.source) + " kind " + std::to_string(c.kind));
        OpenWithPictures();
        // Set before the provider is built, so that its constructor already finds the chosen
        // source.
        dataSet->GetDetectOptions().GetOption(L"PICTURE_SOURCE").SetValue(c.source);
        const VPhotoData data(dataSet, c.kind);
        EXPECT_EQ(data.GetKind(), c.kind);
        EXPECT_EQ(Xs(data), Coordinates(c.frames));
        for (std::size_t k = 0; k < data.GetCount(); ++k)
        {
            EXPECT_EQ(data.GetY(k), 0);
            EXPECT_EQ(data.GetFlags(k), 0u);
            EXPECT_EQ(data.GetLabel(k), L"");
        }
        // The frames of each case are listed in ascending order on an ascending trip, so the first
        // and last give the extent.
        EXPECT_EQ(data.GetMinX(), trip.CoordinateOf(c.frames.front()));
        EXPECT_EQ(data.GetMaxX(), trip.CoordinateOf(c.frames.back()));
        EXPECT_EQ(data.GetMinY(), 0);
        EXPECT_EQ(data.GetMaxY(), 0);
        dataSet.reset();
    }
}

TEST_F(PhotoDataTest, ACameraWithoutPicturesAnswersNoExtent)
{
    OpenWithPictures();
    // No picture of the fixture has type 4, so the provider is built without error and stays
    // empty.
    const VPhotoData data(dataSet, 4);
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    // An empty result, not a pair such as {0, 0}, which would make a caller read point 0.
    EXPECT_TRUE(data.GetVisibleRanges(0, 1, 1e9, 0).empty());
    EXPECT_THROW(data.GetX(0), std::out_of_range);
    EXPECT_THROW(data.GetImageStream(0), std::out_of_range);
}

TEST_F(PhotoDataTest, ATripWithoutPictureBlocksShowsNone)
{
    Open(Spec());
    EXPECT_EQ(VPhotoData(dataSet, VPhotoData::LEFT_CAMERA).GetCount(), 0u);
}

TEST_F(PhotoDataTest, PicturesOffTheTripAreLeftOut)
{
    VSyntheticTripSpec spec = Spec();
    // With 1200 frames the valid numbers are 0 to 1199, so -1 and 1200 each miss the trip by one.
    spec.pictureBlocks[PICTURES_BLOCK] = {Picture(-1, 1, "before"), Picture(5, 1, "first"),
                                          Picture(1199, 1, "last frame"), Picture(1200, 1, "past the end"),
                                          Picture(100000, 1, "far beyond")};
    Open(spec);
    ASSERT_EQ(dataSet->GetFrameCount(), 1200u);
    const VPhotoData data(dataSet, VPhotoData::LEFT_CAMERA);
    EXPECT_EQ(Xs(data), Coordinates({5, 1199}));
    // The index counts the kept pictures: 1 is the third stored picture, because the one at frame
    // -1 was left out.
    std::istringstream last = data.GetImageStream(1);
    EXPECT_EQ(ReadAll(last), "last frame");
    // Every visible window reads the X of its points: none may raise.
    const std::vector<std::size_t> ranges = data.GetVisibleRanges(0, 1, 1e9, 0);
    EXPECT_EQ(ranges, (std::vector<std::size_t>{0, 1}));
}

TEST_F(PhotoDataTest, AnImageStreamHoldsACopyOfTheBytes)
{
    OpenWithPictures();
    const VPhotoData data(dataSet, VPhotoData::LEFT_CAMERA);
    ASSERT_EQ(data.GetCount(), 2u);

    // Both streams are opened before either is read, so a read position shared between them would
    // show.
    std::istringstream first = data.GetImageStream(1);
    std::istringstream second = data.GetImageStream(1);
    EXPECT_EQ(ReadAll(first), BINARY_BYTES);
    // A stream read to its end leaves the next one whole.
    EXPECT_EQ(ReadAll(second), BINARY_BYTES);

    // What the data set does with its pictures afterwards does not reach the provider's copies.
    VPictureList& list = dataSet->GetPictureList(PICTURES);
    // Item 0 is the picture at frame 10. Its bytes are overwritten before the list is cleared, so
    // a provider that merely pointed at them could not return "left 10" below.
    list.GetItem(0).image.assign(3, 0);
    list.Clear();
    std::istringstream again = data.GetImageStream(0);
    EXPECT_EQ(ReadAll(again), "left 10");
    EXPECT_THROW(data.GetImageStream(2), std::out_of_range);
}

TEST_F(PhotoDataTest, AnEmptyDataSetIsRefused)
{
    try
    {
        VPhotoData(boost::shared_ptr<VDataSet>(), VPhotoData::LEFT_CAMERA);
        ADD_FAILURE() << "built";
    }
    catch (const std::runtime_error& e)
    {
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
    }
}

} // namespace
