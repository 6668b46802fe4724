#include "keeper/vekton/subgradestep.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "baselib/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using VTexts = std::vector<std::wstring>;

const VVektonRowMap GOOD = {{L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"200"}, {L"END_KM", L"12"},
                            {L"END_M", L"300"},   {L"NAME", L"Пучина"}, {L"ROWSTAMP", L"17"}};

// GOOD with the fields changed, a null value taking the field away.
VVektonRowMap With(std::initializer_list<VVektonFieldChange> changes) { return VektonRowWith(GOOD, changes); }

const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(SubgradeRowTest, TheDeformationIsStoredAsItCame)
{
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
        std::vector<VVektonFinding> findings;
    };
    const std::wstring longest(255, L'ж');
    const VCase cases[] = {
        {GOOD, {L"11", L"200", L"12", L"300", L"Пучина", L"17"}, {}},
        // An absent NAME is the reader's text NULL; only an empty one is no comment.
        {With({{L"NAME", nullptr}}), {L"11", L"200", L"12", L"300", L"NULL", L"17"}, {}},
        {With({{L"NAME", L""}}), {L"11", L"200", L"12", L"300", L"NULL", L"17"}, {}},
        {With({{L"NAME", longest.c_str()}}), {L"11", L"200", L"12", L"300", longest, L"17"}, {}},
        // Ending before its start, or with a negative metre: neither is the step's to judge.
        {With({{L"BEGIN_KM", L"12"}, {L"END_KM", L"11"}, {L"BEGIN_M", L"-5"}}),
         {L"12", L"-5", L"11", L"300", L"Пучина", L"17"},
         {}},
        {With({{L"ROWSTAMP", nullptr}}),
         {L"11", L"200", L"12", L"300", L"Пучина", L"NULL"},
         {VektonFinding('W', -7, L"DZP: ROWSTAMP не является целым числом: NULL", false)}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = SubgradeRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        EXPECT_EQ(row.findings, c.findings);
        EXPECT_EQ(row.km, std::stoi(c.values[0]));
        EXPECT_EQ(row.m, std::stoi(c.values[1]));
    }
    // The empty NAME is the database's NULL, the absent one a text.
    EXPECT_TRUE(SubgradeRow(VektonFieldsOf(With({{L"NAME", L""}})), L"").values[4].IsNull());
    EXPECT_FALSE(SubgradeRow(VektonFieldsOf(With({{L"NAME", nullptr}})), L"").values[4].IsNull());
}

TEST(SubgradeRowTest, TheFirstBadFieldRefusesTheRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
    };
    const std::wstring tooLong(256, L'ж');
    const VCase cases[] = {
        {With({{L"BEGIN_KM", L"12.0"}}), L"Ошибочный начальный километр: 12.0" + WAY},
        // Of the two bad bounds only the first is told.
        {With({{L"BEGIN_M", L"x"}, {L"END_KM", L"y"}}), L"Ошибочный начальный метр: x" + WAY},
        {With({{L"END_KM", nullptr}}), L"Ошибочный конечный километр: NULL" + WAY},
        {With({{L"END_M", L"3e2"}}), L"Ошибочный конечный метр: 3e2" + WAY},
        {With({{L"NAME", tooLong.c_str()}}), L"Значение поля NAME длиннее 255 символов"},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = SubgradeRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.text;
        EXPECT_TRUE(row.values.empty()) << c.text;
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, c.text, true)});
    }
}

namespace
{

class SubgradeStepTest : public VVektonFrameCasesTest
{
protected:
    SubgradeStepTest() : VVektonFrameCasesTest(SubgradeStep()) {}

    // A deformation of way "1" with its bounds and NAME (none: absent).
    VVektonPackageRow Deformation(const std::wstring& id, const std::wstring& beginKm, const std::wstring& beginM,
                                  const std::wstring& endKm, const std::wstring& endM, const wchar_t* name) const
    {
        VVektonPackageRow row = Stretch(id, beginKm);
        for (auto& [field, value] : row)
        {
            if (field == "BEGIN_M")
                value = beginM;
            else if (field == "END_KM")
                value = endKm;
            else if (field == "END_M")
                value = endM;
        }
        if (name)
            row.push_back({"NAME", name});
        return row;
    }
    // The deformations of a period: bpd_id, the bounds, the comment quoted or NULL, the rowstamp.
    VRows Deformations(const std::string& period = "1001")
    {
        return RowsOf(*database, *context.transaction,
                      "select bpd_id, start_km, start_m, end_km, end_m, "
                      "iif(comment is null, 'NULL', '\"' || comment || '\"'), rowstamp from apr_deform_subgrade "
                      "where apr_deform_subgrade_period_id = " + period + " order by start_km, start_m");
    }
    // The present stretches of the loaded list: absolute start and end, and the description.
    std::vector<std::tuple<double, double, std::wstring>> Present(const VAprinfo& aprinfo)
    {
        std::vector<std::tuple<double, double, std::wstring>> present;
        for (const VAprinfoObjectDescrRecord& record : aprinfo.subgradeList.GetItems())
            if (record.isThere)
                present.emplace_back(record.base, record.end, record.descr);
        return present;
    }
};

} // namespace

TEST_F(SubgradeStepTest, TheFrameCasesOfTheStep)
{
    ExpectFrameCases();
}

TEST_F(SubgradeStepTest, AFullImportReplacesTheWaysDeformationsAndJournalsItsFindings)
{
    // Way "2" is not in the file and keeps its deformation.
    database->ExecuteWithParams(*context.transaction,
                                "insert into apr_deform_subgrade_period (id, adm_way_id, start_date, end_date) "
                                "values (1002, 1002, '2000-01-01', '9999-12-31')",
                                {});
    database->ExecuteWithParams(*context.transaction,
                                "insert into apr_deform_subgrade (apr_deform_subgrade_period_id, start_km, start_m, "
                                "end_km, end_m, comment) values (1002, 20, 1, 20, 5, 'Осадка')",
                                {});
    VVektonPackageRow noStamp = Deformation(L"2", L"12", L"500", L"12", L"100", nullptr);
    noStamp.erase(std::find_if(noStamp.begin(), noStamp.end(), [](const auto& f) { return f.first == "ROWSTAMP"; }));
    VVektonPackageRow badId = Deformation(L"12a", L"15", L"1", L"15", L"9", L"Промоина");
    for (auto& field : badId)
        if (field.first == "ROWSTAMP")
            field.second = L"77";
    const VVektonStepResult result =
        Import({Deformation(L"1", L"11", L"100", L"11", L"900", L"Пучина"), noStamp,
                Deformation(L"3", L"13", L"-5", L"13", L"200", L""), Deformation(L"4", L"14", L"x", L"y", L"9", L"Выплеск"),
                badId});
    EXPECT_EQ(result.summary, L"деформаций земляного полотна: 3 из 5");
    EXPECT_EQ(Deformations(), (VRows{{L"1", L"11", L"100", L"11", L"900", L"\"Пучина\"", L"51"},
                                     {L"2", L"12", L"500", L"12", L"100", L"\"NULL\"", L"NULL"},
                                     {L"3", L"13", L"-5", L"13", L"200", L"NULL", L"53"}}));
    EXPECT_EQ(Deformations("1002"), (VRows{{L"NULL", L"20", L"1", L"20", L"5", L"\"Осадка\"", L"NULL"}}));
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"Деформация земляного полотна: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL",
                      L"NULL"},
                     {L"W", L"-7", L"DZP: ROWSTAMP не является целым числом: NULL", L"1001", L"NULL", L"NULL", L"12",
                      L"500"},
                     // The start metre is not read: the metre is the row's before.
                     {L"E", L"-7", L"Ошибочный начальный метр: x Направление-путь: 90001 - 1", L"1001", L"NULL",
                      L"54", L"14", L"-5"},
                     {L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 77", L"1001", L"NULL", L"77", L"14", L"-5"},
                     {L"I", L"-1", L"Импортировано деформаций земляного полотна: 3 из 5", L"NULL", L"NULL", L"NULL",
                      L"14", L"-5"}}));
}

TEST_F(SubgradeStepTest, AWayWithoutOneCurrentPeriodIsToldOnceAndKeepsItsRows)
{
    // Two current periods: the way's period cannot be told.
    database->ExecuteWithParams(*context.transaction,
                                "insert into apr_deform_subgrade_period (id, adm_way_id, start_date, end_date) "
                                "values (1003, 1001, '2010-01-01', '9999-12-31')",
                                {});
    const VDebugLogCapture log;
    std::vector<VVektonPackageRow> rows;
    for (int id = 1; id <= 10; ++id)
        rows.push_back(Deformation(std::to_wstring(id), std::to_wstring(10 + id / 2), std::to_wstring(id * 10), L"16",
                                   L"1", L"Пучина"));
    EXPECT_EQ(Import(rows).imported, 0u);
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-6",
                                             L"Не удалось определить период дефектов земляного полотна пути 1 "
                                             L"направления 90001",
                                             L"1001", L"NULL", L"NULL", L"NULL", L"NULL"}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         L"Не удалось определить период дефектов земляного полотна пути 1 направления 90001. "
                         L"Дефекты земляного полотна этого пути не загружены."),
              1);
    EXPECT_EQ(Deformations(), (VRows{{L"NULL", L"14", L"101", L"14", L"301", L"\"Пучина\"", L"NULL"}}));
}

TEST_F(SubgradeStepTest, AWayWhoseEveryRowHasABadKilometreKeepsItsDeformations)
{
    const VVektonStepResult result = Import({Deformation(L"1", L"x", L"1", L"11", L"5", L"Пучина"),
                                             Deformation(L"2", L"11.5", L"1", L"12", L"5", L"Пучина")});
    EXPECT_EQ(result.imported, 0u);
    EXPECT_EQ(Deformations(), (VRows{{L"NULL", L"14", L"101", L"14", L"301", L"\"Пучина\"", L"NULL"}}));
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-7", L"Ошибочный начальный километр: x" + WAY, L"1001", L"NULL",
                                             L"51", L"NULL", L"NULL"}));
    EXPECT_EQ(journal[2], (VRows::value_type{L"E", L"-7", L"Ошибочный начальный километр: 11.5" + WAY, L"1001",
                                             L"NULL", L"52", L"NULL", L"NULL"}));
}

TEST_F(SubgradeStepTest, AnUpdateReplacesByIdAndDeletesOnlyNewerWithdrawals)
{
    Import({Deformation(L"1", L"11", L"100", L"11", L"900", L"Пучина"),
            Deformation(L"2", L"12", L"100", L"12", L"900", L"Осадка")});
    const VVektonPackageRow changed = VektonChangedRow(Deformation(L"1", L"11", L"100", L"11", L"950", L"Выплеск"), L"0");
    VVektonPackageRow olderWithdrawal = VektonChangedRow(Deformation(L"2", L"12", L"100", L"12", L"900", L"Осадка"), L"1");
    olderWithdrawal.back().second = L"2020-01-01 00:00:00";
    // Applied twice, the change leaves one row of its id.
    for (int time = 0; time < 2; ++time)
    {
        const VVektonStepResult result = Import({changed, olderWithdrawal});
        EXPECT_TRUE(result.updateMode);
        EXPECT_EQ(result.summary, L"деформаций земляного полотна: 1 из 2");
        EXPECT_EQ(Deformations(), (VRows{{L"1", L"11", L"100", L"11", L"950", L"\"Выплеск\"", L"51"},
                                         {L"2", L"12", L"100", L"12", L"900", L"\"Осадка\"", L"52"}}));
    }
    Import({VektonChangedRow(Deformation(L"2", L"12", L"100", L"12", L"900", L"Осадка"), L"1")});
    EXPECT_EQ(Deformations(), (VRows{{L"1", L"11", L"100", L"11", L"950", L"\"Выплеск\"", L"51"}}));
}

TEST_F(SubgradeStepTest, TheLoaderReadsTheDeformationsAndTheirComments)
{
    const std::vector<VVektonPackageRow> package = {Deformation(L"1", L"11", L"100", L"11", L"900", L"Пучина"),
                                                    Deformation(L"2", L"12", L"100", L"12", L"500", nullptr),
                                                    Deformation(L"3", L"13", L"100", L"13", L"500", L"")};
    Import(package);
    CommitImport();
    const VAprinfo first = Loaded();
    const auto at = [&first](std::int32_t km, float m) { return first.GetAbsCoord(VWayCoord(km, m)); };
    using VPresent = std::vector<std::tuple<double, double, std::wstring>>;
    // The fixture's deformation on km 14 went with the full import.
    EXPECT_EQ(Present(first), (VPresent{{at(11, 100), at(11, 900), L"Пучина"},
                                        {at(12, 100), at(12, 500), L"NULL"},
                                        {at(13, 100), at(13, 500), L""}}));
    // Absent stretches lie between them and cover the rest of the way.
    const auto& items = first.subgradeList.GetItems();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_DOUBLE_EQ(items.front().base, first.absCoordBase);
    EXPECT_DOUBLE_EQ(items.back().end, first.absCoordEnd);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].isThere, i % 2 == 1) << i;

    // The same package again: the same rows and the same list.
    const VRows stored = Deformations();
    Import(package);
    CommitImport();
    EXPECT_EQ(Deformations(), stored);
    EXPECT_EQ(Present(Loaded()), Present(first));

    // An update of one deformation leaves it once with its new comment.
    Import({VektonChangedRow(Deformation(L"2", L"12", L"100", L"12", L"500", L"Сплыв"), L"0")});
    CommitImport();
    EXPECT_EQ(Present(Loaded()), (VPresent{{at(11, 100), at(11, 900), L"Пучина"},
                                           {at(12, 100), at(12, 500), L"Сплыв"},
                                           {at(13, 100), at(13, 500), L""}}));
    EXPECT_EQ(Deformations().size(), 3u);
}
