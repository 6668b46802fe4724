/*
 * Feeds single in-memory Vekton rows to the readers for switches, insulated joints and structures,
 * and checks the outcome, the object with its point or ends, and the findings. A case usually
 * takes a fixture row, overrides a few columns with VektonRowWith, turns it into fields with
 * VektonFieldsOf and passes it on with PARKS and a mode. Expected values that no case overrides,
 * such as ID 77, km 10, m 150 or rowstamp 17, come from the fixture rows, so a change there breaks
 * expectations here. Many cases spoil two columns at once to pin down which check runs first.
 */
#include "keeper/vekton/stationobjectrows.h"

#include "baselib/text/strlib.h"
#include "keeper/tests/vekton/stationobjectrowsfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VFindings = std::vector<VStationObjectFinding>;

// The -29 cases need 20000009 and 30000000 to stay out of this map. 20000000 is the park that the
// bare code 200000 resolves to.
const VParkMap PARKS = {{"20000000", 500}, {"20000001", 501}};
const VStationObjectMode FULL;
// The stored version lies between the fixture rows' date handling and the 2024-05-16 rows below:
// those are older than it, so this mode passes them over.
const VStationObjectMode UPDATE{true, false, L"2024-05-17 10:00:00"};

// Builds the one finding a refused row should give. The defaults fit the unchanged switch row:
// park 20000001, way 1. Findings are compared whole, so a log or debug text left at its default
// asserts that the reader left it empty.
VStationObjectFinding On(int code, const std::wstring& text, const wchar_t* park = L"20000001",
                         const wchar_t* way = L"1", const std::wstring& logText = L"",
                         const std::wstring& debugText = L"", bool withRowstamp = true)
{
    return {{'E', code, text, logText, withRowstamp}, park, way, debugText};
}

// Labels a failed case with its whole row as FIELD=value pairs, converted to UTF-8 because the
// messages are streamed as narrow text.
std::string Name(const VVektonRowMap& row)
{
    std::string name;
    for (const auto& [field, value] : row)
        name += WStringToUtf8(field + L"=" + value + L" ");
    return name;
}

} // namespace

TEST(StationObjectRowTest, TheSwitchSideAndPointKindComeFromItsBranchAndPosition)
{
    struct VCase
    {
        const wchar_t* otb;
        const wchar_t* posh;
        std::int32_t side;
        std::int32_t pointKind;
    };
    // The side follows the branch alone: 3 gives 1, 2 gives -1, and 1 or 5 gives 0. The position
    // then picks within a pair of point kinds: on branch 3, position 2 gives 13 and position 1
    // gives 14.
    const VCase cases[] = {{L"3", L"2", 1, 13},  {L"5", L"1", 0, 10}, {L"2", L"1", -1, 12},
                           {L"2", L"2", -1, 11}, {L"3", L"1", 1, 14}, {L"1", L"2", 0, 9}};
    for (const VCase& c : cases)
    {
        const VStationObjectRow row =
            SwitchObjectRow(VektonFieldsOf(VektonRowWith(STW_SWITCH_ROW, {{L"OTB", c.otb}, {L"POSH", c.posh}})), PARKS, FULL);
        // ASSERT leaves the whole test at the first row not placed, so the later pairs are not
        // tried.
        ASSERT_EQ(row.outcome, VStationObjectRow::PLACED) << WStringToUtf8(c.otb) << " " << WStringToUtf8(c.posh);
        EXPECT_EQ(row.point.side, c.side);
        EXPECT_EQ(row.point.pointKind, c.pointKind);
        EXPECT_EQ(row.object.kind, VStationObjectKind::SWITCH);
        EXPECT_EQ(row.object.parkId, 501);
        EXPECT_EQ(row.object.name, L"5");
        EXPECT_EQ(row.object.bpdId, 77);
        EXPECT_EQ(row.point.bpdId, 77);
        EXPECT_EQ(row.point.km, 10);
        EXPECT_EQ(row.point.m, 150);
        EXPECT_FALSE(row.object.length);
        EXPECT_TRUE(row.findings.empty());
    }
}

// The six-digit code 200000 is looked up as 20000000, which gives park 500, while the direction
// and way key keep the short code. A null NOM becomes the name "NULL" and the row is still placed,
// unlike an empty NOM, which is refused.
TEST(StationObjectRowTest, ABareStationCodeNamesItsFictitiousParkAndAnAbsentNumberIsStoredAsRead)
{
    const VStationObjectRow row = SwitchObjectRow(
        VektonFieldsOf(VektonRowWith(STW_SWITCH_ROW, {{L"UP_NOM", L"200000"}, {L"PUT_NOM", L"3"}, {L"NOM", nullptr}})), PARKS,
        FULL);
    ASSERT_EQ(row.outcome, VStationObjectRow::PLACED);
    EXPECT_EQ(row.object.parkId, 500);
    EXPECT_EQ(row.park, L"20000000");
    EXPECT_EQ(row.direction, L"200000");
    EXPECT_EQ(row.wayKey, L"200000 - 3");
    EXPECT_EQ(row.object.name, L"NULL");
}

TEST(StationObjectRowTest, ASwitchRowFailsAtItsFirstBadField)
{
    // Starts with the full stop that closes the message, so the log text for a bad position drops
    // the one its short text ends with.
    const std::wstring place = L". Путь 1, направление 20000001.";
    const std::wstring rs = L"RS: 17";
    struct VCase
    {
        VVektonRowMap row;
        VFindings findings;
    };
    // Code -7 marks a value that can't be read as a whole number, such as position 2.0, and -18
    // one that reads well but has no meaning, such as position 0. The 81-character number is one
    // over the limit. The last case shows that the ID is checked before the position.
    const VCase cases[] = {
        {VektonRowWith(STW_SWITCH_ROW, {{L"POSH", L"0"}}),
         {On(-18, L"Положение стрелки не определено.", L"20000001", L"1", L"Положение стрелки не определено" + place,
             rs)}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"M", L"12.5"}}),
         {On(-7, L"Ошибочный метр: 12.5", L"20000001", L"1", L"Ошибочный метр: 12.5" + place, rs)}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"KM", L"NULL"}}),
         {On(-7, L"Ошибочный километр: NULL", L"20000001", L"1", L"Ошибочный километр: NULL" + place, rs)}},
        // A bad branch stops the row before its position is read.
        {VektonRowWith(STW_SWITCH_ROW, {{L"OTB", L"x"}, {L"POSH", L"0"}}),
         {On(-7, L"Ошибочный признак отвода: x", L"20000001", L"1", L"Ошибочный признак отвода: x" + place, rs)}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"POSH", L"2.0"}}),
         {On(-7, L"Ошибочное положение: 2.0", L"20000001", L"1", L"Ошибочное положение: 2.0" + place, rs)}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"NOM", L""}}),
         {On(-20, L"Пустой номер стрелки" + place, L"20000001", L"1", L"", rs)}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"NOM", std::wstring(81, L'7').c_str()}}),
         {On(-7, L"Значение поля NOM длиннее 80 символов")}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"PUT_NOM", L""}}), {On(-20, L"Пустой номер пути (Rowstamp: 17)", L"20000001", L"")}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"UP_NOM", L"20000009"}, {L"PUT_NOM", L"3"}}),
         {On(-29, L"Парк 20000009 не найден в БД ТОРВ-6. Путь 3 не загружен.", L"20000009", L"")}},
        {VektonRowWith(STW_SWITCH_ROW, {{L"STRID", L"7x"}, {L"POSH", L"0"}}),
         {On(-4, L"Ошибочный ID у записи с ROWSTAMP = 17", L"", L"",
             L"Ошибочный ID: 7x Направление-путь: 20000001 - 1RS: 17")}},
    };
    for (const VCase& c : cases)
    {
        const VStationObjectRow row = SwitchObjectRow(VektonFieldsOf(c.row), PARKS, FULL);
        EXPECT_EQ(row.outcome, VStationObjectRow::REFUSED) << Name(c.row);
        // Comparing the full list also proves that the reader stopped after one finding.
        EXPECT_EQ(row.findings, c.findings) << Name(c.row);
    }
}

TEST(StationObjectRowTest, AnUpdateDeletesOrPassesOverByItsMarkAndDate)
{
    struct VCase
    {
        VVektonRowMap row;
        VStationObjectMode mode;
        VStationObjectRow::VOutcome outcome;
    };
    // Differs from UPDATE only in the second flag, which lets the row dated before the stored
    // version through.
    const VStationObjectMode ignoring{true, true, UPDATE.storedVersion};
    // The spoiled columns show what is left unread. A deletion ignores a bad KM and an empty way,
    // an outdated row ignores a bad KM, and the five-digit direction 20000 skips the row before
    // its bad STRID is reported.
    const VCase cases[] = {
        {VektonRowWith(STW_SWITCH_ROW, {{L"ISDELETE", L"1"}, {L"KM", L"x"}, {L"PUT_NOM", L""}}), UPDATE,
         VStationObjectRow::DELETION},
        // A full import knows no deletion mark.
        {VektonRowWith(STW_SWITCH_ROW, {{L"ISDELETE", L"1"}}), FULL, VStationObjectRow::PLACED},
        {VektonRowWith(STW_SWITCH_ROW, {{L"HRONODATE", L"2024-05-16 08:00:00"}, {L"KM", L"x"}}), UPDATE,
         VStationObjectRow::SKIPPED},
        {VektonRowWith(STW_SWITCH_ROW, {{L"HRONODATE", L"2024-05-16 08:00:00"}}), ignoring, VStationObjectRow::PLACED},
        {VektonRowWith(STW_SWITCH_ROW, {{L"UP_NOM", L"20000"}, {L"STRID", L"x"}}), FULL, VStationObjectRow::SKIPPED},
    };
    for (const VCase& c : cases)
    {
        const VStationObjectRow row = SwitchObjectRow(VektonFieldsOf(c.row), PARKS, c.mode);
        EXPECT_EQ(row.outcome, c.outcome) << Name(c.row);
        EXPECT_TRUE(row.findings.empty()) << Name(c.row);
        // A deletion still has to carry its ID, here 77, to tell which object goes.
        if (row.outcome == VStationObjectRow::DELETION)
        {
            EXPECT_EQ(row.object.bpdId, 77);
        }
    }
}

TEST(StationObjectRowTest, AnInsulatedJointIsNamedByItsIdOnItsPoint)
{
    const VStationObjectRow row = InsulatedJointObjectRow(VektonFieldsOf(STW_JOINT_ROW), PARKS, FULL);
    ASSERT_EQ(row.outcome, VStationObjectRow::PLACED);
    EXPECT_EQ(row.object.kind, VStationObjectKind::INSULATED_JOINT);
    EXPECT_EQ(row.object.name, L"12");
    EXPECT_EQ(row.object.bpdId, 12);
    EXPECT_EQ(row.point.pointKind, 26);
    EXPECT_EQ(row.point.side, 0);
    EXPECT_EQ(row.point.km, 10);
    EXPECT_EQ(row.point.m, 150);

    struct VCase
    {
        VVektonRowMap row;
        VFindings findings;
    };
    // Unlike switch findings, a bad coordinate here names the direction and way in the message
    // itself and leaves the log text empty. With both coordinates bad, only the kilometre is
    // reported. An empty ISOID leaves two spaces in a row in the debug text, and "RS: 17" follows
    // the way number 1 with no separator.
    const VCase cases[] = {
        {VektonRowWith(STW_JOINT_ROW, {{L"M", nullptr}}),
         {On(-7, L"Ошибочный метр: NULL Направление-путь: 20000001 - 1", L"20000001", L"1", L"", L"RS: 17")}},
        {VektonRowWith(STW_JOINT_ROW, {{L"KM", L"1,5"}, {L"M", L"x"}}),
         {On(-7, L"Ошибочный километр: 1,5 Направление-путь: 20000001 - 1", L"20000001", L"1", L"", L"RS: 17")}},
        {VektonRowWith(STW_JOINT_ROW, {{L"ISOID", L""}}),
         {On(-4, L"Ошибочный ID у записи с ROWSTAMP = 17", L"", L"",
             L"Ошибочный ID:  Направление-путь: 20000001 - 1RS: 17")}},
    };
    for (const VCase& c : cases)
    {
        const VStationObjectRow refused = InsulatedJointObjectRow(VektonFieldsOf(c.row), PARKS, FULL);
        EXPECT_EQ(refused.outcome, VStationObjectRow::REFUSED) << Name(c.row);
        EXPECT_EQ(refused.findings, c.findings) << Name(c.row);
    }
}

// The name joins the text for the type with the structure's ID, so 501 here is that ID and not the
// park of the same number in PARKS; the row's park is 500.
TEST(StationObjectRowTest, AStructureIsNamedByItsKindAndIdBetweenItsEnds)
{
    struct VCase
    {
        const wchar_t* type;
        const wchar_t* name;
    };
    const VCase cases[] = {{L"0", L"Не определено (возможно мост) 501"},
                           {L"1", L"Мост безбалластный 501"},
                           {L"2", L"Мост балластный 501"},
                           {L"3", L"Тоннель 501"},
                           {L"4", L"Путепровод 501"},
                           {L"5", L"Переезд 501"},
                           {L"6", L"Мост смешанного типа 501"}};
    for (const VCase& c : cases)
    {
        const VStationObjectRow row =
            StructureObjectRow(VektonFieldsOf(VektonRowWith(STW_STRUCTURE_ROW, {{L"TYPE", c.type}})), PARKS, FULL);
        ASSERT_EQ(row.outcome, VStationObjectRow::PLACED) << WStringToUtf8(c.type);
        EXPECT_EQ(row.object.name, c.name);
        EXPECT_EQ(row.object.kind, VStationObjectKind::STRUCTURE);
        EXPECT_EQ(row.object.parkId, 500);
        EXPECT_EQ(row.point.pointKind, 100);
        EXPECT_EQ(row.point.side, 0);
        EXPECT_EQ(row.direction, L"200000");
        // Both ends are kept as kilometre and metre pairs, here 10 km 100 m to 10 km 300 m.
        EXPECT_EQ(row.start, VWayCoord(10, 100));
        EXPECT_EQ(row.end, VWayCoord(10, 300));
    }
}

TEST(StationObjectRowTest, AStructureRowFailsAtItsTypeOrItsEnds)
{
    // Structure messages carry the rowstamp in their own text. The findings for a bad end also
    // have the rowstamp flag off, while those for a bad type keep it on.
    const std::wstring tail = L" Направление-путь: 200000 - 3 Rowstamp: 17";
    struct VCase
    {
        VVektonRowMap row;
        VFindings findings;
    };
    // Types 7 and -1 sit just outside the accepted 0 to 6 and give -18, while 3.0 is not a whole
    // number and gives -7. With BEGIN_M and END_KM both bad, the start is reported. In the
    // missing-park case the way appears only in the text, and the finding's way field is empty.
    const VCase cases[] = {
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"TYPE", L"7"}}), {On(-18, L"Ошибочный тип ИССО: 7" + tail, L"20000000", L"3")}},
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"TYPE", L"-1"}}), {On(-18, L"Ошибочный тип ИССО: -1" + tail, L"20000000", L"3")}},
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"TYPE", L"3.0"}}), {On(-7, L"Ошибочный тип ИССО: 3.0" + tail, L"20000000", L"3")}},
        // The type comes before the park.
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"TYPE", L"9"}, {L"UP_NOM", L"300000"}}),
         {On(-18, L"Ошибочный тип ИССО: 9 Направление-путь: 300000 - 3 Rowstamp: 17", L"30000000", L"3")}},
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"UP_NOM", L"300000"}}),
         {On(-29, L"Парк 30000000 не найден в БД ТОРВ-6. Путь 3 не загружен.", L"30000000", L"")}},
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"BEGIN_M", L"12.5"}, {L"END_KM", L"x"}}),
         {On(-7, L"Ошибочный начальный метр: 12.5" + tail, L"20000000", L"3", L"", L"", false)}},
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"BEGIN_KM", nullptr}}),
         {On(-7, L"Ошибочный начальный километр: NULL" + tail, L"20000000", L"3", L"", L"", false)}},
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"END_KM", L""}}),
         {On(-7, L"Ошибочный конечный километр: " + tail, L"20000000", L"3", L"", L"", false)}},
        {VektonRowWith(STW_STRUCTURE_ROW, {{L"END_M", L"3e2"}}),
         {On(-7, L"Ошибочный конечный метр: 3e2" + tail, L"20000000", L"3", L"", L"", false)}},
    };
    for (const VCase& c : cases)
    {
        const VStationObjectRow row = StructureObjectRow(VektonFieldsOf(c.row), PARKS, FULL);
        EXPECT_EQ(row.outcome, VStationObjectRow::REFUSED) << Name(c.row);
        EXPECT_EQ(row.findings, c.findings) << Name(c.row);
    }
}
