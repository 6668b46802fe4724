/*
 * Reloads the curves of one trip and one family as a fixed run of steps that share a single
 * writer: clear the old rows, check for marks, load parameters, write plan elements, write curves,
 * then finish the family's own extras. A failure of the writer ends the run through
 * LogLoaderFailure with the writer's error text, except for the junction speeds. The order
 * matters, because WriteCurve looks up the plan element a curve belongs to and the counters are
 * counted from the rows just written.
 */
#include "calclib/measurements/curveloader.h"

#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tables/sharedtexts.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/curverows.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/normdocuments.h"

#include <string>

namespace {

struct VPhaseTexts
{
    const wchar_t* clearing;
    const wchar_t* loading;
};

// Any kind other than station or model, main-way included, gets the general texts.
VPhaseTexts PhaseTexts(std::int32_t kind)
{
    switch (kind)
    {
    case CURVE_DB_STATION:
        return {L"Очистка таблицы кривых на ст.путях", L"Загрузка кривых на ст.путях"};
    case CURVE_DB_MODEL:
        return {L"Очистка таблицы модельных кривых", L"Загрузка модельных кривых"};
    default:
        return {L"Очистка таблицы кривых", L"Загрузка кривых"};
    }
}

// The wear source stored with the main-way curves: 2 for the rail-profile system's "ППР", else 1.
int WearSourceId()
{
    return DetectOptions().GetOption(L"WEAR_SOURCE").IsValue(L"ППР") ? 2 : 1;
}

} // namespace

std::wstring AddCurves(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                       boost::shared_ptr<VDataSet> dataSet, std::int64_t tripId, VProgressBox* progress,
                       std::int32_t kind, int optics)
{
    const VPhaseTexts texts = PhaseTexts(kind);
    const std::wstring loading = texts.loading;
    VLoaderProgress shown(progress);
    VCurveDbWriter writer(kind, dataSet, database, transaction, tripId, optics != 0);
    shown.Start(texts.clearing);
    if (!writer.ClearTables())
        return LogLoaderFailure(writer.GetError());
    shown.Message(loading);

    // Main-way and station curves are both read from CURVE_MARKS; just the model family has its
    // own list.
    const std::int32_t curveCode = kind == CURVE_DB_MODEL ? MODEL_CURVES : CURVE_MARKS;
    if (!dataSet->FileHasParameter(curveCode))
    {
        // Curves nobody marked yet: the model curves in particular are made from the marks by a
        // later step, which the car's program takes only when asked (SAVE_MODEL_CURVES).
        SkipKind(kind == CURVE_DB_MODEL ? L"В файле отсутствует разметка моделей кривых"
                                        : L"В файле отсутствует разметка кривых");
        return std::wstring();
    }
    // Both steps precede the loop: WriteCurve refuses a curve whose middle lies in none of the
    // plan elements found by the writer.
    if (!writer.LoadParameters() || !writer.WritePlanElements())
        return LogLoaderFailure(writer.GetError());

    const VCurveList& curves = dataSet->GetCurveList(curveCode);
    const auto count = static_cast<int>(curves.GetCount());
    shown.BeginItems(loading, count);
    for (int i = 0; i < count; ++i)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Занесение в базу кривой " << i + 1 << L" из " << count;
        // The stop is asked for between curves, so it never cuts one curve's rows short.
        if (shown.IsStopRequested())
            return OPERATION_CANCELED_TEXT;
        // The counter names the curve from 1, and the bar steps past it.
        shown.CountedItem(i + 1);
        const VCurve& curve = curves.GetItem(static_cast<std::size_t>(i));
        // A curve that fails either check is passed over without an error and without renumbering
        // the rest. WriteCurve gets the list position, so if the second of three curves is skipped
        // the rows carry the numbers 1 and 3.
        if (!curve.IsInsideSection(*dataSet) || !curve.CheckMarks(true))
            continue;
        if (!WriteCurve(writer, curve, static_cast<std::size_t>(i)))
            return LogLoaderFailure(writer.GetError());
        writer.MarkCurveWritten(static_cast<std::size_t>(i));
    }
    shown.Item(count);
    // Station curves end here, with no counters refreshed in this function.
    if (kind == CURVE_DB_STATION)
        return std::wstring();

    if (kind == CURVE_DB_MAIN)
    {
        shown.Message(loading + L" :: скорости сопряжения");
        // A junction speed that cannot be written costs the speed, not the curves.
        if (!writer.WriteJunctionSpeeds())
            VLogStream(LOG_LEVEL_WARN) << writer.GetError();
        shown.Message(loading + L" :: обновление счетчиков");
        // The curves are counted through their plan elements, since the trip id stands in the plan
        // element row. The last argument carries further column values for the same refresh: the
        // optics flag, the wear source and the instruction id.
        return RefreshCounters(writer.GetDatabase(), transaction, "crv",
                               "select count(msr_curve.id) from msr_curve inner join msr_plan_elem on "
                               "msr_curve.msr_plan_elem_id=msr_plan_elem.id where msr_plan_elem.msr_trail_id=" +
                                   std::to_string(tripId),
                               tripId,
                               "crv_optics = " + std::to_string(optics) + ", enu_iznos_type_id = " +
                                   std::to_string(WearSourceId()) + ", enu_crv_instruction_id = " +
                                   std::to_string(InstructionDbId(GetInstructionCode(L"INSTRUCTION"))));
    }
    shown.Message(loading + L" :: обновление счетчиков");
    // Model curves come here; their count has no further columns to set.
    return RefreshCounters(writer.GetDatabase(), transaction, "pasp",
                           "select count(msr_curve_model.id) from msr_curve_model inner join msr_plan_elem_model on "
                           "msr_curve_model.msr_plan_elem_model_id=msr_plan_elem_model.id where "
                           "msr_plan_elem_model.msr_trail_id=" +
                               std::to_string(tripId),
                           tripId);
}
