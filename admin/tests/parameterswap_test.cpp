/*
 * Checks the exchange of paired channels in trip files, first through direct calls of
 * SwapParametersOfFile and then through the menu command and its dialog. The direct tests write a
 * synthetic trip into the test's own folder, swap groups chosen by their index in SwapGroups, and
 * read the file back with a fresh data set, so they judge what was stored and not what was held in
 * memory. A recorder that must exist before the swap answers the message boxes, and their texts
 * are compared along with the data. The dialog tests set showSwapParams before the frame is
 * opened, because the setup is handed over in the frame's constructor.
 */
#include "admin/parameterswap.h"

#include "admin/tests/mainframewindow.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::wstring DEFAULT_CAPTION = MESSAGE_CAPTION;

// A trip of 50 m with the position channels and the twelve rail-profile channels, less the
// codes left out.
std::wstring WriteSwapTrip(const std::wstring& path, const std::vector<std::int32_t>& without = {})
{
    VSyntheticTripSpec spec;
    spec.length = 50;
    spec.codes = {ABS_COORD, SPEED, CORRUPT_BLOCK};
    spec.aprinfoBlocks = {10};
    // A code listed in "without" never reaches the spec, so one half of a pair can be missing
    // while its partner is present; the empty default keeps the full set.
    for (const auto& group : {VSyntheticTripSpec::PositionCodes(), VSyntheticTripSpec::RailWearCodes(),
                              VSyntheticTripSpec::RailProfileCodes()})
        for (const std::int32_t code : group)
            if (std::find(without.begin(), without.end(), code) == without.end())
                spec.codes.push_back(code);
    WriteSyntheticTrip(path, spec);
    return path;
}

// Opens the file anew on each call, so a value read after a swap comes from the disk. A failed
// load is reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::vector<double> Doubles(const std::wstring& path, std::int32_t code)
{
    VDataSet dataSet;
    dataSet.Open(VFileName(path), 1);
    EXPECT_TRUE(dataSet.Load(code)) << code;
    const auto values = dataSet.GetDoubleParameter(code).GetValues();
    // The values are copied out because the data set ends with this function.
    return {values.begin(), values.end()};
}

// The counterpart of Doubles for channels compared as single-precision items, fetched one by one
// up to the parameter's count.
std::vector<float> Floats(const std::wstring& path, std::int32_t code)
{
    VDataSet dataSet;
    dataSet.Open(VFileName(path), 1);
    EXPECT_TRUE(dataSet.Load(code)) << code;
    const VParameter& parameter = dataSet.GetParameter(code);
    std::vector<float> values;
    for (std::size_t i = 0; i < parameter.GetCount(); ++i)
        values.push_back(parameter.GetItem(i));
    return values;
}

// Counts only whole texts equal to the given one; the cast makes the signed result comparable with
// unsigned literals such as 2u.
std::size_t CountTexts(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

using ParameterSwapTest = VTestFolder;

// The order is part of the check: the tests below pass 0, 1 or 2 as the position of a group, and
// the pairs inside a group are compared in sequence too. The third group's six pairs cover twelve
// channels.
TEST_F(ParameterSwapTest, TheGroupsAreTheCoordinatesAndTheRailProfilePairs)
{
    const auto& groups = SwapGroups();
    EXPECT_EQ(groups[0].caption, L"Широта GPS - Долгота GPS");
    EXPECT_EQ(groups[1].caption, L"Широта - Долгота");
    EXPECT_EQ(groups[2].caption, L"ППР левая нить - ППР правая нить");
    EXPECT_EQ(groups[0].pairs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{58, 59}}));
    EXPECT_EQ(groups[1].pairs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{52, 53}}));
    EXPECT_EQ(groups[2].pairs,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{70, 71}, {74, 75}, {72, 73}, {76, 77}, {68, 69},
                                                                  {66, 67}}));
}

// Twice the same box gives the pairs back as they were, with a history record each time.
TEST_F(ParameterSwapTest, TheSameBoxTwiceRestoresThePairs)
{
    const std::wstring path = WriteSwapTrip(Path("swap.t6f"));
    const std::vector<double> latitude = Doubles(path, GPS_LATITUDE);
    const std::vector<double> longitude = Doubles(path, GPS_LONGITUDE);
    // With equal channels a swap would leave no trace and the checks below would pass without one.
    ASSERT_NE(latitude, longitude);
    VMessageBoxRecorder boxes;

    ASSERT_TRUE(SwapParametersOfFile(nullptr, VFileName(path), {0}));
    EXPECT_EQ(Doubles(path, GPS_LATITUDE), longitude);
    EXPECT_EQ(Doubles(path, GPS_LONGITUDE), latitude);
    ASSERT_TRUE(SwapParametersOfFile(nullptr, VFileName(path), {0}));
    EXPECT_EQ(Doubles(path, GPS_LATITUDE), latitude);
    EXPECT_EQ(Doubles(path, GPS_LONGITUDE), longitude);

    EXPECT_EQ(CountTexts(StoredHistoryTexts(path), L"Переставлены параметры Широта GPS и Долгота GPS"), 2u);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.text, L"Операция завершена");
        EXPECT_EQ(box.caption, DEFAULT_CAPTION);
    }
}

// One pair of the rail-profile box missing: the other pairs were exchanged in memory, but nothing
// is saved, and the box names the pair and says the file is unchanged.
TEST_F(ParameterSwapTest, AMissingRailProfilePairLeavesTheFileUnchangedAndIsNamed)
{
    // Only the right-hand channel is left out, yet the box has to name both channels of the pair.
    const std::wstring path = WriteSwapTrip(Path("swap.t6f"), {PPR_NAK_RIGHT});
    const std::string bytes = ReadBytes(path);
    // The time is kept besides the bytes, since a rewrite with the same content would show only
    // there.
    const auto time = std::filesystem::last_write_time(ToFsPath(path));
    VMessageBoxRecorder boxes;
    EXPECT_FALSE(SwapParametersOfFile(nullptr, VFileName(path), {2}));
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(ToFsPath(path)), time);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.caption, L"Ошибка");
    EXPECT_EQ(box.text, L"Не удалось переставить параметры:\nППР: Наклон левый и ППР: Наклон правый\nФайл " + path +
                            L" не изменён.");
}

// A disk that takes only half the file: the swap is not saved, the file stays as it was and the
// box says so.
TEST_F(ParameterSwapTest, AFailedSaveLeavesTheFileUnchangedAndIsNamed)
{
    const std::wstring path = WriteSwapTrip(Path("swap.t6f"));
    const std::string bytes = ReadBytes(path);
    const auto time = std::filesystem::last_write_time(ToFsPath(path));
    VMessageBoxRecorder boxes;
    {
        // Half the trip's own size lets a full write start but not finish. The inner block ends
        // the limit object's life before the file is read back and compared.
        const VFileSizeLimit full(bytes.size() / 2);
        EXPECT_FALSE(SwapParametersOfFile(nullptr, VFileName(path), {0}));
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(ToFsPath(path)), time);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.caption, L"Ошибка");
    // Only the start and the end of the text are fixed; whatever stands between them is left open.
    EXPECT_EQ(box.text.rfind(L"Не удалось сохранить файл: ", 0), 0u) << WStringToUtf8(box.text);
    const std::wstring tail = L"\nФайл " + path + L" не изменён.";
    // Guards the subtraction below: with a text shorter than the tail the unsigned difference
    // would wrap round and substr would throw.
    ASSERT_GE(box.text.size(), tail.size());
    EXPECT_EQ(box.text.substr(box.text.size() - tail.size()), tail) << WStringToUtf8(box.text);
}

// OK with no box checked saves the data as it was and ends as a success.
TEST_F(ParameterSwapTest, NoBoxCheckedSavesTheDataUnchanged)
{
    const std::wstring path = WriteSwapTrip(Path("swap.t6f"));
    // One channel of the first group and one of the rail-profile group stand for the data; values
    // are compared here and not the file's bytes.
    const std::vector<double> latitude = Doubles(path, GPS_LATITUDE);
    const std::vector<float> wear = Floats(path, PPR_IZN_LEFT);
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(SwapParametersOfFile(nullptr, VFileName(path), {}));
    EXPECT_EQ(Doubles(path, GPS_LATITUDE), latitude);
    EXPECT_EQ(Floats(path, PPR_IZN_LEFT), wear);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Операция завершена");
}

TEST_F(ParameterSwapTest, AFileThatDoesNotOpenIsNamed)
{
    VMessageBoxRecorder boxes;
    EXPECT_FALSE(SwapParametersOfFile(nullptr, VFileName(Path("missing.t6f")), {0}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(Path("missing.t6f") + L" не изменён."), std::wstring::npos);
}

// The command over the real dialog in the main frame.
class ParameterSwapDialogTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before trips are written into folders that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteSwapTrip(Path("trips/a.t6f"));
        WriteSwapTrip(Path("trips/b.t6f"));
        // The list must name the folder before a test opens the frame, which then shows both
        // trips.
        NameTripFolder(Trips());
    }
};

TEST_F(ParameterSwapDialogTest, TheDialogSwapsTheCheckedPairsOfTheSelectedFile)
{
    VTestPicture picture;
    std::vector<std::wstring> captions;
    std::wstring file;
    VAdminFrameSetup setup = FrameSetup();
    setup.showSwapParams = [&](SwapParamDialog& dialog) {
        // Queued before the modal loop starts, because ShowModalWithin returns only once the
        // dialog has ended; the loop then runs these steps.
        dialog.CallAfter([&] {
            if (!WaitForPainted(dialog))
                return;
            // Taken before a box is checked, so the golden picture shows all three unchecked.
            picture = GrabPainted(dialog);
            for (std::size_t i = 0; i < 3; ++i)
            {
                captions.push_back(dialog.GetBox(i)->GetLabel().ToStdWstring());
                EXPECT_TRUE(dialog.GetBox(i)->IsEnabled());
                EXPECT_FALSE(dialog.GetBox(i)->IsChecked());
            }
            file = dialog.GetFile().GetPath();
            dialog.GetBox(1)->SetValue(true);
            Press(dialog, SwapParamDialog::ID_OK);
        });
        return ShowModalWithin(dialog);
    };
    OpenFrame(setup);
    // Fixes the row order, so that row 1 selected below is surely b.t6f.
    ASSERT_EQ(ShownNames(*frame->GetFileList()), (std::vector<std::wstring>{L"a.t6f", L"b.t6f"}));
    const std::wstring path = Path("trips/b.t6f");
    const std::vector<float> latitude = Floats(path, LATITUDE);
    const std::vector<float> longitude = Floats(path, LONGITUDE);
    // The GPS pair belongs to group 0, which stays unchecked, and so must come through unchanged.
    const std::vector<double> gps = Doubles(path, GPS_LATITUDE);
    SelectRows(*frame->GetFileList(), {1});
    Command(101);

    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Широта GPS - Долгота GPS", L"Широта - Долгота",
                                                    L"ППР левая нить - ППР правая нить"}));
    EXPECT_EQ(file, path);
    EXPECT_EQ(Floats(path, LATITUDE), longitude);
    EXPECT_EQ(Floats(path, LONGITUDE), latitude);
    EXPECT_EQ(Doubles(path, GPS_LATITUDE), gps);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Операция завершена");
    EXPECT_EQ(ShownNames(*frame->GetFileList()), (std::vector<std::wstring>{L"a.t6f", L"b.t6f"}));
    EXPECT_TRUE(MatchesGolden(picture, AdminGolden("swapparamdialog.png"), TEXT_PICTURE));
}

TEST_F(ParameterSwapDialogTest, CancelAndAWrongSelectionChangeNothing)
{
    int shown = 0;
    VAdminFrameSetup setup = FrameSetup();
    setup.showSwapParams = [&](SwapParamDialog& dialog) {
        ++shown;
        // The box is checked and then cancelled, so a check mark alone must not lead to a swap.
        dialog.GetBox(0)->SetValue(true);
        return static_cast<int>(SwapParamDialog::ID_CANCEL);
    };
    OpenFrame(setup);
    const std::string bytes = ReadBytes(Path("trips/a.t6f"));
    // Two selected rows must end in the message before the dialog is reached, hence the count of
    // 0.
    SelectRows(*frame->GetFileList(), {0, 1});
    Command(101);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    SelectRows(*frame->GetFileList(), {0});
    Command(101);
    EXPECT_EQ(shown, 1);
    // Still the one box from the wrong selection: a cancelled dialog adds none, while a finished
    // swap would add its own.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(ReadBytes(Path("trips/a.t6f")), bytes);
}

} // namespace
