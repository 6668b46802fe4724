/*
 * Four commands that change the plan marks of the active curve: normalize, optimize, restore, and
 * optimize with radii typed by the operator. Each Execute looks the curve up again and returns if
 * there is none, changes the marks, and then marks the list changed and recomputes the plan and
 * the model acceleration. Normalize and optimize store the marks beforehand, which gives the
 * restore command something to return to. The radius command checks all its input before it
 * touches the curve.
 */
#include "grlib/actions/curveeditactions.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auipropertydialog.h"
#include "baselib/math/numeric.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cwchar>

namespace {

bool HasPlanMarksToEdit(const VCurve* curve)
{
    return curve != nullptr && curve->CheckPlanMarks(false);
}

std::wstring RadiusFieldName(std::size_t number)
{
    return (boost::wformat(L"Радиус %1%:") % number).str();
}

// Shows a whole number: 649.7 becomes "650", without trailing zeros. Execute reads the radii back
// from these texts, so a field left as shown gives 650, not 649.7.
std::wstring RadiusText(double radius)
{
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"%.17g", RoundToStep(radius, 1));
    return text;
}

} // namespace

// Text that is no number is turned into NAN, so that it shares one check and one message with
// infinite and NaN values. Every finite value passes, zero and negative ones included; the field
// name in the message tells the operator which entry to correct.
double ParseRadiusText(const std::wstring& field, const std::wstring& text)
{
    double value = 0;
    try
    {
        value = WStringToDouble(text);
    }
    catch (const boost::bad_lexical_cast&)
    {
        value = NAN;
    }
    if (!std::isfinite(value))
        throw VSimpleException(L"Неверное значение радиуса", field + L" «" + text + L"»", V_SOURCE);
    return value;
}

VNormalizeCurve::VNormalizeCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                 std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
}

bool VNormalizeCurve::IsEnabled() const
{
    return HasPlanMarksToEdit(FindActiveCurve());
}

void VNormalizeCurve::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    // Has to come before Normalize, or the history would receive the changed marks and a restore
    // would bring back nothing older.
    curve->StoreMarks();
    curve->Normalize(*dataSet);
    // Emptied after the marks change and before the recalculations below, so that these cannot
    // pick up values cached for the old marks.
    curve->GetCache().Clear();
    dataSet->MarkChanged(code);
    RecalcPlanAtMarks(*curve);
    RefreshModelAcceleration();
    dataSet->CalcDiffLevel(IsModel());
}

VOptimizeCurve::VOptimizeCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                               std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
}

bool VOptimizeCurve::IsEnabled() const
{
    return HasPlanMarksToEdit(FindActiveCurve());
}

void VOptimizeCurve::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    curve->StoreMarks();
    curve->Optimize(*dataSet);
    curve->GetCache().Clear();
    RecalcPlanAtArc(*curve);
    dataSet->MarkChanged(code);
    RefreshModelAcceleration();
}

VRestoreMarks::VRestoreMarks(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                             std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
}

bool VRestoreMarks::IsEnabled() const
{
    const VCurve* curve = FindActiveCurve();
    // Depends on stored marks alone; unlike the other three commands, this one does not ask for
    // CheckPlanMarks.
    return curve != nullptr && !curve->IsHistoryEmpty();
}

void VRestoreMarks::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    curve->RestoreMarks();
    curve->GetCache().Clear();
    RecalcPlanAtArc(*curve);
    dataSet->MarkChanged(code);
    RefreshModelAcceleration();
}

VSetRadiusCurve::VSetRadiusCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                 const std::shared_ptr<VAUIPropertyDialog>& dialog, std::int32_t code)
    : VCurveListAction(dataSet, name, code), dialog(dialog)
{
    if (!dialog)
        throw NULL_POINTER_ERROR;
}

bool VSetRadiusCurve::IsEnabled() const
{
    return HasPlanMarksToEdit(FindActiveCurve());
}

void VSetRadiusCurve::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    std::vector<std::wstring> fields;
    dialog->Clear();
    // An element lies between two neighbouring marks, so four marks give the indices 0 to 2.
    // Fields are numbered by the radius elements found so far, not by i, which keeps the numbers
    // consecutive when other elements are skipped.
    for (std::size_t i = 0; i + 1 < curve->GetPlanMarkCount(); ++i)
    {
        if (!VCurve::IsRadiusElement(i))
            continue;
        // The name is also the key by which the value is read back, so it has to be unique within
        // the dialog.
        fields.push_back(RadiusFieldName(fields.size() + 1));
        dialog->AddProperty(fields.back(), RadiusText(curve->GetElementRadius(i)));
    }
    if (!dialog->Show(L"Радиусы"))
        return;
    // All fields are parsed before the curve is changed: a bad second radius throws while the
    // marks are still untouched. The values keep the order of the radius elements.
    std::vector<double> radii;
    for (const std::wstring& field : fields)
        radii.push_back(ParseRadiusText(field, dialog->GetValue(field)));
    // On a false result nothing is marked changed or recomputed.
    if (!curve->TryOptimizeWithRadii(*dataSet, radii))
        return;
    dataSet->MarkChanged(code);
    RecalcPlanAtMarks(*curve);
    RefreshModelAcceleration();
}
