#include "keeper/rmnk/csv/csvimport.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "keeper/tests/imports/importdatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

VTime Date(int year, int month, int day)
{
    VTime date;
    date.year = static_cast<uint16_t>(year);
    date.month = static_cast<uint16_t>(month);
    date.day = static_cast<uint16_t>(day);
    return date;
}

const std::string periodsOfWay1002 = "select cast(start_date as varchar(10)), cast(end_date as varchar(10)) from "
                                     "tpl_nst_km_period where adm_way_id = 1002 order by start_date";
const std::string periodsOfWay1001 = "select cast(start_date as varchar(10)), cast(end_date as varchar(10)) from "
                                     "tpl_nst_km_period where adm_way_id = 1001 order by start_date";
const std::string kmsOfWay1001 = "select k.km, k.len, k.start_m, k.end_m from tpl_nst_km k join tpl_nst_km_period p "
                                 "on k.tpl_nst_km_period_id = p.id where p.adm_way_id = 1001 order by k.km, k.len";

class CsvImportTest : public VImportDatabaseTest
{
protected:
    std::wstring File(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder / name;
        WriteBytes(path, text);
        return FromFsPath(path);
    }

    CsvImportTest()
    {
        user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
    }

    void Import(const std::vector<std::wstring>& paths)
    {
        ConvertRmnkCsv(copy.Connect(), paths, user, Date(2024, 5, 31));
    }

    // The texts of the boxes of the caption, in order.
    std::vector<std::wstring> Boxes(const std::wstring& caption) const
    {
        std::vector<std::wstring> texts;
        for (const VMessageBox& box : boxes.GetBoxes())
            if (box.caption == caption)
                texts.push_back(box.text);
        return texts;
    }

    VScratchFolder folder;
    VCsvImportUser user;
    std::vector<VProgressCall> progress;
    VMessageBoxRecorder boxes{wxNO};
};

const std::string kmHead = "Нестандартные километры\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n";

} // namespace

TEST_F(CsvImportTest, APeriodIsOpenedForAWayWithout)
{
    std::wstring message;
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1002}, {}, Date(2024, 5, 31),
                                   message));
    EXPECT_EQ(Rows(periodsOfWay1002), (VRows{{L"1970-01-01", L"9999-12-31"}}));
    // Once it exists it stays as it is.
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1002}, {}, Date(2024, 6, 1),
                                   message));
    EXPECT_EQ(Rows(periodsOfWay1002), (VRows{{L"1970-01-01", L"9999-12-31"}}));
    EXPECT_EQ(message, L"");
}

TEST_F(CsvImportTest, APeriodTakesTheDatesOfTheWaysSections)
{
    VDistWayRecords records(1);
    records[0].wayId = 1002;
    records[0].periodStart = Date(2000, 1, 1);
    records[0].periodEnd = Date(2030, 12, 31);
    std::wstring message;
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1002}, records,
                                   Date(2024, 5, 31), message));
    EXPECT_EQ(Rows(periodsOfWay1002), (VRows{{L"2000-01-01", L"2030-12-31"}}));
}

TEST_F(CsvImportTest, APeriodEndedBeforeTheImportIsFollowedByANewOne)
{
    Run("update tpl_nst_km_period set end_date = '2024-02-29' where id = 1001");
    std::wstring message;
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1001}, {}, Date(2024, 5, 31),
                                   message));
    EXPECT_EQ(Rows(periodsOfWay1001), (VRows{{L"2000-01-01", L"2024-02-29"}, {L"2024-03-01", L"9999-12-31"}}));
    // A period that ends on the import day is still current.
    Run("update tpl_nst_km_period set end_date = '2024-05-31' where start_date = '2024-03-01' and adm_way_id = 1001");
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1001}, {}, Date(2024, 5, 31),
                                   message));
    EXPECT_EQ(Rows(periodsOfWay1001).size(), 2u);
}

TEST_F(CsvImportTest, TwoLatestPeriodsAreRefused)
{
    Run("insert into tpl_nst_km_period (adm_way_id, start_date, end_date) values (1001, '2010-01-01', '9999-12-31')");
    std::wstring message;
    EXPECT_FALSE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1001}, {}, Date(2024, 5, 31),
                                    message));
    EXPECT_EQ(message, Utf8ToWString(SqlLatestPeriodQuery({"tpl_nst_km_period", "", 1001})) +
                           L"\n\nНеверный запрос: более одного ответа");
    EXPECT_TRUE(message.starts_with(L"select id, start_date, end_date from tpl_nst_km_period where adm_way_id = 1001 "
                                    L"and end_date = (select max(end_date) from tpl_nst_km_period where adm_way_id = "
                                    L"1001)"));
    EXPECT_EQ(SqlLatestPeriodQuery({"apr_speed_tr_period", "4", 1001}),
              "select id, start_date, end_date from apr_speed_tr_period where adm_way_id = 1001 and "
              "enu_type_train_id = 4 and end_date = (select max(end_date) from apr_speed_tr_period where "
              "adm_way_id = 1001 and enu_type_train_id = 4)");
}

TEST_F(CsvImportTest, NextCalendarDayCrossesMonthsAndYears)
{
    EXPECT_EQ(NextCalendarDay(Date(2024, 2, 28)).FormatDateISONarrow(), "2024-02-29");
    EXPECT_EQ(NextCalendarDay(Date(2024, 2, 29)).FormatDateISONarrow(), "2024-03-01");
    EXPECT_EQ(NextCalendarDay(Date(2023, 12, 31)).FormatDateISONarrow(), "2024-01-01");
    EXPECT_EQ(NextCalendarDay(Date(2024, 3, 30)).FormatDateISONarrow(), "2024-03-31");
}

TEST_F(CsvImportTest, TheStructureHoldsEveryDistanceOfAWay)
{
    const VDistWayRecords records = LoadDistWayRecords(database, transaction, "2024-05-31");
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].Describe(), L"90001-1 ПЧ-7 (10:1-13:950)");
    EXPECT_EQ(records[1].Describe(), L"90001-1 ПЧ-8 (13:900-15:500)");
    EXPECT_EQ(records[2].Describe(), L"90001-2 ПЧ-7 (20:0-22:0;30:0-32:0)");
    EXPECT_EQ(records[2].wayId, 1002);
    EXPECT_EQ(records[2].kmLengths, (VKmLengthTable{{20, -1}, {21, -1}, {22, -1}, {30, -1}, {31, -1}, {32, -1}}));
    EXPECT_EQ(records[0].periodStart.FormatDateISONarrow(), "2000-01-01");
    EXPECT_EQ(records[0].periodEnd.FormatDateISONarrow(), "9999-12-31");
    // A section period that starts on the import day is current.
    Run("update tpl_dist_section_period set start_date = '2024-05-31' where id = 1001");
    EXPECT_EQ(LoadDistWayRecords(database, transaction, "2024-05-31")[0].Describe(), L"90001-1 ПЧ-7 (10:1-13:950)");
}

TEST_F(CsvImportTest, AWholeImportReplacesTheDistancesKilometres)
{
    const std::wstring first = File("first.csv", kmHead + ";;11;1100;\n;;12;1050;\n");
    const std::wstring second = File("second.csv", "\xEF\xBB\xBF" + kmHead + ";;13;950;\n");
    File("other.csv", "Что-то другое\n");
    Import({first, File("other.csv", "Что-то другое\n"), second});
    EXPECT_EQ(Boxes(L"Ошибка"), std::vector<std::wstring>{});
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 3 записей"});
    const VRows expected{{L"11", L"1100", L"1", L"1101"}, {L"12", L"1050", L"1", L"1051"}, {L"13", L"950", L"1", L"951"}};
    EXPECT_EQ(CommittedRows(kmsOfWay1001), expected);
    // The same files again give the same rows, no twins.
    Import({second, first});
    EXPECT_EQ(CommittedRows(kmsOfWay1001), expected);
    EXPECT_EQ(CommittedRows(periodsOfWay1001), (VRows{{L"2000-01-01", L"9999-12-31"}}));
}

TEST_F(CsvImportTest, PeriodsComeBeforeTheRowsAndOtherDistancesStay)
{
    // Km 15 lies in ПЧ-8 alone; way "2" has no period of non-standard kilometres yet.
    Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 15, 1, 1101, 1100)");
    database->Commit(transaction);
    Import({File("km.csv", kmHead + ";;11;1100;\nНаправление: Москва - Тверь (90001);Путь 2\n;;31;990;\n")});
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 2 записей"});
    EXPECT_EQ(CommittedRows(kmsOfWay1001), (VRows{{L"11", L"1100", L"1", L"1101"}, {L"15", L"1100", L"1", L"1101"}}));
    EXPECT_EQ(CommittedRows(periodsOfWay1002), (VRows{{L"2000-01-01", L"9999-12-31"}}));
    // The window tells each phase, and its bar steps per table, per period and per statement.
    std::vector<std::wstring> messages;
    int steps = 0;
    for (const VProgressCall& call : progress)
    {
        if (call.operation == "SetMessage")
            messages.push_back(call.text);
        steps += call.operation == "Step";
    }
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Загрузка административной структуры", L"Нестандартные километры",
                                                   L"Нестандартные километры ПЧ-7", L"Обновление периодов действия",
                                                   L"Удаление устаревших данных",
                                                   L"90001-1 ПЧ-7 (10:1-13:950) нст.км 11=1100м",
                                                   L"90001-2 ПЧ-7 (20:0-22:0;30:0-32:0) нст.км 31=990м",
                                                   L"Обновление кэша нестандартных километров"}));
    EXPECT_EQ(steps, 1 + 2 + 2 + 2);
    EXPECT_EQ(CommittedRows("select k.km, k.len from tpl_nst_km k join tpl_nst_km_period p on "
                            "k.tpl_nst_km_period_id = p.id where p.adm_way_id = 1002"),
              (VRows{{L"31", L"990"}}));
}

TEST_F(CsvImportTest, StructuresReplaceOnlyTheDistancesOwn)
{
    const std::string bridges = "select b.name, b.start_km, b.start_m, b.end_km, b.end_m from bld_bridge_section b "
                                "join bld_bridge_section_period p on b.bld_bridge_section_period_id = p.id where "
                                "p.adm_way_id = 1001 order by b.start_km, b.start_m";
    // The bridges are placed by the kilometres of the first file, which comes first by its kind.
    Import({File("bridges.csv", "Мосты и тоннели\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n"
                                ";;11;1070;40;б/б;\n"),
            File("km.csv", kmHead + ";;11;1100;\n")});
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 2 записей"});
    EXPECT_EQ(CommittedRows(bridges), (VRows{{L"90001_1 мост б/б 11 км", L"11", L"1050", L"11", L"1090"},
                                             {L"Мост 100-1", L"14", L"1", L"14", L"101"},
                                             {L"Мост 100-2", L"14", L"401", L"14", L"501"}}));
    // The tunnel begins before the distance and stays.
    EXPECT_EQ(CommittedRows("select count(*) from bld_tunnel_section"), (VRows{{L"1"}}));
}

TEST_F(CsvImportTest, KmLengthsAreReadFromTheCurrentPeriod)
{
    VDistWayRecords records = LoadDistWayRecords(database, transaction, "2024-05-31");
    VDistWayRecord& record = records.at(0);
    ASSERT_TRUE(record.LoadKmLengths("2024-05-31"));
    EXPECT_EQ(record.kmLengths, (VKmLengthTable{{10, -1}, {11, -1}, {12, 1199}, {13, 900}}));
    VDistWayRecord& other = records.at(2);
    EXPECT_FALSE(other.LoadKmLengths("2024-05-31"));
    EXPECT_FALSE(other.AllKmLengthsKnown());
}

TEST_F(CsvImportTest, AnUnreadableFileChangesNothing)
{
    const VRows before = CommittedRows(kmsOfWay1001);
    const std::wstring missing = FromFsPath(folder / "missing.csv");
    Import({File("first.csv", kmHead + ";;11;1100;\n"), missing});
    EXPECT_EQ(Boxes(L"Ошибка"),
              std::vector<std::wstring>{L"Импорт не выполнен, база данных не изменена: Не удалось прочитать файл: " +
                                        missing});
    EXPECT_EQ(CommittedRows(kmsOfWay1001), before);
}

TEST_F(CsvImportTest, ARefusedRowAsksWhetherTheRestIsKept)
{
    const VRows before = CommittedRows(kmsOfWay1001);
    // A kilometre of length 0 is refused by the schema.
    const std::wstring path = File("km.csv", kmHead + ";;11;1100;\n;;12;0;\n;;13;950;\n");
    Import({path});
    EXPECT_EQ(Boxes(L"Внимание"), std::vector<std::wstring>{L"При занесении данных неудачей закончились 1 операций из 3 "
                                                        L"[33%]\nСохранить результат?"});
    EXPECT_EQ(CommittedRows(kmsOfWay1001), before);
    boxes.SetAnswer(wxYES);
    Import({path});
    EXPECT_EQ(CommittedRows(kmsOfWay1001), (VRows{{L"11", L"1100", L"1", L"1101"}, {L"13", L"950", L"1", L"951"}}));
    EXPECT_TRUE(Boxes(L"Импорт паспортных данных РМНК (CSV)").empty());
}

TEST_F(CsvImportTest, AFailingPeriodUpdateBreaksTheImport)
{
    Run("insert into tpl_nst_km_period (adm_way_id, start_date, end_date) values (1001, '2010-01-01', '9999-12-31')");
    database->Commit(transaction);
    const VRows before = CommittedRows(kmsOfWay1001);
    Import({File("km.csv", kmHead + ";;11;1100;\n")});
    const std::vector<std::wstring> errors = Boxes(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(L"Импорт не выполнен, база данных не изменена: select id, start_date"));
    EXPECT_TRUE(errors[0].ends_with(L"Неверный запрос: более одного ответа"));
    EXPECT_EQ(CommittedRows(kmsOfWay1001), before);
}

// The kilometres' starts are computed once after the rows, for the replaced kilometres and for
// those after them that the import left, as the trigger would have kept them.
TEST_F(CsvImportTest, TheKilometresStartsFollowTheNewLengths)
{
    Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 15, 1, 1101, 1100)");
    database->Commit(transaction);
    const std::string starts = "select k.km, cast(k.abs_start as integer) from tpl_nst_km k join tpl_nst_km_period p "
                               "on k.tpl_nst_km_period_id = p.id where p.adm_way_id = 1001 order by k.km";
    ASSERT_EQ(CommittedRows(starts), (VRows{{L"12", L"12001"}, {L"13", L"13200"}, {L"15", L"15100"}}));
    Import({File("km.csv", kmHead + ";;11;1100;\n;;12;1050;\n")});
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 2 записей"});
    EXPECT_EQ(CommittedRows(starts), (VRows{{L"11", L"11001"}, {L"12", L"12101"}, {L"15", L"15151"}}));
}
