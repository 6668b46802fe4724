#include "live/control/controlhandler.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/optionset.h"
#include "dblib/connection/database.h"
#include "live/control/controlreaders.h"
#include "live/ride/controlrequest.h"
#include "live/ride/livedatabase.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridecontrol.h"
#include "t6flib/multidata/multidata.h"

#include <exception>
#include <mutex>

namespace {

// A stop leaves the main connection on the database the operator selected; a failure leaves the
// ride as it is and is only logged.
void ReconnectCurrentDatabase(VControlMessageHost& host)
{
    try
    {
        ConnectLiveDatabase(host.GetDatabase(), host.GetCurrentDatabase());
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось подключить текущую базу данных: "
                                    << DescribeException(std::current_exception());
    }
}

// Loads the first fragment's a-priori information; a failure of the connection layer counts as a
// failed load with its reason as the status text.
bool LoadFirstFragment(VControlMessageHost& host, VAprinfo& aprinfo, const VLiveRideDescr& ride)
{
    try
    {
        return host.LoadFragmentAprinfo(aprinfo, ride.route.front(), ride.stamp);
    }
    catch (...)
    {
        aprinfo.message = DescribeException(std::current_exception());
        return false;
    }
}

// Hands the message's first fragment to the running ride as an unscheduled exit; the rest of the
// message's route and the description go.
void RedirectRide(VControlMessageHost& host, VLiveRideDescr& ride)
{
    VLiveRouteFragment& fragment = ride.route.front();
    const std::wstring dirWay = fragment.way->GetDirWayText();
    VAprinfo aprinfo(1);
    if (!LoadFirstFragment(host, aprinfo, ride))
    {
        host.ShowMessage(aprinfo.message, dirWay);
        return;
    }
    if (!aprinfo.message.empty())
        VLogStream(LOG_LEVEL_ERROR) << aprinfo.message;
    fragment.aprinfo = std::make_shared<VAprinfo>(aprinfo);
    host.GetRideControl().RequestUnscheduledExit(fragment);
    VLogStream(LOG_LEVEL_INFO) << L"Назначена смена направления-пути -> " << dirWay;
}

// The message's INSTRUCTION and PASSPORT go into the process-wide set in memory; the set's file
// is never written here.
void TakeMessageOptions(VDetectOptions& target, const VDetectOptions& read)
{
    const std::lock_guard lock(ProcessOptionSetsMutex());
    for (const wchar_t* key : {L"INSTRUCTION", L"PASSPORT"})
        target.GetOption(key).SetValue(read.GetOption(key).GetValue());
}

} // namespace

void HandleControlMessage(VControlMessageHost& host, const std::wstring& text)
{
    auto ride = std::make_shared<VLiveRideDescr>();
    ride->dataSource = LIVE_SOURCE_NETWORK;
    ride->settings = host.GetRideSettings();
    VMultiData store;
    VControlRequest request;
    VDetectOptions options = CopyControlOptions(host.GetDetectOptions());

    // The form is told by the first character after white space; the importer gets the text as
    // it came.
    const std::wstring trimmed = TrimCopy(text);
    const bool xml = !trimmed.empty() && trimmed.front() == L'<' && store.ImportXml(text);
    const bool tree = !trimmed.empty() && trimmed.front() == L'{' && store.ImportJson(text);
    ride->controlForm = store.GetString(L"<formatImported>", std::wstring());
    if (xml)
        ReadXmlControl(store, *ride, ride->settings, request, options, VLog::Instance());
    if (tree)
        ReadTreeControl(store, *ride, ride->settings, request, options, VLog::Instance());
    if (!xml && !tree)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не опознанный формат посылки";
        return;
    }
    if (!request.sufficient)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Недостаточно данных для старта поездки";
        return;
    }
    TakeMessageOptions(host.GetDetectOptions(), options);

    if (request.command == 0)
    {
        host.SetStatusText(L"Автоматическая остановка поездки");
        host.StopRide(false);
        ReconnectCurrentDatabase(host);
        return;
    }

    host.SetStatusText(L"Автоматический запуск поездки");
    VProgressBox progress(host.NewProgress(L"Выбор базы данных"));
    progress.SetMessage(0, L"Подготовка данных");
    ChooseRideDatabases(host, *ride, request.databaseId, progress);
    ride->settings.startedByControl = true;
    if (host.GetRideControl().HasThread())
        RedirectRide(host, *ride);
    else
    {
        host.SetCurrentRide(ride);
        host.StartRide(ride);
    }
}

std::unique_ptr<command_thread> StartControlHandling(wxEvtHandler& frame, VControlMessageHost& host,
                                                     const VControlReceiverSettings& settings)
{
    if (!host.GetRideSettings().controlMessages)
        return nullptr;
    // The events the receiver queues wait for the frame's loop, which runs after the binding.
    auto receiver = std::make_unique<command_thread>(&frame, settings);
    frame.Bind(EVT_CONTROL_MESSAGE,
               [&host](wxThreadEvent& event) { HandleControlMessage(host, event.GetString().ToStdWstring()); });
    frame.Bind(EVT_CONTROL_ERROR, [](wxThreadEvent& event) {
        VLogStream(LOG_LEVEL_ERROR) << event.GetString().ToStdWstring();
    });
    frame.Bind(EVT_CONTROL_STARTED,
               [](wxThreadEvent& event) { VLogStream(LOG_LEVEL_INFO) << event.GetString().ToStdWstring(); });
    return receiver;
}
