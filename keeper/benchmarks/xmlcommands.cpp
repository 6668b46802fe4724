// A command file of 20,000 insert commands read and imported into the editor's transaction,
// against the same rows inserted by one prepared statement, both in each iteration so that the
// load of the machine falls on both alike; each rolled back afterwards (the rollback is not timed).
// "of_prepared" is the import's time as a multiple of the prepared insert's (target: 3 at most);
// the summary line gives the best runs. Each command is a text of its own; the import runs such
// inserts of literals as one prepared insert with parameters, else the server would prepare each.

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "keeper/imports/xmlcommandimporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <limits>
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

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct VBest
{
    double import = std::numeric_limits<double>::max();
    double prepared = std::numeric_limits<double>::max();
};

VBest& Best()
{
    static VBest best;
    return best;
}

// The file read and imported, then the same rows through one prepared statement, each rolled back.
void BM_XmlCommandImportAgainstPreparedInsert(benchmark::State& state)
{
    VCommandFile& file = File();
    double importSeconds = 0;
    double preparedSeconds = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        auto transaction = std::make_shared<VIBTransaction>();
        file.database->StartTransaction(*transaction);
        VXMLCommandImporter importer;
        importer.Load(file.path);
        importer.Run(file.database, transaction, nullptr);
        const double importRun = Seconds(start);
        if (importer.GetExecutedCount() != ROWS)
            state.SkipWithError("not every command ran");
        file.database->Rollback(*transaction);

        start = std::chrono::steady_clock::now();
        VIBTransaction bulk;
        file.database->StartTransaction(bulk);
        for (int n = 0; n < ROWS; ++n)
            file.database->ExecuteCachedWithParams(bulk, "INSERT INTO XML_BENCH_T (ID, NAME) VALUES (?, ?)",
                                                   {VIBField::FromLong(n), VIBField::FromText(Utf8ToWString(Name(n)))});
        const double preparedRun = Seconds(start);
        file.database->Rollback(bulk);

        importSeconds += importRun;
        preparedSeconds += preparedRun;
        Best().import = std::min(Best().import, importRun);
        Best().prepared = std::min(Best().prepared, preparedRun);
    }
    state.counters["of_prepared"] = importSeconds / preparedSeconds;
}
BENCHMARK(BM_XmlCommandImportAgainstPreparedInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const VBest& best = Best();
    if (best.import < std::numeric_limits<double>::max() && best.prepared < std::numeric_limits<double>::max())
        std::cout << "best runs over " << ROWS << " rows: the command file " << best.import * 1000
                  << " ms, the prepared insert " << best.prepared * 1000 << " ms (ratio "
                  << best.import / best.prepared << ")\n";
    return 0;
}
