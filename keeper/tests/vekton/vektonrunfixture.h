#pragma once

#include "keeper/vekton/vektonrun.h"

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "keeper/tests/fixtures/importrunshown.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektoncontextfixture.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A ВЕКТОН run over a copy of the fixture database (road "17", direction "90001" with ways "1" and
// "2"): the package folder "bpd_17_2024" and its builder, the context with no kind checked, the
// progress recorded, every box answered Yes and the index statistics counted.
class VVektonRunTest : public VVektonContextTest, protected VImportRunShown
{
protected:
    VVektonRunTest() : builder(folder.GetPath())
    {
        // The run has its own transactions.
        database->Rollback(transaction);
        context.checked.fill(false);
        context.pollPeriod = std::chrono::milliseconds(1);
        context.roadNames = {{17, L"Московская"}, {18, L"Тестовая"}};
        user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
        user.updateIndexStatistics = [this](const std::shared_ptr<VIBDatabase>&) { ++statisticsUpdates; };
    }

    // A row of a stretch of the way, its id in the field idField.
    static VVektonPackageRow Section(const std::string& idField, const std::wstring& id, const std::wstring& km,
                                     const std::wstring& way = L"1", const std::wstring& road = L"17")
    {
        return {{"SITEID", road},   {"UP_NOM", L"90001"}, {"PUT_NOM", way},      {idField, id},
                {"TYPE", L"0"},     {"BEGIN_KM", km},     {"BEGIN_M", L"100"},   {"END_KM", km},
                {"END_M", L"900"},  {"ROWSTAMP", L"7" + id}};
    }

    // The package's network: the fixture's direction and its way "1" (update rows when isDelete is
    // given).
    void WriteNetwork(const std::wstring& isDelete = L"", const std::wstring& road = L"17",
                      const std::wstring& version = L"2024-05-17 10:42:05")
    {
        VVektonPackageRow up = {{"SITEID", road}, {"UP_NOM", L"90001"}, {"NAME", L"Москва - Тула"},
                                {"TYPE", L"Направление"}};
        VVektonPackageRow way = {{"SITEID", road}, {"UP_NOM", L"90001"}, {"NOM", L"1"}, {"WAYID", L"1"},
                                 {"ASSETNUM", L"A-1"}, {"ROWSTAMP", L"11"}};
        if (!isDelete.empty())
        {
            for (VVektonPackageRow* row : {&up, &way})
            {
                row->push_back({"ISDELETE", isDelete});
                row->push_back({"HRONODATE", L"2030-01-01 00:00:00"});
            }
        }
        builder.Write({"UP", {up}, version});
        builder.Write({"WAY", {way}, version});
    }

    // The four kinds of the frame: expansion devices, sleepers, bolt holes and way codes, rows of
    // count stretches of way "1" each.
    void WriteSteps(int count = 2, const std::wstring& boltWay = L"1")
    {
        std::vector<VVektonPackageRow> joints, sleepers, holes;
        for (int i = 1; i <= count; ++i)
        {
            const std::wstring id = std::to_wstring(i);
            const std::wstring km = std::to_wstring(11 + i % 4);
            joints.push_back(Section("UPSEXTID", id, km));
            sleepers.push_back(Section("GBID", id, km));
            holes.push_back(Section("NAKLID", id, km, boltWay));
        }
        builder.Write({"UPSEXT", joints});
        builder.Write({"GB", sleepers});
        builder.Write({"NAKL", holes});
        for (VVektonEntity entity : {VVektonEntity::CHAMFERED_JOINTS, VVektonEntity::CROSSTIE,
                                     VVektonEntity::BOLTSLOT, VVektonEntity::VEKTON_CODE})
            context.checked[static_cast<std::size_t>(entity)] = true;
    }

    VVektonRunOutcome Run() { return RunVektonImport(context, user); }

    // A context like the case's over the same folder for a package of another name.
    std::unique_ptr<VVektonImportContext> ContextNamed(const std::wstring& sourceName) const
    {
        auto named =
            std::make_unique<VVektonImportContext>(database, std::make_shared<VIBTransaction>(), folder.GetPath(), sourceName);
        named->checked = context.checked;
        named->pollPeriod = context.pollPeriod;
        named->roadNames = context.roadNames;
        return named;
    }

    // Every table but the journal as a new attachment sees it: what is committed.
    VMeasurementSnapshot Snapshot() const { return TakeDatabaseSnapshot(*copy.Connect()); }

    std::wstring Committed(const std::string& sql) { return CommittedRows(sql).at(0).at(0); }

    // The journal rows: type, code, description, entity, import number.
    std::vector<std::vector<std::wstring>> Journal()
    {
        return CommittedRows("select type_bug, code_bug, description, entity, import_num from srv_report order by id");
    }

    // Whether the journal holds a row of the type and code whose text starts so.
    bool HasRow(const std::wstring& type, const std::wstring& code, const std::wstring& start)
    {
        const auto rows = Journal();
        return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::wstring>& row) {
            return row.at(0) == type && row.at(1) == code && row.at(2).rfind(start, 0) == 0;
        });
    }

    // Whether any journal row is of the entity.
    bool HasEntity(const std::wstring& entity)
    {
        const auto rows = Journal();
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::vector<std::wstring>& row) { return row.at(3) == entity; });
    }

    std::vector<VProgressCall> ProgressCalls(const std::string& operation, unsigned level) const
    {
        std::vector<VProgressCall> found;
        std::copy_if(progress.begin(), progress.end(), std::back_inserter(found), [&](const VProgressCall& call) {
            return call.operation == operation && call.level == level;
        });
        return found;
    }

    VVektonPackageBuilder builder;
    VVektonRunUser user;
    std::vector<VProgressCall> progress;
};
