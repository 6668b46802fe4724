/*
 * Drives the dialog that corrects a trip's header, its place and its file name, much as a user
 * would. The tests write a synthetic trip, open the dialog on it with the fixture's database and
 * compare what it shows; most then tick, choose and press inside the modal loop and check the
 * result code, the message boxes and the file on disk. The steps go through Run, which ends the
 * dialog itself if they leave it open. State that the closing or a later step would change is
 * therefore copied into local variables during the steps.
 */
#include "uilib/corrections/correcttraildialog.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/controls/screenbox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

namespace {

// Ticks the check box as a click does.
void Tick(wxCheckBox& box)
{
    // SetValue changes the box without sending an event, so the event is built and sent by hand;
    // otherwise the dialog would not learn of the click.
    box.SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box.GetId());
    click.SetInt(1);
    click.SetEventObject(&box);
    box.ProcessWindowEvent(click);
}

// Chooses the entry of the list as the user does.
void Choose(wxChoice& list, const wxString& entry)
{
    // SetStringSelection sends no event either, and it returns false when the entry is missing.
    // The assertion then leaves this helper alone: the steps of the calling test go on.
    ASSERT_TRUE(list.SetStringSelection(entry)) << entry;
    wxCommandEvent choice(wxEVT_CHOICE, list.GetId());
    choice.SetInt(list.GetSelection());
    choice.SetString(entry);
    choice.SetEventObject(&list);
    list.ProcessWindowEvent(choice);
}

// Copies the texts in list order, so a comparison also catches a wrong order or an entry too many.
std::vector<wxString> Entries(const wxChoice& list)
{
    std::vector<wxString> entries;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetString(i));
    return entries;
}

class CorrectTrailDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed or skipped the test, and then there may be no
        // application whose windows could be flushed.
        if (wxTheApp)
            FlushWindows();
    }

    std::wstring WriteTrip(const std::string& name, const VSyntheticTripSpec& spec)
    {
        const std::wstring path = database.TripPath(name);
        WriteSyntheticTrip(path, spec);
        return path;
    }
    std::wstring WriteMainWayTrip(const std::string& name, std::int8_t moveDirection = 1)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(1000);
        spec.header.moveDirection = moveDirection;
        return WriteTrip(name, spec);
    }
    std::wstring WriteStationTrip(const std::string& name, std::int32_t stationCode = 123)
    {
        return WriteTrip(name, StationWayTripSpec(stationCode, L"Альфа", L"Парк А", "1"));
    }
    // Shows the dialog and runs the steps once it is painted; the result of ShowModal.
    static int Run(VCorrectTrailDialog& dialog, const std::function<void()>& steps)
    {
        // ShowModal blocks, so the steps are queued first and run from the event loop that it
        // starts. The lambda takes dialog and steps by reference and so relies on running before
        // Run returns.
        wxTheApp->CallAfter([&] {
            if (WaitForPainted(dialog))
                steps();
            // Ends the loop when the steps did not close the dialog, when a failed assertion cut
            // them short or when the window was not painted in time.
            if (dialog.IsModal())
                Press(dialog, VCorrectTrailDialog::ID_CANCEL);
        });
        return ShowModalWithin(dialog);
    }

    VMeasurementDatabase database;
};

TEST_F(CorrectTrailDialogTest, AMainWayTripShowsItsHeaderAndItsDirectionAndWay)
{
    const std::wstring path = WriteMainWayTrip("main.t6f");
    // Read before the dialog is built, so that a write during its opening would show up too.
    const std::string bytes = ReadBytes(path);
    VMessageBoxRecorder boxes;
    VCorrectTrailDialog dialog(nullptr, VFileName(path), database.GetDatabase());
    EXPECT_EQ(dialog.GetTitle(), L"Коррекция информации о поездке");
    // The kind of trip decides which lists exist: here there is no station list, and for a station
    // trip no direction list. The assertion stops the test before a missing list is dereferenced.
    ASSERT_TRUE(dialog.IsMainWay());
    VScreenBox& values = *dialog.GetValues();
    EXPECT_EQ(values.GetText(0), L"ВИК-01");
    EXPECT_EQ(values.GetText(1), L"1");
    EXPECT_EQ(values.GetChoice(VCorrectTrailDialog::LINE_RIDE_KIND), 0);
    // Direction 1 in the header is the first choice of this line.
    EXPECT_EQ(values.GetChoice(VCorrectTrailDialog::LINE_MOVE_DIRECTION), 0);
    wxChoice& directions = *dialog.GetDirectionList();
    EXPECT_EQ(directions.GetStringSelection(), L"90001 - Тестовое направление");
    EXPECT_EQ(Entries(*dialog.GetWayList()), (std::vector<wxString>{L"1", L"2", L"3"}));
    EXPECT_EQ(dialog.GetWayList()->GetStringSelection(), L"1");
    EXPECT_FALSE(directions.IsEnabled());
    EXPECT_FALSE(dialog.GetWayList()->IsEnabled());
    EXPECT_EQ(dialog.GetStationList(), nullptr);
    EXPECT_EQ(dialog.GetNameField()->GetValue(), L"main.t6f");
    EXPECT_FALSE(dialog.GetNameField()->IsEnabled());
    EXPECT_EQ(dialog.GetReplaceBox()->GetLabel(), L"Заменить априорную информацию");

    VTestPicture picture;
    wxString generated;
    bool listsEnabled = false;
    const int result = Run(dialog, [&] {
        // With the pointer away, no control is drawn as hovered. The picture is taken before the
        // first click because the golden picture shows the form as it opens.
        ASSERT_TRUE(MovePointerOffTheWindows());
        picture = GrabPainted(dialog);
        Tick(*dialog.GetReplaceBox());
        // Both lists were disabled when the form opened; ticking the replace box has to enable
        // them.
        listsEnabled = directions.IsEnabled() && dialog.GetWayList()->IsEnabled();
        // Choosing a direction refills the list of ways, so it has to come first: way 4 is not
        // among the three ways of the trip's own direction.
        Choose(directions, L"90030 - Паспортные кривые");
        Choose(*dialog.GetWayList(), L"4");
        Tick(*dialog.GetRenameBox());
        Press(dialog, VCorrectTrailDialog::ID_GENERATE_NAME);
        generated = dialog.GetNameField()->GetValue();
    });
    EXPECT_EQ(result, VCorrectTrailDialog::ID_CANCEL);
    EXPECT_TRUE(listsEnabled);
    EXPECT_EQ(Entries(*dialog.GetWayList()), (std::vector<wxString>{L"1", L"2", L"3", L"4", L"5"}));
    // The name is built from the chosen direction and way, 90030 and 4, not from the trip's 90001
    // and 1. The pattern leaves the six characters after them open.
    EXPECT_TRUE(std::regex_match(generated.ToStdString(), std::regex("90030_4_[0-9a-z]{6}\\.t6f")))
        << generated;
    EXPECT_EQ(ReadBytes(path), bytes) << "cancel changes nothing";
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("correcttraildialog_mainway.png"), TEXT_PICTURE));
}

TEST_F(CorrectTrailDialogTest, AStationWayTripShowsItsStationParkAndWay)
{
    const std::wstring path = WriteStationTrip("station.r6f");
    VMessageBoxRecorder boxes;
    VCorrectTrailDialog dialog(nullptr, VFileName(path), database.GetDatabase());
    ASSERT_FALSE(dialog.IsMainWay());
    EXPECT_EQ(dialog.GetDirectionList(), nullptr);
    EXPECT_EQ(dialog.GetStationList()->GetStringSelection(), L"123 - Альфа");
    EXPECT_EQ(Entries(*dialog.GetParkList()), (std::vector<wxString>{L"Парк А", L"Парк Б"}));
    EXPECT_EQ(dialog.GetParkList()->GetStringSelection(), L"Парк А");
    EXPECT_EQ(dialog.GetWayList()->GetStringSelection(), L"1");
    EXPECT_EQ(dialog.GetReplaceBox()->GetLabel(), L"Замена информации о станции");
    EXPECT_EQ(dialog.GetValues()->GetField(VCorrectTrailDialog::LINE_RIDE_KIND)->GetComboBox()->GetCount(), 0u);

    VTestPicture picture;
    std::vector<wxString> parks;
    std::vector<wxString> waysOfParkB;
    wxString generated;
    const int result = Run(dialog, [&] {
        ASSERT_TRUE(MovePointerOffTheWindows());
        picture = GrabPainted(dialog);
        // The name is generated before the lists are touched, so it carries the trip's own station
        // 123 and way 1.
        Tick(*dialog.GetRenameBox());
        Press(dialog, VCorrectTrailDialog::ID_GENERATE_NAME);
        generated = dialog.GetNameField()->GetValue();
        Tick(*dialog.GetReplaceBox());
        // A choice of park refills the ways and a choice of station refills the parks, so both
        // lists are copied between the choices, before the next one replaces them.
        Choose(*dialog.GetParkList(), L"Парк Б");
        waysOfParkB = Entries(*dialog.GetWayList());
        // This station has no parks in the database, so the lists of parks and ways end up empty
        // while the replace box is ticked. That is what the warning after the apply is about.
        Choose(*dialog.GetStationList(), L"456 - Бета");
        parks = Entries(*dialog.GetParkList());
        Press(dialog, VCorrectTrailDialog::ID_APPLY);
    });
    // The warning does not keep the form open: the apply still ends it with ID_APPLY and reports
    // the new name, and the park in the file stays the old one.
    EXPECT_EQ(result, VCorrectTrailDialog::ID_APPLY);
    EXPECT_TRUE(std::regex_match(generated.ToStdString(), std::regex("St123_1_[0-9]+\\.r6f"))) << generated;
    EXPECT_EQ(waysOfParkB, std::vector<wxString>{L"1"});
    EXPECT_TRUE(parks.empty());
    EXPECT_EQ(dialog.GetWayList()->GetCount(), 0u);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text.substr(0, 24), L"Парк и/или путь не запол");
    EXPECT_EQ(dialog.GetResultPath(), database.TripPath(generated.ToStdString()))
        << "the caller renames the file";
    VDataSet reopened;
    // Opened under the old path, since the dialog reports the new name but leaves the file where
    // it is.
    reopened.Open(VFileName(path), 1);
    EXPECT_EQ(reopened.GetPeregon(), L"Парк А");
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("correcttraildialog_stationway.png"), TEXT_PICTURE));
}

TEST_F(CorrectTrailDialogTest, AStationCodeSelectsTheFirstEntryContainingIt)
{
    // The trip's code 5 is contained in "456" as well as in the entry added here. The first entry
    // containing it is taken, so 456 is selected although a station with exactly the code 5
    // exists.
    database.Run({"INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (1090, 1001, '5', 'Пятая')"});
    VCorrectTrailDialog dialog(nullptr, VFileName(WriteStationTrip("five.r6f", 5)), database.GetDatabase());
    EXPECT_EQ(dialog.GetStationList()->GetStringSelection(), L"456 - Бета");
}

TEST_F(CorrectTrailDialogTest, AnUnknownDirectionShowsDecreasing)
{
    VCorrectTrailDialog dialog(nullptr, VFileName(WriteMainWayTrip("zero.t6f", 0)), database.GetDatabase());
    // The header holds 0 here, which shows the second choice; the helper's default of 1 shows the
    // first.
    EXPECT_EQ(dialog.GetValues()->GetChoice(VCorrectTrailDialog::LINE_MOVE_DIRECTION), 1);
}

// The pickers' date and time go into the header, a second later being a change of the date.
TEST_F(CorrectTrailDialogTest, TheTimeOfThePickersIsSaved)
{
    const std::wstring path = WriteMainWayTrip("time.t6f");
    VMessageBoxRecorder boxes;
    VCorrectTrailDialog dialog(nullptr, VFileName(path), database.GetDatabase());
    bool today = false;
    const int result = Run(dialog, [&] {
        Press(dialog, VCorrectTrailDialog::ID_CURRENT_TIME);
        // Noted at once, because the next line sets the picker to another day.
        today = dialog.GetDatePicker()->GetValue().IsSameDate(wxDateTime::Today());
        dialog.GetDatePicker()->SetValue(wxDateTime(15, wxDateTime::Jun, 2024));
        // The trip's own time is 15.06.2024 10:00:00, so the day stays the same and only the
        // seconds differ. A comparison by day or by minute would miss the change.
        dialog.GetTimePicker()->SetTime(10, 0, 5);
        Press(dialog, VCorrectTrailDialog::ID_APPLY);
    });
    EXPECT_EQ(result, VCorrectTrailDialog::ID_APPLY);
    EXPECT_TRUE(today) << "\"Текущие\" shows the present date";
    EXPECT_TRUE(boxes.GetBoxes().empty());
    VDataSet reopened;
    reopened.Open(VFileName(path), 1);
    EXPECT_EQ(reopened.GetHeader().GetTripDate().ToWStringRu(2), L"15.06.2024 10:00:05");
    // The history is loaded by a call of its own before it is read; the header above was available
    // after Open.
    reopened.Load(HISTORY);
    const VHistory& history = reopened.GetHistory();
    // Guards the index below: with no records, GetCount() - 1 would not name an item.
    ASSERT_GT(history.GetCount(), 0u);
    EXPECT_EQ(history.GetItem(history.GetCount() - 1).GetText(),
              L"Коррекция даты поездки (15.06.2024 10:00:00 -> 15.06.2024 10:00:05)");
}

// A save that fails is shown and keeps the form open; the file stays as it was.
TEST_F(CorrectTrailDialogTest, AFailedSaveIsShownAndTheFormStaysOpen)
{
    const std::wstring path = WriteMainWayTrip("full.t6f");
    const std::string bytes = ReadBytes(path);
    VMessageBoxRecorder boxes;
    VCorrectTrailDialog dialog(nullptr, VFileName(path), database.GetDatabase());
    bool stayed = false;
    const int result = Run(dialog, [&] {
        // Gives the apply a change to save.
        dialog.GetValues()->SetValue(0, L"ВИК-77");
        {
            // The limit covers the press alone: the trip was written in full before it, and it is
            // lifted before the form is looked at.
            const VFileSizeLimit full(4096);
            Press(dialog, VCorrectTrailDialog::ID_APPLY);
        }
        // Has to be noted inside the steps, because Run cancels a dialog that is still open after
        // them. The ID_CANCEL expected below comes from that cancel.
        stayed = dialog.IsModal();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, VCorrectTrailDialog::ID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для записи (" + path + L")");
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(CorrectTrailDialogTest, ARenameOntoAnotherTripIsRefused)
{
    const std::wstring path = WriteMainWayTrip("one.t6f");
    // The second trip has to exist on disk for the new name to clash with it.
    WriteMainWayTrip("two.t6f");
    const std::string bytes = ReadBytes(path);
    VMessageBoxRecorder boxes;
    VCorrectTrailDialog dialog(nullptr, VFileName(path), database.GetDatabase());
    bool stayed = false;
    const int result = Run(dialog, [&] {
        Tick(*dialog.GetRenameBox());
        dialog.GetNameField()->SetValue(L"two.t6f");
        Press(dialog, VCorrectTrailDialog::ID_APPLY);
        stayed = dialog.IsModal();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, VCorrectTrailDialog::ID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл с именем \"two.t6f\" уже существует в папке");
    // After the refusal the result path is still the trip's own, so a caller that goes by it finds
    // nothing to rename.
    EXPECT_EQ(dialog.GetResultPath(), path);
    EXPECT_EQ(ReadBytes(path), bytes);
}

} // namespace
