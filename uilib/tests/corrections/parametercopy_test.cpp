/*
 * Checks how a stretch of a trip is copied to a new file, from the names and bounds a user enters
 * to the bytes written. The target's name is proposed from the source and completed by the chosen
 * type. The bounds are parsed from texts into a way section or refused with a message, and
 * CopyParametersToFile writes that section as a trip or as raw measurement frames. The name and
 * bounds tests need no trip; the copy tests share a fixture that writes one into a scratch folder
 * and opens it.
 */
#include "uilib/corrections/parametercopy.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/inmframe.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/corrections/recountcopytrips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns the outcome of reading the bounds into one comparable text: the description of the
// VException thrown, or an empty text when the bounds are accepted. An exception of another kind
// passes through and fails the test.
std::wstring Refusal(const VCopyBoundsTexts& texts, bool wholeKms, const VAprinfo& aprinfo)
{
    try
    {
        ReadCopySection(texts, wholeKms, aprinfo);
    }
    catch (const VException& e)
    {
        return e.GetDescription();
    }
    return L"";
}

// Gives names without their folder, so a test can list what a copy left behind.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    // directory_iterator gives no particular order; the lists compared with this one are written
    // in sorted order.
    std::sort(files.begin(), files.end());
    return files;
}

// The members are built in the order declared and destroyed in reverse: source needs folder, and
// the open trip goes before the folder it lies in.
class ParameterCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteCopySourceTrip(source);
        ASSERT_TRUE(trip.Open(VFileName(source.wstring()), 1));
    }

    const VScratchFolder folder;
    const std::filesystem::path source = folder / "trip.t6f";
    VDataSet trip;
    VProgressBox progress;
};

// Sets the two ends and leaves size as VWaySection makes it.
VWaySection Section(std::int32_t startKm, float startMetre, std::int32_t endKm, float endMetre)
{
    VWaySection section;
    section.start = VWayCoord(startKm, startMetre);
    section.end = VWayCoord(endKm, endMetre);
    return section;
}

} // namespace

// The proposal is the source's folder with copy_of_ and its name, without an extension; that comes
// later from the type chosen. The type list has the source's own kind, t6f or r6f, at index 0 and
// inm at index 1.
TEST(CopyTarget, ProposedInTheSourcesFolderWithTheTripKindFirst)
{
    EXPECT_EQ(ProposeCopyTarget(VFileName(L"/data/trips/trip.t6f")).GetPath(), L"/data/trips/copy_of_trip");
    EXPECT_EQ(ProposeCopyTarget(VFileName(L"/data/St1_2.r6f")).GetPath(), L"/data/copy_of_St1_2");
    EXPECT_EQ(CopyTargetFileTypes(VFileName(L"/data/trip.t6f")), L"Файлы поездок(*.t6f)|*.t6f|Измерения(*.inm)|*.inm");
    EXPECT_EQ(CopyTargetFileTypes(VFileName(L"/data/St1_2.r6f")),
              L"Файлы поездок(*.r6f)|*.r6f|Измерения(*.inm)|*.inm");
    // A name without an extension takes the chosen type's.
    const VFileName main(L"/data/trip.t6f");
    const VFileName station(L"/data/St1_2.r6f");
    EXPECT_EQ(ChosenCopyTarget(L"/data/copy_of_trip", 0, main).GetPath(), L"/data/copy_of_trip.t6f");
    EXPECT_EQ(ChosenCopyTarget(L"/data/copy_of_trip", 1, main).GetPath(), L"/data/copy_of_trip.inm");
    EXPECT_EQ(ChosenCopyTarget(L"/data/copy_of_St", 0, station).GetPath(), L"/data/copy_of_St.r6f");
    // A typed extension wins over the chosen type and keeps its letter case, and IsINM accepts it
    // in capitals.
    EXPECT_EQ(ChosenCopyTarget(L"/data/part.INM", 0, main).GetPath(), L"/data/part.INM");
    EXPECT_TRUE(ChosenCopyTarget(L"/data/part.INM", 0, main).IsINM());
}

// Two names mean one file when the file system leads both to it, even if their texts differ.
// Comparing texts alone would miss a copy aimed at its own source through a link.
TEST(CopyTarget, OneFileByPathOrByInode)
{
    const VScratchFolder folder;
    const std::filesystem::path trip = folder / "trip.t6f";
    WriteBytes(trip, "trip");
    std::filesystem::create_hard_link(trip, folder / "link.t6f");
    // This needs a case-sensitive file system; elsewhere the write would replace the contents of
    // trip.t6f.
    WriteBytes(folder / "Trip.t6f", "other");
    // The folder has to exist for sub/.. to resolve.
    std::filesystem::create_directory(folder / "sub");
    const VFileName name(trip.wstring());
    EXPECT_TRUE(IsSameFile(name, VFileName(trip.wstring())));
    EXPECT_TRUE(IsSameFile(name, VFileName((folder / "sub" / ".." / "trip.t6f").wstring())));
    EXPECT_TRUE(IsSameFile(name, VFileName((folder / "link.t6f").wstring())));
    // Letter case names another file here.
    EXPECT_FALSE(IsSameFile(name, VFileName((folder / "Trip.t6f").wstring())));
    EXPECT_FALSE(IsSameFile(name, VFileName((folder / "new.t6f").wstring())));
    // Neither file exists, so there is no inode to compare and the equal paths decide.
    EXPECT_TRUE(IsSameFile(VFileName(L"/nowhere/a.t6f"), VFileName(L"/nowhere/a.t6f")));
}

// The start is cut down and the end raised to a whole metre, 350.9 to 350 and 20.2 to 21, so the
// proposed texts cover the whole trip.
TEST(CopyBounds, TheTripsSectionRoundedOutwards)
{
    const VCopyBoundsTexts texts = MakeCopyBoundsTexts(Section(12, 350.9f, 14, 20.2f));
    EXPECT_EQ(texts.startKm, L"12");
    EXPECT_EQ(texts.startMetre, L"350");
    EXPECT_EQ(texts.endKm, L"14");
    EXPECT_EQ(texts.endMetre, L"21");
    EXPECT_EQ(texts.firstKm, L"12");
    EXPECT_EQ(texts.lastKm, L"14");
}

// Kms 12 and 14 of the list, km 13 missing from it (a gap in the numbering); km 14 starts at
// its metre 100 and is 1200 m long.
TEST(CopyBounds, ExactBoundsAndWholeKmsOfTheList)
{
    VAprinfo aprinfo;
    VAprinfoKmRecord km14(14, 13000, 14200);
    // Metre 100 plus the length 14200 - 13000 = 1200 puts the end of this km at metre 1300.
    km14.start_m = 100;
    aprinfo.SetKmList({{12, 11000, 12000}, km14});
    const VCopyBoundsTexts texts{L"12", L"350", L"14", L"21", L"12", L"14"};

    const VWaySection exact = ReadCopySection(texts, false, aprinfo);
    EXPECT_EQ(exact.size, 20u);
    EXPECT_EQ(exact, Section(12, 350, 14, 21));

    // Whole kms run from metre 0 of the first to the end of the last. A km that is not in the
    // list, such as 13 below, is taken as 1000 m long.
    const VWaySection kms = ReadCopySection(texts, true, aprinfo);
    EXPECT_EQ(kms, Section(12, 0, 14, 1300));
    const VCopyBoundsTexts missing{L"", L"", L"", L"", L"13", L"13"};
    EXPECT_EQ(ReadCopySection(missing, true, aprinfo), Section(13, 0, 13, 1000));
    // The exact fields are not read for whole kms, nor the km fields for exact bounds.
    const VCopyBoundsTexts onlyKms{L"x", L"x", L"x", L"x", L"12", L"12"};
    EXPECT_EQ(ReadCopySection(onlyKms, true, aprinfo), Section(12, 0, 12, 1000));
    const VCopyBoundsTexts onlyExact{L"12", L"0", L"12", L"5", L"", L"x"};
    EXPECT_EQ(ReadCopySection(onlyExact, false, aprinfo), Section(12, 0, 12, 5));
}

// The message names the field and quotes its text. Decimals, exponents, units, a lone sign and an
// empty field are refused, and so is an end that lies before the start; equal ends pass, as the
// last case shows.
TEST(CopyBounds, BoundsThatAreNoWholeNumbersAreNamed)
{
    // The km list is empty, so whole km 12 ends at metre 1000, which the reversed whole-km case
    // shows in its message.
    const VAprinfo aprinfo;
    const struct
    {
        // In the order start km, start metre, end km, end metre, first km, last km.
        VCopyBoundsTexts texts;
        bool wholeKms;
        std::wstring refusal;
    } cases[] = {
        {{L"двенадцать", L"0", L"14", L"0", L"", L""}, false,
         L"Поле \"Начало, км\" должно содержать целое число: \"двенадцать\""},
        {{L"12", L"350.9", L"14", L"0", L"", L""}, false,
         L"Поле \"Начало, м\" должно содержать целое число: \"350.9\""},
        {{L"12", L"0", L"", L"0", L"", L""}, false, L"Поле \"Конец, км\" должно содержать целое число: \"\""},
        {{L"12", L"0", L"14", L"1e3", L"", L""}, false, L"Поле \"Конец, м\" должно содержать целое число: \"1e3\""},
        {{L"", L"", L"", L"", L"12km", L"14"}, true, L"Поле \"Первый км\" должно содержать целое число: \"12km\""},
        {{L"", L"", L"", L"", L"12", L"-"}, true, L"Поле \"Последний км\" должно содержать целое число: \"-\""},
        {{L"14", L"0", L"12", L"999", L"", L""}, false,
         L"Поле \"Конец\": конец участка (12 км 999 м) лежит до его начала (14 км 0 м)"},
        {{L"", L"", L"", L"", L"14", L"12"}, true,
         L"Поле \"Последний км\": конец участка (12 км 1000 м) лежит до его начала (14 км 0 м)"},
        {{L"12", L"0", L"12", L"0", L"", L""}, false, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.texts, c.wholeKms, aprinfo), c.refusal);
}

TEST_F(ParameterCopyTest, ATripFileReopensWithTheSectionsFrames)
{
    // 13 km 0 m to 14 km 1000 m: 12000 m to 14000 m, frames 2596 (11999.9 m) to 10596.
    const std::filesystem::path target = folder / "part.t6f";
    std::wstring error;
    ASSERT_TRUE(CopyParametersToFile(trip, Section(13, 0, 14, 1000), VFileName(target.wstring()), false, progress,
                                     error))
        << error;
    const std::vector<double> coordinates = ReadTripCoordinates(target);
    // 2000 m at 0.25 m a frame is 8000 steps, and with both end frames 8001. The ends are compared
    // to within one step because the frames do not fall on whole metres.
    ASSERT_EQ(coordinates.size(), 8001u);
    EXPECT_NEAR(coordinates.front(), 12000, 0.25);
    EXPECT_NEAR(coordinates.back(), 14000, 0.25);
    VDataSet copy;
    copy.Open(VFileName(target.wstring()), 1);
    EXPECT_TRUE(copy.FileHasParameter(LEVEL));
    EXPECT_TRUE(copy.FileHasParameter(WIDTH));
    // The copy stands beside the source and nothing else does, so no working file stays behind.
    EXPECT_EQ(FilesIn(folder.GetPath()), (std::vector<std::filesystem::path>{"part.t6f", "trip.t6f"}));
}

// The same copy with the flag set to true, the one difference from the test above; the stretch
// must not depend on it.
TEST_F(ParameterCopyTest, TheSourceFileReadAgainGivesTheSameStretch)
{
    const std::filesystem::path target = folder / "again.t6f";
    std::wstring error;
    ASSERT_TRUE(CopyParametersToFile(trip, Section(13, 0, 14, 1000), VFileName(target.wstring()), true, progress,
                                     error))
        << error;
    const std::vector<double> coordinates = ReadTripCoordinates(target);
    ASSERT_EQ(coordinates.size(), 8001u);
    EXPECT_NEAR(coordinates.front(), 12000, 0.25);
}

TEST_F(ParameterCopyTest, AnInmTargetIsWrittenAsMeasurementFrames)
{
    const std::filesystem::path target = folder / "part.inm";
    std::wstring error;
    ASSERT_TRUE(CopyParametersToFile(trip, Section(13, 0, 13, 500), VFileName(target.wstring()), false, progress,
                                     error))
        << error;
    // 12000 m to 12500 m: 2001 frames.
    const std::string bytes = ReadBytes(target);
    // The file is its frames with no header. The ASSERT also guards the memcpy below, since a
    // longer file would overrun the 2001 frames reserved.
    ASSERT_EQ(bytes.size(), 2001u * VInmFrame::SIZE);
    std::vector<VInmFrame> frames(2001);
    std::memcpy(static_cast<void*>(frames.data()), bytes.data(), bytes.size());
    EXPECT_EQ(frames[0].Get<std::uint16_t>(VInmFrame::VERSION_OFFSET), VInmFrame::FORMAT_VERSION);
    EXPECT_DOUBLE_EQ(frames[0].Get<double>(VInmFrame::DISTANCE_OFFSET), 0);
    // The distance counts from the start of the copy: 2000 steps of 0.25 m are 500, not the way's
    // 12500.
    EXPECT_NEAR(frames[2000].Get<double>(VInmFrame::DISTANCE_OFFSET), 500, 1e-6);
    EXPECT_FLOAT_EQ(frames[1].Get<float>(VInmFrame::STEP_OFFSET), 0.25f);
}

// Nothing of a failed copy is left, and a file at the target stays as it was.
TEST_F(ParameterCopyTest, AFailedCopyLeavesNoFile)
{
    std::wstring error;
    const std::filesystem::path target = folder / "part.t6f";
    // The section runs backwards, from km 14 to km 13, and is refused.
    EXPECT_FALSE(CopyParametersToFile(trip, Section(14, 0, 13, 0), VFileName(target.wstring()), false, progress,
                                      error));
    // rfind with position 0 finds the text at the very start or not at all, which makes it a
    // prefix test.
    EXPECT_EQ(error.rfind(L"Копирование невозможно: начало участка", 0), 0u) << error;

    WriteBytes(target, "old copy");
    {
        // The limit lasts for this block alone. 64 KiB over 8001 frames is about 8 bytes a frame,
        // too little for the copy, so its writing fails.
        const VFileSizeLimit full(64 * 1024);
        EXPECT_FALSE(CopyParametersToFile(trip, Section(13, 0, 14, 1000), VFileName(target.wstring()), false,
                                          progress, error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(target), "old copy");
    {
        const VFileSizeLimit full(64 * 1024);
        EXPECT_FALSE(CopyParametersToFile(trip, Section(13, 0, 14, 1000), VFileName((folder / "p.inm").wstring()),
                                          false, progress, error));
    }
    EXPECT_EQ(error.rfind(L"Указанный файл недоступен для записи: ", 0), 0u) << error;
    // p.inm is absent, so what was begun of it is gone, while part.t6f is still the old copy.
    EXPECT_EQ(FilesIn(folder.GetPath()), (std::vector<std::filesystem::path>{"part.t6f", "trip.t6f"}));

    // A folder that does not exist makes the copy fail, with the target's full path in the
    // message.
    EXPECT_FALSE(CopyParametersToFile(trip, Section(13, 0, 14, 1000),
                                      VFileName((folder / "no folder" / "part.t6f").wstring()), false, progress,
                                      error));
    EXPECT_EQ(error, L"Не удалось создать файл(" + (folder / "no folder" / "part.t6f").wstring() + L")");
}
