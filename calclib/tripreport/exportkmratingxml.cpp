/*
 * Rates the kilometres of a trip and saves the result as one XML document: inspections with their
 * kilometres and oversteps by distance, then the scores of each kilometre, then the totals of the
 * division units. A single VKmRating serves all three parts. WriteDocument narrows it with Filter,
 * and the element writers read whatever is selected at that moment, so the order of Filter,
 * ResetIndex and the writers matters. The document is completed in memory before the output is
 * touched, so a failed rating or an empty list writes no file.
 */
#include "calclib/tripreport/exportkmratingxml.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "calclib/tripreport/tripkmrating.h"
#include "calclib/xml/xmlelementwriter.h"
#include "t6flib/files/filename.h"

#include <cstdint>
#include <string>

namespace {

// Returned as the failure text when the rating was built but holds no kilometre.
const wchar_t EMPTY_LIST[] = L"Список километров пуст";
const wchar_t CANNOT_OPEN[] = L"Не удалось открыть файл отчета";

// The speed categories of the overstep's attributes (passenger, freight, ПРГ, Тарвел, Мирена)
// and of the kilometre's (the first three).
constexpr VSpeedCategory OVERSTEP_CATEGORIES[] = {0, 1, 2, 4, 6};
// Runs parallel to OVERSTEP_CATEGORIES: entry i names category i in attributes such as
// speed_ogr_pass. Both arrays must keep the same length and order, and the kilometre's attributes
// rely on the first three entries.
constexpr const char* OVERSTEP_CATEGORY_NAMES[] = {"pass", "gruz", "prg", "tarvel", "mirena"};
// Speed of a category without restriction or without a set speed.
constexpr std::int32_t NO_LIMIT = 998;

// The restriction's speed of the category when it is below the set speed, else 998; a category
// without a set speed or without restriction is not restricted.
std::int32_t RestrictedSpeed(const VSpeeds& restriction, const VSpeeds& set, VSpeedCategory category)
{
    // Both sides are tested before any speed is read.
    if (!set.HasSpeed(category) || !restriction.HasSpeed(category))
        return NO_LIMIT;
    const std::int32_t speed = restriction.GetSpeed(category);
    // With a set speed of 120, a restriction to 60 gives 60, while one to 120 or 140 limits
    // nothing and gives 998.
    return speed < set.GetSpeed(category) ? speed : NO_LIMIT;
}

std::int32_t SetSpeed(const VSpeeds& set, VSpeedCategory category)
{
    return set.HasSpeed(category) ? set.GetSpeed(category) : NO_LIMIT;
}

// The count per inspected length; 0 without one.
double PerLength(double count, double length)
{
    // The test also keeps a zero length from putting an infinity or a NaN into the document.
    return length > 0 ? count / length : 0;
}

// The ride kinds: 0 and 1 as they are, any other 2.
int InspectionKind(int trailType)
{
    return trailType == 0 || trailType == 1 ? trailType : 2;
}

// The grade of a division unit from its inspected lengths by grade.
int UnitGrade(const VKmRating& rating)
{
    // Grade 2 lengths count against the unit. With 6 of grade 5, 3 of grade 4 and 1 of grade 2 the
    // score is (30 + 12 - 5) / 10 = 3.7, which gives grade 3. The bounds are strict, so exactly
    // 4.5 gives 4.
    const double score = PerLength(5 * rating.GetGradeWeight(5) + 4 * rating.GetGradeWeight(4) +
                                       3 * rating.GetGradeWeight(3) - 5 * rating.GetGradeWeight(2),
                                   rating.GetTotalWeight());
    if (score > 4.5)
        return 5;
    if (score > 3.8)
        return 4;
    if (score > 3)
        return 3;
    return 2;
}

// Everything the elements share: the trip's texts and the rating.
struct VExport
{
    VDataSet& dataSet;
    // Not const, because WriteDocument changes the selection through it even though it receives
    // the VExport as const.
    VKmRating& rating;
    int instruction;
    std::wstring tripDate;
    // The time of the stored OVRS3 parameter, which is distinct from the date of the trip.
    std::wstring ratingDate;
    VTime trip;
};

// The lengths, counts and average score are those of the current selection, so the rating must
// already be filtered to this distance.
void WriteInspection(VXmlElementWriter& xml, const VExport& e, const VAprinfoDistRecord& distance)
{
    const VKmRating& rating = e.rating;
    xml.Start("proverka");
    xml.Integer("dor_cod", distance.roadCode);
    xml.Text("date_prov", e.tripDate);
    xml.Integer("god", e.trip.year);
    xml.Integer("mes", e.trip.month);
    xml.Integer("vid_prov", InspectionKind(e.dataSet.GetTrailType()));
    xml.Text("npch", distance.pchCode);
    xml.Text("doroga", distance.roadName);
    xml.Text("num_vagon", DetectOptions().GetOption(L"VPS").GetValue());
    xml.Text("fio_chief", DetectOptions().GetOption(L"CHIEF").GetValue());
    xml.Raw("dolg_chief", "54");
    xml.Raw("fio_oper", "");
    xml.Text("date_ozen", e.ratingDate);
    // The km_ values by grade are inspected lengths, not numbers of kilometres, hence written as
    // fractional numbers.
    xml.Number("km_otl", rating.GetGradeWeight(5), 6);
    xml.Number("km_hor", rating.GetGradeWeight(4), 6);
    xml.Number("km_ud", rating.GetGradeWeight(3), 6);
    xml.Number("km_neud", rating.GetGradeWeight(2), 6);
    xml.Raw("km_pred", "0");
    xml.Number("km_ogr", rating.GetRestrictedWeight(true, e.instruction == INSTRUCTION_436), 6);
    // Degrees 3 and 2 are counted separately and reported as one sum.
    xml.Integer("kol_otstup_2_3", rating.GetAmount(TableMainCodes, 3) + rating.GetAmount(TableMainCodes, 2));
    xml.Integer("s_ball", rating.GetAverageScore(e.instruction));
    xml.End();
}

void WriteOverstep(VXmlElementWriter& xml, const VAprinfo& aprinfo, const VBasicOverstep& overstep)
{
    xml.Start("otstup");
    // The picket is looked up in the a-priori information by absolute coordinate, while the metre
    // below comes from the overstep's own way coordinate.
    xml.Integer("pk", aprinfo.GetPk(overstep.GetAbsCoord()).pk);
    xml.Number("meter", overstep.GetWayCoord().m, 6);
    xml.Text("cod_otstup", GetOverstepClassifierCode(overstep.GetCode()));
    xml.Integer("stepen", static_cast<std::int64_t>(overstep.GetDegree()));
    xml.Integer("kol_vo", overstep.GetAmount());
    xml.Integer("ball", overstep.GetPenalty());
    xml.Number("ampl", overstep.GetValue(), 6);
    xml.Number("length", overstep.GetLength(), 6);
    xml.Number("len_report", overstep.GetLength(), 6);
    xml.Number("norma", overstep.GetNorma(), 6);
    xml.Flag("exclude", overstep.IsExcluded());
    xml.Raw("korrekt", "0");
    xml.Raw("korr_code", "0");
    xml.Flag("pr_strel", overstep.HasComment(L"стр.", false));
    xml.Raw("pr_predupr", "0");
    xml.Flag("pr_most", overstep.HasComment(L"м", false));
    xml.Raw("pr_krest", "0");
    xml.Raw("pr_resume", "0");
    // All five restricted speeds come first, then all five set speeds. The joined name is a
    // temporary that lives until the call ends, so its pointer is valid for the call only.
    for (std::size_t i = 0; i < std::size(OVERSTEP_CATEGORIES); ++i)
        xml.Integer((std::string("speed_ogr_") + OVERSTEP_CATEGORY_NAMES[i]).c_str(),
                    RestrictedSpeed(overstep.GetRestriction(), overstep.GetSpeeds(), OVERSTEP_CATEGORIES[i]));
    for (std::size_t i = 0; i < std::size(OVERSTEP_CATEGORIES); ++i)
        xml.Integer((std::string("speed_ust_") + OVERSTEP_CATEGORY_NAMES[i]).c_str(),
                    SetSpeed(overstep.GetSpeeds(), OVERSTEP_CATEGORIES[i]));
    xml.Raw("usloviya_rash", "0");
    xml.End();
}

// An overstep the operator's classifier knows.
bool IsClassified(const VBasicOverstep& overstep)
{
    // Code 0 is turned away before the classifier table is asked. A code whose entry is empty or
    // "нк" is left out as well.
    if (overstep.GetCode() == 0)
        return false;
    const std::wstring& code = GetOverstepClassifierCode(overstep.GetCode());
    return !code.empty() && code != L"нк";
}

// All attributes of the element are written before the loop over the oversteps, since an XML start
// tag must be complete before its first child.
void WriteInspectedKm(VXmlElementWriter& xml, const VExport& e, const VRatedKm& km)
{
    const VAprinfo& aprinfo = e.dataSet.GetAprinfo();
    const VLiveKmData& data = km.GetKmData();
    xml.Start("uch_km");
    xml.Text("pchu", km.GetPchuCode());
    xml.Text("pd", km.GetPdCode());
    xml.Text("pdb", km.GetPdbCode());
    xml.Text("napr", aprinfo.GetDirCode());
    xml.Text("nput", aprinfo.GetWayName());
    xml.Integer("put_type", e.dataSet.GetDirType() == 0 ? 0 : 1);
    xml.Integer("num_km", km.GetKmNumber());
    // The piece of the kilometre this section rates, in metres of the kilometre.
    const float begin = static_cast<float>(km.GetRelativeRange().begin);
    xml.Number("begin_m", begin, 6);
    // A piece that begins at 200 and is 800 long ends at 1000. The inspected length below is a
    // separate value and can't be derived from these two.
    xml.Number("end_m", static_cast<float>(begin + km.GetLength()), 6);
    xml.Number("dlina_prov", km.GetWeight(), 6);
    xml.Text("date_km", e.ratingDate);
    for (std::size_t i = 0; i < data.GetOverstepCount(); ++i)
    {
        const VBasicOverstep& overstep = *data.GetOverstep(i);
        // This filter affects only the listed oversteps; the counts in WriteKmScores are taken
        // from the kilometre's data and do not pass through it.
        if (IsClassified(overstep))
            WriteOverstep(xml, aprinfo, overstep);
    }
    xml.End();
}

// Describes the same kilometre as WriteInspectedKm, but with its totals in place of the single
// oversteps.
void WriteKmScores(VXmlElementWriter& xml, const VExport& e, const VRatedKm& km)
{
    const VAprinfo& aprinfo = e.dataSet.GetAprinfo();
    const VLiveKmData& data = km.GetKmData();
    xml.Start("km");
    xml.Text("meh", km.GetPchuCode());
    xml.Text("okol", km.GetPdCode());
    xml.Text("rab", km.GetPdbCode());
    xml.Text("napr", aprinfo.GetDirCode());
    xml.Text("nput", aprinfo.GetWayName());
    xml.Integer("categ_put", aprinfo.GetWayCategory(km.GetRange().begin, km.GetRange().end));
    xml.Raw("odn_put", "0");
    xml.Integer("num_km", km.GetKmNumber());
    const float begin = static_cast<float>(km.GetRelativeRange().begin);
    xml.Number("begin_m", begin, 6);
    xml.Number("end_m", begin + km.GetLength(), 6);
    xml.Number("length_km", km.GetLength(), 6);
    const double inspected = km.GetWeight();
    xml.Number("length_prov", inspected, 6);
    xml.Integer("ball", data.GetScore());
    xml.Integer("ozen", data.GetGrade());
    // Scales a figure up to a length of 1000: an inspected length of 500 gives 2, a full 1000
    // gives 1, and nothing inspected gives 0.
    xml.Number("k_pd", PerLength(1000, inspected), 6);
    xml.Number("k_pdb", PerLength(1000, inspected), 6);
    const VSpeeds restriction = data.GetRestriction();
    // Only the first three categories apply to a kilometre. Its restriction is compared with its
    // own set speeds, by the same rule as for a single overstep.
    for (std::size_t i = 0; i < 3; ++i)
        xml.Integer((std::string("speed_ogr_") + OVERSTEP_CATEGORY_NAMES[i]).c_str(),
                    RestrictedSpeed(restriction, data.GetSetSpeeds(), OVERSTEP_CATEGORIES[i]));
    // The reason is written only when one of the three kinds of restriction exists; otherwise the
    // attribute is present but empty.
    const bool restricted = data.HasMainRestriction() || data.HasCurveRestriction() || data.HasExtraRestriction();
    xml.Text("prichina_neud", restricted ? km.GetRestrictionText() : std::wstring());
    for (std::uint64_t degree : {2, 3, 4})
        xml.Integer(("kol_" + std::to_string(degree) + "_stepen").c_str(), km.GetAmountByDegree(degree));
    const std::pair<const char*, std::uint32_t> penalties[] = {
        {"sum_ball_pl", 5}, {"sum_ball_pr", 6}, {"sum_ball_ush", 1}, {"sum_ball_suzh", 2}, {"sum_ball_per", 11}};
    for (const auto& [name, code] : penalties)
        xml.Integer(name, km.GetPenaltySum(code, 0));
    // Three codes share one attribute; the kol_rih_ counts below group the same three.
    xml.Integer("sum_ball_r", km.GetPenaltySum(92, 0) + km.GetPenaltySum(14, 0) + km.GetPenaltySum(13, 0));
    xml.Integer("sum_ball_ur", km.GetPenaltySum(76, 0) + km.GetPenaltySum(9, 0));
    for (std::uint64_t degree : {2, 3, 4})
        xml.Integer(("kol_rih_" + std::to_string(degree) + "st").c_str(),
                    data.GetAmountByCodes({92, 14, 13}, degree));
    const std::pair<const char*, std::uint32_t> amounts[] = {{"ush", 1},  {"suzh", 2},   {"per", 11},
                                                             {"plu", 76}, {"pros_p", 6}, {"pros_l", 5}};
    // Six names by three degrees give eighteen attributes, from kol_ush_2st, kol_ush_3st and
    // kol_ush_4st through to kol_pros_l_4st.
    for (const auto& [name, code] : amounts)
        for (std::uint64_t degree : {2, 3, 4})
            xml.Integer(("kol_" + std::string(name) + "_" + std::to_string(degree) + "st").c_str(),
                        data.GetAmount(code, degree));
    xml.Integer("kol_usk", data.GetAmountByCodes({57, 56}, 0));
    xml.Integer("kol_ukl", data.GetAmountByCodes({59, 3}, 0));
    xml.Integer("kol_soch", data.GetAmountByCodes({74, 38, 37, 18, 17, 12, 8, 7}, 0));
    xml.End();
}

// Like WriteInspection, it reads the current selection, so the caller filters to the unit first
// and makes sure that something was inspected.
void WriteUnit(VXmlElementWriter& xml, const VExport& e, const VAprinfoDivisionRecord& division)
{
    const VKmRating& rating = e.rating;
    const int second = rating.GetAmount(TableMainCodes, 2);
    const int third = rating.GetAmount(TableMainCodes, 3);
    const double inspected = rating.GetTotalWeight();
    xml.Start("podr");
    xml.Text("meh", division.pchuCode);
    xml.Text("okol", division.pdCode);
    xml.Text("rab", division.pdbCode);
    xml.Integer("kol_2_stepen", second);
    xml.Integer("kol_3_stepen", third);
    xml.Number("kol_otl_km", rating.GetGradeWeight(5), 6);
    xml.Number("kol_hor_km", rating.GetGradeWeight(4), 6);
    xml.Number("kol_ud_km", rating.GetGradeWeight(3), 6);
    xml.Number("kol_neud_km", rating.GetGradeWeight(2), 6);
    xml.Integer("avg_ball", rating.GetAverageScore(e.instruction));
    // Six oversteps of degree 2 and two of degree 3 over an inspected length of 4 give 2.
    xml.Number("avg_2_3_stepen", PerLength(second + third, inspected), 6);
    xml.Number("avg_4_stepen", PerLength(rating.GetAmount(TableMainCodes, 4), inspected), 6);
    xml.Integer("ozen", UnitGrade(rating));
    xml.End();
}

// The whole document's bytes; it declares no encoding, so they are UTF-8.
std::string WriteDocument(const VExport& e)
{
    VXmlElementWriter xml;
    VKmRating& rating = e.rating;
    const VAprinfo& aprinfo = e.dataSet.GetAprinfo();
    xml.Start("export");
    xml.Raw("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.Raw("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    for (const VAprinfoDistRecord& distance : aprinfo.GetSectionPchList())
    {
        // A distance is selected by road and PCH code; the codes of the lower units are passed
        // empty.
        rating.Filter(std::to_wstring(distance.roadCode), distance.pchCode, L"", L"", L"");
        // A distance without rated kilometres gets neither a proverka nor an uch element.
        if (rating.GetKmCount() == 0)
            continue;
        WriteInspection(xml, e, distance);
        xml.Start("uch");
        for (std::size_t i = 0; i < rating.GetKmCount(); ++i)
            WriteInspectedKm(xml, e, rating.GetKm(i));
        xml.End();
    }
    // The filter of the last distance is still in force here; without the reset the scores would
    // cover that selection instead of the whole trip.
    rating.ResetIndex();
    xml.Start("ball_km");
    for (std::size_t i = 0; i < rating.GetKmCount(); ++i)
        WriteKmScores(xml, e, rating.GetKm(i));
    xml.End();
    xml.Start("ball_podr");
    for (const VAprinfoDivisionRecord& division : aprinfo.GetSectionDivisions())
    {
        // The division record gives its bounds but the road code is looked up, so the middle is
        // used: bounds 1000 and 3000 ask at 2000, away from either edge.
        rating.Filter(aprinfo.GetRoadCode((division.base + division.end) / 2), division.pchCode, division.pchuCode,
                      division.pdCode, division.pdbCode);
        // A unit of which nothing was inspected was not rated.
        if (rating.GetKmCount() != 0 && rating.GetTotalWeight() > 0)
            WriteUnit(xml, e, division);
    }
    xml.End();
    // Closes the root element; the call before it closed ball_podr.
    xml.End();
    return xml.Save("  ");
}

} // namespace

std::wstring ExportKmRatingXml(VDataSet& dataSet, const VFileName& output)
{
    VReportSection section(dataSet, L"Экспорт километровой оценки в таблицу XML");
    section.SetStage(L"Подготовка данных");
    std::optional<VKmRating> built = BuildTripKmRating(section, dataSet);
    // An empty optional means the rating could not be built, and the section holds the reason.
    if (!built)
        return section.GetFailure();
    VKmRating& rating = *built;
    if (rating.GetKmCount() == 0)
        return EMPTY_LIST;
    // Must run before WriteDocument, which reads the scores, grades and counts of the rating.
    RateStoredOversteps(rating, dataSet);

    section.SetStage(L"Экспорт данных");
    const VTime trip = dataSet.GetHeader().GetTripDate();
    const VExport e{dataSet, rating, dataSet.GetOverstepAnalysis().GetInstruction(), trip.ToIsoWString(),
                    dataSet.GetParameterTime(OVRS3).ToIsoWString(), trip};
    VUtf8Stream file;
    // The document arrives as UTF-8 bytes but the stream takes wide text, so it is decoded here
    // and encoded again by the stream.
    file << Utf8ToWString(WriteDocument(e));
    // Flushed first so that the text is complete in the stream when it is saved.
    file.Flush();
    return file.SaveToFile(output.GetPath()) ? std::wstring() : CANNOT_OPEN;
}
