#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VSelectionInfo;

// Zero corrections of a per-frame parameter: a delta added to every value of the trip
// (VDataSet::CorrectZero), the parameter marked changed and the history told "Коррекция нуля
// "<title>" на <delta, two decimals> <how it was found>". A correction the data set refuses (the
// history or the parameter not loading) raises VSimpleException with the data set's reason.
//
// Each loads what it needs when built. Built without a data set (or selection) it loads nothing
// and stays disabled.

// To a constant: delta = the constant minus the parameter's mean over the selected frames (0 when
// that range holds no data); "(по константе <constant> на выделенном участке)".
class VAlignParameter : public VAction
{
public:
    VAlignParameter(const std::shared_ptr<VSelectionInfo>& selection, const boost::shared_ptr<VDataSet>& dataSet,
                    std::int32_t code, double constant, const std::wstring& name);

    // A section is selected and the parameter loaded.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VSelectionInfo> selection;
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
    double constant;
};

// To another parameter on the selected frames: delta = the reference's mean minus the target's
// there, the target corrected; "(по параметру "<reference title>" на выделенном участке)".
class VAlignParameterMean : public VAction
{
public:
    VAlignParameterMean(const std::shared_ptr<VSelectionInfo>& selection, const boost::shared_ptr<VDataSet>& dataSet,
                        std::int32_t reference, std::int32_t target, const std::wstring& name);

    // A section is selected and both parameters loaded.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VSelectionInfo> selection;
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t reference;
    std::int32_t target;
};

// To another parameter on the straights of the whole trip: delta = the reference's mean minus the
// target's over the sound frames on straights (CalcMeanOnStraights), a frame lying on a straight
// unless a marked curve (CURVE_MARKS) holds it with a ruling plan mark of a radius from 1 m up to
// 50000 m (VCurveList::GetModelRadiusAt); "(по параметру "<reference title>" на прямых участках)".
class VAlignParameterMeanOnLines : public VAction
{
public:
    VAlignParameterMeanOnLines(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t reference,
                               std::int32_t target, const std::wstring& name);

    // The marked curves and both parameters are loaded.
    bool IsEnabled() const override;
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t reference;
    std::int32_t target;
};

// To the check sections of the parameter's kind in the trip's a-priori information: delta = the
// mean of (the section's value minus the parameter's value) over the frames inside those sections
// that carry a value, corrupt frames too; "(по контрольным участкам)". Raises VSimpleException,
// nothing changed, for a parameter not loaded ("Не загружен параметр: <title>"), one without a
// kind of check section ("неверный тип контрольной секции") and for 100 such frames or fewer
// ("Недостаточно данных для расчета. На участке проезда нет контрольных участков.").
class VAlignParameterMeanOnCheckSections : public VAction
{
public:
    VAlignParameterMeanOnCheckSections(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code,
                                       const std::wstring& name);

    // The parameter is loaded.
    bool IsEnabled() const override;
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};
