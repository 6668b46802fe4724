#include "uilib/importexport/tripreport.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text of the page's <title>, read by libxml2's HTML parser; "(no page)" when it gives no
// document.
std::wstring PageTitle(const std::string& page)
{
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    if (!document)
        return L"(no page)";
    std::vector<xmlNode*> pending{xmlDocGetRootElement(document.get())};
    while (!pending.empty())
    {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next)
        {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "title") == 0)
            {
                xmlChar* text = xmlNodeGetContent(node);
                const std::wstring title = Utf8ToWString(reinterpret_cast<const char*>(text));
                xmlFree(text);
                return title;
            }
            if (node->children)
                pending.push_back(node->children);
        }
    }
    return L"(no title)";
}

class TripReportTest : public VTestFolder
{
protected:
    TripReportTest() { VReportSection::SetProgressFactory(windows.Factory()); }
    ~TripReportTest() override { VReportSection::SetProgressFactory(nullptr); }

    // The wear trip of the fixture way, with its curves and rail wear and one stored gauge
    // overstep, in the test's folder.
    std::wstring WriteTrip(const std::string& name = "trip.t6f")
    {
        const std::wstring trip = WriteSyntheticTrip(Path(name), MeasurementWearTripSpec()).fileName;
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

} // namespace
