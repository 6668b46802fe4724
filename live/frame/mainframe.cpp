/*
 * Builds the main window of the live program and ties its parts together. The constructor loads
 * the settings, connects the database, sets up the coordinate server and the ride objects, creates
 * menus, panes and dialogs, and then starts the timer, the server and the control receiver, in an
 * order where each step uses what the earlier ones made. Menu commands reach the handlers through
 * the command table, and those about the ride go on to the ride commands object, which gets the
 * frame itself to show its results. The settings and option sets are process-wide singletons, so
 * the dialogs, the frame and the ride commands work on the same objects.
 */
#include "live/frame/mainframe.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/log/loggedstep.h"
#include "baselib/text/strlib.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "dblib/connection/database.h"
#include "dblib/services/clientversion.h"
#include "dblib/services/serverversion.h"
#include "live/broadcast/broadcast.h"
#include "live/broadcast/statusmessage.h"
#include "live/frame/displaysize.h"
#include "live/frame/scrollingtabs.h"
#include "live/frame/setupdialog.h"
#include "live/limexport/limexport.h"
#include "live/limexport/limexportdialog.h"
#include "live/limexport/limexportrecord.h"
#include "live/livestartride/startpointconfirmdialog.h"
#include "live/livestartride/startridedialog.h"
#include "live/settings/fileconfig.h"
#include "live/settings/liveconfig.h"
#include "live/windows/liveaprinfopanel.h"
#include "live/windows/livectrlarealist.h"
#include "live/windows/livekmlist.h"
#include "live/windows/liveovrlist.h"
#include "live/windows/liveparaminfopanel.h"
#include "live/windows/liverideinfopanel.h"
#include "live/windows/livezazorlist.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/endsignals.h"
#include "uilib/app/optionfiles.h"
#include "uilib/app/windowplacement.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/dialogs/toolwindow.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/log/logviewer.h"
#include "uilib/messages/aboutdialog.h"
#include "uilib/messages/messagebox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <boost/algorithm/string/join.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

void LogAt(int level, const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, level));
}

VLiveConfig& LiveConfig()
{
    return VSingleton<VLiveConfig>::Instance();
}

std::wstring DetectOptionValue(const wchar_t* key)
{
    return VSingleton<VDetectOptions>::Instance().GetOption(key).GetValue();
}

// Rows of text a list of a pair keeps room for, its header counted.
constexpr int PAIR_LIST_ROWS = 5;

// The lists whose column widths ".livegeometry" keeps, under their names there.
struct VListLayoutName
{
    wxWindowID id;
    const wchar_t* name;
};
// Each identifier must belong to a VLiveListCtrl that all three layouts create: loading and saving
// cast what FindWindow returns and use it at once.
constexpr VListLayoutName LIST_LAYOUTS[] = {
    {VLiveMainFrame::ID_OVR_MAIN, L"OvrMain"},  {VLiveMainFrame::ID_OVR_ADD, L"OvrAdd"},
    {VLiveMainFrame::ID_EXPRESS_MAIN, L"OvrExpress"}, {VLiveMainFrame::ID_KM_LIST, L"KmList"},
    {VLiveMainFrame::ID_CTRL_AREAS, L"CtrlAreas"}, {VLiveMainFrame::ID_ZAZOR_LIST, L"ZazorList"},
};

} // namespace

// Fills in only the folders and the database part. The command table and the replaceable dialog
// functions stay empty, which the frame takes as a request for its standard table and its real
// dialogs.
VLiveFrameSetup DefaultLiveFrameSetup()
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    VLiveFrameSetup setup;
    setup.configFolder = folders.GetConfigFolder();
    setup.spoolerFolder = folders.GetSpoolerFolder().GetPath();
    // There is no frame yet to act as parent; the frame's constructor puts itself in.
    setup.database = ProgramLiveDatabaseSetup(nullptr);
    return setup;
}

VLiveMainFrame::VLiveMainFrame(const VLiveFrameSetup& setup)
    : VLiveMainFrame(setup, nullptr, wxID_ANY, LIVE_FRAME_TITLE)
{
}

// The default ride thread function looks assembly up when it is called, not when it is stored,
// because the body builds assembly only later. No ride may start before that point. A thread
// function given in the setup takes its place and needs no assembly.
VLiveMainFrame::VLiveMainFrame(const VLiveFrameSetup& frameSetup, wxWindow* parent, wxWindowID id,
                               const wxString& title, const wxPoint& position, const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style),
      setup(frameSetup),
      configWatcher(*this, frameSetup.configFolder,
                    [](const VFileName& folder) { ReloadOptionSets(folder, VReportOptionsReload::Keep); }),
      timer(this, ID_TIMER),
      rideControl(frameSetup.spoolerFolder,
                  frameSetup.rideThread ? frameSetup.rideThread
                                        : [this](VLiveRideControl& control) { assembly->MakeRideThread()(control); })
{
    // The parent of every progress window.
    if (wxTheApp != nullptr)
        wxTheApp->SetTopWindow(this);
    // Must come before CreateMenus, which binds the handlers from this copy. The copy belongs to
    // the frame, so rows picked from it stay valid while the frame lives.
    if (setup.commands.empty())
        setup.commands = LiveCommandRows();
    // Both values overwrite what the caller's setup holds, so that the boxes of the connection
    // below already open over this frame and its files come from the frame's own folder.
    setup.database.connection.parent = this;
    setup.database.connection.configFolder = setup.configFolder;

    LoadSettings();
    // The lists show the penalties of the ride's oversteps on this thread, which reads the
    // process-wide tables: the ride's detectors install only the copies of its own thread.
    InstallDetectTables();
    // A reference to the singleton that LoadSettings has just filled; its database description is
    // dereferenced for the connection below, so the settings have to be loaded first.
    VLiveConfig& config = LiveConfig();
    rideControl.SetSettings(config.MakeRideSettings());
    // This one object serves the frame for its whole life: connecting to another database reuses
    // it, so the reference handed to the ride commands stays good. A failed connection does not
    // stop the construction.
    database = std::make_shared<VIBDatabase>();
    // The title names the database once it is connected (the stop below).
    ConnectCurrentDatabase(database, *config.RegisteredDatabase, setup.database, VLiveConnectionCause::FRAME_START);

    LogAt(LOG_LEVEL_INFO, (boost::wformat(L"Начало работы (Бортлайн: %1%)") % GetVersionWithBuild()).str());
    LogAt(LOG_LEVEL_INFO, (boost::wformat(L"Компьютер: %1% (%2%)") % wxGetHostName().ToStdWstring() %
                           wxGetOsDescription().ToStdWstring())
                              .str());
    LogAt(LOG_LEVEL_INFO, L"Локальный сервер: " + GetServerVersion("localhost"));
    LogAt(LOG_LEVEL_INFO, L"Клиент: " + GetFirebirdClientVersion());

    // Only built here; its thread starts further down, after the windows exist.
    coordServer = std::make_unique<VLiveCoordServer>(config.MakeCoordServerSettings());
    // Before the server's thread runs; setting the value raises its changed flag.
    coordServer->vpsTexts.Set({DetectOptionValue(L"VPS"), DetectOptionValue(L"VPS_VEKTON")});
    // The assembly gets a plain pointer to the server, which therefore has to exist first and to
    // stay in place while rides are made.
    assembly = std::make_unique<VLiveRideAssembly>(coordServer.get());
    VStartRideChooser chooseRide = setup.chooseRide;
    // A cancelled dialog gives a null description. The connection and the ways are captured
    // through the frame, so each opening of the dialog uses their state at that moment.
    if (!chooseRide)
        chooseRide = [this](wxWindow* parent, bool unscheduled) -> std::shared_ptr<VLiveRideDescr> {
            VLiveStartRideDialog dialog(parent, database, ways, unscheduled, GetLiveDisplaySize());
            return dialog.ShowModal() == wxID_OK ? dialog.GetRideDescr() : nullptr;
        };
    // The commands keep links to the frame's own objects, so these are built before them. With a
    // ride thread function from the setup the assembly is passed as null, as that thread is not
    // made by it.
    commands = std::make_unique<VLiveRideCommands>(
        VLiveRideCommandLinks{*this, rideControl, *database, config, VSingleton<VDetectOptions>::Instance(),
                              chooseRide, setup.rideThread ? nullptr : assembly.get(),
                              VFileName(setup.configFolder, DATABASES_SETTINGS).GetPath()});

    CreateMenus();
    // Six fields, so the field numbers given to SetStatusText run from 0 to 5.
    CreateStatusBar(6);

    // Read once and passed on, so that the choice of layout, the limits of the panes and the
    // placement of the window all rest on the same size.
    const wxSize display = GetLiveDisplaySize();
    CreatePanes(display);
    // After the panes, which give the frame its fitted size: a stored size of -1 keeps that one,
    // and centring needs the final size.
    PlaceWindow(display);
    // Finds the lists by identifier, so it can run only when the panes have been created.
    LoadListLayouts();

    limExportDialog = new VLiveLimExportDialog(this);
    overstepDialog = new VLiveOvrsDialog(this, L"Отступления");
    expressDialog = new VLiveOvrsDialog(this, L"Экспресс-оценка");
    // Takes the list pointers as they are now. Whichever layout was chosen has set all of them by
    // this point, and they are not reassigned later.
    views = std::make_unique<VLiveRideWindowViews>(VLiveRideWindows{{ovrMain, ovrAdd, expressMain, expressAdd},
                                                                    ctrlAreas, kmList, zazorList, aprInfo, rideInfo,
                                                                    paramInfo, overstepDialog, expressDialog});
    tick = std::make_unique<VLiveRideTick>(rideControl, *views, *this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick->Run(); }, ID_TIMER);
    RestartTimer();

    commands->StopRide(false);
    // The crew must know at once, in one box: the other programs of the car get no coordinate
    // without the server, and without the receiver the crew starts the rides themselves.
    std::vector<std::wstring> notStarted;
    // A failed start is collected, not thrown: the frame goes on and reports it below together
    // with a failure of the receiver.
    if (!coordServer->Start())
    {
        const VLiveCoordServerSettings server = config.MakeCoordServerSettings();
        notStarted.push_back(
            (boost::wformat(COORD_SERVER_NOT_STARTED) % server.address % server.port % coordServer->GetStartFailure())
                .str());
    }
    const VControlReceiverSettings receiver = config.MakeControlReceiverSettings();
    try
    {
        // When this throws, controlThread stays empty and the program runs on without control
        // messages; the reset in the destructor then has nothing to end.
        controlThread = StartControlHandling(*this, *this, receiver);
    }
    catch (const std::exception& error)
    {
        const std::wstring reason = Utf8ToWString(error.what());
        LogAt(LOG_LEVEL_ERROR, L"Не удалось принять управляющие сообщения: " + reason);
        notStarted.push_back(
            (boost::wformat(CONTROL_RECEIVER_NOT_STARTED) % Utf8ToWString(receiver.address) % receiver.port % reason)
                .str());
    }
    // The cause is added only when something failed. With both services down the box holds three
    // paragraphs: the server's, the receiver's and the common cause.
    if (!notStarted.empty())
    {
        notStarted.push_back(SERVICES_NOT_STARTED_CAUSE);
        ShowMessageBox(boost::algorithm::join(notStarted, L"\n\n"), SERVICES_NOT_STARTED_CAPTION,
                       wxOK | wxICON_WARNING, this);
    }

    // Only the items are added here. Their handlers were bound to the frame in CreateMenus, which
    // goes through the whole table, the rows of the context menu included.
    for (const VLiveShownRow& shown : ShownLiveRows(setup.commands, VLiveMenu::LIST))
        listMenu.Append(shown.row->id, shown.row->text);

    ApplyWindowTheme(this);
    SendStartupBroadcast();
    // Once the frame is up: the recordings a killed run left behind.
    CallAfter([this] { commands->RecoverOrphanedSections(); });
}

// Reads the settings and the database list from the setup's folder. It must run before anything
// else asks LiveConfig for a value.
void VLiveMainFrame::LoadSettings()
{
    const VFileName& folder = setup.configFolder;
    liveSettings = std::make_shared<VFileConfig>(VFileName(folder, LIVE_SETTINGS));
    databases = std::make_shared<VSettingsFile>(VFileName(folder, DATABASES_SETTINGS));
    VLiveConfig& config = LiveConfig();
    // The singleton is assigned to, not replaced, so references to it stay valid and values left
    // from an earlier load are overwritten.
    config = VLiveConfig(liveSettings);
    config.SetLoaded();
    config.LoadDatabase(*databases);
}

// Builds the bar from the rows that have a handler and binds the events. The menu items and the
// bindings come from the same table, so a command is added by adding its row.
void VLiveMainFrame::CreateMenus()
{
    auto* bar = new wxMenuBar;
    for (const VLiveMenuTitle& title : LiveMenuTitles())
    {
        auto* menu = new wxMenu;
        for (const VLiveShownRow& shown : ShownLiveRows(setup.commands, title.menu))
        {
            if (shown.separatorBefore)
                menu->AppendSeparator();
            menu->Append(shown.row->id, shown.row->text);
        }
        // A menu without a shown row gets no title in the bar. It has no owner yet and is deleted
        // here, whereas an appended menu belongs to the bar.
        if (menu->GetMenuItemCount() == 0)
            delete menu;
        else
            bar->Append(menu, title.title);
    }
    SetMenuBar(bar);

    for (const VLiveCommandRow& row : setup.commands)
        if (row.handler)
        {
            // The lambda holds its own copy of the handler, so the binding does not depend on the
            // table's row.
            const VLiveCommand handler = row.handler;
            Bind(
                wxEVT_MENU, [this, handler](wxCommandEvent& event) { handler(*this, event); }, row.id);
        }
    // Only the keys matter here, so a default state will do; the values are worked out anew at
    // each update event. The rows of the context menu are not among the keys and are left alone.
    for (const auto& [commandId, enabled] : LiveCommandStates(VLiveFrameState{}))
        Bind(wxEVT_UPDATE_UI, &VLiveMainFrame::OnUpdateUI, this, commandId);
    Bind(wxEVT_CLOSE_WINDOW, &VLiveMainFrame::OnClose, this);
    // List events travel up to the frame, so one binding serves every list; OnListRightClick sorts
    // out whose event it is.
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &VLiveMainFrame::OnListRightClick, this);
}

// Chooses the layout, fills the two rows of notebooks and fits the frame to them. Each of the
// three creation methods must set the same list and panel members, since the rest of the frame
// uses them without asking which layout is in force.
void VLiveMainFrame::CreatePanes(const wxSize& display)
{
    VLiveConfig& config = LiveConfig();
    const VLiveLayoutChoice choice =
        ChooseLiveLayout(display.GetWidth(), config.CompactMode.value, config.ExpandedMode.value);
    if (!choice.warning.empty())
        LogAt(LOG_LEVEL_WARN, choice.warning);
    layout = choice.layout;
    // Must be set before the panes are created: SetNotebookMinSize limits their widths by it.
    displaySize = display;

    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    // The top row gets only the height it needs, and the bottom row takes all that is left when
    // the frame grows.
    main->Add(top, 0, wxEXPAND);
    main->Add(bottom, 1, wxEXPAND);
    switch (layout)
    {
    case VLiveLayout::COMPACT:
        CreateCompactPanes(*top, *bottom);
        break;
    case VLiveLayout::WIDE:
        CreateWidePanes(*top, *bottom);
        break;
    case VLiveLayout::STANDARD:
        CreateStandardPanes(*top, *bottom);
        break;
    }
    // A page of a notebook gets its own size as the least the toolkit then gives it, and a list
    // starts at its best size, taller than a notebook of a low frame holds under its tabs: each
    // page starts at the height of a few rows and grows with its notebook.
    const int rows = PAIR_LIST_ROWS * GetCharHeight();
    // Goes over the notebooks that AddNotebook has recorded. Heights are only ever lowered here; a
    // page already shorter than the rows keeps its own.
    for (wxNotebook* notebook : notebooks)
        for (std::size_t index = 0; index < notebook->GetPageCount(); ++index)
        {
            wxWindow* page = notebook->GetPage(index);
            page->SetSize(wxSize(page->GetSize().GetWidth(), std::min(page->GetSize().GetHeight(), rows)));
        }
    SetSizer(main);
    // The sizers' proportions scale the lists' minimum widths up past any display: the frame's
    // smallest and first size are those of the panes, but never larger than the display.
    const wxSize needed = main->ComputeFittingClientSize(this);
    // On a display of 1366 by 768, panes that need 1500 by 900 give a frame of 1366 by 718.
    const wxSize fitted(std::min(needed.GetWidth(), display.GetWidth()),
                        std::min(needed.GetHeight(), display.GetHeight() - 50));
    SetMinClientSize(fitted);
    SetClientSize(fitted);
}

// Each notebook has to be made here: the page heights in CreatePanes are corrected only for those
// recorded in notebooks.
wxNotebook* VLiveMainFrame::AddNotebook(wxSizer& row, int proportion)
{
    auto* notebook = new wxNotebook(this, wxID_ANY);
    LetTabsScroll(*notebook);
    row.Add(notebook, proportion, wxEXPAND);
    notebooks.push_back(notebook);
    return notebook;
}

void VLiveMainFrame::SetNotebookMinSize(wxNotebook& notebook, const wxSize& size)
{
    // The measured-parameter panel is wider than the smallest display the program runs on: the
    // frame stays within the display and the panel is cut at its right edge instead.
    notebook.SetMinSize(wxSize(std::min(size.GetWidth(), displaySize.GetWidth()), size.GetHeight()));
}

// Makes a page with two overstep lists and stores them in the members that the identifiers name.
// Any first identifier but ID_OVR_MAIN goes to expressMain and any second but ID_OVR_ADD to
// expressAdd, so a third kind of pair would overwrite the express lists.
wxWindow* VLiveMainFrame::AddListPair(wxNotebook& notebook, wxWindowID first, wxWindowID second, int orientation,
                                      int firstProportion, int secondProportion)
{
    auto* page = new wxPanel(&notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* firstList = new VLiveOvrList(page, first);
    auto* secondList = new VLiveOvrList(page, second);
    // A list is as tall as it likes best, so that on a short frame the first of a pair above the
    // other would take all and leave the second no height, whose header the toolkit then draws
    // over the first list's. Each keeps room for its header and a few rows instead, and on a page
    // too short for both the second one goes until the page grows again.
    const int rows = PAIR_LIST_ROWS * firstList->GetCharHeight();
    // A width of -1 leaves the width to the toolkit; only the height gets a lower limit.
    for (VLiveOvrList* list : {firstList, secondList})
        list->SetMinSize(wxSize(-1, rows));
    auto* sizer = new wxBoxSizer(orientation);
    sizer->Add(firstList, firstProportion, wxEXPAND);
    sizer->Add(secondList, secondProportion, wxEXPAND);
    page->SetSizer(sizer);
    if (orientation == wxVERTICAL)
        page->Bind(wxEVT_SIZE, [sizer, secondList, rows](wxSizeEvent& event) {
            // With text 16 pixels high a list keeps 80, so the second one shows from a page height
            // of 160 and is hidden at 159.
            const bool room = event.GetSize().GetHeight() >= 2 * rows;
            // The sizer is touched only when the answer changes, not at each step of a resize.
            if (sizer->IsShown(secondList) != room)
                sizer->Show(secondList, room);
            // The panel's own size handling has still to run, as it lays out the sizer; by now the
            // second list's visibility is settled.
            event.Skip();
        });
    (first == ID_OVR_MAIN ? ovrMain : expressMain) = firstList;
    (second == ID_OVR_ADD ? ovrAdd : expressAdd) = secondList;
    return page;
}

// Stacks two notebooks, with the ride information above and everything else on ten tabs below. The
// lists are pages themselves, without the pairs of the other layouts, so each has the whole
// notebook.
void VLiveMainFrame::CreateCompactPanes(wxSizer& top, wxSizer& bottom)
{
    wxNotebook* rideBook = AddNotebook(top, 1);
    rideInfo = new VLiveRideInfoPanel(rideBook, VLiveRideInfoPanel::LAYOUT_COMPACT);
    rideBook->AddPage(rideInfo, L"Информация о поездке");

    wxNotebook* book = AddNotebook(bottom, 1);
    ovrMain = new VLiveOvrList(book, ID_OVR_MAIN);
    ovrAdd = new VLiveOvrList(book, ID_OVR_ADD);
    kmList = new VLiveKmList(book, ID_KM_LIST);
    expressMain = new VLiveOvrList(book, ID_EXPRESS_MAIN);
    expressAdd = new VLiveOvrList(book, ID_EXPRESS_ADD);
    ctrlAreas = new VLiveCtrlAreaList(book, ID_CTRL_AREAS);
    paramInfo = new VLiveParamInfoPanel(book);
    zazorList = new VLiveZazorList(book, ID_ZAZOR_LIST);
    aprInfo = new VLiveAprInfoPanel(book, true);
    logViewer = new VLogViewer(book, ID_LOG);
    book->AddPage(ovrMain, L"Отступления ГРК");
    book->AddPage(ovrAdd, L"Отступления доп");
    book->AddPage(kmList, L"Оценка км");
    book->AddPage(expressMain, L"Экспресс-оценка ГРК");
    book->AddPage(expressAdd, L"Экспресс-оценка доп");
    book->AddPage(ctrlAreas, L"Контрольные участки");
    book->AddPage(paramInfo, L"Измеренные параметры");
    book->AddPage(zazorList, L"Зазоры");
    book->AddPage(aprInfo, L"События");
    book->AddPage(logViewer, L"Журнал");
    // The measured-parameter panel sets the lower limit of the notebook, its width cut to the
    // display's.
    SetNotebookMinSize(*book, paramInfo->GetBestSize());
}

// Puts the lists of a pair side by side in equal halves. Being horizontal, these pairs get no size
// handler, and the second list stays shown however low the page is.
void VLiveMainFrame::CreateWidePanes(wxSizer& top, wxSizer& bottom)
{
    wxNotebook* rideBook = AddNotebook(top, 1);
    rideInfo = new VLiveRideInfoPanel(rideBook, VLiveRideInfoPanel::LAYOUT_WIDE);
    rideBook->AddPage(rideInfo, L"Информация о поездке");

    wxNotebook* book = AddNotebook(bottom, 1);
    book->AddPage(AddListPair(*book, ID_OVR_MAIN, ID_OVR_ADD, wxHORIZONTAL, 1, 1), L"Отступления");
    book->AddPage(AddListPair(*book, ID_EXPRESS_MAIN, ID_EXPRESS_ADD, wxHORIZONTAL, 1, 1), L"Экспресс-оценка");
    kmList = new VLiveKmList(book, ID_KM_LIST);
    ctrlAreas = new VLiveCtrlAreaList(book, ID_CTRL_AREAS);
    zazorList = new VLiveZazorList(book, ID_ZAZOR_LIST);
    aprInfo = new VLiveAprInfoPanel(book, true);
    paramInfo = new VLiveParamInfoPanel(book);
    logViewer = new VLogViewer(book, ID_LOG);
    book->AddPage(kmList, L"Оценка км");
    book->AddPage(ctrlAreas, L"Контрольные участки");
    book->AddPage(zazorList, L"Зазоры");
    book->AddPage(aprInfo, L"События");
    book->AddPage(paramInfo, L"Измеренные параметры");
    book->AddPage(logViewer, L"Журнал");
    // ovrMain has been set by AddListPair above, so this line cannot move ahead of the pairs.
    SetNotebookMinSize(*book, ovrMain->GetBestSize());
}

// Spreads the panes over four notebooks. The ride information keeps its own width and the side
// notebook takes the rest of the top row.
void VLiveMainFrame::CreateStandardPanes(wxSizer& top, wxSizer& bottom)
{
    wxNotebook* rideBook = AddNotebook(top, 0);
    rideInfo = new VLiveRideInfoPanel(rideBook, VLiveRideInfoPanel::LAYOUT_STANDARD);
    rideBook->AddPage(rideInfo, L"Информация о поездке");

    wxNotebook* sideBook = AddNotebook(top, 1);
    aprInfo = new VLiveAprInfoPanel(sideBook, true);
    paramInfo = new VLiveParamInfoPanel(sideBook);
    ctrlAreas = new VLiveCtrlAreaList(sideBook, ID_CTRL_AREAS);
    zazorList = new VLiveZazorList(sideBook, ID_ZAZOR_LIST);
    logViewer = new VLogViewer(sideBook, ID_LOG);
    sideBook->AddPage(aprInfo, L"События");
    sideBook->AddPage(paramInfo, L"Измеренные параметры");
    sideBook->AddPage(ctrlAreas, L"Контрольные участки");
    sideBook->AddPage(zazorList, L"Зазоры");
    sideBook->AddPage(logViewer, L"Журнал");

    // The proportions 790 and 505 share the bottom row: of 1920 pixels about 1171 go to the
    // oversteps and 749 to the kilometres, as long as the minimum widths allow it.
    wxNotebook* overstepBook = AddNotebook(bottom, 790);
    overstepBook->AddPage(AddListPair(*overstepBook, ID_OVR_MAIN, ID_OVR_ADD, wxVERTICAL, 2, 1), L"Отступления");
    overstepBook->AddPage(AddListPair(*overstepBook, ID_EXPRESS_MAIN, ID_EXPRESS_ADD, wxVERTICAL, 2, 1),
                          L"Экспресс-оценка");
    SetNotebookMinSize(*overstepBook, ovrMain->GetBestSize());

    wxNotebook* kmBook = AddNotebook(bottom, 505);
    // On a page of its own: a list that is itself the page asks the toolkit for room for its
    // header and scroll bars under the tabs, more than the notebooks below the ride's panels get
    // on a display 500 pixels high, where the list is then cut at the page's foot instead.
    auto* kmPage = new wxPanel(kmBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    kmList = new VLiveKmList(kmPage, ID_KM_LIST);
    const int rows = PAIR_LIST_ROWS * kmList->GetCharHeight();
    // No sizer manages this page, so the handler alone sizes the list. With text 16 pixels high, a
    // page 60 high still gets a list of 80, whose lowest 20 pixels are cut off.
    kmPage->Bind(wxEVT_SIZE, [this, rows](wxSizeEvent& event) {
        kmList->SetSize(event.GetSize().GetWidth(), std::max(event.GetSize().GetHeight(), rows));
    });
    kmBook->AddPage(kmPage, L"Оценка км");
    SetNotebookMinSize(*kmBook, kmList->GetBestSize());
}

// Gives the frame its size and position before it is shown. The maximised state is only noted
// here, since Show applies it.
void VLiveMainFrame::PlaceWindow(const wxSize& display)
{
    VLiveConfig& config = LiveConfig();
    const VLiveWindowPlacement placement = PlaceLiveWindow(
        display, config.Maximized.value, wxSize(config.WindowWidth.value, config.WindowHeight.value));
    // The stored width and height are left as they are, so the normal size is still known when the
    // program later starts unmaximised.
    if (placement.maximized)
    {
        // Without a window manager the frame stays at this size, most of the display.
        SetSize(OpeningPlace(wxRect(wxPoint(0, 0), display)).GetSize());
        maximizeWhenShown = true;
    }
    else
    {
        // The cut size goes back into the settings, which the destructor saves.
        config.WindowWidth.value = placement.size.GetWidth();
        config.WindowHeight.value = placement.size.GetHeight();
        // A size of -1 (none stored yet) keeps the fitted one.
        SetSize(placement.size);
    }
    // Centred on the display the layout was chosen for.
    const wxSize shown = GetSize();
    // A frame 1400 wide on a display of 1920 starts at 260. Where the frame is larger than the
    // display the offset would be negative, and zero keeps its top left corner visible.
    SetPosition(wxPoint(std::max(0, (display.GetWidth() - shown.GetWidth()) / 2),
                        std::max(0, (display.GetHeight() - shown.GetHeight()) / 2)));
}

bool VLiveMainFrame::Show(bool show)
{
    if (show)
        RealizeBeforeShow(*this);
    const bool changed = wxFrame::Show(show);
    // The exchange clears the flag, so only the first showing maximises and a size the operator
    // chooses later is kept. Hiding the frame does not use the flag up, because show is tested
    // first.
    if (show && std::exchange(maximizeWhenShown, false))
        Maximize();
    return changed;
}

// The queue is kept in a member, as it has to outlive this call for its thread to do the sending.
void VLiveMainFrame::SendStartupBroadcast()
{
    // Its copies go out from a thread of their own, so that the window shows without waiting
    // for them.
    const VLiveRideSettings settings = LiveConfig().MakeRideSettings();
    startupBroadcast = std::make_unique<VBroadcastQueue>(settings.broadcastAddress, settings.broadcastPort);
    startupBroadcast->Send(MakeStatusMessage(0, L"", L"{\"system\": \"1\"}"));
}

// First stops what could still call into the frame (the watcher, the timer and the control
// thread), then saves, then disconnects. The base class destroys the child windows only after this
// body, so the lists can still be read.
VLiveMainFrame::~VLiveMainFrame()
{
    // What the frame writes below is no change to reload.
    configWatcher.StopConfigWatcher();
    timer.Stop();
    controlThread.reset();
    // Saving the settings, saving the widths and disconnecting are separate steps, so that a
    // failure in one is logged for itself and does not skip the others.
    RunLoggingFailure(L"Сохранение настроек", [this] {
        VLiveConfig& config = LiveConfig();
        // Only whether the level is the debug one is kept; any other level is stored as false.
        config.DebugLogging.value = VLog::Instance().GetLevel() == LOG_LEVEL_DEBUG;
        config.Maximized.value = IsMaximized();
        // A maximised frame reports the size of the maximised window, which must not replace the
        // stored normal size.
        if (!config.Maximized.value)
        {
            config.WindowWidth.value = GetSize().GetWidth();
            config.WindowHeight.value = GetSize().GetHeight();
        }
        config.Save();
    });
    RunLoggingFailure(L"Сохранение ширины столбцов", [this] { SaveListLayouts(); });
    RunLoggingFailure(L"Отключение базы данных", [this] { database->Disconnect(); });
}

// Knows only the four overstep lists of the frame itself. Null for any other identifier tells
// OnListRightClick that the event is not its own.
VLiveOvrList* VLiveMainFrame::GetOvrList(wxWindowID listId) const
{
    switch (listId)
    {
    case ID_OVR_MAIN:
        return ovrMain;
    case ID_OVR_ADD:
        return ovrAdd;
    case ID_EXPRESS_MAIN:
        return expressMain;
    case ID_EXPRESS_ADD:
        return expressAdd;
    default:
        return nullptr;
    }
}

// Gathers from the ride control what the enabled commands depend on. Without a thread the other
// two flags are false as well, whatever the last ride left behind.
VLiveFrameState VLiveMainFrame::GetFrameState() const
{
    VLiveFrameState state;
    state.ride = rideControl.HasThread();
    const std::shared_ptr<VLiveRideDescr> running = rideControl.ride.Get();
    // Any source but the network counts as a replay, and a thread whose ride description is not
    // set yet does not.
    state.inmReplay = state.ride && running && running->dataSource != LIVE_SOURCE_NETWORK;
    state.exitActive = state.ride && rideControl.exitPending.Get();
    return state;
}

// The event panel is not in the table of lists, so it loads its widths from the same file by
// itself.
void VLiveMainFrame::LoadListLayouts()
{
    const VFileConfig geometry(VFileName(setup.configFolder, LIVE_GEOMETRY_SETTINGS));
    for (const VListLayoutName& list : LIST_LAYOUTS)
        static_cast<VLiveListCtrl*>(FindWindow(list.id))->LoadColumnWidths(geometry, list.name);
    aprInfo->LoadColumnWidths(geometry);
}

void VLiveMainFrame::SaveListLayouts()
{
    VFileConfig geometry(VFileName(setup.configFolder, LIVE_GEOMETRY_SETTINGS));
    for (const VListLayoutName& list : LIST_LAYOUTS)
        static_cast<VLiveListCtrl*>(FindWindow(list.id))->SaveColumnWidths(geometry, list.name);
    aprInfo->SaveColumnWidths(geometry);
    // A failed write is only logged: this runs while the frame is being destroyed, and nothing
    // else depends on the widths.
    if (!geometry.SaveText())
        LogAt(LOG_LEVEL_ERROR, L"Не удалось записать файл " + geometry.GetPath());
}

// Refuses to close while a ride has its thread, and otherwise closes the children and destroys the
// frame.
void VLiveMainFrame::OnClose(wxCloseEvent& event)
{
    // A logout or a shutdown cannot wait for the operator: the ride stops and is saved as F3 does.
    if (rideControl.HasThread() && IsProgramEndRequested())
        StopRide(false);
    // Asked again after the stop above: when the thread is gone the close goes on, and when it is
    // still there the close is refused as for any other request.
    if (rideControl.HasThread())
    {
        ShowMessageBox(STOP_RIDE_BEFORE_EXIT, MESSAGE_CAPTION, wxOK | wxCENTRE, this);
        // "Выход" forces the request, and is refused all the same: the frame is not destroyed.
        if (event.CanVeto())
            event.Veto();
        return;
    }
    for (wxWindow* child : GetChildren())
        child->Close(false);
    // The toolkit deletes a top-level window only after pending events are handled, so this
    // handler can still return normally.
    Destroy();
}

// Works the states out from the ride control at each event, so the menus need no notice when a
// ride starts or ends. An item switched directly by EnableCommand takes the table's state again at
// its next update event.
void VLiveMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    const std::map<int, bool> states = LiveCommandStates(GetFrameState());
    const auto state = states.find(event.GetId());
    if (state != states.end())
        event.Enable(state->second);
}

// Opens the context menu for an overstep list of the frame, with the clicked row selected. Clicks
// in other lists are passed on for their own handling.
void VLiveMainFrame::OnListRightClick(wxListEvent& event)
{
    VLiveOvrList* list = GetOvrList(event.GetId());
    // The identifier alone does not prove the sender, so the event's object must be the very list
    // that the frame holds.
    if (list == nullptr || list != event.GetEventObject())
    {
        event.Skip();
        return;
    }
    // A list without a current row yet (none was clicked since its rows came) reports a right
    // click on a row twice: first at no row, then, the row selected, at that row. The first one
    // is passed over, so that the menu opens once, for the row.
    if (event.GetIndex() < 0 && list->GetRowAt(event.GetPoint()) >= 0)
        return;
    // Set only while the menu is open: PopupMenu returns once the menu has closed, and the chosen
    // command reads menuList through RequestImages in between.
    menuList = list;
    list->SelectRecord(event.GetIndex());
    PopupMenu(&listMenu);
    menuList = nullptr;
}

// Acts on the list whose context menu is open. Without one there is no list to ask, and the call
// does nothing.
void VLiveMainFrame::RequestImages(int kind)
{
    if (menuList != nullptr)
        menuList->ShowOverstepImages(kind, menuList->GetCurrentRecord());
}

// Shows the dialog over a process-wide option set and returns the button that ended it. The
// watcher is kept away until the function returns, which covers a dialog run by the setup's
// function too.
int VLiveMainFrame::ShowOptions(const std::wstring& title, VOptions& options)
{
    // The option file the dialog saves is no change to reload.
    const VConfigWatcherAway away(configWatcher);
    VOptionsDialog dialog(this, title, options);
    return setup.showOptions ? setup.showOptions(dialog) : dialog.ShowModal();
}

// A function from the setup replaces both showing and maximising. Otherwise the one existing
// dialog comes to the front and is maximised at each call.
void VLiveMainFrame::ShowOverstepDialog(VLiveOvrsDialog& dialog)
{
    if (setup.showOverstepDialog)
    {
        setup.showOverstepDialog(dialog);
        return;
    }
    ShowInFront(dialog);
    dialog.Maximize();
}

void VLiveMainFrame::OnQuit(wxCommandEvent&)
{
    // A forced close, which cannot be vetoed; OnClose therefore refuses it during a ride by
    // returning without destroying the frame.
    Close(true);
}

void VLiveMainFrame::ShowFrameTitle(const std::wstring& title)
{
    wxFrame::SetTitle(title);
}

void VLiveMainFrame::SetStatusText(const std::wstring& text)
{
    wxFrame::SetStatusText(text, 0);
}

void VLiveMainFrame::SetTitle(const std::wstring& title)
{
    wxFrame::SetTitle(title);
}

// Uses the maker of progress windows in the database connection's context, so this function has to
// be set in the setup before a ride step asks for progress.
std::unique_ptr<VProgressInterface> VLiveMainFrame::NewProgress(const std::wstring& title)
{
    return setup.database.connection.newProgress(1, title, false);
}

void VLiveMainFrame::ShowRideRunning(bool)
{
    // The menus follow the ride control's state (OnUpdateUI).
    rideInfo->EnableControls(true);
}

// Disables the items directly instead of waiting for the update events, which go by the state of
// the ride thread and would leave them enabled while that thread still exists.
void VLiveMainFrame::ShowRideStopping()
{
    for (int id : {ID_START_RIDE, ID_STOP_RIDE, ID_PAUSE, ID_SAVE_NOTICES, ID_UNDO_CHROUTE, ID_CHROUTE})
        EnableCommand(id, false);
}

void VLiveMainFrame::ShowIdle()
{
    rideInfo->EnableControls(false);
    // Sends the update events now, so that items disabled by ShowRideStopping follow the current
    // state again without waiting for the next idle time.
    UpdateWindowUI();
}

// Empties eight overstep lists, four in the frame and two in each dialog, and then the other
// windows of the ride. The log viewer keeps its lines, so the log of the last ride can still be
// read.
void VLiveMainFrame::ClearRideWindows()
{
    for (VLiveOvrList* list : {ovrMain, ovrAdd, expressMain, expressAdd, overstepDialog->GetFirstList(),
                               overstepDialog->GetSecondList(), expressDialog->GetFirstList(),
                               expressDialog->GetSecondList()})
        list->Clear();
    ctrlAreas->Clear();
    kmList->Clear();
    zazorList->Clear();
    aprInfo->Clear();
    paramInfo->Clear();
    rideInfo->Clear();
    limExportDialog->Clear();
}

// Only the second and third texts are emptied; whatever else hostInfo holds stays.
void VLiveMainFrame::ClearHostTexts()
{
    hostInfo.secondText.clear();
    hostInfo.thirdText.clear();
}

void VLiveMainFrame::ProcessRideMessages()
{
    tick->ProcessRideMessages();
}

void VLiveMainFrame::SetStatusText(int field, const std::wstring& text)
{
    wxFrame::SetStatusText(text, field);
}

void VLiveMainFrame::EnableCommand(int id, bool enable)
{
    // A command whose row has no handler has no item in the bar, and the call is then ignored.
    // Items of the context menu are not found here either.
    if (wxMenuItem* item = GetMenuBar()->FindItem(id))
        item->Enable(enable);
}

// Gives no value when the operator cancels, which the caller must tell apart from a confirmed
// point. The dialog takes the binding path as a float, while a function from the setup gets the
// full double.
std::optional<VWayCoord> VLiveMainFrame::AskStartPoint(double bindingPath, double coord, const VWayCoord& wayCoord,
                                                       const std::wstring& pointText)
{
    if (setup.askStartPoint)
        return setup.askStartPoint(bindingPath, coord, wayCoord, pointText);
    VLiveStartPointConfirmDialog dialog(this, static_cast<float>(bindingPath), coord, wayCoord, pointText);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetStartPoint();
}

void VLiveMainFrame::StopRide(bool ask)
{
    commands->StopRide(ask);
}

bool VLiveMainFrame::SaveResults(bool ask)
{
    return commands->SaveResults(ask);
}

// Makes one record of the overstep, shows it in the export dialog and stores it. A current ride
// must be set, since its stamp, kind and selection mode are read without a test.
void VLiveMainFrame::ExportOverstep(const VTrackLocation& location, const boost::shared_ptr<VBasicOverstep>& overstep)
{
    const std::shared_ptr<VLiveRideDescr> current = commands->GetCurrentRide();
    // The count is raised before it is used, so each export gets a number one higher than the one
    // before. The GPS point is looked up by the overstep's absolute coordinate.
    const VLiveLimExportRecord record =
        MakeOverstepExportRecord(location, overstep, current->stamp, rideControl.GetGpsPoint(overstep->GetAbsCoord()),
                                 ++exportCount, current->rideKind, current->selectionMode);
    limExportDialog->AddRecord(record);
    StoreRestrictionRecord(record, fallbackFolder);
}

// The folder goes to two places, the records stored by ExportOverstep and the dialog, and both
// have to change together.
void VLiveMainFrame::SetOutputFolder(const std::wstring& folder)
{
    fallbackFolder = folder;
    limExportDialog->SetFolder(folder);
}

void VLiveMainFrame::Ring()
{
    wxBell();
}

// The timer fires once per call, so another tick comes only after a new call, and ticks cannot
// pile up behind a slow one.
void VLiveMainFrame::RestartTimer()
{
    timer.StartOnce(VLiveRideTick::PERIOD_MS);
}

// Returns a copy, which stays as it is when the operator later connects another database.
VDatabaseDescription VLiveMainFrame::GetCurrentDatabase() const
{
    return *LiveConfig().RegisteredDatabase;
}

VFileName VLiveMainFrame::GetDatabaseListPath() const
{
    return VFileName(setup.configFolder, DATABASES_SETTINGS);
}

// Made from the settings at each call, whereas the ride control holds the set last given to it by
// SetSettings.
VLiveRideSettings VLiveMainFrame::GetRideSettings() const
{
    return LiveConfig().MakeRideSettings();
}

bool VLiveMainFrame::StartRide(std::shared_ptr<VLiveRideDescr> ride)
{
    return commands->StartRide(std::move(ride));
}

bool VLiveMainFrame::LoadFragmentAprinfo(VAprinfo& aprinfo, const VLiveRouteFragment& fragment, const VTime& time)
{
    return commands->LoadSectionAprinfo(aprinfo, fragment, time);
}

void VLiveMainFrame::SetCurrentRide(std::shared_ptr<VLiveRideDescr> ride)
{
    commands->SetCurrentRide(std::move(ride));
}

VDetectOptions& VLiveMainFrame::GetDetectOptions()
{
    return VSingleton<VDetectOptions>::Instance();
}

void VLiveMainFrame::ShowMessage(const std::wstring& text, const std::wstring& caption)
{
    ShowMessageBox(text, caption, wxOK | wxCENTRE, this);
}

// This and the following ride handlers drop the event and pass the command on; whether it may run
// now has been decided by the state table through OnUpdateUI.
void VLiveMainFrame::OnStartRide(wxCommandEvent&)
{
    commands->OnStartRide();
}

void VLiveMainFrame::OnStopRide(wxCommandEvent&)
{
    commands->OnStopRide();
}

void VLiveMainFrame::OnPause(wxCommandEvent&)
{
    commands->OnPause();
}

void VLiveMainFrame::OnSaveNotices(wxCommandEvent&)
{
    commands->OnSaveNotices();
}

void VLiveMainFrame::OnUndoChroute(wxCommandEvent&)
{
    commands->OnUndoChroute();
}

void VLiveMainFrame::OnChroute(wxCommandEvent&)
{
    commands->OnChroute();
}

// A dialog that ends with anything but OK leaves the ride control with the settings it had.
void VLiveMainFrame::OnSetup(wxCommandEvent&)
{
    VLiveSetupDialog dialog(this);
    // The next ride starts with what the dialog stored.
    if ((setup.showSetup ? setup.showSetup(dialog) : dialog.ShowModal()) == wxID_OK)
        rideControl.SetSettings(LiveConfig().MakeRideSettings());
}

// The same connection object is reused, and the frame is passed as the view whose title then names
// the new database. The state table allows this command only without a ride.
void VLiveMainFrame::OnConnectDatabase(wxCommandEvent&)
{
    ChooseLiveDatabase(database, *databases, LiveConfig(), *this, setup.database);
}

void VLiveMainFrame::OnAbout(wxCommandEvent&)
{
    ShowAboutDialog(LIVE_FRAME_TITLE);
}

// The dialog was created with the frame and is only brought to the front, so records added while
// it was hidden are in it.
void VLiveMainFrame::OnShowLimitExport(wxCommandEvent&)
{
    ShowInFront(*limExportDialog);
}

void VLiveMainFrame::OnShowOversteps(wxCommandEvent&)
{
    ShowOverstepDialog(*overstepDialog);
}

void VLiveMainFrame::OnShowExpress(wxCommandEvent&)
{
    ShowOverstepDialog(*expressDialog);
}

// Edits the shared option set in place. This command is disabled while a ride exists, unlike the
// two option commands that follow.
void VLiveMainFrame::OnDetectOptions(wxCommandEvent&)
{
    ShowOptions(L"Настройка расшифровки", VSingleton<VDetectOptions>::Instance());
}

void VLiveMainFrame::OnCalcOptions(wxCommandEvent&)
{
    ShowOptions(L"Настройка методов расчета", VSingleton<VCalcOptions>::Instance());
}

void VLiveMainFrame::OnExportOptions(wxCommandEvent&)
{
    ShowOptions(L"Настройка методов экспорта", VSingleton<VExportOptions>::Instance());
}

// Runs while the context menu is open, when menuList still names the clicked list and its current
// row is the one just selected.
void VLiveMainFrame::OnUnderCarImages(wxCommandEvent&)
{
    RequestImages(VLiveOvrList::GAP_CAMERAS);
}

void VLiveMainFrame::OnRailProfileImage(wxCommandEvent&)
{
    RequestImages(VLiveOvrList::UNDER_CAR_CAMERA);
}
