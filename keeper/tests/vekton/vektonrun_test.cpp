#include "keeper/vekton/vektonrun.h"

#include "keeper/imports/importperiods.h"
#include "keeper/imports/importrun.h"
#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/tests/fixtures/filesizelimit.h"
#include "keeper/tests/vekton/vektonrunfixture.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// The recorded progress that tells when a line of level 0 ending so has been shown.
class VWatchedProgress : public VKeptRecordingProgress
{
public:
    VWatchedProgress(std::vector<VProgressCall>& kept, std::atomic<bool>& shown, std::wstring ending)
        : VKeptRecordingProgress(kept), shown(shown), ending(std::move(ending))
    {
    }
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        VKeptRecordingProgress::SetMessage(level, text);
        if (level == 0 && std::wstring(text).ends_with(ending))
            shown.store(true);
    }

private:
    std::atomic<bool>& shown;
    const std::wstring ending;
};

// The recorded progress that hands every line of level 0 to a watcher.
class VMessageWatch : public VKeptRecordingProgress
{
public:
    VMessageWatch(std::vector<VProgressCall>& kept, std::function<void(const std::wstring&)> watcher)
        : VKeptRecordingProgress(kept), watcher(std::move(watcher))
    {
    }
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        VKeptRecordingProgress::SetMessage(level, text);
        if (level == 0)
            watcher(text);
    }

private:
    const std::function<void(const std::wstring&)> watcher;
};

TEST(VektonRunNameTest, TheRoadIsTakenFromTheNameOnlyInItsOneShape)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"bpd_17_20240105.zip", L"17"}, {L"bpd_7_x", L"7"},    {L"bpd_170_x", L""}, {L"bpd_17", L""},
        {L"BPD_17_x", L""},              {L"bpd__x", L""},      {L"17", L""},        {L"xbpd_17_x", L""},
    };
    for (const auto& [name, road] : cases)
        EXPECT_EQ(VektonRoadCodeOfName(name), road) << WStringToUtf8(name);
}

TEST(VektonRunNameTest, TheProgressIsScaledToAThousandAtMost)
{
    EXPECT_EQ(ImportProgressScale(2500).range, 625);
    EXPECT_EQ(ImportProgressScale(2500).halvings, 2u);
    EXPECT_EQ(ImportProgressText(L"Импорт типов шпал: ", 1000, 2500), L"Импорт типов шпал: 40% (1000 из 2500)");
    EXPECT_EQ(1000u >> ImportProgressScale(2500).halvings, 250u);
    EXPECT_EQ(ImportProgressScale(1000).range, 1000);
    EXPECT_EQ(ImportProgressScale(1001).range, 500);
}

class VektonRunTest : public VVektonRunTest
{
};

// A clean package: the four steps import their rows, the journal numbers the import 1 and ends
// with the results and the statistics, the results box shows the elapsed time, and the package's
// version "up" is stored.
TEST_F(VektonRunTest, ACleanPackageIsImportedWholeAndJournalled)
{
    WriteNetwork();
    WriteSteps();
    user.elapsedSeconds = [] { return std::int64_t{3725}; };
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();

    EXPECT_EQ(Committed("select count(*) from apr_boltslot b join apr_boltslot_period p on p.id = "
                        "b.apr_boltslot_period_id where p.adm_way_id = 1001"),
              L"2");
    EXPECT_EQ(Committed("select count(*) from apr_crosstie c join apr_crosstie_period p on p.id = "
                        "c.apr_crosstie_period_id where p.adm_way_id = 1001"),
              L"2");
    EXPECT_EQ(Committed("select count(*) from apr_cham_joint"), L"2");
    EXPECT_EQ(Committed("select vekton_id from adm_vekton_code where adm_way_id = 1001"), L"A-1");
    EXPECT_EQ(Committed("select v.vekton_ver from srv_vekton v where v.entity = 'up'"), L"2024-05-17 10:42:05");
    EXPECT_EQ(statisticsUpdates, 1);

    const auto results = BoxesOf(L"Результаты импорта");
    ASSERT_EQ(results.size(), 1u) << boxes.Texts();
    EXPECT_EQ(results[0].text.rfind(L"Импортировано:\n\n • уравнительных приборов: 2 из 2\n", 0), 0u);
    EXPECT_TRUE(results[0].text.ends_with(L"\n\nИмпорт выполнен за 01:02:05")) << WStringToUtf8(results[0].text);

    const VRows journal = Journal();
    ASSERT_FALSE(journal.empty());
    for (const auto& row : journal)
        EXPECT_EQ(row.at(4), L"1");
    EXPECT_EQ(journal.front(), (std::vector<std::wstring>{L"I", L"-1", L"Полный импорт", L"import", L"1"}));
    const std::vector<std::wstring>& resultsRow = journal.at(journal.size() - 2);
    EXPECT_EQ(resultsRow.at(2).rfind(L"Импортировано:\\ • уравнительных приборов: 2 из 2\\ • ", 0), 0u);
    EXPECT_EQ(resultsRow.at(2).find(L'\n'), std::wstring::npos);
    EXPECT_TRUE(resultsRow.at(2).ends_with(L"\\\\Импорт выполнен за 01:02:05"));
    EXPECT_EQ(journal.back().at(2), L"Использовано направлений (включая станции и парки): " +
                                        Committed("select count(*) from adm_direction") + L" из 1; путей: " +
                                        Committed("select count(*) from adm_way") + L" из 1");

    // Level 1 counts the items 0 to 24; level 0 shows each step's preparation first.
    EXPECT_EQ(ProgressCalls("Step", 1).size(), 25u);
    EXPECT_EQ(ProgressCalls("SetRange", 1), (std::vector<VProgressCall>{{"SetRange", 1, 25, L""}}));
    const auto messages = ProgressCalls("SetMessage", 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().text, L"Подготовка к загрузке уравнительных приборов...");
}

// The import number follows the last one of the journal; past the journal's range the run ends
// before its first write with the journal's message.
TEST_F(VektonRunTest, TheImportNumberFollowsTheJournalAndRefusesToWrap)
{
    copy.Run({"insert into srv_report (import_num, type_bug, code_bug, description, entity) "
              "values (41, 'I', -1, 'раньше', 'import')"});
    WriteNetwork();
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Committed("select max(import_num) from srv_report"), L"42");
}

TEST_F(VektonRunTest, ALastNumberOf32767EndsTheRunBeforeItsFirstWrite)
{
    copy.Run({"insert into srv_report (import_num, type_bug, code_bug, description, entity) "
              "values (32767, 'I', -1, 'последний', 'import')"});
    WriteNetwork();
    WriteSteps();
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VVektonRunOutcome::REFUSED);
    EXPECT_EQ(Snapshot(), before);
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
    EXPECT_EQ(errors[0].text.rfind(L"Журнал импорта заполнен: номер импорта ВЕКТОН 32767 последний.", 0), 0u);
    EXPECT_EQ(Committed("select count(*) from srv_report"), L"1");
    EXPECT_TRUE(progress.empty());
}

// A name without the road gives the warning, and the road is taken from UP.xml.
TEST_F(VektonRunTest, AFolderNamedWithoutTheRoadTakesItFromUp)
{
    const auto other = ContextNamed(L"17");
    WriteNetwork();
    EXPECT_EQ(RunVektonImport(*other, user), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(HasRow(L"W", L"-26",
                       L"Ошибка определения номера дороги по имени ZIP. Импорт может быть завершен с ошибками."));
    EXPECT_EQ(other->roadCode, L"17");
}

// Two roads ask first; No ends the run with the scope line alone.
TEST_F(VektonRunTest, TwoRoadsAskAndNoEndsTheRun)
{
    copy.Run({"insert into adm_road (code, name) values ('18', 'Другая')"});
    WriteNetwork();
    WriteSteps();
    boxes.SetAnswer(wxNO);
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Продолжить импорт?");
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"В БД ТОРВ-6 более одной дороги.\nВы действительно хотите импортировать БПД ВЕКТОН?");
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Полный импорт", L"import", L"1"}}));
    EXPECT_EQ(Snapshot(), before);
}

// A missing road of the list is created after Yes; a road outside the list is not; a road created
// and then refused is gone with the import.
TEST_F(VektonRunTest, AMissingRoadIsCreatedOnlyFromTheListAndOnlyWithTheImport)
{
    WriteNetwork(L"", L"18");
    EXPECT_EQ(RunVektonImport(*ContextNamed(L"bpd_18_x.zip"), user), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    ASSERT_FALSE(BoxesOf(L"Создать дорогу?").empty());
    EXPECT_EQ(BoxesOf(L"Создать дорогу?")[0].text, L"В БД ТОРВ-6 уже есть другая дорога.\nВы действительно хотите "
                                                  L"добавить дорогу 18 (Тестовая) и импортировать БПД ВЕКТОН?");
    EXPECT_EQ(Committed("select name from adm_road where code = '18'"), L"Тестовая");
}

TEST_F(VektonRunTest, ARoadOutsideTheListIsNeverCreated)
{
    WriteNetwork(L"", L"99");
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(RunVektonImport(*ContextNamed(L"bpd_99_x.zip"), user), VVektonRunOutcome::ENDED);
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
    EXPECT_EQ(errors[0].text, L"Перед импортом этой БПД ВЕКТОН необходимо создать дорогу с номером 99");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(VektonRunTest, ARoadCreatedAndThenRefusedIsGone)
{
    // An update package after XML-FULL: E -24 after the road's creation.
    WriteNetwork(L"0", L"18");
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(RunVektonImport(*ContextNamed(L"bpd_18_x.zip"), user), VVektonRunOutcome::ENDED);
    EXPECT_FALSE(BoxesOf(L"Создать дорогу?").empty());
    EXPECT_TRUE(HasRow(L"E", L"-24", L"Выбранные файлы являются файлами обновления БПД (UPDATE)!"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Committed("select count(*) from adm_road where code = '18'"), L"0");
}

TEST_F(VektonRunTest, AFullPackageAfterUpdateIsRefused)
{
    WriteNetwork();
    context.updateMode = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    EXPECT_TRUE(HasRow(L"E", L"-24", L"Выбранные файлы являются файлами полного среза БПД (FULL)!"));
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, L"Выбранные файлы являются файлами полного среза БПД (FULL)!");
}

// An update older than the stored version ends with E -25, unless the dates are ignored.
TEST_F(VektonRunTest, AnOlderUpdateIsRefusedUnlessDatesAreIgnored)
{
    copy.Run({"insert into srv_vekton (adm_road_id, entity, vekton_ver) "
              "select id, 'up', '2025-01-01 00:00:00' from adm_road where code = '17'"});
    WriteNetwork(L"0");
    context.updateMode = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    EXPECT_TRUE(HasRow(L"E", L"-25",
                       L"Версия данного обновления БПД ВЕКТОН более старая, чем версия уже импортированной БПД."));
    EXPECT_EQ(BoxesOf(L"Ошибка").size(), 1u);

    boxes.Clear();
    context.ignoreDates = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    // The stored version is newer: it stays.
    EXPECT_EQ(Committed("select v.vekton_ver from srv_vekton v where v.entity = 'up'"), L"2025-01-01 00:00:00");
}

// UP.xml and WAY.xml: missing, and without rows in a full import and in an update.
TEST_F(VektonRunTest, TheNetworkFilesMissingOrEmpty)
{
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    EXPECT_TRUE(HasRow(L"E", L"-2", L"Файл UP.xml не существует."));
    ASSERT_EQ(BoxesOf(L"Ошибка").size(), 1u) << boxes.Texts();
    EXPECT_EQ(BoxesOf(L"Ошибка")[0].text, L"Файл UP.xml не существует.\nИмпорт БПД невозможен.");

    boxes.Clear();
    builder.Write({"UP", {}});
    builder.Write({"WAY", {}});
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
    EXPECT_EQ(errors[0].text, L"Не загружен критически важный файл UP.xml\nИмпорт БПД невозможен.");
    EXPECT_TRUE(HasRow(L"E", L"-3", L"Не загружен критически важный файл UP.xml"));
    EXPECT_TRUE(HasRow(L"D", L"-3", L"UP.xml wxLOG: нет ни одной записи <up>"));

    // An update goes on without the road's questions, and an empty WAY.xml counts no way.
    boxes.Clear();
    context.updateMode = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(BoxesOf(L"Ошибка").empty());
    EXPECT_EQ(BoxesOf(L"Результаты импорта").size(), 1u);
}

TEST_F(VektonRunTest, AnEmptyWayFileEndsAFullImport)
{
    WriteNetwork();
    builder.Write({"WAY", {}});
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
    EXPECT_EQ(errors[0].text, L"Не загружен критически важный файл WAY.xml\nИмпорт БПД невозможен.");
    EXPECT_TRUE(HasRow(L"D", L"-3", L"WAY.xml wxLOG: "));
}

// The package check: a file of a ticked kind broken in its last row ends the run before any step,
// naming the file and the parser's line; nothing is written.
TEST_F(VektonRunTest, ABrokenFileEndsTheRunBeforeAnyStep)
{
    WriteNetwork();
    WriteSteps(3);
    VVektonPackageTable sleepers{"GB", {Section("GBID", L"1", L"11"), Section("GBID", L"2", L"12")}};
    sleepers.unclosedRow = true;
    builder.Write(sleepers);
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(HasRow(L"E", L"-3", L"Файл GB.xml не загружен: строка "));
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
    EXPECT_EQ(errors[0].text.rfind(L"Файл GB.xml не загружен: строка ", 0), 0u);
    EXPECT_FALSE(HasEntity(L"upsext"));
    EXPECT_FALSE(HasEntity(L"gb"));
    EXPECT_TRUE(progress.empty());
}

// The files of the kinds the frame does not run are checked before the first write too: a
// kilometre, station, curve, unit or park file cut short ends the run with the parser's place, as does a
// VersionDate that is no date, which stored would refuse every later update as older.
TEST_F(VektonRunTest, EveryFileOfTheChosenKindsIsCheckedBeforeAnyStep)
{
    struct VCase
    {
        const char* name;
        VVektonEntity entity;
        VVektonPackageTable table;
        std::wstring problem;
    };
    const auto cut = [](VVektonPackageTable table) {
        table.unclosedRow = true;
        return table;
    };
    const VVektonPackageRow km = {{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"PUT_NOM", L"1"}, {"KM", L"12"}};
    const std::vector<VCase> cases = {
        {"a kilometre file cut short", VVektonEntity::KM, cut({"KM", {km, km}}), L"Файл KM.xml не загружен: строка "},
        {"a station file cut short", VVektonEntity::STATIONS, cut({"STANKM", {km, km}}),
         L"Файл STANKM.xml не загружен: строка "},
        {"a switch file of the stations cut short", VVektonEntity::STATIONS, cut({"STR", {km, km}}),
         L"Файл STR.xml не загружен: строка "},
        {"a curve file cut short", VVektonEntity::CURVES, cut({"CURVES", {km, km}}),
         L"Файл CURVES.xml не загружен: строка "},
        {"a unit file cut short", VVektonEntity::ADM, cut({"PODR", {km, km}}), L"Файл PODR.xml не загружен: строка "},
        {"a park file cut short", VVektonEntity::PARK, cut({"ISO", {km, km}}), L"Файл ISO.xml не загружен: строка "},
        {"a version past the calendar", VVektonEntity::KM, {"KM", {km}, L"9999-99-99 99:99:99"},
         L"Файл KM.xml не загружен: VersionDate \"9999-99-99 99:99:99\" не является датой"},
        {"a thirteenth month", VVektonEntity::CHAMFERED_JOINTS,
         {"UPSEXT", {Section("UPSEXTID", L"1", L"11")}, L"2024-13-01 00:00:00"},
         L"Файл UPSEXT.xml не загружен: VersionDate \"2024-13-01 00:00:00\" не является датой"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteNetwork();
        context.checked.fill(false);
        context.checked[static_cast<std::size_t>(VVektonEntity::CHAMFERED_JOINTS)] = true;
        context.checked[static_cast<std::size_t>(c.entity)] = true;
        builder.Write({"UPSEXT", {Section("UPSEXTID", L"1", L"11")}});
        const std::wstring written = builder.Write(c.table);
        boxes.Clear();
        const VMeasurementSnapshot before = Snapshot();
        EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
        EXPECT_EQ(Snapshot(), before);
        const auto errors = BoxesOf(L"Ошибка");
        ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
        EXPECT_EQ(errors[0].text.rfind(c.problem, 0), 0u) << WStringToUtf8(errors[0].text);
        std::filesystem::remove(ToFsPath(written));
    }
}

// An empty VersionDate, a date alone and a date with its time are versions.
TEST(VektonVersionDateTest, OnlyADateOfTheCalendarOrNoneIsAVersion)
{
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"", true},
        {L"2024-05-17", true},
        {L"2024-05-17 10:42:05", true},
        {L"2024-05-17T10:42:05", true},
        {L"2024-05-17 10:42", true},
        {L"2024-05-17 10:42:05.125", true},
        {L"2024-02-29 00:00:00", true},
        {L"2023-02-29 00:00:00", false},
        {L"2024-13-01 00:00:00", false},
        {L"2024-00-10", false},
        {L"2024-04-31", false},
        {L"9999-99-99 99:99:99", false},
        {L"2024-05-17 24:00:00", false},
        {L"2024-05-17 10:60:00", false},
        {L"2024-05-17 10:42:05.", false},
        {L"2024-05-17 10:42:05 ", false},
        {L"2024-5-17", false},
        {L"17.05.2024", false},
        {L"вчера", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsVektonVersionDate(text), valid) << WStringToUtf8(text);
}

TEST_F(VektonRunTest, ABrokenNetworkFileEndsEvenAnUpdate)
{
    VVektonPackageTable up{"UP", {{{"SITEID", L"17"}, {"UP_NOM", L"90001"}}}};
    up.entityDoctype = true;
    builder.Write(up);
    context.updateMode = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    EXPECT_TRUE(HasRow(L"E", L"-3", L"Не загружен критически важный файл UP.xml: файл объявляет тип документа"));
    EXPECT_EQ(BoxesOf(L"Ошибка").size(), 1u);
}

// A failed period creation of the bolt-hole step ends the import: the steps before it are
// rolled back, the way codes after it never run, and the journal keeps what happened.
TEST_F(VektonRunTest, AFailedPeriodCreationRollsTheWholeImportBack)
{
    copy.Run({"create exception e_no_period 'Периоды закрыты'",
              "create trigger t_no_period for apr_boltslot_period before insert as begin exception e_no_period; end"});
    WriteNetwork();
    WriteSteps(2, L"2");
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN);
    EXPECT_EQ(Snapshot(), before);
    ExpectBrokenShown(L"Диаметр отверстий: ");
    EXPECT_NE(BoxesOf(L"Ошибка")[0].text.find(L"Периоды закрыты"), std::wstring::npos);
    EXPECT_TRUE(HasRow(L"E", L"-40", BROKEN + L"Диаметр отверстий: "));
    EXPECT_TRUE(HasRow(L"I", L"-1", L"Импортировано уравнительных приборов: 2 из 2"));
    EXPECT_TRUE(HasRow(L"I", L"-1", L"Импортировано типов шпал: 2 из 2"));
    EXPECT_FALSE(HasEntity(L"vekton_code"));
    EXPECT_EQ(Committed("select count(*) from srv_report r where r.adm_way_id is not null and not exists "
                        "(select 1 from adm_way w where w.id = r.adm_way_id)"),
              L"0");
}

// A database whose file cannot grow (a full disk) fails the rows' inserts with the engine's I/O
// error: that is no refusal of a row, so the run ends at the first, rolls everything back and
// names the cause, which may have damaged the file: the box says so, names the free space and
// offers the validation, which the user's Yes asks of the caller. The disk is freed when the
// second step starts, so that a run that passed the failures over would commit.
TEST_F(VektonRunTest, ADatabaseThatCannotGrowEndsTheRunAndChangesNothing)
{
    WriteNetwork();
    WriteSteps();
    // More expansion devices than the free pages of the file hold.
    std::vector<VVektonPackageRow> joints;
    for (int i = 1; i <= 30000; ++i)
        joints.push_back(Section("UPSEXTID", std::to_wstring(i), std::to_wstring(11 + i % 4)));
    builder.Write({"UPSEXT", joints});
    const VMeasurementSnapshot before = Snapshot();
    {
        const VDatabaseCannotGrow full(copy.GetPath());
        user.newProgress = [&] {
            return std::make_unique<VMessageWatch>(progress, [&](const std::wstring& text) {
                if (text.starts_with(L"Подготовка к загрузке типов шпал"))
                    full.Lift();
            });
        };
        EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN) << boxes.Texts();
    }
    EXPECT_EQ(Snapshot(), before);
    ExpectDamagedShown(L"Уравнительные приборы: ");
    const std::wstring shown = BoxesOf(L"Ошибка").at(0).text;
    EXPECT_NE(shown.find(L"I/O error"), std::wstring::npos) << WStringToUtf8(shown);
    EXPECT_TRUE(context.checkRequested);
    EXPECT_EQ(Committed("select count(*) from srv_report where code_bug = -32766"), L"0");
}

TEST_F(VektonRunTest, ARowRefusedForItsValuesIsJournalledAndTheRestCommitted)
{
    copy.Run({"create unique index u_cham_joint_bpd on apr_cham_joint (bpd_id)"});
    WriteNetwork();
    WriteSteps(3);
    builder.Write({"UPSEXT", {Section("UPSEXTID", L"1", L"12"), Section("UPSEXTID", L"2", L"13"),
                              Section("UPSEXTID", L"1", L"14")}});
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Committed("select count(*) from apr_cham_joint"), L"2");
    EXPECT_EQ(Committed("select count(*) from apr_crosstie"), L"3");
    EXPECT_EQ(Committed("select count(*) from srv_report where code_bug = -32766"), L"1");
}

// The absolute start the run stores for each imported kilometre is the schema's own layout: the
// way's grid starts at its first distance section (km 10 of the fixture); a kilometre before it is
// laid out at its own number, so the 1100-m km 3 moves no kilometre (km 4 starts at 4001), while
// inside the grid the 1100-m km 16 moves km 17 by 100 m (10 km 1 m + 7 km + 100 m = 17101).
TEST_F(VektonRunTest, TheAbsoluteStartOfAKilometreFollowsTheLayoutOfTheSchema)
{
    const auto kilometre = [](const std::wstring& id, const std::wstring& km, const std::wstring& length) {
        return VVektonPackageRow{{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"PUT_NOM", L"1"},
                                 {"KMID", id},      {"KM", km},           {"LENGTH", length},
                                 {"BEGIN_M", L"1"}, {"END_M", std::to_wstring(std::stoi(length) + 1)},
                                 {"ROWSTAMP", L"7" + id}};
    };
    WriteNetwork();
    builder.Write({"KM", {kilometre(L"1", L"3", L"1100"), kilometre(L"2", L"4", L"990"),
                          kilometre(L"3", L"16", L"1100"), kilometre(L"4", L"17", L"990")}});
    context.checked[static_cast<std::size_t>(VVektonEntity::KM)] = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(CommittedRows("select t.km, cast(t.abs_start as integer) from tpl_nst_km t join tpl_nst_km_period p "
                            "on p.id = t.tpl_nst_km_period_id where p.adm_way_id = 1001 order by t.km"),
              (VRows{{L"3", L"3001"}, {L"4", L"4001"}, {L"16", L"16001"}, {L"17", L"17101"}}));
}

// A step that throws, and one that never starts: the run breaks, the thread is joined.
TEST_F(VektonRunTest, AStepThatThrowsOrNeverStartsBreaksTheRun)
{
    WriteNetwork();
    WriteSteps();
    const VMeasurementSnapshot before = Snapshot();
    user.stepBodies[VVektonEntity::CROSSTIE] = VektonWorkBody(context, [] { throw std::bad_alloc(); });
    EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN);
    EXPECT_EQ(Snapshot(), before);
    ExpectBrokenShown(L"Тип шпал: недостаточно памяти");
    // A failure that is not the disk's offers no validation.
    EXPECT_FALSE(context.checkRequested);

    boxes.Clear();
    const VDebugLogCapture log;
    context.startWait = std::chrono::milliseconds(1);
    std::atomic<bool> gaveUp{false};
    user.stepBodies[VVektonEntity::CROSSTIE] = [&gaveUp](const std::atomic<bool>& abandoned) {
        while (!abandoned.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gaveUp.store(true);
    };
    EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN);
    EXPECT_TRUE(gaveUp.load()) << "the thread ended before the run returned";
    EXPECT_EQ(Snapshot(), before);
    ExpectBrokenShown(L"Тип шпал: шаг импорта не начал работу");
    EXPECT_FALSE(log.LinesStartingWith(LOG_LEVEL_DEBUG, L"WAITING FOR THE THREAD... : 199 (").empty());
}

// A step file of a road the database lacks ends the import.
TEST_F(VektonRunTest, AStepFileOfAnotherRoadBreaksTheRun)
{
    WriteNetwork();
    WriteSteps();
    builder.Write({"NAKL", {Section("NAKLID", L"1", L"11", L"1", L"99")}});
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(HasRow(L"E", L"-23", L"В БД ТОРВ-6 отсутствуют дорога с номером 99"));
    ExpectBrokenShown(L"Диаметр отверстий: В БД ТОРВ-6 отсутствуют дорога с номером 99");
}

// The user's Cancel while the sleepers are imported rolls everything back; the journal stays.
TEST_F(VektonRunTest, CancelDuringAStepRollsTheImportBack)
{
    WriteNetwork();
    WriteSteps(3000);
    // Cancel is pressed once the sleepers' progress shows.
    class VCancellingProgress : public VKeptRecordingProgress
    {
    public:
        using VKeptRecordingProgress::VKeptRecordingProgress;
        void SetMessage(unsigned level, const wchar_t* text) override
        {
            VKeptRecordingProgress::SetMessage(level, text);
            if (std::wstring(text).rfind(L"Импорт типов шпал: ", 0) == 0)
                SetStopFlag(true);
        }
    };
    user.newProgress = [this] { return std::make_unique<VCancellingProgress>(progress); };
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN);
    EXPECT_EQ(Snapshot(), before);
    ExpectBrokenShown(L"Тип шпал: импорт отменён пользователем");
    EXPECT_TRUE(HasRow(L"I", L"-1", L"Импортировано уравнительных приборов: 3000 из 3000"));
    EXPECT_FALSE(HasEntity(L"nakl"));
}

// Another attachment sees nothing of the import until its end, and everything after.
TEST_F(VektonRunTest, NothingIsVisibleBeforeTheEnd)
{
    WriteNetwork();
    WriteSteps();
    const VMeasurementSnapshot before = Snapshot();
    VMeasurementSnapshot seenDuring;
    // After the four steps of the frame.
    user.stepBodies[VVektonEntity::CURVES] = VektonWorkBody(context, [&] { seenDuring = Snapshot(); });
    context.checked[static_cast<std::size_t>(VVektonEntity::CURVES)] = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(seenDuring, before);
    EXPECT_NE(Snapshot(), before);
    EXPECT_EQ(Committed("select count(*) from apr_cham_joint c join apr_cham_joint_period p on p.id = "
                        "c.apr_cham_joint_period_id where p.adm_way_id = 1001"),
              L"2");
}

// Only the parks with the main ways only: no step runs, yet the end is done.
TEST_F(VektonRunTest, OnlyTheParksOfMainWaysRunNoStepButTheEnd)
{
    WriteNetwork();
    context.checked[static_cast<std::size_t>(VVektonEntity::PARK)] = true;
    context.WayFilter = 1;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(ProgressCalls("SetMessage", 0).empty());
    EXPECT_EQ(ProgressCalls("Step", 1).size(), 25u);
    EXPECT_EQ(BoxesOf(L"Результаты импорта").size(), 1u);
    EXPECT_EQ(statisticsUpdates, 1);
    EXPECT_EQ(Journal().front().at(2), L"Частичный импорт (только главные)");
}

// The progress of a step of 2500 rows; a step that counts nothing leaves its preparation shown.
TEST_F(VektonRunTest, TheProgressOfAStep)
{
    WriteNetwork();
    std::atomic<bool> shown{false};
    user.newProgress = [&] { return std::make_unique<VWatchedProgress>(progress, shown, L"(1000 из 2500)"); };
    user.stepBodies[VVektonEntity::CROSSTIE] = VektonWorkBody(context, [&] {
        context.SetRows(1000, 2500);
        WaitUntil([&] { return shown.load(); }, std::chrono::seconds(10));
    });
    user.stepBodies[VVektonEntity::SPEEDS] = VektonWorkBody(context, [] {});
    context.checked[static_cast<std::size_t>(VVektonEntity::CROSSTIE)] = true;
    context.checked[static_cast<std::size_t>(VVektonEntity::SPEEDS)] = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(shown.load());
    EXPECT_EQ(ProgressCalls("SetRange", 0), (std::vector<VProgressCall>{{"SetRange", 0, 625, L""}}));
    const auto positions = ProgressCalls("SetPosition", 0);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back().value, 250);
    const auto messages = ProgressCalls("SetMessage", 0);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, L"Подготовка к загрузке скоростей...");
    EXPECT_EQ(messages[1].text, L"Подготовка к загрузке типов шпал...");
    EXPECT_EQ(messages.back().text, L"Импорт типов шпал: 40% (1000 из 2500)");
}

} // namespace

// Index statistics that cannot be updated leave the import as it is, with a warning.
TEST_F(VektonRunTest, FailedIndexStatisticsOnlyWarn)
{
    WriteNetwork();
    WriteSteps();
    user.updateIndexStatistics = [](const std::shared_ptr<VIBDatabase>&) {
        throw VSimpleException(L"Нет прав администратора", L"", V_SOURCE);
    };
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(HasRow(L"W", L"-41", L"Статистика индексов не обновлена: Нет прав администратора"));
    EXPECT_EQ(Committed("select count(*) from apr_cham_joint c join apr_cham_joint_period p on p.id = "
                        "c.apr_cham_joint_period_id where p.adm_way_id = 1001"),
              L"2");
    EXPECT_EQ(BoxesOf(L"Результаты импорта").size(), 1u);
}

// The parks' phases each show their own line and begin a range of their own.
TEST_F(VektonRunTest, TheProgressOfEachPhaseOfTheParks)
{
    WriteNetwork();
    struct VPhase
    {
        std::int16_t phase;
        std::uint32_t done;
        std::uint32_t total;
        std::wstring line;
    };
    const std::vector<VPhase> phases = {{0, 50, 100, L"Импорт парков: 50% (50 из 100)"},
                                        {1, 1000, 2500, L"Импорт парков (пути): 40% (1000 из 2500)"},
                                        {4, 3, 4, L"Импорт парков (искусственные сооружения): 75% (3 из 4)"},
                                        {7, 5, 10, L"Импорт парков (неизвестная фаза): 50% (5 из 10)"}};
    std::atomic<bool> shown{false};
    std::atomic<std::size_t> current{0};
    class VPhaseProgress : public VKeptRecordingProgress
    {
    public:
        VPhaseProgress(std::vector<VProgressCall>& kept, std::atomic<bool>& shown, const std::vector<VPhase>& phases,
                       std::atomic<std::size_t>& current)
            : VKeptRecordingProgress(kept), shown(shown), phases(phases), current(current)
        {
        }
        void SetMessage(unsigned level, const wchar_t* text) override
        {
            VKeptRecordingProgress::SetMessage(level, text);
            if (level == 0 && text == phases[current.load()].line)
                shown.store(true);
        }

    private:
        std::atomic<bool>& shown;
        const std::vector<VPhase>& phases;
        std::atomic<std::size_t>& current;
    };
    user.newProgress = [&] { return std::make_unique<VPhaseProgress>(progress, shown, phases, current); };
    bool allShown = true;
    user.stepBodies[VVektonEntity::PARK] = VektonWorkBody(context, [&] {
        for (std::size_t p = 0; p < phases.size(); ++p)
        {
            current.store(p);
            shown.store(false);
            context.BeginStepPhase(phases[p].phase, phases[p].phase != 0, phases[p].total);
            context.SetRowsDone(phases[p].done);
            WaitUntil([&] { return shown.load(); }, std::chrono::seconds(10));
            allShown = allShown && shown.load();
        }
    });
    context.checked[static_cast<std::size_t>(VVektonEntity::PARK)] = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(allShown);
    EXPECT_EQ(ProgressCalls("SetRange", 0), (std::vector<VProgressCall>{{"SetRange", 0, 100, L""},
                                                                        {"SetRange", 0, 625, L""},
                                                                        {"SetRange", 0, 4, L""},
                                                                        {"SetRange", 0, 10, L""}}));
    const auto messages = ProgressCalls("SetMessage", 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().text, L"Подготовка к загрузке парков...");
}

// The parks run last on their own thread: their rows are committed with the import, their lines end
// the results.
TEST_F(VektonRunTest, TheParksAreImportedLastWithTheRun)
{
    copy.Run({"INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (2001, 1001, '200000', 'Дельта')"});
    builder.Write({"UP",
                   {{{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"NAME", L"Москва - Тула"}, {"TYPE", L"Направление"}},
                    VektonParkRow(L"20000001", L"Парк А")}});
    builder.Write({"WAY",
                   {{{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"NOM", L"1"}, {"WAYID", L"1"}, {"ROWSTAMP", L"11"}},
                    VektonStationWayRow(L"20000001", L"1"), VektonStationWayRow(L"200000", L"2")}});
    context.checked[static_cast<std::size_t>(VVektonEntity::PARK)] = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(CommittedRows("select p.code, p.name, w.code, w.enu_way_type_id from stw_way w join stw_park p on p.id = "
                            "w.stw_park_id where p.adm_station_id = 2001 order by p.code"),
              (VRows{{L"00", L"Дельта", L"2", L"2"}, {L"01", L"Парк А", L"1", L"2"}}));
    const std::wstring results = BoxesOf(L"Результаты импорта").at(0).text;
    EXPECT_EQ(results.rfind(L"Импортировано:\n\n • парков: 1 из 1\n     • добавлено фиктивных парков: 4 из 4\n     • "
                            L"путей: 2 из 2\n\n\n",
                            0),
              0u)
        << WStringToUtf8(results);
    EXPECT_TRUE(HasEntity(L"park"));
}
