/*
 * Checks how VLIRS_Processor turns pictures stored per kilometre in a trip's repair estimation
 * into scaled JPEG files of a package. The helpers at the top build picture bytes in memory, some
 * with headers that announce a false size. A test opens a processor on a newly written trip
 * through the fixture, stores pictures under their kilometre keys and then calls
 * WriteTapeDuplicates, directly or as a step of ExportPackage. The outcome is read from the
 * processor's file list, status and file blocks, from the captured error log and, where a package
 * is made, from its archive.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/helpers/imagehandlers.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imagtiff.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The name is the format the picture claims to have. It is passed on unchecked, so a test can pair
// bytes with a wrong or unspecific name.
VMultiDataValue Picture(const std::vector<std::uint8_t>& bytes, const std::wstring& name)
{
    VMultiDataValue value;
    value.type = MULTIDATA_PICTURE;
    value.picture.Set(bytes.data(), bytes.size(), name, 0, 0, VTime(), 0);
    return value;
}

std::vector<std::uint8_t> Jpeg(int width, int height)
{
    // Three components, each a diagonal gradient that wraps at 256.
    return MakeJpeg8(width, height, 3, [](int x, int y, int c) { return static_cast<std::uint8_t>((x + y + c) & 0xFF); });
}

// A PNG whose header announces another size (the picture data stay those of the small one).
std::vector<std::uint8_t> PngAnnouncing(std::uint32_t width, std::uint32_t height)
{
    // The PNG signature takes 8 bytes and the length and type of the header chunk 8 more, so the
    // width lies at bytes 16 to 19 and the height at 20 to 23.
    std::vector<std::uint8_t> bytes = MakePng(8, 8);
    for (int i = 0; i < 4; ++i)
    {
        // PNG numbers are big-endian: 60000 is 0xEA60 and becomes 00 00 EA 60.
        bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    return bytes;
}

// A picture in one of the image library's other forms, written by a handler of that form alone
// so that the test registers none.
std::vector<std::uint8_t> Saved(wxImageHandler&& handler, int width, int height)
{
    // The mask 0xC0 leaves the levels 0, 64, 128 and 192 in red and green, so the picture has at
    // most 16 colours, in blocks of 64 pixels.
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x & 0xC0), static_cast<unsigned char>(y & 0xC0), 0x80);
    wxMemoryOutputStream stream;
    EXPECT_TRUE(handler.SaveFile(&image, stream, false));
    std::vector<std::uint8_t> bytes(stream.GetSize());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A GIF of 128 grey levels, its pixels written as 8-bit codes: the image library writes no GIF
// here. A clear code before the code table would reach 256 entries keeps the codes 8 bits wide.
std::vector<std::uint8_t> Gif(int width, int height)
{
    std::vector<std::uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    const auto put16 = [&bytes](int value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    put16(width);
    put16(height);
    // 0xF6 announces a global colour table of 2^(6+1) = 128 entries. The two zeros are the
    // background index and the aspect ratio.
    bytes.insert(bytes.end(), {0xF6, 0, 0});
    for (int c = 0; c < 128; ++c)
        bytes.insert(bytes.end(), 3, static_cast<std::uint8_t>(c * 2));
    bytes.push_back(',');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    // No local colour table and no interlacing, then a minimum code size of 7. Codes therefore
    // start 8 bits wide, with 128 as the clear code and 129 as the end code.
    bytes.insert(bytes.end(), {0, 7});
    constexpr std::uint8_t CLEAR = 128;
    constexpr std::uint8_t END = 129;
    std::vector<std::uint8_t> codes;
    for (int i = 0; i < width * height; ++i)
    {
        // The first free table entry is 130, and each code after the first following a clear adds
        // one. A run of 100 codes ends at 130 + 99 = 229, below the 256 at which codes would grow
        // to 9 bits and no longer fit one byte each.
        if (i % 100 == 0)
            codes.push_back(CLEAR);
        // The modulo keeps pixel codes below CLEAR, so no pixel can be taken for a control code.
        codes.push_back(static_cast<std::uint8_t>((i % width + i / width) % 128));
    }
    codes.push_back(END);
    // GIF data come in blocks of at most 255 bytes, each led by its length. For 200 x 300 pixels
    // there are 60000 pixel codes, 600 clear codes and the end code, 60601 bytes: 237 full blocks
    // and one of 166.
    for (std::size_t from = 0; from < codes.size(); from += 255)
    {
        const std::size_t size = std::min<std::size_t>(255, codes.size() - from);
        bytes.push_back(static_cast<std::uint8_t>(size));
        bytes.insert(bytes.end(), codes.begin() + static_cast<std::ptrdiff_t>(from),
                     codes.begin() + static_cast<std::ptrdiff_t>(from + size));
    }
    // A block of length zero ends the picture data, and the semicolon ends the file.
    bytes.insert(bytes.end(), {0, ';'});
    return bytes;
}

// The bytes with a little-endian number written over them at an offset.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value, int size)
{
    // at() throws when the field would reach past the end, so a wrong offset fails the test
    // instead of corrupting memory. 60000 over 4 bytes gives 60 EA 00 00.
    for (int i = 0; i < size; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// A little-endian TIFF of 8 x 8 pixels whose first directory announces another size.
std::vector<std::uint8_t> TiffAnnouncing(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> bytes = Saved(wxTIFFHandler(), 8, 8);
    // The offsets below are put together low byte first, which holds only for a file marked as
    // little-endian.
    EXPECT_EQ(bytes.at(0), 'I');
    // Bytes 4 to 7 of a TIFF hold the offset of its first directory, which begins with a two-byte
    // count of entries.
    const std::size_t directory = bytes.at(4) | bytes.at(5) << 8 | bytes.at(6) << 16 | bytes.at(7) << 24;
    const std::size_t entries = bytes.at(directory) | bytes.at(directory + 1) << 8;
    for (std::size_t i = 0; i < entries; ++i)
    {
        // An entry has 12 bytes: tag, type, count and, from byte 8, the value.
        const std::size_t entry = directory + 2 + i * 12;
        const int tag = bytes.at(entry) | bytes.at(entry + 1) << 8;
        // Type 3 is a two-byte number, and the size fields are otherwise four bytes wide. Writing
        // the width that the entry declares leaves its other bytes alone.
        const int size = bytes.at(entry + 2) == 3 ? 2 : 4;
        // Tag 256 is the picture's width and 257 its height.
        if (tag == 256)
            bytes = Patched(bytes, entry + 8, width, size);
        if (tag == 257)
            bytes = Patched(bytes, entry + 8, height, size);
    }
    return bytes;
}

// The object text expected on the file block of a written duplicate.
const wchar_t* const OBJECT = L"Файл дубликатов лент ГРК";

// Holds the wxWidgets initialisation and a scratch folder for the length of one test, so trip,
// work files and archives of different tests do not mix.
class LirsTapeDuplicatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wx.IsOk());
        // JPEG and PNG alone are registered here. The BMP, GIF and TIFF tests thus show that the
        // processor reads those forms without the caller registering handlers for them.
        RegisterJpegPngHandlers();
    }

    // Writes a new trip and opens a processor on it. The work folder is set up by hand so that
    // WriteTapeDuplicates can also be called on its own, outside ExportPackage.
    std::unique_ptr<VLIRS_Processor> Open(bool descending = false)
    {
        VLirsTripSpec spec;
        spec.trip.descending = descending;
        const std::wstring path = Wide(folder / "trip.t6f");
        WriteLirsTrip(path, spec);
        fs::create_directories(folder / "export");
        auto processor = std::make_unique<VLIRS_Processor>(path, Wide(folder / "export"));
        // The trailing slash is needed because file names are appended to the folder as plain
        // text, as in Packed.
        processor->workRoot = (folder / "work").string() + "/";
        processor->workFolder = processor->workRoot;
        fs::create_directories(processor->workFolder);
        return processor;
    }

    static void Put(VLIRS_Processor& processor, int km, const VMultiDataValue& picture)
    {
        // One value per kilometre: the picture of kilometre 712 has the key "grkfpo.tapedup.712".
        processor.dataSet->GetRepairEstimation().Set(L"grkfpo.tapedup." + std::to_wstring(km), picture);
    }

    // Packs what the processor wrote with its description, as the driver ends a package, and
    // checks the archive: the members given, then info.xml. Empty when it holds just them.
    std::string Packed(VLIRS_Processor& p, std::vector<VLirsExpectedMember> members)
    {
        p.packageFiles.push_back(L"info.xml");
        p.WriteInfoXml(L"grkfpo", p.workFolder + "info.xml");
        p.MakeZip(L"grkfpo");
        fs::path archive;
        // The export folder is expected to hold just the one archive; with several, whichever is
        // listed last would be checked.
        for (const auto& entry : fs::directory_iterator(folder / "export"))
            archive = entry.path();
        // The expected bytes come from the work folder, so this proves that the description was
        // packed unchanged, not what it says.
        members.emplace_back("info.xml", ReadBytes(fs::u8path(p.workFolder) / "info.xml"));
        return CheckLirsPackage(archive, members);
    }

    wxInitializer wx;
    VScratchFolder folder;
};

TEST_F(LirsTapeDuplicatesTest, TheRepairKilometresWithPicturesGetTheirDuplicates)
{
    auto processor = Open();
    VLIRS_Processor& p = *processor;
    // From 712 km 100 m to 714 km 200 m: kilometres touched only in part count too, so 712, 713
    // and 714 are looked up.
    ASSERT_TRUE(p.SetRepairSection([] {
        VMultiData store;
        store.SetInt(L"repair.start.km", 712);
        store.SetDouble(L"repair.start.m", 100);
        store.SetInt(L"repair.end.km", 714);
        store.SetDouble(L"repair.end.m", 200);
        return store;
    }()));
    // 4000 x 3000 halves to 2000 x 1500, while the 1000 x 1500 picture below is enlarged to 1333 x
    // 2000.
    Put(p, 712, Picture(MakePng(4000, 3000), L"image/png"));
    Put(p, 714, Picture(Jpeg(1000, 1500), L"image/jpeg"));
    const VDebugLogCapture log;
    p.ExportPackage(L"grkfpo", {[](VLIRS_Processor& processor) {
                        processor.WriteTapeDuplicates();
                        return true;
                    }});
    // Kilometre 713 has no picture. It is reported once and skipped, and 714 is still written.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Отсутствует графический дубликат ленты для 713 км"}));
    EXPECT_TRUE(p.HasStatus(VLIRS_Processor::STATUS_NO_TAPE_PICTURE));
    EXPECT_EQ(p.packageFiles, (std::vector<std::wstring>{L"tapedup_712.jpg", L"tapedup_714.jpg", L"info.xml"}));
    for (const int km : {712, 714})
    {
        const std::vector<VLIRS_BlockFile>& block = p.GetFileBlock(km);
        // Asserted, not just expected, because block[0] is read next.
        ASSERT_EQ(block.size(), 1u) << km;
        EXPECT_EQ(block[0].name, L"tapedup_" + std::to_wstring(km) + L".jpg");
        EXPECT_EQ(block[0].object, OBJECT);
        EXPECT_EQ(block[0].FileExt, L"jpg");
        EXPECT_EQ(block[0].FileTyp, L"Изображение");
    }
    EXPECT_TRUE(p.GetFileBlock(713).empty());
    fs::path archive;
    for (const auto& entry : fs::directory_iterator(folder / "export"))
        archive = entry.path();
    EXPECT_EQ(CheckLirsPackage(archive, {{"tapedup_712.jpg", VLirsJpegSize{2000, 1500}},
                                         {"tapedup_714.jpg", VLirsJpegSize{1333, 2000}},
                                         VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(p.workFolder) /
                                                                                    "info.xml"))}),
              "");
}

TEST_F(LirsTapeDuplicatesTest, PicturesAreScaledToTwoThousandPixelsOnTheLongerSide)
{
    auto processor = Open();
    VLIRS_Processor& p = *processor;
    // Without a repair section the trip's kilometres 12 to 14.
    Put(p, 12, Picture(Jpeg(800, 800), L"image/jpeg"));
    // Not named by its format: read by its bytes.
    Put(p, 13, Picture(MakePng(30, 10), L"application/octet-stream"));
    // 300 * 2000 / 4500 = 133.3 gives a width of 133. The 30 x 10 picture gives 666.7 and is
    // expected as 666, so the shorter side is cut down, not rounded.
    Put(p, 14, Picture(Jpeg(300, 4500), L"jpg"));
    p.WriteTapeDuplicates();
    EXPECT_FALSE(p.HasStatus(VLIRS_Processor::STATUS_NO_TAPE_PICTURE));
    ASSERT_EQ(p.packageFiles,
              (std::vector<std::wstring>{L"tapedup_12.jpg", L"tapedup_13.jpg", L"tapedup_14.jpg"}));
    EXPECT_EQ(Packed(p, {{"tapedup_12.jpg", VLirsJpegSize{2000, 2000}},
                         {"tapedup_13.jpg", VLirsJpegSize{2000, 666}},
                         {"tapedup_14.jpg", VLirsJpegSize{133, 2000}}}),
              "");
}

TEST_F(LirsTapeDuplicatesTest, PicturesInTheImageLibrarysOtherFormsAreRead)
{
    auto processor = Open();
    VLIRS_Processor& p = *processor;
    // Kilometre and metre of the start, then of the end. Setting the section directly replaces the
    // trip's own kilometres 12 to 14 with 20 to 22.
    p.PackageInfo.repairSection = VLIRS_Section{20, 0, 22, 0};
    Put(p, 20, Picture(Saved(wxBMPHandler(), 300, 200), L"image/bmp"));
    Put(p, 21, Picture(Gif(200, 300), L"image/gif"));
    Put(p, 22, Picture(Saved(wxTIFFHandler(), 300, 300), L"image/tiff"));
    const VDebugLogCapture log;
    p.WriteTapeDuplicates();
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    EXPECT_FALSE(p.HasStatus(VLIRS_Processor::STATUS_NO_TAPE_PICTURE));
    ASSERT_EQ(p.packageFiles,
              (std::vector<std::wstring>{L"tapedup_20.jpg", L"tapedup_21.jpg", L"tapedup_22.jpg"}));
    EXPECT_EQ(Packed(p, {{"tapedup_20.jpg", VLirsJpegSize{2000, 1333}},
                         {"tapedup_21.jpg", VLirsJpegSize{1333, 2000}},
                         {"tapedup_22.jpg", VLirsJpegSize{2000, 2000}}}),
              "");
}

TEST_F(LirsTapeDuplicatesTest, APictureThatCannotBeUsedCountsAsMissing)
{
    struct Case
    {
        const char* what;
        VMultiDataValue picture;
    };
    std::vector<std::uint8_t> cut = MakePng(64, 48);
    // The signature and header chunk take 33 bytes, so 40 bytes keep a valid size of 64 x 48 but
    // break off inside the next chunk.
    cut.resize(40);
    // A name that states a format binds the reader to it, so a valid JPEG named as a PNG is
    // refused. The oversized headers guard memory: 60000 x 60000 pixels at 3 bytes each would need
    // 10.8 GB.
    const Case cases[] = {
        {"not a picture", Picture({1, 2, 3, 4, 5, 6, 7, 8}, L"image/png")},
        {"cut short", Picture(cut, L"image/png")},
        {"no width", Picture(PngAnnouncing(0, 8), L"image/png")},
        {"no height", Picture(PngAnnouncing(8, 0), L"image/png")},
        {"too wide", Picture(PngAnnouncing(60000, 8), L"image/png")},
        {"too large", Picture(PngAnnouncing(60000, 60000), L"image/png")},
        {"a JPEG named as a PNG", Picture(Jpeg(16, 16), L"image/png")},
        {"a PNG named as a JPEG", Picture(MakePng(16, 16), L"image/jpeg")},
        // Other forms announcing more than is decoded: the width and height fields of each header.
        {"a BMP too large", Picture(Patched(Saved(wxBMPHandler(), 8, 8), 18, 60000, 4), L"image/bmp")},
        {"a BMP too high", Picture(Patched(Saved(wxBMPHandler(), 8, 8), 22, 60000, 4), L"image/bmp")},
        {"a GIF too large", Picture(Patched(Patched(Gif(8, 8), 6, 60000, 2), 8, 60000, 2), L"image/gif")},
        {"a TIFF too large", Picture(TiffAnnouncing(60000, 60000), L"image/tiff")},
        {"a string value", [] {
             // Right key but wrong type: the value has to be a picture, and its text is not tried
             // as one.
             VMultiDataValue value;
             value.type = MULTIDATA_STRING;
             value.text = L"tape";
             return value;
         }()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new processor for each case, so the status and file list of one case cannot satisfy
        // the checks of the next.
        auto processor = Open();
        VLIRS_Processor& p = *processor;
        p.PackageInfo.repairSection = VLIRS_Section{13, 0, 13, 0};
        Put(p, 13, c.picture);
        const VDebugLogCapture log;
        p.WriteTapeDuplicates();
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        ASSERT_FALSE(errors.empty());
        // Only the last error is fixed, as a line giving the cause may come before it.
        EXPECT_EQ(errors.back(), L"Отсутствует графический дубликат ленты для 13 км");
        EXPECT_TRUE(p.HasStatus(VLIRS_Processor::STATUS_NO_TAPE_PICTURE));
        EXPECT_TRUE(p.packageFiles.empty());
        EXPECT_TRUE(p.GetFileBlock(13).empty());
        // A refused picture must not leave a partly written file in the work folder either.
        EXPECT_FALSE(fs::exists(fs::u8path(p.workFolder) / "tapedup_13.jpg"));
    }
}

TEST_F(LirsTapeDuplicatesTest, TowardsFallingKilometresTheLowerComesFirst)
{
    // The trip runs downwards, yet files are listed by rising kilometre, and the gap at 13 is
    // reported just as on a rising trip.
    auto processor = Open(true);
    VLIRS_Processor& p = *processor;
    for (const int km : {12, 14})
        Put(p, km, Picture(MakePng(20, 10), L"image/png"));
    const VDebugLogCapture log;
    p.WriteTapeDuplicates();
    EXPECT_EQ(p.packageFiles, (std::vector<std::wstring>{L"tapedup_12.jpg", L"tapedup_14.jpg"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Отсутствует графический дубликат ленты для 13 км"}));
    EXPECT_TRUE(p.HasStatus(VLIRS_Processor::STATUS_NO_TAPE_PICTURE));
}

TEST_F(LirsTapeDuplicatesTest, AnAbsurdRepairSectionIsNotWalked)
{
    auto processor = Open();
    VLIRS_Processor& p = *processor;
    // The ends lie 4000000000 apart, more than a 32-bit int can hold, so a length worked out in
    // int would overflow.
    p.PackageInfo.repairSection = VLIRS_Section{-2000000000, 0, 2000000000, 0};
    const VDebugLogCapture log;
    p.WriteTapeDuplicates();
    // One message for the whole section, in place of one for each kilometre without a picture.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{
                  L"Дубликаты лент не выгружены: участок с -2000000000 по 2000000000 км слишком длинный"}));
    EXPECT_TRUE(p.HasStatus(VLIRS_Processor::STATUS_NO_TAPE_PICTURE));
    EXPECT_TRUE(p.packageFiles.empty());
}

} // namespace
