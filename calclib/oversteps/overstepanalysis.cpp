#include "calclib/oversteps/overstepanalysis.h"

#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/indexlist.h"
#include "t6flib/multidata/multidata.h"

#include <array>
#include <cstring>
#include <limits>

namespace {

struct VExclusionCode
{
    const wchar_t* shortCode;
    const wchar_t* text;
};

// By exclusion code 1 to 4.
constexpr std::array<VExclusionCode, 4> EXCLUSION_CODES = {{{L"СДС", L"Сбой датчика стрелок"},
                                                            {L"ОТЗ", L"Отсечка записи ширины колеи"},
                                                            {L"ПИР", L"Подъем измерительных роликов"},
                                                            {L"РПС", L"Решение руководителя смены"}}};

// By correction kind 1 to 5.
constexpr std::array<const wchar_t*, 5> CORRECTION_KINDS = {
    L"Удаление", L"Вставка", L"Изменение параметров отступления", L"Присвоение признака \"стрелка\"",
    L"Отмена признака \"стрелка\""};

// By correction cause 1 to 4.
constexpr std::array<const wchar_t*, 4> CORRECTION_POINTS = {L"аппаратный сбой", L"программный сбой",
                                                             L"внешнее воздействие", L"нарушение технологии"};

const VExclusionCode* FindExclusionCode(int code)
{
    return code >= 1 && code <= static_cast<int>(EXCLUSION_CODES.size()) ? &EXCLUSION_CODES[code - 1] : nullptr;
}

// The pieces of the text between tabs, empty ones kept.
std::deque<std::wstring> SplitAtTabs(const std::wstring& text)
{
    std::deque<std::wstring> pieces;
    std::size_t from = 0;
    for (std::size_t tab = text.find(L'\t'); tab != std::wstring::npos; tab = text.find(L'\t', from))
    {
        pieces.push_back(text.substr(from, tab - from));
        from = tab + 1;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

// Offsets of the fields of a fixed record.
enum : std::size_t
{
    AT_ABS_COORD = 0,
    AT_START = 8,
    AT_END = 16,
    AT_KM = 24,
    AT_METRES = 32,
    AT_VALUE = 40,
    AT_LENGTH = 48,
    AT_DEGREE = 56,
    AT_DESCRIPTION = 64,
    AT_COMMENT = 576,
    AT_TYPE_NAME = 1088,
    AT_SPEEDS = 1152,
    AT_AMOUNT = 1208,
    AT_PENALTY = 1216,
    AT_CLOSE_TO_UPPER = 1224,
    AT_EXCLUDED = 1232,
    AT_INSTRUCTION = 1233,
    AT_EDITED = 1235,
    AT_GROUP = 1236,
    AT_EXCL_REASON = 1248,
    AT_SPEED_FORMAT = 1760,
    AT_EXTRA_SPEEDS = 1768,
    AT_TEMP_SPEEDS = 1816,
    AT_TYPE = 1864,
    AT_START_DPP = 1868,
    AT_DPP = 1872,
    AT_END_DPP = 1876,
    AT_NORMA = 1880,
    AT_CLOSE_TO_UNSAFE = 1888,
    AT_ON_SWITCH = 1889,
    AT_PASSPORT_RADIUS = 1896,
    AT_PASSPORT_LEVEL = 1900,
    AT_PREFIX = 1904,
    AT_SIDE = 1968,
    AT_TIME = 1972
};

constexpr std::size_t LONG_TEXT = 512;
constexpr std::size_t SHORT_TEXT = 64;

// UTF-16 code units of a field up to the first 0 in it, or the whole field.
std::wstring GetText(const std::uint8_t* record, std::size_t offset, std::size_t size)
{
    const std::uint8_t* field = record + offset;
    std::size_t units = 0;
    while (units < size / 2 && (field[2 * units] != 0 || field[2 * units + 1] != 0))
        ++units;
    return Utf16LeToWString(field, 2 * units);
}

// A 64-bit speed of the older formats; negative or beyond 32 bits leaves the category unset.
void SetStoredSpeed(VSpeeds& speeds, VSpeedCategory category, std::int64_t speed)
{
    if (speed >= 0 && speed <= std::numeric_limits<std::int32_t>::max())
        speeds.SetSpeed(category, static_cast<std::int32_t>(speed));
}

VSpeeds GetPackedSpeeds(const std::uint8_t* record, std::size_t offset)
{
    VSpeeds::VPackedWords words;
    std::memcpy(words.data(), record + offset, sizeof(words));
    VSpeeds speeds;
    speeds.Unpack(words);
    return speeds;
}

// The keys of one overstep's fields, MakeMultiDataKey(prefix, index, field), built in one buffer:
// a long trip stores tens of thousands of oversteps of 47 keys each.
class VFieldKeys
{
public:
    VFieldKeys(const std::wstring& prefix, std::uint64_t index)
        : key(MakeMultiDataKey(prefix, index, std::wstring()) + L"."), stem(key.size())
    {
    }
    const std::wstring& operator()(const wchar_t* field)
    {
        key.resize(stem);
        key += field;
        return key;
    }

private:
    std::wstring key;
    std::size_t stem;
};

} // namespace

std::wstring CorrectionKindText(int kind)
{
    return kind >= 1 && kind <= static_cast<int>(CORRECTION_KINDS.size()) ? CORRECTION_KINDS[kind - 1] : L"";
}

std::wstring CorrectionPointText(int point)
{
    return point >= 1 && point <= static_cast<int>(CORRECTION_POINTS.size()) ? CORRECTION_POINTS[point - 1]
                                                                             : L"нет корректировки";
}

std::wstring ExclusionReasonText(int code)
{
    const VExclusionCode* found = FindExclusionCode(code);
    return found != nullptr ? found->text : L"";
}

std::wstring ExclusionCodeText(int code)
{
    if (code == 0)
        return std::wstring();
    const VExclusionCode* found = FindExclusionCode(code);
    return ExclusionReasonText(code) + L" [" + (found != nullptr ? found->shortCode : L"") + L"]";
}

std::uint64_t OverstepIdentityHash(const std::wstring& description)
{
    return HashWString(description);
}

VOverstepAnalysis::VOverstepAnalysis(const boost::shared_ptr<VBasicOverstep>& source)
    : VBasicOverstep(*source), amount(source->GetAmount()), penalty(source->GetPenalty()), group(source->GetGroup())
{
    type = source->GetType();
    instruction = GetInstructionCode(L"INSTRUCTION");
    if (VSingleton<VDetectOptions>::Instance().IsInstruction617())
        penalty = 0;
    RecomputeHash();
}

VOverstepAnalysis::VOverstepAnalysis(const VOverstepAnalysis& other)
    : VBasicOverstep(other), amount(other.GetAmount()), instruction(other.instruction), isEdited(other.isEdited),
      penalty(other.GetPenalty()), group(other.GetGroup()), hash(other.hash), numberInRow(other.numberInRow),
      correctionKind(other.correctionKind), correctionReason(other.correctionReason),
      correctionPoint(other.correctionPoint)
{
}

std::wstring VOverstepAnalysis::GetCorrectionText() const
{
    std::wstring text = GetDescription() + L" [";
    const std::wstring kind = CorrectionKindText(correctionKind);
    if (!kind.empty())
        text += kind + L"/";
    const std::wstring reason = ExclusionCodeText(correctionReason);
    if (!reason.empty())
        text += reason + L"/";
    return text + CorrectionPointText(correctionPoint) + L"]";
}

void VOverstepAnalysis::SetCorrection(int kind, int reason, int point)
{
    correctionKind = kind;
    correctionReason = reason;
    correctionPoint = point;
}

void VOverstepAnalysis::ResetCorrection()
{
    SetCorrection(CORRECTION_NONE, 0, 0);
    numberInRow = 0;
    Unexclude();
    isEdited = false;
}

void VOverstepAnalysis::SetExtent(double from, double to)
{
    start = from;
    end = to;
}

void VOverstepAnalysis::SetCoordinates(const VWayCoord& way, double abs)
{
    wayCoord = way;
    absCoord = abs;
}

void VOverstepAnalysis::SetCentrePoint(std::uint32_t frame, double lat, double lon, double alt)
{
    dpp = frame;
    latitude = lat;
    longitude = lon;
    altitude = alt;
}

void VOverstepAnalysis::SetStartPoint(std::uint32_t frame, double lat, double lon, double alt)
{
    startDpp = frame;
    startLatitude = lat;
    startLongitude = lon;
    startAltitude = alt;
}

void VOverstepAnalysis::SetEndPoint(std::uint32_t frame, double lat, double lon, double alt)
{
    endDpp = frame;
    endLatitude = lat;
    endLongitude = lon;
    endAltitude = alt;
}

void VOverstepAnalysis::SetPassport(double level, double radius)
{
    passportLevel = level;
    passportRadius = radius;
}

void VOverstepAnalysis::SetComment(const std::wstring& text)
{
    comments = SplitAtTabs(text);
}

void VOverstepAnalysis::SetPrefix(const std::wstring& text)
{
    prefix = SplitAtTabs(text);
}

bool VOverstepAnalysis::Save(VMultiData& store, std::uint64_t index, const std::wstring& keyPrefix) const
{
    VFieldKeys key(keyPrefix, index);
    store.SetDouble(key(L"absCoord"), GetAbsCoord());
    store.SetDouble(key(L"start"), GetStart());
    store.SetDouble(key(L"end"), GetEnd());
    store.SetInt(key(L"km"), GetWayCoord().km);
    store.SetDouble(key(L"m"), GetWayCoord().m);
    store.SetDouble(key(L"value"), GetValue());
    store.SetDouble(key(L"length"), GetLength());
    store.SetInt(key(L"degree"), static_cast<std::int64_t>(GetDegree()));
    store.SetInt(key(L"group"), GetGroup());
    store.SetInt(key(L"type"), GetType());
    store.SetSpeeds(key(L"spdPrk"), GetSpeeds());
    store.SetSpeeds(key(L"spdRestriction"), GetRestriction());
    store.SetSpeeds(key(L"spdTemp"), GetTempSpeeds());
    store.SetInt(key(L"amount"), GetAmount());
    store.SetInt(key(L"penalty"), GetPenalty());
    store.SetBool(key(L"closeToUpper"), IsCloseToUpper());
    store.SetInt(key(L"instruction"), InstructionToDbId(CheckInstructionCode(instruction)));
    store.SetBool(key(L"isExcluded"), IsExcluded());
    if (IsExcluded())
        store.SetString(key(L"exclReason"), GetExclReason());
    store.SetBool(key(L"isEdited"), isEdited);
    store.SetString(key(L"description"), GetDescription());
    store.SetString(key(L"comment"), GetComment());
    store.SetString(key(L"prefix"), GetPrefix());
    store.SetInt(key(L"dpp"), GetDpp());
    store.SetInt(key(L"start_dpp"), GetStartDpp());
    store.SetInt(key(L"end_dpp"), GetEndDpp());
    store.SetDouble(key(L"norma"), GetNorma());
    store.SetBool(key(L"close_to_unsafe"), IsCloseToUnsafe());
    store.SetBool(key(L"on_switch"), IsOnSwitch());
    store.SetDouble(key(L"bpd_level"), GetPassportLevel());
    store.SetDouble(key(L"bpd_radius"), GetPassportRadius());
    store.SetInt(key(L"side"), GetSide());
    store.SetDouble(key(L"time"), GetTime());
    store.SetDouble(key(L"latitude"), GetLatitude());
    store.SetDouble(key(L"longitude"), GetLongitude());
    store.SetDouble(key(L"altitude"), GetAltitude());
    store.SetDouble(key(L"start_latitude"), GetStartLatitude());
    store.SetDouble(key(L"start_longitude"), GetStartLongitude());
    store.SetDouble(key(L"start_altitude"), GetStartAltitude());
    store.SetDouble(key(L"end_latitude"), GetEndLatitude());
    store.SetDouble(key(L"end_longitude"), GetEndLongitude());
    store.SetDouble(key(L"end_altitude"), GetEndAltitude());
    store.SetInt(key(L"hash"), static_cast<std::int64_t>(hash));
    store.SetInt(key(L"number_in_row"), numberInRow);
    store.SetInt(key(L"correction_kind"), correctionKind);
    store.SetInt(key(L"correction_reason"), correctionReason);
    store.SetInt(key(L"correction_point"), correctionPoint);
    return true;
}

bool VOverstepAnalysis::Load(const VMultiData& store, std::uint64_t index, const std::wstring& keyPrefix)
{
    VFieldKeys key(keyPrefix, index);
    const auto getInt = [&](const wchar_t* field) { return store.GetInt(key(field), 0); };
    const auto getDouble = [&](const wchar_t* field) { return store.GetDouble(key(field), 0); };
    const auto getBool = [&](const wchar_t* field) { return store.GetBool(key(field), false); };
    const auto getText = [&](const wchar_t* field) { return store.GetString(key(field), std::wstring()); };
    absCoord = getDouble(L"absCoord");
    start = getDouble(L"start");
    end = getDouble(L"end");
    wayCoord.m = static_cast<float>(getDouble(L"m"));
    wayCoord.km = static_cast<std::int32_t>(getInt(L"km"));
    value = getDouble(L"value");
    length = getDouble(L"length");
    degree = static_cast<std::uint64_t>(getInt(L"degree"));
    group = static_cast<int>(getInt(L"group"));
    type = static_cast<std::uint32_t>(getInt(L"type"));
    speeds = store.GetSpeeds(key(L"spdPrk"));
    restriction = store.GetSpeeds(key(L"spdRestriction"));
    tempSpeeds = store.GetSpeeds(key(L"spdTemp"));
    amount = static_cast<int>(getInt(L"amount"));
    penalty = static_cast<int>(getInt(L"penalty"));
    closeToUpper = getBool(L"closeToUpper");
    instruction = CheckInstructionCode(static_cast<int>(getInt(L"instruction")));
    if (getBool(L"isExcluded"))
        Exclude(getText(L"exclReason"));
    isEdited = getBool(L"isEdited");
    description = getText(L"description");
    SetComment(getText(L"comment"));
    SetPrefix(getText(L"prefix"));
    dpp = static_cast<std::uint32_t>(getInt(L"dpp"));
    startDpp = static_cast<std::uint32_t>(getInt(L"start_dpp"));
    endDpp = static_cast<std::uint32_t>(getInt(L"end_dpp"));
    norma = getDouble(L"norma");
    closeToUnsafe = getBool(L"close_to_unsafe");
    onSwitch = getBool(L"on_switch");
    passportLevel = getDouble(L"bpd_level");
    passportRadius = getDouble(L"bpd_radius");
    side = static_cast<std::int32_t>(getInt(L"side"));
    time = getDouble(L"time");
    latitude = getDouble(L"latitude");
    longitude = getDouble(L"longitude");
    altitude = getDouble(L"altitude");
    startLatitude = getDouble(L"start_latitude");
    startLongitude = getDouble(L"start_longitude");
    startAltitude = getDouble(L"start_altitude");
    endLatitude = getDouble(L"end_latitude");
    endLongitude = getDouble(L"end_longitude");
    endAltitude = getDouble(L"end_altitude");
    hash = static_cast<std::uint64_t>(getInt(L"hash"));
    if (hash == 0)
        RecomputeHash();
    numberInRow = static_cast<int>(getInt(L"number_in_row"));
    correctionKind = static_cast<int>(getInt(L"correction_kind"));
    correctionReason = static_cast<int>(getInt(L"correction_reason"));
    correctionPoint = static_cast<int>(getInt(L"correction_point"));
    return false;
}

void VOverstepAnalysis::LoadRecord(const std::uint8_t* record)
{
    absCoord = ReadField<double>(record, AT_ABS_COORD);
    start = ReadField<double>(record, AT_START);
    end = ReadField<double>(record, AT_END);
    wayCoord.km = ReadField<std::int32_t>(record, AT_KM);
    wayCoord.m = static_cast<float>(ReadField<double>(record, AT_METRES));
    value = ReadField<double>(record, AT_VALUE);
    length = ReadField<double>(record, AT_LENGTH);
    degree = ReadField<std::uint64_t>(record, AT_DEGREE);
    description = GetText(record, AT_DESCRIPTION, LONG_TEXT);
    SetComment(GetText(record, AT_COMMENT, LONG_TEXT));

    const std::int64_t format = ReadField<std::int64_t>(record, AT_SPEED_FORMAT);
    speeds = VSpeeds();
    restriction = VSpeeds();
    if (format == 0 || format == 1)
    {
        for (VSpeedCategory category : {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_EMPTY_FREIGHT})
        {
            SetStoredSpeed(speeds, category, ReadField<std::int64_t>(record, AT_SPEEDS + 8 * category));
            SetStoredSpeed(restriction, category, ReadField<std::int64_t>(record, AT_SPEEDS + 24 + 8 * category));
        }
    }
    if (format == 1)
    {
        SetStoredSpeed(speeds, SPEED_TARVEL, ReadField<std::int64_t>(record, AT_EXTRA_SPEEDS));
        SetStoredSpeed(speeds, SPEED_NORIDA, ReadField<std::int64_t>(record, AT_EXTRA_SPEEDS + 8));
        SetStoredSpeed(restriction, SPEED_TARVEL, ReadField<std::int64_t>(record, AT_EXTRA_SPEEDS + 16));
        SetStoredSpeed(restriction, SPEED_NORIDA, ReadField<std::int64_t>(record, AT_EXTRA_SPEEDS + 24));
    }
    if (format == 2 || format == 3)
    {
        speeds = GetPackedSpeeds(record, AT_SPEEDS);
        restriction = GetPackedSpeeds(record, AT_EXTRA_SPEEDS);
    }
    if (format == 3)
        tempSpeeds = GetPackedSpeeds(record, AT_TEMP_SPEEDS);

    amount = static_cast<std::int32_t>(ReadField<std::uint32_t>(record, AT_AMOUNT));
    penalty = static_cast<std::int32_t>(ReadField<std::uint32_t>(record, AT_PENALTY));
    closeToUpper = ReadField<std::uint64_t>(record, AT_CLOSE_TO_UPPER) != 0;
    if (record[AT_EXCLUDED] != 0)
        Exclude(GetText(record, AT_EXCL_REASON, LONG_TEXT));
    instruction = CheckInstructionCode(ReadField<std::int16_t>(record, AT_INSTRUCTION));
    isEdited = record[AT_EDITED] != 0;
    group = static_cast<std::int8_t>(record[AT_GROUP]);
    type = ReadField<std::uint32_t>(record, AT_TYPE);
    if (type == 0)
        type = static_cast<std::uint32_t>(GetOverstepCodeByName(GetText(record, AT_TYPE_NAME, SHORT_TEXT)));
    startDpp = ReadField<std::uint32_t>(record, AT_START_DPP);
    dpp = ReadField<std::uint32_t>(record, AT_DPP);
    endDpp = ReadField<std::uint32_t>(record, AT_END_DPP);
    norma = ReadField<double>(record, AT_NORMA);
    closeToUnsafe = record[AT_CLOSE_TO_UNSAFE] != 0;
    onSwitch = record[AT_ON_SWITCH] != 0;
    passportRadius = ReadField<float>(record, AT_PASSPORT_RADIUS);
    passportLevel = ReadField<float>(record, AT_PASSPORT_LEVEL);
    SetPrefix(GetText(record, AT_PREFIX, SHORT_TEXT));
    side = ReadField<std::int32_t>(record, AT_SIDE);
    time = ReadField<double>(record, AT_TIME);
    RecomputeHash();
    numberInRow = 0;
}
