#pragma once

// The service records that travel with the oversteps: the information and the summary of a curve,
// a profile irregularity, a kilometre whose measurements failed or that has no set speeds, and
// the fallback record of a channel that is switched off. They report on the measurement or sum up
// a stretch rather than rate a deviation.

#include "calclib/oversteps/curvesectionfunctions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/groupoversteps.h"

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/changetracker.h"
#include "baselib/signal/excess.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <string>

class VLiveParameter;
class VSituation;


// "кривая факт." (95): the measured radius, level and side wear of a curve, as the comment
// "R:… H:… И:…". Group 1.
class VCurveInfoOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 95;

    // Placed in the middle of the part the plan and level sections share, or of the plan section
    // when they share none; start = end, length 0.
    VCurveInfoOverstep(const VCurveCalc& plan, const VCurveCalc& level, const VSituation& situation);
    // Over the plan section, centred on its middle sample.
    VCurveInfoOverstep(const VCurveCalc& plan, const VSituation& situation);

    double GetRadius() const { return radius; }
    double GetLevel() const { return level; }
    double GetWear() const { return wear; }

    int GetGroup() const override { return 1; }
    // "metres type comments".
    std::wstring GetMText() const override;
    std::wstring GetFullTypeText() const override { return std::wstring(); }
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetCommentText() const override { return std::wstring(); }

private:
    // The frame data of the plan section, the speeds over it and the measured values; the position
    // is already set.
    void Fill(const VCurveCalc& plan, double levelMiddle, const VSituation& situation);

    double radius = 0;
    double level = 0;
    double wear = 0;
};

// "кривая" (94): the oversteps of one curve summed up. Group 1; 50 points for each restricting
// member of the codes 59 and 105, and 50 once each for a restricting member of code 57, one of
// code 58 and a code-76 member of severity 3; 0 when excluded. The members' exclusion is not read.
class VSummaryCurveOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 94;

    // At least one overstep, in curve order; an empty list is refused as out of bounds.
    VSummaryCurveOverstep(const VOverstepSeries& oversteps, const VSituation& situation);

    const VOverstepSeries& GetOversteps() const { return oversteps; }

    int GetGroup() const override { return 1; }
    int GetPenalty() const override;
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }

private:
    VOverstepSeries oversteps;
};

// "Нер.Проф." (90): an irregularity of the longitudinal profile, "П" or "В" by the two degrees of
// the profile condition at the set speeds; one that passes neither is excluded as close to the
// unsafe limit. Group 2, always visible.
class VProfileOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 90;

    VProfileOverstep(const VExcess& run, const VPoint& startPoint, const VPoint& endPoint,
                     const VSituation& situation);

    int GetGroup() const override { return 2; }
    // 0 excluded; 4 at degree 2, 3 at degree 1 of the condition at the current set speeds; else 0.
    int GetSeverity() const override;
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetPenaltyText() const override { return std::wstring(); }
    bool IsVisible() const override { return true; }
    bool IsVisibleSecondary() const override { return true; }
};

// The records of a whole kilometre, [start, end] its extent: placed 1 m before its larger end,
// with the ride's start time and the car's orientation and direction; group 3, no a-priori context.
class VKmServiceOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 3; }
    std::wstring GetMText() const override { return std::wstring(); }
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }

protected:
    VKmServiceOverstep(double start, double end, double centre, std::uint32_t code, const VSituation& situation);
};

// "отказ ГРК" (10035): a kilometre whose measurements failed.
class VKmCorruptOverstep : public VKmServiceOverstep
{
public:
    static constexpr std::uint32_t TYPE = 10035;
    VKmCorruptOverstep(double start, double end, const VSituation& situation);
};

// "не заданы установленные скорости" (10080): a kilometre without set speeds; a stretch of at most
// 10 m is marked at its middle.
class VKmNoSpeedsOverstep : public VKmServiceOverstep
{
public:
    static constexpr std::uint32_t TYPE = 10080;
    VKmNoSpeedsOverstep(double start, double end, const VSituation& situation);
};

// The record that a measurement channel is switched off, at the first frame of a kilometre; its
// type and group are those of the detector. Shown only with SHOW_FALLBACK_OVERSTEPS "Да".
class VFallbackOverstep : public VBasicOverstep
{
public:
    VFallbackOverstep(double coordinate, std::uint32_t typeCode, int group, const VSituation& situation);

    const std::wstring& GetText() const { return text; }

    int GetGroup() const override { return group; }
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
    bool IsVisible() const override;

private:
    std::wstring text;
    int group = 0;
};

// The stage that stands in for a switched-off channel: one fallback record at the first frame of
// every kilometre entered after the one in which the data begin, for as long as frames come.
class VFallbackOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VFallbackOverstepDetector(int group, std::uint32_t typeCode) : group(group), typeCode(typeCode) {}

    // The frame's kilometre index in the process-wide situation goes to the watch; a change adds a
    // record at the frame's absolute coordinate.
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;

    int GetGroup() const { return group; }
    std::uint32_t GetTypeCode() const { return typeCode; }

private:
    int group;
    VChangeTracker<std::uint64_t> kmWatch;
    std::uint32_t typeCode;
};
