/*
 * Checks the corrections of trip files from two sides: the functions called directly, and the main
 * frame's commands that lead to them. The direct tests write a synthetic source and receiver, load
 * the codes, and read the counters, history, log and boxes back. The frame tests put recording or
 * answering functions into VAdminFrameSetup, open the frame with it, select rows and send a
 * command by its number. That order matters: the setup is filled before OpenFrame, and the rows
 * are selected before the command. Where a file must stay as it was, its state is taken before the
 * run and compared after it.
 */
#include "admin/filecorrections.h"

#include "admin/tests/mainframedatabase.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/corrections/correcttraildialog.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The counters of a trip file read anew; empty when it has no block of the code.
std::vector<unsigned int> Counter(const std::wstring& path, std::int32_t code)
{
    // A new VDataSet reads what is stored on disk, so a load that changed its values in memory
    // alone would not pass.
    VDataSet dataSet;
    dataSet.Open(VFileName(path), 1);
    // An absent block and one that fails to load both give an empty vector, which a test can tell
    // from a block of 800 zeros.
    if (!dataSet.FileHasParameter(code) || !dataSet.Load(code))
        return {};
    const auto values = dataSet.GetUlongParameter(code).GetValues();
    return {values.begin(), values.end()};
}

// The source: 1000 frames whose distance counter runs 1000, 1004, … 4996 (as DppAt), file code 7
// and frame code i at frame i. The receiver: 800 frames, the first 200 counted below the
// source's first value (0 to 199), then 1000, 1004, … so that frame t meets source frame t - 200.
class PprFileCodesTest : public VTestFolder
{
protected:
    // Length 250 goes with 1000 values in each counter channel, four to a unit of length; the
    // receiver keeps the same ratio with 200 and 800. A change of one number needs the other
    // changed too.
    std::wstring WriteSource(const std::string& name, bool withPprDpp = true)
    {
        VSyntheticTripSpec spec;
        spec.length = 250;
        spec.codes = {ABS_COORD, SPEED, DPP};
        spec.aprinfoBlocks = {10};
        std::vector<std::uint32_t> files(1000, 7);
        std::vector<std::uint32_t> frames(1000);
        for (std::uint32_t i = 0; i < 1000; ++i)
            frames[i] = i;
        spec.counterChannels = {{PPR_FILE_CODE, files}, {PPR_KADR_CODE, frames}};
        // Leaving this channel out makes a source that the load refuses for its parameters.
        if (withPprDpp)
            spec.counterChannels[PPR_DPP] = std::vector<std::uint32_t>(1000, 5);
        WriteSyntheticTrip(Path(name), spec);
        return Path(name);
    }

    // firstMet is the first frame whose counter exists in the source; 800, the number of frames,
    // gives a receiver that meets none of them.
    std::wstring WriteReceiver(const std::string& name, bool withDpp = true, std::uint32_t firstMet = 200)
    {
        VSyntheticTripSpec spec;
        spec.length = 200;
        spec.codes = {ABS_COORD, SPEED};
        spec.aprinfoBlocks = {10};
        std::vector<std::uint32_t> dpp(800);
        // With firstMet 200, frame 199 gets 199, frame 200 gets 1000 and frame 799 gets 1000 + 4 *
        // 599 = 3396, still below the source's last 4996. With firstMet 800 the values run from 0
        // to 799, all under the source's first 1000.
        for (std::uint32_t t = 0; t < 800; ++t)
            dpp[t] = t < firstMet ? t : 1000 + 4 * (t - firstMet);
        if (withDpp)
            spec.counterChannels[DPP] = dpp;
        spec.counterChannels[PPR_DPP] = std::vector<std::uint32_t>(800, 5);
        WriteSyntheticTrip(Path(name), spec);
        return Path(name);
    }

    std::optional<VPprCodeLoad> Load(const std::wstring& source, const std::wstring& receiver)
    {
        return LoadPprFileCodes(nullptr, VFileName(source), VFileName(receiver), QuietProgressFactory());
    }

    // Lives as long as the fixture, so boxes add up over the calls of one test; a loop over cases
    // has to clear them itself.
    VMessageBoxRecorder boxes;
};

TEST_F(PprFileCodesTest, TheCodesOfTheMetFramesAreLoadedAndTheOthersStayZero)
{
    const std::wstring source = WriteSource("source.t6f");
    const std::wstring receiver = WriteReceiver("receiver.t6f");
    // The receiver starts without a code block, so the codes read below can only come from the
    // load.
    ASSERT_TRUE(Counter(receiver, PPR_FILE_CODE).empty());

    const auto load = Load(source, receiver);
    ASSERT_TRUE(load.has_value()) << boxes.Texts();
    EXPECT_EQ(load->sourceFrames, 1000u);
    EXPECT_EQ(load->receiverFrames, 800u);
    // Matches count the frames that already held the source's codes, so a first run has none.
    // Loads are the 800 - 200 = 600 frames whose counter was found.
    EXPECT_EQ(load->matches, 0u);
    EXPECT_EQ(load->loads, 600u);
    EXPECT_TRUE(boxes.GetBoxes().empty());

    const std::vector<unsigned int> files = Counter(receiver, PPR_FILE_CODE);
    const std::vector<unsigned int> frames = Counter(receiver, PPR_KADR_CODE);
    ASSERT_EQ(files.size(), 800u);
    ASSERT_EQ(frames.size(), 800u);
    // The checked frames are both ends and the two sides of the border: 199 is the last one not
    // met and 200 the first one met.
    for (std::size_t t : {0u, 199u})
    {
        EXPECT_EQ(files[t], 0u) << t;
        EXPECT_EQ(frames[t], 0u) << t;
    }
    for (std::size_t t : {200u, 201u, 799u})
    {
        EXPECT_EQ(files[t], 7u) << t;
        // Frame code equals frame index in the source, so this shows which source frame was taken:
        // 0 for frame 200, 1 for frame 201 and 599 for frame 799.
        EXPECT_EQ(frames[t], t - 200) << t;
    }
    // The text is compared whole, with its two spaces after the source count and the space at the
    // end.
    const std::wstring text = L"Загрузка кодов файлов ППР. Источник: 1000  Приемник: 800 Совпадений: 0 Загружено: 600 ";
    EXPECT_EQ(StoredHistoryTexts(receiver).back(), text);
    EXPECT_TRUE(Logged(text));
    // Unequal frame counts are a note in the log: no box was shown above and the load went
    // through.
    EXPECT_TRUE(Logged(L"Не совпадает количество кадров в источнике и приемнике."));
}

// The second run finds the codes it loaded the first time: every load is a match.
TEST_F(PprFileCodesTest, ASecondRunCountsEveryLoadAsAMatch)
{
    const std::wstring source = WriteSource("source.t6f");
    const std::wstring receiver = WriteReceiver("receiver.t6f");
    ASSERT_TRUE(Load(source, receiver).has_value());
    const auto again = Load(source, receiver);
    ASSERT_TRUE(again.has_value());
    // The 200 frames that stay zero are not counted as matches, because no source frame is found
    // for them.
    EXPECT_EQ(again->matches, 600u);
    EXPECT_EQ(again->loads, 600u);
    const std::vector<std::wstring> history = StoredHistoryTexts(receiver);
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history.back(),
              L"Загрузка кодов файлов ППР. Источник: 1000  Приемник: 800 Совпадений: 600 Загружено: 600 ");
}

// Counters that the source never reached load nothing, and the receiver is still saved with its
// new all-zero codes.
TEST_F(PprFileCodesTest, CountersTheSourceLacksLoadNothingAndStillSave)
{
    const std::wstring source = WriteSource("source.t6f");
    const std::wstring receiver = WriteReceiver("receiver.t6f", true, 800);
    const auto load = Load(source, receiver);
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(load->loads, 0u);
    // Comparing with 800 zeros proves that the block was written; without one Counter would return
    // an empty vector.
    EXPECT_EQ(Counter(receiver, PPR_FILE_CODE), std::vector<unsigned int>(800, 0));
    EXPECT_EQ(Counter(receiver, PPR_KADR_CODE), std::vector<unsigned int>(800, 0));
    EXPECT_EQ(StoredHistoryTexts(receiver).back(),
              L"Загрузка кодов файлов ППР. Источник: 1000  Приемник: 800 Совпадений: 0 Загружено: 0 ");
}

// Each refusal is logged and shown in a box, and the receiver stays as it was.
TEST_F(PprFileCodesTest, RefusalsAreShownAndLeaveTheReceiverUnchanged)
{
    struct VCase
    {
        const char* name;
        bool sameFile;
        bool sourcePprDpp;
        bool receiverDpp;
        std::wstring text;
    };
    // Each case breaks one condition and keeps the others, so the expected text can come from that
    // condition alone. In the first case the file has both PPR_DPP and DPP, and just the equal
    // names are wrong.
    const VCase cases[] = {
        {"the same file", true, true, true, L"Источник и приемник совпадают"},
        {"a source without PPR_DPP", false, false, true, L"В источнике нет необходимых параметров"},
        {"a receiver without DPP", false, true, false, L"В приемнике нет необходимых параметров"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        // The files are written anew for each case under the same names, so nothing passes from
        // one case to the next.
        const std::wstring source = WriteSource("source.t6f", c.sourcePprDpp);
        const std::wstring receiver = c.sameFile ? source : WriteReceiver("receiver.t6f", c.receiverDpp);
        const VFileState before = StateOf(receiver);
        // The log may already hold the same text, so the test compares the count before and after
        // and expects exactly one more.
        const std::size_t logged = CountLogged(c.text);
        EXPECT_FALSE(Load(source, receiver).has_value());
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.text);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(CountLogged(c.text), logged + 1);
        EXPECT_TRUE(StateOf(receiver) == before);
    }
}

// A receiver whose copy cannot be written (a full disk) is said to be unchanged, and the history
// text is not logged as done.
TEST_F(PprFileCodesTest, AFailedSaveIsShownAndTheTextIsNotLogged)
{
    const std::wstring source = WriteSource("source.t6f");
    const std::wstring receiver = WriteReceiver("receiver.t6f");
    const VFileState before = StateOf(receiver);
    {
        // Half the receiver's size lets the writing begin but not finish. The limit has its own
        // block so that it is lifted before the checks that follow.
        const VFileSizeLimit full(before.bytes.size() / 2);
        EXPECT_FALSE(Load(source, receiver).has_value());
    }
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // rfind with position 0 tests for a prefix. What stands between this beginning and the phrase
    // checked next is left open.
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Не удалось сохранить файл " + receiver, 0), 0u)
        << boxes.GetBoxes()[0].text;
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Файл не изменён."), std::wstring::npos);
    EXPECT_FALSE(Logged(L"Загружено: 600"));
    EXPECT_TRUE(StateOf(receiver) == before);
}

TEST(SingleSelectedFileTest, NoneOrSeveralFilesAreRefused)
{
    VMessageBoxRecorder boxes;
    // The test creates neither path: the number of files alone decides here.
    const VFileName one(L"/trips/one.t6f");
    const VFileName two(L"/trips/two.t6f");
    EXPECT_FALSE(SingleSelectedFile({}, nullptr).has_value());
    EXPECT_FALSE(SingleSelectedFile({one, two}, nullptr).has_value());
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.text, L"Необходимо выделить один файл");
        EXPECT_EQ(box.caption, L"Внимание");
        EXPECT_EQ(box.style, wxOK | wxICON_WARNING);
    }
    const auto single = SingleSelectedFile({two}, nullptr);
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(*single, two);
    // Still the two boxes of the refusals: accepting a file shows nothing.
    EXPECT_EQ(boxes.GetBoxes().size(), 2u);
}

// The commands of the main frame over its trip folder.
class AdminFrameCorrectionsTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the lines below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteTrips(2, 0);
        NameTripFolder(Trips());
    }

    std::wstring TripPath(const std::wstring& name) const { return Trips() + L"/" + name; }
};

// "Корректировка отступлений" and "Корректировка зазоров и длин рельсов" need one selected file:
// with none or two they say so in the toolkit's plain box and open nothing; with one their session
// runs on it.
TEST_F(AdminFrameCorrectionsTest, OverstepsAndGapsRunOnExactlyOneFile)
{
    std::vector<std::wstring> oversteps;
    std::vector<std::wstring> gaps;
    VAdminFrameSetup setup = FrameSetup();
    setup.correctOversteps = [&](wxWindow* parent, const VFileName& file) {
        // frame is looked up when the command runs, not here, since the window is opened after the
        // setup is filled.
        EXPECT_EQ(parent, frame);
        oversteps.push_back(file.GetPath());
    };
    setup.correctGaps = [&](wxWindow* parent, const VFileName& file) {
        EXPECT_EQ(parent, frame);
        gaps.push_back(file.GetPath());
    };
    OpenFrame(setup);
    // Rows are matched to files through the names the list shows, so the test does not depend on
    // the order of the list.
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    for (const std::vector<long>& rows : {std::vector<long>{}, std::vector<long>{0, 1}})
    {
        SelectRows(*frame->GetFileList(), rows);
        boxes.Clear();
        Command(167);
        Command(85);
        // One box from each of the two commands, for an empty selection as well as for two rows.
        ASSERT_EQ(boxes.GetBoxes().size(), 2u) << rows.size();
        for (const VMessageBox& box : boxes.GetBoxes())
        {
            EXPECT_EQ(box.text, L"Необходимо выделить один файл");
            // The wording is the same as in SingleSelectedFile, but the caption and style differ:
            // that function uses a warning icon and its own caption.
            EXPECT_EQ(box.caption, MESSAGE_CAPTION);
            EXPECT_EQ(box.style, wxOK);
        }
    }
    EXPECT_TRUE(oversteps.empty());
    EXPECT_TRUE(gaps.empty());

    // The second row is taken on purpose: a command that used the first file of the list instead
    // of the selected one would fail.
    SelectRows(*frame->GetFileList(), {1});
    boxes.Clear();
    Command(167);
    Command(85);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // Comparing with a vector of one element checks the path and also that the session ran once.
    EXPECT_EQ(oversteps, std::vector<std::wstring>{TripPath(names[1])});
    EXPECT_EQ(gaps, std::vector<std::wstring>{TripPath(names[1])});
}

// "Подвагонные камеры" shows the viewer over the selected file with its a-priori information and
// changes nothing.
TEST_F(AdminFrameCorrectionsTest, TheCameraViewerOpensTheSelectedFileAndChangesNothing)
{
    std::wstring shown;
    // Starts as false, so a viewer that is never called fails the test.
    bool openForReading = false;
    VAdminFrameSetup setup = FrameSetup();
    setup.showScanlets = [&](wxWindow* parent, VDataSet& dataSet) {
        EXPECT_EQ(parent, frame);
        shown = dataSet.GetFileName().GetPath();
        // Checked inside the callback because the data set is open for the viewer; the test keeps
        // only copies of what it saw, not the reference.
        openForReading = dataSet.IsOpen() && dataSet.GetOpenMode() == 1;
    };
    OpenFrame(setup);
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    const VFileState before = StateOf(TripPath(names[0]));
    SelectRows(*frame->GetFileList(), {0});
    Command(153);
    EXPECT_EQ(shown, TripPath(names[0]));
    EXPECT_TRUE(openForReading);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(StateOf(TripPath(names[0])) == before);
    EXPECT_EQ(ShownNames(*frame->GetFileList()), names);
}

// "Загрузить коды файлов ППР из другого проезда" asks for the source under "Открыть" in the
// working folder; cancelled, it changes nothing; the same file as receiver is refused in a box.
TEST_F(AdminFrameCorrectionsTest, TheCodeLoadAsksForItsSourceInTheWorkingFolder)
{
    OpenFrame();
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    SelectRows(*frame->GetFileList(), {0});
    const VFileState before = StateOf(TripPath(names[0]));
    {
        // No answer is queued yet, so the first command asks for a source and gets none, which
        // stands for Cancel.
        VFileChooserRecorder chooser;
        Command(45);
        ASSERT_EQ(chooser.choices.size(), 1u);
        EXPECT_EQ(chooser.choices[0].message, L"Открыть");
        EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы поездок(*.t6f)|*.t6f");
        // Both sides get a closing slash and are compared as VFileName, so the test relies on that
        // class's equality and not on equal spelling.
        EXPECT_EQ(VFileName(chooser.choices[0].folder + L"/"), VFileName(Trips() + L"/"));
        EXPECT_TRUE(boxes.GetBoxes().empty());
        // The selected file is given as its own source, which leads to the refusal checked below.
        chooser.answers.push_back(VChosenFile{TripPath(names[0]), 0});
        Command(45);
    }
    // The cancelled command left no box, so this single one belongs to the second command.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Источник и приемник совпадают");
    EXPECT_TRUE(StateOf(TripPath(names[0])) == before);
}

// "Коррекция информации о поездке" over the real form: the name kept re-reads the entry in
// place; a new name moves the file and its entry; a name taken meanwhile by another file is
// refused, both files kept and the entry left under the old name.
class AdminFrameTrailInfoTest : public VAdminFrameDatabaseTest
{
protected:
    void SetUp() override
    {
        VAdminFrameDatabaseTest::SetUp();
        // The same guard as in the other frame fixture: the trips are written only when the base
        // has finished its part.
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteMainTrip("main1.t6f", 1);
        WriteMainTrip("main2.t6f", 2);
    }

    std::wstring TripPath(const std::wstring& name) const { return Trips() + L"/" + name; }

    // The form answered once it is painted: the rename box ticked with the name when one is
    // given, then "Сохранить"; before returning, the file to appear meanwhile is written.
    VCorrectTrailShow Answer(const std::wstring& newName, const std::wstring& appearing = L"")
    {
        // The names are captured by value because the returned function runs long after Answer has
        // ended, when the command shows the form.
        return [this, newName, appearing](VCorrectTrailDialog& dialog) {
            // Queued before the modal loop starts and run by it, since ShowModalWithin below does
            // not return until the form is closed. Holding the dialog by reference works because
            // it outlives that loop.
            dialog.CallAfter([&dialog, newName] {
                // Without a painted form nothing is pressed, and ending the dialog is left to
                // ShowModalWithin.
                if (!WaitForPainted(dialog))
                    return;
                if (!newName.empty())
                {
                    wxCheckBox& box = *dialog.GetRenameBox();
                    box.SetValue(true);
                    // SetValue changes the box without sending an event, so the click is built by
                    // hand; otherwise the form's handler for the box would not run. The value 1
                    // means ticked.
                    wxCommandEvent click(wxEVT_CHECKBOX, box.GetId());
                    click.SetInt(1);
                    click.SetEventObject(&box);
                    box.ProcessWindowEvent(click);
                    dialog.GetNameField()->SetValue(newName);
                }
                Press(dialog, VCorrectTrailDialog::ID_APPLY);
            });
            const int answer = ShowModalWithin(dialog);
            // Written after the form has closed and before the frame gets its answer, so the form
            // cannot have seen the name as taken and the conflict is met by the move.
            if (!appearing.empty())
                WriteBytes(TripPath(appearing), "another trip");
            return answer;
        };
    }
};

// The entry is read from the file as the save left it: here 4096 bytes longer than the form
// wrote it, as a new file under the name.
TEST_F(AdminFrameTrailInfoTest, TheNameKeptReReadsTheEntryInPlace)
{
    VAdminFrameSetup setup = DatabaseSetup();
    std::wstring selected;
    // selected is captured by reference because it gets its value after OpenFrame, while this
    // function is set before it.
    setup.showCorrectTrail = [this, &selected, answer = Answer(L"")](VCorrectTrailDialog& dialog) {
        const int result = answer(dialog);
        const std::filesystem::path path = ToFsPath(TripPath(selected));
        const std::filesystem::path grown = path.string() + ".new";
        std::filesystem::copy_file(path, grown);
        // The temporary stream is closed at the end of this statement, so all 4096 bytes are in
        // the copy before it is renamed.
        std::ofstream(grown, std::ios::binary | std::ios::app) << std::string(4096, '\0');
        // Renaming replaces the existing file in one step, so the name now leads to another file
        // and not to the old one made longer.
        std::filesystem::rename(grown, path);
        return result;
    };
    OpenFrame(setup);
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    selected = names[0];
    const VListFiles& files = frame->GetDirectory().files;
    // Looks the entry up again at each call, so the second call sees the entry as the command left
    // it.
    const auto listedSize = [&] { return files.At(files.Find(VFileName(TripPath(selected))))->size; };
    const std::int64_t before = listedSize();
    // The list has to agree with the disk at the start, or the equality at the end would prove
    // nothing.
    ASSERT_EQ(before, static_cast<std::int64_t>(std::filesystem::file_size(ToFsPath(TripPath(selected)))));
    SelectRows(*frame->GetFileList(), {0});
    Command(44);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(ShownNames(*frame->GetFileList()), names);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(ToFsPath(TripPath(selected))));
    // At least, not exactly, 4096 more: the form's own save may change the size as well.
    EXPECT_GE(size, before + 4096);
    EXPECT_EQ(listedSize(), size);
}

// None or two rows selected: the form is not shown and the user is told to select one file.
TEST_F(AdminFrameTrailInfoTest, NoneOrTwoSelectedFilesAreRefused)
{
    VAdminFrameSetup setup = DatabaseSetup();
    int shown = 0;
    // Should the form be shown after all, it is counted and answered with Cancel, so the test
    // fails on the count instead of waiting for a user.
    setup.showCorrectTrail = [&shown](VCorrectTrailDialog&) {
        ++shown;
        return static_cast<int>(wxID_CANCEL);
    };
    OpenFrame(setup);
    ASSERT_EQ(ShownNames(*frame->GetFileList()).size(), 2u);
    SelectRows(*frame->GetFileList(), {});
    Command(44);
    SelectRows(*frame->GetFileList(), {0, 1});
    Command(44);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_EQ(box.text, L"Необходимо выделить один файл");
}

TEST_F(AdminFrameTrailInfoTest, ANewNameMovesTheFileAndItsEntry)
{
    VAdminFrameSetup setup = DatabaseSetup();
    setup.showCorrectTrail = Answer(L"renamed.t6f");
    OpenFrame(setup);
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    SelectRows(*frame->GetFileList(), {0});
    // Kept to show that moving one file leaves the bytes of the other alone.
    const std::string other = ReadBytes(TripPath(names[1]));
    Command(44);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(TripPath(names[0]))));
    EXPECT_TRUE(std::filesystem::exists(ToFsPath(TripPath(L"renamed.t6f"))));
    // The new name may sort to another place in the list, so both sides are sorted and only the
    // set of names is compared.
    std::vector<std::wstring> shown = ShownNames(*frame->GetFileList());
    std::sort(shown.begin(), shown.end());
    std::vector<std::wstring> expected{names[1], L"renamed.t6f"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ReadBytes(TripPath(names[1])), other);
}

TEST_F(AdminFrameTrailInfoTest, ANameTakenMeanwhileIsRefusedAndReplacesNothing)
{
    VAdminFrameSetup setup = DatabaseSetup();
    // The name typed in the form and the file that appears are the same, which makes the conflict.
    setup.showCorrectTrail = Answer(L"taken.t6f", L"taken.t6f");
    OpenFrame(setup);
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    SelectRows(*frame->GetFileList(), {0});
    Command(44);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The message must name both paths, so that the user can tell which file was to move and which
    // one stands in the way.
    EXPECT_NE(boxes.GetBoxes()[0].text.find(TripPath(names[0])), std::wstring::npos) << boxes.GetBoxes()[0].text;
    EXPECT_NE(boxes.GetBoxes()[0].text.find(TripPath(L"taken.t6f")), std::wstring::npos) << boxes.GetBoxes()[0].text;
    // The short content written by Answer is still whole, so the move replaced nothing.
    EXPECT_EQ(ReadBytes(TripPath(L"taken.t6f")), "another trip");
    EXPECT_TRUE(std::filesystem::exists(ToFsPath(TripPath(names[0]))));
    // The list is as before: the entry keeps its old name, and the file that appeared in the
    // folder has not been added.
    EXPECT_EQ(ShownNames(*frame->GetFileList()), names);
}

} // namespace
