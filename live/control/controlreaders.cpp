/*
 * Turns the keys of an imported control message into a ride description, start settings, a request
 * and option values. Both readers work in the same way: Get fetches one text, the value goes to
 * its target and to the log, and a local refuse clears request.sufficient when a required key is
 * absent. The XML reader builds its single fragment itself, while the tree reader leaves buttons,
 * exit and route to helpers. The ids must be in the request before a fragment is completed,
 * because each fragment takes a copy of them. Option values change only through SetControlOption,
 * so a refused value shows in the log.
 */
#include "live/control/controlreaders.h"

#include "baselib/text/strlib.h"
#include "t6flib/coords/tracktexts.h"

#include <array>
#include <cwctype>
#include <iomanip>
#include <memory>
#include <sstream>

namespace {

const std::wstring XML_MISSING = L"В управляющем файле XML не найдено поле: ";

void Write(VLog& log, int level, const std::wstring& text)
{
    log.Write(VLogRecord(text, level));
}

// The text of a key, or nothing: a key with an empty value is never stored.
bool Get(const VMultiData& store, const std::wstring& key, std::wstring& text)
{
    return store.Read(key, &text, std::wstring());
}

// A command is a whole number; anything else must not read as 0, which would stop the ride.
bool ReadCommand(const VMultiData& store, const std::wstring& key, std::int32_t& command)
{
    // The command is written only on success, so a refused text leaves the caller's value as it
    // was. "-1" is accepted and, not being 0, means a start; "1a" is refused at the letter.
    std::wstring text;
    if (!Get(store, key, text))
        return false;
    // Steps over one leading sign. A text that is only a sign has no digits left and is refused.
    // Reading the first character relies on Get never succeeding with an empty text.
    std::size_t digits = text.front() == L'-' || text.front() == L'+' ? 1 : 0;
    if (digits == text.size())
        return false;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (!std::iswdigit(text[i]))
            return false;
    std::wistringstream stream(text);
    long long value = 0;
    // Digits alone do not prove that the number fits. "3000000000" passes the digit loop and fits
    // a long long, but exceeds INT32_MAX (2147483647) and is refused instead of being cut down by
    // the cast. A number too long even for long long fails in the stream.
    if (!(stream >> value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    command = static_cast<std::int32_t>(value);
    return true;
}

std::wstring CommandText(std::int32_t command)
{
    return std::wstring(L"Управление проездом: ") + (command != 0 ? L"старт" : L"остановка");
}

std::wstring YesNo(bool value)
{
    return value ? L"да" : L"нет";
}

// The ride kind of a choice "0" to "3", else 4.
std::int32_t RideKind(const std::wstring& text)
{
    // The whole text is compared, not its numeric value: "2" gives 2, while "02" and "2 " give 4.
    for (std::int32_t kind = 0; kind <= 3; ++kind)
        if (text == std::to_wstring(kind))
            return kind;
    return 4;
}

// The zero-line source of a choice "0" to "3"; false for any other text.
bool ZeroLineSource(const std::wstring& text, std::wstring& passport)
{
    // The position in the array is the choice in the message, so the order must stay: "1" picks
    // the second entry. The texts are values of the PASSPORT option and must match what that
    // option accepts.
    static const std::array<const wchar_t*, 4> SOURCES = {L"кривые ОИ", L"кривые ВЕКТОН", L"кривые ТОРВ-6",
                                                          L"автоматический выбор"};
    for (std::size_t i = 0; i < SOURCES.size(); ++i)
        if (text == std::to_wstring(i))
        {
            passport = SOURCES[i];
            return true;
        }
    return false;
}

// Sets the PASSPORT option from a zero-line choice. The fallback is set first, so an absent or
// unknown choice such as "7" ends with that value and not with the one copied from the
// process-wide set.
void ReadZeroLines(const VMultiData& store, const std::wstring& key, VDetectOptions& options, VLog& log)
{
    SetControlOption(options, L"PASSPORT", L"факт", log);
    std::wstring text;
    std::wstring passport;
    if (Get(store, key, text) && ZeroLineSource(text, passport))
        SetControlOption(options, L"PASSPORT", passport, log);
    Write(log, LOG_LEVEL_DEBUG, L"Нулевая линия: " + options.GetOption(L"PASSPORT").GetValue());
}

// Adds a fragment with its own way, start and end objects, so that filling one fragment cannot
// change another. The reference is to the route's last element; take a new one after each append,
// as ReadFragments does, rather than keeping an old one.
VLiveRouteFragment& AppendFragment(VLiveRideDescr& ride)
{
    ride.route.emplace_back(std::make_shared<VDirWay>(), std::make_shared<VWayPoint>(), std::make_shared<VWayPoint>());
    return ride.route.back();
}

// Formats metres for the log with two decimals: 5 becomes 5.00.
std::wstring Metres(float m)
{
    std::wostringstream stream;
    stream << std::fixed << std::setprecision(2) << m;
    return stream.str();
}

} // namespace

VDetectOptions CopyControlOptions(const VDetectOptions& options)
{
    VDetectOptions copy(options);
    copy.SetSaveOnDestroy(false);
    return copy;
}

void SetControlOption(VDetectOptions& options, const std::wstring& key, const std::wstring& value, VLog& log)
{
    // A refusal is noticed by reading the value back: if the option does not hold exactly what was
    // asked, the warning names both. The call itself reports nothing to its caller.
    VOption& option = options.GetOption(key);
    option.SetValue(value);
    if (option.GetValue() != value)
        Write(log, LOG_LEVEL_WARN,
              L"Значение \"" + value + L"\" параметра " + key + L" не допускается; действует \"" + option.GetValue() + L"\"");
}

// HandleControlMessage passes the settings that belong to the ride itself, so the start items
// written here land directly in the description. Every key is read even for a stop, so a stop in
// this form must carry the same required keys as a start.
void ReadXmlControl(const VMultiData& store, VLiveRideDescr& ride, VLiveRideSettings& settings,
                    VControlRequest& request, VDetectOptions& options, VLog& log)
{
    VLiveRouteFragment& fragment = AppendFragment(ride);
    const auto key = [](const wchar_t* name) { return std::wstring(L"registrationStart/") + name; };
    // Only records the refusal; reading goes on, and the fields of the missing key keep their
    // earlier values.
    const auto refuse = [&](const wchar_t* name) {
        Write(log, LOG_LEVEL_ERROR, XML_MISSING + key(name));
        request.sufficient = false;
    };
    std::wstring text;

    if (Get(store, key(L"direction"), text))
    {
        fragment.way->directionCode = text;
        Write(log, LOG_LEVEL_DEBUG, L"Направление " + text);
    }
    else
        refuse(L"direction");
    if (Get(store, key(L"putNumber"), text))
    {
        fragment.way->wayNumber = text;
        Write(log, LOG_LEVEL_DEBUG, L"Путь " + text);
    }
    else
        refuse(L"putNumber");
    if (Get(store, key(L"startCOORD_KM"), text))
    {
        ride.startPoint.km = WStringToInt(text);
        Write(log, LOG_LEVEL_DEBUG, L"Точка старта, км: " + std::to_wstring(ride.startPoint.km));
    }
    else
        refuse(L"startCOORD_KM");
    // Metres are optional for this reader: without the key the ride starts at the full kilometre.
    ride.startPoint.m = 0;
    if (Get(store, key(L"startCOORD_M"), text))
    {
        ride.startPoint.m = static_cast<float>(WStringToInt(text));
        Write(log, LOG_LEVEL_DEBUG, L"Точка старта, м: " + Metres(ride.startPoint.m));
    }
    if (Get(store, key(L"startType"), text))
    {
        // Only "1" asks for confirmation; any other text selects the sensor coordinate. Either way
        // all nine items are overwritten, so none of them keeps the value from the host's
        // settings.
        const bool confirm = text == L"1";
        settings.confirmCoord = settings.startFromButton = settings.startKms = confirm;
        settings.sensorCoord = settings.extraChrouteKeepGoing = !confirm;
        settings.startStation = settings.startSwitch = settings.startPicket = settings.startBridge = false;
        Write(log, LOG_LEVEL_DEBUG, L"Подтверждение точки старта: " + YesNo(confirm));
    }
    else
        refuse(L"startType");
    if (Get(store, key(L"kmChange"), text))
    {
        // Any text but "1" means falling kilometres. The sign also decides on which side of the
        // start the fragment's end is placed below.
        ride.kmDirection = text == L"1" ? 1 : -1;
        Write(log, LOG_LEVEL_DEBUG, L"Приращение координаты: " + DirectionName(ride.kmDirection));
    }
    else
        refuse(L"kmChange");
    if (Get(store, key(L"Inst_num"), text))
    {
        // "0" and "2" have their own instruction, and every other text falls to the last one. The
        // tree form differs: there an unknown text changes nothing.
        SetControlOption(options, L"INSTRUCTION", text == L"0" ? L"ГН-515" : text == L"2" ? L"ГН-617" : L"УТН-436/р", log);
        Write(log, LOG_LEVEL_DEBUG, L"Инструкция: " + options.GetOption(L"INSTRUCTION").GetValue());
    }
    else
        refuse(L"Inst_num");
    ReadZeroLines(store, key(L"Zero_line"), options, log);
    ride.rideKind = 4;
    if (Get(store, key(L"rideType"), text))
    {
        ride.rideKind = RideKind(text);
        Write(log, LOG_LEVEL_DEBUG, L"Тип проезда: " + RideKindName(ride.rideKind));
    }
    // Absent and malformed commands are refused alike, so neither can be taken for a stop.
    if (ReadCommand(store, key(L"RegStart"), request.command))
        Write(log, LOG_LEVEL_DEBUG, CommandText(request.command));
    else
        refuse(L"RegStart");
    // The database id is the one identifier that may be absent: this is logged as a warning and
    // the request keeps the id it came with.
    if (Get(store, key(L"roadBaseID"), text))
    {
        request.databaseId = text;
        Write(log, LOG_LEVEL_DEBUG, L"ID базы: " + text);
    }
    else
        Write(log, LOG_LEVEL_WARN, XML_MISSING + key(L"roadBaseID"));
    if (Get(store, key(L"seansID"), text))
    {
        request.ids.secondText = text;
        Write(log, LOG_LEVEL_DEBUG, L"ID сеанса: " + text);
    }
    else
        refuse(L"seansID");
    if (Get(store, key(L"seansFragID"), text))
    {
        request.ids.thirdText = text;
        Write(log, LOG_LEVEL_DEBUG, L"ID фрагмента: " + text);
    }
    else
        refuse(L"seansFragID");
    if (Get(store, key(L"chief"), text))
    {
        ride.shiftChief = text;
        Write(log, LOG_LEVEL_DEBUG, L"Начальник смены: " + text);
    }
    // Folder and file name are separate optional keys, so a message may replace one and leave the
    // other as the description has it.
    if (Get(store, key(L"dfxPath"), text))
    {
        ride.outputFile.SetFolder(text);
        Write(log, LOG_LEVEL_DEBUG, L"Папка DFX: " + text);
    }
    if (Get(store, key(L"dfxFilename"), text))
    {
        ride.outputFile.SetName(text);
        Write(log, LOG_LEVEL_DEBUG, L"Файл DFX: " + text);
    }

    // These steps come last because they need the start point, the direction and the ids read
    // above. Start and end begin at the same coordinate, and the last line then moves the end.
    fragment.start->coord = ride.startPoint;
    fragment.end->coord = ride.startPoint;
    fragment.way->section.size = 20;
    fragment.way->section.start = ride.startPoint;
    fragment.way->section.end = ride.startPoint;
    fragment.ids = request.ids;
    // Moves the end one kilometre in the ride's direction and keeps the metres: from km 12, m 300
    // the end is km 13, m 300 when kilometres rise, and km 11, m 300 when they fall.
    fragment.end->coord.km += ride.kmDirection == 1 ? 1 : -1;
}

namespace {

// The binding buttons "0" to "4" and the items they switch.
std::array<bool*, 5> BindingItems(VLiveRideSettings& settings)
{
    // The index is the button number, so the order must not change. The pointers lead into the
    // caller's settings, and writing through them changes those settings at once.
    return {&settings.startKms, &settings.startStation, &settings.startSwitch, &settings.startPicket, &settings.startBridge};
}

// Applies the coordinate binding buttons, given either as a list or as one button. With neither
// form present, the five items keep their values.
void ReadButtons(const VMultiData& store, VLiveRideSettings& settings, VLog& log)
{
    const std::array<bool*, 5> items = BindingItems(settings);
    std::wstring text;
    if (store.Has(L"lumora/bindpk/<recCount>"))
    {
        const std::int64_t count = store.GetInt(L"lumora/bindpk/<recCount>", 0);
        Write(log, LOG_LEVEL_DEBUG, L"buttonCount " + std::to_wstring(count));
        // The list only switches items on: "1" and "3" turn on startStation and startPicket, and
        // items that are not named stay as they were. Keys count from 0, the log from 1.
        for (std::int64_t i = 0; i < count; ++i)
        {
            Get(store, L"lumora/bindpk#" + std::to_wstring(i) + L"/button", text);
            for (std::size_t b = 0; b < items.size(); ++b)
                if (text == std::to_wstring(b))
                    *items[b] = true;
            Write(log, LOG_LEVEL_DEBUG,
                  L"Кнопка привязки координат [" + std::to_wstring(i + 1) + L"/" + std::to_wstring(count) + L"]: " + text);
        }
        return;
    }
    if (!Get(store, L"lumora/bindpk/button", text) && !Get(store, L"lumora/bindpk", text))
        return;
    // A single button sets all five items: "2" turns startSwitch on and the other four off. A text
    // outside "0" to "4" turns all five off.
    for (std::size_t b = 0; b < items.size(); ++b)
        *items[b] = text == std::to_wstring(b);
    Write(log, LOG_LEVEL_DEBUG, L"Кнопка привязки координат: " + text);
}

// Decides whether the exit waits for a button. Without the key, or with a number outside 0 to 4,
// the exit is immediate and chrouteButton keeps its old value, which then has no say.
void ReadExit(const VMultiData& store, VLiveRideSettings& settings, VLog& log)
{
    std::wstring text;
    if (!Get(store, L"lumora/repway", text))
    {
        settings.immediateChroute = true;
        Write(log, LOG_LEVEL_DEBUG, L"Съезд без кнопки [отсутствует параметр lumora/repway]");
        return;
    }
    const int button = WStringToInt(text);
    if (button >= 0 && button <= 4)
    {
        settings.immediateChroute = false;
        settings.chrouteButton = button;
        Write(log, LOG_LEVEL_DEBUG, L"Кнопка точки съезда: " + std::to_wstring(button));
    }
    else
    {
        settings.immediateChroute = true;
        Write(log, LOG_LEVEL_DEBUG, L"Съезд без кнопки [lumora/repway=" + text + L"]");
    }
}

void ReadFragments(const VMultiData& store, VLiveRideDescr& ride, VControlRequest& request, VLog& log)
{
    const auto refuse = [&](const std::wstring& text) {
        Write(log, LOG_LEVEL_ERROR, text);
        request.sufficient = false;
    };
    const std::int64_t count = store.Has(L"common/route/<recCount>") ? store.GetInt(L"common/route/<recCount>", 0) : 0;
    // A single route has no record count and no numbered keys, so the loop still runs once, with
    // the plain prefix. A count of 3 reads common/route#0/ to common/route#2/.
    for (std::int64_t i = 0; i < std::max<std::int64_t>(count, 1); ++i)
    {
        const std::wstring prefix = count >= 1 ? L"common/route#" + std::to_wstring(i) + L"/" : L"common/route/";
        VLiveRouteFragment& fragment = AppendFragment(ride);
        std::wstring startKm, startM, endKm, endM, text;
        // The section's limits are taken only when all four keys are there; otherwise the message
        // is refused and this fragment's coordinates stay as constructed.
        if (Get(store, prefix + L"start_km", startKm) && Get(store, prefix + L"start_m", startM) &&
            Get(store, prefix + L"end_km", endKm) && Get(store, prefix + L"end_m", endM))
        {
            fragment.start->coord = VWayCoord(WStringToInt(startKm), static_cast<float>(WStringToInt(startM)));
            fragment.end->coord = VWayCoord(WStringToInt(endKm), static_cast<float>(WStringToInt(endM)));
            fragment.way->section.size = 20;
            fragment.way->section.start = fragment.start->coord;
            fragment.way->section.end = fragment.end->coord;
            fragment.ids = request.ids;
            // The first fragment sets the start point and the direction of the whole ride. From km
            // 15 to km 12 the direction is -1; equal coordinates count as rising.
            if (i == 0)
            {
                ride.startPoint = fragment.start->coord;
                ride.kmDirection = fragment.start->coord > fragment.end->coord ? -1 : 1;
            }
        }
        else
            refuse(L"В управляющей посылке не указаны границы участка (start_km, start_m, end_km, end_m)");
        // Get writes straight into the fragment through these pointers. The entries must stay in
        // step with the messages below, which are picked by the same index.
        const std::pair<const wchar_t*, std::wstring*> texts[] = {{L"siteid", &fragment.way->roadNumber},
                                                                  {L"upnom", &fragment.way->directionCode},
                                                                  {L"putnom", &fragment.way->wayNumber}};
        const wchar_t* const textMissing[] = {L"В управляющей посылке не указан номер дороги (siteid)",
                                              L"В управляющей посылке не указан код направления (upnom)",
                                              L"В управляющей посылке не указан номер пути (putnom)"};
        for (std::size_t t = 0; t < std::size(texts); ++t)
            if (!Get(store, prefix + texts[t].first, *texts[t].second))
                refuse(textMissing[t]);
        const std::pair<const wchar_t*, VWayPoint*> kinds[] = {{L"start_type", fragment.start.get()},
                                                               {L"end_type", fragment.end.get()}};
        const wchar_t* const kindMissing[] = {
            L"В управляющей посылке не указан тип точки начала участка (start_type)",
            L"В управляющей посылке не указан тип точки конца участка (end_type)"};
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            if (Get(store, prefix + kinds[k].first, text))
                kinds[k].second->kind = text == L"1" ? WAY_POINT_SWITCH : WAY_POINT_USER;
            else
                refuse(kindMissing[k]);
    }
}

} // namespace

// Reads in stages: identity and command first, then the start items, the options and finally the
// route. ReadFragments copies request.ids, so the GUID has to be stored before it runs.
void ReadTreeControl(const VMultiData& store, VLiveRideDescr& ride, VLiveRideSettings& settings,
                     VControlRequest& request, VDetectOptions& options, VLog& log)
{
    const auto refuse = [&](const std::wstring& text) {
        Write(log, LOG_LEVEL_ERROR, text);
        request.sufficient = false;
    };
    // The tree form names no database of its own, so this fixed id goes into every request made
    // from it.
    request.databaseId = L"default";
    std::wstring text;
    if (Get(store, L"common/guid", text))
    {
        request.ids.secondText = text;
        Write(log, LOG_LEVEL_DEBUG, L"GUID: " + text);
    }
    else
        refuse(L"В управляющей посылке не указан GUID");
    if (!ReadCommand(store, L"common/regStatus", request.command))
    {
        refuse(L"В управляющей посылке не найдена команда старт/стоп");
        return;
    }
    Write(log, LOG_LEVEL_DEBUG, CommandText(request.command));
    // A stop ends here with an empty route and untouched options, so nothing after this may be
    // relied on for command 0. A message without a GUID ends here too, and its later gaps are not
    // logged.
    if (!request.sufficient || request.command == 0)
        return;

    ride.rideKind = Get(store, L"lumora/ride", text) ? RideKind(text) : 4;
    Write(log, LOG_LEVEL_DEBUG, L"Тип проезда: " + RideKindName(ride.rideKind));
    if (Get(store, L"lumora/start", text))
    {
        // Unlike the XML form, this leaves confirmCoord and the binding items alone; ReadButtons
        // sets the latter from their own key.
        const bool button = text == L"1";
        settings.startFromButton = button;
        settings.sensorCoord = settings.extraChrouteKeepGoing = !button;
        Write(log, LOG_LEVEL_DEBUG, L"Старт от кнопки: " + YesNo(button));
    }
    else
        refuse(L"В управляющей посылке не найдено описание точки старта");
    ReadButtons(store, settings, log);
    ReadExit(store, settings, log);
    if (Get(store, L"lumora/Instr", text))
    {
        // An unknown choice such as "5" leaves the instruction as copied from the process-wide
        // set, and the log line shows the value in force. Only an absent key brings in the default
        // below.
        if (text == L"0" || text == L"1" || text == L"2")
            SetControlOption(options, L"INSTRUCTION", text == L"0" ? L"ГН-515" : text == L"2" ? L"ГН-617" : L"УТН-436/р", log);
        Write(log, LOG_LEVEL_DEBUG, L"Инструкция: " + options.GetOption(L"INSTRUCTION").GetValue());
    }
    else
    {
        SetControlOption(options, L"INSTRUCTION", L"УТН-436/р", log);
        Write(log, LOG_LEVEL_WARN, L"В управляющей посылке не указана инструкция (по умолчанию 436)");
    }
    ReadZeroLines(store, L"lumora/zeroLiner", options, log);
    ReadFragments(store, ride, request, log);
}
