/*
 * Takes the overstep correction command from a stored trip, through its modal dialog, to the file
 * on disk. The command blocks while its dialog is open, so a case queues its steps with WhileOpen
 * first and calls the command afterwards; the steps then run inside the modal loop and close the
 * dialog with OK or Cancel. The outcome is checked from outside the dialog: the returned flag, the
 * recorded message boxes, the bytes of the file, its history texts, and the oversteps read back or
 * left in the caller's data set.
 */
#include "uilib/corrections/overstepcorrectioncommand.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "t6flib/files/filename.h"
#include "uilib/corrections/overstepcorrectioncontrol.h"
#include "uilib/corrections/overstepcorrectiondialog.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// A 500 m trip with its a-priori block and six stored gauge oversteps 50 m apart, the fourth an
// overstep inserted by hand; the channels as asked.
std::wstring WriteTrip(const VScratchFolder& folder, std::vector<std::int32_t> codes, bool withOversteps = true)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.codes = std::move(codes);
    spec.aprinfoBlocks = {10};
    const std::wstring path = (folder / "trip.t6f").wstring();
    WriteSyntheticTrip(path, spec);
    if (withOversteps)
    {
        std::vector<VStoredOverstepSpec> specs;
        for (int i = 0; i < 6; ++i)
        {
            VStoredOverstepSpec overstep;
            // Coordinate and way have to name the same place: i = 3 gives 100200 m and km 101, 200
            // m, with the value 13.
            overstep.coordinate = 100050.0 + 50 * i;
            overstep.way = VWayCoord(101, static_cast<float>(50 + 50 * i));
            overstep.value = 10 + i;
            specs.push_back(overstep);
        }
        VOverstepAnalysisList list = MakeStoredOverstepList(specs);
        // The correction is set on the entry itself and not through the list, so no copy is added:
        // the list stays at six and the fourth has no original beside it. The row numbers and
        // entry counts of the cases rest on this.
        list.GetEntries()[3]->SetCorrection(2, 1, 1);
        list.GetEntries()[3]->SetEdited();
        SaveStoredOversteps(path, list);
    }
    return path;
}

class CorrectOverstepsCommandTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // Google Test calls TearDown even after a SetUp that skipped or failed, when there may be
        // no application to flush.
        if (wxTheApp)
            FlushWindows();
    }

    // Runs the steps inside the modal loop of the correction dialog the command opens, once it
    // is painted, with its reason dialog answered by the defaults; a dialog the steps leave open
    // for ten seconds is cancelled, failing the case.
    void WhileOpen(std::function<void(VOverstepCorrectionDialog&, VOverstepCorrectionControl&)> steps)
    {
        // The fixture owns the timer because it has to outlive this call: it fires from the event
        // loop that the command runs later.
        guard = std::make_unique<wxTimer>();
        guard->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* open = dynamic_cast<VOverstepCorrectionDialog*>(window); open && open->IsModal())
                {
                    ADD_FAILURE() << "the correction dialog was left open";
                    // Ending the modal loop lets the command return, so the case fails instead of
                    // hanging.
                    open->EndModal(wxID_CANCEL);
                }
        });
        guard->StartOnce(10000);
        // The steps are captured by value, since WhileOpen returns before the queued call runs.
        // Whatever a case captures by reference in its steps must live until the command has
        // returned.
        wxTheApp->CallAfter([this, steps] {
            VOverstepCorrectionDialog* dialog = nullptr;
            WaitFor(
                [&] {
                    for (wxWindow* window : wxTopLevelWindows)
                        if (auto* open = dynamic_cast<VOverstepCorrectionDialog*>(window); open && open->IsModal())
                            dialog = open;
                    return dialog != nullptr;
                },
                "the correction dialog");
            if (dialog == nullptr)
                return;
            // Set only once the dialog was found, so a case can tell a command that returned false
            // after its steps from one that never opened the dialog.
            opened = true;
            WaitForPainted(*dialog);
            VOverstepCorrectionControl& control = *dialog->GetControl();
            // The answer holds zero-based choices: 3 is the fourth reason and 0 the first point,
            // which the history shows as "Решение руководителя смены [РПС]/аппаратный сбой".
            control.SetReasonDialog([](const boost::shared_ptr<VOverstepAnalysis>&, int) {
                return VReasonAnswer{true, 3, 0};
            });
            steps(*dialog, control);
        });
    }

    static void Select(VOverstepCorrectionControl& control, std::initializer_list<long> rows)
    {
        // The old selection is cleared first, since a command acts on the selected rows together.
        // The numbers are rows as shown at that moment: a correction that adds a copy moves the
        // rows below it down by one.
        for (long row = 0; row < control.GetItemCount(); ++row)
            control.SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (const long row : rows)
            control.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    const VScratchFolder folder;
    // Made once the application is there.
    std::unique_ptr<wxTimer> guard;
    bool opened = false;
};

} // namespace

TEST_F(CorrectOverstepsCommandTest, OkWithoutACorrectionSavesNothing)
{
    const std::wstring path = WriteTrip(folder, {ABS_COORD});
    const std::string before = ReadBytes(path);
    const VMessageBoxRecorder boxes;
    WhileOpen([](VOverstepCorrectionDialog& dialog, VOverstepCorrectionControl&) { Press(dialog, wxID_OK); });
    EXPECT_FALSE(CorrectOverstepsOfFile(nullptr, path));
    // Without this check a command that returned false before opening its dialog would pass as
    // well.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(ReadBytes(path), before);
}

// Three corrections give three history records in their order; a trip without GPS or DPP is
// corrected as well.
TEST_F(CorrectOverstepsCommandTest, ThreeCorrectionsGiveThreeHistoryRecords)
{
    const std::wstring path = WriteTrip(folder, {ABS_COORD});
    // Counted beforehand, so the case does not depend on how many records the synthetic trip
    // starts with.
    const std::size_t before = StoredHistoryTexts(path).size();
    std::vector<std::wstring> changes;
    WhileOpen([&changes](VOverstepCorrectionDialog& dialog, VOverstepCorrectionControl& control) {
        Select(control, {0});
        control.RunCommand(COMMAND_DELETE);
        // The rows: the original and the copy of the first, then the others.
        Select(control, {2});
        control.RunCommand(COMMAND_SET_SWITCH);
        // After two corrections rows 0 and 1 are the first overstep, 2 and 3 the second, 4 the
        // third and 5 the inserted fourth, which is a single row; row 6 is therefore the fifth.
        Select(control, {6});
        control.RunCommand(COMMAND_DELETE);
        // Copied while the dialog is open, because the control belongs to it and is out of reach
        // once the command has returned.
        changes = control.GetChangeLog();
        Press(dialog, wxID_OK);
    });
    EXPECT_TRUE(CorrectOverstepsOfFile(nullptr, path));
    ASSERT_EQ(changes.size(), 3u);
    const std::vector<std::wstring> history = StoredHistoryTexts(path);
    ASSERT_EQ(history.size(), before + 3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(history[before + i], L"Коррекция отступления: " + changes[i]) << i;
    EXPECT_TRUE(history[before].find(L"[Удаление/Решение руководителя смены [РПС]/аппаратный сбой]") !=
                std::wstring::npos)
        << history[before];
    EXPECT_TRUE(history[before + 1].find(L"[Присвоение признака \"стрелка\"/") != std::wstring::npos);

    // A fresh data set reads the file again, so the count comes from what was saved and not from
    // memory.
    VDataSet reread;
    reread.Open(VFileName(path), 1);
    ASSERT_TRUE(reread.Load(OVRS3));
    // Six stored entries and one corrected copy for each of the three commands.
    EXPECT_EQ(reread.GetOverstepAnalysis().GetEntries().size(), 9u);
}

// Clearing the correction of the inserted overstep changes it in place: the session is saved.
TEST_F(CorrectOverstepsCommandTest, OnlyClearingAnInsertedOverstepCountsAsAChange)
{
    const std::wstring path = WriteTrip(folder, {ABS_COORD});
    // Clearing asks for confirmation in a message box; the recorder answers it with Yes.
    const VMessageBoxRecorder boxes(wxYES);
    WhileOpen([](VOverstepCorrectionDialog& dialog, VOverstepCorrectionControl& control) {
        // Nothing was corrected through the list yet, so row 3 is still entry 3, the inserted
        // overstep.
        Select(control, {3});
        control.RunCommand(COMMAND_CLEAR);
        Press(dialog, wxID_OK);
    });
    EXPECT_TRUE(CorrectOverstepsOfFile(nullptr, path));
    VDataSet reread;
    reread.Open(VFileName(path), 1);
    ASSERT_TRUE(reread.Load(OVRS3));
    ASSERT_EQ(reread.GetOverstepAnalysis().GetEntries().size(), 6u);
    EXPECT_FALSE(reread.GetOverstepAnalysis().GetEntries()[3]->IsCorrected());
    const std::vector<std::wstring> history = StoredHistoryTexts(path);
    ASSERT_FALSE(history.empty());
    EXPECT_TRUE(history.back().starts_with(L"Коррекция отступления: Удалена коррекция: ")) << history.back();
}

// Cancel after a correction warns and leaves the file byte for byte; a data set of the caller
// keeps the correction in memory.
TEST_F(CorrectOverstepsCommandTest, CancelAfterChangesWarnsAndLeavesTheFile)
{
    const std::wstring path = WriteTrip(folder, {ABS_COORD, DPP, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE});
    const std::string before = ReadBytes(path);
    const VMessageBoxRecorder boxes;
    WhileOpen([](VOverstepCorrectionDialog& dialog, VOverstepCorrectionControl& control) {
        Select(control, {1});
        control.RunCommand(COMMAND_DELETE);
        Press(dialog, wxID_CANCEL);
    });
    // Handed over empty: the command fills it from the path, which is why its oversteps and
    // channels can be examined below.
    const auto dataSet = boost::make_shared<VDataSet>();
    EXPECT_FALSE(CorrectOverstepsInDataSet(nullptr, dataSet, path));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Измерения не сохранены");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Предупреждение");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_WARNING);
    EXPECT_EQ(ReadBytes(path), before);
    // The six stored oversteps and the copy made by the deletion, which Cancel does not take back.
    EXPECT_EQ(dataSet->GetOverstepAnalysis().GetEntries().size(), 7u);
    // 500 m at four frames a metre.
    EXPECT_EQ(dataSet->GetUlongParameter(DPP).GetCount(), 2000u);
}

TEST_F(CorrectOverstepsCommandTest, AFileWithoutStoredOverstepsIsRefused)
{
    const std::wstring path = WriteTrip(folder, {ABS_COORD}, false);
    const VMessageBoxRecorder boxes;
    // No steps are queued, as the command has to give up before a dialog opens.
    EXPECT_FALSE(CorrectOverstepsOfFile(nullptr, path));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось загрузить отступления (расшифровка версии 3) из файла");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, MESSAGE_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK);
}

// The disk is too full for the new file: the data set's error is shown under "Ошибка", the
// command reports no save and the file stays as it was.
TEST_F(CorrectOverstepsCommandTest, AFailedSaveIsShownAndReportedAsNotSaved)
{
    const std::wstring path = WriteTrip(folder, {ABS_COORD});
    const std::string before = ReadBytes(path);
    const VMessageBoxRecorder boxes;
    const auto dataSet = boost::make_shared<VDataSet>();
    // Starts as true, so that the false expected below can only come from the command.
    bool result = true;
    WhileOpen([](VOverstepCorrectionDialog& dialog, VOverstepCorrectionControl& control) {
        Select(control, {0});
        control.RunCommand(COMMAND_DELETE);
        Press(dialog, wxID_OK);
    });
    {
        // Half the size of the present file is too little for the new one. The limit is confined
        // to this block, so it covers the command alone and not the checks after it.
        const VFileSizeLimit limit(before.size() / 2);
        result = CorrectOverstepsInDataSet(nullptr, dataSet, path);
    }
    EXPECT_FALSE(result);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(dataSet->GetLastError(), L"");
    EXPECT_EQ(boxes.GetBoxes()[0].text, dataSet->GetLastError());
    EXPECT_EQ(ReadBytes(path), before);
}
