#pragma once

// The overstep kinds that rate alignment oversteps together with others: series of alignment
// oversteps, series of alignment oversteps and distortions, and an alignment overstep combined
// with a pit or a distortion. The group detectors decide which oversteps form them; the
// constructors decide the speed restriction under the norm document in force.

#include "calclib/oversteps/groupoversteps.h"

#include <boost/shared_ptr.hpp>

class VSituation;

// "3Р" when the first member lies on the alignment thread at its centre, else "3Рнр": a series
// of alignment oversteps. Under "ГН-617" stepped down while a member is still of degree 3 or 4
// above 15 km/h; under the other documents every speed is limited to 60 km/h.
class VRichGroupOverstep : public VSeriesOverstep
{
public:
    VRichGroupOverstep(const VOverstepSeries& series, const VSituation& situation);
};

// "3РП": a series of alignment oversteps and distortions, stepped down above 140 km/h while at
// least three members are still of degree 3 or 4.
class VRichOrDistortionGroupOverstep : public VSeriesOverstep
{
public:
    VRichOrDistortionGroupOverstep(const VOverstepSeries& series, const VSituation& situation);
};

// An alignment overstep and a pit or a distortion near each other. The members are the
// alignment overstep first, the other one second; either argument order is taken.
class VRichCombination : public VSeriesOverstep
{
public:
    const VBasicOverstep& GetRichMember() const { return *members.front(); }
    const VBasicOverstep& GetOtherMember() const { return *members.back(); }

protected:
    // isOther tells the other kind; the first argument of a kind wins when both are of it.
    VRichCombination(const boost::shared_ptr<VBasicOverstep>& first, const boost::shared_ptr<VBasicOverstep>& second,
                     bool (*isOther)(const VBasicOverstep&), const VSituation& situation);
};

// "Р+Пр" (code 17) when the alignment member is of code 13, else "Рнр+Пр" (code 10012); its
// length is the distance between the members' centres.
class VRichAndPitCombination : public VRichCombination
{
public:
    VRichAndPitCombination(const boost::shared_ptr<VBasicOverstep>& first,
                           const boost::shared_ptr<VBasicOverstep>& second, const VSituation& situation);
};

// "Р+П" (code 18) when the alignment member is of code 13, else "Рнр+П" (code 10011); length 0.
class VRichAndDistortionCombination : public VRichCombination
{
public:
    VRichAndDistortionCombination(const boost::shared_ptr<VBasicOverstep>& first,
                                  const boost::shared_ptr<VBasicOverstep>& second, const VSituation& situation);
};

// The kind sets of the overstep assembly, by code (the variant bits do not count).
bool IsRichKind(const VBasicOverstep& overstep);
bool IsPitKind(const VBasicOverstep& overstep);
bool IsDistortionKind(const VBasicOverstep& overstep);
