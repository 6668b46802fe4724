#include "uilib/importexport/tripreport.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/option.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/fixtures/xmlelements.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text of the page's <title>, read by libxml2's HTML parser.
std::wstring PageTitle(const std::string& page)
{
    const std::vector<std::wstring> titles = HtmlElementTexts(page, "title");
    return titles.empty() ? L"(no title)" : titles.front();
}

// The wear trip with what the rating and the stock-rail wear ask of a trip: one track distance
// "ПЧ-1" (code "1") over its 1000 m kms, with their 100 m pickets; a left switch with its point at
// 11310, whose zone from 2.5 m before the point to 27.5 m after it ([11307.5, 11337.5], km 12
// m 307.5 to 337.5) covers the left rail's working-face wear peak of 18 mm at 11330; a switch of
// unknown side at 13500, whose wear is never gathered; and an operator mark that moves no switch.
VSyntheticTripSpec RatedTripSpec()
{
    VSyntheticTripSpec spec = MeasurementWearTripSpec();
    spec.distanceOverKms = true;
    spec.kmPickets = true;
    spec.switchPoints = {11310, 13500};
    spec.switchSides = {-1, 0};
    // Flag 0 is no point mark.
    spec.listItems[21] = {{10600, 1}};
    return spec;
}

class TripReportTest : public VTestFolder
{
protected:
    TripReportTest() { VReportSection::SetProgressFactory(windows.Factory()); }
    ~TripReportTest() override { VReportSection::SetProgressFactory(nullptr); }

    // The wear trip of the fixture way, with its curves and rail wear and one stored gauge
    // overstep, in the test's folder.
    std::wstring WriteTrip(const std::string& name = "trip.t6f", const VSyntheticTripSpec& spec = MeasurementWearTripSpec())
    {
        const std::wstring trip = WriteSyntheticTrip(Path(name), spec).fileName;
        VStoredOverstepSpec overstep;
        overstep.coordinate = 11100;
        overstep.way = VWayCoord(12, 100);
        SaveStoredOversteps(trip, MakeStoredOverstepList({overstep}));
        return trip;
    }
    bool Exists(const std::wstring& path) const { return std::filesystem::exists(ToFsPath(path)); }
    // How many entries the test's folder holds, at any depth.
    std::size_t FolderEntries() const
    {
        std::size_t count = 0;
        for (auto entry = std::filesystem::recursive_directory_iterator(folder);
             entry != std::filesystem::recursive_directory_iterator(); ++entry)
            ++count;
        return count;
    }

    VRecordingWindows windows;
    const VNormOptions options{L"ГН-617"};
    VMeasurementDatabase database;
};

struct VNameCase
{
    std::int32_t type;
    std::wstring name;
};

// Written down from the report type table.
const VNameCase NAME_CASES[] = {
    {1000, L"aprinfo_file.html"},      {1001, L"aprinfo_db.html"},
    {1002, L"aprinfo_stw.html"},       {1003, L"ovrsteps.html"},
    {1004, L"pu_32.html"},             {1005, L"pu_32.xml"},
    {1006, L"trackmeasure.html"},      {1007, L"sideways.html"},
    {1008, L"stat_km.html"},           {1009, L"stat_pk.html"},
    {1010, L"profile.html"},           {1011, L"uklon_grad.html"},
    {1012, L"curves.html"},            {1013, L"stcurves.html"},
    {1014, L"curve_links.html"},       {1015, L"curve_fpo.html"},
    {1016, L"curve_pk_lim.html"},      {1017, L"curve_wear_pks.html"},
    {1018, L"curve_weardgr.html"},     {1019, L"curve_wearovrs.html"},
    {1020, L"curve_wearovrx.html"},    {1021, L"curve_wear_len.html"},
    {1022, L"curve_sopr.html"},        {1023, L"curve_marks.html"},
    {1024, L"model_curves.html"},      {1025, L"model_marks.html"},
    {1026, L"lines.html"},             {1027, L"wear_switch.html"},
    {1028, L"wear_switch.csv"},        {1029, L"pulled_rails.html"},
    {1030, L"rail_length.html"},       {1031, L"joints.html"},
    {1032, L"zazorpic.html"},          {1033, L"ra_railgap.html"},
    {1034, L"sleepers.html"},          {1035, L"ballast_arm.html"},
    {1036, L"ballast_depth.html"},     {1037, L"equiv_conicity.html"},
    {1038, L"rail_movement.html"},     {1039, L"pr_ngr.html"},
    {1040, L"ppr_stat.html"},          {1041, L"ppr_graph.html"},
    {1042, L"ppr_wear.html"},          {1043, L"uskor.html"},
    {1044, L"acceleration.html"},      {1045, L"comfort_ind_curves.html"},
    {1046, L"comford_ind_descr.html"}, {1047, L"usk_buks.html"},
    {1048, L"impulse.html"},           {1049, L"rail_jaggy_km.html"},
    {1050, L"control_sections.html"},  {1051, L"repair.html"},
    {999, L""},                        {0, L""},
    {1052, L""},                       {-1000, L""},
};

TEST_F(TripReportTest, EachTypeProposesItsDefaultFileName)
{
    const VFileName trip(Path("none.t6f"));
    for (const VNameCase& c : NAME_CASES)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(VTripReport(c.type, trip, nullptr).GetDefaultFileName(), c.name);
    }
}

TEST_F(TripReportTest, AnUnknownTypeIsRefusedOnceTheTripOpened)
{
    const std::wstring trip = WriteTrip();
    const std::wstring output = Path("report.html");
    for (const std::int32_t type : {999, 0, 1052, -1})
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(VTripReport(type, VFileName(trip), database.GetDatabase()).Build(output),
                  L"Ошибочный или неподдерживаемый тип отчета " + std::to_wstring(type));
    }
    EXPECT_EQ(windows.GetWindows().size(), 0u);
    EXPECT_EQ(FolderEntries(), 1u);
}

TEST_F(TripReportTest, AMissingTripIsNamedWhateverTheType)
{
    const std::wstring trip = Path("missing.t6f");
    const std::wstring damaged = Path("damaged.t6f");
    WriteBytes(damaged, "not a trip file");
    const std::wstring output = Path("report.html");
    for (const std::int32_t type : {999, 1003, 1012})
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(VTripReport(type, VFileName(trip), database.GetDatabase()).Build(output),
                  L"Не доступен локальный файл " + trip);
        EXPECT_EQ(VTripReport(type, VFileName(damaged), database.GetDatabase()).Build(output),
                  L"Не доступен локальный файл " + damaged);
    }
    EXPECT_EQ(windows.GetWindows().size(), 0u);
    EXPECT_EQ(FolderEntries(), 1u);
}

// What a job of each type gives on the fixture trip over the fixture database: the title of its
// page (the section's documented page name), or none when the trip lacks what the section needs.
struct VBuildCase
{
    std::int32_t type;
    std::wstring title;
};

const VBuildCase BUILD_CASES[] = {
    {1000, L"Информация об априорных данных"},
    {1001, L"Информация об априорных данных"},
    {1002, L"Информация об априорных данных"},
    {1003, L"Отступления"},
    {1004, L"Балловая оценка участка проезда (ПУ-32)"},
    {1006, L""}, // no tape pages
    {1007, L""}, // no side tracks
    {1008, L"Покилометровая статистика"},
    {1009, L"Попикетная статистика"},
    {1010, L"Элементы профиля"},
    {1011, L"Величины отвода уклона на участках пути"},
    {1012, L"Кривые"},
    {1013, L"Кривые на станционных путях"},
    {1014, L"Позвеньевой износ на кривых"},
    {1015, L"Участки ФПО на кривых"},
    {1016, L"Пикеты с ограничением скорости"},
    {1017, L"Попикетный износ на кривых"},
    {1018, L"Распределение износа на кривых"},
    {1019, L"Участки износа, превышающие порог"},
    {1020, L"Участки износа нерабочей грани упорной нити, превышающие порог"},
    {1021, L"Участки износа с превышением порогов 5/12/15/20 мм"},
    {1022, L"Сопряжение кривых"},
    {1023, L"Метки кривых"},
    {1024, L"Модельные кривые"},
    {1025, L"Метки модельных кривых"},
    {1026, L"Прямые"},
    {1027, L""}, // no operator marks
    {1028, L""},
    {1029, L"Отступления по отжатию рельс"},
    {1030, L"Длины рельсов"},
    {1031, L""}, // no joint assessment
    {1032, L""},
    {1033, L""}, // no flaw detector joints
    {1034, L""}, // no sleepers
    {1035, L""},
    {1036, L""},
    {1037, L""}, // no conicity oversteps
    {1038, L""}, // no creep
    {1039, L""}, // no rail-profile underslope
    {1040, L"Статистические характеристики ППР на пикетах"},
    {1041, L""}, // no cross-section diagrams
    {1042, L"Сплошной износ"},
    {1043, L""}, // no body accelerations
    {1044, L"Ускорения вызванные неровностями"},
    {1045, L""},
    {1046, L"Превышения порога показателя комфорта при дискретных событиях"},
    {1047, L""}, // no axlebox accelerations
    {1048, L"Импульсные неровности"},
    {1049, L""}, // no rolling-surface irregularities
    {1050, L"Контрольные участки"},
    {1051, L""}, // no repair estimation
};

TEST_F(TripReportTest, EveryTypeWritesItsPageOrSaysWhyAndWritesNothing)
{
    const std::wstring trip = WriteTrip();
    for (const VBuildCase& c : BUILD_CASES)
    {
        SCOPED_TRACE(c.type);
        const std::wstring output = Path(std::to_string(c.type) + ".html");
        const std::wstring result = VTripReport(c.type, VFileName(trip), database.GetDatabase()).Build(output);
        if (c.title.empty())
        {
            EXPECT_NE(result, L"");
            EXPECT_FALSE(Exists(output));
            EXPECT_FALSE(Exists(Path(std::to_string(c.type) + "_images")));
            continue;
        }
        EXPECT_EQ(result, L"");
        const std::string page = ReadBytes(output);
        EXPECT_EQ(PageTitle(page), c.title);
        EXPECT_NO_THROW(ReadHtmlTables(page));
    }
    // By the trip file's copy, by the database as of the trip date, and by the station-way tables,
    // which a trip of a main way falls back from to the trip file's copy.
    EXPECT_EQ(ReadBytes(Path("1002.html")), ReadBytes(Path("1000.html")));
    EXPECT_NE(ReadBytes(Path("1001.html")), ReadBytes(Path("1000.html")));
    EXPECT_NE(ReadBytes(Path("1009.html")), ReadBytes(Path("1008.html")));
}

TEST_F(TripReportTest, TheKmRatingOfATripWithoutRatedKilometresIsRefusedWithoutAFile)
{
    // The fixture trip has no kilometre the rating counts: the section says so and writes nothing.
    const std::wstring trip = WriteTrip();
    const std::wstring output = Path("pu_32.xml");
    EXPECT_EQ(VTripReport(1005, VFileName(trip), database.GetDatabase()).Build(output), L"Список километров пуст");
    EXPECT_FALSE(Exists(output));
}

TEST_F(TripReportTest, AJobBuiltTwiceWritesTheSamePageAsAJobOnASharedDataSet)
{
    const std::wstring trip = WriteTrip();
    const std::wstring output = Path("stat_pk.html");
    VTripReport job(1009, VFileName(trip), database.GetDatabase());
    ASSERT_EQ(job.Build(output), L"");
    const std::string first = ReadBytes(output);
    // Into the same path again: the page is replaced, so the job does not take it for a stale one.
    ASSERT_EQ(job.Build(output), L"");
    EXPECT_EQ(ReadBytes(output), first);

    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName(trip), 1));
    const std::wstring shared = Path("shared.html");
    ASSERT_EQ(VTripReport(1009, VFileName(trip), dataSet, database.GetDatabase()).Build(shared), L"");
    EXPECT_EQ(ReadBytes(shared), first);
    // The caller's data set stays open with its owner.
    EXPECT_TRUE(dataSet->IsOpen());
    EXPECT_EQ(dataSet.use_count(), 1);
}

TEST_F(TripReportTest, AFailingWriterLeavesTheOldPageAsItWas)
{
    const std::wstring trip = WriteTrip();
    const std::wstring output = Path("repair.html");
    WriteBytes(output, "old page");
    EXPECT_EQ(VTripReport(1051, VFileName(trip), nullptr).Build(output),
              L"Не доступен параметр: Результат оценки ремонта");
    EXPECT_EQ(ReadBytes(output), "old page");

    const std::wstring unwritable = Path("missing folder/stat_km.html");
    EXPECT_NE(VTripReport(1008, VFileName(trip), database.GetDatabase()).Build(unwritable), L"");
    EXPECT_FALSE(Exists(Path("missing folder")));
}

TEST_F(TripReportTest, ANameTheFileNameWouldChangeIsRefusedBeforeAnythingIsWritten)
{
    // Written as given, the page would land at "stat_km_1.html" while the caller opens the old
    // page at the chosen path.
    const std::wstring trip = WriteTrip();
    const std::wstring output = Path("stat_km:1.html");
    WriteBytes(output, "old page");
    for (const std::int32_t type : {1008, 1003})
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(VTripReport(type, VFileName(trip), database.GetDatabase()).Build(output),
                  L"Недопустимое имя файла отчета: " + output);
        EXPECT_EQ(ReadBytes(output), "old page");
        EXPECT_FALSE(Exists(Path("stat_km_1.html")));
    }
    EXPECT_EQ(FolderEntries(), 2u);
}

// An attribute of each element of the name, in document order.
std::vector<std::string> AttributeOf(const std::vector<VXmlElement>& elements, const std::string& name,
                                     const std::string& attribute)
{
    std::vector<std::string> values;
    for (const VXmlElement& element : elements)
        if (element.name == name)
            values.push_back(element.At(attribute));
    return values;
}

TEST_F(TripReportTest, TheKmRatingOfRatedKilometresReadsBackAsXml)
{
    // The ride from 10500 to 14999.75 over the trip file's kms 11 to 15 of distance "1", with the
    // stored degree-2 gauge overstep at 11100 (km 12 m 100, picket 2) as its only overstep.
    const std::wstring trip = WriteTrip("trip.t6f", RatedTripSpec());
    const std::wstring output = Path("pu_32.xml");
    ASSERT_EQ(VTripReport(1005, VFileName(trip), database.GetDatabase()).Build(output), L"");
    const std::vector<VXmlElement> elements = ReadXmlElements(ReadBytes(output));

    ASSERT_EQ(AttributeOf(elements, "proverka", "npch"), (std::vector<std::string>{"1"}));
    const VXmlElement& inspection =
        *std::find_if(elements.begin(), elements.end(), [](const VXmlElement& e) { return e.name == "proverka"; });
    EXPECT_EQ(inspection.At("date_prov"), "2024-06-15T10:00:00");
    EXPECT_EQ(inspection.At("god"), "2024");
    EXPECT_EQ(inspection.At("mes"), "6");
    // Every kilometre rates "отлично": 0.5 + 4 x 1 inspected kilometres.
    EXPECT_EQ(inspection.At("km_otl"), "4.5");
    EXPECT_EQ(inspection.At("km_neud"), "0");
    EXPECT_EQ(inspection.At("kol_otstup_2_3"), "1");

    const std::vector<std::string> kms = {"11", "12", "13", "14", "15"};
    EXPECT_EQ(AttributeOf(elements, "uch_km", "num_km"), kms);
    EXPECT_EQ(AttributeOf(elements, "uch_km", "begin_m"), (std::vector<std::string>{"500", "0", "0", "0", "0"}));
    EXPECT_EQ(AttributeOf(elements, "uch_km", "end_m"),
              (std::vector<std::string>{"1000", "1000", "1000", "1000", "999.75"}));
    // Inspected share of the kilometre to three decimals: 999.75 m of km 15 is 1.
    EXPECT_EQ(AttributeOf(elements, "uch_km", "dlina_prov"), (std::vector<std::string>{"0.5", "1", "1", "1", "1"}));
    EXPECT_EQ(AttributeOf(elements, "uch_km", "napr"), std::vector<std::string>(5, "90001"));

    // The overstep under km 12's inspection, by the classifier's code of the gauge widening.
    std::vector<std::string> layout;
    for (const VXmlElement& element : elements)
        if (element.name == "uch_km" || element.name == "otstup")
            layout.push_back(element.name == "otstup" ? "otstup" : element.At("num_km"));
    EXPECT_EQ(layout, (std::vector<std::string>{"11", "12", "otstup", "13", "14", "15"}));
    const std::vector<std::pair<std::string, std::string>> overstep = {
        {"pk", "2"},     {"meter", "100"}, {"cod_otstup", "090004012176"}, {"stepen", "2"}, {"kol_vo", "1"},
        {"ampl", "10"},  {"length", "4"},  {"norma", "1520"},              {"exclude", "0"}};
    const VXmlElement& written =
        *std::find_if(elements.begin(), elements.end(), [](const VXmlElement& e) { return e.name == "otstup"; });
    for (const auto& [name, value] : overstep)
        EXPECT_EQ(written.At(name), value) << name;

    EXPECT_EQ(AttributeOf(elements, "km", "num_km"), kms);
    EXPECT_EQ(AttributeOf(elements, "km", "length_km"),
              (std::vector<std::string>{"500", "1000", "1000", "1000", "999.75"}));
    EXPECT_EQ(AttributeOf(elements, "km", "kol_2_stepen"), (std::vector<std::string>{"0", "1", "0", "0", "0"}));
    EXPECT_EQ(AttributeOf(elements, "km", "kol_ush_2st"), (std::vector<std::string>{"0", "1", "0", "0", "0"}));
    EXPECT_EQ(AttributeOf(elements, "km", "ozen"), std::vector<std::string>(5, "5"));
    // 1000 / inspected km.
    EXPECT_EQ(AttributeOf(elements, "km", "k_pd"), (std::vector<std::string>{"2000", "1000", "1000", "1000", "1000"}));
    // The trip file's distance has no division units.
    EXPECT_EQ(AttributeOf(elements, "podr", "meh"), std::vector<std::string>());
}

TEST_F(TripReportTest, TheStockRailWearReadsBackAsAPageAndAsATable)
{
    // Without a database the switches are the trip file's: the left one gathers the left
    // working-face wear over its zone, the one of unknown side nothing and is left out. Over the
    // zone's 120 frames the noise-free wear, 2 mm plus the raised cosine of 16 mm over
    // [11315, 11345], averages 9.24 mm and peaks at 18 mm; the noise moves both a little.
    const std::wstring trip = WriteTrip("trip.t6f", RatedTripSpec());
    const std::wstring page = Path("wear_switch.html");
    ASSERT_EQ(VTripReport(1027, VFileName(trip), nullptr).Build(page), L"");
    const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadBytes(page));
    EXPECT_EQ(PageTitle(ReadBytes(page)), L"Боковой износ рамного рельса стрелочных переводов");
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 6u);
    EXPECT_EQ(tables[0][1].Texts(),
              (std::vector<std::wstring>{L"Направление: 90001-1 (Москва - Тверь)", L"Стрелка: 1 лев. "}));
    EXPECT_EQ(tables[0][2].Texts(), (std::vector<std::wstring>{L"Начало: 12 км 308 м", L"Конец: 12 км 338 м"}));
    EXPECT_EQ(tables[0][5].Texts(), (std::vector<std::wstring>{L"Износ средний: 9 мм", L"Износ максимальный: 18 мм"}));

    const std::wstring table = Path("wear_switch.csv");
    ASSERT_EQ(VTripReport(1028, VFileName(trip), nullptr).Build(table), L"");
    const std::vector<std::vector<std::string>> rows = ReadCsvRows(table, WStringToUtf8(GetListSeparator()));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Номер", "Ориентация", "Марка крестовины", "Начало", "Конец",
                                                 "Средний износ", "Максимальный износ"}));
    ASSERT_EQ(rows[1].size(), 7u);
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 5),
              (std::vector<std::string>{"1", "лев.", "", "12 км 308 м", "12 км 338 м"}));
    EXPECT_NEAR(std::stod(rows[1][5]), 9.24, 0.3);
    EXPECT_NEAR(std::stod(rows[1][6]), 18, 0.3);
}

TEST_F(TripReportTest, AWriterThatThrowsGivesItsTextAndLeavesNothingAtThePath)
{
    // The joint pictures' writer asks the data set for the list its picture source names, after
    // its inputs loaded (the gap channels measuring nothing, the pictures and joints held
    // already) and before it begins its page; a source that names no list makes the data set
    // throw.
    VSyntheticTripSpec spec = MeasurementTripSpec();
    for (const std::uint32_t block : {113u, 117u})
        spec.channelBlocks[block] = std::vector<float>(4000, -1);
    const std::wstring trip = WriteTrip("trip.t6f", spec);
    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName(trip), 1));
    for (const std::int32_t code : {PICTURES, COMPLEX_JOINTS})
        dataSet->SetLoaded(code);
    dataSet->GetDetectOptions().GetOption(L"PICTURE_SOURCE").AddAllowedValue(L"ППР").SetValue(L"ППР");
    VTripReport job(1032, VFileName(trip), dataSet, database.GetDatabase());
    // The exception's description: its message about code 0, which has no name, a space and its
    // empty details.
    const std::wstring thrown = L"Параметр  не может быть возвращен как VPictureList ";

    const std::wstring output = Path("zazorpic.html");
    EXPECT_EQ(job.Build(output), thrown);
    EXPECT_FALSE(Exists(output));
    EXPECT_FALSE(Exists(Path("zazorpic_images")));

    WriteBytes(output, "old page");
    EXPECT_EQ(job.Build(output), thrown);
    EXPECT_EQ(ReadBytes(output), "old page");
    EXPECT_EQ(FolderEntries(), 2u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
