#include "keeper/vekton/admimport.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektoncontextfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VRowMap = std::map<std::wstring, std::wstring>;

VRowMap With(VRowMap row, const std::wstring& name, const wchar_t* value)
{
    if (value)
        row[name] = value;
    else
        row.erase(name);
    return row;
}

const VRowMap UNIT = {{L"TYPE", L"ПЧУ"},          {L"SITEID", L"17"},   {L"ID", L"3"},
                      {L"PARENT_ID", L"2"},       {L"NUM", L"5"},       {L"CLIMATE", L"2"},
                      {L"CHIEF_NAME", L"Иванов"}, {L"ROWSTAMP", L"77"}, {L"PODRID", L"103"}};

const VRowMap SECTION = {{L"TYPE", L"ПД"},      {L"UP_NOM", L"90001"}, {L"PUT_NOM", L"1"}, {L"ID", L"4"},
                         {L"PODRGRID", L"204"}, {L"BEGIN_KM", L"1"},   {L"BEGIN_M", L"0"}, {L"END_KM", L"5"},
                         {L"END_M", L"900"},    {L"ROWSTAMP", L"88"}};

VVektonPackageRow Unit(const std::wstring& type, const std::wstring& id, const std::wstring& parent,
                       const std::wstring& num, const std::wstring& site = L"17")
{
    return {{"TYPE", type},
            {"SITEID", site},
            {"ID", id},
            {"PARENT_ID", parent},
            {"NUM", num},
            {"CLIMATE", L"2"},
            {"CHIEF_NAME", L"Начальник " + num},
            {"ROWSTAMP", L"5" + id},
            {"PODRID", L"10" + id}};
}

VVektonPackageRow Section(const std::wstring& type, const std::wstring& id, const std::wstring& beginKm,
                          const std::wstring& endKm, const std::wstring& way = L"1")
{
    return {{"TYPE", type},        {"UP_NOM", L"90001"}, {"PUT_NOM", way},  {"ID", id},        {"PODRGRID", L"20" + id},
            {"BEGIN_KM", beginKm}, {"BEGIN_M", L"0"},    {"END_KM", endKm}, {"END_M", L"999"}, {"ROWSTAMP", L"6" + id}};
}

// Road "17": ИЧ "7", ПЧ "8" with ПЧУ "5", its ПД "21" and "22" and their ПДБ "31" and "32".
std::vector<VVektonPackageRow> Units()
{
    return {Unit(L"ИЧ", L"1", L"0", L"7"),  Unit(L"ПЧ", L"2", L"0", L"8"),  Unit(L"ПЧУ", L"3", L"2", L"5"),
            Unit(L"ПД", L"4", L"3", L"21"), Unit(L"ПД", L"5", L"3", L"22"), Unit(L"ПДБ", L"6", L"4", L"31"),
            Unit(L"ПДБ", L"7", L"5", L"32")};
}

std::vector<VVektonPackageRow> PackageSections()
{
    return {Section(L"ИЧ", L"1", L"1", L"5"),   Section(L"ПЧ", L"2", L"6", L"20"),  Section(L"ПЧУ", L"3", L"1", L"20"),
            Section(L"ПД", L"4", L"1", L"9"),   Section(L"ПД", L"5", L"10", L"20"), Section(L"ПДБ", L"6", L"1", L"9"),
            Section(L"ПДБ", L"7", L"10", L"20")};
}

class AdmImportTest : public VVektonContextTest
{
  protected:
    AdmImportTest() : builder(folder.GetPath())
    {
        database->StartTransaction(*context.transaction);
        database->StartTransaction(journalTransaction);
        context.importNumber = 7;
        context.directionTypes = {{"90001", 0}};
    }
    ~AdmImportTest() override
    {
        database->Rollback(journalTransaction);
        if (context.transaction->handle)
            database->Rollback(*context.transaction);
    }

    VAdmImportResult Import(const std::vector<VVektonPackageRow>& units, const std::vector<VVektonPackageRow>& sections)
    {
        builder.Write({"PODR", units, L"2024-05-01 00:00:00"});
        builder.Write({"PODRGR", sections, L"2024-05-02 00:00:00"});
        return ImportAdm(context, journalTransaction);
    }

    VRows Imported(const std::string& sql) { return RowsOf(*database, *context.transaction, sql); }
    void RunInImport(const std::string& sql) { database->ExecuteImmediate(*context.transaction, sql); }
    // The journal: type, code, description, rowstamp.
    VRows Journal()
    {
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, rowstamp from srv_report order by id");
    }
    // The road's units from the distance down: kind, number, name of the head, climate, rowstamp,
    // bpd_id, vekton_id of the distances and ПДБ.
    VRows Structure()
    {
        return Imported(
            "select 'D' || d.enu_dist_name_id, d.code, d.fio, d.enu_climate_id, d.rowstamp, d.bpd_id, d.vekton_id "
            "from adm_distantion d where d.adm_road_id = 1001 union all "
            "select 'U', d.code || '/' || u.code, u.fio, u.enu_climate_id, u.rowstamp, u.bpd_id, u.vekton_id from "
            "adm_pchu u "
            "join adm_distantion d on d.id = u.adm_distantion_id where d.adm_road_id = 1001 union all "
            "select 'P', u.code || '/' || p.code, p.fio, p.enu_climate_id, p.rowstamp, p.bpd_id, p.vekton_id from "
            "adm_pd p "
            "join adm_pchu u on u.id = p.adm_pchu_id join adm_distantion d on d.id = u.adm_distantion_id "
            "where d.adm_road_id = 1001 union all "
            "select 'B', p.code || '/' || b.code, b.fio, b.enu_climate_id, b.rowstamp, b.bpd_id, b.vekton_id "
            "from adm_pdb b join adm_pd p on p.id = b.adm_pd_id join adm_pchu u on u.id = p.adm_pchu_id "
            "join adm_distantion d on d.id = u.adm_distantion_id where d.adm_road_id = 1001 order by 1, 2");
    }
    // Every section of the four tables: kind, unit number, way id, bounds, rowstamp, bpd_id.
    VRows StoredSections()
    {
        return Imported(
            "select 'D', d.code, p.adm_way_id, s.start_km, s.end_km, s.rowstamp, s.bpd_id from tpl_dist_section s "
            "join adm_distantion d on d.id = s.adm_distantion_id "
            "join tpl_dist_section_period p on p.id = s.tpl_dist_section_period_id union all "
            "select 'U', u.code, p.adm_way_id, s.start_km, s.end_km, s.rowstamp, s.bpd_id from tpl_pchu_section s "
            "join adm_pchu u on u.id = s.adm_pchu_id "
            "join tpl_pchu_section_period p on p.id = s.tpl_pchu_section_period_id union all "
            "select 'P', u.code, p.adm_way_id, s.start_km, s.end_km, s.rowstamp, s.bpd_id from tpl_pd_section s "
            "join adm_pd u on u.id = s.adm_pd_id "
            "join tpl_pd_section_period p on p.id = s.tpl_pd_section_period_id union all "
            "select 'B', u.code, p.adm_way_id, s.start_km, s.end_km, s.rowstamp, s.bpd_id from tpl_pdb_section s "
            "join adm_pdb u on u.id = s.adm_pdb_id "
            "join tpl_pdb_section_period p on p.id = s.tpl_pdb_section_period_id order by 1, 2, 4");
    }

    VVektonPackageBuilder builder;
    VIBTransaction journalTransaction;
};

const VRows PACKAGE_STRUCTURE = {
    {L"B", L"21/31", L"Начальник 31", L"2", L"56", L"106", L"6"},
    {L"B", L"22/32", L"Начальник 32", L"2", L"57", L"107", L"7"},
    {L"D1", L"8", L"Начальник 8", L"2", L"52", L"102", L"2"},
    {L"D2", L"7", L"Начальник 7", L"2", L"51", L"101", L"1"},
    {L"P", L"5/21", L"Начальник 21", L"2", L"54", L"104", L"4"},
    {L"P", L"5/22", L"Начальник 22", L"2", L"55", L"105", L"5"},
    {L"U", L"8/5", L"Начальник 5", L"2", L"53", L"103", L"3"},
};

const VRows PACKAGE_SECTIONS = {
    {L"B", L"31", L"1001", L"1", L"9", L"66", L"206"}, {L"B", L"32", L"1001", L"10", L"20", L"67", L"207"},
    {L"D", L"7", L"1001", L"1", L"5", L"61", L"201"},  {L"D", L"8", L"1001", L"6", L"20", L"62", L"202"},
    {L"P", L"21", L"1001", L"1", L"9", L"64", L"204"}, {L"P", L"22", L"1001", L"10", L"20", L"65", L"205"},
    {L"U", L"5", L"1001", L"1", L"20", L"63", L"203"},
};

} // namespace

TEST(AdmUnitReadingTest, AGoodRowIsHeldWithItsParent)
{
    const VAdmUnitReading reading = ReadVektonAdmUnit(VektonFieldsOf(UNIT), L"17");
    ASSERT_TRUE(reading.unit);
    EXPECT_TRUE(reading.findings.empty());
    EXPECT_EQ(reading.unit->kind, VAdmKind::PCHU);
    EXPECT_EQ(reading.unit->record.id, 3);
    EXPECT_EQ(reading.unit->record.kindOrParent, 2);
    EXPECT_EQ(reading.unit->record.num, L"5");
    EXPECT_EQ(reading.unit->record.climate, 2);
    EXPECT_EQ(reading.unit->record.chiefName, L"Иванов");
    EXPECT_EQ(reading.unit->rowstamp, 77);
    EXPECT_EQ(reading.unit->podrId, 103);
    // A distance's parent is its kind, whatever PARENT_ID says.
    EXPECT_EQ(ReadVektonAdmUnit(VektonFieldsOf(With(With(UNIT, L"TYPE", L"ИЧ"), L"PARENT_ID", L"x")), L"17")
                  .unit->record.kindOrParent,
              2);
    EXPECT_EQ(ReadVektonAdmUnit(VektonFieldsOf(With(UNIT, L"TYPE", L"ПЧ")), L"17").unit->record.kindOrParent, 1);
}

TEST(AdmUnitReadingTest, ABadFieldRefusesTheRowWithItsJournalRow)
{
    struct VCase
    {
        VRowMap row;
        VAdmFinding finding;
        bool kind;
    };
    const std::wstring suffix = L" (ROWSTAMP: 77)";
    const VCase cases[] = {
        {With(UNIT, L"TYPE", L"ПЧУ "),
         {'E', -18, L"Неизвестный тип единицы адм. структуры: ПЧУ ", L"Неизвестный тип единицы адм. структуры: ПЧУ ",
          false, true},
         false},
        {With(UNIT, L"SITEID", L"18"),
         {'E', -8, L"Ошибочный код дороги: 18", L"Ошибочный код дороги: 18( Ожидается код 17)" + suffix},
         true},
        {With(UNIT, L"CLIMATE", L"x"),
         {'E', -7, L"Ошибочный номер климата: x", L"Ошибочный номер климата: x" + suffix},
         true},
        {With(UNIT, L"CLIMATE", L"128"),
         {'E', -7, L"Ошибочный номер климата: 128", L"Ошибочный номер климата: 128" + suffix},
         true},
        {With(UNIT, L"ID", L"3a"), {'E', -7, L"Некорректный ID (PODR.xml): 3a", L"Некорректный ID: 3a" + suffix}, true},
        {With(UNIT, L"PODRID", nullptr),
         {'E', -4, L"Ошибочный ID у записи с ROWSTAMP = 77", L"Некорректный PODRID: NULL" + suffix},
         true},
        {With(UNIT, L"PARENT_ID", L""),
         {'E', -7, L"У ПЧУ некорректный PARENT_ID: ", L"У ПЧУ некорректный PARENT_ID: " + suffix},
         true},
        {With(UNIT, L"NUM", L"12345678901234567"),
         {'E', -7, L"Значение поля NUM длиннее 16 символов", L"Значение поля NUM длиннее 16 символов" + suffix},
         true},
    };
    for (const VCase& c : cases)
    {
        const VAdmUnitReading reading = ReadVektonAdmUnit(VektonFieldsOf(c.row), L"17");
        EXPECT_FALSE(reading.unit) << c.finding.text;
        EXPECT_EQ(reading.kind.has_value(), c.kind);
        EXPECT_EQ(reading.findings, std::vector<VAdmFinding>{c.finding});
    }
}

TEST(AdmUnitReadingTest, ABadRowstampIsWarnedAndHeldNull)
{
    const VAdmUnitReading reading = ReadVektonAdmUnit(VektonFieldsOf(With(UNIT, L"ROWSTAMP", L"abc")), L"17");
    ASSERT_TRUE(reading.unit);
    EXPECT_FALSE(reading.unit->rowstamp);
    EXPECT_EQ(reading.findings, (std::vector<VAdmFinding>{{'W', -7, L"PODR: Некорректный ROWSTAMP: abc",
                                                           L"PODR: ROWSTAMP не является целым числом: abc"}}));
}

TEST(AdmSectionReadingTest, TheChecksGoInTheirOrder)
{
    struct VCase
    {
        VRowMap row;
        std::vector<VAdmFinding> findings;
        bool held;
    };
    const std::wstring suffix = L" (ROWSTAMP: 88)";
    const VCase cases[] = {
        {SECTION, {}, true},
        {With(SECTION, L"BEGIN_KM", L"1.0"),
         {{'E', -7, L"У ПД некорректный начальный километр: 1.0", L"У ПД некорректный начальный километр: 1.0" + suffix,
           true}},
         false},
        {With(With(SECTION, L"END_M", L"x"), L"ID", L"y"),
         {{'E', -7, L"У ПД некорректный конечный метр: x", L"У ПД некорректный конечный метр: x" + suffix, true}},
         false},
        {With(SECTION, L"ROWSTAMP", L"r"),
         {{'W', -7, L"PODRGR: ROWSTAMP не является целым числом: r", L"PODRGR: ROWSTAMP не является целым числом: r",
           true}},
         true},
        {With(SECTION, L"PODRGRID", L"12a"),
         {{'E', -4, L"Ошибочный ID у записи с ROWSTAMP = 88", L"Некорректный PODRGRID: 12a" + suffix}},
         false},
        {With(With(SECTION, L"TYPE", L"ИЧ"), L"PODRGRID", L"12a"),
         {{'E', -4, L"Некорректный PODRGRID: 12a", L"Некорректный PODRGRID: 12a" + suffix, true}},
         false},
        {With(SECTION, L"ID", L"NULL"),
         {{'E', -7, L"У ПД некорректный ID: NULL", L"У ПД некорректный ID: NULL" + suffix, true}},
         false},
    };
    for (const VCase& c : cases)
    {
        const VAdmSectionReading reading = ReadVektonAdmSection(VektonFieldsOf(c.row), false);
        EXPECT_TRUE(reading.kind);
        EXPECT_EQ(reading.section.has_value(), c.held);
        EXPECT_EQ(reading.findings, c.findings);
    }
    // A kind outside the five is no section at all, without a word.
    const VAdmSectionReading other = ReadVektonAdmSection(VektonFieldsOf(With(SECTION, L"TYPE", L"X")), false);
    EXPECT_FALSE(other.kind);
    EXPECT_TRUE(other.findings.empty());
}

TEST_F(AdmImportTest, AFullPackageRebuildsTheRoadsStructure)
{
    const VAdmImportResult result = Import(Units(), PackageSections());
    EXPECT_FALSE(result.updateMode);
    EXPECT_EQ(Structure(), PACKAGE_STRUCTURE);
    EXPECT_EQ(StoredSections(), PACKAGE_SECTIONS);
    // The fixture's own units and sections are gone; the new distances hang on the default НОД.
    EXPECT_EQ(Imported("select count(*) from adm_pchu where id = 1001"), (VRows{{L"0"}}));
    EXPECT_EQ(Imported("select n.code, n.name from adm_distantion d join adm_nod n on n.id = d.adm_nod_id "
                       "group by n.code, n.name"),
              (VRows{{L"4", L"По умолчанию"}}));
    EXPECT_EQ(Imported("select d.name, d.start_date, d.end_date from adm_distantion d group by 1, 2, 3"),
              (VRows{{L"Не определено", L"1970-01-01", L"9999-12-31"}}));
    const std::vector<std::wstring> lines = {L"ИЧ: 1 из 1 (границ 1 из 1)", L"ПЧ: 1 из 1 (границ 1 из 1)",
                                             L"ПЧУ: 1 из 1 (границ 1 из 1)", L"ПД: 2 из 2 (границ 2 из 2)",
                                             L"ПДБ: 2 из 2 (границ 2 из 2)"};
    VRows journal = {{L"I", L"-1", L"Административная структура: полный импорт", L"NULL"},
                     {L"D", L"-32768", L"В PODR.xml найдено: 1 ИЧ; 1 ПЧ; 1 ПЧУ; 2 ПД; 2 ПДБ.", L"NULL"}};
    std::wstring summary = L" • Элементов адм. структуры:\n";
    for (const std::wstring& line : lines)
    {
        journal.push_back({L"I", L"-1", L"Импортировано " + line, L"NULL"});
        summary += L"     • " + line + L"\n";
    }
    EXPECT_EQ(Journal(), journal);
    EXPECT_EQ(result.summary, summary);
    EXPECT_EQ(context.GetResultsText(), summary);
    EXPECT_EQ(Imported("select v.entity, v.vekton_ver from srv_vekton v where v.adm_road_id = 1001 "
                       "and v.entity in ('podr', 'podrgr') order by 1"),
              (VRows{{L"podr", L"2024-05-01 00:00:00"}, {L"podrgr", L"2024-05-02 00:00:00"}}));
    EXPECT_EQ(context.GetRows().done, 14u);
    EXPECT_EQ(context.GetRows().total, 14u);

    // A second import writes the same structure under new ids, and the old period rows go.
    const VRows firstIds = Imported("select min(id) from adm_distantion where adm_road_id = 1001");
    Import(Units(), PackageSections());
    EXPECT_EQ(Structure(), PACKAGE_STRUCTURE);
    EXPECT_EQ(StoredSections(), PACKAGE_SECTIONS);
    EXPECT_NE(Imported("select min(id) from adm_distantion where adm_road_id = 1001"), firstIds);
    EXPECT_EQ(Imported("select count(*) from tpl_pchu_section_period"), (VRows{{L"1"}}));
}

TEST_F(AdmImportTest, OutsideTheWholeRoadTheUnitsThereAreFoundAndNotCounted)
{
    Import(Units(), PackageSections());
    context.WayFilter = 3;
    context.chosenDirection = L"90001";
    context.chosenWay = L"1";
    std::vector<VVektonPackageRow> sections = PackageSections();
    sections[0] = Section(L"ИЧ", L"1", L"1", L"4");
    const VAdmImportResult result = Import(Units(), sections);
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::ICH), L"ИЧ: 0 из 1 (границ 1 из 1)");
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::PDB), L"ПДБ: 0 из 2 (границ 2 из 2)");
    EXPECT_EQ(Structure(), PACKAGE_STRUCTURE);
    // Each unit's old sections of the period were replaced by the new ones.
    VRows expected = PACKAGE_SECTIONS;
    expected[2][4] = L"4";
    EXPECT_EQ(StoredSections(), expected);
}

TEST_F(AdmImportTest, AChildFindsItsParentByItsIdNotByItsNumber)
{
    // An ИЧ and a ПЧ of one number: the ПЧУ of the ПЧ lands under the ПЧ.
    const VAdmImportResult result =
        Import({Unit(L"ИЧ", L"1", L"0", L"7"), Unit(L"ПЧ", L"2", L"0", L"7"), Unit(L"ПЧУ", L"3", L"2", L"5")},
               {Section(L"ПЧУ", L"3", L"1", L"20")});
    EXPECT_EQ(Imported("select d.enu_dist_name_id, u.code from adm_pchu u "
                       "join adm_distantion d on d.id = u.adm_distantion_id where d.adm_road_id = 1001"),
              (VRows{{L"1", L"5"}}));
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::PCHU), L"ПЧУ: 1 из 1 (границ 1 из 1)");
}

TEST_F(AdmImportTest, AUnitWithoutItsParentIsNotWrittenNorAreItsChildren)
{
    const VAdmImportResult result = Import(
        {Unit(L"ИЧ", L"1", L"0", L"7"), Unit(L"ПЧУ", L"40", L"99", L"5"), Unit(L"ПД", L"41", L"40", L"21")},
        {Section(L"ИЧ", L"77", L"1", L"5"), Section(L"ИЧ", L"77", L"6", L"9"), Section(L"ПЧУ", L"40", L"1", L"5")});
    VRows journal = Journal();
    journal.erase(journal.begin());
    journal.resize(5);
    EXPECT_EQ(journal, (VRows{{L"D", L"-32768", L"В PODR.xml найдено: 1 ИЧ; 0 ПЧ; 1 ПЧУ; 1 ПД; 0 ПДБ.", L"NULL"},
                              {L"E", L"-11", L"На дороге №17 нет дистанции №. ПЧУ №5 не загружен.", L"NULL"},
                              {L"D", L"-32768", L"dist.id = 99; PChU.id = 40", L"NULL"},
                              {L"E", L"-11", L"На дороге №17 дист. № нет ПЧУ №5. ПД №21 не загружен.", L"NULL"},
                              {L"D", L"-32768", L"dist.id99PChU.id = 40; PD.id = 41", L"NULL"}}));
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select description from srv_report where code_bug = -11 and description starting 'Дист'"),
              (VRows{{L"Дистанция отсутствует в базе (id = 77). Границы этой дистанции не загружены."},
                     {L"Дистанция отсутствует в базе (id = 77). Границы этой дистанции не загружены."}}));
    EXPECT_EQ(Imported("select count(*) from adm_pchu"), (VRows{{L"0"}}));
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::PCHU), L"ПЧУ: 0 из 1 (границ 0 из 1)");
}

TEST_F(AdmImportTest, TheDefaultNodTakesTheCodeAfterTheGreatest)
{
    RunInImport("update adm_distantion set adm_nod_id = null");
    RunInImport("delete from adm_nod");
    Import(Units(), PackageSections());
    EXPECT_EQ(Imported("select code, name from adm_nod"), (VRows{{L"1", L"По умолчанию"}}));
}

TEST_F(AdmImportTest, AGreatestNodCodeThatIsNoNumberWritesNothing)
{
    RunInImport("update adm_nod set code = 'A1'");
    const VRows before = Structure();
    const VAdmImportResult result = Import(Units(), PackageSections());
    EXPECT_EQ(Journal().back(), (std::vector<std::wstring>{L"E", L"-9", L"ОШИБКА: Некорректный код НОД: A1", L"NULL"}));
    EXPECT_EQ(Structure(), before);
    EXPECT_EQ(Imported("select count(*) from adm_nod"), (VRows{{L"1"}}));
    EXPECT_TRUE(result.summary.empty());
}

TEST_F(AdmImportTest, TheFilesAndTheRoadEndTheStepBeforeAnythingIsWritten)
{
    const VRows before = Structure();
    struct VCase
    {
        std::vector<VVektonPackageRow> units;
        std::vector<VVektonPackageRow> sections;
        VRows journal;
    };
    const VCase cases[] = {
        {Units(),
         {},
         {{L"E", L"-3", L"Некорректный XML-файл PODRGR.xml; Административная структура не загружена.", L"NULL"}}},
        {{Unit(L"ИЧ", L"1", L"0", L"7", L"99")},
         PackageSections(),
         {{L"I", L"-1", L"Административная структура: полный импорт", L"NULL"},
          {L"E", L"-8", L"Неверный код дороги: 99", L"NULL"}}},
        {{},
         PackageSections(),
         {{L"I", L"-1", L"Административная структура: полный импорт", L"NULL"},
          {L"E", L"-3", L"Некорректный XML-файл PODR.xml; Административная структура не загружена.", L"NULL"}}},
    };
    for (const VCase& c : cases)
    {
        Run("delete from srv_report");
        database->Commit(transaction);
        database->StartTransaction(transaction);
        database->Rollback(journalTransaction);
        database->StartTransaction(journalTransaction);
        EXPECT_TRUE(Import(c.units, c.sections).summary.empty());
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(Structure(), before);
    }
}

TEST_F(AdmImportTest, ARowOfAnotherRoadOrATwinIdIsLeftOut)
{
    std::vector<VVektonPackageRow> units = Units();
    units.push_back(Unit(L"ПЧ", L"9", L"0", L"9", L"18"));
    units.push_back(Unit(L"ПДБ", L"6", L"4", L"39"));
    const VAdmImportResult result = Import(units, PackageSections());
    EXPECT_EQ(Structure(), PACKAGE_STRUCTURE);
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select type_bug, code_bug, description from srv_report where code_bug = -8"),
              (VRows{{L"E", L"-8", L"Ошибочный код дороги: 18"}}));
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::PDB), L"ПДБ: 2 из 3 (границ 2 из 2)");
}

namespace
{

VVektonPackageRow Update(VVektonPackageRow row, const std::wstring& isDelete)
{
    row.push_back({"ISDELETE", isDelete});
    return row;
}

} // namespace

TEST_F(AdmImportTest, AnUpdatePlacesEveryKindOfSectionUnderItsUnit)
{
    Import(Units(), PackageSections());
    builder.Write({"PODR", {}, L"2030-01-01 00:00:00"});
    std::vector<VVektonPackageRow> rows;
    for (const VVektonPackageRow& row : PackageSections())
        rows.push_back(Update(row, L"0"));
    rows.push_back(Update(Section(L"X", L"1", L"1", L"2"), L"0"));
    rows.push_back(Update(Section(L"ПД", L"4", L"1", L"2"), L"1"));
    rows.back()[4].second = L"12a";
    builder.Write({"PODRGR", rows});
    // Applied twice, the update leaves the same sections: a row added again replaces its twin.
    for (int pass = 0; pass < 2; ++pass)
    {
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
        const VAdmImportResult result = ImportAdm(context, journalTransaction);
        EXPECT_TRUE(result.updateMode);
        EXPECT_EQ(StoredSections(), PACKAGE_SECTIONS);
        EXPECT_EQ(result.summary, L" • Элементов адм. структуры:\n     • ИЧ: 0 из 0 (границ 1 из 1)\n"
                                  L"     • ПЧ: 0 из 0 (границ 1 из 1)\n     • границ ПЧУ: 1 из 1\n"
                                  L"     • границ ПД: 2 из 2\n     • границ ПДБ: 2 из 2\n");
    }
    const VRows findings = RowsOf(*database, journalTransaction,
                                  "select type_bug, code_bug, description, rowstamp from srv_report "
                                  "where type_bug <> 'I' order by id");
    EXPECT_EQ(findings, (VRows{{L"E", L"-18", L"Неверный тип единицы административной структуры: X", L"61"},
                               {L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 64", L"NULL"}}));

    // A withdrawn section goes by its PODRGRID.
    builder.Write({"PODRGR", {Update(Section(L"ПДБ", L"7", L"10", L"20"), L"1")}});
    ImportAdm(context, journalTransaction);
    VRows left = PACKAGE_SECTIONS;
    left.erase(left.begin() + 1);
    EXPECT_EQ(StoredSections(), left);
}

TEST_F(AdmImportTest, AnUpdatedSectionLandsUnderTheUnitOfItsId)
{
    // A second ПЧУ "6" beside "5", so that each kind has a unit to be taken for another.
    std::vector<VVektonPackageRow> units = Units();
    units.push_back(Unit(L"ПЧУ", L"8", L"2", L"6"));
    Import(units, PackageSections());
    builder.Write({"PODR", {}, L"2030-01-01 00:00:00"});
    // Each row keeps its PODRGRID and names another unit by its ВЕКТОН ID; the ИЧ's changes its bounds.
    const auto moved = [](const std::wstring& type, const std::wstring& unit, const std::wstring& podrgrId,
                          const std::wstring& beginKm, const std::wstring& endKm) {
        VVektonPackageRow row = Update(Section(type, unit, beginKm, endKm), L"0");
        row[4].second = podrgrId;
        return row;
    };
    builder.Write({"PODRGR",
                   {moved(L"ИЧ", L"1", L"201", L"1", L"4"), moved(L"ПЧУ", L"8", L"203", L"1", L"20"),
                    moved(L"ПД", L"5", L"204", L"1", L"9"), moved(L"ПДБ", L"7", L"206", L"1", L"9")}});
    database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    const VAdmImportResult result = ImportAdm(context, journalTransaction);
    EXPECT_TRUE(result.updateMode);
    EXPECT_EQ(StoredSections(), (VRows{{L"B", L"32", L"1001", L"1", L"9", L"67", L"206"},
                                       {L"B", L"32", L"1001", L"10", L"20", L"67", L"207"},
                                       {L"D", L"7", L"1001", L"1", L"4", L"61", L"201"},
                                       {L"D", L"8", L"1001", L"6", L"20", L"62", L"202"},
                                       {L"P", L"22", L"1001", L"1", L"9", L"65", L"204"},
                                       {L"P", L"22", L"1001", L"10", L"20", L"65", L"205"},
                                       {L"U", L"6", L"1001", L"1", L"20", L"68", L"203"}}));
    EXPECT_EQ(RowsOf(*database, journalTransaction, "select count(*) from srv_report where type_bug <> 'I'"),
              (VRows{{L"0"}}));
}

TEST_F(AdmImportTest, WithoutTheUnitsVektonIdsAnUpdateRefusesTheirSections)
{
    RunInImport("alter table adm_pchu drop vekton_id");
    RunInImport("alter table adm_pd drop vekton_id");
    database->Commit(*context.transaction);
    database->StartTransaction(*context.transaction);
    Import(Units(), PackageSections());
    EXPECT_EQ(StoredSections(), PACKAGE_SECTIONS);
    builder.Write(
        {"PODRGR",
         {Update(Section(L"ПЧУ", L"3", L"1", L"20"), L"0"), Update(Section(L"ПДБ", L"77", L"1", L"20"), L"0")}});
    database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    const VAdmImportResult result = ImportAdm(context, journalTransaction);
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select type_bug, code_bug, description from srv_report where type_bug <> 'I' order by id"),
              (VRows{{L"E", L"-11", L"ПЧУ отсутствует в базе (id = 3). Границы этого ПЧУ не загружены."},
                     {L"E", L"-11", L"ПДБ отсутствует в базе (id = 77). Границы этой ПДБ не загружены."}}));
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::PCHU), L"ПЧУ: 0 из 0 (границ 0 из 1)");
}

TEST_F(AdmImportTest, TheLoaderFindsTheWayAndItsUnitsByTheImportedSections)
{
    Import(Units(), PackageSections());
    database->Commit(*context.transaction);
    const VAprinfo divisions = Loaded(L"Нет");
    std::vector<std::vector<std::wstring>> pch;
    for (const VAprinfoDistRecord& record : divisions.pchList.GetItems())
        pch.push_back({record.pchCode, std::to_wstring(record.roadCode), std::to_wstring(record.nodCode),
                       record.nodName, record.pchName, record.distType});
    EXPECT_EQ(pch, (VRows{{L"7", L"17", L"4", L"По умолчанию", L"Не определено", L"Дистанция инфраструктуры"},
                          {L"8", L"17", L"4", L"По умолчанию", L"Не определено", L"Дистанция пути"}}));
    const auto units = [](const VAprinfo& aprinfo) {
        VRows rows;
        for (const VAprinfoDivisionRecord& record : aprinfo.divisionList.GetItems())
            rows.push_back({record.pchCode, record.pchuCode, record.pdCode, record.pdbCode});
        return rows;
    };
    // The metre between km 9 m 999 and km 10 m 0 belongs to no unit.
    EXPECT_EQ(units(divisions), (VRows{{L"8", L"5", L"21", L""}, {L"", L"", L"", L""}, {L"8", L"5", L"22", L""}}));
    EXPECT_EQ(units(Loaded(L"Да")),
              (VRows{{L"8", L"5", L"21", L"31"}, {L"", L"", L"", L""}, {L"8", L"5", L"22", L"32"}}));
}

TEST_F(AdmImportTest, AWayWithoutAPeriodIsToldOnceAndItsOtherSectionsPassedOver)
{
    std::vector<VVektonPackageRow> sections = PackageSections();
    for (const wchar_t* begin : {L"1", L"3"})
    {
        VVektonPackageRow row = Section(L"ИЧ", L"1", begin, begin);
        row[1].second = L"99999";
        sections.push_back(row);
    }
    const VAdmImportResult result = Import(Units(), sections);
    EXPECT_EQ(
        RowsOf(*database, journalTransaction,
               "select type_bug, code_bug, description from srv_report where code_bug = -6"),
        (VRows{{L"E", L"-6",
                L"Не удалось определить период границ дистанции (id = 1). Границы этой дистанции не загружены."}}));
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::ICH), L"ИЧ: 1 из 1 (границ 1 из 3)");
    EXPECT_EQ(StoredSections(), PACKAGE_SECTIONS);
}

TEST_F(AdmImportTest, ARefusedSectionOfAPdIsJournalledWithItsStatement)
{
    std::vector<VVektonPackageRow> sections = PackageSections();
    sections.push_back(Section(L"ПД", L"4", L"9", L"3"));
    sections.push_back(Section(L"ПДБ", L"6", L"9", L"3"));
    const VAdmImportResult result = Import(Units(), sections);
    const VRows refused =
        RowsOf(*database, journalTransaction,
               "select type_bug, code_bug, sql_string from srv_report where code_bug = -32766 order by id");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0][0], L"E");
    EXPECT_EQ(
        refused[0][2].rfind(L"insert into tpl_pd_section (adm_pd_id, tpl_pd_section_period_id, start_km, start_m, "
                            L"end_km, end_m, rowstamp, bpd_id) values (",
                            0),
        0u)
        << refused[0][2];
    EXPECT_NE(refused[0][2].find(L", 9, 0, 3, 999, 64, 204)"), std::wstring::npos) << refused[0][2];
    // A ПДБ's refusal carries no statement.
    EXPECT_EQ(refused[1][2], L"NULL");
    EXPECT_EQ(AdmSummaryLine(result.model, VAdmKind::PD), L"ПД: 2 из 2 (границ 2 из 3)");
    EXPECT_EQ(StoredSections(), PACKAGE_SECTIONS);
}

TEST_F(AdmImportTest, AUnitOrSectionWithABadRowstampIsStoredWithNull)
{
    std::vector<VVektonPackageRow> units = Units();
    units[6][7].second = L"abc";
    std::vector<VVektonPackageRow> sections = PackageSections();
    sections[6][9].second = L"r";
    Import(units, sections);
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select type_bug, code_bug, description from srv_report where type_bug = 'W' order by id"),
              (VRows{{L"W", L"-7", L"PODR: Некорректный ROWSTAMP: abc"},
                     {L"W", L"-7", L"PODRGR: ROWSTAMP не является целым числом: r"}}));
    EXPECT_EQ(Imported("select b.rowstamp, s.rowstamp from adm_pdb b join tpl_pdb_section s on s.adm_pdb_id = b.id "
                       "where b.code = '32'"),
              (VRows{{L"NULL", L"NULL"}}));
}
