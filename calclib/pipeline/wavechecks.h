#pragma once

// The check stages of the wave detectors: each takes a half-wave record of its signal and hands on at
// most one overstep, of the highest degree whose norm the half-wave reaches at the speeds of its
// centre. Long half-waves are judged by their two end parts where the norm document asks for
// it; such an overstep carries the comment "*". The checks read the process-wide situation and
// detection options at each half-wave and keep nothing between half-waves but where their last
// lookup among the points of a zero line was: half-waves come in order along the ride. A
// half-wave of one sample is passed over where no range of the norm holds its value 0, and the
// degrees above the first one whose range a value lies below are not tested where the norm's
// tables rise with the degree (both proven on the tables).

#include "calclib/curves/zeroline.h"
#include "calclib/oversteps/groupoversteps.h"

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/wave.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>

class VBasicOverstep;
class VRichCorrector;

// Pits of one rail (side -1 left, +1 right), degrees 4 down to 0. Under "УТН-436/р" a half-wave
// of 7 to 10 m that its samples cover is judged by its two 6 m ends, a longer one gives nothing;
// under the other documents a half-wave over 6 m gives nothing.
class VCheckPit : public VDataProcessor<VHalfWave, boost::shared_ptr<VBasicOverstep>>
{
public:
    explicit VCheckPit(std::int32_t side) : side(side) {}
    VCheckPit(const VCheckPit&) = delete;
    VCheckPit& operator=(const VCheckPit&) = delete;
    ~VCheckPit() override;

    void Put(const VHalfWave& halfWave) override;
    // Appends the pit overstep of the half-wave, if any, to the candidates; "*" when marked.
    void CheckWave(const VWave& wave, VOverstepSeries& candidates, bool marked) const;

private:
    std::int32_t side;
    // The candidates of the half-wave in hand, kept between half-waves only for their storage.
    VOverstepSeries candidates;
};

// Alignment deviations of one rail, degrees 4 down to 1, rated after the value corrector the
// options choose (none with SYMMETRIC_RICH, the palette under "ГН-617", else the length table).
// The overstep length is the full wavelength, twice the half-wave. A half-wave over more than one
// point of the working plan zero line gives nothing.
class VCheckRich : public VDataProcessor<VHalfWave, boost::shared_ptr<VBasicOverstep>>
{
public:
    explicit VCheckRich(std::int32_t side);
    VCheckRich(const VCheckRich&) = delete;
    VCheckRich& operator=(const VCheckRich&) = delete;
    ~VCheckRich() override;

    void Put(const VHalfWave& halfWave) override;
    // Appends the alignment overstep of the half-wave, if any; a degree whose overstep CheckSide
    // rejects gives way to the next lower one. planPoints: the points of the working plan zero
    // line within the half-wave, when the caller has counted them.
    void CheckWave(const VWave& wave, VOverstepSeries& candidates, bool marked,
                   std::optional<std::uint64_t> planPoints = std::nullopt) const;
    // Whether the alignment overstep is reported on this stage's rail: under "ГН-617" by the
    // alignment thread, the curve and the restriction; under the others first by the switches
    // near it, their sides, the "1/22" marks and the zero-line radius.
    bool CheckSide(const VBasicOverstep& overstep) const;

private:
    std::int32_t side;
    boost::shared_ptr<VRichCorrector> corrector;
    // The candidates of the half-wave in hand, kept between half-waves only for their storage.
    VOverstepSeries candidates;
    // The place of the last lookup among the working plan zero line's points: a lookup place
    // only, which changes no answer.
    mutable VZeroLine::VCursor planCursor;
};

// Distortions of the cross level, degrees 4 down to 1, measured from the working level zero line.
// A half-wave over more than one of its points gives nothing; over 20 m (30 m under
// "УТН-436/р", where a covered one of 21 to 30 m is judged by its 20 m ends) nothing either.
class VCheckDistortion : public VDataProcessor<VHalfWave, boost::shared_ptr<VBasicOverstep>>
{
public:
    VCheckDistortion() = default;
    VCheckDistortion(const VCheckDistortion&) = delete;
    VCheckDistortion& operator=(const VCheckDistortion&) = delete;
    ~VCheckDistortion() override;

    void Put(const VHalfWave& halfWave) override;
    void CheckWave(const VWave& wave, VOverstepSeries& candidates, bool marked) const;

private:
    // The candidates of the half-wave in hand, kept between half-waves only for their storage.
    VOverstepSeries candidates;
    // The place of the last lookup among the working level zero line's points: a lookup place
    // only, which changes no answer.
    mutable VZeroLine::VCursor levelCursor;
};
