/*
 * Checks the XML export of kilometre ratings by writing a file for a trip made up in the test and
 * reading it back as elements. A test describes oversteps and way data in a VTrip, OpenTrip turns
 * them into the fixture's data set, and Export writes the file and parses it. Named then picks the
 * elements of one kind, whose attributes are compared as text. The trip must be open before Export
 * runs, and a second export in one test goes to the same output path. Some checks read the raw
 * bytes, where line ends and encoding can still be seen.
 */
#include "calclib/tripreport/exportkmratingxml.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/xmlelements.h"
#include "calclib/tests/tripreport/ratingtrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using VNames = std::vector<std::string>;

// The names are compared as whole vectors, so their order and number matter as much as their
// spelling. A change of the exporter's attributes has to be repeated in these lists.
const VNames INSPECTION = {"dor_cod",  "date_prov", "god",     "mes",         "vid_prov",   "npch",
                           "doroga",   "num_vagon", "fio_chief", "dolg_chief", "fio_oper",  "date_ozen",
                           "km_otl",   "km_hor",    "km_ud",   "km_neud",     "km_pred",    "km_ogr",
                           "kol_otstup_2_3", "s_ball"};
const VNames INSPECTED_KM = {"pchu", "pd", "pdb", "napr", "nput", "put_type", "num_km", "begin_m", "end_m",
                             "dlina_prov", "date_km"};
// Restricted speeds (speed_ogr_) and set speeds (speed_ust_) run through the same five categories
// in the same order. KM has the first three of them, and for the restriction alone.
const VNames OVERSTEP = {"pk",          "meter",        "cod_otstup",     "stepen",          "kol_vo",
                         "ball",        "ampl",         "length",         "len_report",      "norma",
                         "exclude",     "korrekt",      "korr_code",      "pr_strel",        "pr_predupr",
                         "pr_most",     "pr_krest",     "pr_resume",      "speed_ogr_pass",  "speed_ogr_gruz",
                         "speed_ogr_prg", "speed_ogr_tarvel", "speed_ogr_mirena", "speed_ust_pass", "speed_ust_gruz",
                         "speed_ust_prg", "speed_ust_tarvel", "speed_ust_mirena", "usloviya_rash"};
const VNames KM = {"meh",           "okol",          "rab",           "napr",           "nput",
                   "categ_put",     "odn_put",       "num_km",        "begin_m",        "end_m",
                   "length_km",     "length_prov",   "ball",          "ozen",           "k_pd",
                   "k_pdb",         "speed_ogr_pass", "speed_ogr_gruz", "speed_ogr_prg", "prichina_neud",
                   "kol_2_stepen",  "kol_3_stepen",  "kol_4_stepen",  "sum_ball_pl",    "sum_ball_pr",
                   "sum_ball_ush",  "sum_ball_suzh", "sum_ball_per",  "sum_ball_r",     "sum_ball_ur",
                   "kol_rih_2st",   "kol_rih_3st",   "kol_rih_4st",   "kol_ush_2st",    "kol_ush_3st",
                   "kol_ush_4st",   "kol_suzh_2st",  "kol_suzh_3st",  "kol_suzh_4st",   "kol_per_2st",
                   "kol_per_3st",   "kol_per_4st",   "kol_plu_2st",   "kol_plu_3st",    "kol_plu_4st",
                   "kol_pros_p_2st", "kol_pros_p_3st", "kol_pros_p_4st", "kol_pros_l_2st", "kol_pros_l_3st",
                   "kol_pros_l_4st", "kol_usk",      "kol_ukl",       "kol_soch"};
const VNames UNIT = {"meh", "okol", "rab", "kol_2_stepen", "kol_3_stepen", "kol_otl_km", "kol_hor_km",
                     "kol_ud_km", "kol_neud_km", "avg_ball", "avg_2_3_stepen", "avg_4_stepen", "ozen"};

class ExportKmRatingXmlTest : public VRatingTripTest
{
protected:
    // The file's elements; the test fails when it is not written.
    std::vector<VXmlElement> Export()
    {
        const std::wstring result = ExportKmRatingXml(*dataSet, VFileName(output));
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so does not
        // compile in a function that returns a vector. After a failure the caller gets an empty
        // vector, and an ASSERT on the number of elements can stop the test there.
        EXPECT_EQ(result, L"");
        return result.empty() ? ReadXmlElements(ReadBytes(output)) : std::vector<VXmlElement>();
    }
    static std::vector<VXmlElement> Named(const std::vector<VXmlElement>& elements, const std::string& name)
    {
        // The copy keeps the order of the file, so the elements under two distances follow one
        // another in one list.
        std::vector<VXmlElement> found;
        std::copy_if(elements.begin(), elements.end(), std::back_inserter(found),
                     [&](const VXmlElement& e) { return e.name == name; });
        return found;
    }
    // The rated way with every distance on a road of the name, and one rated overstep.
    static VTrip TripWithRoadName(const std::wstring& name)
    {
        VTrip trip;
        trip.aprinfo = ratingway::Make();
        // The records are copied out before Clear empties the list, then renamed and added again
        // in their old order, with their other data as ratingway::Make gave it.
        std::vector<VAprinfoDistRecord> distances;
        for (std::size_t i = 0; i < trip.aprinfo.pchList.GetCount(); ++i)
            distances.push_back(trip.aprinfo.pchList.GetItem(i));
        trip.aprinfo.pchList.Clear();
        for (VAprinfoDistRecord& distance : distances)
        {
            distance.roadName = name;
            trip.aprinfo.pchList.Add(distance);
        }
        trip.oversteps = {RatedOverstep(1, 2, 300)};
        return trip;
    }

    VScopedDetectOption vps{L"VPS", L"ЭРА-1"};
    VScopedDetectOption chief{L"CHIEF", L"Иванов"};
    const std::wstring output = Path("pu_32.xml");
};

TEST_F(ExportKmRatingXmlTest, TheElementsAndAttributesComeInTheirOrder)
{
    VTrip trip;
    // The oversteps lie at 300, 1200 and 2500 m: in km 12, in the first 400 m of km 13 and in km
    // 14. The rest of km 13 has none, which gives the uch_km without an otstup below.
    trip.oversteps = {RatedOverstep(1, 2, 300), RatedOverstep(5, 3, 1200), RatedOverstep(2, 2, 2500)};
    OpenTrip(trip);
    const std::vector<VXmlElement> elements = Export();
    std::vector<std::string> layout;
    for (const VXmlElement& element : elements)
        layout.push_back(std::string(element.depth * 2, ' ') + element.name);
    // Km 13 is cut at 1400 m, where the second distance begins, so three kilometres give four
    // uch_km and four km elements. The indent makes the nesting part of the compared text.
    const std::vector<std::string> expected = {
        "export",     "  proverka", "  uch",    "    uch_km", "      otstup", "    uch_km", "      otstup",
        "  proverka", "  uch",      "    uch_km", "    uch_km", "      otstup", "  ball_km", "    km",
        "    km",     "    km",      "    km",   "  ball_podr", "    podr"};
    EXPECT_EQ(layout, expected);
    EXPECT_EQ(elements[0].Names(), (VNames{"xmlns:xsi", "xmlns:xsd"}));
    EXPECT_EQ(elements[0].At("xmlns:xsi"), "http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_EQ(elements[0].At("xmlns:xsd"), "http://www.w3.org/2001/XMLSchema");
    // The layout above has these five names in it, so the inner loop has elements to compare for
    // each of them.
    for (const auto& [name, attributes] : std::vector<std::pair<std::string, VNames>>{
             {"proverka", INSPECTION}, {"uch_km", INSPECTED_KM}, {"otstup", OVERSTEP}, {"km", KM}, {"podr", UNIT}})
        for (const VXmlElement& element : Named(elements, name))
            EXPECT_EQ(element.Names(), attributes) << name;

    const std::string bytes = ReadBytes(output);
    // The 26 bytes are 3 of the byte-order mark, 21 of the declaration and 2 of the line end.
    EXPECT_EQ(bytes.substr(0, 26), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n");
    // The first line feed must directly follow a carriage return. The loop below extends this to
    // the whole file by counting the line feeds that have none before them.
    EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);
    std::size_t bare = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            ++bare;
    EXPECT_EQ(bare, 0u);
    EXPECT_NE(bytes.find("\r\n  <proverka dor_cod=\"17\""), std::string::npos);
    EXPECT_NE(bytes.find("\r\n      <otstup pk="), std::string::npos);
    EXPECT_NE(bytes.find("\r\n  </uch>\r\n"), std::string::npos);
    EXPECT_EQ(windows.GetWindows().back().title, L"Экспорт километровой оценки в таблицу XML");
    EXPECT_EQ(windows.GetProgress().Messages(0), (std::vector<std::wstring>{L"Подготовка данных", L"Экспорт данных"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportKmRatingXmlTest, TheInspectionOfADistanceCarriesTheTripAndItsRating)
{
    VTrip trip;
    // ПЧ-5: a degree-2 and a degree-3 gauge overstep on km 12, a restricting one on km 13.
    trip.oversteps = {RatedOverstep(1, 2, 300).Penalty(20), RatedOverstep(2, 3, 600).Penalty(50),
                      RatedOverstep(1, 4, 1200).Restrict(VSpeeds(60, 60)).Penalty(100)};
    OpenTrip(trip);
    const std::vector<VXmlElement> elements = Export();
    const std::vector<VXmlElement> inspections = Named(elements, "proverka");
    ASSERT_EQ(inspections.size(), 2u);
    const VXmlElement& first = inspections[0];
    // Read from the data set, as the time of the stored list is not a fixed text. The EXPECT_NE at
    // the end keeps two empty dates from passing as equal.
    const std::string ratingDate = WStringToUtf8(dataSet->GetParameterTime(OVRS3).ToIsoWString());
    // The whole attribute list is compared, so values and order are both fixed. Lengths are in
    // kilometres: 1 for km 12 with its 20 + 50 points, 0.4 for the piece of km 13. kol_otstup_2_3
    // is 2 because the third overstep has degree 4. 170 / 1.4 = 121.4 is written as 121.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"dor_cod", "17"},      {"date_prov", "2024-05-14T10:00:00"}, {"god", "2024"}, {"mes", "5"},
        {"vid_prov", "0"},      {"npch", "5"},       {"doroga", "Октябрьская"}, {"num_vagon", "ЭРА-1"},
        {"fio_chief", "Иванов"}, {"dolg_chief", "54"}, {"fio_oper", ""},        {"date_ozen", ratingDate},
        // km 12 grades 3 by its 70 points, the km 13 piece 2 by its restriction.
        {"km_otl", "0"},        {"km_hor", "0"},     {"km_ud", "1"},            {"km_neud", "0.4"},
        {"km_pred", "0"},       {"km_ogr", "0.4"},   {"kol_otstup_2_3", "2"},
        // (70 + 100) / 1.4
        {"s_ball", "121"}};
    EXPECT_EQ(first.attributes, expected);
    // The second distance has no overstep, hence 0 points, and its 0.6 km of km 13 and 1 km of km
    // 14 add up to 1.6 under km_otl.
    EXPECT_EQ(inspections[1].At("npch"), "6");
    EXPECT_EQ(inspections[1].At("s_ball"), "0");
    EXPECT_EQ(inspections[1].At("km_otl"), "1.6");
    EXPECT_NE(ratingDate, "");
}

TEST_F(ExportKmRatingXmlTest, TheFileHoldsItsTextsAsUtf8Characters)
{
    VTrip trip;
    trip.oversteps = {RatedOverstep(1, 2, 300)};
    OpenTrip(trip);
    ASSERT_FALSE(Export().empty());
    const std::string bytes = ReadBytes(output);
    // The declaration names no encoding: the bytes are UTF-8, as the byte-order mark says.
    EXPECT_EQ(bytes.substr(0, 26), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n");
    // The hex escapes fix the expected bytes themselves, so the check does not depend on how the
    // compiler encodes narrow literals. The attribute name in front ties the bytes to their place.
    for (const char* text : {"doroga=\"\xD0\x9E\xD0\xBA\xD1\x82\xD1\x8F\xD0\xB1\xD1\x80\xD1\x8C\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F\"",
                             "num_vagon=\"\xD0\xAD\xD0\xA0\xD0\x90-1\"", "fio_chief=\"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\""})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;
    // A numeric character reference would parse to the same text, so the tests that read elements
    // could not tell it from the character itself.
    EXPECT_EQ(bytes.find("&#"), std::string::npos);
}

TEST_F(ExportKmRatingXmlTest, TheInspectionKindFollowsTheRideKind)
{
    // The mapping is not one to one: kinds 2 and 3 are both written as 2.
    const std::pair<int, std::string> cases[] = {{0, "0"}, {1, "1"}, {3, "2"}, {2, "2"}};
    for (const auto& [kind, text] : cases)
    {
        SCOPED_TRACE(kind);
        VTrip trip;
        trip.oversteps = {RatedOverstep(1, 2, 300)};
        OpenTrip(trip);
        // Set on the open data set before Export, which takes the kind from there when it runs.
        // Both distances belong to one ride and must show the same value.
        dataSet->SetTrailType(static_cast<std::int8_t>(kind));
        const std::vector<VXmlElement> inspections = Named(Export(), "proverka");
        ASSERT_EQ(inspections.size(), 2u);
        EXPECT_EQ(inspections[0].At("vid_prov"), text);
        EXPECT_EQ(inspections[1].At("vid_prov"), text);
    }
}

TEST_F(ExportKmRatingXmlTest, OverstepsTheClassifierDoesNotKnowAreLeftOutButCount)
{
    VTrip trip;
    // Code 7 has no classifier code; it counts among the combinations.
    trip.oversteps = {RatedOverstep(7, 0, 300), RatedOverstep(1, 2, 400).Value(123.456789)};
    OpenTrip(trip);
    const std::vector<VXmlElement> elements = Export();
    const std::vector<VXmlElement> oversteps = Named(elements, "otstup");
    ASSERT_EQ(oversteps.size(), 1u);
    EXPECT_EQ(oversteps[0].At("cod_otstup"), "090004012176");
    // Six significant digits are written, so 123.456789 becomes 123.457.
    EXPECT_EQ(oversteps[0].At("ampl"), "123.457");
    EXPECT_EQ(oversteps[0].At("meter"), "400");
    // Metre 400 already belongs to the next pk: 400 / 100 + 1 = 5.
    EXPECT_EQ(oversteps[0].At("pk"), "5");
    EXPECT_EQ(oversteps[0].At("stepen"), "2");
    // Code 7 at metre 300 still adds to kol_soch of km 12, so this count does not come from the
    // otstup elements written.
    EXPECT_EQ(Named(elements, "km").at(0).At("kol_soch"), "1");
}

TEST_F(ExportKmRatingXmlTest, TheSwitchAndBridgeFlagsComeFromTheComments)
{
    VTrip trip;
    // Four oversteps go in and three come out: the excluded one at 400 m gets no element, which is
    // why exclude is 0 on the others.
    trip.oversteps = {RatedOverstep(1, 2, 100).Comment(L"стр."), RatedOverstep(1, 2, 200).Comment(L"м"),
                      RatedOverstep(1, 2, 300), RatedOverstep(1, 2, 400).Excluded()};
    OpenTrip(trip);
    const std::vector<VXmlElement> oversteps = Named(Export(), "otstup");
    ASSERT_EQ(oversteps.size(), 3u);
    const std::pair<std::string, std::string> expected[] = {{"1", "0"}, {"0", "1"}, {"0", "0"}};
    for (std::size_t i = 0; i < oversteps.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(oversteps[i].At("pr_strel"), expected[i].first);
        EXPECT_EQ(oversteps[i].At("pr_most"), expected[i].second);
        EXPECT_EQ(oversteps[i].At("exclude"), "0");
    }
}

TEST_F(ExportKmRatingXmlTest, ASpeedIsRestrictedOnlyBelowItsSetSpeed)
{
    struct VCase
    {
        const char* name;
        VSpeeds set;
        VSpeeds restriction;
        std::vector<std::string> ogr; // pass, gruz, prg, tarvel, mirena
        std::vector<std::string> ust;
    };
    VSpeeds high(120, 80);
    high.SetSpeed(4, 140);
    high.SetSpeed(6, 160);
    // Against high this lowers pass from 120 to 60 and mirena (index 6) from 160 to 100, repeats
    // gruz at 80 and names nothing for tarvel (index 4). Just the two lowered ones may show a
    // restriction; the others are written as 998.
    VSpeeds highRestricted(60, 80);
    highRestricted.SetSpeed(6, 100);
    const VCase cases[] = {
        {"equal",
         VSpeeds(120, 80),
         VSpeeds(120, 80),
         {"998", "998", "998", "998", "998"},
         {"120", "80", "998", "998", "998"}},
        {"lower",
         VSpeeds(120, 80),
         VSpeeds(60, 40),
         {"60", "40", "998", "998", "998"},
         {"120", "80", "998", "998", "998"}},
        // The restriction names no speed of Тарвел: it is not restricted.
        {"categories", high, highRestricted, {"60", "998", "998", "998", "100"}, {"120", "80", "998", "140", "160"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VTrip trip;
        trip.oversteps = {RatedOverstep(1, 2, 300).Speeds(c.set).Restrict(c.restriction)};
        OpenTrip(trip);
        const std::vector<VXmlElement> oversteps = Named(Export(), "otstup");
        ASSERT_EQ(oversteps.size(), 1u);
        std::vector<std::string> ogr;
        std::vector<std::string> ust;
        // Read in the order in which VCase lists its texts, so a position means the same category
        // in both vectors.
        for (const char* category : {"pass", "gruz", "prg", "tarvel", "mirena"})
        {
            ogr.push_back(oversteps[0].At(std::string("speed_ogr_") + category));
            ust.push_back(oversteps[0].At(std::string("speed_ust_") + category));
        }
        EXPECT_EQ(ogr, c.ogr);
        EXPECT_EQ(ust, c.ust);
    }
}

TEST_F(ExportKmRatingXmlTest, EveryRatedKilometreHasItsScores)
{
    VTrip trip;
    // The first three oversteps share the 400 m piece of km 13 but differ in code and degree, so
    // their scores must land in different columns. The last one is on km 14.
    trip.oversteps = {RatedOverstep(1, 4, 1200).Restrict(VSpeeds(60, 60)).Penalty(100),
                      RatedOverstep(5, 2, 1300).Penalty(10), RatedOverstep(13, 3, 1350).Penalty(20),
                      RatedOverstep(57, 0, 2500)};
    OpenTrip(trip);
    const std::vector<VXmlElement> kms = Named(Export(), "km");
    ASSERT_EQ(kms.size(), 4u);
    const VXmlElement& piece = kms[1];
    // Code 1 puts its 100 points in sum_ball_ush, code 5 its 10 in sum_ball_pl and code 13 its 20
    // in sum_ball_r, with a count of 1 at the degree of each. Grade 2 follows from the
    // restriction, and k_pd is 1000 / 0.4 = 2500. Attributes are looked up by name, so the order
    // here is free.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"num_km", "13"}, {"begin_m", "0"}, {"end_m", "400"}, {"length_km", "400"}, {"length_prov", "0.4"},
        {"ozen", "2"}, {"k_pd", "2500"}, {"k_pdb", "2500"}, {"speed_ogr_pass", "60"}, {"speed_ogr_gruz", "60"},
        {"speed_ogr_prg", "998"}, {"kol_2_stepen", "1"}, {"kol_3_stepen", "1"}, {"kol_4_stepen", "1"},
        {"sum_ball_pl", "10"}, {"sum_ball_ush", "100"}, {"sum_ball_r", "20"}, {"kol_rih_3st", "1"},
        {"kol_ush_4st", "1"}, {"kol_pros_l_2st", "1"}, {"kol_pros_p_2st", "0"}, {"meh", "2"}, {"okol", "1"},
        {"rab", ""}, {"napr", "90001"}, {"nput", "1"}, {"categ_put", "7"}, {"odn_put", "0"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(piece.At(name), value) << name;
    EXPECT_NE(piece.At("prichina_neud"), "");
    EXPECT_EQ(kms[2].At("num_km"), "13");
    EXPECT_EQ(kms[2].At("begin_m"), "400");
    EXPECT_EQ(kms[2].At("end_m"), "1000");
    EXPECT_EQ(kms[2].At("prichina_neud"), "");
    // The unit is found for the part and not for the whole kilometre: 2 in the first part, 0 here.
    EXPECT_EQ(kms[2].At("meh"), "0");
    EXPECT_EQ(kms[2].At("length_km"), "600");
    // The length of the part enters the quotient: 1000 / 0.6 = 1666.67.
    EXPECT_EQ(kms[2].At("k_pd"), "1666.67");
    EXPECT_EQ(kms[3].At("kol_usk"), "1");
}

TEST_F(ExportKmRatingXmlTest, ADivisionUnitIsGradedByItsInspectedLengths)
{
    // One distance over the way, four units; the crossover takes the first unit out whole.
    VTrip trip;
    trip.aprinfo = VSituationTestWay::MakeKms();
    trip.aprinfo.pchList.Add(ratingway::Distance(0, 3000, L"5"));
    // The bounds at 500 and 1500 m lie inside km 12 and km 13, so unit 2 collects halves of two
    // kilometres.
    const std::pair<double, double> units[] = {{0, 500}, {500, 1500}, {1500, 2000}, {2000, 3000}};
    int n = 0;
    for (const auto& [base, end] : units)
        trip.aprinfo.divisionList.Add(ratingway::Division(base, end, L"5", std::to_wstring(++n), L"1"));
    trip.aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(0, 3000, VSpeeds(120, 80)));
    // The sideway is given in samples of 0.25 m: 2000 of them are the first 500 m, all of unit 1.
    // With no inspected length left that unit gets no podr, hence three below.
    trip.sideways = {{0, 2000, VSideway::CROSSOVER}};
    // Unit 2: km 12 from 500 grades 5, km 13 to 1500 grades 4 by 10 points; unit 4: km 14
    // grades 2 by its restriction.
    trip.oversteps = {RatedOverstep(5, 2, 1200).Penalty(10), RatedOverstep(1, 4, 2500).Restrict(VSpeeds(60, 60))};
    OpenTrip(trip);
    const std::vector<VXmlElement> unitElements = Named(Export(), "podr");
    ASSERT_EQ(unitElements.size(), 3u);
    struct VExpected
    {
        std::string unit;
        std::string grade;
        std::string average23;
        std::string average4;
    };
    // B = 4.5 exactly for unit 2, 5 for unit 3 (L5 alone), -5 for unit 4 (L2 alone).
    const VExpected expected[] = {{"2", "4", "1", "0"}, {"3", "5", "0", "0"}, {"4", "2", "0", "1"}};
    // In unit 2, 0.5 km at grade 5 and 0.5 km at grade 4 give (2.5 + 2) / 1 = 4.5, which must not
    // round up to 5. Its one degree-2 overstep over 1 km makes 1 in avg_2_3_stepen, and the
    // degree-4 one of unit 4 makes 1 in avg_4_stepen.
    for (std::size_t i = 0; i < unitElements.size(); ++i)
    {
        SCOPED_TRACE(expected[i].unit);
        EXPECT_EQ(unitElements[i].At("meh"), expected[i].unit);
        EXPECT_EQ(unitElements[i].At("ozen"), expected[i].grade);
        EXPECT_EQ(unitElements[i].At("avg_2_3_stepen"), expected[i].average23);
        EXPECT_EQ(unitElements[i].At("avg_4_stepen"), expected[i].average4);
    }
    EXPECT_EQ(unitElements[0].At("kol_otl_km"), "0.5");
    EXPECT_EQ(unitElements[0].At("kol_hor_km"), "0.5");
    EXPECT_EQ(unitElements[2].At("kol_neud_km"), "1");
}

TEST_F(ExportKmRatingXmlTest, NamesFromOutsideReadBackUnchanged)
{
    VTrip trip = TripWithRoadName(L"Дорога \"A&B\" <1>");
    VScopedDetectOption car{L"VPS", L"<ЭРА & 1>"};
    OpenTrip(trip);
    const std::vector<VXmlElement> inspections = Named(Export(), "proverka");
    ASSERT_EQ(inspections.size(), 2u);
    // Compared with the plain name, so escaping must happen exactly once: an ampersand escaped
    // twice would come back with its entity and fail.
    EXPECT_EQ(inspections[0].At("doroga"), "Дорога \"A&B\" <1>");
    EXPECT_EQ(inspections[0].At("num_vagon"), "<ЭРА & 1>");
}

// Control characters XML forbids, in a road name and a car name, become U+FFFD: the file parses,
// and the log warns once for it.
TEST_F(ExportKmRatingXmlTest, CharactersXmlForbidsAreReplaced)
{
    VTrip trip = TripWithRoadName(L"Дорога\x02");
    // The tab is a control character that XML allows, so it must come back unchanged while \x01 is
    // replaced.
    VScopedDetectOption car{L"VPS", L"ЭРА\x01-1\t"};
    OpenTrip(trip);
    // Started after OpenTrip, so the count below covers messages of the export and not of the
    // opening.
    const VDebugLogCapture log;
    const std::vector<VXmlElement> inspections = Named(Export(), "proverka");
    ASSERT_EQ(inspections.size(), 2u);
    EXPECT_EQ(inspections[0].At("doroga"), "Дорога\xEF\xBF\xBD");
    EXPECT_EQ(inspections[0].At("num_vagon"), "ЭРА\xEF\xBF\xBD-1\t");
    const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
    // Two names in two proverka elements make four replacements, yet one warning is expected for
    // the file.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), L"Недопустимые в XML знаки заменены знаком \xFFFD"), 1);
}

TEST_F(ExportKmRatingXmlTest, NothingIsWrittenWithoutRatedKilometresOrAWritableFolder)
{
    VTrip trip;
    trip.oversteps = {RatedOverstep(1, 2, 300)};
    OpenTrip(trip);
    EXPECT_EQ(ExportKmRatingXml(*dataSet, VFileName(Path("missing/pu_32.xml"))), L"Не удалось открыть файл отчета");
    EXPECT_FALSE(Exists(Path("missing/pu_32.xml")));

    // The kms of the way end where this ride begins.
    VTrip beyond;
    beyond.aprinfo = ratingway::Make();
    beyond.aprinfo.SetKmList({VAprinfoKmRecord(1, -3000, -2000)});
    OpenTrip(beyond);
    EXPECT_EQ(ExportKmRatingXml(*dataSet, VFileName(output)), L"Список километров пуст");
    // No file may remain after this error, not even an empty one.
    EXPECT_FALSE(Exists(output));
}

TEST_F(ExportKmRatingXmlTest, ATripWithoutStoredOverstepsRatesEveryKilometreWithNothing)
{
    // There is no stored list to bring an instruction along, so it is set here, and the object
    // lives through both the opening and the export.
    const VNormOptions options(L"УТН-436/р");
    OpenTrip(VTrip());
    const std::vector<VXmlElement> elements = Export();
    EXPECT_TRUE(Named(elements, "otstup").empty());
    // The four parts of the way are still rated, and the sums are written as 0 and not left blank.
    EXPECT_EQ(Named(elements, "km").size(), 4u);
    for (const VXmlElement& inspection : Named(elements, "proverka"))
    {
        EXPECT_EQ(inspection.At("s_ball"), "0");
        EXPECT_EQ(inspection.At("kol_otstup_2_3"), "0");
    }
}

} // namespace
