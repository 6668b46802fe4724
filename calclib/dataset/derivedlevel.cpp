/*
 * Builds the level zero line and the deviation of the level from the level marks of the curves,
 * the latter for either the marked or the model curves. The two computing functions leave a loaded
 * parameter alone, while CalcDiffLevel also refreshes a deviation that is already loaded, provided
 * its inputs are still there.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/log/log.h"
#include "calclib/curves/curvelist.h"
#include "calclib/curves/levelzeroline.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

bool ComputeLevelZeroLine(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!dataSet.IsLoaded(ABS_COORD))
    {
        reason = L"Необходимый параметр не загружен";
        return false;
    }
    // Without curve marks the line follows the norms of straights alone.
    if (!dataSet.IsLoaded(CURVE_MARKS))
        VLogStream(LOG_LEVEL_WARN) << L"В файле отсутствует разметка кривых";
    BuildLevelZeroLine(dataSet.GetParameter(code), dataSet.GetAbsCoord(), dataSet.GetCurveList(CURVE_MARKS),
                       dataSet.GetAprinfo(), dataSet.GetCarSideFactor());
    return true;
}

bool ComputeLevelDeviation(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    // Each variant needs only its own curves: DIFF_LEVEL can be built while the model curves are
    // not loaded.
    const std::int32_t curves = code == DIFF_LEVEL_MODEL ? MODEL_CURVES : CURVE_MARKS;
    if (!dataSet.IsLoaded(ABS_COORD) || !dataSet.IsLoaded(LEVEL) || !dataSet.IsLoaded(curves))
    {
        reason = L"Необходимый параметр не загружен";
        return false;
    }
    BuildLevelDeviation(dataSet.GetParameter(code), dataSet.GetCurveList(curves), dataSet.GetParameter(LEVEL),
                        dataSet.GetAbsCoord());
    return true;
}

bool VDataSet::CalcDiffLevel(bool model)
{
    // The flag picks the result and its curves together, so that a deviation is never updated from
    // the curves of the other variant.
    const std::int32_t code = model ? DIFF_LEVEL_MODEL : DIFF_LEVEL;
    const std::int32_t curveCode = model ? MODEL_CURVES : CURVE_MARKS;
    // Nothing is read here: a deviation built before whose inputs were unloaded since fails too.
    if (!IsLoaded(ABS_COORD) || !IsLoaded(LEVEL) || !IsLoaded(curveCode))
        return FailLoad(code, L"Необходимый параметр не загружен");
    VCurveList& curves = GetCurveList(curveCode);
    // A deviation not built yet is built whole.
    const std::int64_t curve = IsLoaded(code) ? curves.GetActiveCurve() : -1;
    // An index limits the update to the active curve; -1 covers the whole parameter, which a first
    // build needs because there are no earlier values to keep for the other curves.
    UpdateLevelDeviation(GetParameter(code), curves, GetParameter(LEVEL), GetAbsCoord(), curve);
    // Set here because this path fills the parameter outside a load request; the next call then
    // finds it loaded and passes the active curve.
    SetLoaded(code);
    return true;
}
