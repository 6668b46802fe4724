#pragma once

// The statistics of a control section: the mean or the standard deviation of one measured
// channel over a stretch of track whose reference values the a-priori information holds. The
// record travels with the oversteps and says whether the measurement agrees with the reference.

#include "calclib/oversteps/basicoverstep.h"

#include "baselib/signal/excess.h"

#include <cstdint>
#include <string>

class VSituation;

// The mean ("МО") and the standard-deviation ("СКО") codes of the control-section channels.
bool IsControlSectionMeanCode(std::uint32_t code);
bool IsControlSectionSdCode(std::uint32_t code);
// The deviation of a row whose deviation is a percentage (SPREAD_STATISTIC_CODES): |value -
// norma| in whole per cent of the norma and "%"; "-" against a norma of 0, of which no percentage
// exists.
std::wstring ControlPercentDeviationText(double norma, double value);
// The control-area kind (VAprinfo::GetCheckSectionType) of the track's rail that the car's
// channel of the parameter family measures: the kinds of the left and the right rail (2 and 3, 4
// and 5, 6 and 7, 8 and 9) change places where the car's sides are the track's other ones (car
// side factor -1, VDataSet::GetCarSideFactor).
std::int32_t GetCarCheckSectionType(std::int32_t family, std::int32_t carSideFactor);

// One control-section record: value the mean (or the deviation) of the run's valid samples,
// norma the reference of the control area at its centre (0 when none lies there), group 8. Both
// are the car's: the channel names the car's rail, and the mean level is signed by the car's
// sides, so the reference is that of the track's rail under it, a mean level turned by the car
// side factor of the situation.
class VControlSectionOverstep : public VBasicOverstep
{
public:
    // The run is the channel's samples inside the control section; the parameter code is that of
    // the measured channel and chooses the control-area kind. Throws VSimpleException for a
    // parameter that has no control-area kind.
    VControlSectionOverstep(const VExcess& run, const VSituation& situation, std::uint32_t typeCode,
                            std::int32_t parameterCode);

    // Whether the value agrees with the norma by the row of the code. The percentage rows take
    // the deviation in per cent of |norma| and never divide by 0: against a norma of 0 only the
    // value 0 is in norm.
    bool IsInNorm() const;
    // "в норме!" or "не в норме!".
    std::wstring GetNormText() const;

    int GetGroup() const override { return 8; }
    // 3 in norm, 4 out of it.
    int GetSeverity() const override;
    // The type name followed by the comments.
    std::wstring GetFullTypeText() const override;
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetRestrictionText() const override { return std::wstring(); }
    std::wstring GetCommentText() const override { return std::wstring(); }
    // Codes 29 and 30 always; 44 and 45 when SHOW_CONTROL_SECTION_SKO is "Да"; others never.
    bool IsVisible() const override;
    bool IsVisibleSecondary() const override { return false; }
};
