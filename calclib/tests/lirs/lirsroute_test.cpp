/*
 * Checks the route.xml that a railway trip is turned into, by comparing the produced text with
 * literal XML. The tests go two ways: the fixture tests write a trip file, run VLIRS_Processor
 * over it and read route.xml back from a scratch folder, while the LirsRouteXml tests pass a
 * hand-built VAprinfo straight to MakeRouteXml and look at its string. In the fixture, the trip
 * and the work folder come first, then WriteRouteXml, then the checks of the bytes, the package
 * list and the logged errors. Whole documents are also run through xmllint against the schema held
 * here, and Group cuts one element group out where a test cares about a single kind of object.
 */
#include "calclib/lirs/lirsroute.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Bridges the narrow strings of std::filesystem and the wide paths the trip writer and the
// processor take. The bytes of path.string() are read as UTF-8.
std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The header of the fixture trip, frames from 100 (km 12 100 m) to 2099.75 (km 14 99.15 m; km 14
// starts at 2000.6).
const char* const ASCENDING_HEADER = R"(<?xml version="1.0" encoding="UTF-8"?>
<Route>
  <Header>
    <ASETNUM>17-90001-1</ASETNUM>
    <Direction>12345</Direction>
    <Way>1</Way>
    <Move>1</Move>
    <BegCoord Km="12" Meter="100.000"/>
    <EndCoord Km="14" Meter="99.150"/>
  </Header>
)";

// The objects of the route way over the trip. Km 13 starts at 999.9, so 1200 is its metre 200.1.
const char* const ROUTE_OBJECTS = R"(  <Objects>
    <Radius>
      <RadiusObj Km_beg="12" Meter_beg="0" Km_end="13" Meter_end="200" Val1="0" Val2="0"/>
      <RadiusObj Km_beg="13" Meter_beg="200" Km_end="13" Meter_end="400" Val1="14" Val2="50"/>
      <RadiusObj Km_beg="13" Meter_beg="400" Km_end="14" Meter_end="899" Val1="0" Val2="-10"/>
    </Radius>
    <Heights>
      <HeightsObj Km_beg="12" Meter_beg="0" Km_end="13" Meter_end="200" Val1="0" Val2="0"/>
      <HeightsObj Km_beg="13" Meter_beg="200" Km_end="13" Meter_end="400" Val1="0" Val2="120"/>
      <HeightsObj Km_beg="13" Meter_beg="400" Km_end="14" Meter_end="899" Val1="120" Val2="2"/>
    </Heights>
    <NormW>
      <NormWObj Km_beg="12" Meter_beg="0" Km_end="13" Meter_end="200" Val1="1520" Val2="1520"/>
      <NormWObj Km_beg="13" Meter_beg="200" Km_end="13" Meter_end="400" Val1="1520" Val2="1530"/>
      <NormWObj Km_beg="13" Meter_beg="400" Km_end="14" Meter_end="899" Val1="1530" Val2="1520"/>
    </NormW>
    <Isn>
      <IsnObj Km_beg="12" Meter_beg="0" Km_end="13" Meter_end="200" Val="0.00"/>
      <IsnObj Km_beg="13" Meter_beg="200" Km_end="13" Meter_end="400" Val="8.12"/>
      <IsnObj Km_beg="13" Meter_beg="400" Km_end="14" Meter_end="899" Val="4.00"/>
    </Isn>
    <IJoints>
      <IJointsObj Km="12" Meter="500" Typ="0" Zone=""/>
    </IJoints>
    <RihtLine>
      <RihtLineObj Km_beg="12" Meter_beg="100" Km_end="13" Meter_end="0" Typ="2"/>
      <RihtLineObj Km_beg="13" Meter_beg="0" Km_end="14" Meter_end="99" Typ="1"/>
    </RihtLine>
    <Nkm>
      <NkmObj Km="12" Meter_beg="0" Meter_end="1000"/>
      <NkmObj Km="13" Meter_beg="0" Meter_end="1001"/>
      <NkmObj Km="14" Meter_beg="0" Meter_end="1000"/>
    </Nkm>
    <ISSO>
      <ISSOObj Km="12" Meter="590" Km_beg="12" Meter_beg="580" Km_end="12" Meter_end="600" Typ="мост"/>
      <ISSOObj Km="12" Meter="615" Km_beg="12" Meter_beg="600" Km_end="12" Meter_end="630" Typ="мост"/>
      <ISSOObj Km="12" Meter="640" Km_beg="12" Meter_beg="630" Km_end="12" Meter_end="650" Typ="мост"/>
      <ISSOObj Km="12" Meter="710" Km_beg="12" Meter_beg="700" Km_end="12" Meter_end="720" Typ="мост"/>
      <ISSOObj Km="13" Meter="700" Km_beg="13" Meter_beg="690" Km_end="13" Meter_end="710" Typ="переезд"/>
      <ISSOObj Km="14" Meter="74" Km_beg="14" Meter_beg="49" Km_end="14" Meter_end="99" Typ="тоннель"/>
    </ISSO>
    <Class>
      <ClassObj Km_beg="12" Meter_beg="0" Km_end="13" Meter_end="0" Class="2" Categ="3"/>
      <ClassObj Km_beg="13" Meter_beg="0" Km_end="14" Meter_end="899" Class="3" Categ="1"/>
    </Class>
    <Speeds>
      <SpeedsObj Km_beg="12" Meter_beg="0" Km_end="13" Meter_end="0" Pass="120" Cargo="80" Tarv="-1" Mirn="-1" Veltn="-1" Norida="-1"/>
      <SpeedsObj Km_beg="13" Meter_beg="0" Km_end="13" Meter_end="1000" Pass="160" Cargo="90" Tarv="-1" Mirn="-1" Veltn="-1" Norida="-1"/>
      <SpeedsObj Km_beg="13" Meter_beg="1000" Km_end="14" Meter_end="999" Pass="60" Cargo="60" Tarv="-1" Mirn="-1" Veltn="-1" Norida="-1"/>
    </Speeds>
    <Switches>
      <SwitchedObj Km="13" Meter="800" Length="40" Mark="1/11п" Frog="1" LoR="1" Posh="1"/>
    </Switches>
    <Sleepers>
      <SleepersObj Km_beg="12" Meter_beg="0" Km_end="12" Meter_end="500" Typ="1"/>
      <SleepersObj Km_beg="12" Meter_beg="500" Km_end="12" Meter_end="900" Typ="2"/>
      <SleepersObj Km_beg="12" Meter_beg="900" Km_end="13" Meter_end="300" Typ="3"/>
      <SleepersObj Km_beg="13" Meter_beg="300" Km_end="13" Meter_end="700" Typ="4"/>
      <SleepersObj Km_beg="13" Meter_beg="900" Km_end="14" Meter_end="799" Typ="2"/>
    </Sleepers>
    <WayType>
      <WayTypeObj Km_beg="12" Meter_beg="100" Km_end="12" Meter_end="250" Typ="1"/>
      <WayTypeObj Km_beg="12" Meter_beg="250" Km_end="12" Meter_end="450" Typ="1"/>
    </WayType>
    <Admin>
      <AdminObj Km_beg="12" Meter_beg="0" Km_end="13" Meter_end="500" Pdb="" Pd="1" Pchu="2" Pch="5"/>
      <AdminObj Km_beg="13" Meter_beg="500" Km_end="14" Meter_end="499" Pdb="7" Pd="4" Pchu="3" Pch="6"/>
    </Admin>
  </Objects>
</Route>
)";

// The elements, their order and their attributes, for xmllint.
const char* const SCHEMA = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:attributeGroup name="interval">
    <xs:attribute name="Km_beg" type="xs:int" use="required"/>
    <xs:attribute name="Meter_beg" type="xs:int" use="required"/>
    <xs:attribute name="Km_end" type="xs:int" use="required"/>
    <xs:attribute name="Meter_end" type="xs:int" use="required"/>
  </xs:attributeGroup>
  <xs:attributeGroup name="point">
    <xs:attribute name="Km" type="xs:int" use="required"/>
    <xs:attribute name="Meter" type="xs:int" use="required"/>
  </xs:attributeGroup>
  <xs:complexType name="coord">
    <xs:attribute name="Km" type="xs:int" use="required"/>
    <xs:attribute name="Meter" type="xs:decimal" use="required"/>
  </xs:complexType>
  <xs:complexType name="values">
    <xs:attributeGroup ref="interval"/>
    <xs:attribute name="Val1" type="xs:int" use="required"/>
    <xs:attribute name="Val2" type="xs:int" use="required"/>
  </xs:complexType>
  <xs:complexType name="typed">
    <xs:attributeGroup ref="interval"/>
    <xs:attribute name="Typ" type="xs:int" use="required"/>
  </xs:complexType>
  <xs:simpleType name="speed">
    <xs:restriction base="xs:int">
      <xs:minInclusive value="-1"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="flag">
    <xs:restriction base="xs:string">
      <xs:pattern value="[01]?"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:element name="Route">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="Header">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="ASETNUM" type="xs:string"/>
              <xs:element name="Direction" type="xs:string"/>
              <xs:element name="Way" type="xs:string"/>
              <xs:element name="Move" type="flag"/>
              <xs:element name="BegCoord" type="coord"/>
              <xs:element name="EndCoord" type="coord"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="Objects">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="Radius">
                <xs:complexType><xs:sequence>
                  <xs:element name="RadiusObj" type="values" minOccurs="0" maxOccurs="unbounded"/>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Heights">
                <xs:complexType><xs:sequence>
                  <xs:element name="HeightsObj" type="values" minOccurs="0" maxOccurs="unbounded"/>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="NormW">
                <xs:complexType><xs:sequence>
                  <xs:element name="NormWObj" type="values" minOccurs="0" maxOccurs="unbounded"/>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Isn">
                <xs:complexType><xs:sequence>
                  <xs:element name="IsnObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attributeGroup ref="interval"/>
                      <xs:attribute name="Val" type="xs:decimal" use="required"/>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="IJoints">
                <xs:complexType><xs:sequence>
                  <xs:element name="IJointsObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attributeGroup ref="point"/>
                      <xs:attribute name="Typ" type="xs:int" use="required"/>
                      <xs:attribute name="Zone" type="xs:string" use="required"/>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="RihtLine">
                <xs:complexType><xs:sequence>
                  <xs:element name="RihtLineObj" type="typed" minOccurs="1" maxOccurs="unbounded"/>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Nkm">
                <xs:complexType><xs:sequence>
                  <xs:element name="NkmObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attribute name="Km" type="xs:int" use="required"/>
                      <xs:attribute name="Meter_beg" type="xs:int" use="required"/>
                      <xs:attribute name="Meter_end" type="xs:int" use="required"/>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="ISSO">
                <xs:complexType><xs:sequence>
                  <xs:element name="ISSOObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attributeGroup ref="point"/>
                      <xs:attributeGroup ref="interval"/>
                      <xs:attribute name="Typ" use="required">
                        <xs:simpleType>
                          <xs:restriction base="xs:string">
                            <xs:enumeration value="мост"/>
                            <xs:enumeration value="тоннель"/>
                            <xs:enumeration value="переезд"/>
                          </xs:restriction>
                        </xs:simpleType>
                      </xs:attribute>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Class">
                <xs:complexType><xs:sequence>
                  <xs:element name="ClassObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attributeGroup ref="interval"/>
                      <xs:attribute name="Class" type="xs:int" use="required"/>
                      <xs:attribute name="Categ" type="xs:int" use="required"/>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Speeds">
                <xs:complexType><xs:sequence>
                  <xs:element name="SpeedsObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attributeGroup ref="interval"/>
                      <xs:attribute name="Pass" type="speed" use="required"/>
                      <xs:attribute name="Cargo" type="speed" use="required"/>
                      <xs:attribute name="Tarv" type="speed" use="required"/>
                      <xs:attribute name="Mirn" type="speed" use="required"/>
                      <xs:attribute name="Veltn" type="speed" use="required"/>
                      <xs:attribute name="Norida" type="speed" use="required"/>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Switches">
                <xs:complexType><xs:sequence>
                  <xs:element name="SwitchedObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attributeGroup ref="point"/>
                      <xs:attribute name="Length" type="xs:int" use="required"/>
                      <xs:attribute name="Mark" type="xs:string" use="required"/>
                      <xs:attribute name="Frog" type="xs:int" use="required"/>
                      <xs:attribute name="LoR" type="xs:int" use="required"/>
                      <xs:attribute name="Posh" type="flag" use="required"/>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Sleepers">
                <xs:complexType><xs:sequence>
                  <xs:element name="SleepersObj" type="typed" minOccurs="0" maxOccurs="unbounded"/>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="WayType">
                <xs:complexType><xs:sequence>
                  <xs:element name="WayTypeObj" type="typed" minOccurs="0" maxOccurs="unbounded"/>
                </xs:sequence></xs:complexType>
              </xs:element>
              <xs:element name="Admin">
                <xs:complexType><xs:sequence>
                  <xs:element name="AdminObj" minOccurs="0" maxOccurs="unbounded">
                    <xs:complexType>
                      <xs:attributeGroup ref="interval"/>
                      <xs:attribute name="Pdb" type="xs:string" use="required"/>
                      <xs:attribute name="Pd" type="xs:string" use="required"/>
                      <xs:attribute name="Pchu" type="xs:string" use="required"/>
                      <xs:attribute name="Pch" type="xs:string" use="required"/>
                    </xs:complexType>
                  </xs:element>
                </xs:sequence></xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Runs the processor on a real trip file. Googletest builds a new fixture object for each test, so
// neither the files nor the errors of one test reach the next.
class LirsRouteTest : public ::testing::Test
{
protected:
    // The stream is a temporary that closes at the end of the statement, so the schema is fully on
    // disk before xmllint opens it. Binary mode keeps its UTF-8 bytes and line ends as written.
    void SetUp() override { std::ofstream(folder / "route.xsd", std::ios::binary) << SCHEMA; }

    // Writes the trip of the route way and its route.xml; the document's bytes.
    std::string WriteRoute(VLirsTripSpec spec)
    {
        // Overwrites whatever way description the caller put into the spec, which is why the spec
        // is taken by value. Callers vary the trip itself, not the objects.
        spec.aprinfo = VSituationTestWay::MakeWithRouteObjects();
        const std::wstring tripPath = Wide(folder / "trip.t6f");
        WriteLirsTrip(tripPath, spec);
        VLIRS_Processor processor(tripPath, Wide(folder.GetPath()));
        // The folder is handed over as a string that carries its own trailing separator. The
        // document is read back from this same folder at the end.
        processor.workFolder = (folder / "work").string() + "/";
        // The folder must exist before WriteRouteXml; when it is missing the step throws, as the
        // test with the missing folder shows.
        fs::create_directories(folder / "work");
        // Opened after the trip is written and the processor is built, so that the list compared
        // later is about the writing of route.xml.
        const VDebugLogCapture log;
        processor.WriteRouteXml();
        // Kept in the fixture because the return value is already taken by the document. Each call
        // replaces the list of the previous one.
        errors = log.LinesOf(LOG_LEVEL_ERROR);
        // The file has to be queued for the package exactly once and under its bare name, without
        // the work folder.
        EXPECT_EQ(processor.packageFiles, std::vector<std::wstring>{L"route.xml"});
        // Being packed and being described are separate lists: route.xml goes into the first and
        // must leave the second empty.
        EXPECT_TRUE(processor.PackageInfo.files.empty()) << "route.xml is not described";
        return ReadBytes(folder / "work" / "route.xml");
    }

    // xmllint's complaint about the document, empty when it is valid.
    std::string Validate(const std::string& document) const
    {
        // The document is written out again under another name because xmllint takes a file. This
        // also lets a test validate a string that did not come from the work folder.
        const fs::path path = folder / "checked.xml";
        std::ofstream(path, std::ios::binary) << document;
        try
        {
            // --noout stops xmllint from echoing the parsed document, which leaves its complaints.
            // A failed run arrives here as std::runtime_error.
            RunProgram({"xmllint", "--noout", "--schema", (folder / "route.xsd").string(), path.string()});
        }
        catch (const std::runtime_error& e)
        {
            // Handing the text back instead of failing here lets the caller compare it with an
            // empty string, so googletest prints the complaint in the failure message.
            return e.what();
        }
        return {};
    }

    // Holds the schema, the trip, the work folder and the document under validation, so the names
    // route.xsd, trip.t6f, work and checked.xml must stay distinct.
    VScratchFolder folder;
    // The error records of the last WriteRoute.
    std::vector<std::wstring> errors;
};

// The expected text shows two treatments of the section ends. Curves, heights and speeds keep
// their own limits even outside the trip, such as 12:0 to 14:899, while the RihtLine objects are
// cut to it, from 12:100 to 14:99.
TEST_F(LirsRouteTest, TheRouteOfTheTripHoldsEveryObjectOfTheWayItCrosses)
{
    const std::string document = WriteRoute(VLirsTripSpec());
    // A comparison of whole documents also fixes the order of groups and attributes, the
    // indentation and the line ends. A change in any of these fails here even if the XML means the
    // same.
    EXPECT_EQ(document, std::string(ASCENDING_HEADER) + ROUTE_OBJECTS);
    // Since the document should equal the literals above, this also guards the literals: an edit
    // to them that breaks the schema is caught.
    EXPECT_EQ(Validate(document), "");
    // A sleeper type with no counterpart is logged and left out instead of stopping the document.
    // This is why the expected Sleepers jump from 13:700 to 13:900.
    EXPECT_EQ(errors, std::vector<std::wstring>{L"Неизвестный тип шпал: 5"});
}

// A ride towards falling coordinates crosses the same objects; its header runs from the end it
// starts at. Its frames lie from 2099.75 down to 100.25.
TEST_F(LirsRouteTest, ARideTowardsFallingCoordinatesDescribesTheSameObjects)
{
    VLirsTripSpec spec;
    spec.trip.descending = true;
    // The last frame lies one step of 0.25 short of the full length: 2099.75 - 1999.75 + 0.25 =
    // 100.25, which is the EndCoord expected below.
    spec.trip.length = 1999.75;
    // The direction in the trip's header is what Move reports: -1 gives 0 here, where the
    // ascending ride gives 1.
    spec.trip.header.moveDirection = -1;
    const std::string document = WriteRoute(spec);
    // Differs from the ascending header in Move and in the two coordinates, which follow the ride
    // and so run from km 14 down to km 12.
    const std::string header = R"(<?xml version="1.0" encoding="UTF-8"?>
<Route>
  <Header>
    <ASETNUM>17-90001-1</ASETNUM>
    <Direction>12345</Direction>
    <Way>1</Way>
    <Move>0</Move>
    <BegCoord Km="14" Meter="99.150"/>
    <EndCoord Km="12" Meter="100.250"/>
  </Header>
)";
    // The objects keep their ascending order and their begin-before-end limits whatever the ride's
    // direction. The section now starts at 100.25 instead of 100, but object limits are whole
    // metres, so the first RihtLine object still begins at 12:100.
    EXPECT_EQ(document, header + ROUTE_OBJECTS);
    EXPECT_EQ(Validate(document), "");
}

// A failed write has to surface as an exception the user can read, and must not leave the package
// list naming a file that does not exist.
TEST_F(LirsRouteTest, AFolderThatCannotTakeTheFileFailsTheStepAndNothingIsPacked)
{
    const std::wstring tripPath = Wide(folder / "trip.t6f");
    VLirsTripSpec spec;
    spec.aprinfo = VSituationTestWay::MakeWithRouteObjects();
    WriteLirsTrip(tripPath, spec);
    VLIRS_Processor processor(tripPath, Wide(folder.GetPath()));
    // Neither "missing" nor "work" is created, so the file cannot be opened there. Creating the
    // folder beforehand, as WriteRoute does, would defeat the test.
    processor.workFolder = (folder / "missing" / "work").string() + "/";
    try
    {
        processor.WriteRouteXml();
        // Reached when nothing was thrown. An exception of another type passes the handler below
        // and is reported by googletest as a failure of the test.
        ADD_FAILURE() << "route.xml was written into a missing folder";
    }
    catch (const VSimpleException& e)
    {
        // The message is a general heading; the name of the file that could not be created is in
        // the details, so both are checked.
        EXPECT_EQ(e.GetMessage(), L"Ошибка");
        EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл route.xml");
    }
    // The name may be added to the list after a successful write, not before it.
    EXPECT_TRUE(processor.packageFiles.empty());
}

// One group's lines of a document, the group's own tags left out.
std::string Group(const std::string& document, const std::string& name)
{
    // The four spaces, the closing bracket and the line break tie the search to the group's own
    // tag. Looking for "Radius" therefore cannot stop at a RadiusObj line, which has a longer name
    // and a deeper indent.
    const std::string open = "    <" + name + ">\n";
    const std::size_t start = document.find(open);
    // An empty group is written as a self-closing tag and gives an empty string, while a group
    // that is not there at all gives "missing". A comparison with "" thus also demands that the
    // tag is present.
    if (start == std::string::npos)
        return document.find("    <" + name + "/>") == std::string::npos ? "missing" : "";
    // The search for the closing tag starts at the opening one, so nothing earlier in the document
    // can match.
    const std::size_t end = document.find("    </" + name + ">\n", start);
    // The length is what lies between the two tags. For "Isn" the opening tag takes 10 characters,
    // so with start 200 and end 250 the result is the 40 characters from 210.
    return document.substr(start + open.size(), end - start - open.size());
}

// km 13 starts at 999.9: the repair section runs over [500, 1300.15].
TEST_F(LirsRouteTest, ARepairSectionIsTheSectionDescribed)
{
    const std::wstring tripPath = Wide(folder / "trip.t6f");
    VLirsTripSpec spec;
    spec.aprinfo = VSituationTestWay::MakeWithRouteObjects();
    WriteLirsTrip(tripPath, spec);
    VLIRS_Processor processor(tripPath, Wide(folder.GetPath()));
    // The scratch folder itself serves as the work folder here; it already exists, so nothing has
    // to be created.
    processor.workFolder = folder.GetPath().string() + "/";
    VMultiData store;
    // The limits are given as a kilometre and a metre within it, not as a coordinate along the
    // way. The end is 999.9 + 300.25 = 1300.15.
    store.SetInt(L"repair.start.km", 12);
    store.SetDouble(L"repair.start.m", 500);
    store.SetInt(L"repair.end.km", 13);
    store.SetDouble(L"repair.end.m", 300.25);
    // An assertion that ends the test, because without an accepted section the document would
    // describe the whole trip and the checks below would mean nothing. The section has to be set
    // before the document is written.
    ASSERT_TRUE(processor.SetRepairSection(store));
    processor.WriteRouteXml();
    const std::string document = ReadBytes(folder / "route.xml");
    // The header takes the limits of the repair section in place of the trip's 12:100.000 and
    // 14:99.150, and keeps three decimals.
    EXPECT_NE(document.find("    <BegCoord Km=\"12\" Meter=\"500.000\"/>\n    <EndCoord Km=\"13\" Meter=\"300.250\"/>\n"),
              std::string::npos)
        << document;
    // Both threads are cut to the section: the first starts at 500 instead of 100, and the second
    // ends at 13:300, the whole metre of 300.25.
    EXPECT_EQ(Group(document, "RihtLine"),
              "      <RihtLineObj Km_beg=\"12\" Meter_beg=\"500\" Km_end=\"13\" Meter_end=\"0\" Typ=\"2\"/>\n"
              "      <RihtLineObj Km_beg=\"13\" Meter_beg=\"0\" Km_end=\"13\" Meter_end=\"300\" Typ=\"1\"/>\n");
    // Both WayType sections of the way, 12:100 to 250 and 12:250 to 450, lie before the section
    // and are dropped. The group's tag stays, otherwise Group would return "missing".
    EXPECT_EQ(Group(document, "WayType"), "") << "the welded rail ends at 450";
}

// RihtLine is the one group the schema does not allow to be empty, so a way without thread records
// still needs an object there.
TEST(LirsRouteXml, WithoutAThreadRecordOneThreadObjectSpansTheSection)
{
    // In this table km 13 starts at 1000 and km 14 at 2000, unlike the way with route objects, so
    // 2500 is written as 14:500.
    const VAprinfo aprinfo = VSituationTestWay::MakeKms();
    // The numbers are the section's ends along the way. The braces hold the direction, the way
    // number and the movement, in that order.
    const std::string document = MakeRouteXml(aprinfo, 100, 2500, {L"1", L"1", 1});
    EXPECT_EQ(Group(document, "RihtLine"),
              "      <RihtLineObj Km_beg=\"12\" Meter_beg=\"100\" Km_end=\"14\" Meter_end=\"500\" Typ=\"2\"/>\n");
    // Groups without records are still written, as empty tags.
    EXPECT_EQ(Group(document, "Radius"), "");
    EXPECT_EQ(Group(document, "Admin"), "");
}

// Traces how one switch record becomes the Frog, LoR and Posh attributes, one combination per row.
TEST(LirsRouteXml, SwitchesTakeTheirFrogSideAndPointDirection)
{
    const struct
    {
        // Decides Posh: 1 gives 0 and -1 gives 1. Other values, tried here with 0 and 2, give an
        // empty attribute and an error record.
        std::int32_t dir;
        // Decides LoR: -1 gives 1, 0 gives 0 and 1 gives 2, while the out-of-range 7 falls back to
        // 0. For the mark "Дв.перекр." the side is ignored and LoR is 3.
        std::int32_t side;
        // Decides Frog: the rows whose mark ends in "п" expect 1, the others 2.
        const wchar_t* mark;
        const char* attributes;
        bool logged;
    } cases[] = {
        {1, -1, L"Дв.перекр.", R"(Mark="Дв.перекр." Frog="2" LoR="3" Posh="0")", false},
        {1, 1, L"Дв.перекр.", R"(Mark="Дв.перекр." Frog="2" LoR="3" Posh="0")", false},
        {-1, 0, L"Дв.перекр.", R"(Mark="Дв.перекр." Frog="2" LoR="3" Posh="1")", false},
        {1, 0, L"1/11п", R"(Mark="1/11п" Frog="1" LoR="0" Posh="0")", false},
        {1, 1, L"1/18п", R"(Mark="1/18п" Frog="1" LoR="2" Posh="0")", false},
        {-1, -1, L"1/22п", R"(Mark="1/22п" Frog="1" LoR="1" Posh="1")", false},
        {1, 7, L"1/11", R"(Mark="1/11" Frog="2" LoR="0" Posh="0")", false},
        {0, 1, L"1/11", R"(Mark="1/11" Frog="2" LoR="2" Posh="")", true},
        {2, 1, L"1/11", R"(Mark="1/11" Frog="2" LoR="2" Posh="")", true},
    };
    for (const auto& c : cases)
    {
        // Built anew for each row, so that the group holds one switch and the comparison can cover
        // all its lines.
        VAprinfo aprinfo = VSituationTestWay::MakeKms();
        // Placed by hand: an undefined direction places nothing by the mark.
        VAprinfoSwitchRecord record(1, c.side, 1500.4, L"3", c.mark, 4);
        record.dir = c.dir;
        // These ends give the expected Length: 1520.2 - 1490 = 30.2, written as 30. The switch's
        // own point 1500.4 is written as 13:500.
        record.base = 1490;
        record.end = 1520.2;
        aprinfo.switchList.Add(record);
        // A capture per row keeps the error of one row from being counted in the next.
        const VDebugLogCapture log;
        const std::string document = MakeRouteXml(aprinfo, 100, 2500, {L"1", L"1", 1});
        EXPECT_EQ(Group(document, "Switches"),
                  std::string("      <SwitchedObj Km=\"13\" Meter=\"500\" Length=\"30\" ") + c.attributes + "/>\n")
            << c.dir << " " << c.side;
        // The record names the switch by kilometre and metre. Rows with a known direction must log
        // no error at all, hence the empty list.
        const std::vector<std::wstring> expected =
            c.logged ? std::vector<std::wstring>{L"У стрелки отсутствуют данные о пошерстности (13:500)"}
                     : std::vector<std::wstring>{};
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), expected) << c.dir;
    }
}

TEST(LirsRouteXml, SpeedsOfEveryCategoryTheReceiverNames)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VSpeeds speeds(140, 90);
    speeds.SetSpeed(SPEED_TARVEL, 200);
    speeds.SetSpeed(SPEED_MIRENA, 180);
    speeds.SetSpeed(SPEED_VELTON, 160);
    // A speed of -1 is written as it stands rather than omitted; the schema requires all six
    // attributes and sets -1 as their lowest value.
    speeds.SetSpeed(SPEED_NORIDA, -1);
    // Has no attribute in the document. The comparison of the full line below fails if this 70
    // shows up anywhere in it.
    speeds.SetSpeed(SPEED_EMPTY_FREIGHT, 70);
    // Reaches past the section on both sides, 0 to 2900 against 100 to 2500, and is expected uncut
    // as 12:0 to 14:900.
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(0, 2900, speeds));
    const std::string document = MakeRouteXml(aprinfo, 100, 2500, {L"1", L"1", 1});
    EXPECT_EQ(Group(document, "Speeds"),
              "      <SpeedsObj Km_beg=\"12\" Meter_beg=\"0\" Km_end=\"14\" Meter_end=\"900\" Pass=\"140\" "
              "Cargo=\"90\" Tarv=\"200\" Mirn=\"180\" Veltn=\"160\" Norida=\"-1\"/>\n");
}

// The bridge and the crossing share the point 1500 but come from separate lists, so the order in
// the document has to come from comparing where they start.
TEST(LirsRouteXml, StructuresAtOnePointAreOrderedByTheirStart)
{
    // The bridge starts at 1490. A crossing of length 10 spans 1495 to 1505 and comes second; one
    // of length 40 spans 1480 to 1520 and comes first.
    const struct
    {
        double crossingLength;
        bool crossingFirst;
    } cases[] = {{10, false}, {40, true}};
    for (const auto& c : cases)
    {
        VAprinfo aprinfo = VSituationTestWay::MakeKms();
        aprinfo.bridgeList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(1490, 1510, 1));
        VAprinfoCrossing crossing;
        // A crossing is given by its middle and its length, whereas the bridge is given by its two
        // ends, whose middle 1500 becomes the Meter attribute.
        crossing.coord = 1500;
        crossing.len = c.crossingLength;
        aprinfo.crossingList.Add(crossing);
        const std::string bridge =
            "      <ISSOObj Km=\"13\" Meter=\"500\" Km_beg=\"13\" Meter_beg=\"490\" Km_end=\"13\" Meter_end=\"510\" "
            "Typ=\"мост\"/>\n";
        const std::string crossingLine =
            c.crossingFirst ? "      <ISSOObj Km=\"13\" Meter=\"500\" Km_beg=\"13\" Meter_beg=\"480\" Km_end=\"13\" "
                              "Meter_end=\"520\" Typ=\"переезд\"/>\n"
                            : "      <ISSOObj Km=\"13\" Meter=\"500\" Km_beg=\"13\" Meter_beg=\"495\" Km_end=\"13\" "
                              "Meter_end=\"505\" Typ=\"переезд\"/>\n";
        EXPECT_EQ(Group(MakeRouteXml(aprinfo, 100, 2500, {L"1", L"1", 1}), "ISSO"),
                  c.crossingFirst ? crossingLine + bridge : bridge + crossingLine)
            << c.crossingLength;
    }
}

// A km of 1000 m from metre 0 whose pickets are numbered 1 to `count` and 100 m long.
VAprinfoKmRecord KmOfPickets(std::int32_t count)
{
    // The kilometre stays 1000 long whatever the count, so with fewer than ten pickets they end
    // before it does.
    VAprinfoKmRecord km(13, 1000, 2000);
    for (std::int32_t i = 1; i <= count; ++i)
    {
        VAprinfoPkRecord picket;
        picket.km = 13;
        picket.pk = i;
        picket.len = 100;
        // The metre within the kilometre, while base and end below are coordinates along the way.
        // For i = 3 they are 200, 1200 and 1300.
        picket.start_m = static_cast<float>(100 * (i - 1));
        picket.base = 1000 + 100 * (i - 1);
        picket.end = picket.base + 100;
        km.pk.push_back(picket);
    }
    return km;
}

// Ten pickets of 100 m make a regular kilometre, which is not listed. With nine the kilometre is
// listed although its limits are still 0 and 1000, so length alone does not decide.
TEST(LirsRouteXml, OnlyKilometresOfAnotherFormAreListed)
{
    const struct
    {
        std::int32_t pickets;
        const char* lines;
    } cases[] = {{10, ""}, {9, "      <NkmObj Km=\"13\" Meter_beg=\"0\" Meter_end=\"1000\"/>\n"}};
    for (const auto& c : cases)
    {
        VAprinfo aprinfo = VSituationTestWay::MakeKms();
        std::vector<VAprinfoKmRecord> kms = {KmOfPickets(c.pickets)};
        // Puts the single km 13 in place of the standard table. The section 1100 to 1900 used
        // below lies inside it.
        aprinfo.SetKmList(kms);
        EXPECT_EQ(Group(MakeRouteXml(aprinfo, 1100, 1900, {L"1", L"1", 1}), "Nkm"), c.lines) << c.pickets;
    }
}

// A movement of 0 is neither of the two directions. The document is still produced, with an error
// record in the log.
TEST(LirsRouteXml, AnUnknownMovementLeavesMoveEmpty)
{
    const VDebugLogCapture log;
    const std::string document = MakeRouteXml(VSituationTestWay::MakeKms(), 100, 2500, {L"77", L"3", 0});
    // The element is expected as an opening and a closing tag with nothing between them; the
    // schema's flag type accepts the empty value.
    EXPECT_NE(document.find("    <Direction>77</Direction>\n    <Way>3</Way>\n    <Move></Move>\n"), std::string::npos)
        << document;
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"Направление движения не определено!"});
    // Without a known movement the coordinates still stand in the order they were passed, from 100
    // to 2500.
    EXPECT_NE(document.find("<BegCoord Km=\"12\" Meter=\"100.000\"/>\n    <EndCoord Km=\"14\" Meter=\"500.000\"/>"),
              std::string::npos);
}

} // namespace
