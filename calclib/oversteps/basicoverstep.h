#pragma once

// The base record of every overstep (a deviation of the track from its norms) and of the service
// records that travel the same road. Kinds fill the members in their constructors, call Bind for
// the a-priori context at the centre and are read afterwards only through the virtual operations,
// so that a list of mixed kinds can be described, rated, drawn and stored without knowing them.

#include "baselib/math/interval.h"
#include "baselib/signal/point.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class VCurveCalc;
class VSituation;

// The set speeds as text: the short form under "УТН-436/р", else the ordinary one.
std::wstring SpeedsToText(const VSpeeds& speeds);
// "120/80" of the passenger and freight speeds; with a high-speed category "140/90/200/-/-" of
// the categories 0, 1, 4, 6 and 5. A missing speed reads "-".
std::wstring SpeedsToSlashText(const VSpeeds& speeds);
// The restriction speeds of the export tables: the slash text above.
inline std::wstring FormatRestrictionSpeeds(const VSpeeds& speeds)
{
    return SpeedsToSlashText(speeds);
}

// Whole metres, halves upwards: the positions and lengths of oversteps.
double RoundMetres(double x);
// The length of an overstep from start to end: |end - start| in whole metres, halves upwards,
// and at least 1.
double GetOverstepLength(double start, double end);

class VBasicOverstep
{
public:
    // Every number 0, every flag false, every text, list and speed set empty.
    VBasicOverstep() = default;
    VBasicOverstep(const VBasicOverstep&) = default;
    VBasicOverstep& operator=(const VBasicOverstep&) = default;

    // The operations are declared in the order of their slots; kinds override them by name.
    virtual ~VBasicOverstep() = default;
    // Copies the a-priori context at the rounded centre and over the rounded extent.
    virtual void Bind(const VSituation& situation);

    // Coordinates rounded to whole metres (floor of x + 0.5).
    virtual double GetStart() const;
    virtual double GetEnd() const;
    // [smaller, larger] of the rounded ends, both bounds inclusive.
    virtual VInterval GetRange() const;
    virtual std::uint32_t GetDpp() const { return dpp; }
    virtual std::uint32_t GetStartDpp() const { return startDpp; }
    virtual std::uint32_t GetEndDpp() const { return endDpp; }
    virtual std::int32_t GetPprKadrCode() const { return pprKadrCode; }
    virtual std::int32_t GetPprFileCode() const { return pprFileCode; }
    virtual double GetLatitude() const { return latitude; }
    virtual double GetLongitude() const { return longitude; }
    virtual double GetAltitude() const { return altitude; }
    virtual double GetTime() const { return time; }
    virtual double GetStartLatitude() const { return startLatitude; }
    virtual double GetStartLongitude() const { return startLongitude; }
    virtual double GetStartAltitude() const { return startAltitude; }
    virtual double GetEndLatitude() const { return endLatitude; }
    virtual double GetEndLongitude() const { return endLongitude; }
    virtual double GetEndAltitude() const { return endAltitude; }
    virtual std::int32_t GetSide() const { return side; }
    virtual double GetLeftValue() const { return leftValue; }
    virtual double GetRightValue() const { return rightValue; }
    virtual double GetExtraValue() const { return 0.0; }
    virtual double GetAbsCoord() const;
    virtual double GetAbsCoordExact() const { return absCoord; }
    virtual const VWayCoord& GetWayCoord() const { return wayCoord; }
    virtual double GetValue() const { return value; }
    virtual double GetLength() const { return length; }
    virtual double GetNorma() const { return norma; }

    virtual void SetDegree(std::uint64_t newDegree) { degree = newDegree; }
    virtual std::uint64_t GetDegree() const { return degree; }
    // 0 excluded; 4 with a restriction, above degree 2, or at degree 2 close to its upper bound; else 3.
    virtual int GetSeverity() const;
    virtual bool IsCloseToUpper() const { return closeToUpper; }
    virtual bool IsCloseToUnsafe() const { return closeToUnsafe; }
    // One line: way coordinate, centre, type, degree, value, length, extra, restriction, comments.
    // Empty parts keep their separating blanks; the stored form derives the identity from it.
    virtual std::wstring GetDescription() const;
    // A comment is kept once; adding an equal text again changes nothing.
    virtual void AddComment(const std::wstring& text);
    virtual std::wstring WriteComments() const;
    // Prefix parts are kept in order, repeats included.
    virtual void AddPrefix(const std::wstring& text);
    virtual std::wstring WritePrefix() const;
    virtual std::wstring JoinComments(const std::wstring& separator) const;
    // The comments joined by tabs, as they are stored.
    virtual std::wstring GetComment() const;
    // An equal comment, or with asPattern a comment that the ECMAScript pattern matches whole.
    virtual bool HasComment(const std::wstring& text, bool asPattern) const;
    // The first comment the pattern matches whole; empty when none.
    virtual std::wstring FindComment(const std::wstring& pattern) const;

    // Relations of the closed extents [min(start, end), max(start, end)]; touching extents
    // intersect, and the distances of intersecting oversteps are 0.
    virtual bool Intersects(const VBasicOverstep& other) const;
    virtual bool IsCloseTo(const VBasicOverstep& other, double distance) const;
    // Within the debug distance WAVE_SELECTOR_DISTANCE.
    virtual bool IsNear(const VBasicOverstep& other) const;
    // Between the rounded centres.
    virtual double GetCentreDistance(const VBasicOverstep& other) const;
    // The smallest and the largest of the distances between an end of each extent.
    virtual double GetDistance(const VBasicOverstep& other) const;
    virtual double GetMaxDistance(const VBasicOverstep& other) const;

    virtual bool IsOfCode(std::uint32_t code) const { return GetCode() == code; }
    // The code of the type table: the low 16 bits of the type, without the variant bits.
    virtual std::uint32_t GetCode() const;
    virtual std::uint32_t GetType() const { return type; }
    // Rating group of the kilometre score: 2 extra, 1 main or curve, 0 other codes.
    virtual int GetGroup() const;

    virtual const VSpeeds& GetSpeeds() const { return speeds; }
    virtual const VSpeeds& GetTempSpeeds() const { return tempSpeeds; }
    virtual const VSpeeds& GetRestriction() const { return restriction; }
    virtual void SetRestriction(const VSpeeds& speedLimits) { restriction = speedLimits; }
    // Not excluded, and the restriction holds an explicit speed of the category below the set one.
    virtual bool RestrictsSpeed(VSpeedCategory category) const;
    // A non-empty restriction lower than the set speeds in some category, where a missing speed
    // reads -1: a category the set speeds have and the restriction lacks counts as restricted.
    // The exclusion is not looked at.
    virtual bool HasRestriction() const;
    virtual bool HasTempRestriction() const;
    virtual bool HasTempSpeeds() const { return tempSpeeds.IsDefined(); }
    virtual int GetAmount() const { return 1; }
    virtual int GetPenalty() const { return 0; }
    virtual void Exclude(const std::wstring& reason);
    virtual bool IsExcluded() const { return isExcluded; }
    virtual void Unexclude();
    virtual const std::wstring& GetExclReason() const { return exclReason; }
    // Marks the value close to the unsafe limit with the comment "?"; excludes on request.
    virtual void MarkCloseToUnsafe(bool exclude);
    // Whether penalty points disagree with the degree and the restriction: points on degree 0 or 1
    // (then reset to 0), no points above degree 1, fewer than 100 points with a restriction.
    // A disagreement is logged as a debug line.
    virtual bool CheckPenalty(int& penalty) const;
    // The same check with a detailed debug line, only under "УТН-436/р"; else false, nothing changed.
    virtual bool VerifyPenaltyTable(int& penalty, int norm, int radius, int wear) const;
    virtual std::int32_t GetWayClass() const { return wayClass; }
    virtual double GetPassportRadius() const { return passportRadius; }
    virtual double GetPassportLevel() const { return passportLevel; }
    virtual bool IsOnSwitch() const { return onSwitch; }
    virtual std::uint64_t GetAdminIndex() const { return adminIndex; }
    // The ride's direction of movement and the car's orientation where the overstep was placed.
    std::int32_t GetMoveDirection() const { return moveDirection; }
    std::int32_t GetCarOrientation() const { return carOrientation; }

    virtual std::wstring GetMText() const;
    virtual std::wstring GetFullTypeText() const;
    virtual std::wstring GetTypeText() const;
    // Empty for degree 0 and for an excluded overstep.
    virtual std::wstring GetDegreeText() const;
    virtual std::wstring GetValueText() const;
    virtual std::wstring GetLengthText() const;
    virtual std::wstring GetExtraText() const { return std::wstring(); }
    // Empty without points and for an excluded overstep.
    virtual std::wstring GetPenaltyText() const;
    // "-" when the category has no set speed.
    virtual std::wstring GetSpeedText(VSpeedCategory category) const;
    virtual std::wstring GetSpeedsText() const;
    // "-" unless the category is restricted.
    virtual std::wstring GetRestrictionSpeedText(VSpeedCategory category) const;
    // The restricted categories with their speeds; empty without a restriction or when excluded.
    virtual std::wstring GetRestrictionText() const;
    virtual std::wstring GetCommentText() const;
    virtual std::wstring GetPrefix() const;
    // The centre time, day first, with milliseconds.
    virtual std::wstring GetTimeText() const;
    virtual std::wstring GetRoadName() const { return roadName; }
    virtual std::wstring GetRoadCode() const { return roadCode; }
    virtual std::wstring GetDirectionCode() const { return directionCode; }
    virtual std::wstring GetLineSpecializationText() const { return std::wstring(); }
    virtual std::wstring GetWayClassText() const;
    virtual std::wstring GetCarNumber() const { return carNumber; }
    virtual std::wstring GetWayName() const { return wayName; }
    virtual std::wstring GetPchNum() const { return pchNum; }
    virtual std::wstring GetKmText() const;
    virtual std::wstring GetMetreText() const;
    // "-" outside 1 <= radius < 50000.
    virtual std::wstring GetPassportRadiusText() const;
    // "-" for a level of exactly 0.
    virtual std::wstring GetPassportLevelText() const;
    virtual std::wstring GetOnSwitchText() const;
    // Degree 1 is shown only when SHOW_DEGREE1_GEOMETRY is "Да".
    virtual bool IsVisible() const;
    virtual bool IsVisibleSecondary() const;

protected:
    // The ends, the frame identities and the positions of a run or wave from its first, centre
    // and last sample; the overstep's own coordinate is left to the kind.
    void TakeSamplePositions(const VPoint& first, const VPoint& centre, const VPoint& last);
    // The same from a curve section: the ends and the centre at the coordinates of its first, last
    // and middle sample, the frame data of their speed-base curvature, no rail-profile frame.
    // Refuses an empty section as out of bounds.
    void TakeSectionPositions(const VCurveCalc& section, const VSituation& situation);
    // Under a test-run kind: the temporary speeds lowered by 5 km/h while the criterion holds
    // become the restriction when that lowered them, and the comment "о" is added.
    void RestrictForTestRun(const std::function<bool(const VSpeeds&)>& holds);

    // The three tests of the penalty checks; resets points on degree 0 or 1 to 0.
    bool FindPenaltyProblem(int& penalty) const;

    double start = 0;
    double end = 0;
    double absCoord = 0;
    VWayCoord wayCoord;
    std::uint32_t dpp = 0;
    std::uint32_t startDpp = 0;
    std::uint32_t endDpp = 0;
    std::int32_t pprKadrCode = 0;
    std::int32_t pprFileCode = 0;
    double startLatitude = 0;
    double startLongitude = 0;
    double startAltitude = 0;
    double endLatitude = 0;
    double endLongitude = 0;
    double endAltitude = 0;
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    // Seconds since 1970 with fraction.
    double time = 0;
    double leftValue = 0;
    double rightValue = 0;
    double value = 0;
    double length = 0;
    std::int32_t side = 0;
    // Bits 0-15 the code, bits 24, 25, 26 the variant marks "м", "ис", "гр".
    std::uint32_t type = 0;
    std::uint64_t degree = 0;
    bool closeToUpper = false;
    bool closeToUnsafe = false;
    VSpeeds speeds;
    VSpeeds tempSpeeds;
    // The speeds the overstep allows; starts as a copy of speeds and is lowered by the kind.
    VSpeeds restriction;
    // Vectors: most oversteps have neither, and an empty vector, unlike a deque, takes no memory.
    std::vector<std::wstring> comments;
    std::vector<std::wstring> prefix;
    bool isExcluded = false;
    std::wstring exclReason;

    // The a-priori context that Bind fills.
    std::wstring carNumber;
    std::wstring roadName;
    std::wstring roadCode;
    std::wstring directionCode;
    std::wstring wayName;
    std::wstring pchNum;
    bool onBridge = false;
    std::int32_t wayClass = 0;
    double norma = 0;
    double passportRadius = 0;
    double passportLevel = 0;
    bool prjRestricted = false;
    bool onSwitch = false;
    bool nearExpansionJoint = false;
    bool nearInsulatedJoint = false;
    // Set only by the pit kind.
    bool switchPointFlag = false;
    bool frogFlag = false;
    // The value of the subgrade record at the centre, 0 when none.
    std::uint8_t subgradeMark = 0;
    std::int32_t carOrientation = 0;
    std::int32_t moveDirection = 0;
    std::int32_t testRunKind = 0;
    std::int32_t tempSpeedReason = 0;
    // Km index in the low 32 bits, division index in the high ones; all ones when not found.
    std::uint64_t adminIndex = 0;
};

// The one-character mark of the exclusion reason that the diagnostics export writes beside it:
// "?", "У" or "~"; empty for any other reason, the empty one included.
std::wstring GetExclusionMark(const VBasicOverstep& overstep);
