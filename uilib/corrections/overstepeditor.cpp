/*
 * Does the work of the overstep form without its windows: it turns an overstep into form texts and
 * writes the edited texts back. It works on a copy of the source, or on a new overstep when there
 * is none. GetInput fills the form, and Apply checks the texts and writes the fields marked as
 * changed. Placing at a coordinate comes before the other fields, because the extent is measured
 * from it, and the amount is computed after type, degree and length. An inserted overstep gets its
 * hash and its insertion record at the end.
 */
#include "uilib/corrections/overstepeditor.h"

#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/templateparameter.h"
#include "uilib/corrections/correctabletypes.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

namespace
{
// A mark that the restriction reading drops with its token.
constexpr VSpeedCategory IGNORED_MARK = SPEED_CATEGORY_COUNT;

// Marks of the special categories as an operator types them; the longer mark of a shared start
// comes first.
const std::vector<std::pair<std::wstring, VSpeedCategory>> RESTRICTION_MARKS = {
    {L"трвл", SPEED_TARVEL},
    {L"влт", SPEED_VELTON},
    {L"мрн", SPEED_MIRENA},
    {L"нрд(нк)", SPEED_NORIDA_TILTING},
    {L"нрд", SPEED_NORIDA},
    {L"о.э.", SPEED_ORVEN_EXPRESS},
    {L"тлг", SPEED_TALGO},
    {L"эксп.", SPEED_EXPERIMENTAL},
    {L"гр120", IGNORED_MARK},
    {L"гр140", IGNORED_MARK},
};

// The whole text must be a number that fits the type. "12" reads as an integer, while "12m",
// "12.5" and an empty text give nullopt, as does "40000" for a 16-bit value.
template <class T>
std::optional<T> ReadNumber(const std::wstring& text)
{
    T result{};
    if (!boost::conversion::try_lexical_convert(text, result))
        return std::nullopt;
    return result;
}

template <class T>
std::wstring StreamText(const T& value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

const wchar_t NO_COORDINATE[] = L"Не указана координата отступления";
const wchar_t BAD_COORDINATE[] = L"Некорректное значение координаты отступления";
}

// Reads speeds separated by "/", either plain ones told apart by their order or ones that start
// with a mark. A lone "60" gives 60 to both the passenger and the freight category. In "80/60" the
// first token sets both to 80, and the second then replaces the freight speed with 60. An empty
// text gives a result in which nothing was set.
VSpeeds ReadRestrictionText(const std::wstring& text)
{
    VSpeeds result;
    if (text.empty())
        return result;
    std::vector<std::wstring> tokens;
    boost::algorithm::split(tokens, text, [](wchar_t c) { return c == L'/'; });
    int plainCount = 0;
    for (const std::wstring& token : tokens)
    {
        VSpeedCategory category = SPEED_PASSENGER;
        std::wstring rest = token;
        bool marked = false;
        // The first mark that fits ends the search. If the short "нрд" were tried before
        // "нрд(нк)", the rest of "нрд(нк)80" would be "(нк)80", which does not read as a number.
        for (const auto& [mark, markCategory] : RESTRICTION_MARKS)
        {
            if (token.starts_with(mark))
            {
                category = markCategory;
                rest = token.substr(mark.size());
                marked = true;
                break;
            }
        }
        // Leaves before the plain tokens are counted, so a dropped token takes no place: in
        // "гр120/80" the 80 is still the first plain speed.
        if (category == IGNORED_MARK)
            continue;
        if (!marked)
        {
            // The first plain token is the passenger speed, the second the freight speed and later
            // ones the empty freight speed. Marked tokens do not move this count.
            category = plainCount == 0 ? SPEED_PASSENGER : plainCount == 1 ? SPEED_FREIGHT : SPEED_EMPTY_FREIGHT;
            ++plainCount;
        }
        // A token without a readable number, such as "-", stores NoSpeed instead of failing, which
        // is why Apply has no error message for the restriction.
        const std::int32_t speed = ReadNumber<std::int32_t>(rest).value_or(NoSpeed);
        result.SetSpeed(category, speed);
        if (result.HasSpeed(SPEED_PASSENGER) && !result.HasSpeed(SPEED_FREIGHT))
            result.SetSpeed(SPEED_FREIGHT, speed);
    }
    return result;
}

// Derives the count from the length for a few codes and gives 1 for the others. Code 1 with degree
// 2 and length 10 gives 2.5, rounded to 3, since halves round away from zero. Code 9 with length
// 30 gives 1.5, rounded to 2, under instruction436 and 3 otherwise. Degree 4 counts as 1 for codes
// 1, 2 and 9, but is not looked at for 79, 80 and 10006.
int ComputeOverstepAmount(std::uint32_t code, std::uint64_t degree, double length, bool instruction436)
{
    double amount = 1.0;
    if (code == 1 || code == 2)
        amount = degree == 4 ? 1.0 : std::round(length * 0.25);
    else if (code == 79 || code == 80 || code == 10006)
        amount = std::round(length * 0.25);
    else if (code == 9)
        amount = degree == 4 ? 1.0 : std::round(instruction436 ? length / 20.0 : length / 10.0);
    return static_cast<int>(amount);
}

VOverstepEditor::VOverstepEditor(const VAprinfo& aprinfo, const VTemplateParameter<double>& absCoord,
                                 const VTemplateParameter<unsigned int>& dpp,
                                 const VTemplateParameter<double>& latitude,
                                 const VTemplateParameter<double>& longitude,
                                 const VTemplateParameter<double>& altitude,
                                 const boost::shared_ptr<VOverstepAnalysis>& source, int kind)
    : aprinfo(aprinfo), absCoord(absCoord), dpp(dpp), latitude(latitude), longitude(longitude),
      altitude(altitude),
      overstep(source ? boost::shared_ptr<VOverstepAnalysis>(new VOverstepAnalysis(*source))
                      : boost::shared_ptr<VOverstepAnalysis>(new VOverstepAnalysis)),
      kind(kind)
{
    // The text has to be composed exactly as GetTypeText composes it, because GetInput finds the
    // type by comparing the two.
    for (std::uint32_t type : CorrectableOverstepTypes())
        types.push_back({GetOverstepShortName(type) + L" " + GetOverstepFlagsText(type), type});
    // A new overstep has nothing to keep, so every field counts as changed and Apply reads and
    // writes them all.
    if (!source)
        changed.fill(true);
}

// The position of a text is the degree itself, with "-" for 0. GetInput and Apply both use the
// index as the degree, so the order must not change.
const std::vector<std::wstring>& VOverstepEditor::GetDegreeTexts()
{
    static const std::vector<std::wstring> texts = {L"-", L"1", L"2", L"3", L"4"};
    return texts;
}

VOverstepEditorInput VOverstepEditor::GetInput() const
{
    VOverstepEditorInput input;
    const std::wstring typeText = overstep->GetTypeText();
    // If no text matches, the type keeps the initial value of the input structure.
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        if (types[i].text == typeText)
        {
            input.type = static_cast<int>(i);
            break;
        }
    }
    const std::uint64_t degree = overstep->GetDegree();
    // A degree above 4 has no text and becomes -1, which Apply refuses as a missing degree.
    input.degree = degree < GetDegreeTexts().size() ? static_cast<int>(degree) : -1;
    input.km = StreamText(overstep->GetWayCoord().km);
    input.metres = StreamText(overstep->GetWayCoord().m);
    input.value = overstep->GetValueText();
    input.norm = StreamText(overstep->GetNorma());
    input.length = overstep->GetLengthText();
    input.penalty = overstep->GetPenaltyText();
    // Apply refuses an empty penalty even when the field was not touched, so a missing one is
    // shown as "0".
    if (input.penalty.empty())
        input.penalty = L"0";
    input.orderSpeeds = overstep->GetSpeedsText();
    input.restriction = overstep->GetRestrictionText();
    input.comment = overstep->GetCommentText();
    // Codes 1 to 4 become box positions 0 to 3, so code 3 selects position 2. Another code, such
    // as 0, falls back to the first position. Apply adds the 1 again.
    const auto boxIndex = [](int code) { return code >= 1 && code <= 4 ? code - 1 : 0; };
    input.reason = boxIndex(overstep->GetCorrectionReason());
    input.point = boxIndex(overstep->GetCorrectionPoint());
    return input;
}

// Finds the frame of the coordinate and reads the four channels there. Without coordinates there
// is no frame to look for, and the untouched Position is returned.
VOverstepEditor::Position VOverstepEditor::PositionAt(double coord) const
{
    Position position;
    if (absCoord.GetCount() == 0)
        return position;
    const std::size_t frame = absCoord.FindIndex(coord, true);
    // Each channel is checked against its own length, so one that is empty or ends before the
    // frame gives 0 while the others still give their values.
    const auto at = [frame](const auto& parameter) {
        return frame < parameter.GetCount() ? parameter.GetItem(frame) : 0;
    };
    position.dpp = at(dpp);
    position.latitude = at(latitude);
    position.longitude = at(longitude);
    position.altitude = at(altitude);
    return position;
}

// Moves the overstep to a way coordinate and replaces what depends on the place: the absolute
// coordinate, the centre point, the order speeds and the passport values. They are all taken at
// the same coord, so the fields agree with each other.
void VOverstepEditor::Place(std::int16_t km, float metres)
{
    const VWayCoord way(km, metres);
    const double coord = aprinfo.GetAbsCoord(way, false);
    overstep->SetCoordinates(way, coord);
    VLogStream(LOG_LEVEL_DEBUG) << L"Установлена координата " << WayCoordToString(way) << L" (" << coord << L")";
    const Position position = PositionAt(coord);
    overstep->SetCentrePoint(position.dpp, position.latitude, position.longitude, position.altitude);
    VLogStream(LOG_LEVEL_DEBUG) << L"Установлена позиция " << position.dpp << L" / " << position.latitude
                                << L" / " << position.longitude << L" / " << position.altitude;
    overstep->SetSpeeds(aprinfo.GetSpeeds(coord));
    // The plan value is converted from a radius to a curvature before it is stored.
    overstep->SetPassport(aprinfo.GetPassportLevelZeroLine(coord),
                          RadiusToCurvature(aprinfo.GetPassportPlanZeroLine(coord)));
}

// Gives an empty text on success and the message to show otherwise. Both numbers are read before
// Place is called, so a bad one leaves the overstep where it was. Kilometres must be whole and fit
// 16 bits; metres may have a fraction. On success more than the speeds changes, see Place.
std::wstring VOverstepEditor::UpdateOrderSpeeds(const std::wstring& km, const std::wstring& metres)
{
    if (km.empty() || metres.empty())
        return NO_COORDINATE;
    const auto kmValue = ReadNumber<std::int16_t>(km);
    const auto metreValue = ReadNumber<float>(metres);
    if (!kmValue || !metreValue)
        return BAD_COORDINATE;
    Place(*kmValue, *metreValue);
    return std::wstring();
}

// Goes through the fields in a fixed order and stops at the first error. Apart from restriction,
// comment, reason and point, a field must be filled in even if unchanged, but it is parsed and
// written only when marked as changed. Fields written before an error stay set in the working
// copy.
VOverstepEditor::Result VOverstepEditor::Apply(const VOverstepEditorInput& input)
{
    const auto error = [](const std::wstring& message) { return Result{INPUT_ERROR, message}; };
    bool anyChanged = false;
    for (bool mark : changed)
        anyChanged = anyChanged || mark;
    if (!anyChanged)
        return Result{NO_CHANGES, L"No changes, canceled"};

    // Kilometres and metres form one coordinate, so a change of either places the overstep anew.
    // The flag is used again for the extent further down.
    const bool placed = IsChanged(EDITOR_KM) || IsChanged(EDITOR_METRES);
    if (input.km.empty() || input.metres.empty())
        return error(NO_COORDINATE);
    if (placed)
    {
        const std::wstring message = UpdateOrderSpeeds(input.km, input.metres);
        if (!message.empty())
            return error(message);
    }

    if (input.type < 0 || static_cast<std::size_t>(input.type) >= types.size())
        return error(L"Не указан тип отступления");
    if (IsChanged(EDITOR_TYPE))
    {
        overstep->SetType(types[input.type].type);
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлен тип отступления " << types[input.type].text;
    }

    if (input.degree < 0 || static_cast<std::size_t>(input.degree) >= GetDegreeTexts().size())
        return error(L"Не указана степень отступления");
    if (IsChanged(EDITOR_DEGREE))
    {
        // The index is stored directly, since it equals the degree.
        overstep->SetDegree(static_cast<std::uint64_t>(input.degree));
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлена степень отступления " << input.degree;
    }

    if (input.value.empty())
        return error(L"Не указана величина отступления");
    if (IsChanged(EDITOR_VALUE))
    {
        const auto value = ReadNumber<double>(input.value);
        if (!value)
            return error(L"Некорректное значение величины отступления");
        overstep->SetValue(*value);
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлена величина отступления " << *value;
    }

    if (input.norm.empty())
        return error(L"Не указана норма отступления");
    if (IsChanged(EDITOR_NORM))
    {
        const auto norm = ReadNumber<double>(input.norm);
        if (!norm)
            return error(L"Некорректное значение нормы отступления");
        overstep->SetNorma(*norm);
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлена норма отступления " << *norm;
    }

    if (input.length.empty())
        return error(L"Не указана длина отступления");
    if (IsChanged(EDITOR_LENGTH))
    {
        const auto length = ReadNumber<double>(input.length);
        if (!length)
            return error(L"Некорректное значение длины отступления");
        overstep->SetLength(*length);
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлена длина отступления " << *length;
        if (placed)
        {
            // The centre is the coordinate that Place has just set, and the length is spread
            // evenly around it: a centre of 1000 and a length of 10 give 995 to 1005.
            const double centre = overstep->GetAbsCoord();
            const double start = centre - *length / 2.0;
            const double end = centre + *length / 2.0;
            overstep->SetExtent(start, end);
            VLogStream(LOG_LEVEL_DEBUG) << L"Установлены границы отступления " << start << L" - " << end;
            // The start and end points are written only if both ends are found among the
            // coordinates. The count is tested first, so an empty channel is not searched.
            if (absCoord.GetCount() > 0 && absCoord.FindIndex(start, true) < absCoord.GetCount() &&
                absCoord.FindIndex(end, true) < absCoord.GetCount())
            {
                const Position first = PositionAt(start);
                const Position last = PositionAt(end);
                overstep->SetStartPoint(first.dpp, first.latitude, first.longitude, first.altitude);
                overstep->SetEndPoint(last.dpp, last.latitude, last.longitude, last.altitude);
                VLogStream(LOG_LEVEL_DEBUG) << L"Установлена позиция начала " << first.dpp << L" / "
                                            << first.latitude << L" / " << first.longitude << L" / "
                                            << first.altitude;
                VLogStream(LOG_LEVEL_DEBUG) << L"Установлена позиция конца " << last.dpp << L" / " << last.latitude
                                            << L" / " << last.longitude << L" / " << last.altitude;
            }
        }
    }

    if (input.penalty.empty())
        return error(L"Не указана балловая оценка отступления");
    if (IsChanged(EDITOR_PENALTY))
    {
        // The penalty is a whole number; "2.5" is refused.
        const auto penalty = ReadNumber<int>(input.penalty);
        if (!penalty)
            return error(L"Некорректное значение балловой оценки отступления");
        overstep->SetPenalty(*penalty);
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлена балловая оценка отступления " << *penalty;
    }

    // An empty restriction is valid input and stores speeds with nothing set, so there is no test
    // for a missing text.
    if (IsChanged(EDITOR_RESTRICTION))
    {
        const VSpeeds restriction = ReadRestrictionText(input.restriction);
        overstep->SetRestriction(restriction);
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлено ограничение скорости " << restriction.ToString();
    }

    // Recomputed whichever field was edited, and only after type, degree and length are written,
    // because the result depends on all three.
    overstep->SetAmount(ComputeOverstepAmount(overstep->GetCode(), overstep->GetDegree(), overstep->GetLength(),
                                              DetectOptions().IsInstruction436()));

    if (IsChanged(EDITOR_COMMENT))
    {
        overstep->SetComment(input.comment);
        VLogStream(LOG_LEVEL_DEBUG) << L"Установлен комментарий: " << input.comment;
    }

    // Turns box positions 0 to 3 back into codes 1 to 4, under the kind given to the constructor.
    if (IsChanged(EDITOR_REASON) || IsChanged(EDITOR_POINT))
        overstep->SetCorrection(kind, input.reason + 1, input.point + 1);

    if (kind == CORRECTION_INSERT)
    {
        // Comes after the form's fields have been written, so the hash is recomputed on the
        // finished overstep.
        overstep->RecomputeHash();
        // A position outside 0 to 3, such as the -1 of a box without a selection, becomes code 0.
        const auto code = [](int index) { return index >= 0 && index <= 3 ? index + 1 : 0; };
        // Written for an insertion even if neither reason nor point is marked as changed, and it
        // replaces what the step above may have stored.
        overstep->SetCorrection(CORRECTION_INSERT, code(input.reason), code(input.point));
        overstep->SetNumberInRow(0);
        overstep->SetEdited();
        overstep->SetModified();
    }
    return Result{APPLIED, std::wstring()};
}
