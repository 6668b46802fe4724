/*
 * Checks that a list of pictures comes back unchanged from a block of a data file, and that a
 * block which does not read is kept from being overwritten. The list tests build their input with
 * Picture, save it under a block number and compare the outcome through Places; WriteRaw and
 * StoredBytes go past the list to plant damaged data and to see what is really stored. The trip
 * test repeats the damage case through VDataSet. In both, the failed load has to come before the
 * save, because it is the load that marks the list as damaged.
 */
#include "calclib/lists/picturelist.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/lists/listfiletest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An empty string gives a picture with a frame, DPP and type but no image bytes, which is the case
// that saving and range copying have to leave out.
VPicture Picture(std::int32_t frame, std::int32_t dpp, std::int32_t type, const std::string& bytes)
{
    VTime time;
    // The day follows the frame and stays within 1 to 28, so the date is valid for every frame
    // used: frame 10 gives day 11, and frame 99 gives 99 % 28 + 1 = 16.
    time.year = 2025, time.month = 6, time.day = frame % 28 + 1, time.minute = 30;
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", frame, dpp, time,
                type);
    return picture;
}

using PlaceRows = std::vector<std::vector<std::int32_t>>;

// Frame, DPP and type of every picture, in list order.
PlaceRows Places(const VPictureList& list)
{
    PlaceRows places;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VPicture& picture = list.GetItem(i);
        places.push_back({picture.frameIndex, picture.id, picture.sourceType});
    }
    return places;
}

} // namespace

class PictureListTest : public VListFileTest
{
};

TEST_F(PictureListTest, StoresOnlyPicturesWithBytes)
{
    VPictureList list;
    list.Add(Picture(10, 100, 3, "first"));
    list.Add(Picture(11, 110, 3, ""));
    list.Add(Picture(12, 120, 7, "third page"));
    ASSERT_TRUE(list.Save(file, 246));
    EXPECT_EQ(list.GetStatus(), L"");

    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 246, true));
    // Three pictures were added, but frame 11 has no bytes, so two records are stored. Their
    // record size is 0 because the records differ in length ("first" against "third page") and no
    // single size would fit both.
    EXPECT_EQ(block.GetRecordCount(), 2u);
    EXPECT_EQ(block.GetRecordSize(), 0u);
    EXPECT_EQ(block.GetElementType(), 10);
    EXPECT_EQ(block.GetParameterCode(), 1) << "record version";
    EXPECT_FALSE(block.IsPacked());
    EXPECT_EQ(block.GetFlags() & BLOCK_FLAG_EXTRA_VALUE, 0u);
    EXPECT_EQ(block.GetDataSize(), TaggedPictureSize(list.GetItem(0)) + TaggedPictureSize(list.GetItem(2)));
    // The size reported by the list still counts the picture without bytes, so it exceeds the
    // stored size by exactly that one tagged record.
    EXPECT_EQ(list.GetDataSize(), block.GetDataSize() + TaggedPictureSize(list.GetItem(1)));

    VPictureList read;
    ASSERT_TRUE(read.Load(file, 246));
    EXPECT_TRUE(read.IsLoaded());
    EXPECT_EQ(Places(read), (PlaceRows{{10, 100, 3}, {12, 120, 7}}));
    // Places compares neither bytes nor times, so these are checked apart. Index 1 of the list
    // read matches index 2 of the list saved, since the skipped picture leaves no gap.
    EXPECT_EQ(read.GetItem(1).image, list.GetItem(2).image);
    EXPECT_EQ(read.GetItem(1).time.ToString(3), list.GetItem(2).time.ToString(3));

    // Saving an empty list removes the block, and succeeds again when there is none.
    read.Clear();
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(read.Save(file, 246)) << pass;
        EXPECT_FALSE(HasBlock(246));
        EXPECT_EQ(read.GetStatus(), L"");
    }

    // Pictures without bytes alone store nothing either: the old block goes, the save succeeds.
    ASSERT_TRUE(list.Save(file, 246));
    VPictureList byteless;
    byteless.Add(Picture(11, 110, 3, ""));
    ASSERT_TRUE(byteless.Save(file, 246));
    EXPECT_FALSE(HasBlock(246));
    EXPECT_EQ(byteless.GetStatus(), L"");
}

TEST_F(PictureListTest, LookupsAndRemovalsKeepOrder)
{
    VPictureList list;
    EXPECT_EQ(list.FindByFrame(0, 0), -1);
    for (const VPicture& picture : {Picture(5, 50, 1, "a"), Picture(5, 51, 2, ""), Picture(6, 50, 2, "c"),
                                    Picture(5, 52, 2, "d"), Picture(7, 70, 1, "")})
        list.Add(picture);

    // Frame and type must both match, and the first match wins: index 0 has frame 5 but type 1,
    // while indexes 1 and 3 both fit, so 1 is returned. A picture without bytes is found like the
    // others.
    EXPECT_EQ(list.FindByFrame(5, 2), 1);
    EXPECT_EQ(list.FindByFrame(6, 1), -1);
    // Index 0 also has DPP 50, but its type is 1, so the search goes on to index 2.
    EXPECT_EQ(list.FindByDpp(50, 2), 2);
    EXPECT_EQ(list.FindByDpp(52, 1), -1);
    // Pictures without bytes are counted too: type 1 is held by indexes 0 and 4, and the latter is
    // empty.
    EXPECT_EQ(list.CountType(1), 2u);
    EXPECT_EQ(list.CountType(2), 3u);
    EXPECT_EQ(list.CountType(4), 0u);

    list.RemoveEmpty();
    // The empty pictures at indexes 1 and 4 go, and the rest close up in their old order.
    EXPECT_EQ(Places(list), (PlaceRows{{5, 50, 1}, {6, 50, 2}, {5, 52, 2}}));
    list.RemoveType(1);
    EXPECT_EQ(Places(list), (PlaceRows{{6, 50, 2}, {5, 52, 2}}));
}

TEST_F(PictureListTest, CopiesByFrameAndDppRange)
{
    VPictureList source;
    for (const VPicture& picture : {Picture(99, 990, 3, "early"), Picture(100, 1000, 3, "first"),
                                    Picture(120, 1200, 4, ""), Picture(150, 1500, 5, "inside"),
                                    Picture(200, 2000, 3, "last"), Picture(201, 2010, 3, "late")})
        source.Add(picture);

    VPictureList copy;
    copy.Add(Picture(1, 1, 1, "replaced"));
    // Both ends of the range belong to it, so frames 100 and 200 are copied while 99 and 201 are
    // not. Frames are counted anew from the start of the range (150 becomes 50) and the DPP stays
    // as it was. Frame 120 is inside but has no bytes, and the picture already in the copy is
    // dropped.
    copy.CopyFrameRange(source, 100, 200);
    EXPECT_TRUE(copy.IsLoaded());
    EXPECT_EQ(Places(copy), (PlaceRows{{0, 1000, 3}, {50, 1500, 5}, {100, 2000, 3}}));
    EXPECT_EQ(copy.GetItem(1).image, source.GetItem(3).image);

    // By DPP the pictures keep the frames of the source trip.
    copy.CopyDppRange(source, 1000, 1600);
    // DPP 1000 lies on the lower edge and is taken, 1200 is left out for want of bytes, and 2000
    // is beyond 1600.
    EXPECT_EQ(Places(copy), (PlaceRows{{100, 1000, 3}, {150, 1500, 5}}));
    EXPECT_EQ(Places(source).size(), 6u) << "the source is left as it was";
}

TEST_F(PictureListTest, DamagedBlockIsNotOverwritten)
{
    VPictureList list;
    list.Add(Picture(1, 10, 3, "one"));
    list.Add(Picture(2, 20, 3, "two"));
    list.Add(Picture(3, 30, 3, "three"));
    ASSERT_TRUE(list.Save(file, 246));
    const std::string whole = StoredBytes(246);
    // The signature of the second record spoilt.
    std::string secondDamaged = whole;
    // The size of the first record is also the offset of the second one, so the first record stays
    // readable and the damage is met halfway through the list.
    secondDamaged[TaggedPictureSize(list.GetItem(0))] = '\xFF';

    // A record that does not read, and a block that is there but holds no data.
    const std::vector<std::pair<std::string, std::wstring>> damaged = {
        {secondDamaged, L"Некорректная запись в файле"},
        {std::string(), L"Некорректный блок данных"},
    };
    for (const auto& [data, why] : damaged)
    {
        // Each pass has to plant its damage again, because the end of the previous pass replaced
        // the block with a good one.
        WriteRaw(246, 3, 0, data);
        const std::string stored = StoredBytes(246);
        VPictureList read;
        EXPECT_FALSE(read.Load(file, 246));
        EXPECT_EQ(read.GetStatus(), why);
        EXPECT_FALSE(read.IsLoaded());
        EXPECT_TRUE(read.IsDamaged());
        // The list is left empty even where the first record was sound, so a caller never gets
        // part of the stored pictures.
        EXPECT_EQ(read.GetCount(), 0u);

        // A new tape page is added and the code saved: the stored pictures stay.
        read.Add(Picture(4, 40, 3, "new page"));
        EXPECT_FALSE(read.Save(file, 246));
        // The refused save gives this text in both cases, whatever reason the load gave before.
        EXPECT_EQ(read.GetStatus(), L"Некорректная запись в файле");
        EXPECT_TRUE(HasBlock(246));
        EXPECT_EQ(StoredBytes(246), stored);

        // Once the user has been told, the block is replaced.
        read.AcceptDamage();
        ASSERT_TRUE(read.Save(file, 246));
        VPictureList again;
        ASSERT_TRUE(again.Load(file, 246));
        // Accepting the damage gives up the old pictures: the new block holds just the page added
        // after the failed load.
        EXPECT_EQ(Places(again), (PlaceRows{{4, 40, 3}}));
    }
}

// Three stored pictures under a count one fewer, exact or one more: only the exact count reads,
// and the others are damaged blocks, not lists short of a picture.
TEST_F(PictureListTest, CountMustMatchThePicturesHeld)
{
    VPictureList list;
    list.Add(Picture(1, 10, 3, "one"));
    list.Add(Picture(2, 20, 3, "two"));
    list.Add(Picture(3, 30, 3, "three"));
    ASSERT_TRUE(list.Save(file, 246));
    const std::string whole = StoredBytes(246);
    // The bytes are the same on every pass and the stated count alone changes. With 2 a whole
    // record is left over, and with 4 the data ends before the fourth record.
    for (const std::uint32_t count : {2u, 3u, 4u})
    {
        WriteRaw(246, count, 0, whole);
        VPictureList read;
        if (count == 3)
        {
            ASSERT_TRUE(read.Load(file, 246)) << read.GetStatus();
            EXPECT_EQ(Places(read), (PlaceRows{{1, 10, 3}, {2, 20, 3}, {3, 30, 3}}));
            EXPECT_FALSE(read.IsDamaged());
        }
        else
        {
            EXPECT_FALSE(read.Load(file, 246)) << count;
            EXPECT_EQ(read.GetStatus(), L"Некорректная запись в файле") << count;
            EXPECT_TRUE(read.IsDamaged()) << count;
            EXPECT_EQ(read.GetCount(), 0u) << count;
        }
    }
}

TEST_F(PictureListTest, StatusTexts)
{
    VPictureList list;
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_FALSE(list.Load(file, 228));
    EXPECT_EQ(list.GetStatus(), L"Отсутствует блок данных в файле");
    // An absent block is not a damaged one. The load fails in both cases, but here nothing could
    // be lost, so the save below goes ahead without AcceptDamage.
    EXPECT_FALSE(list.IsDamaged());

    // A trip without the block gets its first pictures.
    list.Add(Picture(0, 0, 5, "page"));
    ASSERT_TRUE(list.Save(file, 228));
    EXPECT_EQ(list.GetStatus(), L"");
    ASSERT_TRUE(list.Load(file, 228));
    // The count is still 1, so loading after a save does not add the stored page a second time.
    EXPECT_EQ(list.GetCount(), 1u);

    file.Close();
    // A failed write leaves the list as it was: it still counts as loaded and keeps its picture,
    // which is why the load from the closed file succeeds.
    EXPECT_FALSE(list.Save(file, 228));
    EXPECT_EQ(list.GetStatus(), L"Не удалось записать блок в файл");
    EXPECT_TRUE(list.Load(file, 228)) << "a loaded list is not read again";
    EXPECT_EQ(list.GetCount(), 1u);
}

class PictureTripTest : public VTestFolder
{
protected:
    // The data bytes of the tape pages of the trip.
    static std::string StoredPages(const std::wstring& fileName)
    {
        VBaseDataFile file;
        file.Open(fileName, VMappedFile::MODE_READ);
        VDataBlock block;
        // Reads the block directly rather than through a picture list, so damaged records can be
        // fetched and compared byte for byte.
        if (!block.Load(file, 246, true))
            return std::string();
        return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
    }

    // Adds a tape page the way the recalculation does and saves the trip in place.
    static void AddPage(const std::wstring& fileName, bool loads)
    {
        VDataSet dataSet;
        // ASSERT_TRUE leaves just this helper when it fails; the calling test runs on to its own
        // checks.
        ASSERT_TRUE(dataSet.Open(VFileName(fileName), 2)) << dataSet.GetLastError();
        // A failed load is expected in the damage case and must not stop the helper, since the
        // page has to be added and saved after it.
        EXPECT_EQ(dataSet.Load(TRACKMEASURE), loads);
        dataSet.GetPictureList(TRACKMEASURE).Add(Picture(3, 30, 5, "page three"));
        dataSet.MarkChanged(TRACKMEASURE);
        dataSet.Save();
    }
};

TEST_F(PictureTripTest, NewPagesKeepTheStoredOnes)
{
    VSyntheticTripSpec spec;
    spec.length = 10;
    spec.codes = {ABS_COORD, SPEED};
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    spec.aprinfoBlocks = {10};
    spec.pictureBlocks = {{246, {Picture(1, 10, 3, "page one"), Picture(2, 20, 4, "page two")}}};
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("trip.t6f"), spec);

    AddPage(trip.fileName, true);
    {
        // A new data set is opened so that the pages compared come from the file and not from the
        // memory of the one that added them.
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 1));
        ASSERT_TRUE(dataSet.Load(TRACKMEASURE));
        EXPECT_EQ(Places(dataSet.GetPictureList(TRACKMEASURE)), (PlaceRows{{1, 10, 3}, {2, 20, 4}, {3, 30, 5}}));
    }

    // The signature of the second record spoilt: the next save leaves all three records stored.
    std::string damaged = StoredPages(trip.fileName);
    // One flipped bit in the first byte of the second record is enough. The offset holds only
    // while this picture equals the first one in the trip description above.
    damaged[TaggedPictureSize(Picture(1, 10, 3, "page one"))] ^= 1;
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VDataBlock block;
        ASSERT_TRUE(block.Create(246, ELEMENT_USER_DEFINED, damaged.size(), 3, 0, 1, false, false));
        std::memcpy(block.GetData(), damaged.data(), damaged.size());
        ASSERT_TRUE(block.Save(file));
    }
    AddPage(trip.fileName, false);
    // Byte equality shows both halves of the rule: the spoilt records are still there, and page
    // three was not written among them.
    EXPECT_EQ(StoredPages(trip.fileName), damaged);
}
