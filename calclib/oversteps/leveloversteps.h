#pragma once

// The overstep kinds of the cross level (the height difference of the rails) and of the rail cant
// (the inclination of one rail). Cant values are kept as 100/n for a cant of 1/n and shown as the
// gradient text "1/n".

#include "calclib/oversteps/basicoverstep.h"
// VRunPosition, the position of a kind taken from its run.
#include "calclib/oversteps/gaugeoversteps.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>

class VExcess;
struct VPoint;

// A level deviation of a degree. Keeps its run, so that an evaluation after the run has grown
// sees all its samples.
class VLevelOverstep : public VBasicOverstep
{
public:
    // Type 9 with the degree; evaluated once with the situation.
    VLevelOverstep(const boost::shared_ptr<VExcess>& run, std::uint64_t degree, const VSituation& situation);

    // Fills position, value, length, speeds, restriction, the close-to-upper flag and the
    // comments from the whole run; may be called again after the run was appended to.
    void Evaluate(const VSituation& situation);
    // The run it was made of; a merge appends a neighbour's run to it before evaluating again.
    const boost::shared_ptr<VExcess>& GetRun() const { return run; }

    int GetGroup() const override { return 1; }
    // Degree 4: 1; else the length in tens of metres (twenties under "УТН-436/р"), rounded up
    // under "ГН-617" and to nearest otherwise.
    int GetAmount() const override;
    int GetPenalty() const override;
    std::wstring GetExtraText() const override;

private:
    void RestrictUnder617();
    void RestrictUnderOthers(const VSituation& situation);

    boost::shared_ptr<VExcess> run;

    friend class VRunPosition;
};

// A level beyond 150 mm; the level-150 detector fills it.
class VLevel150Overstep : public VBasicOverstep
{
public:
    // Type 84; keeps the run.
    explicit VLevel150Overstep(const boost::shared_ptr<VExcess>& run);

    // Fills every field from the whole run: beyond 150 mm every speed is restricted to 0,
    // otherwise it is excluded as close to the limit.
    void Recalculate(const VSituation& situation);
    // Takes the other's samples into the run and fills the overstep again.
    void Join(const VLevel150Overstep& other, const VSituation& situation);

    int GetGroup() const override { return 1; }
    // 100 when it restricts speed, else 0; 0 when excluded.
    int GetPenalty() const override;

protected:
    boost::shared_ptr<VExcess> run;

    friend class VRunPosition;
};

// A level beyond 75 mm: the track is closed, every category restricted to 0.
class VLevel75Overstep : public VBasicOverstep
{
public:
    VLevel75Overstep(const VExcess& run, const VSituation& situation);

    int GetGroup() const override { return 1; }
    // 100 unless excluded, whatever the degree.
    int GetPenalty() const override;

    friend class VRunPosition;
};

// An elevation on a straight: always excluded as close to the limit.
class VLevelOnStraightOverstep : public VBasicOverstep
{
public:
    VLevelOnStraightOverstep(const VExcess& run, const VSituation& situation);

    int GetGroup() const override { return 1; }
    std::wstring GetDegreeText() const override { return std::wstring(); }

    friend class VRunPosition;
};

// An elevation against the curve: beyond 40 mm over more than 5 m the track is closed, beyond
// 20 mm it allows 15 km/h, otherwise it is marked "?".
class VReverseLevelOverstep : public VBasicOverstep
{
public:
    VReverseLevelOverstep(const VExcess& run, const VSituation& situation);

    int GetGroup() const override { return 1; }
    // 100 when it restricts speed, else 0; 0 when excluded.
    int GetPenalty() const override;

    friend class VRunPosition;
};

// An elevation where the passport has none. Excluded as close to the limit when the passport
// level norm does not hold or it is shorter than 20 m.
class VPassportLevelOverstep : public VBasicOverstep
{
public:
    VPassportLevelOverstep(const VExcess& run, const VSituation& situation);

    int GetGroup() const override { return 1; }
    std::wstring GetDegreeText() const override { return std::wstring(); }

    friend class VRunPosition;
};

// The type codes of one cant kind: plain and ">85" for each rail, and the code of any other side.
struct VCantCodes
{
    std::uint32_t left;
    std::uint32_t leftAbove85;
    std::uint32_t right;
    std::uint32_t rightAbove85;
    std::uint32_t other;
};

// A run of one rail's cant outside its norm; the rail side is -1 left, 1 right. The ">85" codes
// mark a working level norm above 85 mm on the rail that is not the alignment thread.
class VRailCantOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 2; }
    int GetSeverity() const override { return 0; }
    double GetExtraValue() const override { return extraValue; }
    std::wstring GetValueText() const override;
    double GetWorkLevelNorm() const { return workLevelNorm; }

protected:
    VRailCantOverstep(const VExcess& run, std::int32_t railSide, const VSituation& situation, const VCantCodes& codes);

    // The working level norm is above 85 mm on the rail that does not carry the alignment.
    bool above85OffThread = false;
    double extraValue = 0;
    double workLevelNorm = 0;

    friend class VRunPosition;
};

// Cant: excluded as close to the limit, scored by its length in fours of metres.
class VCantingOverstep : public VRailCantOverstep
{
public:
    VCantingOverstep(const VExcess& run, std::int32_t railSide, const VSituation& situation);

    int GetAmount() const override;
    bool IsVisible() const override { return true; }
};

// Cant of the rail under load (НПК): kept, never shown.
class VNPKOverstep : public VRailCantOverstep
{
public:
    VNPKOverstep(const VExcess& run, std::int32_t railSide, const VSituation& situation);

    bool IsVisible() const override { return false; }
};

// The codes of one summary kind: plain and ">85" for each rail, and the member code that makes a
// summary ">85".
struct VCantSummaryCodes
{
    std::uint32_t left;
    std::uint32_t leftAbove85;
    std::uint32_t memberLeftAbove85;
    std::uint32_t right;
    std::uint32_t rightAbove85;
    std::uint32_t memberRightAbove85;
};

// A summary over a series of one rail's cant oversteps in coordinate order, at least one.
class VCantSummaryOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 2; }
    std::wstring GetValueText() const override;
    bool IsVisible() const override { return true; }
    std::int32_t GetRailSide() const { return railSide; }

protected:
    VCantSummaryOverstep(const std::deque<boost::shared_ptr<VRailCantOverstep>>& series, const VSituation& situation,
                         const VCantSummaryCodes& codes);

    std::int32_t railSide = 0;
};

class VSummaryCantingOverstep : public VCantSummaryOverstep
{
public:
    // Codes 79/1079 left, 80/1080 right; the ">85" ones carry the comment ">85 мм".
    VSummaryCantingOverstep(const std::deque<boost::shared_ptr<VRailCantOverstep>>& series,
                            const VSituation& situation);

    int GetSeverity() const override { return 4; }
};

class VSummaryNPKOverstep : public VCantSummaryOverstep
{
public:
    // Codes 106/1106 left, 107/1107 right.
    VSummaryNPKOverstep(const std::deque<boost::shared_ptr<VRailCantOverstep>>& series, const VSituation& situation);

    int GetSeverity() const override { return 0; }
};

// The control value of a section of one rail's cant samples: the statistic, in hundredths of the
// stored form, over the first to the last sample; no speeds.
class VControlCantOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 4; }
    std::wstring GetValueText() const override;
    std::wstring WriteComments() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetRestrictionText() const override { return std::wstring(); }

protected:
    VControlCantOverstep(const std::deque<VPoint>& section, double statistic, std::int32_t railSide,
                         const VSituation& situation, std::uint32_t leftCode, std::uint32_t rightCode);
};

// Codes 10001 left, 10002 otherwise.
class VControlCantingOverstep : public VControlCantOverstep
{
public:
    VControlCantingOverstep(const std::deque<VPoint>& section, double statistic, std::int32_t railSide,
                            const VSituation& situation);
};

// Codes 10003 left, 10004 otherwise.
class VControlNPKOverstep : public VControlCantOverstep
{
public:
    VControlNPKOverstep(const std::deque<VPoint>& section, double statistic, std::int32_t railSide,
                        const VSituation& situation);
};
