#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/listblock.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double MIN_PROFILE_MARK_DISTANCE = 5.0; // m
constexpr std::int32_t INCOMPLETE_CURVE = 2;        // side-track kind of half a curve

// Side-track kinds that no curve, straight mark or other such section may cross.
bool IsBlockingKind(std::int32_t kind)
{
    return kind == 1 || kind == INCOMPLETE_CURVE;
}

// Whether [a, b] and [c, d] share a frame, all ends included.
bool Overlap(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    const auto within = [](std::uint64_t x, std::uint64_t from, std::uint64_t to) { return from <= x && x <= to; };
    return within(a, c, d) || within(b, c, d) || within(c, a, b) || within(d, a, b);
}

// Whether a section (of a blocking kind, when asked) holds the frame strictly between its ends.
bool InsideSideway(const VSidewayList& sideways, std::uint64_t frame, bool blockingOnly)
{
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
    {
        const VSideway& section = sideways.GetItem(i);
        if (section.start < frame && frame < section.end && (!blockingOnly || IsBlockingKind(section.kind)))
            return true;
    }
    return false;
}

// Whether a straight mark lies in [from, to].
bool HasLineMarkIn(const VLineMarkList& marks, std::uint64_t from, std::uint64_t to)
{
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        const std::uint64_t frame = marks.GetItem(i).frameIndex;
        if (from <= frame && frame <= to)
            return true;
    }
    return false;
}

// Whether the frame lies within the bounds that the active curve's neighbours set to its marks
// of the kind.
bool WithinNeighbours(const VCurveList& list, std::uint64_t frame, std::uint64_t frames, int kind)
{
    return VCurve::GetMarkLowerBound(list, kind) <= frame && frame <= VCurve::GetMarkUpperBound(list, frames, kind);
}

std::uint64_t FirstPlanMark(const VCurve& curve)
{
    return curve.GetPlanMark(0).index;
}

std::uint64_t LastPlanMark(const VCurve& curve)
{
    return curve.GetPlanMark(curve.GetPlanMarkCount() - 1).index;
}

std::uint64_t FirstLevelMark(const VCurve& curve)
{
    return curve.GetLevelMark(0).index;
}

std::uint64_t LastLevelMark(const VCurve& curve)
{
    return curve.GetLevelMark(curve.GetLevelMarkCount() - 1).index;
}

// Whether the profile mark may stand at the frame: no other mark at it or within 5 m of it.
bool ProfileMarkFits(VDataSet& dataSet, std::uint64_t frame, std::size_t skipped)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VProfileMarkList& marks = dataSet.GetProfileMarks();
    const double x = coordinates.GetItem(static_cast<std::size_t>(frame));
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        if (i == skipped)
            continue;
        const std::uint64_t other = marks.GetItem(i).frameIndex;
        if (other == frame ||
            std::fabs(coordinates.GetItem(static_cast<std::size_t>(other)) - x) < MIN_PROFILE_MARK_DISTANCE)
            return false;
    }
    return true;
}

// Makes the history ready for a record before an edit changes anything.
bool PrepareHistory(VDataSet& dataSet)
{
    VHistory& history = dataSet.GetHistory();
    if (!history.LoadOrStart(dataSet.GetFile()))
        return dataSet.FailLoad(HISTORY, history.GetStatus());
    dataSet.SetLoaded(HISTORY);
    return true;
}

// Loads the side-track sections, or begins an empty list when the file holds none, so that a
// new section is saved after the stored ones instead of in their place.
bool PrepareSideways(VDataSet& dataSet)
{
    if (dataSet.Load(SIDEWAYS))
        return true;
    if (dataSet.FileHasParameter(SIDEWAYS) || !dataSet.IsLoaded(ABS_COORD))
        return false;
    dataSet.GetSideways().Assign({}, dataSet.GetAbsCoord().GetCount());
    dataSet.SetLoaded(SIDEWAYS);
    return true;
}

} // namespace

// Loads the curves of a list, or begins an empty list when the file holds none, so that curves
// added to it are saved beside the stored ones instead of in their place.
bool PrepareCurves(VDataSet& dataSet, std::int32_t code)
{
    if (dataSet.IsLoaded(code) || dataSet.Load(code))
        return true;
    if (dataSet.FileHasParameter(code) || !dataSet.IsLoaded(ABS_COORD))
        return false;
    VCurveList& curves = dataSet.GetCurveList(code);
    curves.ClearCurves();
    curves.Assign({}, dataSet.GetAbsCoord().GetCount());
    dataSet.SetLoaded(code);
    return true;
}

namespace {

// Loads a list the placement checks read when the data set holds none of it yet; a list held
// already (loaded, or filled by an edit) is kept as it is.
void LoadForChecks(VDataSet& dataSet, std::int32_t code)
{
    if (!dataSet.IsLoaded(code))
        dataSet.Load(code);
}

// Marks the coordinates changed, and with them the marks tied to frames (curves, profile marks)
// that load: the marks are written again against the new coordinates.
void MarkCoordinatesChanged(VDataSet& dataSet)
{
    dataSet.MarkChanged(ABS_COORD);
    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES, PROF_MARKS})
    {
        if (dataSet.Load(code))
            dataSet.MarkChanged(code);
    }
}

// The one coordinate correction behind the stretch and the shift with a stretch: the coordinates
// loaded, they and the marks tied to frames marked changed, the change, and the curves' plan
// marks fitted to the course again, as their frames now lie at other distances. A plain shift
// keeps every distance and takes only the first two steps.
bool ChangeCoordinates(VDataSet& dataSet, const std::function<void(VTemplateParameter<double>&)>& change)
{
    if (!dataSet.Load(ABS_COORD))
        return false;
    MarkCoordinatesChanged(dataSet);
    const bool withCourse = dataSet.IsLoaded(COURSE) || dataSet.Load(COURSE);
    change(dataSet.GetAbsCoord());
    const VParameter& course = dataSet.GetParameter(COURSE);
    if (!withCourse || course.GetCount() == 0)
        return true;
    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES})
    {
        if (!dataSet.IsLoaded(code))
            continue;
        VCurveList& curves = dataSet.GetCurveList(code);
        for (std::size_t i = 0; i < curves.GetCount(); ++i)
            curves.GetItem(i).FitPlanMarksToCourse(dataSet.GetAbsCoord(), course);
    }
    return true;
}

// The record of a correction of one parameter: its title between quotes and the value.
std::wstring ParameterNote(const wchar_t* form, std::int32_t code, double value)
{
    return (boost::wformat(form) % GetParameterTitle(code) % value).str();
}

// Exchanges the first count values of two arrays; false when either holds another number.
template <class Array>
bool SwapValues(Array& a, Array& b, std::size_t& count)
{
    if (a.GetCount() != b.GetCount())
        return false;
    count = a.GetCount();
    for (std::size_t i = 0; i < count; ++i)
        std::swap(a.GetItem(i), b.GetItem(i));
    return true;
}

// The float parameter of the code holding count values: as loaded, or zeros when it holds none.
VParameter& FilledOrZero(VDataSet& dataSet, std::int32_t code, std::size_t count, std::int32_t version)
{
    VParameter& parameter = dataSet.GetParameter(code);
    if (parameter.GetCount() == 0)
        parameter.Create(count, version, 0.0f);
    return parameter;
}

} // namespace

// Bookkeeping

bool VDataSet::AddHistoryRecord(const std::wstring& text)
{
    return AddHistoryRecord(OPERATION_NOTE, text);
}

bool VDataSet::AddHistoryRecord(std::int32_t operation, const std::wstring& text)
{
    if (!history.Add(file, operation, text))
        return FailLoad(HISTORY, history.GetStatus());
    SetLoaded(HISTORY);
    MarkChanged(HISTORY);
    return true;
}

bool VDataSet::CreateGenericParameter(std::int32_t code) const
{
    return generic.Holds(code);
}

bool VDataSet::CanReadBlock(std::int32_t code)
{
    const std::int32_t type = GetParameterBlockType(code);
    if (type == 0)
        return false;
    VDataBlock block;
    std::wstring failure;
    const bool readable = LoadParameterBlock(block, file, type, failure);
    ReleaseParameterBlock(block, file, type);
    return readable;
}

// Placement checks

bool VDataSet::IsLevelMarkAllowed(std::uint64_t frame, std::int32_t list)
{
    VCurveList& curves = GetCurveList(list);
    const std::int64_t holder = curves.FindByLevelMarks(frame);
    if (holder >= 0 && holder != curves.GetActiveCurve())
        return false;
    if (InsideSideway(sideways, frame, false))
        return false;
    if (curves.GetActiveCurve() < 0)
        return true;
    return WithinNeighbours(curves, frame, GetFrameCount(), CURVE_MARK_LEVEL);
}

bool VDataSet::IsPlanMarkAllowed(std::uint64_t frame, std::int32_t list)
{
    VCurveList& curves = GetCurveList(list);
    if (curves.IsInCurve(frame) || InsideSideway(sideways, frame, true))
        return false;
    if (curves.GetActiveCurve() < 0)
        return true;
    return WithinNeighbours(curves, frame, GetFrameCount(), CURVE_MARK_PLAN) &&
           IsCurveClearOfLineMarks(frame, curves.GetItem(static_cast<std::size_t>(curves.GetActiveCurve())));
}

bool VDataSet::IsCurveClearOfLineMarks(std::uint64_t frame, const VCurve& curve) const
{
    if (curve.GetPlanMarkCount() == 0)
        return true;
    return !HasLineMarkIn(lineMarks, std::min(frame, FirstPlanMark(curve)), std::max(frame, LastPlanMark(curve)));
}

bool VDataSet::IsLineMarkAllowed(std::uint64_t frame)
{
    if (curveMarks.GetActiveCurve() >= 0 || modelCurves.GetActiveCurve() >= 0)
        return false;
    for (const VCurveList* curves : {&curveMarks, &modelCurves})
    {
        for (std::size_t i = 0; i < curves->GetCount(); ++i)
        {
            const VCurve& curve = curves->GetItem(i);
            if (curve.GetPlanMarkCount() != 0 && FirstPlanMark(curve) < frame && frame < LastPlanMark(curve))
                return false;
        }
    }
    return !InsideSideway(sideways, frame, false);
}

bool VDataSet::CanAddProfileMark(std::uint64_t frame)
{
    return ProfileMarkFits(*this, frame, parameterNoIndex);
}

bool VDataSet::CanMoveProfileMark(std::uint64_t frame, std::size_t moved)
{
    return ProfileMarkFits(*this, frame, moved);
}

bool VDataSet::CanDeclareSideway(std::uint64_t start, std::uint64_t end, std::int32_t list, std::int32_t kind)
{
    if (!IsBlockingKind(kind))
        return true;
    const VCurveList& curves = GetCurveList(list);
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        const VCurve& curve = curves.GetItem(i);
        if (curve.GetPlanMarkCount() != 0 && Overlap(start, end, FirstPlanMark(curve), LastPlanMark(curve)))
            return false;
        if (curve.GetLevelMarkCount() != 0 && Overlap(start, end, FirstLevelMark(curve), LastLevelMark(curve)))
            return false;
    }
    if (HasLineMarkIn(lineMarks, start, end))
        return false;
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
    {
        const VSideway& section = sideways.GetItem(i);
        if (IsBlockingKind(section.kind) && Overlap(start, end, section.start, section.end))
            return false;
    }
    return true;
}

void VDataSet::DeclareSideway(double start, double end, std::int32_t kind)
{
    if (!Load(ABS_COORD) || absCoord.GetCount() == 0 || !PrepareSideways(*this))
        throw VSimpleException(L"Невозможно объявить участок съездом на боковой путь или неполной кривой.", lastError);
    const std::uint64_t first = absCoord.FindIndex(start, true);
    const std::uint64_t last = absCoord.FindIndex(end, true);
    if (!CanDeclareSideway(first, last, CURVE_MARKS, kind) || !CanDeclareSideway(first, last, MODEL_CURVES, kind))
        throw VSimpleException(L"Невозможно объявить участок съездом на боковой путь или неполной кривой. "
                               L"Пересечение с кривой, меткой на прямой, съездом на боковой путь или неполной кривой.",
                               L"");
    sideways.Add(VSideway{first, last, kind});
    MarkChanged(SIDEWAYS);
}

// Curve list edits

void VDataSet::MarkCurve(std::uint64_t first, std::uint64_t last, std::int32_t list)
{
    VCurveList& curves = GetCurveList(list);
    LoadForChecks(*this, LINE_MARKS);
    LoadForChecks(*this, SIDEWAYS);
    if (!PrepareCurves(*this, list))
        return;
    const std::uint64_t frames = GetFrameCount();
    if (first >= frames)
        return;
    last = std::min(last, frames - 1);
    const auto refused = [&](std::uint64_t frame) { return !IsPlanMarkAllowed(frame, list); };
    while (first <= last && refused(first))
        ++first;
    while (last > first && refused(last))
        --last;
    if (last < first)
        return;
    for (std::uint64_t frame = first; frame <= last; ++frame)
    {
        if (refused(frame))
            return;
    }

    const boost::shared_ptr<VDataSet> self = shared_from_this();
    const bool model = list == MODEL_CURVES;
    VCurve curve;
    curve.isModel = model;
    curve.AutoMark(*self, first, last, model);
    curve.NormalizePlanMarks(*self);
    curve.FitPlanMarks(*self, true);
    if (curve.GetPlanMarkCount() != curve.GetLevelMarkCount())
        curve.RebuildLevelMarks(*self);
    curve.NormalizeLevelMarks();
    curve.FitLevelMarks(*self);
    if (!curve.CheckPlanMarks(true) || curve.GetPlanMarkCount() == 0 ||
        HasLineMarkIn(lineMarks, FirstPlanMark(curve), LastPlanMark(curve)))
        return;
    if (model)
        curve.InitSpeeds(*self);
    // The fitting changed the marks in place: nothing computed over the first ones is kept.
    curve.GetCache().Clear();
    curves.Add(curve);
    MarkChanged(list);
}

bool VDataSet::CopyCurves(std::int32_t target)
{
    VCurveList& to = GetCurveList(target);
    const boost::shared_ptr<VDataSet> self = shared_from_this();
    const bool model = target == MODEL_CURVES;
    const std::int32_t source = model ? CURVE_MARKS : MODEL_CURVES;
    LoadForChecks(*this, source);
    const VCurveList& from = GetCurveList(source);
    if (from.GetCount() == 0)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Исходная разметка отсутствует";
        // Nothing replaces the target's curves: the stored ones are kept.
        if (!PrepareCurves(*this, target))
            return false;
        to.ApplyActiveCurve();
    }
    else
    {
        // The copies are made aside, so that a failure leaves the target as it was; they replace
        // the target's curves, its active one included.
        VCurveList translated;
        translated.CopyFrom(from, absCoord, absCoord);
        std::vector<VCurve> copies;
        for (std::size_t i = 0; i < translated.GetCount(); ++i)
        {
            VCurve curve = translated.GetItem(i);
            curve.isModel = model;
            // A curve still being marked, with fewer than two plan marks, has no circular part
            // to take speeds over: it keeps its own.
            if (model && curve.GetPlanMarkCount() >= 2)
                curve.InitSpeeds(*self);
            copies.push_back(std::move(curve));
        }
        to.ClearCurves();
        to.Assign(std::move(copies), absCoord.GetCount());
    }
    MarkChanged(target);
    RecalcPlan(model);
    if (model)
        LoadModelAnpForAllSpeeds();
    return CalcDiffLevel(model);
}

bool VDataSet::DeleteCurves(std::int32_t code)
{
    VCurveList& curves = GetCurveList(code);
    curves.ClearCurves();
    // Loaded and empty: the save removes the stored curves.
    curves.Assign({}, absCoord.GetCount());
    MarkChanged(code);
    const bool model = code == MODEL_CURVES;
    RecalcPlan(model);
    if (model)
        LoadModelAnpForAllSpeeds();
    return CalcDiffLevel(model);
}

bool VDataSet::DeleteLineMarks(std::int32_t code)
{
    // Loaded and empty: the save removes the stored marks.
    lineMarks.Assign({}, absCoord.GetCount());
    MarkChanged(LINE_MARKS);
    return RecalcPlan(code == MODEL_CURVES);
}

// Corrections of measured data

bool VDataSet::SetConstantStep()
{
    if (!Load(ABS_COORD) || absCoord.GetCount() < 2 || !PrepareHistory(*this))
        return false;
    const double step = absCoord.GetMeanStep();
    for (std::size_t i = 1; i < absCoord.GetCount(); ++i)
        absCoord.GetItem(i) = absCoord.GetItem(i - 1) + step;
    MarkChanged(ABS_COORD);
    // The way markers are bound by coordinate: their next load binds them again.
    Unload(WAY_MARKERS);
    Unload(WAY_MARKERS_DEVIATION);
    return AddHistoryRecord((boost::wformat(L"Установка постоянного шага измерений. Новый шаг: %1$.4f м") % step).str());
}

bool VDataSet::CorrectCourseDrift(const VLineEquation& line)
{
    if (!PrepareHistory(*this) || !Load(KURS))
        return false;
    VParameter& course = GetParameter(KURS);
    const std::size_t count = std::min(course.GetCount(), absCoord.GetCount());
    for (std::size_t i = 0; i < count; ++i)
    {
        float& value = course.GetItem(i);
        value = static_cast<float>(value - line.GetY(absCoord.GetItem(i)));
    }
    course.ResetCaches();
    MarkChanged(KURS);
    return AddHistoryRecord((boost::wformat(L"Поправка увода курсового угла на %1$.12f") % line.GetSlope()).str());
}

bool VDataSet::ScaleParameter(std::int32_t code, double factor)
{
    if (!PrepareHistory(*this) || !Load(code))
        return false;
    GetParameter(code).Scale(static_cast<float>(factor));
    MarkChanged(code);
    return AddHistoryRecord(ParameterNote(L"Масштабирование параметра \"%1%\" на %2$.2f", code, factor));
}

bool VDataSet::CorrectZero(std::int32_t code, double shift, const std::wstring& note)
{
    if (!PrepareHistory(*this) || !Load(code))
        return false;
    GetParameter(code).AddOffset(static_cast<float>(shift));
    MarkChanged(code);
    return AddHistoryRecord(ParameterNote(L"Коррекция нуля \"%1%\" на %2$.2f ", code, shift) + note);
}

bool VDataSet::SwapParameters(std::int32_t a, std::int32_t b)
{
    // A code that does not load is swapped as it is (empty): the pair is then refused by length.
    const std::function<bool()> loads[] = {[&] { return Load(a); }, [&] { return Load(b); },
                                           [&] { return PrepareHistory(*this); }, [&] { return Load(CORRUPT); }};
    for (const auto& load : loads)
    {
        if (!load())
            VLogStream(LOG_LEVEL_ERROR) << lastError;
    }

    std::size_t count = 0;
    const auto isFloat = [](std::int32_t code) { return IsVParameterCode(code) && code != ANP_REAL && code != PSI_REAL; };
    if (isFloat(a) && isFloat(b))
    {
        VParameter& first = GetParameter(a);
        VParameter& second = GetParameter(b);
        if (!SwapValues(first, second, count))
            return false;
        first.ResetCaches();
        second.ResetCaches();
    }
    else if (doubles.Holds(a) && doubles.Holds(b))
    {
        if (!SwapValues(doubles.At(a), doubles.At(b), count))
            return false;
    }
    else if (zazorLists.Holds(a) && zazorLists.Holds(b))
    {
        std::swap(zazorLists.At(a), zazorLists.At(b));
    }
    else
    {
        return false;
    }
    // Channels without flags of their own, or flags not read, have nothing to exchange.
    if (a != b)
        corruptFlags.Swap(a, b, 0, count);
    MarkChanged(a);
    MarkChanged(b);
    // Flags that were never read are not written back over the file's.
    if (corruptFlags.IsLoaded())
        MarkChanged(CORRUPT);
    AddHistoryRecord((boost::wformat(L"Переставлены параметры %1% и %2%") % GetParameterTitle(a) %
                      GetParameterTitle(b)).str());
    return true;
}

bool VDataSet::RestoreCourseFromRich()
{
    for (const std::int32_t code : {ABS_COORD, KURS, CURV, MID_CURV, RICH_LEFT, RICH_RIGHT})
        Load(code);
    VParameter& richLeft = GetParameter(RICH_LEFT);
    VParameter& richRight = GetParameter(RICH_RIGHT);
    const std::size_t count = std::min({absCoord.GetCount(), richLeft.GetCount(), richRight.GetCount()});
    if (count == 0 || !PrepareHistory(*this))
        return false;
    const std::int32_t version = richLeft.GetRecordVersion();
    VParameter& curv = FilledOrZero(*this, CURV, count, version);
    VParameter& course = FilledOrZero(*this, KURS, count, version);
    VParameter& meanCurv = FilledOrZero(*this, MID_CURV, count, version);
    const std::size_t frames = std::min({count, curv.GetCount(), course.GetCount(), meanCurv.GetCount()});

    VParameterCorrupt& curvFlags = *curv.GetCorrupt();
    for (std::size_t i = 0; i < frames; ++i)
    {
        curv.GetItem(i) =
            static_cast<float>((RichToCurvature(richLeft.GetItem(i)) + RichToCurvature(richRight.GetItem(i))) * 0.5);
        if (i < curvFlags.GetCount())
            curvFlags.Set(i, richLeft.IsCorrupt(i) || richRight.IsCorrupt(i));
    }
    curv.ResetCaches();

    // The turn of each step (curvature is 50000 / R) summed with Neumaier's compensation, so that
    // the course of a long trip does not drift by rounding.
    if (frames != 0)
    {
        double sum = course.GetItem(0);
        double compensation = 0;
        for (std::size_t i = 1; i < frames; ++i)
        {
            const double turn = (double(curv.GetItem(i)) + curv.GetItem(i - 1)) *
                                (absCoord.GetItem(i) - absCoord.GetItem(i - 1)) / 100000.0;
            const double next = sum + turn;
            compensation += std::fabs(sum) >= std::fabs(turn) ? (sum - next) + turn : (turn - next) + sum;
            sum = next;
            course.GetItem(i) = static_cast<float>(sum + compensation);
        }
    }
    course.ResetCaches();

    const double base = DebugOptionValue<debugtags::MEAN_PARAMETER_BASE>();
    const bool caching = curv.IsMeanCaching();
    curv.SetMeanCaching(true);
    for (std::size_t i = 0; i < frames; ++i)
        meanCurv.GetItem(i) = static_cast<float>(curv.GetMeanAround(i, base, absCoord));
    curv.SetMeanCaching(caching);
    meanCurv.ResetCaches();

    MarkChanged(CURV);
    MarkChanged(KURS);
    MarkChanged(MID_CURV);
    return AddHistoryRecord(L"Курс и кривизна восстановлены по измерениям рихтовки");
}

bool VDataSet::CorrectCoordinates(double shift, double stretch)
{
    return ChangeCoordinates(*this, [&](VTemplateParameter<double>& coordinates) {
        coordinates.ShiftAndStretch(shift, stretch);
    });
}

bool VDataSet::ScaleCoordinates(double stretch)
{
    return ChangeCoordinates(*this, [&](VTemplateParameter<double>& coordinates) { coordinates.AddDrift(stretch); });
}

bool VDataSet::ShiftCoordinates(double shift)
{
    // Every distance between frames stays: the curves' plan marks are not fitted again.
    if (!Load(ABS_COORD))
        return false;
    MarkCoordinatesChanged(*this);
    absCoord.AddOffset(shift);
    return absCoord.GetCount() != 0;
}

bool VDataSet::AutoCorrectCoordinates(bool linear)
{
    if (!Load(ABS_COORD) || !PrepareHistory(*this) || !Load(APRINFO) || !Load(WAY_MARKERS))
        return false;
    // Binds the markers again against the coordinates as they are; the request never counts as
    // loaded.
    Load(WAY_MARKERS_DEVIATION);
    // Corrected aside: the marks are loaded against the coordinates before the change.
    VTemplateParameter<double> corrected = absCoord;
    std::wstring note;
    if (linear)
    {
        if (!wayMarkerCorrection.IsValid())
        {
            lastError = L"Коррекция координаты по маркерам невозможна: нет линии поправки";
            return false;
        }
        const VLineEquation line = wayMarkerCorrection.GetLastLine();
        corrected.SubtractLine(line);
        note = (boost::wformat(L"Автоматическая коррекция координаты по маркерам: a=%1$.1e, b=%2$.1f м") %
                line.GetSlope() % line.GetYIntercept()).str();
    }
    else
    {
        if (wayMarkerCorrection.GetFunction().GetSections().empty())
        {
            lastError = L"Коррекция координаты по маркерам невозможна: нет функции поправки";
            return false;
        }
        try
        {
            corrected.SubtractPiecewise(wayMarkerCorrection.GetFunction());
        }
        catch (const std::exception& error)
        {
            lastError = L"Коррекция координаты по маркерам невозможна: функция поправки не определена для "
                        L"координат поездки (" + Utf8ToWString(error.what()) + L")";
            return false;
        }
        note = L"Автоматическая коррекция координаты по маркерам (нелинейная)";
    }
    MarkCoordinatesChanged(*this);
    absCoord = std::move(corrected);
    AddHistoryRecord(note);
    // The markers lie at other coordinates now: found and bound again.
    Unload(WAY_MARKERS);
    Unload(WAY_MARKERS_DEVIATION);
    Load(WAY_MARKERS);
    Load(WAY_MARKERS_DEVIATION);
    return true;
}

bool VDataSet::UpdateProfileMarkHeights()
{
    if (!IsLoaded(PROFILE) && !Load(PROFILE))
        return false;
    const VParameter& profile = GetParameter(PROFILE);
    for (std::size_t i = 0; i < profileMarks.GetCount(); ++i)
    {
        VProfileMark& mark = profileMarks.GetItem(i);
        mark.height = profile.GetItem(static_cast<std::size_t>(mark.frameIndex));
    }
    for (const std::int32_t code : {PROFILE_SLOPE_ELEMENT, APROX_PROFILE, DIFF_PROFILE})
        Unload(code);
    MarkChanged(PROF_MARKS);
    return true;
}

bool VDataSet::MarkIncompleteCurvesAtEnds(std::uint64_t first, std::uint64_t last, const VCalcOptions& options)
{
    const std::uint64_t frames = GetFrameCount();
    if (first >= frames || last >= frames || !(IsLoaded(COURSE) || Load(COURSE)) || !PrepareSideways(*this))
        return false;
    const VParameter& course = GetParameter(COURSE);
    if (course.GetCount() < frames)
        return false;

    std::vector<VSideway> kept;
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
    {
        if (sideways.GetItem(i).kind != INCOMPLETE_CURVE)
            kept.push_back(sideways.GetItem(i));
    }
    const bool removed = kept.size() != sideways.GetCount();
    sideways.Assign(std::move(kept), sideways.GetFrameCount());
    if (removed)
        MarkChanged(SIDEWAYS);

    const auto markEnd = [&](std::uint64_t from, std::uint64_t to) {
        const double a = absCoord.GetItem(static_cast<std::size_t>(from));
        const double b = absCoord.GetItem(static_cast<std::size_t>(to));
        const double minutes = std::trunc(options.GetMinCurveAngleBound(aprInfo.HasHighSpeedInRange(a, b)));
        const double limit = minutes / 60 * std::numbers::pi / 180;
        const double turn = std::fabs(double(course.GetItem(static_cast<std::size_t>(from))) -
                                      course.GetItem(static_cast<std::size_t>(to)));
        if (limit < turn && CanDeclareSideway(from, to, CURVE_MARKS, INCOMPLETE_CURVE) &&
            CanDeclareSideway(from, to, MODEL_CURVES, INCOMPLETE_CURVE))
        {
            sideways.Add(VSideway{from, to, INCOMPLETE_CURVE});
            MarkChanged(SIDEWAYS);
        }
    };
    markEnd(0, first);
    markEnd(last, frames - 1);
    return true;
}

// Edits of the file's blocks

bool VDataSet::DeleteParameter(std::int32_t code)
{
    if (!CanReadBlock(code))
        return false;
    Unload(code);
    return DeleteParameterBlock(file, GetParameterBlockType(code));
}

std::set<std::int32_t> VDataSet::GetStoredParameterCodes() const
{
    static constexpr std::int32_t LISTED_CODES[] = {
        26,  27,  28,  29,  186, 187, 31,  32,  33,  34,  35,  30,  36,  37,  38,  39,  40,  41,  46,  47,  48,
        49,  50,  51,  52,  53,  65,  66,  67,  68,  69,  70,  71,  74,  75,  72,  73,  76,  77,  254, 255, 259,
        260, 160, 161, 162, 163, 164, 165, 192, 193, 194, 195, 196, 197, 210, 211, 212, 213, 214, 215, 216, 217,
        218, 219, 229, 230, 231, 232, 233, 234, 235, 236, 244, 247, 248, 249, 250, 251, 252, 253, 61,  62,  63,
        GPS_TIME, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, SPEED, RFID};
    std::set<std::int32_t> codes;
    for (std::int32_t code : LISTED_CODES)
    {
        if (FileHasParameter(code))
            codes.insert(code);
    }
    return codes;
}

std::set<std::int32_t> VDataSet::GetStoredMeasuredCodes() const
{
    std::set<std::int32_t> codes;
    for (std::int32_t code = 1; code <= 266; ++code)
    {
        const bool measured = IsVParameterCode(code) || doubles.Holds(code) || code == SPEED || code == RFID;
        if (measured && FileHasParameter(code))
            codes.insert(code);
    }
    return codes;
}
