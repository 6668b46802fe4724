#include "live/tests/frame/liveframewindow.h"

#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/limexport/limexportdialog.h"
#include "live/livestartride/startridedialog.h"
#include "live/processing/sectionfolders.h"
#include "live/tests/fixtures/livegolden.h"
#include "live/windows/liveaprinfopanel.h"
#include "live/windows/livectrlarealist.h"
#include "live/windows/livekmlist.h"
#include "live/windows/liveovrlist.h"
#include "live/windows/liveparaminfopanel.h"
#include "live/windows/liverideinfopanel.h"
#include "live/windows/livezazorlist.h"
#include "uilib/app/exceptionhooks.h"
#include "uilib/app/optionfiles.h"
#include "uilib/controls/screenbox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/displayarea.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/quarterpicture.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The main frame over the fixture database with the program's ride thread, the rides chosen in
// the real start-ride dialog and replayed from an INM file of a synthetic trip.
class LiveFrameRideTest : public VLiveFrameTest
{
protected:
    void SetUp() override
    {
        VLiveFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // As the program's start: the option files made in the configuration folder and loaded.
        PrepareOptionSets(Config());
        database.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        const std::string entry = "Участок;;" + database.GetPath() + ";" + folder.string();
        WriteConfig(".databases", "Database1=" + entry + "\nDatabase=" + entry + "\n");
        WriteRideSettings();
    }

    // ".realtime" of the fixture with the case's keys; the start point is typed in the dialog and
    // taken as it is.
    void WriteRideSettings(std::map<std::string, std::string> keys = {}) const
    {
        for (const char* key : {"SensorCoord", "StartFromButton", "StartKMS", "ConfirmCoord", "AutoStartConfirmCoord",
                                "BuildRoutes"})
            keys.emplace(key, "0");
        WriteLiveSettings(keys);
    }

    VLiveFrameSetup ProgramRideSetup()
    {
        VLiveFrameSetup setup = FrameSetup();
        setup.rideThread = nullptr;
        setup.askStartPoint = [this](double, double, const VWayCoord&, const std::wstring&) {
            ++startPointQuestions;
            return std::optional<VWayCoord>();
        };
        return setup;
    }

    // The INM file of a synthetic trip at the speed (km/h) as the data set writes it.
    std::wstring WriteReplay(double length, float speed)
    {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(length, 7);
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.cruiseSpeed = speed;
        const VSyntheticTrip trip = WriteSyntheticTrip(Path("trip.t6f"), spec);
        VDataSet dataSet;
        dataSet.Open(VFileName(trip.fileName), 1);
        EXPECT_TRUE(dataSet.IsOpen()) << WStringToUtf8(dataSet.GetLastError());
        for (const std::int32_t code : spec.codes)
            dataSet.Load(code);
        VProgressBox progress;
        const std::wstring path = Path("ride.INM");
        EXPECT_TRUE(dataSet.WriteInm(path, progress)) << WStringToUtf8(dataSet.GetLastError());
        return path;
    }

    // A key as the user presses it over the frame.
    void PressKey(int key, int modifiers = wxMOD_NONE)
    {
        frame->GetNotebooks().front()->SetFocus();
        FlushWindows();
        wxUIActionSimulator().Char(key, modifiers);
    }

    // The fixture way from the start point typed, in either form of the dialog.
    static void ChooseWay(wxDialog& dialog, const wchar_t* km, const wchar_t* m)
    {
        auto* tree = dynamic_cast<wxTreeCtrl*>(dialog.FindWindow(VLiveStartRideDialog::ID_MAIN_TREE));
        ASSERT_NE(tree, nullptr);
        wxTreeItemIdValue cookie;
        wxTreeItemId way = tree->GetFirstChild(tree->GetRootItem(), cookie);
        while (way.IsOk() && !tree->GetItemText(way).StartsWith(L"90001-1 "))
            way = tree->GetNextChild(tree->GetRootItem(), cookie);
        ASSERT_TRUE(way.IsOk());
        tree->SelectItem(way);
        static_cast<wxTextCtrl*>(dialog.FindWindow(VLiveStartRideDialog::ID_KM))->SetValue(km);
        static_cast<wxTextCtrl*>(dialog.FindWindow(VLiveStartRideDialog::ID_M))->SetValue(m);
        EXPECT_EQ(static_cast<VLiveStartRideDialog&>(dialog).GetStatusText(), L"Ok");
        Press(dialog, wxID_OK);
    }

    // In the route-choice dialog: the replay of the file (data source 1 the fast run, 2 the
    // simulated ride) over the fixture way from km 10 m 100.
    void ChooseReplay(wxDialog& dialog, int source, const std::wstring& inm)
    {
        auto* radio = dynamic_cast<wxRadioBox*>(dialog.FindWindow(VLiveStartRideDialog::ID_DATA_SOURCE));
        ASSERT_NE(radio, nullptr);
        radio->SetSelection(source);
        wxCommandEvent chosen(wxEVT_RADIOBOX, radio->GetId());
        chosen.SetInt(source);
        chosen.SetEventObject(radio);
        radio->ProcessWindowEvent(chosen);
        files.answers.push_back(VChosenFile{inm, 0});
        Press(dialog, VLiveStartRideDialog::ID_INM_SEARCH);
        ChooseWay(dialog, L"10", L"100");
    }

    // F2 with the replay chosen in the dialog, as far as the command goes.
    void StartReplay(int source, const std::wstring& inm)
    {
        bool chosen = false;
        RunShownModalSteps({{L"Выбор маршрута",
                             [&](wxDialog& dialog) {
                                 chosen = true;
                                 ChooseReplay(dialog, source, inm);
                             }}},
                           [&] {
                               PressKey(WXK_F2);
                               // The dialog runs inside the command, which has ended when the
                               // events that brought the key have been handled.
                               WaitFor([&] { return chosen; }, "the start-ride dialog");
                           });
    }

    // The rows of every list the ride fills, the main window's and the dialogs'.
    std::vector<std::pair<std::string, int>> RowCounts() const
    {
        std::vector<std::pair<std::string, int>> counts;
        for (int id : {127, 128, 129, 130})
            counts.emplace_back(std::to_string(id), frame->GetOvrList(id)->GetItemCount());
        for (VLiveOvrsDialog* dialog : {frame->GetOverstepDialog(), frame->GetExpressDialog()})
            for (VLiveOvrList* list : {dialog->GetFirstList(), dialog->GetSecondList()})
                counts.emplace_back(WStringToUtf8(dialog->GetTitle().ToStdWstring()), list->GetItemCount());
        counts.emplace_back("км", frame->GetKmList()->GetItemCount());
        counts.emplace_back("зазоры", frame->GetZazorList()->GetItemCount());
        counts.emplace_back("КУ", frame->GetCtrlAreaList()->GetItemCount());
        counts.emplace_back("объекты", frame->GetAprInfoPanel()->GetObjectList()->GetItemCount());
        counts.emplace_back("отметки", frame->GetAprInfoPanel()->GetMarkList()->GetItemCount());
        counts.emplace_back("экспорт", static_cast<int>(frame->GetLimExportDialog()->GetRecords().size()));
        counts.emplace_back("экспорт, строки", frame->GetLimExportDialog()->GetList()->GetItemCount());
        return counts;
    }

    // What the ride-information and measured-parameter panels show, joined; the roll and pitch,
    // which the panel keeps from ride to ride, aside.
    std::wstring PanelTexts() const
    {
        std::wstring text;
        const VLiveRideInfoPanel& ride = *frame->GetRideInfoPanel();
        for (const VScreenBox* box : {ride.GetPositionBox(), ride.GetCoordinateBox(), ride.GetSpeedsBox()})
            for (std::size_t i = 0; i < box->GetCount(); ++i)
                text += box->GetText(i).ToStdWstring();
        for (std::size_t box = 0; box < PARAM_BOX_COUNT; ++box)
        {
            if (static_cast<VLiveParamBox>(box) == VLiveParamBox::ROLL_PITCH)
                continue;
            const VScreenBox* shown = frame->GetParamInfoPanel()->GetBox(static_cast<VLiveParamBox>(box));
            for (std::size_t i = 0; i < shown->GetCount(); ++i)
                text += shown->GetText(i).ToStdWstring();
        }
        return text;
    }

    std::wstring Status(int field) const { return frame->GetStatusBar()->GetStatusText(field).ToStdWstring(); }

    // Whether each menu item is enabled as its menu shows it on opening.
    bool Enabled(int id) const
    {
        for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            frame->GetMenuBar()->GetMenu(i)->UpdateUI(frame);
        return frame->GetMenuBar()->FindItem(id)->IsEnabled();
    }
    void ExpectMenus(const std::vector<int>& enabled, const std::vector<int>& disabled) const
    {
        for (int id : enabled)
            EXPECT_TRUE(Enabled(id)) << id;
        for (int id : disabled)
            EXPECT_FALSE(Enabled(id)) << id;
    }

    // The trip files the log reports written since the mark, with their frame counts.
    static std::vector<std::pair<std::wstring, std::size_t>> WrittenFiles(std::size_t mark)
    {
        std::vector<std::pair<std::wstring, std::size_t>> files;
        const std::wstring head = L"Записан файл: ";
        for (const std::wstring& line : LogTextsSince(mark))
            if (line.starts_with(head) && line.ends_with(L" кадров]"))
            {
                const std::size_t open = line.rfind(L" [");
                files.emplace_back(line.substr(head.size(), open - head.size()), std::stoul(line.substr(open + 2)));
            }
        return files;
    }

    static void ExpectTripFiles(const std::vector<std::pair<std::wstring, std::size_t>>& files)
    {
        for (const auto& [path, frames] : files)
        {
            VDataSet trip;
            ASSERT_TRUE(trip.Open(VFileName(path), 1)) << WStringToUtf8(trip.GetLastError());
            EXPECT_EQ(trip.GetFrameCount(), frames) << WStringToUtf8(path);
        }
    }

    VAprinfoTestDatabaseCopy database;
    VFileChooserRecorder files;
    int startPointQuestions = 0;
};

} // namespace

// The crew's ride from the start-ride dialog to the trip files: a fast run to the end of its file
// stops by itself and saves; the next ride, a simulated one, empties what the first left in the
// lists and panels, fills them from its own frames until F3 stops it, and its section is saved as
// a trip file too. Afterwards no section is left and the frame is idle.
TEST_F(LiveFrameRideTest, F2StartsTheReplayChosenInTheDialogAndF3StopsAndSavesIt)
{
    const std::wstring inm = WriteReplay(5000, 1440);
    VLiveMainFrame& f = OpenFrame(ProgramRideSetup());
    ASSERT_TRUE(f.GetDatabaseConnection()->IsConnected()) << boxes.Texts();
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Бортлайн [Участок]");
    // The panels as a frame without a ride shows them.
    const std::wstring emptyPanels = PanelTexts();
    boxes.Clear();
    boxes.SetAnswer(wxYES);

    // The fast run ends with its file: the tick stops the ride with the save question.
    std::size_t mark = LogMark();
    StartReplay(1, inm);
    ASSERT_TRUE(WaitFor([&] { return !f.GetRideControl().HasThread(); }, "the fast run to end", std::chrono::seconds(60)));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Сохранить результаты измерений?");
    const auto first = WrittenFiles(mark);
    ASSERT_EQ(first.size(), 1u);
    ExpectTripFiles(first);
    EXPECT_EQ(Status(0), L"Останов");
    // What the first ride left for the crew to see.
    for (const char* list : {"127", "км", "КУ", "объекты", "экспорт", "экспорт, строки"})
    {
        const auto counts = RowCounts();
        const auto row = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == list; });
        EXPECT_GT(row->second, 0) << list;
    }
    EXPECT_NE(PanelTexts(), emptyPanels);

    // The next ride starts with empty windows; the tick waits meanwhile, so that they are seen so.
    boxes.Clear();
    mark = LogMark();
    f.GetTimer().Stop();
    StartReplay(2, inm);
    ASSERT_TRUE(f.GetRideControl().HasThread()) << boxes.Texts();
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    for (const auto& [list, rows] : RowCounts())
        EXPECT_EQ(rows, 0) << list;
    EXPECT_EQ(PanelTexts(), emptyPanels);
    // A replay may be paused; what only the idle frame may do is not offered.
    ExpectMenus({103, 104, 105, 116, 122, 102, 124, 125, 126, 322, 323}, {101, 106, 107, 115, 117});
    EXPECT_EQ(f.GetFrameState().inmReplay, true);
    f.RestartTimer();

    // The replay's results and its state come in as it goes.
    ASSERT_TRUE(WaitFor([&] { return f.GetOvrList(127)->GetItemCount() > 0 && f.GetCtrlAreaList()->GetItemCount() > 0; },
                        "the replay's oversteps", std::chrono::seconds(60)));
    ASSERT_TRUE(f.GetRideControl().HasThread()) << "the ride ended before F3";
    EXPECT_EQ(Status(0), L"Расшифровка");
    EXPECT_EQ(Status(1), L"Положение: на нарастание / вперед");
    EXPECT_TRUE(Status(2).starts_with(L"ride.INM [")) << WStringToUtf8(Status(2));
    EXPECT_TRUE(Status(3).starts_with(L"Пройдено: ")) << WStringToUtf8(Status(3));
    EXPECT_TRUE(Status(4).starts_with(L"Дата поездки: 14.05.2024 ")) << WStringToUtf8(Status(4));
    EXPECT_NE(PanelTexts(), emptyPanels);
    EXPECT_GT(f.GetAprInfoPanel()->GetObjectList()->GetItemCount(), 0);

    PressKey(WXK_F3);
    ASSERT_TRUE(WaitFor([&] { return !f.GetRideControl().HasThread(); }, "the ride to stop", std::chrono::seconds(60)));
    FlushWindows();
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Остановить поездку?");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"ВОПРОС");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Сохранить результаты измерений?");
    const auto second = WrittenFiles(mark);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].first, first[0].first);
    EXPECT_GT(second[0].second, 1000u);
    ExpectTripFiles(second);
    EXPECT_TRUE(ListSections(false).empty());
    EXPECT_EQ(Status(0), L"Останов");
    EXPECT_FALSE(f.GetFrameState().ride);
    ExpectMenus({101, 103, 106, 107, 115, 102, 124, 125, 126, 322, 323}, {104, 105, 116, 117, 122});
    EXPECT_EQ(startPointQuestions, 0);
}

// F2 during a ride shows the dialog of an unscheduled exit, framed by two pause requests however it
// ends; OK hands its way to the ride as the exit and appends it to the route.
TEST_F(LiveFrameRideTest, F2DuringARidePausesTheRideAroundTheExitDialog)
{
    const std::wstring inm = WriteReplay(3000, 60);
    // A ride that runs until it is stopped and leaves the requests to the test.
    VLiveMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetDatabaseConnection()->IsConnected()) << boxes.Texts();
    StartReplay(2, inm);
    VLiveRideControl& control = f.GetRideControl();
    ASSERT_TRUE(control.HasThread()) << boxes.Texts();
    EXPECT_FALSE(control.pauseToggle.Get());
    control.reloadSettings.Reset();

    for (const bool accepted : {false, true})
    {
        SCOPED_TRACE(accepted);
        bool pausedAtDialog = false;
        bool shown = false;
        RunShownModalSteps({{L"Внеочередной съезд",
                             [&](wxDialog& dialog) {
                                 shown = true;
                                 pausedAtDialog = control.pauseToggle.Get();
                                 control.pauseToggle.Reset();
                                 if (accepted)
                                     ChooseWay(dialog, L"12", L"0");
                                 else
                                     Press(dialog, wxID_CANCEL);
                             }}},
                           [&] {
                               PressKey(WXK_F2);
                               WaitFor([&] { return shown; }, "the exit dialog");
                           });
        EXPECT_TRUE(pausedAtDialog);
        EXPECT_TRUE(control.pauseToggle.Get());
        control.pauseToggle.Reset();
        EXPECT_EQ(control.reloadSettings.Get(), accepted);
        const std::optional<VLiveRouteFragment> exit = control.TakeUnscheduledExit();
        ASSERT_EQ(exit.has_value(), accepted);
        EXPECT_EQ(f.GetRideCommands().GetCurrentRide()->route.size(), accepted ? 2u : 1u);
        if (exit)
        {
            EXPECT_EQ(exit->way->directionCode, L"90001");
            ASSERT_TRUE(exit->aprinfo);
            EXPECT_GT(exit->aprinfo->kmList.GetCount(), 0u);
        }
    }
    EXPECT_TRUE(control.HasThread());
}

// Without a database F2's start throws, and the main loop's hook shows why; the frame stays idle.
TEST_F(LiveFrameRideTest, WithoutADatabaseF2ShowsTheMissingConnection)
{
    WriteConfig(".databases", "");
    VLiveFrameSetup setup = ProgramRideSetup();
    // The dialog lists no way without a database: its choice is answered here.
    int dialogs = 0;
    setup.chooseRide = [&](wxWindow*, bool) {
        ++dialogs;
        auto ride = std::make_shared<VLiveRideDescr>();
        ride->dataSource = LIVE_SOURCE_FILE;
        return ride;
    };
    VLiveMainFrame& f = OpenFrame(setup);
    ASSERT_FALSE(f.GetDatabaseConnection()->IsConnected());
    boxes.Clear();
    try
    {
        Command(VLiveMainFrame::ID_START_RIDE);
        ADD_FAILURE() << "nothing thrown";
    }
    catch (...)
    {
        // As the program's loop does with what a command lets escape.
        EXPECT_TRUE(HandleLoopException(std::current_exception()));
    }
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(L"Отсутствует соединение с базой данных")) << boxes.Texts();
    EXPECT_FALSE(f.GetRideControl().HasThread());
    EXPECT_EQ(Status(0), L"Останов");
    ExpectMenus({101, 103, 106, 107, 115}, {104, 105, 116, 122});
}

// A ride thread that gives up before it started: the operator is told once, and the frame is idle
// at once rather than after the next tick took the ride for one that failed on its way.
TEST_F(LiveFrameRideTest, ARideThatCannotStartLeavesTheFrameIdle)
{
    const std::wstring inm = WriteReplay(3000, 60);
    VLiveFrameSetup setup = ProgramRideSetup();
    setup.rideThread = [](VLiveRideControl& control) { control.finished.Set(); };
    VLiveMainFrame& f = OpenFrame(setup);
    ASSERT_TRUE(f.GetDatabaseConnection()->IsConnected()) << boxes.Texts();
    boxes.Clear();
    StartReplay(2, inm);
    EXPECT_FALSE(f.GetRideControl().HasThread());
    // The ticks of a while find no ride.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    WaitFor([&] { return std::chrono::steady_clock::now() > until; }, "the ticks");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось запустить поездку");
    EXPECT_EQ(Status(0), L"Сбой инициализации расшифровщика");
    ExpectMenus({101, 103, 106, 107, 115}, {104, 105, 116, 122});
}

// The frame on each display as a replayed ride leaves it for the save question: every result of
// the file in the lists and panels, which then move no more.
TEST_F(LiveFrameRideTest, TheReplayedRideOnEachDisplay)
{
    const std::wstring inm = WriteReplay(5000, 60);
    struct Case
    {
        wxSize display;
        const char* golden;
    };
    const Case cases[] = {
        {{1024, 600}, "frame_ride_1024.png"},
        {{1280, 1024}, "frame_ride_1280.png"},
        {{1920, 1080}, "frame_ride_1920.png"},
        // A short frame: the second list of each pair keeps its own rows below the first.
        {{1920, 500}, "frame_ride_1920_short.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        if (!ScreenHolds(c.display, c.golden))
            continue;
        display = c.display;
        WriteRideSettings({{"Maximized", "0"},
                           {"WindowWidth", std::to_string(c.display.GetWidth())},
                           {"WindowHeight", std::to_string(c.display.GetHeight())}});
        VLiveMainFrame& f = OpenFrame(ProgramRideSetup());
        std::optional<VTestPicture> picture;
        const VMessageBoxFunction previous = SetMessageBoxFunction([&](const VMessageBox& box) {
            if (box.text != L"Сохранить результаты измерений?")
                return wxOK;
            picture = QuarterPicture(GrabScreenWhenStill(wxRect(f.ClientToScreen(wxPoint(0, 0)), f.GetClientSize())));
            return wxYES;
        });
        StartReplay(1, inm);
        WaitFor([&] { return !f.GetRideControl().HasThread(); }, "the replay to end", std::chrono::seconds(60));
        SetMessageBoxFunction(previous);
        ASSERT_TRUE(picture.has_value());
        EXPECT_TRUE(MatchesGolden(*picture, LiveGolden(c.golden), TEXT_PICTURE));
        CloseFrame();
    }
}
