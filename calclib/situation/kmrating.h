#pragma once

// The rating of a trip by the a-priori kilometres: the covered part of the way cut into rated
// sections (one per kilometre, distance and division), the parts not rated taken out, every
// stored overstep put into its section, and the sums the reports ask of a selection of sections.
// The rating keeps a situation of its own a-priori information: building it never touches the
// process-wide situation, so it may run beside a processing chain.

#include "calclib/situation/ratedkm.h"
#include "calclib/situation/situation.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VAprinfo;
class VBasicOverstep;
class VOverstepAnalysis;
class VSidewayList;
template <class T>
class VTemplateParameter;

// Overstep codes of the table columns: the main geometry ones and all the others counted.
extern const VLiveKmData::VCodeSet TableMainCodes;
extern const VLiveKmData::VCodeSet TableOtherCodes;

class VKmRating
{
public:
    // An empty rating by the instruction (1 "ГН-515", 2 "УТН-436/р", 3 "ГН-617") over the
    // situation of the a-priori information.
    VKmRating(const VAprinfo& aprinfo, int instruction);

    // Cuts the ride's range of the coordinate parameter (first to last frame, either direction)
    // into sections and takes out the crossovers to a side way and, under "ГН-617", the
    // temporary restrictions of reasons 3 to 7. Starts from no sections; selects all of them.
    void Build(const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo, const VSidewayList& sideways);

    // Puts a stored overstep into the first section holding its centre; an overstep outside
    // every section is logged as a warning and not rated.
    void AddOverstep(const VOverstepAnalysis& overstep);
    // As that, but the section keeps the overstep itself where it leaves it unchanged (see
    // VRatedKm::AddStoredOverstep): no copy per overstep and rating.
    void AddStoredOverstep(const boost::shared_ptr<VOverstepAnalysis>& overstep);
    // The same with the overstep itself; excluded ones are ignored, corrections not looked at.
    void AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);

    // The selection: all sections in way order, or those whose codes equal every non-empty text.
    void ResetIndex();
    void Filter(const std::wstring& roadCode, const std::wstring& pchCode, const std::wstring& pchuCode,
                const std::wstring& pdCode, const std::wstring& pdbCode);
    std::size_t GetKmCount() const { return index.size(); }
    // std::out_of_range beyond the selection.
    const VRatedKm& GetKm(std::size_t i) const { return kms.at(index.at(i)); }

    int GetInstruction() const { return instruction; }
    const VSituation& GetSituation() const { return situation; }

    // Sums over the selection.
    double GetTotalWeight() const;
    double GetGradeWeight(int grade) const;
    // The weight of the sections with a speed restriction: under "УТН-436/р" of the main set,
    // with the flags also of the curve and the extra set; else of any overstep.
    double GetRestrictedWeight(bool withCurves, bool withExtra) const;
    int GetAmount(const VLiveKmData::VCodeSet& codes, std::uint64_t degree) const;
    // The scores (mode 2: with the curve and extra scores) per weight, truncated; 0 without weight.
    int GetAverageScore(int mode) const;

    // The kilometre table's head (with the position columns or without) and the distance
    // summary's table opening and one row over the selection; mode is the trip's instruction.
    std::wstring GetTableHead(bool withPositions) const;
    std::wstring GetSummaryHead() const;
    std::wstring GetSummaryRow(const std::wstring& label, int mode) const;

private:
    // The stored overstep's rules; `shared` is the caller's own pointer to it, or null for a copy.
    void AddStored(const VOverstepAnalysis& overstep, const boost::shared_ptr<VOverstepAnalysis>* shared);
    // The first section whose range holds x; null when none does.
    VRatedKm* FindSection(double x);

    VSituation situation;
    std::vector<VRatedKm> kms;
    std::vector<std::size_t> index;
    int instruction;
};
