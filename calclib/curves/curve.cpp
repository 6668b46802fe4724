#include "calclib/curves/curve.h"

#include "baselib/math/trackformulas.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parameter.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <cmath>

namespace {

// False, changing nothing, when the frame has a mark already. A list read from a file may be
// out of order, so the whole list is searched and sorted again after the new mark.
bool AddMark(std::vector<VCurveMark>& marks, std::uint64_t index, double value)
{
    if (std::any_of(marks.begin(), marks.end(), [index](const VCurveMark& mark) { return mark.index == index; }))
        return false;
    marks.push_back(VCurveMark{index, value});
    std::stable_sort(marks.begin(), marks.end(),
                     [](const VCurveMark& a, const VCurveMark& b) { return a.index < b.index; });
    return true;
}

// The first mark at or after the frame, which closes the element the frame lies in; a list out
// of order is walked as it is.
std::vector<VCurveMark>::const_iterator FindElementEnd(const std::vector<VCurveMark>& marks, std::uint64_t frame)
{
    return std::find_if(marks.begin(), marks.end(), [frame](const VCurveMark& mark) { return mark.index >= frame; });
}

int Sign(double value)
{
    return (value > 0) - (value < 0);
}

// The value of the marks at the frame, interpolated by coordinate.
double Interpolate(const std::vector<VCurveMark>& marks, std::uint64_t frame,
                   const VTemplateParameter<double>& coordinates)
{
    const std::uint64_t count = coordinates.GetCount();
    if (marks.size() < 4 || frame >= count ||
        std::any_of(marks.begin(), marks.end(), [count](const VCurveMark& mark) { return mark.index >= count; }))
        return 0;
    if (frame <= marks.front().index)
        return marks.front().value;
    if (frame >= marks.back().index)
        return marks.back().value;
    const auto next = FindElementEnd(marks, frame);
    const VCurveMark& right = *next;
    const VCurveMark& left = *(next - 1);
    const double from = coordinates.GetItem(left.index);
    const double length = coordinates.GetItem(right.index) - from;
    if (length == 0)
        return (left.value + right.value) / 2;
    return left.value + (coordinates.GetItem(frame) - from) / length * (right.value - left.value);
}

void SaveMarks(VMultiData& store, const std::wstring& key, const std::vector<VCurveMark>& marks)
{
    store.SetInt(key + L".recCount", static_cast<std::int64_t>(marks.size()));
    for (std::size_t j = 0; j < marks.size(); ++j)
        marks[j].Save(store, j, key);
}

// The marks of a list as stored: none for an absent or negative count; false when the store
// holds another number of marks than its count says, or a mark that does not read. The count
// is never trusted further than the stored marks, so a damaged one costs no more than they do.
bool LoadMarks(const VMultiData& store, const std::wstring& key, std::vector<VCurveMark>& marks)
{
    const std::int64_t count = store.GetInt(key + L".recCount", 0);
    marks.clear();
    for (std::uint64_t j = 0; count > 0 && j < static_cast<std::uint64_t>(count); ++j)
    {
        if (!marks.emplace_back().Load(store, j, key))
            return false;
    }
    return !store.Has(MakeMultiDataKey(key, marks.size(), L"index")) &&
           !store.Has(MakeMultiDataKey(key, marks.size(), L"value"));
}

} // namespace

void VCurveMark::Save(VMultiData& store, std::uint64_t j, const std::wstring& listKey) const
{
    store.SetInt(MakeMultiDataKey(listKey, j, L"index"), static_cast<std::int64_t>(index));
    store.SetDouble(MakeMultiDataKey(listKey, j, L"value"), value);
}

bool VCurveMark::Load(const VMultiData& store, std::uint64_t j, const std::wstring& listKey)
{
    const VMultiDataValue& frame = store.Find(MakeMultiDataKey(listKey, j, L"index"));
    const VMultiDataValue& stored = store.Find(MakeMultiDataKey(listKey, j, L"value"));
    if (frame.type != MULTIDATA_INT || frame.intValue < 0 || stored.type != MULTIDATA_DOUBLE)
        return false;
    index = static_cast<std::uint64_t>(frame.intValue);
    value = stored.doubleValue;
    return true;
}

VCurve::VCurve() : instruction(GetInstructionCode(L"INSTRUCTION"))
{
    speeds.SetSpeed(SPEED_PASSENGER, 100);
    speeds.SetSpeed(SPEED_FREIGHT, 80);
    speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, 60);
}

VCurve::VCurve(const VCurve& other)
    : status(other.status),
      comment(other.comment),
      speeds(other.speeds),
      isModel(other.isModel),
      instruction(other.instruction),
      modelText(other.modelText),
      cache(other.cache),
      planMarks(other.planMarks),
      levelMarks(other.levelMarks),
      planTraits(true),
      levelTraits(other.levelTraits)
{
}

VCurve& VCurve::operator=(const VCurve& other)
{
    status = other.status;
    comment = other.comment;
    speeds = other.speeds;
    isModel = other.isModel;
    instruction = other.instruction;
    modelText = other.modelText;
    cache = other.cache;
    wearOversteps.reset();
    planHistory = VMarkHistory();
    levelHistory = VMarkHistory();
    planMarks = other.planMarks;
    levelMarks = other.levelMarks;
    planTraits.richValues = true;
    levelTraits = other.levelTraits;
    return *this;
}

void VCurve::AddPlanMark(std::uint64_t index, double value)
{
    if (AddMark(planMarks, index, value))
        cache.Clear();
}

void VCurve::AddLevelMark(std::uint64_t index, double value)
{
    if (AddMark(levelMarks, index, value))
        cache.Clear();
}

bool VCurve::HasMarksWithin(std::uint64_t frames) const
{
    const auto within = [frames](const VCurveMark& mark) { return mark.index < frames; };
    return std::all_of(planMarks.begin(), planMarks.end(), within) &&
           std::all_of(levelMarks.begin(), levelMarks.end(), within);
}

void VCurve::FitPlanMarksToCourse(const VTemplateParameter<double>& coordinates, const VParameter& course)
{
    const std::size_t count = planMarks.size();
    if (count < 3)
        return;
    const std::uint64_t first = planMarks.front().index;
    const std::uint64_t last = planMarks.back().index;
    if (last >= coordinates.GetCount() || last >= course.GetCount())
        return;
    // A course that does not turn between the ends says nothing about the curve (a course not
    // measured there): the marks stay rather than being flattened to nothing. The course values
    // are single precision, and so is their difference.
    const float turn = course.GetItem(last) - course.GetItem(first);
    if (turn == 0)
        return;
    // The turn of each step between marks (curvature 50000 / R gives radians), split into the
    // part of the two end marks and the part of the inner ones, which the factor scales.
    const auto length = [&](std::size_t k) {
        return coordinates.GetItem(planMarks[k + 1].index) - coordinates.GetItem(planMarks[k].index);
    };
    double ends = 0;
    double inner = 0;
    for (std::size_t k = 0; k + 1 < count; ++k)
    {
        const double left = planMarks[k].value * length(k) / 100000;
        const double right = planMarks[k + 1].value * length(k) / 100000;
        (k == 0 ? ends : inner) += left;
        (k + 2 == count ? ends : inner) += right;
    }
    if (inner == 0)
        return;
    // The factor is held in single precision, like the course it comes from.
    const double factor = static_cast<float>((turn - ends) / inner);
    for (std::size_t k = 1; k + 1 < count; ++k)
        planMarks[k].value *= factor;
    cache.Clear();
}

bool VCurve::CheckList(const std::vector<VCurveMark>& marks, bool withSigns)
{
    if (marks.empty())
        return true;
    if (marks.size() < 4 || marks.size() % 2 != 0)
        return false;
    return std::adjacent_find(marks.begin(), marks.end(), [withSigns](const VCurveMark& a, const VCurveMark& b) {
               return a.index >= b.index || (withSigns && Sign(a.value) * Sign(b.value) < 0);
           }) == marks.end();
}

bool VCurve::CheckMarks(bool withSigns) const
{
    if (!CheckPlanMarks(withSigns) || !CheckLevelMarks(withSigns) || planMarks.empty() ||
        planMarks.size() != levelMarks.size())
        return false;
    for (std::size_t i = 1; i + 1 < levelMarks.size(); ++i)
    {
        const double level = levelMarks[i].value;
        if (std::abs(level) > 150 || (level != 0 && (level >= 0) != (planMarks[i].value >= 0)))
            return false;
    }
    return true;
}

double VCurve::GetModelCurvatureAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const
{
    return Interpolate(planMarks, frame, coordinates);
}

double VCurve::GetModelLevelAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const
{
    return Interpolate(levelMarks, frame, coordinates);
}

double VCurve::GetModelRadiusAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const
{
    double curvature = 0;
    if (planMarks.size() >= 4 && frame < coordinates.GetCount())
    {
        if (frame <= planMarks.front().index)
            curvature = planMarks.front().value;
        else if (frame >= planMarks.back().index)
            curvature = planMarks.back().value;
        else
        {
            const auto next = FindElementEnd(planMarks, frame);
            const double left = (next - 1)->value;
            curvature = std::abs(next->value) > std::abs(left) ? next->value : left;
        }
    }
    return RadiusToCurvature(std::abs(curvature));
}

int VCurve::GetOrientation() const
{
    double sum = 0;
    for (const VCurveMark& mark : planMarks)
        sum += mark.value;
    return Sign(sum);
}

int VCurve::CompareRange(const std::vector<VCurveMark>& marks, std::uint64_t frame)
{
    if (marks.empty())
        return 0;
    if (frame < marks.front().index)
        return -1;
    return frame > marks.back().index ? 1 : 0;
}

void VCurve::SaveAttributes(VMultiData& store, const std::wstring& key) const
{
    store.SetInt(key + L".status", status);
    store.SetString(key + L".comment", comment);
    store.SetSpeeds(key + L".spd", speeds);
}

void VCurve::LoadAttributes(const VMultiData& store, const std::wstring& key)
{
    status = static_cast<std::int32_t>(store.GetInt(key + L".status", 0));
    comment = store.GetString(key + L".comment", std::wstring());
    speeds = store.GetSpeeds(key + L".spd");
}

bool VCurve::Save(VMultiData& store, std::uint64_t index, const std::wstring& prefix) const
{
    SaveAttributes(store, MakeMultiDataKey(prefix, index, L"model"));
    store.SetInt(MakeMultiDataKey(prefix, index, L"isModel"), isModel ? 1 : 0);
    store.SetInt(MakeMultiDataKey(prefix, index, L"instruction"), instruction);
    SaveMarks(store, MakeMultiDataKey(prefix, index, L"planMark"), planMarks);
    SaveMarks(store, MakeMultiDataKey(prefix, index, L"levelMark"), levelMarks);
    return true;
}

bool VCurve::Load(const VMultiData& store, std::uint64_t index, const std::wstring& prefix)
{
    std::vector<VCurveMark> plan;
    std::vector<VCurveMark> level;
    if (!LoadMarks(store, MakeMultiDataKey(prefix, index, L"planMark"), plan) ||
        !LoadMarks(store, MakeMultiDataKey(prefix, index, L"levelMark"), level))
        return false;
    LoadAttributes(store, MakeMultiDataKey(prefix, index, L"model"));
    isModel = store.GetInt(MakeMultiDataKey(prefix, index, L"isModel"), 0) != 0;
    instruction = static_cast<std::int32_t>(store.GetInt(MakeMultiDataKey(prefix, index, L"instruction"), 0));
    planMarks = std::move(plan);
    levelMarks = std::move(level);
    cache.Clear();
    return true;
}
