#pragma once

#include "grlib/actions/curvelistaction.h"

#include <string>

// The level marks of the model curves (MODEL_CURVES) calculated from their plan marks: the
// optimal elevation for each circular part's radius and the curve's speeds, the rational one
// within the acceleration norms nearest to the present elevation, or the one close to the
// measured elevation. Not stored in the curves' histories. Afterwards the list is marked changed,
// its model acceleration computed again and the level difference refreshed.

// Which calculation an action makes.
enum class VLevelCalculation
{
    OPTIMAL,
    RATIONAL,
    FACT
};

// The calculation on the active model curve; enabled while a model curve is active. A part
// without a fitting elevation fails with "Невозможно подобрать ... возвышение. Кривая с
// координатами ..." naming its way coordinates; the list is then marked changed and refreshed all
// the same, since the parts before it took their new elevations.
class VCreateLevelAction : public VCurveListAction
{
public:
    VCreateLevelAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                       VLevelCalculation calculation);

    bool IsEnabled() const override;
    void Execute() override;

protected:
    // The calculation on one curve, then its cache emptied.
    void Calculate(VCurve& curve) const;
    // The list marked changed, the model acceleration and the level difference refreshed.
    void Finish() const;

private:
    const VLevelCalculation calculation;
};

class VCreateLevelOptimalAction : public VCreateLevelAction
{
public:
    VCreateLevelOptimalAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);
};

class VCreateLevelRationalAction : public VCreateLevelAction
{
public:
    VCreateLevelRationalAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);
};

class VCreateLevelFactAction : public VCreateLevelAction
{
public:
    VCreateLevelFactAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);
};

// The calculation on every model curve in list order; enabled while the list is not empty and no
// curve of it is being marked. A curve without a fitting elevation ends the loop with its error:
// the curves before it keep their new elevations, those after it their old ones, and the list is
// marked changed and refreshed before the error goes on, so that the chart and the next save
// agree with the marks.
class VCreateLevelAllCurvesAction : public VCreateLevelAction
{
public:
    VCreateLevelAllCurvesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                VLevelCalculation calculation);

    bool IsEnabled() const override;
    void Execute() override;
};

class VCreateLevelOptimalAllCurves : public VCreateLevelAllCurvesAction
{
public:
    VCreateLevelOptimalAllCurves(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);
};

class VCreateLevelRationalAllCurves : public VCreateLevelAllCurvesAction
{
public:
    VCreateLevelRationalAllCurves(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);
};

class VCreateLevelFactAllCurves : public VCreateLevelAllCurvesAction
{
public:
    VCreateLevelFactAllCurves(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);
};
