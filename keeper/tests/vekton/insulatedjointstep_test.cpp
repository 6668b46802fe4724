/*
 * Checks how insulated joint rows of a package become rows of apr_insulated_joint, first through
 * InsulatedJointRow alone and then through the whole step. A joint needs an integer kilometre and
 * metre, while a bad rowstamp costs just a warning. The step fixture hands its step and a row
 * maker to VVektonFrameCasesTest, whose shared cases run in one test; the others cover what is
 * particular to joints. Journal rows here list the statement and rowstamp before km and m, unlike
 * those of the GNSS test.
 */
#include "keeper/vekton/insulatedjointstep.h"

#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "baselib/tests/fixtures/filebytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using VTexts = std::vector<std::wstring>;

// Passes every check; each case replaces one or two of its fields.
const VVektonRowMap GOOD = {{L"KM", L"12"}, {L"M", L"300"}, {L"ROWSTAMP", L"17"}};

const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(InsulatedJointRowTest, EveryJointIsOfTheJointTypeAtItsPlace)
{
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
        std::vector<VVektonFinding> findings;
    };
    // The third value, 26, comes from no field of the row: it is the joint type, the same for
    // every joint. A bad rowstamp becomes NULL and the joint is still accepted.
    const VCase cases[] = {
        {GOOD, {L"12", L"300", L"26", L"17"}, {}},
        {VektonRowWith(GOOD, {{L"ROWSTAMP", L"x"}}),
         {L"12", L"300", L"26", L"NULL"},
         {VektonFinding('W', -7, L"ISO: ROWSTAMP не является целым числом: x", false)}},
        {VektonRowWith(GOOD, {{L"ROWSTAMP", nullptr}}),
         {L"12", L"300", L"26", L"NULL"},
         {VektonFinding('W', -7, L"ISO: ROWSTAMP не является целым числом: NULL", false)}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = InsulatedJointRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        EXPECT_EQ(row.findings, c.findings);
        EXPECT_EQ(row.km, 12);
        EXPECT_EQ(row.m, 300);
    }
}

TEST(InsulatedJointRowTest, TheFirstBadPlaceRefusesTheRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
    };
    // The metre must be written as an integer, so even 150.0 is refused. 99999999999 has digits
    // alone but exceeds the 2147483647 of a signed 32-bit integer.
    const VCase cases[] = {
        {VektonRowWith(GOOD, {{L"M", nullptr}}), L"Ошибочный метр: NULL" + WAY},
        {VektonRowWith(GOOD, {{L"M", L"150,5"}}), L"Ошибочный метр: 150,5" + WAY},
        {VektonRowWith(GOOD, {{L"M", L"150.0"}}), L"Ошибочный метр: 150.0" + WAY},
        // M is not looked at after a bad KM.
        {VektonRowWith(GOOD, {{L"KM", L"12.5"}, {L"M", L"y"}}), L"Ошибочный километр: 12.5" + WAY},
        {VektonRowWith(GOOD, {{L"KM", L""}}), L"Ошибочный километр: " + WAY},
        {VektonRowWith(GOOD, {{L"KM", L"99999999999"}}), L"Ошибочный километр: 99999999999" + WAY},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = InsulatedJointRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.text;
        EXPECT_TRUE(row.values.empty()) << c.text;
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, c.text, true)});
    }
}

// Ties the constant in the code to the reference data: if either changes alone, joints would be
// stored under another type.
TEST(InsulatedJointRowTest, TheJointTypeIsThatOfTheReferenceRows)
{
    const std::string insert = ReadBytes(std::filesystem::path(SLEDIX_SOURCE_DIR) / "sql/insert.sql");
    // The statement is searched for as exact text, so a change of spacing or column order in
    // insert.sql fails the test even when the data stays the same.
    const std::string row = "INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (" +
                            std::to_string(INSULATED_JOINT_OBJECT_TYPE) + ", 26, 'Изостык', 'Изостык');";
    EXPECT_NE(insert.find(row), std::string::npos) << row;
}

namespace
{

class InsulatedJointStepTest : public VVektonFrameCasesTest
{
protected:
    InsulatedJointStepTest() : VVektonFrameCasesTest(InsulatedJointStep()) {}

    // The joint of way "1" at km/m, the ROWSTAMP "5" + id.
    static VVektonPackageRow Joint(const std::wstring& id, const std::wstring& km, const std::wstring& m,
                                   const std::wstring& direction = L"90001", const std::wstring& way = L"1")
    {
        // ROWSTAMP is "5" followed by the id: id 1 gives 51, and id y gives 5y, which is no
        // number.
        return VektonInsulatedJointRow(direction, way, id, km, m, L"5" + id);
    }
    // The shared cases supply no metre, so the override fixes it at 100; their rows differ in
    // place by kilometre.
    VVektonPackageRow Stretch(const std::wstring& id, const std::wstring& km, const std::wstring& direction,
                              const std::wstring& way) const override
    {
        return Joint(id, km, L"100", direction, way);
    }
    // The joints of the way's current period: bpd_id, place, point-object type and its name, rowstamp.
    VRows Joints()
    {
        // The left join keeps a joint whose type has no reference row and shows its name as NULL;
        // an inner join would hide it from the test.
        return RowsOf(*database, *context.transaction,
                      "select j.bpd_id, j.km, j.m, j.enu_point_object_type_id, t.name, j.rowstamp "
                      "from apr_insulated_joint j left join enu_point_object_type t on t.id = "
                      "j.enu_point_object_type_id where j.apr_insulated_joint_period_id = 2001 order by j.km, j.m");
    }
};

} // namespace

TEST_F(InsulatedJointStepTest, TheFrameCasesOfTheStep)
{
    ExpectFrameCases();
}

TEST_F(InsulatedJointStepTest, AFullImportReplacesTheWaysJointsWithJointsOfTheirType)
{
    // The fixture's three joints of the period go, once, before the first new one.
    const VVektonStepResult result = Import({Joint(L"1", L"12", L"300"), Joint(L"2", L"13", L"400")});
    EXPECT_EQ(result.summary, L"изостыков: 2 из 2");
    // 26 is the reference rows' "Изостык".
    EXPECT_EQ(Joints(), (VRows{{L"1", L"12", L"300", L"26", L"Изостык", L"51"},
                               {L"2", L"13", L"400", L"26", L"Изостык", L"52"}}));
    // The closing line has no way but carries the place of the last row, 13 and 400.
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"Изостыки: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"},
                     {L"I", L"-1", L"Импортировано изостыков: 2 из 2", L"NULL", L"NULL", L"NULL", L"13", L"400"}}));
}

TEST_F(InsulatedJointStepTest, ABadMetreAndARefusedJointAreToldAndTheNextRowsGoOn)
{
    // The second joint at the first one's place breaks UNQ_INSULATED_JOINT.
    const VVektonStepResult result =
        Import({Joint(L"1", L"12", L"300"), VektonRowWithout(Joint(L"2", L"12", L"1"), "M"), Joint(L"3", L"12", L"300"),
                Joint(L"4", L"14", L"1")});
    EXPECT_EQ(result.summary, L"изостыков: 2 из 4");
    EXPECT_EQ(Joints(),
              (VRows{{L"1", L"12", L"300", L"26", L"Изостык", L"51"}, {L"4", L"14", L"1", L"26", L"Изостык", L"54"}}));
    VRows journal = Journal();
    // The opening line, the missing metre, the refused insert and the closing line.
    ASSERT_EQ(journal.size(), 4u);
    // The metre of the row without one is the last read.
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-7", L"Ошибочный метр: NULL Направление-путь: 90001 - 1", L"1001",
                                             L"NULL", L"52", L"12", L"300"}));
    EXPECT_NE(journal[2].at(2).find(L"Участок изостыка должен быть уникальным в пределах периода действия"),
              std::wstring::npos)
        << journal[2].at(2);
    // Blanked once its key phrase has been found, so that the other columns can be compared as a
    // whole without the full database message.
    journal[2].at(2) = L"";
    // The id is appended after the step's own columns. The rowstamp column is NULL here, though 53
    // stands in the statement.
    EXPECT_EQ(journal[2], (VRows::value_type{L"E", L"-32766", L"", L"1001",
                                             L"insert into APR_INSULATED_JOINT (apr_insulated_joint_period_id, km, m, "
                                             L"enu_point_object_type_id, rowstamp, bpd_id) values (2001, 12, 300, 26, "
                                             L"53, 3)",
                                             L"NULL", L"12", L"300"}));
    EXPECT_EQ(journal[3].at(2), L"Импортировано изостыков: 2 из 4");
}

TEST_F(InsulatedJointStepTest, AWithdrawalDeletesWithoutLookingAtItsPlaceAndAChangeReplacesTheJoint)
{
    // Leaves two journal lines, opening and closing, which Journal(2) skips below.
    Import({Joint(L"1", L"12", L"300"), Joint(L"2", L"13", L"400"), Joint(L"3", L"14", L"1")});
    // A changed joint takes the place of the stored one of its id, never beside it.
    const VVektonStepResult update =
        Import({VektonChangedRow(Joint(L"1", L"x", L"300"), L"1"), VektonChangedRow(Joint(L"2", L"13", L"450"), L"0")});
    EXPECT_TRUE(update.updateMode);
    // Joint 1 is gone although its withdrawal has the kilometre x: a withdrawal goes by the id and
    // never reads the place. Joint 2 moved from metre 400 to 450.
    EXPECT_EQ(Joints(),
              (VRows{{L"2", L"13", L"450", L"26", L"Изостык", L"52"}, {L"3", L"14", L"1", L"26", L"Изостык", L"53"}}));
    const VRows journal = Journal(2);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].at(2), L"Изостыки: обновление");
    // A withdrawal that succeeds is not counted as imported, though it is in the total.
    EXPECT_EQ(journal[1].at(2), L"Импортировано изостыков: 1 из 2");
}

TEST_F(InsulatedJointStepTest, ARowOutsideThePartialImportIsPassedOverBeforeItsId)
{
    // The scope has to be set before Import: it limits the step to way 1 of direction 90001.
    context.WayFilter = 3;
    context.chosenDirection = L"90001";
    context.chosenWay = L"1";
    const VVektonStepResult result =
        Import({Joint(L"x", L"12", L"300", L"90001", L"2"), Joint(L"1", L"12", L"300"), Joint(L"y", L"13", L"1")});
    // Rows out of scope still count in the total. Id x on way 2 is bad too, but the scope is
    // tested first, so it leaves no line.
    EXPECT_EQ(result.summary, L"изостыков: 1 из 3");
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    // Only the chosen way's bad id is told, at the place read last; the journal keeps no ROWSTAMP
    // that is no number.
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 5y", L"1001", L"NULL",
                                             L"NULL", L"12", L"300"}));
}

TEST_F(InsulatedJointStepTest, AWayWithoutAPeriodIsToldOnceAndGetsNoJoint)
{
    Import({Joint(L"1", L"12", L"300", L"90002"), Joint(L"2", L"13", L"300", L"90002"), Joint(L"3", L"14", L"1")});
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    // Two rows of the same way give one error, and the import goes on to joint 3 on a way that has
    // a period.
    EXPECT_EQ(journal[1],
              (VRows::value_type{L"E", L"-6", L"Не удалось определить период изостыков пути 1 направления 90002",
                                 L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(Joints(), (VRows{{L"3", L"14", L"1", L"26", L"Изостык", L"53"}}));
}

TEST_F(InsulatedJointStepTest, TheLoaderHoldsEachJointAtItsPlace)
{
    Import({Joint(L"1", L"11", L"250"), Joint(L"2", L"12", L"300"), Joint(L"3", L"14", L"999")});
    // Loading comes after the commit, as in the GNSS loader test.
    CommitImport();
    const VAprinfo aprinfo = Loaded();
    std::vector<double> joints;
    for (const VAprinfoBasicLabel& joint : aprinfo.insJointList.GetItems())
        joints.push_back(joint.coord);
    // The whole list is compared, so a missing, extra or misordered joint fails as well as a wrong
    // coordinate.
    EXPECT_EQ(joints,
              (std::vector<double>{aprinfo.GetAbsCoord(VWayCoord(11, 250)), aprinfo.GetAbsCoord(VWayCoord(12, 300)),
                                   aprinfo.GetAbsCoord(VWayCoord(14, 999))}));
}
