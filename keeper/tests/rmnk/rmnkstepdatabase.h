#pragma once

#include "keeper/rmnk/rmnkcontext.h"
#include "keeper/rmnk/rmnkpositions.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/fixtures/rmnkpackage.h"
#include "keeper/tests/imports/packagefolder.h"
#include "baselib/text/strlib.h"
#include "dblib/functions/queryvalues.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A step of an РМН-К import on a copy of the a-priori test database (road "17", direction
// "90001" of type 0 with ways "1" id 1001 and "2" id 1002): the import transaction of the base
// fixture, a journal transaction beside it, a package folder and the context over them, whose
// period processing is counted per call.
class VRmnkStepTest : public VImportDatabaseTest
{
protected:
    using VRow = std::map<std::string, std::string>;
    static constexpr std::int64_t FIRST_NEW_ID = 1000000;

    VRmnkStepTest() : context(database, transaction, journal)
    {
        // The fixture's rows carry their ids; the new ones come after them.
        std::vector<std::string> restarts;
        for (const char* table : {"adm_direction", "adm_way", "apr_waycat", "apr_waycat_period", "apr_boltslot",
                                  "apr_boltslot_period", "apr_crosstie", "apr_crosstie_period", "apr_crv_points",
                                  "tpl_nst_km", "tpl_nst_km_period", "srv_report"})
            restarts.push_back(std::string("alter table ") + table + " alter column id restart with " +
                               std::to_string(FIRST_NEW_ID));
        copy.Run(restarts);
        database->StartTransaction(journal);
        context.packageFolder = folder.GetPath();
        context.importNumber = -1;
        context.directionTypes = {{L"90001", 0}};
        context.wayIds = {{L"90001 - 1", 1001}, {L"90001 - 2", 1002}};
        const VRmnkPeriodProcessing processing = context.periodProcessing;
        context.periodProcessing = [this, processing](VSrvReporter& reporter, const std::wstring& direction,
                                                      const std::wstring& way, const std::string& table,
                                                      VIBTransaction& in, std::wstring& id) {
            ++periodCalls;
            return processing(reporter, direction, way, table, in, id);
        };
    }
    ~VRmnkStepTest() override
    {
        if (journal.handle)
            database->Rollback(journal);
    }

    // Writes one table of a package of the road: its rows, in parts and spoilt as the options say.
    void WriteTable(const std::string& table, const std::vector<VRow>& rows, VRmnkPackageTable options = {},
                    const std::wstring& dor = L"17")
    {
        options.table = table;
        for (const VRow& row : rows)
        {
            VRmnkPackageRow written;
            for (const auto& [name, value] : row)
                written.emplace_back(name, Utf8ToWString(value));
            options.rows.push_back(written);
        }
        VRmnkPackage package;
        package.dor = dor;
        package.tables = {options};
        WriteRmnkPackage(context.packageFolder, package);
    }

    // The journal rows (type, code, description, way id, sql), committed so that they can be read.
    std::vector<std::vector<std::wstring>> Journal()
    {
        return Journalled("select type_bug, code_bug, description, adm_way_id, coalesce(sql_string, '') "
                          "from srv_report order by id");
    }

    // A query on the journal as another attachment sees it, once committed.
    std::vector<std::vector<std::wstring>> Journalled(const std::string& sql)
    {
        database->CommitRetaining(journal);
        return CommittedRows(sql);
    }

    // Runs a step on counters of its own, so that a second run counts from zero, and keeps
    // what they counted in done and total.
    VRmnkStepResult Import(VRmnkStepFunction step)
    {
        VRmnkStepCounters fresh;
        const VRmnkStepResult result = step(context, fresh);
        done = fresh.done.load();
        total = fresh.total.load();
        return result;
    }

    VPackageFolder folder;
    VIBTransaction journal;
    VRmnkImportContext context;
    VRmnkStepCounters counters;
    int periodCalls = 0;
    std::uint32_t done = 0;
    std::uint32_t total = 0;
};
