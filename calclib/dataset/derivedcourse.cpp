/*
 * Carries the measured course through to the offset between real and ideal plan. KURS, corrected
 * for meridian convergence, becomes the course; the course gives the plan; both, with the plan
 * elements and curves, give the ideal plan; the two plans give the offset. Rail courses and
 * curvatures branch off from the RICH channels. From the plan on, the functions call no Load for
 * their inputs, so the earlier stages have to be ready first.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "calclib/options/calcoptions.h"
#include "calclib/plan/course.h"
#include "calclib/plan/planoffset.h"
#include "calclib/processing/pointfunctions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <functional>

namespace {

const wchar_t INPUT_NOT_LOADED[] = L"Необходимый параметр не загружен";

// The convergence of the meridians at each frame by the coordinates that loaded; none when the
// calculation options do not ask for it or the trip has no coordinates.
std::function<double(std::size_t)> ConvergenceOf(VDataSet& dataSet)
{
    const double startLongitude = dataSet.GetStartLongitude();
    if (!VSingleton<VCalcOptions>::Instance().GetOption(L"USE_CONVERGENCE").IsYes())
        return {};
    // Latitude and longitude are used only as a pair from one source, and the GPS pair wins when
    // both pairs are loaded.
    if (dataSet.IsLoaded(GPS_LATITUDE) && dataSet.IsLoaded(GPS_LONGITUDE))
    {
        const VTemplateParameter<double>& latitude = dataSet.GetDoubleParameter(GPS_LATITUDE);
        const VTemplateParameter<double>& longitude = dataSet.GetDoubleParameter(GPS_LONGITUDE);
        // The captured references lead to the data set's parameters, not to the locals here, so
        // the function may outlive this call but not those parameters. The start longitude is
        // copied.
        return [&latitude, &longitude, startLongitude](std::size_t j) {
            return GetMeridianConvergence(latitude.GetItem(j), longitude.GetItem(j), startLongitude);
        };
    }
    if (dataSet.IsLoaded(LATITUDE) && dataSet.IsLoaded(LONGITUDE))
    {
        const VParameter& latitude = dataSet.GetParameter(LATITUDE);
        const VParameter& longitude = dataSet.GetParameter(LONGITUDE);
        return [&latitude, &longitude, startLongitude](std::size_t j) {
            return GetMeridianConvergence(latitude.GetItem(j), longitude.GetItem(j), startLongitude);
        };
    }
    return {};
}

std::int32_t IdealPlanOf(std::int32_t offsetCode)
{
    // Any code other than MODEL_PLAN_OFFSET is paired with the ordinary ideal plan.
    return offsetCode == MODEL_PLAN_OFFSET ? MODEL_IDEAL_PLAN : IDEAL_PLAN;
}

} // namespace

std::size_t GetJunctionSmoothing()
{
    // Clamped before the cast: a negative option value would otherwise turn into a huge unsigned
    // count, -1 into the largest one.
    return static_cast<std::size_t>(std::max(DebugOptionValue<debugtags::BEZIER_POINTS_DISTANCE>(), 0));
}

VIdealPlan::VSource MakeIdealPlanSource(VDataSet& dataSet, bool model, const VPlanElemList& elements)
{
    return {dataSet.GetParameter(COURSE), dataSet.GetPlan(), dataSet.GetAbsCoord(), elements,
            dataSet.GetCurveList(model ? MODEL_CURVES : CURVE_MARKS), dataSet.GetCarSideFactor()};
}

bool ComputeCourse(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!dataSet.Load(KURS))
        return false;
    // These loads must precede ConvergenceOf, which only asks what is already loaded. The second
    // pair is tried only when the first is incomplete, and having neither costs a warning, not the
    // course.
    const bool satellite = dataSet.Load(GPS_LATITUDE) && dataSet.Load(GPS_LONGITUDE);
    if (!satellite && !(dataSet.Load(LATITUDE) && dataSet.Load(LONGITUDE)))
        VLogStream(LOG_LEVEL_WARN) << L"Курс рассчитан без учета схождения меридианов.";
    CorrectCourse(dataSet.GetParameter(KURS), ConvergenceOf(dataSet), dataSet.GetParameter(code));
    return true;
}

bool ComputeCourseRich(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    const std::int32_t rich = code == COURSE_LEFT ? RICH_LEFT : RICH_RIGHT;
    if (!dataSet.Load(rich) || !dataSet.Load(ABS_COORD))
        return false;
    // Integration yields only changes of course, so the first KURS value supplies the starting
    // direction. Without KURS, or with an empty one, the result is relative to 0.
    const float start = dataSet.Load(KURS) && dataSet.GetParameter(KURS).GetCount() > 0
                            ? dataSet.GetParameter(KURS).GetItem(0)
                            : 0.0f;
    IntegrateRichCourse(dataSet.GetParameter(rich), dataSet.GetAbsCoord(), start, dataSet.GetParameter(code),
                        dataSet.GetCarSideFactor());
    return true;
}

bool ComputeIdealCourse(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    // The elements of the model curves, cut at their plan marks and at the marks of straights.
    VPlanElemList elements;
    if (!elements.Load(dataSet, 1, true, true))
    {
        reason = INPUT_NOT_LOADED;
        return false;
    }
    BuildIdealCourse(dataSet.GetParameter(COURSE), dataSet.GetAbsCoord(), elements, dataSet.GetParameter(code));
    return true;
}

bool ComputeKrivLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    // The result takes its length from the rail channel, not from the frame count of the data set.
    const VParameter& rich = dataSet.GetParameter(code == KRIV_L_LIRS ? RICH_LEFT : RICH_RIGHT);
    VParameter& curvature = dataSet.GetParameter(code);
    curvature.Create(rich.GetCount(), 1, 0.0f);
    RichToCurvLirs(rich, curvature);
    return true;
}

bool ComputeKrivFilteredLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    // Second stage of a chain: the input is the unfiltered curvature of the same side, which
    // ComputeKrivLirs produces.
    FilterCurvatureLirs(dataSet.GetParameter(code == KRIV_L_F_LIRS ? KRIV_L_LIRS : KRIV_R_LIRS), dataSet.GetAbsCoord(),
                        dataSet.GetParameter(code));
    return true;
}

bool ComputePlan(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    VPlan& plan = dataSet.GetPlan();
    // The plan object belongs to the data set and may hold points from an earlier attempt, so it
    // is emptied before building.
    plan.Reset();
    return plan.Build(dataSet.GetParameter(COURSE), dataSet.GetAbsCoord());
}

bool ComputeIdealPlan(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    // This one flag picks both the element list and, through MakeIdealPlanSource, the curve list,
    // so model data and marked curves are not mixed.
    const bool model = code == MODEL_IDEAL_PLAN;
    VIdealPlan& ideal = dataSet.GetIdealPlan(code);
    ideal.Reset();
    const VIdealPlan::VSource source =
        MakeIdealPlanSource(dataSet, model, dataSet.GetPlanElemList(model ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST));
    if (ideal.Build(source, GetJunctionSmoothing()))
        return true;
    reason = ideal.GetStatus();
    return false;
}

bool ComputePlanOffset(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    // The VPlanOffset is a temporary that works on the parameter passed to it; the offsets stay in
    // that parameter after it is gone. IdealPlanOf keeps a model offset measured against the model
    // plan.
    if (VPlanOffset(dataSet.GetParameter(code)).Build(dataSet.GetPlan(), dataSet.GetIdealPlan(IdealPlanOf(code))))
        return true;
    reason = INPUT_NOT_LOADED;
    return false;
}
