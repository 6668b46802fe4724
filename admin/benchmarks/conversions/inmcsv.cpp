// The dump of an INM file of 400,000 records (about 200 MB) into a CSV table, against its floor:
// the same records read in blocks of 1024 and their lines written into a file, with no progress,
// clock or replacement of the target (target: the command within 1.1 times).

#include "admin/benchmarks/conversions/conversiontimes.h"
#include "admin/inmtools.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/inm/inmrecorddump.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/trips/tripprogress.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t RECORDS = 400000;
constexpr std::size_t RUN = 1000;
constexpr std::size_t BLOCK = 1024;

// The INM file: runs of records 0.25 m apart of the newest version, each run written anew.
struct VDumpInput
{
    VScratchFolder scratch;
    std::filesystem::path inm = scratch / "long.inm";

    VDumpInput()
    {
        std::ofstream out(inm, std::ios::binary | std::ios::trunc);
        for (std::size_t first = 0; first < RECORDS; first += RUN)
        {
            VInmTestFile run;
            run.AddRun(RUN, 1000 + 0.25 * double(first), 0.25, VInmFrame::FORMAT_VERSION,
                       [first](std::size_t index, VInmFrame& record)
                       { record.Put<std::uint32_t>(VInmFrame::DPP_OFFSET, std::uint32_t(first + index)); });
            const std::string bytes = run.GetBytes();
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        if (!out)
            throw std::runtime_error("the INM file of the benchmark cannot be written");
    }
};

VDumpInput& Input()
{
    static VDumpInput input;
    return input;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: the header and every record's line straight into the file.
void DumpByHand(const std::filesystem::path& inm, const std::filesystem::path& csv)
{
    std::ifstream input(inm, std::ios::binary);
    std::ofstream out(csv, std::ios::binary | std::ios::trunc);
    out << "\xEF\xBB\xBF" << WStringToUtf8(InmCsvHeader(VInmFrame::FORMAT_VERSION));
    VInmRecordBlock block;
    for (std::uint64_t first = 0; first < RECORDS; first += BLOCK)
    {
        const std::size_t count = std::size_t(std::min<std::uint64_t>(BLOCK, RECORDS - first));
        if (!block.Read(input, first, count))
            throw std::runtime_error("the floor cannot read the INM file");
        std::wstring lines;
        for (std::size_t k = 0; k < count; ++k)
            lines += block.GetView(k, std::uint32_t(first + k)).CsvLine();
        out << WStringToUtf8(lines);
    }
    if (!out)
        throw std::runtime_error("the floor cannot write the table");
}

// The command; false with the benchmark's error when it fails.
bool RunCommand(benchmark::State& state, const VDumpInput& input, const std::filesystem::path& csv)
{
    const auto start = std::chrono::steady_clock::now();
    const std::wstring error =
        ConvertInmToCsv(FromFsPath(input.inm), FromFsPath(csv), QuietProgressFactory(), SteadySecondsClock());
    RecordConversionTime("inm to csv", false, Seconds(start));
    if (error.empty())
        return true;
    state.SkipWithError(WStringToUtf8(error).c_str());
    return false;
}

void RunFloor(const VDumpInput& input, const std::filesystem::path& csv)
{
    const auto start = std::chrono::steady_clock::now();
    DumpByHand(input.inm, csv);
    RecordConversionTime("inm to csv", true, Seconds(start));
}

void BM_InmToCsv(benchmark::State& state)
{
    VDumpInput& input = Input();
    const std::filesystem::path csv = input.scratch / "long.csv";
    const std::filesystem::path floorCsv = input.scratch / "floor.csv";
    bool commandFirst = true;
    for (auto _ : state)
    {
        // Each goes first in turn: the one after writes while the disk takes the other's pages.
        if (commandFirst && !RunCommand(state, input, csv))
            break;
        RunFloor(input, floorCsv);
        if (!commandFirst && !RunCommand(state, input, csv))
            break;
        commandFirst = !commandFirst;
        if (std::filesystem::file_size(csv) != std::filesystem::file_size(floorCsv))
        {
            state.SkipWithError("the command and the floor wrote tables of different sizes");
            break;
        }
        std::filesystem::remove(csv);
        std::filesystem::remove(floorCsv);
    }
}

} // namespace

BENCHMARK(BM_InmToCsv)->Unit(benchmark::kMillisecond)->Iterations(4);
