#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/progress/auiprogressdialog.h"
#include "calclib/dataset/operationprogress.h"
#include "calclib/options/calcoptions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// A stop asked for through the dialog: it unwinds the operation like a failure, but goes no further.
struct VStopped
{
};

// The dialog of a curve operation; a stop unwinds the operation like a failure.
class VCurveProgress : public VOperationProgress
{
public:
    using VOperationProgress::VOperationProgress;

    // Throws VStopped once the user asked to stop.
    void CheckStop()
    {
        if (IsStopped())
            throw VStopped{};
    }
};

// The curve list of an operation saved when it begins: unless the operation commits, the saved
// curves come back, and so do the declared sections and the changed marks of both, whatever ended
// the operation (a stop, or an exception on its way to the caller).
class VCurveListRollback
{
public:
    VCurveListRollback(VDataSet& dataSet, std::int32_t code)
        : dataSet(dataSet), code(code), curves(dataSet.GetCurveList(code)), sideways(dataSet.GetSideways()),
          curvesChanged(dataSet.IsChanged(code)), sidewaysChanged(dataSet.IsChanged(SIDEWAYS))
    {
        curves.SaveBackup();
    }
    VCurveListRollback(const VCurveListRollback&) = delete;
    VCurveListRollback& operator=(const VCurveListRollback&) = delete;
    ~VCurveListRollback()
    {
        if (committed)
            return;
        curves.RestoreBackup();
        curves.ApplyActiveCurve();
        dataSet.GetSideways() = sideways;
        if (!curvesChanged)
            dataSet.ClearChanged(code);
        if (!sidewaysChanged)
            dataSet.ClearChanged(SIDEWAYS);
    }

    VCurveList& GetCurves() { return curves; }
    void Commit() { committed = true; }

private:
    VDataSet& dataSet;
    std::int32_t code;
    VCurveList& curves;
    VSidewayList sideways;
    bool curvesChanged;
    bool sidewaysChanged;
    bool committed = false;
};

// Runs the operation; a stop ends it quietly, anything else goes on to the caller. Either way the
// objects of the operation have put back what they must by then.
void RunStoppable(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const VStopped&)
    {
    }
}

// The number of the zero-line point's frame, parameterNoIndex when the trip has none there. Below
// coordinate kind 2 the key is an absolute coordinate, taken in whole metres as the car's counter
// holds them; from 2 on it is a DPP count. A key that no integer of that kind holds finds nothing.
std::size_t ZeroLinePointFrame(VDataSet& dataSet, std::uint32_t kind, double key)
{
    if (!std::isfinite(key))
        return parameterNoIndex;
    const double whole = std::trunc(key);
    if (kind < 2)
    {
        if (std::fabs(whole) >= 9.2e18)
            return parameterNoIndex;
        const auto metres = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)));
        return dataSet.GetAbsCoord().FindIndex(static_cast<double>(metres), false);
    }
    if (whole < 0 || whole > std::numeric_limits<unsigned int>::max())
        return parameterNoIndex;
    return dataSet.GetUlongParameter(DPP).FindIndex(static_cast<unsigned int>(whole));
}

// The middle of two keys without leaving the double range.
double Midpoint(double a, double b)
{
    return a / 2 + b / 2;
}

} // namespace

std::pair<std::uint64_t, std::uint64_t> VDataSet::GetCurveSearchRange()
{
    Load(AWMA_CURV);
    const bool awma = IsLoaded(AWMA_CURV) && GetParameter(AWMA_CURV).GetCount() != 0;
    if (!awma)
        Load(MID_CURV);
    const VParameter& curvature = GetParameter(awma ? AWMA_CURV : MID_CURV);
    const std::int64_t firstNonZero = curvature.GetFirstNonZero();
    const std::int64_t lastNonZero = curvature.GetLastNonZero();
    if (firstNonZero < 0)
        return {0, 0};
    const double range = std::fabs(DebugOptionValue<debugtags::CURVE_DETECTION_RANGE>());
    std::uint64_t first = static_cast<std::uint64_t>(firstNonZero);
    std::uint64_t last = static_cast<std::uint64_t>(lastNonZero);
    while (first < last && std::fabs(curvature.GetItem(static_cast<std::size_t>(first))) > range)
        ++first;
    while (last > static_cast<std::uint64_t>(firstNonZero) &&
           std::fabs(curvature.GetItem(static_cast<std::size_t>(last))) > range)
        --last;
    return {first, last};
}

namespace {

// The frame the three markings share: the list of the code saved and cleared, the scan range fixed
// and the trip's turning ends declared incomplete curves, the curves built by build (which may
// stop), sorted and fitted, then the plan, the model acceleration and the level difference
// recalculated. The list and the sections come back as they were after a stop or an exception.
void MarkCurveList(VDataSet& dataSet, VCurveProgress& progress, std::int32_t code, bool aprinfo,
                   const std::function<void(VCurveList&, std::pair<std::uint64_t, std::uint64_t>)>& build)
{
    VCurveList& list = dataSet.GetCurveList(code);
    // Curves appended to a list whose stored curves were never read would be lost beside them.
    if (!PrepareCurves(dataSet, code))
        throw VSimpleException(dataSet.GetLastError(), L"");
    dataSet.Load(SIDEWAYS);
    VCurveListRollback rollback(dataSet, code);
    list.ClearCurves();

    const std::pair<std::uint64_t, std::uint64_t> range = dataSet.GetCurveSearchRange();
    if (range.first < range.second)
        dataSet.MarkIncompleteCurvesAtEnds(range.first, range.second, VSingleton<VCalcOptions>::Instance());
    build(list, range);

    list.SortCurves();
    progress.SetRange(list.GetCount());
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        progress.SetStep(L"Оптимизация кривых (%1% из %2%)", i, list.GetCount());
        progress.CheckStop();
        const boost::shared_ptr<VDataSet> self = dataSet.shared_from_this();
        VCurve& curve = list.GetItem(i);
        const bool mayChangeRadii =
            VSingleton<VCalcOptions>::Instance().GetOption(L"PRESERVE_PASSPORT").IsValue(L"Нет");
        curve.FitPlanMarks(*self, mayChangeRadii);
        curve.FitLevelMarks(*self);
        if (aprinfo)
            curve.FixLevelMarkSigns(*self);
    }
    rollback.Commit();

    const bool model = code == MODEL_CURVES;
    dataSet.RecalcPlan(model);
    if (model)
        dataSet.LoadModelAnpForAllSpeeds();
    dataSet.CalcDiffLevel(model);
}

// The end of the building of one curve from a passport or zero lines: kept when its marks pass
// the check with signs (a model curve with its speeds from the a-priori information), else dropped.
void KeepCurve(VDataSet& dataSet, VCurveList& list, std::int32_t code, VCurve& curve)
{
    if (!curve.CheckMarks(true))
        return;
    if (code == MODEL_CURVES)
        curve.InitSpeeds(dataSet);
    curve.GetCache().Clear();
    list.Add(curve);
    dataSet.MarkChanged(code);
}

} // namespace

void VDataSet::AutomarkCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code)
{
    for (const std::int32_t input : {APRINFO, CURVE_SECTIONS, CURV_FROM_KURS, WEIGHTED_LEVEL})
        Load(input);
    VCurveProgress dialog(progress, L"Автоматическая разметка кривых", static_cast<std::size_t>(GetFrameCount()));
    dialog.SetMessage(L"Поиск кривых");
    RunStoppable([&] {
        MarkCurveList(*this, dialog, code, false, [&](VCurveList&, std::pair<std::uint64_t, std::uint64_t> range) {
            const VParameter& sections = GetParameter(CURVE_SECTIONS);
            // The frames of the open run with their section label.
            std::deque<std::pair<std::uint64_t, std::int64_t>> run;
            const std::uint64_t end = std::min<std::uint64_t>(range.second, sections.GetCount());
            for (std::uint64_t v = range.first; v < end; ++v)
            {
                const auto label = static_cast<std::int64_t>(std::trunc(sections.GetItem(static_cast<std::size_t>(v))));
                if (label == 0 || (!run.empty() && label != run.front().second))
                {
                    // The frame that ends a run, or begins one of another label, belongs to neither.
                    if (!run.empty())
                        MarkCurve(run.front().first, run.back().first, code);
                    run.clear();
                }
                else
                    run.emplace_back(v, label);
                dialog.SetPosition(static_cast<std::size_t>(v));
                dialog.CheckStop();
            }
        });
    });
}

void VDataSet::TransferAprinfoCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code)
{
    Load(WEIGHTED_LEVEL);
    const std::uint64_t frames = GetFrameCount();
    std::vector<VAprinfoPlanCurve> passport;
    if (frames != 0)
    {
        const double a = absCoord.GetItem(0);
        const double b = absCoord.GetItem(static_cast<std::size_t>(frames - 1));
        passport = aprInfo.GetPassportPlanCurves(std::min(a, b), std::max(a, b));
    }
    if (passport.empty())
        throw VSimpleException(L"В базе отсутствуют кривые.",
                               L"Направление " + GetDirCode() + L" путь " + GetWayCode());

    VCurveProgress dialog(progress, L"Разметка кривых по паспорту", passport.size());
    RunStoppable([&] {
        MarkCurveList(*this, dialog, code, true, [&](VCurveList& list, std::pair<std::uint64_t, std::uint64_t>) {
            for (std::size_t f = 0; f < passport.size(); ++f)
            {
                dialog.SetStep(L"Разметка кривых (%1% из %2%)", f, passport.size());
                dialog.CheckStop();
                const boost::shared_ptr<VDataSet> self = shared_from_this();
                VCurve curve;
                curve.isModel = code == MODEL_CURVES;
                for (const VAprinfoCrvLabel& mark : passport[f].label)
                {
                    const std::size_t frame = absCoord.FindIndex(mark.coord, false);
                    if (frame != parameterNoIndex && IsPlanMarkAllowed(frame, code))
                        curve.AddPlanMark(frame, static_cast<double>(mark.value));
                }
                curve.RebuildLevelMarks(*self);
                curve.NormalizeLevelMarks();
                curve.FixLevelMarkSigns(*self);
                KeepCurve(*self, list, code, curve);
            }
        });
    });
}

void VDataSet::TransferZerolinesCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code)
{
    for (const std::int32_t input : {ZEROLINE_PLAN, ZEROLINE_LEVEL, DPP, AWMA_CURV, WEIGHTED_LEVEL})
        Load(input);
    const VZeroLine& plan = GetZeroLine(ZEROLINE_PLAN);
    const VZeroLine& level = GetZeroLine(ZEROLINE_LEVEL);
    if (!plan.HasPoints() || GetUlongParameter(DPP).GetCount() == 0)
        return;
    const std::vector<VZeroLine::VElement> planCurves = plan.GetElements();
    const std::vector<VZeroLine::VElement> levelCurves = level.GetElements();
    if (planCurves.empty())
        return;

    VCurveProgress dialog(progress, L"Разметка кривых по нулевым линиям", planCurves.size());
    RunStoppable([&] {
        MarkCurveList(*this, dialog, code, false, [&](VCurveList& list, std::pair<std::uint64_t, std::uint64_t>) {
            for (std::size_t j = 0; j < planCurves.size(); ++j)
            {
                dialog.SetStep(L"Разметка кривых (%1% из %2%)", j, planCurves.size());
                dialog.CheckStop();
                const boost::shared_ptr<VDataSet> self = shared_from_this();
                const VZeroLine::VElement& points = planCurves[j];
                VCurve curve;
                curve.isModel = code == MODEL_CURVES;
                for (const point_t& point : points)
                {
                    const std::size_t frame = ZeroLinePointFrame(*this, plan.GetVersion(), point.x);
                    if (frame != parameterNoIndex && IsPlanMarkAllowed(frame, code))
                        curve.AddPlanMark(frame, RichToCurvature(point.value));
                }
                const double middle = Midpoint(points.front().x, points.back().x);
                const auto holder =
                    std::find_if(levelCurves.begin(), levelCurves.end(), [&](const VZeroLine::VElement& e) {
                        const double a = e.front().x;
                        const double b = e.back().x;
                        return std::min(a, b) <= middle && middle <= std::max(a, b);
                    });
                if (holder != levelCurves.end() && holder->size() == points.size())
                {
                    for (const point_t& point : *holder)
                    {
                        const std::size_t frame = ZeroLinePointFrame(*this, level.GetVersion(), point.x);
                        if (frame != parameterNoIndex && IsLevelMarkAllowed(frame, code))
                            curve.AddLevelMark(frame, point.value);
                    }
                }
                else
                    curve.RebuildLevelMarks(*self);
                curve.NormalizeLevelMarks();
                curve.FixLevelMarkSigns(*self);
                KeepCurve(*self, list, code, curve);
            }
        });
    });
}

void VDataSet::OptimizeCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code)
{
    VCurveList& list = GetCurveList(code);
    if (!IsLoaded(code))
        Load(code);
    VCurveProgress dialog(progress, L"Оптимизация кривых", list.GetCount());
    RunStoppable([&] {
        VCurveListRollback rollback(*this, code);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            dialog.SetStep(L"Кривая %1% из %2%", i, list.GetCount());
            dialog.CheckStop();
            list.SetActiveCurve(static_cast<std::int64_t>(i));
            try
            {
                const boost::shared_ptr<VDataSet> self = shared_from_this();
                VCurve& curve = list.GetItem(i);
                curve.Normalize(*self);
                curve.Optimize(*self);
            }
            catch (const VException& e)
            {
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            }
            catch (const std::exception& e)
            {
                VLogStream(LOG_LEVEL_ERROR) << e.what();
            }
            list.ApplyActiveCurve();
        }
        rollback.Commit();
    });
    // The optimisation rebuilt plan elements on its way: they follow the curves kept, also after a stop.
    const bool model = code == MODEL_CURVES;
    RecalcPlan(model);
    if (model)
        LoadModelAnpForAllSpeeds();
}
