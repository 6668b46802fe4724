#pragma once

#include "grlib/actions/curvelistaction.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VAUIPropertyDialog;

// The speeds of the model curves (MODEL_CURVES): edited by hand for the active curve, or set
// from the a-priori speeds over the curve. A change marks the list changed and computes the model
// acceleration again.

// A field of the speed dialog: the category and its label. The labels of the first nine begin
// with a blank, so that a dialog that orders its fields by name keeps them in this order.
struct VSpeedField
{
    VSpeedCategory category;
    std::wstring label;
};
// In display order; the empty freight trains (2) and Talgo (10) are not offered.
const std::vector<VSpeedField>& CurveSpeedFields();

// A speed field's text: an optional "-" or "+" and decimal digits only, within a 32-bit signed
// integer; "-0" is 0. -1 for an empty text and for every text refused: a negative value, a blank,
// a unit, another character, a number too large.
std::int32_t ParseSpeedText(const std::wstring& text);

// "Установить скорости": one field per category of CurveSpeedFields with the active model curve's
// speed ("-" for none). On OK "" and "-" remove a category's speed and a number sets it; any other
// text fails with "Неверное значение скорости" naming the field and its text, and no speed
// changes. Enabled while a model curve is active; cancel changes nothing.
class VSetCurveSpeedsAction : public VCurveListAction
{
public:
    // An empty dialog pointer raises the null-pointer error.
    VSetCurveSpeedsAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                          const std::shared_ptr<VAUIPropertyDialog>& dialog);

    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VAUIPropertyDialog> dialog;
};

// "Установить скорости по приказу": the active model curve's speeds from the a-priori speeds over
// it (VCurve::InitSpeeds); enabled while a model curve is active.
class VResetCurveSpeedsAction : public VCurveListAction
{
public:
    VResetCurveSpeedsAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);

    bool IsEnabled() const override;
    void Execute() override;
};

// "Установить скорости по приказу для всех кривых": the same for every model curve; enabled while
// the list is not empty.
class VResetAllCurvesSpeedsAction : public VCurveListAction
{
public:
    VResetAllCurvesSpeedsAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);

    bool IsEnabled() const override;
    void Execute() override;
};
