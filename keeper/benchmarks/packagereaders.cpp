// The package readers on a whole road's tables: a ВЕКТОН KM.xml and a РМН-К table PODR in three
// parts, 50,000 rows of ten fields each, walked row by row with every field read, against
// libxml2 parsing the same files into documents alone (xmlReadFile) in the same run.

#include "keeper/imports/rmnkpackagereader.h"
#include "keeper/imports/vektonxmlreader.h"

#include <libxml/parser.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times two package readers and, as their baseline, libxml2 alone on the same generated files. The
// files are written once, when a benchmark first asks for Package(), and are shared by all four
// benchmarks until the process ends. Two of these walk a reader's rows through ReadAllRows, the
// other two go through ParseAlone. Both helpers count ROWS items per iteration, so the rates
// compare directly.
constexpr int ROWS = 50000;
constexpr int PARTS = 3;
// These names repeat the attributes that Row writes; the two lists have to change together.
const std::vector<std::wstring> FIELDS = {L"ROWSTAMP", L"SITEID", L"ASSETNUM", L"ISDELETE", L"HRONODATE",
                                          L"KMN",      L"KMK",    L"UP_NOM",   L"PUT_NOM",  L"NAME"};

// Everything that varies comes from n: row 41 has ROWSTAMP 1000041, KMN 41,125, KMK 42,5, UP_NOM 1
// and PUT_NOM 3.
std::string Row(const std::string& element, int n)
{
    return "  <" + element + " ROWSTAMP=\"" + std::to_string(1000000 + n) + "\" SITEID=\"17\" ASSETNUM=\"" +
           std::to_string(n) + "\" ISDELETE=\"0\" HRONODATE=\"2024-05-17 10:42:05\" KMN=\"" + std::to_string(n) +
           ",125\" KMK=\"" + std::to_string(n + 1) + ",5\" UP_NOM=\"" + std::to_string(n % 40) + "\" PUT_NOM=\"" +
           std::to_string(n % 3 + 1) + "\" NAME=\"\xD0\x9A\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xBC\xD0\xB5\xD1\x82\xD1\x80 " +
           std::to_string(n) + "\"/>\n";
}

class VRoadPackage
{
public:
    // The process id in the folder name keeps benchmark processes running at the same time out of
    // each other's files.
    VRoadPackage() : folder(std::filesystem::temp_directory_path() / ("keeper_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        std::ofstream km(folder / "KM.xml", std::ios::binary);
        km << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KM_result VersionDate=\"2024-05-17 10:42:05\">\n";
        for (int n = 0; n < ROWS; ++n)
            km << Row("km", n);
        km << "</KM_result>\n";
        for (int part = 0; part < PARTS; ++part)
        {
            // File names count from 0 but package_num from 1: PODR.00.xml is package 1 of 3.
            const std::string name = "PODR.0" + std::to_string(part) + ".xml";
            parts.push_back((folder / name).string());
            std::ofstream file(folder / name, std::ios::binary);
            file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects version_bpd=\"2024.3\" dor=\"17\" package_num=\""
                 << part + 1 << "\" package_count=\"" << PARTS << "\">\n";
            // Multiplying before dividing leaves no gap or overlap though 50,000 does not divide
            // by 3: the parts start at rows 0, 16666 and 33333, and the last ends at 50000.
            for (int n = part * ROWS / PARTS; n < (part + 1) * ROWS / PARTS; ++n)
                file << Row("PODR", n);
            file << "</objects>\n";
        }
    }
    ~VRoadPackage() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::vector<std::string> parts;
};

const VRoadPackage& Package()
{
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; the static keeps the files from being written again. Callers fetch it before their
    // timed loop, so the writing is not measured.
    static const VRoadPackage package;
    return package;
}

void ParseAlone(benchmark::State& state, const std::vector<std::string>& files)
{
    for (auto _ : state)
        for (const std::string& file : files)
        {
            xmlDocPtr document = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(document);
            xmlFreeDoc(document);
        }
    // ROWS holds for the three parts too, as together they carry that many rows.
    state.SetItemsProcessed(state.iterations() * ROWS);
}

// Every field of every row of the reader that each iteration makes (on the stack, as a reader of
// the program is).
template <class MakeReader>
void ReadAllRows(benchmark::State& state, const MakeReader& makeReader)
{
    for (auto _ : state)
    {
        // Made inside the timed loop, so that opening and parsing count here as they do in
        // ParseAlone.
        auto reader = makeReader();
        int rows = 0;
        // The reader already stands on its first row when made, so the fields are read before Next
        // is called.
        do
        {
            for (const std::wstring& field : FIELDS)
                benchmark::DoNotOptimize(reader.GetField(field, L""));
            ++rows;
        } while (reader.Next());
        // A reader that stopped after the first PODR part would count 16666 rows and fail here
        // instead of looking fast.
        if (rows != ROWS)
            state.SkipWithError("not every row read");
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}

void BM_VektonReader(benchmark::State& state)
{
    const std::wstring path = (Package().folder / "KM.xml").wstring();
    ReadAllRows(state, [&path] { return VVektonXmlReader(path, L"KM_result", L"km"); });
}
BENCHMARK(BM_VektonReader)->Unit(benchmark::kMillisecond);

void BM_VektonParseAlone(benchmark::State& state)
{
    ParseAlone(state, {(Package().folder / "KM.xml").string()});
}
BENCHMARK(BM_VektonParseAlone)->Unit(benchmark::kMillisecond);

void BM_RmnkPackageReader(benchmark::State& state)
{
    const std::wstring folder = Package().folder.wstring();
    // The reader gets the folder and table name, while ParseAlone gets the list of part files.
    ReadAllRows(state, [&folder] { return VRmnkPackageReader(folder, L"PODR"); });
}
BENCHMARK(BM_RmnkPackageReader)->Unit(benchmark::kMillisecond);

void BM_RmnkParseAlone(benchmark::State& state)
{
    ParseAlone(state, Package().parts);
}
BENCHMARK(BM_RmnkParseAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
