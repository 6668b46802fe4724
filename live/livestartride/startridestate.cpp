/*
 * Turns the operator's choices into a verdict and, once they are confirmed, into ride data,
 * without touching a window. CheckStartRideState comes first: it writes the start point and
 * direction into the ride description and returns the status with the flags for the controls.
 * ApplyStartRide builds the route from those written values, so it belongs after a check that
 * ended in "Ok". The ride description is the state the two share; the other functions keep none of
 * their own, apart from a locale that is built once for comparing letters.
 */
#include "live/livestartride/startridestate.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "live/receiver/inmreplay.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"
#include "t6flib/files/filename.h"

#include <filesystem>

#include <locale>
#include <memory>

namespace {

// The classic locale the programs keep as the global one maps ASCII letters alone; the UTF-8
// locale of the C library maps every letter that has a case.
const std::ctype<wchar_t>& UnicodeCase()
{
    // Built on the first call and kept until the program ends, because the returned facet
    // reference stays valid only while some locale holds the facet.
    static const std::locale locale = [] {
        try
        {
            return std::locale("C.UTF-8");
        }
        catch (const std::runtime_error&)
        {
            // Where the system has no C.UTF-8 locale the constructor throws, and the search goes
            // on with the global locale's case mapping instead of failing.
            return std::locale();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

std::wstring Upper(std::wstring text)
{
    UnicodeCase().toupper(text.data(), text.data() + text.size());
    return text;
}

bool HasStart(const VLiveRouteFragment& section)
{
    return section.start && section.start->kind != WAY_POINT_NONE;
}

// Works on a copy of the verdict reached so far: the flags already set survive, and confirm is
// still false because only the last step of the check sets it. A flag that must hold during a
// refusal therefore has to be set before that refusal.
VStartRideState Refused(VStartRideState state, const std::wstring& status)
{
    state.status = status;
    return state;
}

// A position of -1, or one past the allowed values, leaves the option at its present value.
void SelectAllowed(VOption& option, std::int32_t position)
{
    if (position >= 0 && static_cast<std::size_t>(position) < option.GetAllowedValueCount())
        option.SelectValue(static_cast<std::size_t>(position));
}

} // namespace

std::wstring InmChooserFolder(const std::wstring& lastFolder, const std::wstring& databasePath,
                              const std::wstring& dataFolder)
{
    // The overload with an error code answers false for a missing or unreadable folder, where the
    // other one would throw.
    const auto isFolder = [](const std::wstring& folder) {
        std::error_code error;
        return !folder.empty() && std::filesystem::is_directory(ToFsPath(folder), error);
    };
    if (isFolder(lastFolder))
        return lastFolder;
    const std::wstring databaseFolder = databasePath.empty() ? std::wstring() : VFileName(databasePath).GetFolder();
    if (isFolder(databaseFolder))
        return databaseFolder;
    // Returned without a test, being the last resort.
    return dataFolder;
}

bool ContainsNoCase(const std::wstring& text, const std::wstring& pattern)
{
    if (text.empty() || pattern.empty())
        return false;
    return Upper(text).find(Upper(pattern)) != std::wstring::npos;
}

std::optional<std::size_t> FindWayText(const std::vector<std::wstring>& texts, std::optional<std::size_t> selected,
                                       const std::wstring& pattern)
{
    // With five texts and number 2 selected, this loop tries 3 and 4 and the next one 0 and 1, so
    // the selected text is never tested. Without a selection this loop covers all of them.
    const std::size_t after = selected ? *selected + 1 : 0;
    for (std::size_t i = after; i < texts.size(); ++i)
        if (ContainsNoCase(texts[i], pattern))
            return i;
    const std::size_t before = selected ? *selected : texts.size();
    for (std::size_t i = 0; i < before && i < texts.size(); ++i)
        if (ContainsNoCase(texts[i], pattern))
            return i;
    return std::nullopt;
}

VStartRideState CheckStartRideState(const VStartRideChoices& choices, VLiveRideDescr& ride)
{
    VStartRideState state;
    state.removeSections = !ride.route.empty();
    state.closedRoute = !ride.route.empty() && !IsOpenSection(ride.route.back());

    // A coordinate from the measuring computer switches all three off. In route choice the
    // direction comes from the first section, so it is not offered for change there either.
    state.startPoint = !choices.sensorCoord;
    state.binding = !choices.sensorCoord;
    state.kmChange = !choices.sensorCoord && ride.selectionMode != LIVE_SELECT_ROUTE;

    if (choices.unscheduled)
        state.binding = false;
    else
    {
        state.dataSource = true;
        if (ride.dataSource != LIVE_SOURCE_NETWORK)
        {
            state.inmFile = true;
            if (ride.inmFile.file.IsNameEmpty())
                return Refused(state, L"Не указан файл INM");
            if (!choices.inmFileExists)
                return Refused(state, L"Файл не существует");
            // A frame step of zero marks a file whose information was not read. A reason that
            // already begins with the status words is shown as it is; any other is put after them
            // and a colon.
            if (ride.inmFile.frameStep == 0)
            {
                // The reading's reason follows the status once.
                const std::wstring& why = choices.inmRefusal;
                if (why.empty() || why.starts_with(INM_NOT_RECOGNISED))
                    return Refused(state, why.empty() ? std::wstring(INM_NOT_RECOGNISED) : why);
                return Refused(state, INM_NOT_RECOGNISED + (L": " + why));
            }
        }
    }

    switch (ride.selectionMode)
    {
    case LIVE_SELECT_MAIN_WAY:
        if (!HasStart(choices.section))
            return Refused(state, L"Не указано направление/путь");
        break;
    case LIVE_SELECT_ROUTE:
        if (ride.route.empty())
            return Refused(state, L"Маршрут пуст");
        // Calling back() needs the emptiness test above it, and the calls of front() further down
        // rely on that same test.
        if (IsOpenSection(ride.route.back()))
            return Refused(state, L"Последний участок маршрута не закрыт");
        break;
    default:
        if (!HasStart(choices.section))
            return Refused(state, L"Не указана станция/путь");
        break;
    }

    // With the coordinate from the measuring computer this block is passed over, and the ride
    // description keeps the direction and start point it already had.
    if (!choices.sensorCoord)
    {
        if (ride.selectionMode == LIVE_SELECT_ROUTE)
            ride.kmDirection = ride.route.front().GetDirection();
        else
            ride.kmDirection = choices.decreasing ? -1 : 1;
        int km = 0;
        if (!TryParseInt(choices.km, km))
            return Refused(state, L"Нецифровое значение километров точки старта");
        // Stored before the metres are parsed: with "12" and "abc" typed, the kilometre becomes
        // 12, the metres keep their earlier value and the choice is refused.
        ride.startPoint.km = km;
        int m = 0;
        if (!TryParseInt(choices.m, m))
            return Refused(state, L"Нецифровое значение метров точки старта");
        ride.startPoint.m = static_cast<float>(m);
        // A route is tested against its first section only, a main way against the chosen section,
        // and a station way is not tested.
        const bool inside = ride.selectionMode == LIVE_SELECT_ROUTE  ? ride.route.front().Contains(ride.startPoint)
                            : ride.selectionMode == LIVE_SELECT_MAIN_WAY ? choices.section.Contains(ride.startPoint)
                                                                         : true;
        if (!inside)
            return Refused(state, L"Точка старта должна лежать внутри участка");
    }
    state.status = L"Ok";
    state.confirm = true;
    return state;
}

std::wstring CheckNetworkSource(bool unscheduled, std::int32_t dataSource, const std::wstring& sensor)
{
    if (unscheduled || dataSource != LIVE_SOURCE_NETWORK || !TrimCopy(sensor).empty())
        return std::wstring();
    return L"Не указан IP-адрес источника (ПЭВМ-1): поездке по сети не к чему подключиться.\n"
           L"Укажите адрес в настройках программы (\"Настройки программы\", Alt+S) или выберите источник "
           L"данных \"Файл INM\".";
}

void ApplyStartRide(const VStartRideConfirmation& confirmation, VLiveRideDescr& ride, VLiveConfig& config,
                    VDetectOptions& options)
{
    // Check box 223 has one meaning per mode, so each mode stores it in a setting of its own. An
    // exit chosen during a ride thus leaves the settings for starting a ride alone, except for
    // those written after this branch.
    if (confirmation.unscheduled)
    {
        config.ExtraChrouteKeepGoing.value = confirmation.sensorCoord;
        config.ChrouteButton.value = confirmation.chrouteButton;
    }
    else
    {
        config.StartKMS.value = confirmation.startObjects[0];
        config.StartStation.value = confirmation.startObjects[1];
        config.StartSwitch.value = confirmation.startObjects[2];
        config.StartPicket.value = confirmation.startObjects[3];
        config.StartBridge.value = confirmation.startObjects[4];
        config.DataSource.value = ride.dataSource;
        config.SensorCoord.value = confirmation.sensorCoord;
        config.StartFromButton.value = confirmation.binding == WAY_POINT_BINDING_OPERATOR_MARK;
        config.SetPrinting({confirmation.printGeometry, confirmation.printExtra, confirmation.printExtra2330});
        SetSidewayFlag(confirmation.sideway ? 1 : 0);
        SelectAllowed(options.GetOption(L"PASSPORT"), confirmation.passport);
        SelectAllowed(options.GetOption(L"INSTRUCTION"), confirmation.instruction);
        options.GetOption(L"CHIEF").SetValue(confirmation.chief);
        options.GetOption(L"ACCOMPANIED").SetValue(confirmation.accompanied);
    }
    config.ConfirmCoord.value = confirmation.confirmCoord;

    // The clock holds the recorded time of a replayed file, whose a-priori information and trip
    // file name follow the ride's own day.
    ride.stamp = confirmation.clock;

    // Outside route choice the chosen way becomes a route of one section. This has to come before
    // the block below, which reworks the first section whichever way it got there.
    if (ride.selectionMode != LIVE_SELECT_ROUTE)
    {
        ride.route = {confirmation.section};
        ride.route.front().direction = ride.kmDirection;
    }
    // A direction of 0 means it is not known; the sections then keep their own ends.
    if (ride.kmDirection != 0 && !ride.route.empty())
    {
        VLiveRouteFragment& first = ride.route.front();
        // A new point is made because the section's points are held by shared pointers: changing
        // the old start in place would move it for every other holder.
        auto start = std::make_shared<VWayPoint>();
        start->kind = WAY_POINT_USER;
        start->coord = ride.startPoint;
        start->binding = confirmation.bindingEnabled ? confirmation.binding : WAY_POINT_BINDING_SECTION_START;
        // Against the kilometres a single way runs from the typed point to the way's start.
        const std::shared_ptr<VWayPoint> end =
            ride.kmDirection == 1 || ride.selectionMode == LIVE_SELECT_ROUTE ? first.end : first.start;
        first.start = start;
        first.end = end;
        // Later sections of a route take over the first one's binding; a single way has none.
        for (std::size_t i = 1; i < ride.route.size(); ++i)
            ride.route[i].start->binding = start->binding;
    }
    for (VLiveRouteFragment& fragment : ride.route)
        if (config.RegisteredDatabase)
            fragment.database = *config.RegisteredDatabase;

    ride.rideKind = confirmation.rideKind;
    config.TypeOfTrail.value = confirmation.rideKind;

    // Taken after every setting above is written, so that the snapshot holds the confirmed values.
    // The flag is cleared afterwards because the assignment replaces the whole record.
    ride.settings = config.MakeRideSettings();
    ride.settings.startedByControl = false;
}
