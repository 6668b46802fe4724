/*
 * Reads the input once as a CSV table and then walks it as every known kind in turn, whatever kind
 * the reading found. KindTables says which tables a kind may write or delete from and how many
 * rows one line may give, and the collections of each walk are held against it. Records and
 * collections are made anew for each kind, so one walk does not count towards the next.
 */
#include "keeper/fuzz/rmnkcsvfuzz.h"

#include "keeper/rmnk/csv/csvkinds.h"
#include "keeper/tests/fixtures/csvstructure.h"

#include <map>
#include <set>
#include <string>

namespace
{

// The tables each kind writes, and the most rows one line of it gives.
struct VKindTables
{
    std::set<std::string> tables;
    std::size_t rowsPerLine = 1;
};

const std::map<int, VKindTables>& KindTables()
{
    // Kind 2 has an empty set, so any row or deletion it makes is a failure. Each kind
    // CsvKindCodes gives needs an entry here, because FuzzRmnkCsv looks it up with at, which
    // throws on a kind not listed.
    static const std::map<int, VKindTables> tables{
        {1, {{"tpl_nst_km"}}},
        {2, {{}}},
        {3, {{"bld_bridge_section", "bld_tunnel_section", "apr_crossings"}}},
        {4, {{"apr_zline_plan", "apr_zline_level"}, 2}},
        // The speeds and one row per type of train.
        {6, {{"apr_speed", "apr_speed_tr"}, 5}},
        {7, {{"tpl_switch"}}},
        {8, {{"apr_cham_joint"}}},
        {9, {{"apr_crosstie"}}},
        {10, {{"apr_norma_width"}}},
        {11, {{"apr_norma_level"}}},
        {12, {{"apr_straight_side"}}},
        {13, {{"apr_check_sections"}}},
        {14, {{"apr_insulated_joint"}}},
        {15, {{"repair_project"}}},
        {16, {{"apr_boltslot"}}},
        {17, {{"apr_waycat"}}},
    };
    return tables;
}

// "delete from <table> where ...": the table.
std::string DeletedTable(const std::string& sql)
{
    const std::string head = "delete from ";
    if (!sql.starts_with(head))
        return "";
    // With "delete from apr_speed where" the head is 12 characters long and the next blank is at
    // 21, so 9 characters are taken: "apr_speed".
    return sql.substr(head.size(), sql.find(' ', head.size()) - head.size());
}

} // namespace

VFuzzOutcome FuzzRmnkCsv(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the CSV passport table", [&](VFuzzOutcome& outcome) {
        VCsvTable table = ParseCsvTable(L"fuzz.csv", std::string(reinterpret_cast<const char*>(data), size));
        outcome.reached.insert(table.kind ? "recognised" : "read");
        for (const auto& [kind, code] : CsvKindCodes())
        {
            table.kind = kind;
            // Known lengths, so that no kind asks a database for them.
            VDistWayRecords records = CsvFixtureRecords();
            for (VDistWayRecord& record : records)
                record.FillUnknownKmLengths(true);
            VCsvCollections collections;
            WalkCsvTable(table, code, records, "2024-05-31", collections, [](const std::wstring&) {});
            const VKindTables& kindTables = KindTables().at(kind);
            const std::set<std::string>& allowed = kindTables.tables;
            for (const VCsvInsertRow& insert : collections.inserts)
                if (!allowed.contains(insert.row.GetTable()))
                    outcome.failure = "a row of another table than its kind's";
            for (const std::string& sql : collections.deletions)
                if (!allowed.contains(DeletedTable(sql)))
                    outcome.failure = "a deletion of another table than its kind's";
            // Three lines of kind 4 may give up to 3 * 2 = 6 rows. The checks run on after a
            // finding, so the last failure set is the one reported.
            if (collections.inserts.size() > table.rows.size() * kindTables.rowsPerLine)
                outcome.failure = "more rows than its lines give";
            if (!collections.inserts.empty())
                outcome.reached.insert("rows");
        }
    });
}

std::vector<VFuzzSeed> MakeRmnkCsvSeeds()
{
    std::vector<VFuzzSeed> seeds;
    for (const VCsvFixtureFile& file : CsvFixtureFiles())
        seeds.push_back({file.name, file.text});
    return seeds;
}
