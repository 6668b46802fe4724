#pragma once

// One rated section of a trip: the part of an a-priori kilometre that lies in one distance (ПЧ)
// and administrative division and was covered by the ride. It holds a kilometre record that
// collects the section's oversteps and scores and grades them, the parts of the section that are
// not rated (crossovers to a side way, some temporary restrictions) and the notes the tables and
// the measurement database show.

#include "calclib/oversteps/livekmdata.h"
#include "t6flib/coords/interval.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VAprinfoDistRecord;
class VAprinfoDivisionRecord;
class VAprinfoKmRecord;
class VBasicOverstep;
class VOverstepAnalysis;
class VSituation;

class VRatedKm
{
public:
    using VOverstepPtr = VLiveKmData::VOverstepPtr;
    using VCodeSet = VLiveKmData::VCodeSet;

    // The upper end of the relative range of a kilometre's last section: the largest
    // single-precision value, so that the section is open upwards.
    static constexpr double OPEN_END = 3.4028234663852886e38;

    // A section of the kilometre over the division record (with a distance that has divisions)
    // or over the distance record, both already cut to the kilometre and the ride. The kilometre
    // record gives the number and the start the relative range counts from; its kilometre record
    // is made from the situation, which is read here only.
    VRatedKm(const VAprinfoKmRecord& km, const VAprinfoDistRecord& distance, const VAprinfoDivisionRecord& division,
             const VSituation& situation, int instruction);
    VRatedKm(const VAprinfoKmRecord& km, const VAprinfoDistRecord& distance, const VSituation& situation,
             int instruction);
    // A section of a kilometre record of the detection pipeline: a copy of the record over its
    // whole extent, noted overstep by overstep.
    explicit VRatedKm(const VLiveKmData& record);

    // Marks a part of the section, in absolute coordinates, as not rated. Overlapping parts are
    // merged into one, so no metre is taken off twice.
    void AddExcludedInterval(const lix::interval<double>& range);
    // Puts a stored overstep into the section: a copy is added to the kilometre record unless it
    // is skipped; an overstep corrected by hand marks the section corrected.
    void AddOverstep(const VOverstepAnalysis& overstep);
    // The same, but the kilometre record keeps the overstep itself rather than a copy, except in a
    // kilometre that is not rated, whose exclusion must not reach the caller's overstep.
    void AddStoredOverstep(const boost::shared_ptr<VOverstepAnalysis>& overstep);
    // Puts the overstep itself into the kilometre record unless it is skipped.
    void AddOverstep(const VOverstepPtr& overstep);
    // An excluded overstep, or one whose centre lies in a part not rated, is skipped and counted.
    bool IsSkipped(const VBasicOverstep& overstep);
    // Appends the overstep's note when it restricts speed or, under "УТН-436/р", is of a kind the
    // tables list.
    void AddNote(const VBasicOverstep& overstep);

    // The section gets the ride's part of its range and, as a kilometre's last section, the open
    // upper end of its relative range.
    void SetRatedRange(const lix::interval<double>& range) { ratedRange = range; }
    void OpenUpwards() { relativeRange.end = OPEN_END; }
    // An overstep corrected by hand belongs to the section, rated or not.
    void MarkCorrected() { hasCorrections = true; }

    std::int32_t GetKmNumber() const { return km; }
    const lix::interval<double>& GetRelativeRange() const { return relativeRange; }
    const lix::interval<double>& GetRange() const { return range; }
    const lix::interval<double>& GetRatedRange() const { return ratedRange; }
    // The parts not rated, absolute, in ascending order, none overlapping another.
    const std::vector<lix::interval<double>>& GetExcluded() const { return excluded; }
    const std::wstring& GetRoadCode() const { return roadCode; }
    const std::wstring& GetRoadName() const { return roadName; }
    const std::wstring& GetPchCode() const { return pchCode; }
    const std::wstring& GetPchuCode() const { return pchuCode; }
    const std::wstring& GetPdCode() const { return pdCode; }
    const std::wstring& GetPdbCode() const { return pdbCode; }
    // The administrative units of the section as the tables show them.
    const std::wstring& GetAdminText() const { return adminText; }
    bool HasCorrections() const { return hasCorrections; }
    const VLiveKmData& GetKmData() const { return kmData; }
    // Oversteps skipped as excluded, and as lying in a part not rated.
    int GetExcludedCount() const { return excludedCount; }
    int GetExcludedPartCount() const { return excludedPartCount; }
    // Under "ГН-617" a restricting overstep lay under a temporary restriction that does not cover it.
    bool HasTempCover() const { return tempCover; }
    const std::vector<std::wstring>& GetNotes() const { return notes; }

    // Lengths: the range; the ride's part less the parts not rated; that part of the kilometre's
    // weight length, to 3 decimals (0 for an empty range).
    double GetLength() const { return range.length(); }
    double GetRatedLength() const;
    double GetWeight() const;

    // Amounts of the not excluded oversteps (GetAmountIf: of all the predicate accepts).
    int GetAmount(std::uint32_t code, std::uint64_t degree) const { return kmData.GetAmount(code, degree); }
    int GetAmountByDegree(std::uint64_t degree) const { return kmData.GetAmountOfDegree(degree); }
    int GetAmountIf(const std::function<bool(const VOverstepPtr&)>& predicate) const
    {
        return kmData.GetAmountIf(predicate);
    }
    int GetRestrictingAmount(std::uint32_t code) const { return kmData.GetRestrictingAmount(code); }
    // Penalty points of the code, of every degree for degree 0; excluded oversteps included.
    int GetPenaltySum(std::uint32_t code, std::uint64_t degree) const;

    // Per speed category the lowest restriction of the main, curve and extra sets (the main and
    // curve sets); empty without a restricting overstep there.
    VSpeeds GetRestriction() const;
    VSpeeds GetMainCurveRestriction() const;

    // The notes one per line, "сумм" for a grade 2 without notes, and the length not rated.
    std::wstring GetRestrictionText() const;
    // "Н", "У", "Х", "О" for the grades 2 to 5, else "-".
    std::wstring GetGradeText() const;

    // One row of the kilometre table: 15 cells, 19 with the positions.
    std::wstring GetHtmlRow(bool withPositions) const;

private:
    // The stored overstep's rules; `shared` is the caller's own pointer to it, or null for a copy.
    void AddStored(const VOverstepAnalysis& overstep, const boost::shared_ptr<VOverstepAnalysis>* shared);

    VRatedKm(const VAprinfoKmRecord& km, const VAprinfoDistRecord& distance, const lix::interval<double>& range,
             const VSituation& situation, int instruction);

    std::int32_t km = 0;
    lix::interval<double> relativeRange;
    lix::interval<double> range;
    lix::interval<double> ratedRange;
    std::vector<lix::interval<double>> excluded;
    std::wstring roadCode;
    std::wstring roadName;
    std::wstring pchCode;
    std::wstring pchuCode = L"0";
    std::wstring pdCode = L"0";
    std::wstring pdbCode = L"0";
    std::wstring adminText;
    bool hasCorrections = false;
    VLiveKmData kmData;
    int excludedCount = 0;
    int excludedPartCount = 0;
    bool tempCover = false;
    std::vector<std::wstring> notes;
};
