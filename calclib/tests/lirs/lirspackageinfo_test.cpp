/*
 * Checks how VLIRS_PackageInfo turns a trip header and a list of registered files into the
 * info.xml text and the package name. TripInfo fills the header and RegisterPackage adds tables
 * and blocks; MakeInfoXml is then compared with a literal document, and the file from WriteInfoXml
 * is validated by xmllint against the schema held here. Order matters when registering, since a
 * column goes to the table added last. Metres are rounded in two ways, one for the XML elements
 * and one for the package name, and several tests pin the difference.
 */
#include "calclib/lirs/lirspackageinfo.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The description of the trip of 5 March 2024, 10:07:09, on way 1 of direction 12345 from
// 712 km 250 m to 745 km 880 m.
VLIRS_PackageInfo TripInfo()
{
    VLIRS_PackageInfo info;
    // Year, month, day, hour, minute, second; the document shows them as 05.03.2024 and 10.07.09,
    // and the package name as 05_03_2024 and 100709.
    info.SetTripStart({2024, 3, 5, 10, 7, 9});
    // Kilometre and metre of the start, then of the end.
    info.SetWaySection({712, 250, 745, 880});
    // The underscore is deliberate: the device element keeps it, while the package name turns it
    // into a dash, because underscores separate the parts of the name.
    info.device = L"ВПС_7";
    info.deviceid = L"V-0007";
    info.instruction = L"ГН-515";
    // The ampersand has to be escaped in element text, while the quotes stay as they are there.
    // Inside an attribute, as in the description of tapes.csv, the quotes become &quot;.
    info.manufacturer = L"Завод \"А&Б\"";
    info.type = L"Рабочая";
    info.railwaydb = L"1";
    info.direction = L"12345";
    info.way = L"1";
    info.Assetnum = L"9001";
    info.softver = L"6.2.1";
    info.nachvag = L"Иванов И.И.";
    // The park and the accompanying soprov text stay unset: the park element is then left out,
    // while soprov is written empty.
    return info;
}

// Three tables (columns with and without descriptions, one with an attribute description, one
// table without columns and without a description) and blocks 0, 1 and 2 registered in that
// order.
void RegisterPackage(VLIRS_PackageInfo& info)
{
    // Drops files and blocks only, so the header filled before this call survives.
    info.ClearPackageInfo();
    // Blocks and tables are registered mixed together, but the document lists the blocks first,
    // here in the order 2, 1, 0, and then the tables in the order they were added.
    info.AddBlockFile(0, L"tape_712_0.dat", L"Файл параметров ГРК", L"dat", L"Данные");
    info.AddFile(L"kilometers.csv", L"Балловая оценка", L"kilometers");
    info.AddColumn(L"Direction", L"Направление");
    // In the document this column looks just like one added with a description; only
    // AddColumnWithAttr gives the item a desc attribute.
    info.AddColumnNoDesc(L"Way");
    // Adds the three columns Lat, Lon and Alt to kilometers.csv.
    info.AddCoordColumns();
    // A block between two tables does not disturb the columns, which belong to the table added
    // last.
    info.AddBlockFile(1, L"tapedup_1.jpg", L"Файл дубликатов лент ГРК", L"jpg", L"Изображение");
    info.AddFile(L"tapes.csv", L"Участки \"лент\"", L"tapes");
    info.AddColumn(L"Km", L"Километр");
    info.AddColumnWithAttr(L"Val", L"Значение отметки", L"Значение отметки");
    info.AddBlockFile(2, L"ikar_2_0_0.dat", L"Файл данных по плавности хода", L"dat", L"Данные");
    // Block 0 already exists, so this file joins it: one fileblock element holds both files, in
    // the order they were added.
    info.AddBlockFile(0, L"add_tape_712_0.dat", L"Файл параметров ГРК", L"dat", L"Данные");
    // The empty description is still written as desc="", which the schema requires on a table's
    // object, and a table without columns gets an empty attributes element.
    info.AddFile(L"balasthg.csv", L"", L"balasthg");
}

// Written from the element list of the package description.
const char* const EXPECTED_INFO = R"(<?xml version="1.0" encoding="UTF-8"?>
<result>
  <date>05.03.2024</date>
  <deviceid>V-0007</deviceid>
  <device>ВПС_7</device>
  <time>10.07.09</time>
  <instruction>ГН-515</instruction>
  <manufacturer>Завод "А&amp;Б"</manufacturer>
  <type>Рабочая</type>
  <railwaydb>1</railwaydb>
  <direction>12345</direction>
  <way>1</way>
  <Assetnum>9001</Assetnum>
  <km_begin>712</km_begin>
  <m_begin>250</m_begin>
  <km_end>745</km_end>
  <m_end>880</m_end>
  <filename>1_12345_1_05_03_2024_grk_100709_712_745_ВПС-7_250-880</filename>
  <softname>ТОРВ-6</softname>
  <softver>6.2.1</softver>
  <nachvag>Иванов И.И.</nachvag>
  <soprov></soprov>
  <dtype>grk</dtype>
  <dver>2</dver>
  <files>
    <fileblock>
      <name>ikar_2_0_0.dat</name>
      <object>Файл данных по плавности хода</object>
      <attributes>
        <item name="FileExt">dat</item>
        <item name="FileTyp">Данные</item>
      </attributes>
    </fileblock>
    <fileblock>
      <name>tapedup_1.jpg</name>
      <object>Файл дубликатов лент ГРК</object>
      <attributes>
        <item name="FileExt">jpg</item>
        <item name="FileTyp">Изображение</item>
      </attributes>
    </fileblock>
    <fileblock>
      <name>tape_712_0.dat</name>
      <object>Файл параметров ГРК</object>
      <attributes>
        <item name="FileExt">dat</item>
        <item name="FileTyp">Данные</item>
      </attributes>
      <name>add_tape_712_0.dat</name>
      <object>Файл параметров ГРК</object>
      <attributes>
        <item name="FileExt">dat</item>
        <item name="FileTyp">Данные</item>
      </attributes>
    </fileblock>
    <file>
      <name>kilometers.csv</name>
      <object desc="Балловая оценка">kilometers</object>
      <attributes>
        <item name="Direction">Direction</item>
        <item name="Way">Way</item>
        <item name="Lat">Lat</item>
        <item name="Lon">Lon</item>
        <item name="Alt">Alt</item>
      </attributes>
    </file>
    <file>
      <name>tapes.csv</name>
      <object desc="Участки &quot;лент&quot;">tapes</object>
      <attributes>
        <item name="Km">Km</item>
        <item name="Val" desc="Значение отметки">Val</item>
      </attributes>
    </file>
    <file>
      <name>balasthg.csv</name>
      <object desc="">balasthg</object>
      <attributes/>
    </file>
  </files>
</result>
)";

// The element order and the optional elements of the description, for xmllint.
const char* const SCHEMA = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:complexType name="item">
    <xs:simpleContent>
      <xs:extension base="xs:string">
        <xs:attribute name="name" type="xs:string" use="required"/>
        <xs:attribute name="desc" type="xs:string"/>
      </xs:extension>
    </xs:simpleContent>
  </xs:complexType>
  <xs:complexType name="fileAttributes">
    <xs:sequence>
      <xs:element name="item" type="item" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence>
  </xs:complexType>
  <xs:complexType name="blockAttributes">
    <xs:sequence>
      <xs:element name="item" type="item" minOccurs="2" maxOccurs="2"/>
    </xs:sequence>
  </xs:complexType>
  <xs:complexType name="object">
    <xs:simpleContent>
      <xs:extension base="xs:string">
        <xs:attribute name="desc" type="xs:string" use="required"/>
      </xs:extension>
    </xs:simpleContent>
  </xs:complexType>
  <xs:element name="result">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="date" type="xs:string"/>
        <xs:element name="deviceid" type="xs:string"/>
        <xs:element name="device" type="xs:string"/>
        <xs:element name="time" type="xs:string"/>
        <xs:element name="instruction" type="xs:string"/>
        <xs:element name="manufacturer" type="xs:string"/>
        <xs:element name="type" type="xs:string"/>
        <xs:element name="railwaydb" type="xs:string"/>
        <xs:element name="direction" type="xs:string"/>
        <xs:element name="way" type="xs:string"/>
        <xs:element name="park" type="xs:string" minOccurs="0"/>
        <xs:element name="Assetnum" type="xs:string"/>
        <xs:element name="km_begin" type="xs:string"/>
        <xs:element name="m_begin" type="xs:string"/>
        <xs:element name="km_end" type="xs:string"/>
        <xs:element name="m_end" type="xs:string"/>
        <xs:sequence minOccurs="0">
          <xs:element name="km_next" type="xs:string"/>
          <xs:element name="m_next" type="xs:string"/>
        </xs:sequence>
        <xs:element name="filename" type="xs:string"/>
        <xs:element name="softname" type="xs:string"/>
        <xs:element name="softver" type="xs:string"/>
        <xs:element name="nachvag" type="xs:string"/>
        <xs:element name="soprov" type="xs:string"/>
        <xs:element name="dtype" type="xs:string"/>
        <xs:element name="dver" type="xs:string"/>
        <xs:element name="files">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="fileblock" minOccurs="0" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:sequence minOccurs="0" maxOccurs="unbounded">
                    <xs:element name="name" type="xs:string"/>
                    <xs:element name="object" type="xs:string"/>
                    <xs:element name="attributes" type="blockAttributes"/>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
              <xs:element name="file" minOccurs="0" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="name" type="xs:string"/>
                    <xs:element name="object" type="object"/>
                    <xs:element name="attributes" type="fileAttributes"/>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Gives each test a scratch folder with the schema in it. GoogleTest makes a new fixture object
// for every test, so an info.xml left by one test is not seen by another.
class LirsPackageInfoTest : public ::testing::Test
{
protected:
    // Has to come before any Validate call, which passes info.xsd to xmllint by path.
    void SetUp() override { std::ofstream(scratch / "info.xsd", std::ios::binary) << SCHEMA; }

    // Writes the description as info.xml and validates it against the schema; xmllint's
    // complaint, empty when the document is valid.
    std::string Validate(const VLIRS_PackageInfo& info, const std::wstring& kind) const
    {
        // A later call in the same test replaces the file, so reading info.xml back gives the
        // document validated last.
        const fs::path path = scratch / "info.xml";
        // Stands outside the try block, so a failure to write goes on to the test instead of being
        // returned as a complaint about validity.
        info.WriteInfoXml(kind, path.string());
        try
        {
            // With --noout the document itself is not echoed. A std::runtime_error from the run
            // becomes the returned text, which the test then prints next to the empty string it
            // expected.
            RunProgram({"xmllint", "--noout", "--schema", (scratch / "info.xsd").string(), path.string()});
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return {};
    }

    // Some tests also use it directly, to read info.xml back or to build a path that cannot be
    // written.
    VScratchFolder scratch;
};

// The position of an element's start tag, npos when it is absent.
std::size_t At(const std::string& xml, const std::string& element)
{
    // The opening bracket is part of the search, so looking for m_next does not stop at km_next.
    // Only a tag without attributes is found.
    return xml.find("<" + element + ">");
}

} // namespace

// The text in memory and the file on disk must both equal the literal, so a change of indentation,
// line ends or element order fails here even where the schema would accept it.
TEST_F(LirsPackageInfoTest, InfoXmlByteForByteAndValid)
{
    VLIRS_PackageInfo info = TripInfo();
    RegisterPackage(info);
    EXPECT_EQ(info.MakeInfoXml(L"grk"), EXPECTED_INFO);
    EXPECT_EQ(Validate(info, L"grk"), "");
    // Relies on the Validate call just before, which wrote info.xml.
    EXPECT_EQ(ReadBytes(scratch / "info.xml"), EXPECTED_INFO);
}

// Clearing leaves the header alone, and clearing twice does no harm.
TEST_F(LirsPackageInfoTest, ClearKeepsTheHeaderAndDropsFilesAndBlocks)
{
    VLIRS_PackageInfo info = TripInfo();
    RegisterPackage(info);
    info.ClearPackageInfo();
    EXPECT_TRUE(info.files.empty());
    EXPECT_TRUE(info.fileBlocks.empty());
    // Asking for a block that is not there creates it empty, as the size of 1 on the next line
    // shows. A lookup therefore changes what the description holds.
    EXPECT_TRUE(info.GetFileBlock(5).empty());
    EXPECT_EQ(info.fileBlocks.size(), 1u);
    // Removes the block that the lookup made; the document below is expected to have an empty
    // files element.
    info.ClearPackageInfo();
    const std::string xml = info.MakeInfoXml(L"ikar");
    EXPECT_NE(xml.find("  <date>05.03.2024</date>\n"), std::string::npos);
    // The dtype element repeats the kind passed to MakeInfoXml, and the closing tag in the text
    // shows that nothing follows files.
    EXPECT_NE(xml.find("  <dtype>ikar</dtype>\n  <dver>2</dver>\n  <files/>\n</result>\n"), std::string::npos) << xml;
    EXPECT_EQ(Validate(info, L"ikar"), "");
}

// A column needs a table to belong to. With none registered, both ways of adding columns throw
// std::runtime_error.
TEST(LirsPackageInfo, ColumnBeforeAnyFileIsRefused)
{
    VLIRS_PackageInfo info;
    EXPECT_THROW(info.AddColumn(L"Km", L"Километр"), std::runtime_error);
    EXPECT_THROW(info.AddCoordColumns(), std::runtime_error);
}

// The park and the point where the date changes appear only when they have a value. Each expected
// text includes the neighbouring elements, so the position is checked as well as the presence.
TEST_F(LirsPackageInfoTest, OptionalElements)
{
    const struct
    {
        const char* what;
        // The rows use 0 for a main way, 1 for a station and 2 for a park.
        std::int32_t dirType;
        std::wstring park;
        // Set together with m_next or not at all: the schema takes the two elements as one
        // optional pair.
        std::wstring km_next;
        std::wstring m_next;
    } cases[] = {
        {"a main-way trip of one date", 0, L"", L"", L""},
        {"a station trip", 1, L"Парк 3", L"", L""},
        {"a park trip past midnight", 2, L"Южный", L"713", L"150"},
        {"a main-way trip past midnight", 0, L"", L"713", L"150"},
    };
    for (const auto& c : cases)
    {
        // A fresh description for each row, so an optional value from the previous one cannot
        // remain.
        VLIRS_PackageInfo info = TripInfo();
        info.dirType = c.dirType;
        info.park = c.park;
        info.km_next = c.km_next;
        info.m_next = c.m_next;
        const std::string xml = info.MakeInfoXml(L"grk");
        // An empty park has to leave the element out altogether, not write it empty as is done for
        // soprov.
        if (c.park.empty())
            EXPECT_EQ(At(xml, "park"), std::string::npos) << c.what;
        else
            EXPECT_NE(xml.find("  <way>1</way>\n  <park>" + WStringToUtf8(c.park) + "</park>\n  <Assetnum>"),
                      std::string::npos)
                << c.what;
        if (c.km_next.empty())
        {
            EXPECT_EQ(At(xml, "km_next"), std::string::npos) << c.what;
            EXPECT_EQ(At(xml, "m_next"), std::string::npos) << c.what;
        }
        else
            EXPECT_NE(xml.find("  <m_end>880</m_end>\n  <km_next>713</km_next>\n  <m_next>150</m_next>\n  <filename>"),
                      std::string::npos)
                << c.what;
        // The schema is a strict sequence, so an optional element in the wrong place would be
        // reported here too.
        EXPECT_EQ(Validate(info, L"grk"), "") << c.what;
    }
}

// While a repair section is set, it replaces the way section both in the elements and in the
// package name.
TEST_F(LirsPackageInfoTest, RepairSectionWhileSet)
{
    VLIRS_PackageInfo info = TripInfo();
    // Both metres are exact halves, so the two roundings part. The elements round to the even
    // neighbour, giving 100 for 99.5 and 100 for 100.5; the name rounds away from zero, giving 100
    // and 101.
    info.repairSection = VLIRS_Section{720, 99.5, 722, 100.5};
    std::string xml = info.MakeInfoXml(L"grkfpo");
    EXPECT_NE(xml.find("  <km_begin>720</km_begin>\n  <m_begin>100</m_begin>\n  <km_end>722</km_end>\n"
                       "  <m_end>100</m_end>\n"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<filename>1_12345_1_05_03_2024_grkfpo_100709_720_722_ВПС-7_100-101</filename>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(Validate(info, L"grkfpo"), "");
    // The way section comes back without being set again, so the repair section must not overwrite
    // the stored section texts.
    info.repairSection.reset();
    xml = info.MakeInfoXml(L"grkfpo");
    EXPECT_NE(xml.find("  <km_begin>712</km_begin>\n  <m_begin>250</m_begin>\n  <km_end>745</km_end>\n"
                       "  <m_end>880</m_end>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<filename>1_12345_1_05_03_2024_grkfpo_100709_712_745_ВПС-7_250-880</filename>"),
              std::string::npos);
}

// The name joins railway, direction, way, date, kind, time, both kilometres, car and both metres
// with underscores. For a station or park trip it starts with S and the railway, followed by the
// station code and the park in place of the direction.
TEST(LirsPackageInfo, PackageNames)
{
    const struct
    {
        const char* what;
        std::int32_t dirType;
        // Also stands in for the station code when that is empty: the park trip without a code
        // gets S1_12345_3_1 where the station trip gets S1_777_Парк 3_1.
        std::wstring direction;
        std::wstring stationCode;
        std::wstring park;
        // Each underscore becomes a dash, so В_П_С gives В-П-С. An empty car name leaves two
        // underscores in a row, 745__250.
        std::wstring device;
        // The name rounds halves away from zero: 250.5 gives 251 and 880.5 gives 881, while 250.49
        // gives 250 and 0.2 gives 0.
        VLIRS_Section section;
        std::wstring kind;
        // A character that file names forbid becomes a dash. The slash in "../x" is among them, so
        // the result ..-x remains a single name and does not lead to another folder; the dots
        // stay.
        std::wstring expected;
    } cases[] = {
        {"a main-way trip", 0, L"12345", L"", L"", L"ВПС_7", {712, 250, 745, 880}, L"grk",
         L"1_12345_1_05_03_2024_grk_100709_712_745_ВПС-7_250-880"},
        {"a station trip", 1, L"12345", L"777", L"Парк 3", L"ВПС_7", {712, 250, 745, 880}, L"ctr",
         L"S1_777_Парк 3_1_05_03_2024_ctr_100709_712_745_ВПС-7_250-880"},
        {"a park trip without a station code", 2, L"12345", L"", L"3", L"ВПС_7", {712, 250, 745, 880}, L"telm",
         L"S1_12345_3_1_05_03_2024_telm_100709_712_745_ВПС-7_250-880"},
        {"a direction leaving the folder", 0, L"../x", L"", L"", L"ВПС_7", {712, 250, 745, 880}, L"grk",
         L"1_..-x_1_05_03_2024_grk_100709_712_745_ВПС-7_250-880"},
        {"every forbidden character", 0, L"a:b*c?d\"e<f>g|h/i\\j", L"", L"", L"В_П_С", {712, 250, 745, 880},
         L"prof", L"1_a-b-c-d-e-f-g-h-i-j_1_05_03_2024_prof_100709_712_745_В-П-С_250-880"},
        {"halves away from zero", 0, L"12345", L"", L"", L"ВПС_7", {712, 250.5, 745, 880.5}, L"grk",
         L"1_12345_1_05_03_2024_grk_100709_712_745_ВПС-7_251-881"},
        {"below a half", 0, L"12345", L"", L"", L"ВПС_7", {712, 250.49, 745, 0.2}, L"grk",
         L"1_12345_1_05_03_2024_grk_100709_712_745_ВПС-7_250-0"},
        {"no car name", 0, L"12345", L"", L"", L"", {712, 250, 745, 880}, L"gbrt",
         L"1_12345_1_05_03_2024_gbrt_100709_712_745__250-880"},
    };
    for (const auto& c : cases)
    {
        VLIRS_PackageInfo info = TripInfo();
        info.dirType = c.dirType;
        info.direction = c.direction;
        info.stationCode = c.stationCode;
        info.park = c.park;
        info.device = c.device;
        // The section goes in through the setter, which also makes the element texts, while the
        // name is rounded from the numbers and not from those texts: 250.5 would already read 250
        // there.
        info.SetWaySection(c.section);
        // Starts just before the name is made, so the list checked below holds only what that call
        // logged.
        const VDebugLogCapture log;
        EXPECT_EQ(info.MakePackageName(c.kind), c.expected) << c.what;
        // The dashes belong to the name alone; the device element still needs the text as the trip
        // gave it.
        EXPECT_EQ(info.device, c.device) << c.what;
        // An empty car name is logged as one error, and the name is still built. The other rows
        // must log no error at all.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  c.device.empty() ? std::vector<std::wstring>{L"Название ВПС пустое!"} : std::vector<std::wstring>{})
            << c.what;
    }
}

// The section texts keep the format's own rounding, a half going to the even neighbour, while the
// package name rounds it away from zero.
TEST(LirsPackageInfo, SectionTextsRoundHalfToEven)
{
    // The halves are exact in binary, so they are true ties: 250.5 goes down to 250 and 251.5 up
    // to 252, both even. 250.49 is an ordinary rounding for comparison.
    const struct
    {
        double metre;
        const wchar_t* text;
    } cases[] = {{250.5, L"250"}, {251.5, L"252"}, {2.5, L"2"}, {250.49, L"250"}, {0, L"0"}};
    for (const auto& c : cases)
    {
        VLIRS_PackageInfo info;
        // The same metre at both ends shows that start and end are rounded alike.
        info.SetWaySection({1, c.metre, 2, c.metre});
        EXPECT_EQ(info.m_begin, c.text) << c.metre;
        EXPECT_EQ(info.m_end, c.text) << c.metre;
        EXPECT_EQ(info.km_begin, L"1");
        EXPECT_EQ(info.km_end, L"2");
    }
}

// Day, month, hour, minute and second are padded to two digits, and dots separate the parts of the
// time as well. The second call replaces the texts of the first.
TEST(LirsPackageInfo, TripStartTexts)
{
    VLIRS_PackageInfo info;
    info.SetTripStart({2024, 3, 5, 10, 7, 9});
    EXPECT_EQ(info.date, L"05.03.2024");
    EXPECT_EQ(info.time, L"10.07.09");
    info.SetTripStart({1999, 12, 31, 23, 59, 0});
    EXPECT_EQ(info.date, L"31.12.1999");
    EXPECT_EQ(info.time, L"23.59.00");
}

// Texts from the trip file with control characters XML forbids still give a document that
// parses, the characters replaced by U+FFFD, with one warning for the document.
TEST_F(LirsPackageInfoTest, ForbiddenCharactersReplaced)
{
    // Four characters are replaced in the document: one in each of the two header texts, and the
    // column name's one twice, as that name is written both as an attribute and as element text.
    VLIRS_PackageInfo info = TripInfo();
    info.nachvag = L"Иван\x01ов";
    info.soprov = L"\x1F";
    RegisterPackage(info);
    // Changed directly in the registered table; the first column of kilometers.csv was Direction.
    info.files[0].columns[0].name = L"Dir\x02";
    // The capture spans a single writing of the document, by Validate. A MakeInfoXml call added
    // inside it would build the document again and could add a second warning.
    const VDebugLogCapture log;
    EXPECT_EQ(Validate(info, L"grk"), "");
    const std::string xml = ReadBytes(scratch / "info.xml");
    EXPECT_NE(xml.find("<nachvag>Иван\xEF\xBF\xBDов</nachvag>"), std::string::npos);
    EXPECT_NE(xml.find("<soprov>\xEF\xBF\xBD</soprov>"), std::string::npos);
    EXPECT_NE(xml.find("<item name=\"Dir\xEF\xBF\xBD\">Dir\xEF\xBF\xBD</item>"), std::string::npos);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"Недопустимые в XML знаки заменены знаком \xFFFD"});
}

// The caller learns of a failed write through VSimpleException, with a caption and a detail text
// that are both checked.
TEST_F(LirsPackageInfoTest, InfoXmlThatCannotBeWrittenThrows)
{
    const VLIRS_PackageInfo info = TripInfo();
    try
    {
        // The parent folder does not exist, so the file cannot be created.
        info.WriteInfoXml(L"grk", (scratch / "missing" / "info.xml").string());
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        FAIL() << "info.xml written into a missing folder";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Ошибка");
        EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл info.xml");
    }
    // A folder in the way of the file.
    fs::create_directory(scratch / "info.xml");
    // A folder of that name cannot be opened as a file for writing, so the same kind of exception
    // is expected.
    EXPECT_THROW(info.WriteInfoXml(L"grk", (scratch / "info.xml").string()), VSimpleException);
}
