// A command file of 20,000 insert commands imported into the editor's transaction, against the
// same rows inserted by one prepared statement, in the same run; each rolled back afterwards.

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "keeper/imports/xmlcommandimporter.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ROWS = 20000;

std::string Name(int n)
{
    return "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C " + std::to_string(n);
}

// The database with its table, and the command file.
struct VCommandFile
{
    VCommandFile()
    {
        copy.Run({"CREATE TABLE XML_BENCH_T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"});
        database = copy.Connect();
        path = FromFsPath(folder / "commands.xml");
        std::ofstream file(ToFsPath(path), std::ios::binary);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<commands>\n";
        for (int n = 0; n < ROWS; ++n)
            file << "  <command sql=\"INSERT INTO XML_BENCH_T (ID, NAME) VALUES (" << n << ", '" << Name(n) << "')\"/>\n";
        file << "</commands>\n";
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    VScratchFolder folder;
    std::wstring path;
};

VCommandFile& File()
{
    static VCommandFile file;
    return file;
}

void BM_XmlCommandImport(benchmark::State& state)
{
    VCommandFile& file = File();
    for (auto _ : state)
    {
        auto transaction = std::make_shared<VIBTransaction>();
        file.database->StartTransaction(*transaction);
        VXMLCommandImporter importer;
        importer.Load(file.path);
        importer.Run(file.database, transaction, nullptr);
        if (importer.GetExecutedCount() != ROWS)
            state.SkipWithError("not every command ran");
        state.PauseTiming();
        file.database->Rollback(*transaction);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XmlCommandImport)->Unit(benchmark::kMillisecond);

void BM_PreparedBulkInsert(benchmark::State& state)
{
    VCommandFile& file = File();
    for (auto _ : state)
    {
        VIBTransaction transaction;
        file.database->StartTransaction(transaction);
        for (int n = 0; n < ROWS; ++n)
            file.database->ExecuteCachedWithParams(transaction, "INSERT INTO XML_BENCH_T (ID, NAME) VALUES (?, ?)",
                                                   {VIBField::FromLong(n), VIBField::FromText(Utf8ToWString(Name(n)))});
        state.PauseTiming();
        file.database->Rollback(transaction);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreparedBulkInsert)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
