/*
 * Carries out the commands that start, change, stop and save a ride, and recovers sections left by
 * a run that ended abruptly. A ride chosen in the dialog goes to StartRide, which loads a-priori
 * data section by section before it starts the thread; with a ride running, the first chosen
 * section joins that ride instead. StopRide joins the thread before Save turns the section folders
 * into trip files, and SaveResults takes the same path through Save. The current ride is shared by
 * these steps: its control form and broadcast settings decide how a written file is reported.
 */
#include "live/frame/ridecommands.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"
#include "dblib/connection/database.h"
#include "live/broadcast/broadcast.h"
#include "live/broadcast/registrationmessage.h"
#include "live/broadcast/statusmessage.h"
#include "live/frame/livedbconnection.h"
#include "live/frame/rideassembly.h"
#include "live/processing/recordsection.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectiontail.h"
#include "live/processing/tripfilewriter.h"
#include "live/ride/livedatabase.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"
#include "uilib/app/endsignals.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/messagebox.h"
#include "uilib/messages/richmessagebox.h"

#include <boost/format.hpp>
#include <wx/defs.h>
#include <wx/msgdlg.h>

#include <exception>
#include <optional>

namespace {

// The Russian noun forms for one, few and many, as in 1 кадр, 2 кадра, 5 кадров.
const VNounForms FRAMES{L"кадр", L"кадра", L"кадров"};

const wchar_t QUESTION_CAPTION[] = L"ВОПРОС";

// Gives an empty text for a section without a way, because StartRide shows and logs the text
// without checking the way first.
std::wstring WayText(const VLiveRouteFragment& section)
{
    return section.way ? section.way->GetDirWayText() : std::wstring();
}

// Towards decreasing kilometres: the start lies after the end, or at the same kilometre with the
// end's metres not greater.
bool RunsDown(const VLiveRouteFragment& section)
{
    // Both points are dereferenced unchecked; SetExitMark tests them before it calls here.
    const VWayCoord& start = section.start->coord;
    const VWayCoord& end = section.end->coord;
    // From 12 km 0 m to 10 km 0 m the first test holds. From 10 km 200 m to 10 km 900 m neither
    // holds, so the section runs up. Two equal points count as running down.
    return start.km > end.km || (start.km == end.km && !(end.m > start.m));
}

// The exit mark of a section that another follows: at its end when the exit is taken at once,
// else the warning 1000 m before the end in the direction of travel.
void SetExitMark(VAprinfo& aprinfo, const VLiveRouteFragment& section, bool immediate)
{
    if (!section.start || !section.end)
        return;
    const double end = aprinfo.GetAbsCoord(section.end->coord);
    if (immediate)
    {
        VLogStream(LOG_LEVEL_INFO) << L"Добавили точку съезда " << end;
        aprinfo.SetExitPoint(end);
        return;
    }
    // With the end at 25000 the mark is 24000 when running up and 26000 when running down, so in
    // both cases it is passed before the end is reached.
    const double mark = RunsDown(section) ? end + 1000 : end - 1000;
    VLogStream(LOG_LEVEL_INFO) << L"Добавили точку предупреждения о съезде " << mark;
    aprinfo.SetExitPoint(mark);
}

// The notification is one JSON object; a reason appended after a line feed is no part of it.
std::wstring FirstLine(const std::wstring& text)
{
    // Without a line feed find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find(L'\n'));
}

// The output folder of a section: the one its recording names, else the fallback.
std::wstring OutputFolderOf(const std::wstring& sectionFolder, const std::wstring& fallback)
{
    const std::wstring folder = ReadSectionOutputFolder(sectionFolder);
    return folder.empty() ? fallback : folder;
}

// Raises the pause request when it goes, so that a ride paused for the dialog goes on however the
// dialog ended.
class VPauseAgain
{
public:
    // A null control makes the guard do nothing, which is how OnStartRide uses it when no ride is
    // running.
    explicit VPauseAgain(VLiveRideControl* control) : control(control) {}
    ~VPauseAgain()
    {
        if (control)
            control->pauseToggle.Set();
    }
    // A copy would raise the toggle a second time when it is destroyed, so the guard cannot be
    // copied.
    VPauseAgain(const VPauseAgain&) = delete;
    VPauseAgain& operator=(const VPauseAgain&) = delete;

private:
    VLiveRideControl* control;
};

} // namespace

VLiveRideCommands::VLiveRideCommands(VLiveRideCommandLinks links)
    : links(std::move(links)), currentRide(std::make_shared<VLiveRideDescr>())
{
}

void VLiveRideCommands::SetCurrentRide(std::shared_ptr<VLiveRideDescr> ride)
{
    // A null ride is replaced by an empty one, so that the other methods can dereference
    // currentRide without a test.
    currentRide = ride ? std::move(ride) : std::make_shared<VLiveRideDescr>();
}

void VLiveRideCommands::OnStartRide()
{
    // Asked once and kept, so that the pause before the dialog and the one raised by the guard
    // afterwards always come as a pair.
    const bool running = links.control.HasThread();
    if (running)
        links.control.pauseToggle.Set();
    // The guard goes last on leaving the method: the exit request and reloadSettings are already
    // raised when the ride is told to go on.
    const VPauseAgain pauseAgain(running ? &links.control : nullptr);
    const std::shared_ptr<VLiveRideDescr> chosen = links.chooseRide(links.view.GetWindow(), running);
    if (!chosen)
        return;
    if (!running)
    {
        // The dialog stored its choices into the live settings: the ride's copy is taken now.
        chosen->settings = links.config.MakeRideSettings();
        // Set before the start, since file reports take their control form and broadcast address
        // from currentRide. It stays set even if StartRide then fails.
        SetCurrentRide(chosen);
        StartRide(chosen);
    }
    else
        AddUnscheduledSection(*chosen);
    links.control.reloadSettings.Set();
}

void VLiveRideCommands::AddUnscheduledSection(VLiveRideDescr& chosen)
{
    // A missing connection is only logged, because LoadSectionAprinfo can still connect to a
    // database that the section names. If that fails too, the load below returns false.
    if (!links.database.IsConnected())
        VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует соединение с базой данных: " << links.database.GetErrorTextW();
    if (chosen.route.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Внеочередной съезд без участка маршрута";
        return;
    }
    // Only the first section of the chosen route is used. It is a copy, completed with its
    // a-priori data before anyone else gets it.
    VLiveRouteFragment section = chosen.route.front();
    VAprinfo aprinfo(1);
    if (!LoadSectionAprinfo(aprinfo, section, chosen.stamp))
    {
        VLogStream(LOG_LEVEL_ERROR) << aprinfo.message;
        return;
    }
    // Data that loaded with errors do not stop the exit: they are logged and the section is used
    // without a question.
    if (aprinfo.error)
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибки паспорта для " << aprinfo.GetDirWayString() << L"\n" << aprinfo.message;
    section.aprinfo = std::make_shared<VAprinfo>(aprinfo);
    // The route and the exit request get separate copies of the section, but both point to the
    // same a-priori data.
    currentRide->route.push_back(section);
    links.control.RequestUnscheduledExit(section);
}

// Returns false at once while a ride thread exists and throws without a database connection.
// Otherwise it returns true only if the ride control has started the thread; a refusal by the
// operator or a failed start gives false.
bool VLiveRideCommands::StartRide(std::shared_ptr<VLiveRideDescr> ride)
{
    if (links.control.HasThread())
        return false;
    if (!links.database.IsConnected())
        throw RUNTIME_ERROR("Отсутствует соединение с базой данных");
    // An empty control form marks a ride started from the dialog, with an operator to answer. Only
    // such a ride gets the question about faulty data and the message box about a failed start;
    // the others leave the status text and the log.
    const bool fromDialog = ride->controlForm.empty();
    links.view.SetStatusText(L"Подготовка поездки");
    VProgressBox progress(links.view.NewProgress(L"Подготовка поездки"));
    progress.SetMessage(0, L"Загрузка априорной информации");
    progress.SetRange(0, static_cast<int>(ride->route.size()));

    for (std::size_t i = 0; i < ride->route.size(); ++i)
    {
        // A reference, so that the a-priori data set below end up in the ride that the thread
        // receives.
        VLiveRouteFragment& section = ride->route[i];
        progress.SetMessage(0, L"Загрузка априорной информации: " + WayText(section));
        if (VProgressInterface* window = progress.GetInterface())
            window->Update();
        VAprinfo aprinfo(1);
        const bool loaded = LoadSectionAprinfo(aprinfo, section, ride->stamp);
        // Each section's own errors: a clean section after a faulty one asks nothing.
        std::wstring errors;
        // A failed load is treated like one with errors: the section goes on after FillDefaults
        // unless the operator breaks off below.
        if (!loaded || aprinfo.error)
        {
            errors = TrimCopy(aprinfo.message);
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибки паспорта для " << aprinfo.GetDirWayString() << L"\n" << errors;
            aprinfo.FillDefaults();
        }
        else if (!aprinfo.message.empty())
            VLogStream(LOG_LEVEL_WARN) << aprinfo.message;

        // An operator is asked only in a ride from the dialog, with ErrorMsgbox on and an error
        // text to show. A load that failed without a message raises no question.
        if (!errors.empty() && fromDialog && links.config.ErrorMsgbox.value)
        {
            VRichMessageBox question;
            question.text = L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.";
            question.caption = L"Внимание!";
            question.style = wxYES_NO | wxICON_EXCLAMATION;
            question.parent = links.view.GetWindow();
            question.detailedText = errors;
            question.yesLabel = L"Продолжить";
            question.noLabel = L"Прервать";
            // Anything but yes cancels the whole ride, not just this section. No thread has been
            // started at this point, so there is nothing to stop.
            if (ShowRichMessageBox(question).button != wxYES)
            {
                links.view.SetStatusText(L"Поездка отменена (неполные данные)");
                return false;
            }
        }
        if (ride->controlForm == L"json" && section.way)
        {
            // A json ride is told about missing data by broadcast, one status message for each
            // section concerned, and the start goes on. The message names the section's way, hence
            // the test for it above.
            const std::wstring missing =
                aprinfo.GetMissingDataText(lix::interval<double>(aprinfo.absCoordBase, aprinfo.absCoordEnd));
            if (!missing.empty())
                SendUdpBroadcast(ride->settings.broadcastPort,
                                 MakeStatusMessage(-1, missing, MakeSystemObject(*section.way)),
                                 ride->settings.broadcastAddress);
        }
        // The last section has nothing to exit to and gets no mark: in a route of three, indices 0
        // and 1 are marked.
        if (i + 1 < ride->route.size())
            SetExitMark(aprinfo, section, ride->settings.immediateChroute);
        // The section gets a copy of the local object, so the defaults and the exit mark have to
        // be in place before this line.
        section.aprinfo = std::make_shared<VAprinfo>(aprinfo);
        // The section with the empty grid itself stays in the route and only those behind it go:
        // with five sections and an empty grid at index 2, indices 3 and 4 are erased. The ride is
        // still started.
        if (aprinfo.kmList.GetCount() == 0)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Для направления/пути " << WayText(section)
                                        << L" недоступна километровая сетка";
            // The ride goes on over the sections loaded: one without a-priori information would end
            // the ride when it reached it.
            ride->route.erase(ride->route.begin() + static_cast<std::ptrdiff_t>(i + 1), ride->route.end());
            break;
        }
        progress.Step(0);
    }

    progress.SetMessage(0, L"Инициализация расшифровщика");
    // Has to precede the start of the thread, which builds its links from the copies made here.
    // Without an assembly this step is left out.
    if (links.assembly)
        links.assembly->TakeSettings(links.config);
    links.control.SetSettings(ride->settings);
    if (links.control.StartRide(ride))
    {
        links.view.ShowRideRunning(ride->dataSource != LIVE_SOURCE_NETWORK);
        links.view.ClearRideWindows();
        return true;
    }
    // The thread that gave up is joined: left, the frame would count as in a ride, and the next
    // tick would report the start as a ride failed on its way and stop it once more.
    links.control.StopRide();
    if (fromDialog)
        ShowMessageBox(L"Не удалось запустить поездку", MESSAGE_CAPTION,
                       wxOK | wxCENTRE, links.view.GetWindow());
    links.view.SetStatusText(L"Сбой инициализации расшифровщика");
    VLogStream(LOG_LEVEL_ERROR) << L"Сбой инициализации расшифровщика";
    return false;
}

// Failures come back as false with the reason in aprinfo.message; exceptions from connecting and
// loading are turned into that text. True does not mean faultless data, so callers test
// aprinfo.error as well.
bool VLiveRideCommands::LoadSectionAprinfo(VAprinfo& aprinfo, const VLiveRouteFragment& section, const VTime& time)
{
    if (!section.way)
    {
        aprinfo.message = L"Участок маршрута без направления и пути";
        return false;
    }
    // A section that names no database is loaded from the connected one.
    const VDatabaseDescription& wanted = section.database;
    // Reconnects only if server or path differs from the open connection, so consecutive sections
    // of one database share it. After a change the connection stays on the new database; nothing
    // here switches it back.
    if (!wanted.databasePath.empty() && (WStringToUtf8(wanted.server) != links.database.GetServer() ||
                                         WStringToUtf8(wanted.databasePath) != links.database.GetDatabasePath()))
    {
        std::wstring failure;
        try
        {
            ConnectLiveDatabase(links.database, wanted);
        }
        catch (...)
        {
            failure = DescribeException(std::current_exception());
        }
        // What counts is the state of the connection after the attempt. The exception text is
        // preferred as the reason, and the connection's own error text serves when nothing was
        // thrown.
        if (!links.database.IsConnected())
        {
            aprinfo.message = failure.empty() ? links.database.GetErrorTextW() : failure;
            VLogStream(LOG_LEVEL_ERROR) << aprinfo.message;
            return false;
        }
    }
    try
    {
        return aprinfo.LoadFromDB(links.database, section.way->directionCode, section.way->wayNumber,
                                  section.way->section, time, VAprinfo::FromDatabaseRideDate, links.options);
    }
    catch (...)
    {
        aprinfo.message = DescribeException(std::current_exception());
        return false;
    }
}

void VLiveRideCommands::OnStopRide()
{
    // Without a ride no question is shown. A yes only requests the stop; joining the thread and
    // saving are done by StopRide.
    if (links.control.HasThread() &&
        ShowMessageBox(L"Остановить поездку?", QUESTION_CAPTION, wxYES_NO | wxICON_QUESTION, links.view.GetWindow()) ==
            wxYES)
        links.control.RequestStop();
}

// The saving part needs a ride thread, while reloading the database settings and returning the
// window to idle are done on every call.
void VLiveRideCommands::StopRide(bool ask)
{
    links.view.ClearHostTexts();
    if (links.control.HasThread())
    {
        links.view.ShowRideStopping();
        // The order matters: the thread is joined, then the messages it left are processed, and
        // only then are its sections saved or deleted.
        links.control.StopRide();
        links.view.ProcessRideMessages();
        bool discard = false;
        Save(ask ? VSaveMoment::ASKED : VSaveMoment::UNASKED, discard);
        // The set remembers which short sections were already logged. Emptied here, it lets the
        // sections of the next ride be logged under the same indices.
        shortLeft.clear();
        links.view.SetStatusText(L"Удаление временных файлов");
        // The saved sections are gone already; what is left is deleted only on the operator's word.
        std::vector<std::wstring> kept;
        // Without a discard, what remains was not written: sections whose trip file failed and
        // short ones left without an answer. Their folders stay on disk and the operator is told
        // where they are.
        for (unsigned index : ListSections(false))
        {
            if (discard)
                DeleteSection(index);
            else
                kept.push_back(GetSectionFolder(index));
        }
        TellKept(kept);
        links.view.ProcessRideMessages();
    }
    if (links.databaseList.empty())
        links.config.LoadDatabase();
    else
    {
        VSettingsFile databases{VFileName(links.databaseList)};
        links.config.LoadDatabase(databases);
    }
    // The title shows the registered database, so it is made after the settings have been loaded
    // again.
    links.view.SetTitle(LiveFrameTitle(*links.config.RegisteredDatabase, links.database.IsConnected()));
    SetSidewayFlag(0);
    links.view.ShowIdle();
    links.view.SetStatusText(L"Останов");
}

bool VLiveRideCommands::SaveResults(bool ask)
{
    bool discard = false;
    return Save(ask ? VSaveMoment::ASKED : VSaveMoment::DURING_RIDE, discard);
}

// Returns false only if writing at least one trip file failed. Nothing to save, a confirmed
// discard and short sections left aside all count as success.
bool VLiveRideCommands::Save(VSaveMoment moment, bool& discard)
{
    discard = false;
    const std::vector<unsigned> sections = ListSections(true);
    if (sections.empty())
    {
        VLogStream(LOG_LEVEL_INFO) << L"Отсутствует информация для записи в файл";
        return true;
    }
    for (unsigned index : sections)
        VLogStream(LOG_LEVEL_DEBUG) << L"Сохраняем индекс " << index;
    links.view.SetStatusText(L"Сохранение данных");
    wxWindow* window = links.view.GetWindow();
    // A hasty "no" would throw the ride away: the deletion is confirmed once more, and "no" there
    // saves after all.
    if (moment == VSaveMoment::ASKED &&
        ShowMessageBox(L"Сохранить результаты измерений?", QUESTION_CAPTION, wxYES_NO | wxICON_QUESTION, window) !=
            wxYES &&
        ShowMessageBox(L"Результаты измерений будут удалены. Продолжить?", QUESTION_CAPTION,
                       wxYES_NO | wxICON_EXCLAMATION, window) == wxYES)
    {
        // Save only passes the decision on; StopRide deletes the sections when it sees the flag.
        discard = true;
        return true;
    }

    std::vector<unsigned> written;
    std::vector<unsigned> shortOnes;
    std::size_t shortFrames = 0;
    for (unsigned index : sections)
    {
        // A section whose coordinates cannot be read is no proof of a short one: the writer says why
        // it fails.
        const std::optional<VSectionExtent> extent = ReadSectionExtent(GetSectionFolder(index));
        if (!extent || !extent->IsShort())
        {
            written.push_back(index);
            continue;
        }
        shortOnes.push_back(index);
        shortFrames += extent->frames;
        // insert reports true only for an index not yet in the set, so repeated saves during a
        // ride log each short section once. At the other moments the first test fails and the set
        // is not touched.
        if (moment == VSaveMoment::DURING_RIDE && shortLeft.insert(index).second)
            VLogStream(LOG_LEVEL_INFO) << (boost::wformat(L"Участок %1% короче %2% м (%3%): записывается "
                                                          L"только по ответу оператора при окончании поездки") %
                                           GetSectionFolder(index) % MIN_TRIP_SECTION_LENGTH %
                                           CountText(static_cast<std::int64_t>(extent->frames), FRAMES))
                                              .str();
    }
    // Fills the minimum length, the number of short sections and their frames in total: for two
    // sections of 40 and 25 frames the last two are 2 and 65. It captures by reference and is
    // called after the loop, when the sums are complete.
    const auto told = [&](const wchar_t* format) {
        return (boost::wformat(format) % MIN_TRIP_SECTION_LENGTH % shortOnes.size() %
                CountText(static_cast<std::int64_t>(shortFrames), FRAMES))
            .str();
    };
    // A yes puts the full list back into written, which restores the original order with the short
    // sections in their places. A no deletes them at once. At the program's end they are neither
    // written nor deleted.
    if (!shortOnes.empty() && moment == VSaveMoment::ASKED)
    {
        // An answer taken for no one at the program's end deletes nothing.
        if (IsProgramEndRequested())
            VLogStream(LOG_LEVEL_INFO) << told(L"Программа завершается: участки короче %1% м оставлены до следующего "
                                               L"запуска: %2% (всего %3%)");
        else if (ShowMessageBox(told(L"Участков короче %1% м: %2% (всего %3%). Записать их в файлы поездок?"),
                                QUESTION_CAPTION, wxYES_NO | wxICON_QUESTION, window) == wxYES)
            written = sections;
        else
        {
            for (unsigned index : shortOnes)
                DeleteSection(index);
            VLogStream(LOG_LEVEL_INFO) << told(L"Участки короче %1% м удалены по ответу оператора: %2% (всего %3%)");
        }
    }
    else if (!shortOnes.empty() && moment == VSaveMoment::UNASKED)
        VLogStream(LOG_LEVEL_INFO) << told(L"Участки короче %1% м не записаны без ответа оператора: %2% (всего %3%)");

    // One failed file does not end the loop: the remaining sections are still tried, and the
    // failure shows only in the result.
    bool result = true;
    const std::wstring fallback = links.view.GetFallbackFolder();
    for (unsigned index : written)
    {
        const std::wstring folder = GetSectionFolder(index);
        VFileName file;
        std::size_t frames = 0;
        std::wstring notice;
        const bool saved = WriteTripFile(VFileName(folder), links.options, OutputFolderOf(folder, fallback), fallback,
                                         file, frames, notice);
        if (saved)
        {
            VLogStream(LOG_LEVEL_INFO) << L"Записан файл: " << file.GetPath() << L" [" << frames << L" кадров]";
            // The recording goes only after its trip file is written. A section that failed keeps
            // its folder and can be tried by a later save.
            DeleteSection(index);
        }
        else
        {
            VLogStream(LOG_LEVEL_INFO) << L"Сбой при записи файла: " << file.GetPath();
            result = false;
        }
        // Reported in both cases, since whoever controls the ride has to learn of a failure too.
        ReportTripFile(file.GetPath(), saved, notice);
    }
    return result;
}

void VLiveRideCommands::ReportTripFile(const std::wstring& path, bool saved, const std::wstring& notice) const
{
    // The answer follows the form in which the ride was controlled. A ride with any other form,
    // such as the empty one of the dialog, broadcasts nothing.
    if (currentRide->controlForm == L"xml")
        Broadcast(MakeSaveStatusMessage(path, saved));
    else if (currentRide->controlForm == L"json")
        Broadcast(saved ? MakeStatusMessage(3, L"", FirstLine(notice))
                        : MakeStatusMessage(-1, MakeWriteFailureComment(path, notice), MakeSystemObject()));
}

void VLiveRideCommands::Broadcast(const std::wstring& text) const
{
    SendUdpBroadcast(currentRide->settings.broadcastPort, text, currentRide->settings.broadcastAddress);
}

// Each folder gets its own log line, while the operator sees one box with all of them. The line
// feed goes before every line but the first; an empty list shows nothing.
void VLiveRideCommands::TellKept(const std::vector<std::wstring>& folders) const
{
    if (folders.empty())
        return;
    std::wstring text;
    for (const std::wstring& folder : folders)
    {
        const std::wstring line = L"Запись участка сохранена в папке " + folder;
        VLogStream(LOG_LEVEL_ERROR) << line;
        text += (text.empty() ? L"" : L"\n") + line;
    }
    ShowMessageBox(text, L"Внимание", wxOK | wxICON_WARNING, links.view.GetWindow());
}

void VLiveRideCommands::OnPause()
{
    // The same toggle pauses and resumes, so pressing twice leaves the ride running.
    links.control.pauseToggle.Set();
}

void VLiveRideCommands::OnSaveNotices()
{
    links.control.RequestSaveNotices();
}

void VLiveRideCommands::OnChroute()
{
    links.control.actNow.Set();
}

void VLiveRideCommands::OnUndoChroute()
{
    // Any answer but yes leaves the exit as it is; a yes is only signalled through the ride
    // control.
    if (ShowMessageBox(L"Выбранные участки внеучередного съезда или маршрута будет удалены. Продолжать?", L"Внимание",
                       wxYES_NO | wxICON_EXCLAMATION, links.view.GetWindow()) != wxYES)
        return;
    VLogStream(LOG_LEVEL_INFO) << L"UNDO CHROUTE";
    links.control.cancelExit.Set();
}

// Works on recordings of an earlier run, before any file is written asking once for all of them.
// Any answer but yes leaves every folder untouched, so the recordings are not lost by declining.
void VLiveRideCommands::RecoverOrphanedSections()
{
    const std::vector<VOrphanedSection> orphans = ListOrphanedSections();
    if (orphans.empty())
        return;
    const std::wstring question =
        (boost::wformat(L"Найдены записи поездки, не сохранённые при аварийном завершении программы (%1%). "
                        L"Сохранить их в файлы поездки?") %
         orphans.size())
            .str();
    if (ShowMessageBox(question, QUESTION_CAPTION, wxYES_NO | wxICON_QUESTION, links.view.GetWindow()) != wxYES)
    {
        VLogStream(LOG_LEVEL_INFO) << L"Несохранённые записи поездки оставлены до следующего запуска";
        return;
    }
    const std::wstring spooler = links.control.GetSpoolerFolder();
    // A failure here is logged without ending the recovery: sections naming a usable folder of
    // their own can still be written, and those that cannot be are kept.
    if (!CreateFolderPath(spooler))
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось создать папку " << spooler;
    std::vector<std::wstring> kept;
    for (const VOrphanedSection& orphan : orphans)
    {
        VFileName file;
        std::size_t frames = 0;
        std::wstring message;
        // The frames the killed run held at its last standstill join those on disk.
        if (!orphan.finalized)
            MergeSectionTail(orphan.folder);
        // The trip file joins the rest of its ride (statement, tapes, logs) in the ride's folder;
        // a section that names none, or whose folder cannot be made again, goes to the spooler.
        std::wstring output = OutputFolderOf(orphan.folder, spooler);
        // The spooler was already dealt with before the loop, so only a different folder is
        // created here.
        if (output != spooler && !CreateFolderPath(output))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось создать папку " << output;
            output = spooler;
        }
        // Unlike Save, this asks nothing about short sections and broadcasts no report. The
        // section's folder is deleted only after a successful write.
        if (WriteTripFile(VFileName(orphan.folder), links.options, output, spooler, file, frames, message))
        {
            VLogStream(LOG_LEVEL_INFO) << L"Записан файл: " << file.GetPath() << L" [" << frames << L" кадров]";
            DeleteSectionFolder(orphan.folder);
        }
        else
        {
            VLogStream(LOG_LEVEL_INFO) << L"Сбой при записи файла: " << file.GetPath();
            kept.push_back(orphan.folder);
        }
    }
    // Called even if everything was written; the empty list then shows no message.
    TellKept(kept);
}
