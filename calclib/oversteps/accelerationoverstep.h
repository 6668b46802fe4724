#pragma once

// The body-acceleration oversteps: runs of the comfort indicator for discrete events above its
// limit, runs of the summary body acceleration in the bands of degrees 2 to 4, and runs of the
// horizontal and vertical body acceleration beyond their limit. All count in the extra rating
// group.

#include "baselib/signal/excess.h"
#include "baselib/signal/overstepcondition.h"
#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VAprinfo;
class VRunPosition;
class VSituation;

// A summary acceleration (m/s²) in the band of the degree: 2 above 1.1 up to 2.3, 3 above 2.3 up
// to 3.0, 4 above 3.0; any other degree the calm band up to 1.1. The length is not looked at.
class VSummmaryAccelerationCondition : public VOverstepCondition
{
public:
    explicit VSummmaryAccelerationCondition(std::int32_t degree) : degree(degree) {}
    bool Test(double value, double length) const override;

private:
    std::int32_t degree;
};

// What both kinds take from their run: the ends, the centre sample's odometer, profile codes and
// position, the first and last samples' positions, the way coordinate and set speeds at the
// centre, the largest and smallest values and the length (at least 1 m).
class VAccelerationOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 2; }

protected:
    VAccelerationOverstep(const VExcess& run, const VAprinfo& aprinfo);
    // The larger magnitude of the run's extremes.
    double GetPeak() const;

    double maxValue = 0;
    double minValue = 0;
};

// "Pde": the comfort indicator rounded to whole units; no degree.
class VComfortIndicatorDiscreteOverstep : public VAccelerationOverstep
{
public:
    static constexpr std::uint32_t TYPE = 20001;
    VComfortIndicatorDiscreteOverstep(const VExcess& run, const VAprinfo& aprinfo);
};

// "МСУ": the summary acceleration rounded to 0.01 with the degree of its band (1 outside the bands).
class VSummaryAccelerationOverstep : public VAccelerationOverstep
{
public:
    static constexpr std::uint32_t TYPE = 20002;
    VSummaryAccelerationOverstep(const VExcess& run, const VAprinfo& aprinfo);
};

// A run of the horizontal or vertical body acceleration (m/s²) beyond 0.2 above 140 km/h. The
// value is the extreme of larger magnitude (the smallest one on a tie) rounded to 0.01, sign kept;
// the length is whole metres rounded up; no degree, no restriction rule and no comments.
class VBodyAccelerationOverstep : public VBasicOverstep
{
public:
    // The limit of the acceleration, kept as the norm.
    static constexpr double NORMA = 0.2;

    int GetGroup() const override { return 2; }
    // The base description without the absolute coordinate.
    std::wstring GetDescription() const override;
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetCommentText() const override { return std::wstring(); }

protected:
    // Position, set speeds at the rounded centre, restriction and a-priori context from the
    // situation. A run without samples throws.
    VBodyAccelerationOverstep(const VExcess& run, std::uint32_t code, const VSituation& situation);
    // Ends, centre and way coordinate of the centre from the run and the a-priori information
    // only: no frame data, norm, speeds or context.
    VBodyAccelerationOverstep(const VExcess& run, std::uint32_t code, const VAprinfo& aprinfo);

private:
    friend class VRunPosition;

    // Value, length and type once the ends and extremes are known.
    void SetValue(std::uint32_t code);
};

// "УДНг": the horizontal body acceleration.
class VAccelerationHorizontalOverstep : public VBodyAccelerationOverstep
{
public:
    static constexpr std::uint32_t TYPE = 20100;
    VAccelerationHorizontalOverstep(const boost::shared_ptr<VExcess>& run, const VSituation& situation);
    VAccelerationHorizontalOverstep(const boost::shared_ptr<VExcess>& run, const VAprinfo& aprinfo);
};

// "УДНв": the vertical body acceleration.
class VAccelerationVerticalOverstep : public VBodyAccelerationOverstep
{
public:
    static constexpr std::uint32_t TYPE = 20101;
    VAccelerationVerticalOverstep(const boost::shared_ptr<VExcess>& run, const VSituation& situation);
    VAccelerationVerticalOverstep(const boost::shared_ptr<VExcess>& run, const VAprinfo& aprinfo);
};
