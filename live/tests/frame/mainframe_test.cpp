#include "live/tests/frame/liveframewindow.h"

#include "baselib/core/version.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "live/windows/liveaprinfopanel.h"
#include "live/windows/livekmlist.h"
#include "live/windows/livelistctrl.h"
#include "live/windows/liveovrlist.h"
#include "live/windows/liverideinfopanel.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/toolwindowcheck.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LiveFrameTest : public VLiveFrameTest
{
protected:
    // The texts of the log's records from the index on, with their levels.
    static std::vector<std::pair<int, std::wstring>> LogFrom(std::size_t first)
    {
        const VLog& log = VLog::Instance();
        std::vector<std::pair<int, std::wstring>> records;
        for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
            records.emplace_back(log.GetRecord(i).GetLevel(), log.GetRecord(i).GetText());
        return records;
    }

    // Each notebook's page captions, "|" between pages and "/" between notebooks.
    std::wstring RenderPages() const
    {
        std::wstring text;
        for (const wxNotebook* notebook : frame->GetNotebooks())
        {
            if (!text.empty())
                text += L" / ";
            for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
                text += (page ? L"|" : L"") + notebook->GetPageText(page).ToStdWstring();
        }
        return text;
    }

    // A right click on the first row of a list, as the list reports it.
    static void RightClick(wxListCtrl& list)
    {
        wxListEvent event(wxEVT_LIST_ITEM_RIGHT_CLICK, list.GetId());
        event.SetEventObject(&list);
        event.m_itemIndex = 0;
        list.GetEventHandler()->ProcessEvent(event);
    }
};

} // namespace

TEST_F(LiveFrameTest, TheDisplayAndTheSwitchesChooseTheLayoutWithItsPagesAndWarning)
{
    const std::wstring compactPages =
        L"Информация о поездке / Отступления ГРК|Отступления доп|Оценка км|Экспресс-оценка ГРК|"
        L"Экспресс-оценка доп|Контрольные участки|Измеренные параметры|Зазоры|События|Журнал";
    const std::wstring standardPages = L"Информация о поездке / События|Измеренные параметры|Контрольные участки|"
                                       L"Зазоры|Журнал / Отступления|Экспресс-оценка / Оценка км";
    const std::wstring widePages = L"Информация о поездке / Отступления|Экспресс-оценка|Оценка км|"
                                   L"Контрольные участки|Зазоры|События|Измеренные параметры|Журнал";
    struct Case
    {
        wxSize display;
        const char* compact;
        const char* expanded;
        VLiveLayout layout;
        const std::wstring& pages;
        const wchar_t* warning;
    };
    const Case cases[] = {
        {{1280, 1024}, "0", "0", VLiveLayout::COMPACT, compactPages, nullptr},
        {{1281, 1024}, "0", "0", VLiveLayout::STANDARD, standardPages, nullptr},
        {{1024, 600}, "0", "0", VLiveLayout::COMPACT, compactPages, COMPACT_FORCED_WARNING},
        {{1600, 900}, "0", "1", VLiveLayout::STANDARD, standardPages, STANDARD_FORCED_WARNING},
        {{1920, 1080}, "0", "1", VLiveLayout::WIDE, widePages, nullptr},
        {{1920, 1080}, "1", "0", VLiveLayout::COMPACT, compactPages, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.display.GetWidth()) + " compact " + c.compact + " expanded " + c.expanded);
        display = c.display;
        WriteLiveSettings({{"CompactMode", c.compact}, {"ExpandedMode", c.expanded}});
        const std::size_t first = VLog::Instance().GetRecordCount();
        VLiveMainFrame& f = OpenFrame();
        EXPECT_EQ(f.GetLayout(), c.layout);
        EXPECT_EQ(WStringToUtf8(RenderPages()), WStringToUtf8(c.pages));
        int warnings = 0;
        for (const auto& [level, text] : LogFrom(first))
            if (text.starts_with(L"Ширина экрана менее"))
            {
                ++warnings;
                EXPECT_EQ(level, LOG_LEVEL_WARN);
                EXPECT_TRUE(c.warning && text == c.warning) << WStringToUtf8(text);
            }
        EXPECT_EQ(warnings, c.warning ? 1 : 0);
        // Every pane by its id, inside the frame.
        for (int id : {127, 128, 129, 130, 131, 132, 133, 114})
            EXPECT_NE(f.FindWindow(id), nullptr) << id;
        CloseFrame();
    }
}

TEST_F(LiveFrameTest, AStoredSizeLargerThanTheDisplayOpensWithinItCentredAndIsSavedSo)
{
    display = wxSize(1920, 1080);
    WriteLiveSettings({{"Maximized", "0"}, {"WindowWidth", "3000"}, {"WindowHeight", "2000"}});
    VLiveMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetSize(), wxSize(1920, 1030));
    EXPECT_EQ(f.GetPosition(), wxPoint(0, 25));
    CloseFrame();
    const std::string settings = ReadConfig(".realtime");
    EXPECT_NE(settings.find("WindowWidth=1920\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("WindowHeight=1030\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Maximized=0\r\n"), std::string::npos) << settings;
}

// Maximising needs a window manager. Without one a maximised start opens at most of the display
// (nine tenths, or the panes' least width where that is more), centred, and the frame is stored as
// it was shown: not maximised, at that size.
TEST_F(LiveFrameTest, WithoutAWindowManagerAMaximizedStartOpensAtMostOfTheDisplayAndIsStoredSo)
{
    display = wxSize(1280, 1024);
    WriteLiveSettings({{"Maximized", "1"}, {"WindowWidth", "3000"}, {"WindowHeight", "2000"}});
    VLiveMainFrame& f = OpenFrame();
    EXPECT_FALSE(f.IsMaximized());
    const wxSize shown = f.GetSize();
    EXPECT_GE(shown.x, 1152);
    EXPECT_LE(shown.x, 1280);
    EXPECT_EQ(shown.y, 921);
    EXPECT_EQ(f.GetPosition(), wxPoint((1280 - shown.x) / 2, 51));
    CloseFrame();
    const std::string settings = ReadConfig(".realtime");
    const std::string width = "WindowWidth=" + std::to_string(shown.x) + "\r\n";
    for (const std::string& line : {std::string("Maximized=0\r\n"), width, std::string("WindowHeight=921\r\n")})
        EXPECT_NE(settings.find(line), std::string::npos) << line << settings;
}

// However short the frame, the second list of a pair keeps its own room beside or below the
// first, or, on a page too short for both, is not shown: squeezed to no height, its header stood
// over the first list's.
TEST_F(LiveFrameTest, TheListsOfAPairNeverLieOverEachOther)
{
    const struct
    {
        const char* expanded;
        int height;
        bool above;
        bool second;
    } cases[] = {{"0", 450, true, false}, {"0", 650, true, true}, {"1", 450, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.expanded << " " << c.height);
        display = wxSize(1920, 1080);
        WriteLiveSettings({{"Maximized", "0"}, {"ExpandedMode", c.expanded}, {"WindowWidth", "1920"},
                           {"WindowHeight", std::to_string(c.height)}});
        VLiveMainFrame& f = OpenFrame();
        VLiveOvrList* firstList = f.GetOvrList(VLiveMainFrame::ID_OVR_MAIN);
        VLiveOvrList* secondList = f.GetOvrList(VLiveMainFrame::ID_OVR_ADD);
        const wxRect first = firstList->GetRect();
        const wxRect second = secondList->GetRect();
        EXPECT_EQ(secondList->IsShown(), c.second);
        if (c.second)
        {
            // Its header and a few rows.
            EXPECT_GE(second.GetHeight(), 5 * secondList->GetCharHeight());
            if (c.above)
                EXPECT_GE(second.GetTop(), first.GetBottom() + 1);
            else
                EXPECT_GE(second.GetLeft(), first.GetRight() + 1);
        }
        else
            EXPECT_EQ(first.GetHeight(), firstList->GetParent()->GetClientSize().GetHeight());
        CloseFrame();
    }
}

TEST_F(LiveFrameTest, ASmallerStoredSizeIsCentredOnTheDisplay)
{
    display = wxSize(1280, 1024);
    WriteLiveSettings({{"Maximized", "0"}, {"WindowWidth", "1250"}, {"WindowHeight", "800"}});
    VLiveMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetSize(), wxSize(1250, 800));
    EXPECT_EQ(f.GetPosition(), wxPoint(15, 112));
}

TEST_F(LiveFrameTest, TheLogLevelIsStoredAtTheEnd)
{
    for (const int level : {LOG_LEVEL_DEBUG, LOG_LEVEL_INFO})
    {
        OpenFrame();
        VLog::Instance().SetLevel(level);
        CloseFrame();
        const std::string expected = level == LOG_LEVEL_DEBUG ? "DebugLogging=1\r\n" : "DebugLogging=0\r\n";
        EXPECT_NE(ReadConfig(".realtime").find(expected), std::string::npos) << expected;
    }
}

// The widths of ".livegeometry" come back at the next start; a list that none names keeps its
// own, and the keys of other lists survive the rewrite.
TEST_F(LiveFrameTest, TheColumnWidthsComeBackFromTheGeometryFile)
{
    // Each list takes its widths from column 0 on.
    WriteConfig(".livegeometry",
                "OvrMain_0=77\r\nKmList_0=70\r\nKmList_1=88\r\nAprObjs_0=66\r\nOpMarks_0=44\r\nOpMarks_1=55\r\nOther_0=12\r\n");
    VLiveMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetOvrList(VLiveMainFrame::ID_OVR_MAIN)->GetColumnWidth(0), 77);
    EXPECT_EQ(f.GetKmList()->GetColumnWidth(0), 70);
    EXPECT_EQ(f.GetKmList()->GetColumnWidth(1), 88);
    EXPECT_EQ(f.GetAprInfoPanel()->GetObjectList()->GetColumnWidth(0), 66);
    EXPECT_EQ(f.GetAprInfoPanel()->GetMarkList()->GetColumnWidth(1), 55);
    f.GetKmList()->SetColumnWidth(2, 99);
    const int expressWidth = f.GetOvrList(VLiveMainFrame::ID_EXPRESS_ADD)->GetColumnWidth(0);
    CloseFrame();

    const std::string geometry = ReadConfig(".livegeometry");
    for (const char* line : {"OvrMain_0=77\r\n", "KmList_1=88\r\n", "KmList_2=99\r\n", "AprObjs_0=66\r\n",
                             "OpMarks_1=55\r\n", "Other_0=12\r\n", "OvrAdd_0=", "OvrExpress_0=", "CtrlAreas_0=",
                             "ZazorList_0="})
        EXPECT_NE(geometry.find(line), std::string::npos) << line << "\n" << geometry;
    // List 130 keeps no widths.
    EXPECT_EQ(geometry.find("OvrExpressAdd"), std::string::npos) << geometry;

    VLiveMainFrame& again = OpenFrame();
    EXPECT_EQ(again.GetKmList()->GetColumnWidth(2), 99);
    EXPECT_EQ(again.GetOvrList(VLiveMainFrame::ID_EXPRESS_ADD)->GetColumnWidth(0), expressWidth);
}

TEST_F(LiveFrameTest, AnUnreadableGeometryFileLeavesTheDefaultWidthsAndIsKept)
{
    WriteConfig(".livegeometry", "OvrMain_0=77\r\n");
    const int defaultWidth = OpenFrame().GetOvrList(VLiveMainFrame::ID_OVR_MAIN)->GetColumnWidth(1);
    CloseFrame();
    const std::string damaged = std::string("\0\xff not ini [", 13);
    WriteConfig(".livegeometry", damaged);
    VLiveMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetOvrList(VLiveMainFrame::ID_OVR_MAIN)->GetColumnWidth(1), defaultWidth);
    CloseFrame();
    EXPECT_EQ(ReadConfig(".livegeometry"), damaged);
}

TEST_F(LiveFrameTest, TheStartIsLoggedAndBroadcast)
{
    const std::size_t first = VLog::Instance().GetRecordCount();
    OpenFrame();
    std::vector<std::wstring> infos;
    for (const auto& [level, text] : LogFrom(first))
        if (level == LOG_LEVEL_INFO)
            infos.push_back(text);
    const std::vector<std::wstring> heads = {L"Начало работы (Бортлайн: " + GetVersionWithBuild() + L")",
                                             L"Компьютер: ", L"Локальный сервер: ", L"Клиент: "};
    std::size_t at = 0;
    for (const std::wstring& head : heads)
    {
        while (at < infos.size() && !infos[at].starts_with(head))
            ++at;
        EXPECT_LT(at, infos.size()) << WStringToUtf8(head);
    }
    // No database is described, so none is named.
    EXPECT_EQ(frame->GetTitle().ToStdWstring(), L"Бортлайн [нет соединения с базой данных]");
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 6);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).ToStdWstring(), L"Останов");
    EXPECT_TRUE(frame->GetCoordServer().HasThread());

    // Three copies of the status message with code 0 and the system's start.
    const std::vector<VDatagram> datagrams = broadcasts->ReceiveSeveral(3, std::chrono::seconds(5));
    ASSERT_EQ(datagrams.size(), 3u);
    const std::string& message = datagrams[0].bytes;
    EXPECT_NE(message.find("\"code\": \"0\""), std::string::npos) << message;
    EXPECT_NE(message.find("{\"system\": \"1\"}"), std::string::npos) << message;
}

// A second instance on the same ports: the one box at start names each network service that could
// not start, with its address, its port and the system's reason, then the usual cause; the program
// goes on without them. A service that starts is not named, and with both started there is no box.
TEST_F(LiveFrameTest, TheBoxAtStartNamesEveryServiceThatCouldNotStartAndWhy)
{
    boost::asio::io_context io;
    const boost::asio::ip::tcp::acceptor coordTaken(io, {boost::asio::ip::address_v4::loopback(), 0});
    const boost::asio::ip::udp::socket controlTaken(io, {boost::asio::ip::address_v4::loopback(), 0});
    const std::string coordPort = std::to_string(coordTaken.local_endpoint().port());
    const std::string controlPort = std::to_string(controlTaken.local_endpoint().port());
    const std::wstring inUse = Utf8ToWString(
        boost::system::system_error(boost::asio::error::address_in_use, "bind").what());
    const std::wstring coordText = L"Сервер координат не запущен (адрес 127.0.0.1, порт " + Utf8ToWString(coordPort) +
                                   L"): " + inUse +
                                   L".\nПрограммы, запрашивающие координату вагона, не получат ответа.";
    const std::wstring controlText = L"Управляющие сообщения не принимаются (адрес 127.0.0.1, порт " +
                                     Utf8ToWString(controlPort) + L"): " + inUse +
                                     L".\nПоездки не начинаются и не останавливаются по командам системы управления.";
    const std::wstring cause = L"Порт обычно занят другой программой, например вторым экземпляром Бортлайна.";
    struct Case
    {
        bool coordBusy;
        bool controlBusy;
        std::wstring box;
    };
    const Case cases[] = {
        {true, true, coordText + L"\n\n" + controlText + L"\n\n" + cause},
        {true, false, coordText + L"\n\n" + cause},
        {false, true, controlText + L"\n\n" + cause},
        {false, false, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.box));
        WriteLiveSettings({{"CoordServerAddress", "127.0.0.1"},
                           {"CoordServerPort", c.coordBusy ? coordPort : "0"},
                           {"ControlMessages", "1"},
                           {"ControlAddress", "127.0.0.1"},
                           {"ControlPort", c.controlBusy ? controlPort : "0"}});
        boxes.Clear();
        OpenFrame();
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(frame->GetControlThread() == nullptr, c.controlBusy);
        if (c.box.empty())
            EXPECT_EQ(boxes.GetBoxes().size(), 0u) << boxes.Texts();
        else
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
            EXPECT_EQ(boxes.GetBoxes()[0].text, c.box);
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Сетевые службы не запущены");
        }
        CloseFrame();
    }
}

// Without a window manager each window the frame opens beside itself (F8, F9, F10) closes by its
// "Закрыть" and by Escape, and its key brings the open window in front of the frame.
TEST_F(LiveFrameTest, EveryWindowBesideTheFrameClosesWithoutAWindowManagerAndItsKeyBringsItInFront)
{
    VLiveFrameSetup setup = FrameSetup();
    setup.showOverstepDialog = {};
    VLiveMainFrame& f = OpenFrame(setup);
    const std::pair<int, const char*> windows[] = {{VLiveMainFrame::ID_LIMIT_EXPORT, "Экспорт ограничений скорости"},
                                                   {VLiveMainFrame::ID_OVERSTEPS, "Отступления"},
                                                   {VLiveMainFrame::ID_EXPRESS, "Экспресс-оценка"}};
    for (const auto& [id, title] : windows)
        ExpectClosableWithoutWindowManager({title, [this, id = id] { Command(id); }}, &f);
}

// The receiver of the control messages runs only while ControlMessages is on.
TEST_F(LiveFrameTest, TheControlMessagesAreReceivedOnlyWhenSwitchedOn)
{
    WriteLiveSettings({{"ControlMessages", "0"}});
    EXPECT_EQ(OpenFrame().GetControlThread(), nullptr);
    CloseFrame();
    WriteLiveSettings({{"ControlMessages", "1"}, {"ControlAddress", "127.0.0.1"}, {"ControlPort", "0"}});
    const command_thread* receiver = OpenFrame().GetControlThread();
    ASSERT_NE(receiver, nullptr);
    EXPECT_NE(receiver->GetPort(), 0);
}

// The current database moved away: the start says so in a box over the frame, the title names no
// database, and F2 says that there is no connection with no progress window behind its box or
// after it. (The title of a database that opens: LiveFrameRideTest.)
TEST_F(LiveFrameTest, ADatabaseThatCannotBeOpenedIsSaidAtStartAndNoneIsNamed)
{
    WriteConfig(".databases", "Database1=Участок;;/nowhere/x.fdb;/tmp\nDatabase=Участок;;/nowhere/x.fdb;/tmp\n");
    VLiveMainFrame& f = OpenFrame();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    const std::wstring& text = boxes.GetBoxes()[0].text;
    EXPECT_TRUE(text.starts_with(L"Не удалось подключиться к базе данных \"Участок\": Файл базы данных "
                                 L"/nowhere/x.fdb не найден."))
        << boxes.Texts();
    EXPECT_TRUE(text.ends_with(L"\nБез базы данных поездку не начать: выберите базу командой \"Подключить БД\" "
                               L"меню \"Настройки\"."))
        << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Нет соединения с базой данных");
    EXPECT_EQ(boxes.GetBoxes()[0].parent, &f);
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Бортлайн [нет соединения с базой данных]");

    // The windows shown while each box of F2 stands.
    const auto shownTitles = [] {
        std::vector<std::wstring> titles;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown())
                titles.push_back(window->GetLabel().ToStdWstring());
        return titles;
    };
    std::vector<std::vector<std::wstring>> behind;
    std::vector<std::wstring> texts;
    const VMessageBoxFunction recorder = SetMessageBoxFunction([&](const VMessageBox& box) {
        texts.push_back(box.text);
        behind.push_back(shownTitles());
        return wxOK;
    });
    Command(VLiveMainFrame::ID_START_RIDE);
    FlushWindows();
    SetMessageBoxFunction(recorder);
    EXPECT_EQ(texts, std::vector<std::wstring>{L"Отсутствует соединение с базой данных"});
    for (const std::vector<std::wstring>& titles : behind)
        EXPECT_EQ(std::count(titles.begin(), titles.end(), L"Загрузка списка объектов"), 0);
    const std::vector<std::wstring> after = shownTitles();
    EXPECT_EQ(std::count(after.begin(), after.end(), L"Загрузка списка объектов"), 0);
    EXPECT_FALSE(f.GetRideControl().HasThread());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Бортлайн [нет соединения с базой данных]");
}

TEST_F(LiveFrameTest, DuringARideTheCloseBoxIsRefusedAndAfterItTheFrameCloses)
{
    VLiveMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetRideControl().StartRide(std::make_shared<VLiveRideDescr>()));
    EXPECT_FALSE(f.Close(false));
    // "Выход" forces the request, and is refused all the same.
    Command(VLiveMainFrame::ID_EXIT);
    FlushWindows();
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.text, STOP_RIDE_BEFORE_EXIT);
        EXPECT_EQ(box.style & (wxOK | wxCENTRE), wxOK | wxCENTRE);
        EXPECT_EQ(box.parent, &f);
    }
    EXPECT_NE(wxTopLevelWindows.Find(&f), nullptr);
    EXPECT_TRUE(f.IsShown());

    f.GetRideControl().StopRide();
    boxes.Clear();
    EXPECT_TRUE(f.Close(false));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    frame = nullptr;
    FlushWindows();
    EXPECT_EQ(wxTopLevelWindows.Find(&f), nullptr);
    // The frame wrote its settings as it went.
    EXPECT_NE(ReadConfig(".realtime").find("DebugLogging="), std::string::npos);
}

TEST_F(LiveFrameTest, ARightClickInTheKmListOpensNoMenu)
{
    VLiveMainFrame& f = OpenFrame();
    bool opened = false;
    f.GetListMenu().Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        event.Skip();
    });
    RightClick(*f.GetKmList());
    FlushWindows();
    EXPECT_FALSE(opened);
    EXPECT_EQ(f.GetMenuList(), nullptr);
}

// A right click on a row of a list where no row was ever clicked (the toolkit then reports the
// click at no row) selects the row clicked, and the entry chosen acts on its overstep: it opens
// the pictures titled with it. Each list once, the two entries by turns.
TEST_F(LiveFrameTest, AnOverstepListsMenuActsOnTheRowRightClicked)
{
    VLiveMainFrame& f = OpenFrame();
    struct VCase
    {
        wxWindowID list;
        int downs;
        const char* entry;
    };
    for (const VCase c : {VCase{VLiveMainFrame::ID_OVR_MAIN, 2, "rail profile"},
                          VCase{VLiveMainFrame::ID_OVR_ADD, 1, "under-car cameras"},
                          VCase{VLiveMainFrame::ID_EXPRESS_MAIN, 1, "under-car cameras"},
                          VCase{VLiveMainFrame::ID_EXPRESS_ADD, 2, "rail profile"}})
    {
        SCOPED_TRACE(std::to_string(c.list) + " " + c.entry);
        VLiveOvrList& list = *f.GetOvrList(c.list);
        // The list's page in front, so that the mouse reaches it.
        for (wxWindow* child = &list; child->GetParent() != nullptr; child = child->GetParent())
            if (auto* book = dynamic_cast<wxNotebook*>(child->GetParent()))
                book->SetSelection(static_cast<std::size_t>(book->FindPage(child)));
        std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
        for (int km = 715; km <= 717; ++km)
        {
            VStoredOverstepSpec spec;
            spec.degree = 4;
            spec.way = VWayCoord(km, 340.6f);
            spec.coordinate = 1000.0 * km;
            oversteps.push_back(MakeStoredOverstep(spec));
            list.AddOverstep(oversteps.back());
        }
        ASSERT_EQ(list.GetItemCount(), 3);
        FlushWindows();
        const auto rowPoint = [&](long row) {
            wxRect rect;
            EXPECT_TRUE(list.GetItemRect(row, rect));
            return list.ClientToScreen(rect.GetPosition() + wxPoint(30, rect.height / 2));
        };
        // As after a ride: rows came, none was ever clicked, so the list has no current row.
        ASSERT_EQ(list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);

        bool shown = false;
        RunShownModalSteps({{L"Отступление: " + oversteps[2]->GetDescription(),
                             [&](wxDialog& dialog) {
                                 shown = true;
                                 dialog.EndModal(wxID_CANCEL);
                             }}},
                           [&] {
                               WithMenuOpen(
                                   [&] {
                                       MovePointerTo(rowPoint(2));
                                       wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
                                   },
                                   [] { return true; },
                                   [&] {
                                       wxUIActionSimulator keys;
                                       for (int i = 0; i < c.downs; ++i)
                                           keys.Char(WXK_DOWN);
                                       keys.Char(WXK_RETURN);
                                   });
                           });
        FlushWindows();
        EXPECT_TRUE(shown);
        EXPECT_EQ(list.GetCurrentRecord(), 2);
        EXPECT_EQ(list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
        EXPECT_EQ(list.GetNextItem(2, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    }
}

// The menu of an overstep list acts on that list while it is open: the first item asks it for the
// camera images of the marked row (an empty list has none, which it says) and is forgotten after.
TEST_F(LiveFrameTest, TheContextMenuOfAnOverstepListActsOnThatList)
{
    VLiveMainFrame& f = OpenFrame();
    VLiveOvrList& list = *f.GetOvrList(VLiveMainFrame::ID_EXPRESS_MAIN);
    bool opened = false;
    VLiveOvrList* remembered = nullptr;
    f.GetListMenu().Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        remembered = f.GetMenuList();
        event.Skip();
    });
    WithMenuOpen([&] { RightClick(list); }, [&] { return opened; },
                 [] {
                     wxUIActionSimulator keys;
                     keys.Char(WXK_DOWN);
                     keys.Char(WXK_RETURN);
                 });
    FlushWindows();
    EXPECT_TRUE(opened);
    EXPECT_EQ(remembered, &list);
    EXPECT_EQ(f.GetMenuList(), nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Неверный индекс отступления");
    EXPECT_EQ(boxes.GetBoxes()[0].parent, &list);
}
