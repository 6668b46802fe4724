/*
 * Turns an overstep into an editable analysis copy and stores it in two forms: typed key/value
 * pairs and a fixed binary record. The key/value form runs over one numbered field list: Save asks
 * HasStoredField and GetStoredValue about each field, while Load hands each value to
 * ReadStoredField and ends with FinishStoredRead. The record form works through byte offsets;
 * ToRecord writes one speed format and LoadRecord accepts four. The record has no place for
 * geographic coordinates, the hash, the number in the row or the correction marks, which the
 * key/value form does carry.
 */
#include "calclib/oversteps/overstepanalysis.h"

#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/indexlist.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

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

// Codes count from 1, so code 4 is element 3. Null for 0 and for any other code outside the table;
// callers test for it.
const VExclusionCode* FindExclusionCode(int code)
{
    return code >= 1 && code <= static_cast<int>(EXCLUSION_CODES.size()) ? &EXCLUSION_CODES[code - 1] : nullptr;
}

// The pieces of the text between tabs, empty ones kept.
std::vector<std::wstring> SplitAtTabs(const std::wstring& text)
{
    std::vector<std::wstring> pieces;
    std::size_t from = 0;
    for (std::size_t tab = text.find(L'\t'); tab != std::wstring::npos; tab = text.find(L'\t', from))
    {
        pieces.push_back(text.substr(from, tab - from));
        from = tab + 1;
    }
    // The rest after the last tab is added even when empty, so n tabs give n + 1 pieces: "a", tab,
    // tab, "b" becomes "a", "" and "b", and an empty text gives one empty piece.
    pieces.push_back(text.substr(from));
    return pieces;
}

// Offsets of the fields of a fixed record.
enum : std::size_t
{
    // Offsets are in bytes and are shared by LoadRecord and ToRecord. Moving one makes records
    // already written unreadable, and a field must end before the next offset: the description
    // starts at 64 and takes 512 bytes, up to the comment at 576.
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
    // These 48 bytes hold six 64-bit numbers in speed formats 0 and 1, three speeds and then three
    // restrictions, but one packed set of speeds in formats 2 and 3.
    AT_SPEEDS = 1152,
    AT_HAS_RESTRICTION = 1200,
    AT_AMOUNT = 1208,
    AT_PENALTY = 1216,
    AT_CLOSE_TO_UPPER = 1224,
    AT_EXCLUDED = 1232,
    // Two bytes at an odd offset, so a pointer into the record must not be cast to a 16-bit type
    // here.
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
    // A double that is not on a multiple of 8. It ends at byte 1980, so RECORD_SIZE may not be
    // smaller than that.
    AT_TIME = 1972
};

// Sizes in bytes, not characters: 512 bytes are 256 UTF-16 units and 64 bytes are 32.
constexpr std::size_t LONG_TEXT = 512;
constexpr std::size_t SHORT_TEXT = 64;

// UTF-16 code units of a field up to the first 0 in it, or the whole field.
std::wstring GetText(const std::uint8_t* record, std::size_t offset, std::size_t size)
{
    const std::uint8_t* field = record + offset;
    std::size_t units = 0;
    // The bound is tested first, so a full field without a zero unit is not read past its end.
    // Both bytes of a unit must be 0 to stop: "A" is stored as 41 00 and has one zero byte of its
    // own.
    while (units < size / 2 && (field[2 * units] != 0 || field[2 * units + 1] != 0))
        ++units;
    return Utf16LeToWString(field, 2 * units);
}

// Writes the UTF-16 code units of the text into a field, cut to leave room for the ending zero
// unit; a cut never leaves the first half of a surrogate pair at the end.
void PutText(std::uint8_t* record, std::size_t offset, std::size_t size, const std::wstring& text)
{
    const std::u16string units = WStringToUtf16(text);
    std::size_t count = std::min(units.size(), size / 2 - 1);
    // A text of 300 units in a 512-byte field is cut to 255. If unit 254, the last one kept, is
    // the first half of a pair, the count drops to 254. An uncut text is left as it is.
    if (count < units.size() && count > 0 && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF)
        --count;
    // The ending zero is not written here: it is there because ToRecord clears the whole record
    // first. Used on a dirty buffer, this would leave old text after the new one.
    for (std::size_t i = 0; i < count; ++i)
        WriteField<std::uint16_t>(record, offset + 2 * i, static_cast<std::uint16_t>(units[i]));
}

// The three places for packed speeds in the record are 48 bytes each, so VPackedWords must not
// grow beyond that or it would overwrite the field that follows.
void PutPackedSpeeds(std::uint8_t* record, std::size_t offset, const VSpeeds& speeds)
{
    VSpeeds::VPackedWords words{};
    speeds.Pack(words);
    std::memcpy(record + offset, words.data(), sizeof(words));
}

// The version of the fixed record ToRecord writes: packed speeds with the temporary ones.
constexpr std::int64_t RECORD_VERSION = 3;

// A 64-bit speed of the older formats; negative or beyond 32 bits leaves the category unset.
void SetStoredSpeed(VSpeeds& speeds, VSpeedCategory category, std::int64_t speed)
{
    // Zero passes the test and is set as a real speed, which differs from a category left unset.
    // The upper bound keeps the narrowing cast from changing the number.
    if (speed >= 0 && speed <= std::numeric_limits<std::int32_t>::max())
        speeds.SetSpeed(category, static_cast<std::int32_t>(speed));
}

VSpeeds GetPackedSpeeds(const std::uint8_t* record, std::size_t offset)
{
    VSpeeds::VPackedWords words;
    // Copied out first because the record is plain bytes with no promised alignment for the words.
    std::memcpy(words.data(), record + offset, sizeof(words));
    VSpeeds speeds;
    speeds.Unpack(words);
    return speeds;
}

// The fields of the key/value form, in the order Save writes them.
enum VStoredField : std::size_t
{
    // The position of an enumerator is also its index in FIELD_NAMES. A new field therefore needs
    // an enumerator and a name at the same place, a higher STORED_FIELD_COUNT, and a case in both
    // GetStoredValue and ReadStoredField. A name left out would leave a null pointer at the end of
    // the array.
    FIELD_ABS_COORD,
    FIELD_START,
    FIELD_END,
    FIELD_KM,
    FIELD_METRES,
    FIELD_VALUE,
    FIELD_LENGTH,
    FIELD_DEGREE,
    FIELD_GROUP,
    FIELD_TYPE,
    FIELD_SPEEDS,
    FIELD_RESTRICTION,
    FIELD_TEMP_SPEEDS,
    FIELD_AMOUNT,
    FIELD_PENALTY,
    FIELD_CLOSE_TO_UPPER,
    FIELD_INSTRUCTION,
    FIELD_IS_EXCLUDED,
    FIELD_EXCL_REASON,
    FIELD_IS_EDITED,
    FIELD_DESCRIPTION,
    FIELD_COMMENT,
    FIELD_PREFIX,
    FIELD_DPP,
    FIELD_START_DPP,
    FIELD_END_DPP,
    FIELD_NORMA,
    FIELD_CLOSE_TO_UNSAFE,
    FIELD_ON_SWITCH,
    FIELD_PASSPORT_LEVEL,
    FIELD_PASSPORT_RADIUS,
    FIELD_SIDE,
    FIELD_TIME,
    FIELD_LATITUDE,
    FIELD_LONGITUDE,
    FIELD_ALTITUDE,
    FIELD_START_LATITUDE,
    FIELD_START_LONGITUDE,
    FIELD_START_ALTITUDE,
    FIELD_END_LATITUDE,
    FIELD_END_LONGITUDE,
    FIELD_END_ALTITUDE,
    FIELD_HASH,
    FIELD_NUMBER_IN_ROW,
    FIELD_CORRECTION_KIND,
    FIELD_CORRECTION_REASON,
    FIELD_CORRECTION_POINT,
};

// Key names by field.
constexpr std::array<const wchar_t*, VOverstepAnalysis::STORED_FIELD_COUNT> FIELD_NAMES = {
    L"absCoord", L"start", L"end", L"km", L"m", L"value", L"length", L"degree", L"group", L"type", L"spdPrk",
    L"spdRestriction", L"spdTemp", L"amount", L"penalty", L"closeToUpper", L"instruction", L"isExcluded",
    L"exclReason", L"isEdited", L"description", L"comment", L"prefix", L"dpp", L"start_dpp", L"end_dpp", L"norma",
    L"close_to_unsafe", L"on_switch", L"bpd_level", L"bpd_radius", L"side", L"time", L"latitude", L"longitude",
    L"altitude", L"start_latitude", L"start_longitude", L"start_altitude", L"end_latitude", L"end_longitude",
    L"end_altitude", L"hash", L"number_in_row", L"correction_kind", L"correction_reason", L"correction_point"};

// The keys of one overstep's fields, MakeMultiDataKey(prefix, index, field), built in one buffer:
// a long trip stores tens of thousands of oversteps of 47 keys each.
class VFieldKeys
{
public:
    // The stem is measured from the finished key, which works because key is declared before stem
    // and members are initialised in order of declaration. Swapping the two declarations would
    // read the size of a string not yet built.
    VFieldKeys(const std::wstring& prefix, std::uint64_t index)
        : key(MakeMultiDataKey(prefix, index, std::wstring()) + L"."), stem(key.size())
    {
    }
    // Cuts the key back to the stem and appends the field name, reusing the buffer. The reference
    // returned shows the new key after the next call, so a caller that needs the key longer must
    // copy it.
    const std::wstring& operator()(std::size_t field)
    {
        key.resize(stem);
        key += FIELD_NAMES[field];
        return key;
    }

private:
    std::wstring key;
    std::size_t stem;
};

} // namespace

// Empty for 0 and for an unknown kind, which lets GetCorrectionText leave the part out.
std::wstring CorrectionKindText(int kind)
{
    return kind >= 1 && kind <= static_cast<int>(CORRECTION_KINDS.size()) ? CORRECTION_KINDS[kind - 1] : L"";
}

// Unlike the kind, a point outside 1 to 4 has a text of its own, so the result is never empty.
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

// Code 1 gives "Сбой датчика стрелок [СДС]". Code 0 means no reason and must return before the
// brackets are added, since GetCorrectionText recognises a missing reason by the empty text.
std::wstring ExclusionCodeText(int code)
{
    if (code == 0)
        return std::wstring();
    const VExclusionCode* found = FindExclusionCode(code);
    return ExclusionReasonText(code) + L" [" + (found != nullptr ? found->shortCode : L"") + L"]";
}

// The choice at index i stands for point i + 1, so a selected index must be raised by 1 before it
// goes to SetCorrection.
std::vector<std::wstring> CorrectionPointChoices()
{
    std::vector<std::wstring> choices;
    for (int point = 1; point <= static_cast<int>(CORRECTION_POINTS.size()); ++point)
        choices.push_back(CorrectionPointText(point));
    return choices;
}

// Indexed like CorrectionPointChoices: index 0 is exclusion code 1. The code 0 is not offered.
std::vector<std::wstring> CorrectionCauseChoices()
{
    std::vector<std::wstring> choices;
    for (int code = 1; code <= static_cast<int>(EXCLUSION_CODES.size()); ++code)
        choices.push_back(ExclusionCodeText(code));
    return choices;
}

// Depends on the description alone, so two oversteps with the same description share a hash
// wherever they lie.
std::uint64_t OverstepIdentityHash(const std::wstring& description)
{
    return HashWString(description);
}

// The source must not be null, as it is dereferenced at once. Amount, penalty, group and type are
// asked of it through its getters; the instruction comes from the current options, not from the
// source.
VOverstepAnalysis::VOverstepAnalysis(const boost::shared_ptr<VBasicOverstep>& source)
    : VBasicOverstep(*source), amount(source->GetAmount()), penalty(source->GetPenalty()), group(source->GetGroup())
{
    type = source->GetType();
    instruction = GetInstructionCode(L"INSTRUCTION");
    // Under this instruction the penalty taken from the source in the initialiser list is dropped,
    // so the reset has to come after it.
    if (VSingleton<VDetectOptions>::Instance().IsInstruction617())
        penalty = 0;
    RecomputeHash();
}

// Each field that this class adds is listed by hand, so a new one must be added here or copies
// will lose it. The hash is carried over rather than recomputed, which keeps a hash that was
// loaded from a store.
VOverstepAnalysis::VOverstepAnalysis(const VOverstepAnalysis& other)
    : VBasicOverstep(other), amount(other.GetAmount()), instruction(other.instruction), isEdited(other.isEdited),
      penalty(other.GetPenalty()), group(other.GetGroup()), hash(other.hash), numberInRow(other.numberInRow),
      correctionKind(other.correctionKind), correctionReason(other.correctionReason),
      correctionPoint(other.correctionPoint)
{
}

// Joins the parts that are present with slashes. Kind 1, reason 0 and point 2 give the description
// followed by " [Удаление/программный сбой]"; with all three at 0 the brackets hold "нет
// корректировки".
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

// Takes the three codes unchecked and leaves the exclusion and the edited mark alone; a caller
// that wants those changed has to do it separately.
void VOverstepAnalysis::SetCorrection(int kind, int reason, int point)
{
    correctionKind = kind;
    correctionReason = reason;
    correctionPoint = point;
}

// Undoes more than SetCorrection sets: the place in the row, the exclusion and the edited mark go
// too. Values changed by the correction, such as the extent or the coordinates, are not restored.
void VOverstepAnalysis::ResetCorrection()
{
    SetCorrection(CORRECTION_NONE, 0, 0);
    numberInRow = 0;
    Unexclude();
    isEdited = false;
}

// Length is a field of its own and keeps its value when the ends move.
void VOverstepAnalysis::SetExtent(double from, double to)
{
    start = from;
    end = to;
}

// The two forms of the position are stored side by side and neither is derived from the other, so
// the caller must pass a pair that belongs together.
void VOverstepAnalysis::SetCoordinates(const VWayCoord& way, double abs)
{
    wayCoord = way;
    absCoord = abs;
}

// The frame is kept as dpp, and it changes together with the geographic position so that both
// describe one point. SetStartPoint and SetEndPoint do the same for the ends.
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

// The text is kept as pieces split at tabs and replaces all earlier pieces. An empty text leaves
// one empty piece, not an empty list.
void VOverstepAnalysis::SetComment(const std::wstring& text)
{
    comments = SplitAtTabs(text);
}

void VOverstepAnalysis::SetPrefix(const std::wstring& text)
{
    prefix = SplitAtTabs(text);
}

// Writes each field under its own key with a fresh value object, so nothing from the previous
// field can remain in it. A field that HasStoredField refuses gets no key, and a key already in
// the store under that name is not removed.
bool VOverstepAnalysis::Save(VMultiData& store, std::uint64_t index, const std::wstring& keyPrefix) const
{
    VFieldKeys key(keyPrefix, index);
    for (std::size_t field = 0; field < STORED_FIELD_COUNT; ++field)
    {
        if (!HasStoredField(field))
            continue;
        VMultiDataValue stored;
        GetStoredValue(field, stored);
        store.Set(key(field), stored);
    }
    return true;
}

// An index of STORED_FIELD_COUNT or more throws std::out_of_range, so the result of
// FindStoredField has to be checked before it is passed here.
const wchar_t* VOverstepAnalysis::StoredFieldName(std::size_t field)
{
    return FIELD_NAMES.at(field);
}

// Every field is stored for every overstep except the exclusion reason, which needs an excluded
// one.
bool VOverstepAnalysis::HasStoredField(std::size_t field) const
{
    return field < STORED_FIELD_COUNT && (field != FIELD_EXCL_REASON || IsExcluded());
}

// Sets the type and the one member that goes with it; the other members of the value keep what
// they held. An unknown field gives MULTIDATA_UNDEFINED.
void VOverstepAnalysis::GetStoredValue(std::size_t field, VMultiDataValue& stored) const
{
    const auto setInt = [&stored](std::int64_t x) {
        stored.type = MULTIDATA_INT;
        stored.intValue = x;
    };
    const auto setDouble = [&stored](double x) {
        stored.type = MULTIDATA_DOUBLE;
        stored.doubleValue = x;
    };
    const auto setText = [&stored](const std::wstring& x) {
        stored.type = MULTIDATA_STRING;
        stored.text = x;
    };
    const auto setSpeeds = [&stored](const VSpeeds& x) {
        stored.type = MULTIDATA_SPEEDS;
        stored.speeds = x;
    };
    switch (field)
    {
    case FIELD_ABS_COORD: setDouble(GetAbsCoord()); break;
    case FIELD_START: setDouble(GetStart()); break;
    case FIELD_END: setDouble(GetEnd()); break;
    case FIELD_KM: setInt(GetWayCoord().km); break;
    case FIELD_METRES: setDouble(GetWayCoord().m); break;
    case FIELD_VALUE: setDouble(GetValue()); break;
    case FIELD_LENGTH: setDouble(GetLength()); break;
    case FIELD_DEGREE: setInt(static_cast<std::int64_t>(GetDegree())); break;
    case FIELD_GROUP: setInt(GetGroup()); break;
    case FIELD_TYPE: setInt(GetType()); break;
    case FIELD_SPEEDS: setSpeeds(GetSpeeds()); break;
    case FIELD_RESTRICTION: setSpeeds(GetRestriction()); break;
    case FIELD_TEMP_SPEEDS: setSpeeds(GetTempSpeeds()); break;
    case FIELD_AMOUNT: setInt(GetAmount()); break;
    case FIELD_PENALTY: setInt(GetPenalty()); break;
    case FIELD_CLOSE_TO_UPPER: setInt(IsCloseToUpper() ? 1 : 0); break;
    // The code is checked first, so an unknown one is stored as 0. ReadStoredField takes the id
    // back as a code without translating it, which holds as long as the two are equal in the
    // instruction table.
    case FIELD_INSTRUCTION: setInt(InstructionToDbId(CheckInstructionCode(instruction))); break;
    case FIELD_IS_EXCLUDED: setInt(IsExcluded() ? 1 : 0); break;
    case FIELD_EXCL_REASON: setText(GetExclReason()); break;
    case FIELD_IS_EDITED: setInt(isEdited ? 1 : 0); break;
    case FIELD_DESCRIPTION: setText(GetDescription()); break;
    case FIELD_COMMENT: setText(GetComment()); break;
    case FIELD_PREFIX: setText(GetPrefix()); break;
    case FIELD_DPP: setInt(GetDpp()); break;
    case FIELD_START_DPP: setInt(GetStartDpp()); break;
    case FIELD_END_DPP: setInt(GetEndDpp()); break;
    case FIELD_NORMA: setDouble(GetNorma()); break;
    case FIELD_CLOSE_TO_UNSAFE: setInt(IsCloseToUnsafe() ? 1 : 0); break;
    case FIELD_ON_SWITCH: setInt(IsOnSwitch() ? 1 : 0); break;
    case FIELD_PASSPORT_LEVEL: setDouble(GetPassportLevel()); break;
    case FIELD_PASSPORT_RADIUS: setDouble(GetPassportRadius()); break;
    case FIELD_SIDE: setInt(GetSide()); break;
    case FIELD_TIME: setDouble(GetTime()); break;
    case FIELD_LATITUDE: setDouble(GetLatitude()); break;
    case FIELD_LONGITUDE: setDouble(GetLongitude()); break;
    case FIELD_ALTITUDE: setDouble(GetAltitude()); break;
    case FIELD_START_LATITUDE: setDouble(GetStartLatitude()); break;
    case FIELD_START_LONGITUDE: setDouble(GetStartLongitude()); break;
    case FIELD_START_ALTITUDE: setDouble(GetStartAltitude()); break;
    case FIELD_END_LATITUDE: setDouble(GetEndLatitude()); break;
    case FIELD_END_LONGITUDE: setDouble(GetEndLongitude()); break;
    case FIELD_END_ALTITUDE: setDouble(GetEndAltitude()); break;
    // The store has signed integers, so a hash with its top bit set is stored as a negative
    // number; the cast back in ReadStoredField restores the same 64 bits.
    case FIELD_HASH: setInt(static_cast<std::int64_t>(hash)); break;
    case FIELD_NUMBER_IN_ROW: setInt(numberInRow); break;
    case FIELD_CORRECTION_KIND: setInt(correctionKind); break;
    case FIELD_CORRECTION_REASON: setInt(correctionReason); break;
    case FIELD_CORRECTION_POINT: setInt(correctionPoint); break;
    default: stored.type = MULTIDATA_UNDEFINED; break;
    }
}

bool VOverstepAnalysis::Load(const VMultiData& store, std::uint64_t index, const std::wstring& keyPrefix)
{
    VFieldKeys key(keyPrefix, index);
    for (std::size_t field = 0; field < STORED_FIELD_COUNT; ++field)
        ReadStoredField(field, store.Find(key(field)));
    // Has to follow the whole loop, because its checks compare fields that are read one at a time.
    FinishStoredRead();
    return false;
}

// Gives the field's index, "km" being 3 and "m" 4, or STORED_FIELD_COUNT for a name not in the
// list; HasStoredField refuses that value and ReadStoredField ignores it. The map is built on the
// first call, and its keys may be views because the names are literals that live as long as the
// program.
std::size_t VOverstepAnalysis::FindStoredField(std::wstring_view name)
{
    static const std::unordered_map<std::wstring_view, std::size_t> fields = [] {
        std::unordered_map<std::wstring_view, std::size_t> byName;
        for (std::size_t field = 0; field < STORED_FIELD_COUNT; ++field)
            byName.emplace(FIELD_NAMES[field], field);
        return byName;
    }();
    const auto found = fields.find(name);
    return found == fields.end() ? STORED_FIELD_COUNT : found->second;
}

// Sets one field and touches no other, so fields may come in any order. Once the last one is in,
// FinishStoredRead must be called to settle those that depend on each other.
void VOverstepAnalysis::ReadStoredField(std::size_t field, const VMultiDataValue& stored)
{
    // A value of another type is not converted: an integer stored where a double is expected reads
    // as 0.0. Such a field is overwritten with zero, an empty text or empty speeds rather than
    // left as it was.
    const auto asInt = [&stored] { return stored.type == MULTIDATA_INT ? stored.intValue : 0; };
    const auto asDouble = [&stored] { return stored.type == MULTIDATA_DOUBLE ? stored.doubleValue : 0.0; };
    const auto asText = [&stored] { return stored.type == MULTIDATA_STRING ? stored.text : std::wstring(); };
    const auto asSpeeds = [&stored] { return stored.type == MULTIDATA_SPEEDS ? stored.speeds : VSpeeds(); };
    switch (field)
    {
    case FIELD_ABS_COORD: absCoord = asDouble(); break;
    case FIELD_START: start = asDouble(); break;
    case FIELD_END: end = asDouble(); break;
    case FIELD_KM: wayCoord.km = static_cast<std::int32_t>(asInt()); break;
    // The store holds a double but the coordinate keeps a float, so digits beyond float precision
    // are lost here.
    case FIELD_METRES: wayCoord.m = static_cast<float>(asDouble()); break;
    case FIELD_VALUE: value = asDouble(); break;
    case FIELD_LENGTH: length = asDouble(); break;
    case FIELD_DEGREE: degree = static_cast<std::uint64_t>(asInt()); break;
    case FIELD_GROUP: group = static_cast<int>(asInt()); break;
    case FIELD_TYPE: type = static_cast<std::uint32_t>(asInt()); break;
    case FIELD_SPEEDS: speeds = asSpeeds(); break;
    case FIELD_RESTRICTION: restriction = asSpeeds(); break;
    case FIELD_TEMP_SPEEDS: tempSpeeds = asSpeeds(); break;
    case FIELD_AMOUNT: amount = static_cast<int>(asInt()); break;
    case FIELD_PENALTY: penalty = static_cast<int>(asInt()); break;
    case FIELD_CLOSE_TO_UPPER: closeToUpper = asInt() != 0; break;
    case FIELD_INSTRUCTION: instruction = CheckInstructionCode(static_cast<int>(asInt())); break;
    case FIELD_IS_EXCLUDED: isExcluded = asInt() != 0; break;
    case FIELD_EXCL_REASON: exclReason = asText(); break;
    case FIELD_IS_EDITED: isEdited = asInt() != 0; break;
    case FIELD_DESCRIPTION: description = asText(); break;
    case FIELD_COMMENT: SetComment(asText()); break;
    case FIELD_PREFIX: SetPrefix(asText()); break;
    case FIELD_DPP: dpp = static_cast<std::uint32_t>(asInt()); break;
    case FIELD_START_DPP: startDpp = static_cast<std::uint32_t>(asInt()); break;
    case FIELD_END_DPP: endDpp = static_cast<std::uint32_t>(asInt()); break;
    case FIELD_NORMA: norma = asDouble(); break;
    case FIELD_CLOSE_TO_UNSAFE: closeToUnsafe = asInt() != 0; break;
    case FIELD_ON_SWITCH: onSwitch = asInt() != 0; break;
    case FIELD_PASSPORT_LEVEL: passportLevel = asDouble(); break;
    case FIELD_PASSPORT_RADIUS: passportRadius = asDouble(); break;
    case FIELD_SIDE: side = static_cast<std::int32_t>(asInt()); break;
    case FIELD_TIME: time = asDouble(); break;
    case FIELD_LATITUDE: latitude = asDouble(); break;
    case FIELD_LONGITUDE: longitude = asDouble(); break;
    case FIELD_ALTITUDE: altitude = asDouble(); break;
    case FIELD_START_LATITUDE: startLatitude = asDouble(); break;
    case FIELD_START_LONGITUDE: startLongitude = asDouble(); break;
    case FIELD_START_ALTITUDE: startAltitude = asDouble(); break;
    case FIELD_END_LATITUDE: endLatitude = asDouble(); break;
    case FIELD_END_LONGITUDE: endLongitude = asDouble(); break;
    case FIELD_END_ALTITUDE: endAltitude = asDouble(); break;
    case FIELD_HASH: hash = static_cast<std::uint64_t>(asInt()); break;
    case FIELD_NUMBER_IN_ROW: numberInRow = static_cast<int>(asInt()); break;
    case FIELD_CORRECTION_KIND: correctionKind = static_cast<int>(asInt()); break;
    case FIELD_CORRECTION_REASON: correctionReason = static_cast<int>(asInt()); break;
    case FIELD_CORRECTION_POINT: correctionPoint = static_cast<int>(asInt()); break;
    default: break;
    }
}

void VOverstepAnalysis::FinishStoredRead()
{
    // A reason stored beside a mark that says "not excluded" is not taken.
    if (!isExcluded)
        exclReason.clear();
    // 0 stands for "no hash stored", which is also what ReadStoredField makes of a value that is
    // not an integer. Any other stored hash is kept, even if the description has since changed.
    if (hash == 0)
        RecomputeHash();
}

// Reads a record of any of the four speed formats; the format number affects the speeds alone, and
// the other fields have the same offsets in each. The buffer must hold a whole record, as no
// length is passed and nothing is checked.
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
    // Cleared first because the older formats set categories one by one and skip those out of
    // range. With an unknown format number both sets stay empty.
    speeds = VSpeeds();
    restriction = VSpeeds();
    if (format == 0 || format == 1)
    {
        for (VSpeedCategory category : {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_EMPTY_FREIGHT})
        {
            // The category number picks the place: number 1 has its speed at 1152 + 8 = 1160 and
            // its restriction 24 bytes later, at 1184. This needs the three categories to be
            // numbered 0 to 2.
            SetStoredSpeed(speeds, category, ReadField<std::int64_t>(record, AT_SPEEDS + 8 * category));
            SetStoredSpeed(restriction, category, ReadField<std::int64_t>(record, AT_SPEEDS + 24 + 8 * category));
        }
    }
    if (format == 1)
    {
        // Format 1 keeps the places of format 0 and puts two more categories elsewhere: both
        // speeds first, then both restrictions. Formats 2 and 3 use the same bytes for the packed
        // restriction, so the format must be tested before they are read.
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

    // ToRecord writes 64 bits here, and the low 32 hold the whole number. Going through the
    // unsigned type and back keeps the sign: 0xFFFFFFFF becomes -1.
    amount = static_cast<std::int32_t>(ReadField<std::uint32_t>(record, AT_AMOUNT));
    penalty = static_cast<std::int32_t>(ReadField<std::uint32_t>(record, AT_PENALTY));
    closeToUpper = ReadField<std::uint64_t>(record, AT_CLOSE_TO_UPPER) != 0;
    if (record[AT_EXCLUDED] != 0)
        Exclude(GetText(record, AT_EXCL_REASON, LONG_TEXT));
    instruction = CheckInstructionCode(ReadField<std::int16_t>(record, AT_INSTRUCTION));
    isEdited = record[AT_EDITED] != 0;
    // One signed byte: 255 reads as -1, and groups from -128 to 127 survive the round trip.
    group = static_cast<std::int8_t>(record[AT_GROUP]);
    type = ReadField<std::uint32_t>(record, AT_TYPE);
    // A record without a numeric type still has the type's name, from which the code is looked up.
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
    // Neither the hash nor the number in the row is part of the record, so the one is computed
    // anew and the other starts at 0.
    RecomputeHash();
    numberInRow = 0;
}

void VOverstepAnalysis::ToRecord(std::uint8_t* record) const
{
    // Clears the gaps between fields and, above all, gives every text its ending zero, which
    // PutText leaves to this line. It must stay before the first write, and the buffer must have
    // RECORD_SIZE bytes.
    std::memset(record, 0, RECORD_SIZE);
    WriteField<double>(record, AT_ABS_COORD, GetAbsCoord());
    WriteField<double>(record, AT_START, GetStart());
    WriteField<double>(record, AT_END, GetEnd());
    WriteField<std::int64_t>(record, AT_KM, GetWayCoord().km);
    WriteField<double>(record, AT_METRES, GetWayCoord().m);
    WriteField<double>(record, AT_VALUE, GetValue());
    WriteField<double>(record, AT_LENGTH, GetLength());
    WriteField<std::int64_t>(record, AT_DEGREE, static_cast<std::int64_t>(GetDegree()));
    PutText(record, AT_DESCRIPTION, LONG_TEXT, GetDescription());
    PutText(record, AT_COMMENT, LONG_TEXT, GetComment());
    // Written beside the numeric type and cut to 31 units. LoadRecord turns to it when the number
    // is 0.
    PutText(record, AT_TYPE_NAME, SHORT_TEXT, GetFullTypeText());
    PutPackedSpeeds(record, AT_SPEEDS, GetSpeeds());
    WriteField<std::int64_t>(record, AT_HAS_RESTRICTION, HasRestriction() ? 1 : 0);
    WriteField<std::int64_t>(record, AT_AMOUNT, GetAmount());
    WriteField<std::int64_t>(record, AT_PENALTY, GetPenalty());
    WriteField<std::int64_t>(record, AT_CLOSE_TO_UPPER, IsCloseToUpper() ? 1 : 0);
    record[AT_EXCLUDED] = IsExcluded() ? 1 : 0;
    WriteField<std::uint16_t>(record, AT_INSTRUCTION,
                              static_cast<std::uint16_t>(InstructionToDbId(CheckInstructionCode(instruction))));
    record[AT_EDITED] = isEdited ? 1 : 0;
    record[AT_GROUP] = static_cast<std::uint8_t>(GetGroup());
    // For an overstep that is not excluded the field stays zero, and LoadRecord does not read it
    // unless the mark is set.
    if (IsExcluded())
        PutText(record, AT_EXCL_REASON, LONG_TEXT, GetExclReason());
    // Tells LoadRecord how to read the three packed sets of speeds. A change in their layout needs
    // a new number here and a branch for it there, with the old branches kept for existing
    // records.
    WriteField<std::int64_t>(record, AT_SPEED_FORMAT, RECORD_VERSION);
    PutPackedSpeeds(record, AT_EXTRA_SPEEDS, GetRestriction());
    PutPackedSpeeds(record, AT_TEMP_SPEEDS, GetTempSpeeds());
    WriteField<std::int32_t>(record, AT_TYPE, static_cast<std::int32_t>(GetType()));
    WriteField<std::int32_t>(record, AT_START_DPP, static_cast<std::int32_t>(GetStartDpp()));
    WriteField<std::int32_t>(record, AT_DPP, static_cast<std::int32_t>(GetDpp()));
    WriteField<std::int32_t>(record, AT_END_DPP, static_cast<std::int32_t>(GetEndDpp()));
    WriteField<double>(record, AT_NORMA, GetNorma());
    record[AT_CLOSE_TO_UNSAFE] = IsCloseToUnsafe() ? 1 : 0;
    record[AT_ON_SWITCH] = IsOnSwitch() ? 1 : 0;
    // Radius and level are narrowed to float, so a record can return them slightly changed, while
    // the key/value form keeps the doubles.
    WriteField<float>(record, AT_PASSPORT_RADIUS, static_cast<float>(GetPassportRadius()));
    WriteField<float>(record, AT_PASSPORT_LEVEL, static_cast<float>(GetPassportLevel()));
    PutText(record, AT_PREFIX, SHORT_TEXT, GetPrefix());
    WriteField<std::int32_t>(record, AT_SIDE, GetSide());
    WriteField<double>(record, AT_TIME, GetTime());
}
