#pragma once

#include "keeper/rmnk/rmnkrun.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "keeper/tests/fixtures/importrunshown.h"
#include "keeper/tests/fixtures/rmnkpackage.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/imports/packagefolder.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A run over a copy of the fixture database (road "17", direction "90001" with ways "1", "2", "3"):
// the package folder, the context with transactions of its own, every kind checked, the progress
// recorded, every box answered Yes and the index statistics counted.
class VRmnkRunTest : public VImportDatabaseTest, protected VImportRunShown
{
protected:
    VRmnkRunTest() : context(database, importTransaction, journalTransaction)
    {
        // The case's own transaction is not needed: the run has its two.
        database->Rollback(transaction);
        // The data tables of the steps hold the package's rows alone.
        copy.Run({"delete from apr_boltslot", "delete from apr_waycat"});
        context.packageFolder = folder.GetPath();
        choices.checked.fill(true);
        user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
        user.pollInterval = std::chrono::milliseconds(5);
        user.updateIndexStatistics = [this](const std::shared_ptr<VIBDatabase>&) { ++statisticsUpdates; };
    }
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }

    static VRmnkPackageRow Section(const std::wstring& direction, const std::wstring& way, int km,
                                   const std::string& field, const std::wstring& value)
    {
        return {{"up_nom", direction}, {"put_nom", way},     {"begin_km", std::to_wstring(km)}, {"begin_m", L"0"},
                {"end_km", std::to_wstring(km + 1)}, {"end_m", L"0"}, {field, value}};
    }

    // A direction "90002" with its way "1"; categories, bolt holes, sleeper types and curve break
    // points of it and of "90001 - 1", and a non-standard kilometre of each; a fastening type, a
    // rail type, a repair and a section of speeds with a Тарвел speed of the new way.
    static VRmnkPackage Package()
    {
        VRmnkPackage package;
        package.tables = {
            {"UP", "", {{{"up_nom", L"90002"}, {"type", L"Направление"}, {"name", L"Новое направление"}}}},
            {"WAY", "", {{{"up_nom", L"90002"}, {"nom", L"1"}}}},
            {"CAT", "", {Section(L"90001", L"1", 10, "cat", L"3"), Section(L"90002", L"1", 1, "cat", L"2")}},
            {"NAKL", "", {Section(L"90001", L"1", 10, "type", L"0"), Section(L"90002", L"1", 1, "type", L"1"),
                          Section(L"90002", L"1", 2, "type", L"0")}},
            {"KM", "", {{{"up_nom", L"90001"}, {"put_nom", L"1"}, {"km", L"40"}, {"begin_m", L"1"}, {"end_m", L"1101"}},
                        {{"up_nom", L"90002"}, {"put_nom", L"1"}, {"km", L"3"}, {"begin_m", L"1"}, {"end_m", L"901"}}}},
            {"GB", "", {Section(L"90001", L"1", 10, "type", L"1"), Section(L"90002", L"1", 1, "type", L"2")}},
            {"PLAN", "", {{{"up_nom", L"90001"}, {"put_nom", L"1"}, {"type", L"0"}, {"km", L"10"}, {"m", L"100"},
                           {"riht", L"650"}},
                          {{"up_nom", L"90002"}, {"put_nom", L"1"}, {"type", L"1"}, {"km", L"1"}, {"m", L"5"},
                           {"urov", L"12,5"}}}},
            {"SCR", "", {Section(L"90002", L"1", 1, "type", L"10")}},
            {"RLT", "", {Section(L"90002", L"1", 1, "type", L"2")}},
            {"REM", "", {Section(L"90002", L"1", 1, "type", L"3")}},
            {"VUS", "", {Section(L"90002", L"1", 1, "vtarv", L"200")}},
        };
        package.tables[9].rows[0].emplace_back("daterem", L"2019-07-05");
        for (const auto& [name, value] : VRmnkPackageRow{{"vpass", L"120"}, {"vgr", L"80"}, {"vpor", L"90"},
                                                         {"vmirn", L"0"}, {"vvelton", L"0"}, {"vnorida", L"0"},
                                                         {"vnorida_nk", L"0"}})
            package.tables[10].rows[0].emplace_back(name, value);
        return package;
    }

    // A structure or a straight side of a way: one kilometre's section.
    static VRmnkPackageRow Placed(const std::wstring& direction, const std::wstring& way, int km,
                                  const std::wstring& type)
    {
        return {{"up_nom", direction}, {"put_nom", way},     {"type", type}, {"begin_km", std::to_wstring(km)},
                {"begin_m", L"5"},     {"end_km", std::to_wstring(km)}, {"end_m", L"90"}};
    }

    // The row with the field's text replaced.
    static VRmnkPackageRow With(VRmnkPackageRow row, const std::string& field, const std::wstring& text)
    {
        for (auto& [name, value] : row)
            if (name == field)
                value = text;
        return row;
    }

    // The package above with a table of every kind that has a step and, in each table, the rows
    // its step refuses besides the valid ones: a second direction "90002" (refused by the
    // database), a way of the unknown direction "77", kilometres with a bad start, of length 0 and
    // starting at metre 0, structures of each kind, one of no kind and a bridge and a tunnel of a
    // bad end, sleepers of a bad end and of direction "77", straight sides, a bad category, a bad
    // bolt-hole kind, welded rails of which the one at km 10 m 101 of "90001 - 1" meets the
    // fixture's left rail there, curve break points doubled, of bad kinds and of a way the
    // database lacks, and the administrative structure of the road: units of each kind, a ПЧ
    // twice, a unit of no kind, a bad climate, ПЧУ, ПД and ПДБ without their parents, and
    // boundaries of a bad end, of a unit without its parent and of direction "77". Most rows lie
    // on "90002 - 1", whose periods the import opens.
    static VRmnkPackage WholePackage()
    {
        VRmnkPackage package = Package();
        const auto table = [&package](const std::string& name) -> std::vector<VRmnkPackageRow>& {
            for (VRmnkPackageTable& t : package.tables)
                if (t.table == name)
                    return t.rows;
            package.tables.push_back({name, "", {}});
            return package.tables.back().rows;
        };
        table("UP").push_back({{"up_nom", L"90002"}, {"type", L"Станция"}, {"name", L"Повтор"}});
        table("WAY").push_back({{"up_nom", L"77"}, {"nom", L"1"}});
        const auto km = [](int number, const std::wstring& begin, const std::wstring& end) {
            return VRmnkPackageRow{{"up_nom", L"90002"}, {"put_nom", L"1"}, {"km", std::to_wstring(number)},
                                   {"begin_m", begin}, {"end_m", end}};
        };
        for (VRmnkPackageRow row : {km(4, L"abc", L"900"), km(5, L"7", L"7"), km(6, L"0", L"1000")})
            table("KM").push_back(row);
        for (VRmnkPackageRow row :
             {Placed(L"90002", L"1", 1, L"4"), Placed(L"90002", L"1", 2, L"3"), Placed(L"90002", L"1", 3, L"5"),
              Placed(L"90002", L"1", 4, L"7"), With(Placed(L"90002", L"1", 5, L"4"), "end_m", L"12a"),
              With(Placed(L"90002", L"1", 6, L"3"), "end_m", L"12a")})
            table("ISSOEXT").push_back(row);
        table("GB").push_back(With(Section(L"90002", L"1", 3, "type", L"1"), "end_m", L"x"));
        table("GB").push_back(Section(L"77", L"1", 1, "type", L"1"));
        table("LRR").push_back(Placed(L"90002", L"1", 1, L""));
        table("LRR").push_back(With(Placed(L"90002", L"1", 2, L""), "begin_km", L"x"));
        table("CAT").push_back(Section(L"90002", L"1", 5, "cat", L"x"));
        table("NAKL").push_back(Section(L"90002", L"1", 3, "type", L"5"));
        table("NAKL").push_back(Section(L"90002", L"1", 5, "type", L"2"));
        table("NAKL").push_back(With(Section(L"90001", L"1", 10, "type", L"2"), "begin_m", L"101"));
        // The administrative structure: a unit of each kind with a boundary on "90002 - 1", and the
        // units and boundaries its step refuses.
        const auto unit = [](const std::wstring& type, int id, const std::wstring& num, const std::wstring& parent,
                             const std::wstring& climate = L"1") {
            VRmnkPackageRow row = {{"type", type}, {"num", num}, {"climate", climate},
                                   {"chief_name", L"Начальник " + num}, {"id", std::to_wstring(id)}};
            if (!parent.empty())
                row.emplace_back("parent_id", parent);
            return row;
        };
        table("PODR") = {unit(L"ИЧ", 1, L"7", L""),         unit(L"ПЧ", 2, L"8", L"", L"200"),
                         unit(L"ПЧ", 2, L"9", L""),         unit(L"ШЧ", 4, L"4", L""),
                         unit(L"ПЧ", 3, L"6", L"", L"4.0"), unit(L"ПЧУ", 10, L"5", L"2"),
                         unit(L"ПЧУ", 11, L"6", L"99"),     unit(L"ПД", 20, L"21", L"10"),
                         unit(L"ПД", 21, L"22", L"11"),     unit(L"ПДБ", 30, L"31", L"20"),
                         unit(L"ПДБ", 31, L"32", L"21")};
        const auto boundary = [](const std::wstring& direction, const std::wstring& type, int id, int km) {
            return VRmnkPackageRow{{"up_nom", direction},          {"type", type},    {"put_nom", L"1"},
                                   {"begin_km", std::to_wstring(km)}, {"begin_m", L"0"}, {"end_km", std::to_wstring(km + 1)},
                                   {"end_m", L"0"},                  {"id", std::to_wstring(id)}};
        };
        table("PODRGR") = {boundary(L"90001", L"ИЧ", 1, 10),  boundary(L"90002", L"ПЧ", 2, 1),
                           With(boundary(L"90002", L"ПЧ", 2, 3), "end_m", L"12,5"),
                           boundary(L"90002", L"ПЧ", 3, 5),   boundary(L"90002", L"ПЧУ", 10, 1),
                           boundary(L"90002", L"ПЧУ", 11, 3), boundary(L"90002", L"ПД", 20, 1),
                           boundary(L"90002", L"ПДБ", 30, 1), boundary(L"90002", L"ПДБ", 31, 3),
                           boundary(L"77", L"ПЧ", 2, 1)};
        const auto point = [](const std::wstring& direction, const std::wstring& way, const std::wstring& type,
                              int number, int m) {
            return VRmnkPackageRow{{"up_nom", direction}, {"put_nom", way}, {"type", type},
                                   {"km", std::to_wstring(number)}, {"m", std::to_wstring(m)}, {"riht", L"650"}};
        };
        for (VRmnkPackageRow row : {point(L"90001", L"1", L"0", 10, 100), point(L"90002", L"1", L"x", 2, 1),
                                    point(L"90002", L"1", L"2", 3, 1), point(L"90002", L"9", L"0", 4, 1)})
            table("PLAN").push_back(row);
        return package;
    }

    VRmnkRunOutcome Run() { return RunRmnkImport(context, choices, user); }

    // Runs the hook on the step's thread each time a step asks for a way's period.
    using VPeriodHook = std::function<void(const std::wstring& way, const std::string& table)>;
    void OnPeriod(VPeriodHook hook)
    {
        const VRmnkPeriodProcessing processing = context.periodProcessing;
        context.periodProcessing = [processing, hook](VSrvReporter& journal, const std::wstring& direction,
                                                      const std::wstring& way, const std::string& table,
                                                      VIBTransaction& in, std::wstring& id) {
            hook(way, table);
            return processing(journal, direction, way, table, in, id);
        };
    }

    // Every table but the journal as a new attachment sees it: what is committed.
    VMeasurementSnapshot Snapshot() const { return TakeDatabaseSnapshot(*copy.Connect()); }

    std::wstring Count(const std::string& table) { return CommittedRows("select count(*) from " + table).at(0).at(0); }

    // The journal rows: type, code, description, import number.
    std::vector<std::vector<std::wstring>> Journal()
    {
        return CommittedRows("select type_bug, code_bug, description, import_num from srv_report order by id");
    }

    static bool HasRow(const std::vector<std::vector<std::wstring>>& rows, const std::wstring& type,
                       const std::wstring& code, const std::wstring& start)
    {
        return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::wstring>& row) {
            return row.at(0) == type && row.at(1) == code && row.at(2).rfind(start, 0) == 0;
        });
    }

    // Checks that the journal of a rolled-back import names no way the import created.
    void ExpectNoLostWays()
    {
        EXPECT_EQ(Count("srv_report r where r.adm_way_id is not null and not exists "
                        "(select 1 from adm_way w where w.id = r.adm_way_id)"),
                  L"0");
    }

    std::vector<VProgressCall> ProgressCalls(const std::string& operation, unsigned level) const
    {
        std::vector<VProgressCall> found;
        std::copy_if(progress.begin(), progress.end(), std::back_inserter(found), [&](const VProgressCall& call) {
            return call.operation == operation && call.level == level;
        });
        return found;
    }

    VPackageFolder folder;
    VIBTransaction importTransaction;
    VIBTransaction journalTransaction;
    VRmnkImportContext context;
    VRmnkRunChoices choices;
    VRmnkRunUser user;
    std::vector<VProgressCall> progress;
};
