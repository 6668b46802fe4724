/*
 * Checks the binary comfort data that WriteComfortData makes of a trip: a 16-byte record for each
 * frame, a .dat file for each kilometre ridden, and the ikarinfo.csv index that names those files.
 * A test opens a synthetic trip, replaces or loads the channels, runs the export and compares
 * sizes, names or records turned into hexadecimal text. Open comes first, as Channel sizes its
 * data by the frame count taken there. The spreads are checked against fixed bytes, against the
 * formula written out in a test and against GetDeviationAround.
 */
#include "calclib/lirs/lirscomfort.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/lirs/lirstapefields.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

const char* const INFO_HEADER = "Direction;Way;num;Km;m;sm;deltaT;Spd_n;nextnum;ndat;fname;Lat;Lon;Alt\r\n";

// The way of the export tests with its kilometres numbered 712, 713 and 714.
VAprinfo Kms712()
{
    VAprinfo aprinfo = VSituationTestWay::MakeWithTrackObjects();
    // The inner bounds fall between frames, which lie 0.25 m apart, so no frame sits on one:
    // 999.75 belongs to km 712 and 1000 to km 713.
    std::vector<VAprinfoKmRecord> kms = {VAprinfoKmRecord(712, 0, 999.9), VAprinfoKmRecord(713, 999.9, 2000.6),
                                         VAprinfoKmRecord(714, 2000.6, 2600)};
    for (VAprinfoKmRecord& km : kms)
        km.FillPk();
    aprinfo.SetKmList(kms);
    return aprinfo;
}

// The unsigned char matters: a negative char would give a negative index into digits. A byte takes
// two characters, so byte k of a record starts at character 2k.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes)
    {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// The record of the frame in a data file, as hexadecimal.
std::string RecordOf(const std::string& file, std::size_t frame)
{
    // A record is eight 16-bit fields, high byte first: the linear, lateral and vertical
    // accelerations, a reserved 7FFF, the three spreads in the same order, and the speed. They
    // start at characters 0, 4, 8, 12, 16, 20, 24 and 28 of the text. The frame counts from the
    // start of the given bytes, not of the trip.
    return Hex(file.substr(frame * 16, 16));
}

class LirsComfortDataTest : public ::testing::Test
{
protected:
    void Open(VLirsTripSpec spec = VLirsTripSpec())
    {
        const std::wstring tripPath = Utf8ToWString((folder / "trip.t6f").string());
        trip = WriteLirsTrip(tripPath, spec);
        processor = std::make_unique<VLIRS_Processor>(tripPath, Utf8ToWString(folder.GetPath().string()));
        fs::create_directories(folder / "package");
        processor->workFolder = (folder / "package").string() + "/";
        frames = processor->dataSet->GetAbsCoord().GetCount();
    }

    // The channel in memory, loaded: value(frame) everywhere, its own corrupt flags clear.
    VParameter& Channel(std::int32_t code, const std::function<float(std::size_t)>& value)
    {
        // Create sizes the channel by frames, so Open must have run. Calling this again for a code
        // replaces the earlier values, as some tests do after QuietChannels.
        VParameter& parameter = processor->dataSet->GetParameter(code);
        parameter.Create(frames, 1, 0.0f);
        for (std::size_t i = 0; i < frames; ++i)
            parameter.GetItem(i) = value(i);
        processor->dataSet->SetLoaded(code);
        return parameter;
    }

    // Quiet channels: the accelerations 0, the speed -60.4 km/h (a ride backwards: -604, FD A4).
    void QuietChannels()
    {
        for (std::int32_t code : {USK_LINEAR, USK_HOR, USK_VERT})
            Channel(code, [](std::size_t) { return 0.0f; });
        Channel(SPEED, [](std::size_t) { return -60.4f; });
    }

    std::string File(const std::string& name) const { return ReadBytes(folder / "package" / name); }
    // The data files of the package one after another: the records of every frame in order.
    std::string Records() const
    {
        // packageFiles keeps the order of writing, so frame i of the trip starts at byte 16 * i
        // here, also when the trip spans several files. The index is passed over by its extension.
        std::string bytes;
        for (const std::wstring& name : processor->packageFiles)
            if (name.ends_with(L".dat"))
                bytes += File(WStringToUtf8(name));
        return bytes;
    }

    std::string GpsOf(std::size_t frame) const
    {
        return WStringToCp1251(FormatLatLonAlt(processor->dataSet->GetGpsPointAt(frame), false));
    }

    VScratchFolder folder;
    VSyntheticTrip trip;
    std::unique_ptr<VLIRS_Processor> processor;
    std::size_t frames = 0;
};

TEST_F(LirsComfortDataTest, KilometresGiveOneDataFileEachAndTheirIndexLines)
{
    VLirsTripSpec spec;
    spec.aprinfo = Kms712();
    Open(spec);
    QuietChannels();
    processor->WriteComfortData();
    // Frames every 0.25 m from 100 m: km 712 holds frames 0 to 3599, km 713 (from 999.9) frames
    // 3600 to 7602, km 714 (from 2000.6) frames 7603 to 7999.
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"ikar_712_0_0.dat", L"ikar_713_1_0.dat",
                                                                  L"ikar_714_2_0.dat", L"ikarinfo.csv"}));
    EXPECT_EQ(File("ikar_712_0_0.dat").size(), 3600u * 16);
    EXPECT_EQ(File("ikar_713_1_0.dat").size(), 4003u * 16);
    EXPECT_EQ(File("ikar_714_2_0.dat").size(), 397u * 16);
    // The first line starts at 100 m of its kilometre, as the trip does; the others start at 0.1
    // and 0.15 m, written as 0. The speed is the magnitude of -60.4, and nextnum is num + 1 even
    // in the last line, where no such file follows.
    const std::string expected = std::string(INFO_HEADER) + "12345;1;0;712;100;0;25.0;60.40;1;0;ikar_712_0_0.dat;" +
                                 GpsOf(0) + "\r\n" + "12345;1;1;713;0;0;25.0;60.40;2;0;ikar_713_1_0.dat;" +
                                 GpsOf(3600) + "\r\n" + "12345;1;2;714;0;0;25.0;60.40;3;0;ikar_714_2_0.dat;" +
                                 GpsOf(7603) + "\r\n";
    EXPECT_EQ(File("ikarinfo.csv"), expected);
    const std::vector<std::pair<std::int32_t, std::wstring>> blocks = {
        {712, L"ikar_712_0_0.dat"}, {713, L"ikar_713_1_0.dat"}, {714, L"ikar_714_2_0.dat"}};
    ASSERT_EQ(processor->PackageInfo.fileBlocks.size(), 3u);
    // The data files are filed under their kilometre in fileBlocks, while the index is the one
    // entry of files.
    for (const auto& [km, name] : blocks)
    {
        const std::vector<VLIRS_BlockFile>& block = processor->PackageInfo.fileBlocks.at(km);
        ASSERT_EQ(block.size(), 1u);
        EXPECT_EQ(block[0].name, name);
        EXPECT_EQ(block[0].object, L"Файл данных по плавности хода");
        EXPECT_EQ(block[0].FileExt, L"dat");
        EXPECT_EQ(block[0].FileTyp, L"Данные");
    }
    ASSERT_EQ(processor->PackageInfo.files.size(), 1u);
    const VLIRS_FileRecord& index = processor->PackageInfo.files[0];
    EXPECT_EQ(index.name, L"ikarinfo.csv");
    EXPECT_EQ(index.description, L"Файл данных по плавности хода");
    EXPECT_EQ(index.object, L"ikarinfo");
    ASSERT_EQ(index.columns.size(), 14u);
    EXPECT_EQ(index.columns[10].name, L"fname");
    EXPECT_EQ(index.columns[10].description, L"");
    EXPECT_EQ(index.columns[11].description, L"Широта");
}

TEST_F(LirsComfortDataTest, ATripWithoutFramesGetsTheIndexHeaderAloneListedAndRegistered)
{
    Open();
    QuietChannels();
    // Emptied after QuietChannels, which still makes its channels with the old frame count. With
    // no frame there is no kilometre to write, but the index is made all the same.
    processor->dataSet->GetAbsCoord().Create(std::size_t(0), 1, 0.0);
    processor->WriteComfortData();
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"ikarinfo.csv"});
    EXPECT_EQ(File("ikarinfo.csv"), INFO_HEADER);
    ASSERT_EQ(processor->PackageInfo.files.size(), 1u);
    EXPECT_EQ(processor->PackageInfo.files[0].object, L"ikarinfo");
    EXPECT_TRUE(processor->PackageInfo.fileBlocks.empty());
}

TEST_F(LirsComfortDataTest, PlantedValuesAreStoredAsTheReceiverReadsThem)
{
    Open();
    QuietChannels();
    const std::size_t frame = 4000;
    VDataSet& dataSet = *processor->dataSet;
    dataSet.GetParameter(USK_LINEAR).GetItem(frame) = 1.234f;
    dataSet.GetParameter(USK_HOR).GetItem(frame) = -0.005f;
    dataSet.GetParameter(USK_VERT).GetItem(frame) = 0.125f;
    dataSet.GetParameter(SPEED).GetItem(frame) = 60.04f;
    // A value beyond the 16-bit field saturates; a NaN has no value.
    dataSet.GetParameter(USK_LINEAR).GetItem(frame + 1) = 400.0f;
    dataSet.GetParameter(USK_HOR).GetItem(frame + 1) = std::nanf("");
    dataSet.GetParameter(USK_VERT).GetItem(frame + 1) = -400.0f;
    // A corrupt frame of the lateral acceleration: its value and its spread.
    dataSet.GetParameter(USK_HOR).SetCorrupt(frame + 2, true);
    for (std::int32_t code : {USK_LINEAR, USK_HOR, USK_VERT, SPEED})
        dataSet.GetParameter(code).ResetCaches();
    processor->WriteComfortData();
    const std::string data = Records();
    // 1.234 -> 123 (00 7B), -0.005 -> -1 (FF FF), 0.125 -> 13 (00 0D), reserved 7F FF, speed
    // 600 (02 58); 400 -> 32766 (7F FE), -400 -> -32768 (80 00).
    const std::string record = RecordOf(data, frame);
    EXPECT_EQ(record.substr(0, 16), "007bffff000d7fff");
    EXPECT_EQ(record.substr(28, 4), "0258");
    EXPECT_EQ(RecordOf(data, frame + 1).substr(0, 16), "7ffe7fff80007fff");
    // Characters 4 and 20 are the lateral value and its spread. The corrupt flag blanks both and
    // leaves the linear value of the same frame at 0.
    EXPECT_EQ(RecordOf(data, frame + 2).substr(4, 4), "7fff");
    EXPECT_EQ(RecordOf(data, frame + 2).substr(20, 4), "7fff");
    EXPECT_EQ(RecordOf(data, frame + 2).substr(0, 4), "0000");
}

// A spread needs 50 m of trip on both sides. Frame 200, at 150 m, is the first to have them; frame
// 7799, at 2049.75 m, still reaches the last frame at 2099.75, while frame 7801 does not and gets
// 0.
TEST_F(LirsComfortDataTest, SpreadsAreThoseOfTheDirectWindowAndZeroNearTheEnds)
{
    Open();
    QuietChannels();
    // Alternating +0.5 and -0.5: the spread of 100 m is 0.5 (50) away from the ends.
    Channel(USK_HOR, [](std::size_t i) { return i % 2 ? 0.5f : -0.5f; });
    // The sine repeats after about 251 frames, which does not divide the window of 401 evenly, so
    // the spread depends on where the window lies.
    Channel(USK_VERT, [](std::size_t i) { return static_cast<float>(std::sin(double(i) / 40)); });
    processor->WriteComfortData();
    const std::string data = Records();
    ASSERT_EQ(data.size(), frames * 16);
    // 50 m from the first coordinate (100) is frame 200; the last frame 7999 lies at 2099.75.
    for (std::size_t frame : {0u, 100u, 199u, 7801u, 7999u})
        EXPECT_EQ(RecordOf(data, frame).substr(16, 12), "000000000000") << frame;
    for (std::size_t frame : {200u, 1000u, 4000u, 7799u})
        EXPECT_EQ(RecordOf(data, frame).substr(20, 4), "0032") << frame;
    // The vertical spread of the direct formula: the mean of the 100 m window around the frame,
    // the mean square deviation from it over the frames 50 m either side.
    const VParameter& vertical = processor->dataSet->GetParameter(USK_VERT);
    for (std::size_t frame = 200; frame < 7800; frame += 97)
    {
        const double mean = vertical.GetMeanAround(frame, 100, processor->dataSet->GetAbsCoord());
        double sum = 0;
        for (std::size_t k = frame - 200; k <= frame + 200; ++k)
            sum += (vertical.GetItem(k) - mean) * (vertical.GetItem(k) - mean);
        // From frame - 200 to frame + 200 there are 401 frames, and the divisor counts them all.
        // The mean is taken once, for the window around the frame, and not anew for each k.
        const auto stored = static_cast<std::int32_t>(std::round(std::sqrt(sum / 401) * 100));
        const std::string field = RecordOf(data, frame).substr(24, 4);
        EXPECT_EQ(std::stoi(field, nullptr, 16), stored) << frame;
    }
}

TEST_F(LirsComfortDataTest, ARideAgainstTheKilometresGetsAFileForEachKilometreAndItsSpreads)
{
    VLirsTripSpec spec;
    spec.aprinfo = Kms712();
    // Files are numbered in the order of the ride, not of the kilometres, so km 714 comes first
    // with number 0.
    spec.trip.descending = true;
    Open(spec);
    QuietChannels();
    Channel(USK_HOR, [](std::size_t i) { return i % 2 ? 0.5f : -0.5f; });
    processor->WriteComfortData();
    // Frames every 0.25 m down from 2100: km 714 (from 2000.6) holds frames 0 to 397, km 713
    // frames 398 to 4400, km 712 frames 4401 to 7999.
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"ikar_714_0_0.dat", L"ikar_713_1_0.dat",
                                                                  L"ikar_712_2_0.dat", L"ikarinfo.csv"}));
    EXPECT_EQ(File("ikar_714_0_0.dat").size(), 398u * 16);
    const std::string data = File("ikar_713_1_0.dat");
    EXPECT_EQ(data.size(), 4003u * 16);
    EXPECT_EQ(File("ikar_712_2_0.dat").size(), 3599u * 16);
    // The lateral spread away from the ends: frame 2000 is the 1602nd of km 713.
    EXPECT_EQ(RecordOf(data, 2000 - 398).substr(20, 4), "0032");
    // The first 50 m of the ride hold no spread.
    EXPECT_EQ(RecordOf(File("ikar_714_0_0.dat"), 100).substr(20, 4), "0000");
}

TEST_F(LirsComfortDataTest, TheSlidingSpreadsStoreTheBytesOfTheDirectFormulaOnANoisyTrip)
{
    VLirsTripSpec spec;
    // The channels are written into the trip file and loaded from it below, so the spreads are
    // taken of its noise and not of planted values.
    for (std::int32_t code : {USK_VERT, USK_HOR, USK_LINEAR})
        spec.trip.codes.push_back(code);
    Open(spec);
    VDataSet& dataSet = *processor->dataSet;
    for (std::int32_t code : {USK_LINEAR, USK_HOR, USK_VERT, SPEED})
        ASSERT_TRUE(dataSet.Load(code)) << WStringToUtf8(dataSet.GetLastError());
    processor->WriteComfortData();
    const std::string data = Records();
    ASSERT_EQ(data.size(), frames * 16);
    const std::int32_t codes[] = {USK_LINEAR, USK_HOR, USK_VERT};
    std::size_t nonZero = 0;
    for (std::size_t k = 0; k < 3; ++k)
    {
        VLIRS_FieldEncoder direct(L"direct");
        for (std::size_t frame = 0; frame < frames; ++frame)
        {
            const std::uint16_t expected = direct.Encode(processor->GetDeviationAround(codes[k], frame));
            // The two bytes are joined high byte first. Without the casts to unsigned char a byte
            // of hex 80 or above could be extended with its sign and spoil the upper half.
            const auto stored = static_cast<std::uint16_t>(
                (static_cast<unsigned char>(data[frame * 16 + 8 + 2 * k]) << 8) |
                static_cast<unsigned char>(data[frame * 16 + 9 + 2 * k]));
            ASSERT_EQ(stored, expected) << "channel " << k << ", frame " << frame;
            nonZero += stored != 0;
        }
    }
    // The noise gives spreads: the comparison is not one of zeros.
    EXPECT_GT(nonZero, frames);
}

TEST_F(LirsComfortDataTest, AFrameOnACrossoverHasNoValues)
{
    VLirsTripSpec spec;
    // A crossover over the frames 4000 to 4010.
    std::string section(12, '\0');
    // Writes the number low byte first, the reverse of the fields in the data files: 4000, hex
    // 0FA0, becomes A0 0F 00 00.
    const auto put = [&section](std::size_t at, std::uint32_t value)
    {
        for (int k = 0; k < 4; ++k)
            section[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
    };
    put(0, 4000);
    put(4, 4010);
    put(8, 1);
    // Set before Open, since the trip file is written there.
    spec.trip.recordBlocks[131] = VSyntheticRecordBlock{12, 1, section};
    Open(spec);
    // Were the crossover not loaded, the frames below would look ordinary; this tells that case
    // from a wrong export.
    ASSERT_TRUE(processor->sidewaysLoaded);
    QuietChannels();
    processor->WriteComfortData();
    const std::string data = Records();
    for (std::size_t frame : {4000u, 4005u, 4010u})
        EXPECT_EQ(RecordOf(data, frame), "7fff7fff7fff7fff7fff7fff7fff7fff") << frame;
    // Both ends belong to the crossover: 4000 and 4010 are blank, the speed included, and the
    // frames next to them have ordinary records. FDA4 is -604: the speed keeps its sign here,
    // unlike in the index.
    EXPECT_EQ(RecordOf(data, 3999), "0000000000007fff000000000000fda4");
    EXPECT_EQ(RecordOf(data, 4011), "0000000000007fff000000000000fda4");
}

// The files are written one by one: km 712 is complete and listed when the second file fails, and
// the export stops before the index, so packageFiles holds a single name.
TEST_F(LirsComfortDataTest, ADataFileThatCannotBeMadeThrowsAndTheFilesBeforeItStay)
{
    VLirsTripSpec spec;
    spec.aprinfo = Kms712();
    Open(spec);
    QuietChannels();
    // A folder holds the name of the second file.
    fs::create_directories(folder / "package" / "ikar_713_1_0.dat");
    try
    {
        processor->WriteComfortData();
        ADD_FAILURE() << "no exception";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Ошибка");
        EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл ikar_713_1_0.dat");
    }
    EXPECT_EQ(File("ikar_712_0_0.dat").size(), 3600u * 16);
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"ikar_712_0_0.dat"});
}

} // namespace
