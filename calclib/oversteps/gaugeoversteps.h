#pragma once

// The overstep kinds of the track gauge: narrowing, widening, gauge ramp, gauge deviation in a
// transition, gauge difference, and the two service records of the gauge channel's state.

#include "baselib/signal/excess.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

// Fills the position members of a kind from a run: ends from the first and the last sample, the
// centre from the sample nearest to their middle (DPP, frame codes, satellite fields), the way
// coordinate of the rounded centre, left value the run's largest value, right value its smallest.
// Kinds that take their position so befriend it. A run without samples throws.
class VRunPosition
{
public:
    template <class Kind>
    static void Apply(Kind& kind, const VExcess& run, const VSituation& situation);
};

class VNarrowOverstep : public VBasicOverstep
{
public:
    // Degree 1 to 4; evaluates the run at once.
    VNarrowOverstep(const boost::shared_ptr<VExcess>& run, std::uint64_t degree, const VSituation& situation);

    // Fills the overstep from its whole run: position, value, length, speeds, norms, restriction,
    // marks and comments.
    void Evaluate(const VSituation& situation);
    // Appends a copy of the other run's samples to the run and evaluates the overstep again.
    void AppendRun(const VExcess& other, const VSituation& situation);

    int GetGroup() const override { return 1; }
    // Degree 4: 1; else the length per 4 m, rounded up under "ГН-617", to nearest otherwise.
    int GetAmount() const override;
    int GetPenalty() const override;
    std::wstring GetExtraText() const override;
    // The amount the overstep would have at the restriction speeds.
    unsigned GetAmountAt(const VSpeeds& restrictionSpeeds) const;

    double GetNormWidth() const { return normWidth; }
    bool IsConcreteSleeper() const { return concreteSleeper; }
    const VExcess& GetRun() const { return *run; }

private:
    friend class VRunPosition;

    double normWidth = 0;
    bool concreteSleeper = false;
    boost::shared_ptr<VExcess> run;
};

class VWidenOverstep : public VBasicOverstep
{
public:
    VWidenOverstep(const boost::shared_ptr<VExcess>& run, std::uint64_t degree, const VSituation& situation);

    void Evaluate(const VSituation& situation);
    void AppendRun(const VExcess& other, const VSituation& situation);

    int GetGroup() const override { return 1; }
    // Degree 4: 1; else the length per 4 m rounded to nearest.
    int GetAmount() const override;
    // 0 at degree 0.
    int GetPenalty() const override;
    // Empty when the amount is 0.
    std::wstring GetExtraText() const override;
    unsigned GetAmountAt(const VSpeeds& restrictionSpeeds) const;

    double GetNormWidth() const { return normWidth; }
    double GetNormWear() const { return normWear; }
    const VExcess& GetRun() const { return *run; }

private:
    friend class VRunPosition;

    double normWidth = 0;
    double normWear = 0;
    boost::shared_ptr<VExcess> run;
};

// A gauge ramp steeper than the norm of the speeds; lowered in 5 km/h steps.
class VOtvodWidthOverstep : public VBasicOverstep
{
public:
    VOtvodWidthOverstep(const boost::shared_ptr<VExcess>& run, const VSituation& situation);

    int GetGroup() const override { return 1; }
    // 100 when the overstep restricts speed, else 0.
    int GetPenalty() const override;
    bool IsVisible() const override { return true; }
    bool IsVisibleSecondary() const override { return true; }

private:
    friend class VRunPosition;
};

class VTransitionWidthOverstep : public VBasicOverstep
{
public:
    VTransitionWidthOverstep(const boost::shared_ptr<VExcess>& run, const VSituation& situation);

    int GetGroup() const override { return 1; }
    // 20 unless excluded.
    int GetPenalty() const override;

private:
    friend class VRunPosition;
};

class VDiffWidthOverstep : public VBasicOverstep
{
public:
    VDiffWidthOverstep(const boost::shared_ptr<VExcess>& run, const VSituation& situation);

    int GetGroup() const override { return 2; }
    // "НШ 6.0 " and the restriction when the overstep restricts speed.
    std::wstring GetDescription() const override;

private:
    friend class VRunPosition;
};

// A place where the gauge channel reads zero; never shown.
class VWidthZeroOverstep : public VBasicOverstep
{
public:
    VWidthZeroOverstep(double coordinate, double zeroValue, double extraValue, std::uint32_t code,
                       const VSituation& situation);

    int GetGroup() const override { return 3; }
    std::wstring GetValueText() const override;
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetRestrictionText() const override { return std::wstring(); }
    bool IsVisible() const override { return false; }
    bool IsVisibleSecondary() const override { return false; }
    double GetZeroValue() const { return zeroValue; }
    // The detector's extra value, also the comment; the base extra-value slot stays 0.
    double GetZeroExtraValue() const { return extraValue; }

private:
    double zeroValue = 0;
    double extraValue = 0;
};

// A place where the gauge channels disagree; never shown.
class VWidthCorrelationOverstep : public VBasicOverstep
{
public:
    VWidthCorrelationOverstep(double from, double to, double correlation, std::uint32_t code,
                              const VSituation& situation);

    int GetGroup() const override { return 3; }
    std::wstring GetValueText() const override;
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetRestrictionText() const override { return std::wstring(); }
    bool IsVisible() const override { return false; }
    bool IsVisibleSecondary() const override { return false; }
};

// The MAX_DIFF_WIDTH threshold of the loaded calculation options.
double GetDiffWidthThreshold();

template <class Kind>
void VRunPosition::Apply(Kind& kind, const VExcess& run, const VSituation& situation)
{
    // The centre first: a run without samples fails there before anything is read.
    const VPoint& centre = run.GetCentrePoint();
    const VPoint& first = run.GetPoints().front();
    const VPoint& last = run.GetPoints().back();
    kind.TakeSamplePositions(first, centre, last);
    kind.absCoord = centre.coordinate;
    kind.wayCoord = situation.GetRealCoord(kind.GetAbsCoord());
    kind.leftValue = run.GetMaxValue();
    kind.rightValue = run.GetMinValue();
}
