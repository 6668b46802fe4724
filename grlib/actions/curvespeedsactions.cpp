/*
 * Edits the permitted speeds of model curves, either through a dialog or by resetting them from
 * the data set. The dialog path goes from the field table to text and back: the table gives the
 * labels, the labels serve as keys for reading the values, and ParseSpeedText turns each text into
 * a speed. The curve is written only after all fields have been accepted. Each action then marks
 * the list changed before the model acceleration is computed again.
 */
#include "grlib/actions/curvespeedsactions.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auipropertydialog.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <charconv>
#include <limits>

const std::vector<VSpeedField>& CurveSpeedFields()
{
    // Built on the first call and shared from then on, so the returned reference stays valid. The
    // labels must differ from one another, since the dialog's values are looked up by them.
    static const std::vector<VSpeedField> fields = {
        {SPEED_PASSENGER, L" 1. Пассжирская"},
        {SPEED_FREIGHT, L" 2. Грузовая"},
        {SPEED_AVERAGE_FREIGHT, L" 3. Средневзвешенная"},
        {SPEED_TARVEL, L" 4. Тарвел"},
        {SPEED_VELTON, L" 5. Вельтон"},
        {SPEED_MIRENA, L" 6. Мирена"},
        {SPEED_NORIDA, L" 7. Норида"},
        {SPEED_NORIDA_TILTING, L" 8. Норида с наклоном кузова"},
        {SPEED_ORVEN_EXPRESS, L" 9. Орвенский экспресс"},
        {SPEED_FREIGHT_120, L"10. Грузовая до 120"},
        {SPEED_FREIGHT_140, L"11. Грузовая до 140"},
        {SPEED_EXPERIMENTAL, L"12. Эксперимент"},
    };
    return fields;
}

std::int32_t ParseSpeedText(const std::wstring& text)
{
    std::wstring digits = text;
    bool negative = false;
    // Only one sign is taken off. A second one, as in "--5", meets the digit test below and is
    // refused; a lone "-" leaves no digits and gives NoSpeed.
    if (!digits.empty() && (digits.front() == L'-' || digits.front() == L'+'))
    {
        negative = digits.front() == L'-';
        digits.erase(0, 1);
    }
    if (digits.empty())
        return NoSpeed;
    std::string narrow;
    for (const wchar_t c : digits)
    {
        if (c < L'0' || c > L'9')
            return NoSpeed;
        narrow.push_back(static_cast<char>(c));
    }
    // Negated within 64 bits, so that "-2147483648" is in range and refused as negative.
    std::int64_t value = 0;
    // Only digits get this far, so what can still fail is the size: twenty nines exceed 64 bits
    // and are reported as an error.
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (error != std::errc() || end != narrow.data() + narrow.size())
        return NoSpeed;
    if (negative)
        value = -value;
    // 2147483647 is the largest speed accepted; 2147483648 and -5 both give NoSpeed.
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max())
        return NoSpeed;
    return static_cast<std::int32_t>(value);
}

VSetCurveSpeedsAction::VSetCurveSpeedsAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                             const std::shared_ptr<VAUIPropertyDialog>& dialog)
    : VCurveListAction(dataSet, name, MODEL_CURVES), dialog(dialog)
{
    if (!dialog)
        throw NULL_POINTER_ERROR;
}

bool VSetCurveSpeedsAction::IsEnabled() const
{
    return FindActiveCurve() != nullptr;
}

void VSetCurveSpeedsAction::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    // The dialog object outlives a single run, so fields left from an earlier one are removed
    // before new ones are added.
    dialog->Clear();
    for (const VSpeedField& field : CurveSpeedFields())
        dialog->AddProperty(field.label, SpeedToString(curve->speeds.GetSpeed(field.category)));
    if (!dialog->Show(L"Скорости"))
        return;
    // Every field is read before any speed changes, so that one refused text changes none.
    VSpeeds speeds = curve->speeds;
    // The copy starts from the curve's present speeds, so categories that have no field in the
    // dialog keep theirs.
    for (const VSpeedField& field : CurveSpeedFields())
    {
        const std::wstring text = dialog->GetValue(field.label);
        const std::int32_t speed = ParseSpeedText(text);
        // NoSpeed stands for both a cleared field and a refused text, and only the text tells them
        // apart: "" and "-" clear the speed, while "abc" or a single blank throws.
        if (speed == NoSpeed && !text.empty() && text != L"-")
            throw VSimpleException(L"Неверное значение скорости", field.label + L" «" + text + L"»", V_SOURCE);
        speeds.SetSpeed(field.category, speed);
    }
    curve->speeds = speeds;
    dataSet->MarkChanged(code);
    RefreshModelAcceleration();
}

VResetCurveSpeedsAction::VResetCurveSpeedsAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                 const std::wstring& name)
    : VCurveListAction(dataSet, name, MODEL_CURVES)
{
}

bool VResetCurveSpeedsAction::IsEnabled() const
{
    return FindActiveCurve() != nullptr;
}

void VResetCurveSpeedsAction::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    // The speeds entered by hand are not merged in here; what the curve holds afterwards is up to
    // InitSpeeds.
    curve->InitSpeeds(*dataSet);
    dataSet->MarkChanged(code);
    RefreshModelAcceleration();
}

VResetAllCurvesSpeedsAction::VResetAllCurvesSpeedsAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                         const std::wstring& name)
    : VCurveListAction(dataSet, name, MODEL_CURVES)
{
}

bool VResetAllCurvesSpeedsAction::IsEnabled() const
{
    return GetCurves().GetCount() != 0;
}

void VResetAllCurvesSpeedsAction::Execute()
{
    VCurveList& curves = GetCurves();
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
        curves.GetItem(i).InitSpeeds(*dataSet);
    // Marking and recomputation follow the loop, so they run once for the whole list and the
    // acceleration sees the new speeds of all curves.
    dataSet->MarkChanged(code);
    RefreshModelAcceleration();
}
