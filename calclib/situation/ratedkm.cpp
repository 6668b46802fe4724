/*
 * Collects the oversteps of one rated section and derives from them its notes, penalties and speed
 * restriction, beside its rated length and weight. An overstep first passes the check for
 * exclusion and unrated parts, then goes into the kilometre data, and last leaves a note if its
 * code and the instruction call for one. Unrated parts have to be set before the oversteps: one
 * added later shortens the rated length but does not take back what is stored. Lengths, weight and
 * restrictions are worked out anew at each call, while the notes stand in the order of adding.
 */
#include "calclib/situation/ratedkm.h"

#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/kmrecord.h"
#include "calclib/norms/kmscorecounter.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/situation/situation.h"

#include "baselib/math/numeric.h"
#include "baselib/tables/overstepgroups.h"
#include "baselib/text/classicformat.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// Codes whose note gives the value without the length.
bool IsNotedWithoutLength(std::uint32_t code)
{
    return code == 56 || code == 59 || code == 21 || code == 22;
}

// Codes that "УТН-436/р" notes whether they restrict speed or not (90 only with points).
bool IsNotedUnder436(const VBasicOverstep& overstep)
{
    switch (overstep.GetCode())
    {
    case 88:
    case 89:
    case 21:
    case 22:
    case 4:
    case 20101:
    case 20100:
        return true;
    case 90:
        return overstep.GetPenalty() > 0;
    default:
        return false;
    }
}

// Per category the lower speed; a category only one side has is taken from it.
VSpeeds LowerOfBoth(const VSpeeds& a, const VSpeeds& b)
{
    // Speeds of 80 and 60 in one category give 60. A category with no speed on either side stays
    // unset.
    VSpeeds result = a;
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (b.HasSpeed(c) && (!result.HasSpeed(c) || b.GetSpeed(c) < result.GetSpeed(c)))
            result.SetSpeed(c, b.GetSpeed(c));
    return result;
}

}  // namespace

// The relative range is measured from the kilometre's base: 5300 to 5800 in a kilometre based at
// 5000 becomes 300 to 800. The whole range counts as rated until a narrower one is set.
VRatedKm::VRatedKm(const VAprinfoKmRecord& km, const VAprinfoDistRecord& distance,
                   const lix::interval<double>& range, const VSituation& situation, int instruction)
    : km(km.km), relativeRange(range.begin - km.base, range.end - km.base), range(range), ratedRange(range),
      roadCode((ClassicFormat(L"%d") % distance.roadCode).str()), roadName(distance.roadName),
      pchCode(distance.pchCode), kmData(km.km, range.begin, situation, instruction)
{
}

VRatedKm::VRatedKm(const VAprinfoKmRecord& km, const VAprinfoDistRecord& distance,
                   const VAprinfoDivisionRecord& division, const VSituation& situation, int instruction)
    : VRatedKm(km, distance, lix::interval<double>(division.base, division.end), situation, instruction)
{
    pchuCode = division.pchuCode;
    pdCode = division.pdCode;
    pdbCode = division.pdbCode;
    adminText = division.GetFullName(L" ");
}

VRatedKm::VRatedKm(const VAprinfoKmRecord& km, const VAprinfoDistRecord& distance, const VSituation& situation,
                   int instruction)
    : VRatedKm(km, distance, lix::interval<double>(distance.base, distance.end), situation, instruction)
{
    // The three division codes are not filled here, so a filter that names one of them does not
    // select such a section.
    adminText = distance.GetShortName();
}

VRatedKm::VRatedKm(const VLiveKmData& record)
    : km(record.km), relativeRange(record.start_m, record.start_m + record.GetAbsLength()),
      range(record.GetAbsBegin(), record.GetAbsEnd()), ratedRange(range),
      adminText(record.GetAdminSectionText()), kmData(record)
{
    // The copied data already holds these oversteps, and adding them again would count them twice.
    // Only the notes and the count of excluded ones are made up here.
    for (std::size_t i = 0; i < kmData.GetOverstepCount(); ++i)
    {
        const VBasicOverstep& overstep = *kmData.GetOverstep(i);
        if (!IsSkipped(overstep))
            AddNote(overstep);
    }
}

void VRatedKm::AddExcludedInterval(const lix::interval<double>& part)
{
    if (!part.is_valid())
        return;
    excluded.push_back(part);
    // The merge below compares each interval with the last merged one alone, which finds every
    // overlap only if they are sorted by their begin.
    std::sort(excluded.begin(), excluded.end(),
              [](const lix::interval<double>& a, const lix::interval<double>& b) { return a.begin < b.begin; });
    // The union: each interval that overlaps the one before it is taken into that one.
    std::vector<lix::interval<double>> merged;
    for (const lix::interval<double>& next : excluded)
    {
        // 100 to 200, 150 to 300 and 300 to 400 become 100 to 300 and 300 to 400. Touching
        // intervals may stay apart, but overlapping ones would be subtracted twice in
        // GetRatedLength.
        if (!merged.empty() && next.begin < merged.back().end)
            merged.back() = merged.back().hull(next);
        else
            merged.push_back(next);
    }
    excluded = std::move(merged);
}

void VRatedKm::AddOverstep(const VOverstepAnalysis& overstep)
{
    AddStored(overstep, nullptr);
}

void VRatedKm::AddStoredOverstep(const boost::shared_ptr<VOverstepAnalysis>& overstep)
{
    AddStored(*overstep, &overstep);
}

void VRatedKm::AddStored(const VOverstepAnalysis& overstep, const boost::shared_ptr<VOverstepAnalysis>* shared)
{
    // Noted before the skip test, so a correction counts even if the overstep itself is not rated.
    if (overstep.IsCorrected())
        hasCorrections = true;
    if (IsSkipped(overstep))
        return;
    // A kilometre that is not rated excludes what it is given: that must be a copy, never the
    // caller's overstep.
    const VOverstepPtr kept = shared != nullptr && !kmData.ExcludesOnAdding(overstep)
                                  ? VOverstepPtr(*shared)
                                  : boost::make_shared<VOverstepAnalysis>(overstep);
    kmData.AddOverstep(kept);
    // The note is taken from the stored object, not from the argument, since adding may have
    // changed the copy.
    AddNote(*kept);
}

void VRatedKm::AddOverstep(const VOverstepPtr& overstep)
{
    if (IsSkipped(*overstep))
        return;
    // The caller's own object is stored without asking ExcludesOnAdding, so a change made to it on
    // adding is seen by the caller.
    kmData.AddOverstep(overstep);
    AddNote(*overstep);
}

// Not a plain question: each hit raises a counter, so it must be called once per overstep. An
// excluded overstep inside an unrated part raises only the first counter.
bool VRatedKm::IsSkipped(const VBasicOverstep& overstep)
{
    if (overstep.IsExcluded())
    {
        ++excludedCount;
        return true;
    }
    // The parts not rated are absolute, like the centre: one reference for every section of a
    // kilometre, however it is split.
    const double x = overstep.GetAbsCoord();
    const auto holds = [x](const lix::interval<double>& part) { return part.contains(x); };
    if (std::any_of(excluded.begin(), excluded.end(), holds))
    {
        ++excludedPartCount;
        return true;
    }
    return false;
}

void VRatedKm::AddNote(const VBasicOverstep& overstep)
{
    const std::uint32_t code = overstep.GetCode();
    if (code == 76)
        return;
    const bool restricting = overstep.HasRestriction() && IsRestrictingGroupCode(code);
    // One such overstep is enough to set the flag, and later ones do not take it back here.
    if (restricting && kmData.GetInstruction() == INSTRUCTION_GN617 && overstep.HasTempSpeeds() &&
        !overstep.HasTempRestriction())
        tempCover = true;
    // An overstep that does not restrict speed leaves a note only under "УТН-436/р", and there
    // only for the codes listed above.
    if (!restricting && !(kmData.GetInstruction() == INSTRUCTION_436 && IsNotedUnder436(overstep)))
        return;

    // Appended piece by piece: a stream per overstep cost more than the rest of the rating.
    const int metre = static_cast<int>(overstep.GetWayCoord().m);
    // Integer division numbers the hundreds of metres from 1: metres 0 to 99 give 1, 100 gives 2
    // and 950 gives 10.
    std::wstring note = L"пк" + std::to_wstring((metre + 100) / 100);
    const std::wstring restriction = overstep.GetRestrictionText();
    if (!restriction.empty())
        note += L" V=" + restriction;
    note += L" " + overstep.GetFullTypeText();
    // The length is written only behind a value, so an overstep without a positive value shows
    // neither.
    if (overstep.GetValue() > 0)
    {
        note += L" " + overstep.GetValueText();
        if (overstep.GetLength() > 0 && !IsNotedWithoutLength(code))
            note += L"/" + overstep.GetLengthText();
    }
    note += L" " + overstep.GetComment();
    notes.push_back(std::move(note));
}

double VRatedKm::GetRatedLength() const
{
    double length = ratedRange.length();
    for (const lix::interval<double>& part : excluded)
    {
        // An unrated part may reach beyond the rated range, and only the common piece counts: 5400
        // to 6000 less a part of 5300 to 5500 leaves 600 - 100 = 500.
        const lix::interval<double> common = part.intersect(ratedRange);
        if (common.is_valid())
            length -= common.length();
    }
    return std::max(length, 0.0);
}

double VRatedKm::GetWeight() const
{
    const double ratingLength = kmData.GetWeightLength();
    // A section of no length, or a weight length that is zero or NaN, weighs nothing instead of
    // dividing by it.
    if (range.length() == 0 || !(ratingLength > 0))
        return 0;
    // 333.4 over a weight length of 1000 gives 0.333.
    return RoundTo(GetRatedLength() / ratingLength, 3);
}

int VRatedKm::GetPenaltySum(std::uint32_t code, std::uint64_t degree) const
{
    int sum = 0;
    for (std::size_t i = 0; i < kmData.GetOverstepCount(); ++i)
    {
        const VBasicOverstep& overstep = *kmData.GetOverstep(i);
        // Degree 0 stands for any degree.
        if (overstep.IsOfCode(code) && (degree == 0 || overstep.GetDegree() == degree))
            sum += overstep.GetPenalty();
    }
    return sum;
}

VSpeeds VRatedKm::GetRestriction() const
{
    // The lowest speed per category over the main, curve and extra codes; a group without a speed
    // in a category does not affect it.
    return LowerOfBoth(GetMainCurveRestriction(), kmData.GetCategoryRestriction(EXTRA_CATEGORY_CODES));
}

VSpeeds VRatedKm::GetMainCurveRestriction() const
{
    return LowerOfBoth(kmData.GetCategoryRestriction(MAIN_CATEGORY_CODES),
                       kmData.GetCategoryRestriction(CURVE_CATEGORY_CODES));
}

std::wstring VRatedKm::GetRestrictionText() const
{
    std::wostringstream text;
    text.imbue(std::locale::classic());
    for (std::size_t i = 0; i < notes.size(); ++i)
        text << (i == 0 ? L"" : L"\n") << notes[i];
    // Grade 2 with no noted overstep would otherwise leave the text without a reason.
    if (notes.empty() && kmData.GetGrade() == 2)
        text << L"сумм";
    const double rated = GetRatedLength();
    // Only a partly rated section gets this line: 600 rated of 1000 adds "искл. участок 400 м",
    // while a fully rated or wholly unrated one adds nothing.
    if (rated > 0 && rated < GetLength())
    {
        // The text can still be empty here, and then the line must not begin with a break.
        if (!text.str().empty())
            text << L"\n";
        text << L"искл. участок " << std::fixed << std::setprecision(0) << GetLength() - rated << L" м";
    }
    return text.str();
}

std::wstring VRatedKm::GetGradeText() const { return GradeMark(kmData.GetGrade()); }
