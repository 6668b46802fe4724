/*
 * Checks two save commands, the LSF name table and the overstep type list, against real files in a
 * scratch folder. The writer returns an error text, empty on success, while the command around it
 * asks a file chooser for the path and shows a failure in a message box. VChooserAnswer replaces
 * the chooser and VMessageBoxRecorder collects the boxes, so the tests can compare what was asked,
 * what was shown and what reached the disk. The chooser is a program-wide function, so the scope
 * of each VChooserAnswer decides which command call it answers.
 */
#include "admin/tableexports.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

// 1 May 2024 10:30 and 10:31 as the ППР machine packs them.
constexpr std::uint32_t AT_10_30 = 2122648222u;
constexpr std::uint32_t AT_10_31 = 2122648223u;

std::string Read(const std::filesystem::path& path)
{
    // Binary mode keeps "\r\n" as it stands on disk; a text stream on Windows would turn it into
    // "\n" and hide the line ends the tests compare. A file that does not open reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LsfFileNamesTest : public testing::Test
{
protected:
    // A 50 m trip (200 frames) with the codes per frame, or without the channel.
    VFileName Trip(const std::vector<std::uint32_t>& codes)
    {
        VSyntheticTripSpec spec;
        spec.length = 50;
        spec.aprinfoBlocks = {10};
        // An empty list leaves the channel out altogether, which differs from a channel filled
        // with zeros. Otherwise callers pass 200 codes, one per frame, as 50 m at four frames per
        // metre needs.
        if (!codes.empty())
            spec.counterChannels[PPR_FILE_CODE] = codes;
        return VFileName(WriteSyntheticTrip(Utf8ToWString((folder / "trip.t6f").string()), spec).fileName);
    }
    std::wstring Output() const { return Utf8ToWString((folder / "lsf.txt").string()); }

    VScratchFolder folder;
};

// Answers the file dialogs with a path, recording what they asked.
class VChooserAnswer
{
public:
    // The installed function holds this, so the object must stay at its address until it is
    // destroyed. An empty path plays a user who cancels the dialog.
    explicit VChooserAnswer(std::optional<std::wstring> path)
        : previous(SetFileChooserFunction([this, path](const VFileChoice& choice) -> std::optional<VChosenFile> {
              choices.push_back(choice);
              if (!path)
                  return std::nullopt;
              return VChosenFile{*path, 0};
          }))
    {
    }
    // Puts back the function that was active at construction, so overlapping answers have to end
    // in reverse order.
    ~VChooserAnswer() { SetFileChooserFunction(previous); }

    std::vector<VFileChoice> choices;

private:
    VFileChooserFunction previous;
};

} // namespace

TEST_F(LsfFileNamesTest, OneLinePerCodeAscendingWithCrLf)
{
    struct Case
    {
        std::vector<std::uint32_t> codes;
        std::string expected;
    };
    std::vector<std::uint32_t> two(200, AT_10_31);
    // Frames 0 to 149 carry 10:31 and frames 150 to 199 carry 10:30, so the later code comes first
    // in the trip. The expected text starts with 10:30, which shows sorting by code and not by
    // frame, with repeats reduced to one line.
    std::fill(two.begin() + 150, two.end(), AT_10_30);
    const Case cases[] = {
        {std::vector<std::uint32_t>(200, AT_10_30), "2122648222, 2024_05_01_10_30.lsf\r\n"},
        {two, "2122648222, 2024_05_01_10_30.lsf\r\n2122648223, 2024_05_01_10_31.lsf\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Both cases write to the same path, so the second also shows that the earlier line is
        // replaced and not kept in front.
        EXPECT_EQ(WriteLsfFileNames(Trip(c.codes), Output()), L"");
        EXPECT_EQ(Read(Output()), c.expected);
    }
}

TEST_F(LsfFileNamesTest, ATripWithoutCodesOrThatDoesNotOpenWritesNothing)
{
    const VFileName without = Trip({});
    const std::wstring error = WriteLsfFileNames(without, Output());
    EXPECT_NE(error.find(without.GetPath()), std::wstring::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(Output()));

    const VFileName missing(Utf8ToWString((folder / "нет.t6f").string()));
    EXPECT_NE(WriteLsfFileNames(missing, Output()).find(L"нет.t6f"), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(LsfFileNamesTest, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft)
{
    const VFileName trip = Trip(std::vector<std::uint32_t>(200, AT_10_30));
    // The missing parent folder makes opening the file fail without relying on access rights.
    const std::wstring path = Utf8ToWString((folder / "нет папки" / "lsf.txt").string());
    EXPECT_EQ(WriteLsfFileNames(trip, path), L"Не удалось сохранить файл: " + path);
    EXPECT_FALSE(std::filesystem::exists(folder / "нет папки"));
}

TEST_F(LsfFileNamesTest, TheCommandProposesTheTripsNameAndShowsAFailure)
{
    // A trip without codes would raise an error box as soon as writing began. The empty box list
    // after the cancelled dialog therefore shows that the command stopped before the writer.
    const VFileName trip = Trip({});
    VMessageBoxRecorder boxes;
    {
        VChooserAnswer chooser(std::nullopt);
        SaveLsfFileNames(nullptr, trip);
        ASSERT_EQ(chooser.choices.size(), 1u);
        EXPECT_EQ(chooser.choices[0].message, L"Сохранить как");
        EXPECT_EQ(chooser.choices[0].fileName, L"trip.txt");
        EXPECT_EQ(chooser.choices[0].folder, VProgramFolders::Instance().GetReportFolder().GetPath());
        EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы txt(*.txt)|*.txt");
        EXPECT_EQ(chooser.choices[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_TRUE(boxes.GetBoxes().empty());
    }
    VChooserAnswer chooser(Output());
    SaveLsfFileNames(nullptr, trip);
    // The recorder spans both calls and was still empty after the first, so this one box belongs
    // to the second.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(trip.GetPath()), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST(OverstepTypesTest, TheListReplacesAnExistingFileAndAFailureIsShown)
{
    const VScratchFolder folder;
    const std::filesystem::path path = folder / "types.csv";
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the command runs.
    std::ofstream(path) << "old";
    VMessageBoxRecorder boxes;
    {
        VChooserAnswer chooser(Utf8ToWString(path.string()));
        SaveOverstepTypes(nullptr);
        ASSERT_EQ(chooser.choices.size(), 1u);
        EXPECT_EQ(chooser.choices[0].message, L"Открыть файл...");
        EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы CSV (*.csv)|*.csv");
        EXPECT_EQ(chooser.choices[0].style, wxFD_SAVE);
    }
    const std::string written = Read(path);
    EXPECT_EQ(written.find("old"), std::string::npos);
    // A loose lower bound: it rules out an empty or nearly empty list without tying the test to
    // the exact types.
    EXPECT_GT(written.size(), 100u);
    EXPECT_NE(written.find("\r\n"), std::string::npos);
    EXPECT_TRUE(boxes.GetBoxes().empty());

    const std::wstring unwritable = Utf8ToWString((folder / "нет папки" / "types.csv").string());
    VChooserAnswer chooser(unwritable);
    SaveOverstepTypes(nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The path stands on the line, or under it with the library's reason.
    EXPECT_NE((boxes.GetBoxes()[0].text + boxes.GetBoxes()[0].details).find(unwritable), std::wstring::npos)
        << boxes.Texts();
    EXPECT_FALSE(std::filesystem::exists(folder / "нет папки"));
}
