// The measurement file tools over a file of 50,000 records (25.6 MB):
// - the station-way import against the floor of what it does in the same run: the fields it
//   takes read from the mapping into arrays and a data set made of those arrays saved with the
//   same codes;
// - the information page's reading of the file against one sequential read of it.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/version.h"
#include "baselib/platform/fspath.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/history/operationrecord.h"
#include "calclib/inm/importstationtrail.h"
#include "calclib/inm/inmfileinfo.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "t6flib/datafile/mappedfile.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Four benchmarks share one generated source file, which is written on the first request for its
// path and then reused. The import and its floor each write a result file into the benchmark
// folder and delete it with the clock stopped, so a pass never meets the result of the one before.
// The other two only read the source. All four report the full source size per iteration as bytes
// processed, which makes their rates comparable even where a pass takes only some fields of each
// record.
constexpr std::size_t RECORDS = 50000;

// A ride of 0.25 m steps with every field the import takes set, a gap every 100 records and an
// operator mark every 1000.
const fs::path& InmPath()
{
    // The initialiser of a function-local static runs once, so the file is written by the first
    // caller and later calls only return the path.
    static const fs::path path = [] {
        VInmTestFile file;
        file.AddRun(RECORDS, 5000, 0.25, VInmFrame::FORMAT_VERSION, [](std::size_t i, VInmFrame& record) {
            // The values form a sawtooth from 0 to 48 that repeats every 97 records; record 100
            // gets 3 * 0.5 = 1.5. These offsets are the ones listed in the float table of
            // BM_ArraysSaved, so a field added to one belongs in the other too.
            for (std::size_t offset : {8, 12, 24, 28, 32, 40, 48, 52, 56, 61, 65, 69, 85, 105})
                record.Put<float>(offset, float(i % 97) * 0.5f);
            // Records 0, 100, 200 and so on carry 9.0 in all four gap channels, which makes 500
            // gaps per channel over 50,000 records.
            const float gap = i % 100 == 0 ? 9.0f : -1.0f;
            for (std::size_t offset : {77, 97, 434, 438})
                record.Put<float>(offset, gap);
            record.Put<std::uint16_t>(36, std::uint16_t(i & 0xFF));
            record.Put<std::uint8_t>(60, i % 1000 == 0 ? 0x04 : 0);
            record.Put<std::uint32_t>(486, std::uint32_t(i * 4));
            // The step of 1e-7 gives neighbouring records slightly different values, from 0.9 up
            // to about 0.905 at the last record.
            for (std::size_t offset : {402, 410, 418, 426})
                record.Put<double>(offset, 0.9 + double(i) * 1e-7);
        });
        return file.Write(BenchmarkFolder() / "ride.inm");
    }();
    return path;
}

// The name changes only the target file, so both writing benchmarks work from the same source and
// station data.
VImportStationTrailParams Params(const std::string& name)
{
    VImportStationTrailParams params;
    params.RoadCode = L"17";
    params.StationCode = L"123";
    params.StationName = L"Альфа";
    params.ParkName = L"Парк";
    params.WayCode = L"1";
    params.SourceFile.SetPath(FromFsPath(InmPath()));
    params.TargetFile.SetPath(FromFsPath(BenchmarkFolder() / name));
    return params;
}

void BM_ImportStationTrail(benchmark::State& state)
{
    const VImportStationTrailParams params = Params("import.r6f");
    for (auto _ : state)
    {
        // An empty result counts as success; anything else stops the benchmark, so a failed import
        // is never timed as a fast one.
        if (!ImportStationTrail(params, L"0815").empty())
            throw std::runtime_error("import failed");
        state.PauseTiming();
        fs::remove(BenchmarkFolder() / "import.r6f");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(InmPath())));
}
BENCHMARK(BM_ImportStationTrail)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The copy through memcpy is needed because fields lie at odd offsets such as 61 and 125, where
// reading through a cast pointer would be misaligned. Nothing checks the range: offset + sizeof(T)
// must stay within the record.
template <class T>
T Field(const std::uint8_t* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

// The floor: every record's fields into the arrays of a new data set, the marks and gap lists
// and the a-priori information and history, saved; no selection, no ordering.
void BM_ArraysSaved(benchmark::State& state)
{
    const VImportStationTrailParams params = Params("arrays.r6f");
    const struct
    {
        std::int32_t code;
        std::size_t offset;
    } floats[] = {{SPEED, 61},     {WIDTH, 8},      {WIDTH_FRONT, 69}, {WIDTH_BACK, 40}, {LEVEL, 12},
                  {CURV, 56},      {GRADIENT, 24},  {KURS, 65},        {PIT_LEFT, 28},   {PIT_RIGHT, 32},
                  {RICH_LEFT, 48}, {RICH_RIGHT, 52}, {WEAR_LEFT, 85},  {WEAR_RIGHT, 105}};
    const std::pair<std::int32_t, std::size_t> doubles[] = {
        {GPS_LATITUDE, 402}, {GPS_LONGITUDE, 410}, {GPS_ALTITUDE, 418}, {GPS_TIME, 426}};
    const std::pair<std::int32_t, std::size_t> gaps[] = {
        {ZAZOR_LEFT, 77}, {ZAZOR_RIGHT, 97}, {MAG_ZAZOR_LEFT, 434}, {MAG_ZAZOR_RIGHT, 438}};
    for (auto _ : state)
    {
        // The file is opened and mapped anew in each pass, so that cost is part of the measured
        // floor.
        VMappedFile file;
        file.Open(params.SourceFile.GetPath(), VMappedFile::MODE_READ);
        // Integer division leaves out an incomplete record at the end. At least one record is
        // required, since record(n - 1) is read below.
        const std::size_t n = file.GetSize() / VInmFrame::SIZE;
        const auto* bytes = static_cast<const std::uint8_t*>(file.MapView(0, n * VInmFrame::SIZE));
        const auto record = [&](std::size_t i) { return bytes + i * VInmFrame::SIZE; };
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->CreateFile(params.TargetFile);
        dataSet->SetStationWay(params.StationCode, params.StationName, params.ParkName, params.WayCode);
        dataSet->GetAprinfo().MakeManual(Field<double>(record(0), 0), Field<double>(record(n - 1), 0), 0);
        dataSet->SetLoaded(APRINFO);
        dataSet->MarkChanged(APRINFO);

        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = Field<double>(record(i), 0);
        dataSet->GetAbsCoord().Create(std::move(x), 1);
        std::vector<unsigned int> corrupt(n), dpp(n);
        std::vector<unsigned short> status(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            // The shift binds tighter than the OR: the word at 125 becomes the upper half and the
            // word at 36 the lower, so 0x0001 and 0x002C give 0x0001002C. The cast to unsigned
            // comes first because a promoted signed int could overflow when shifted by 16.
            corrupt[i] = unsigned(Field<std::uint16_t>(record(i), 125)) << 16 | Field<std::uint16_t>(record(i), 36);
            dpp[i] = Field<std::uint32_t>(record(i), 486);
            status[i] = Field<std::uint16_t>(record(i), 400);
        }
        dataSet->GetCorruptBlock(CORRUPT_BLOCK).Create(std::move(corrupt), 1);
        dataSet->GetUlongParameter(DPP).Create(std::move(dpp), 1);
        dataSet->GetUshortParameter(GPS_STATUS).Create(std::move(status), 1);
        for (const auto& field : floats)
        {
            // A new vector is needed for each channel, because the previous one was moved into the
            // data set.
            std::vector<float> values(n);
            for (std::size_t i = 0; i < n; ++i)
                values[i] = Field<float>(record(i), field.offset);
            dataSet->GetParameter(field.code).Create(std::move(values), 1);
        }
        for (const auto& [code, offset] : doubles)
        {
            std::vector<double> values(n);
            for (std::size_t i = 0; i < n; ++i)
                values[i] = Field<double>(record(i), offset);
            dataSet->GetDoubleParameter(code).Create(std::move(values), 1);
        }
        std::vector<VOpMark> marks;
        std::vector<VMagZazor> magnetic;
        for (std::size_t i = 0; i < n; ++i)
        {
            // This byte is used twice: as the upper eight bits of the operator mark code and as
            // the magnetic gap mark.
            const std::uint8_t high = Field<std::uint8_t>(record(i), 127);
            VOpMark mark;
            // A low byte of 0x04 with a high byte of 0x01 gives the code 0x0104. Only records
            // whose code is accepted enter the list, each with its record index.
            if (mark.FromMarkCode(std::uint16_t(Field<std::uint8_t>(record(i), 60) | high << 8), i))
                marks.push_back(mark);
            VMagZazor gap;
            if (gap.FromMarkByte(high, i))
                magnetic.push_back(gap);
        }
        // The list holds just the accepted marks, so its size does not give the record count and n
        // is passed separately.
        dataSet->GetOpMarks().Assign(std::move(marks), n);
        dataSet->GetMagZazors().Assign(std::move(magnetic), n);
        // One buffer serves all four gap channels; every element is overwritten before each use,
        // so no value carries over.
        std::vector<float> series(n);
        for (const auto& [code, offset] : gaps)
        {
            for (std::size_t i = 0; i < n; ++i)
                series[i] = Field<float>(record(i), offset);
            dataSet->GetZazorList(code).FromChannel(series, nullptr);
        }
        VTime now;
        now.Now();
        dataSet->GetHistory().Add(dataSet->GetFile(), OPERATION_FILE_CREATED,
                                  L"Файл создан в программе Следикс " + GetVersionWithBuild() + L" " +
                                      now.ToWStringRu(2));
        // These are the codes of everything filled above except APRINFO, which was marked earlier.
        // A channel added to the tables needs its code here as well.
        for (std::int32_t code : {ABS_COORD, CORRUPT_BLOCK, SPEED, WIDTH, WIDTH_FRONT, WIDTH_BACK, LEVEL, CURV,
                                  GRADIENT, KURS, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, WEAR_LEFT, WEAR_RIGHT,
                                  DPP, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, GPS_TIME, GPS_STATUS, OP_MARKS,
                                  MAG_ZAZOR, ZAZOR_LEFT, ZAZOR_RIGHT, MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT, HISTORY})
        {
            dataSet->SetLoaded(code);
            dataSet->MarkChanged(code);
        }
        if (!dataSet->Save())
            throw std::runtime_error("save failed");
        // Closing comes before the removal below, since Windows normally refuses to delete a file
        // that is still open.
        dataSet->CloseFile();
        state.PauseTiming();
        fs::remove(BenchmarkFolder() / "arrays.r6f");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(InmPath())));
}
BENCHMARK(BM_ArraysSaved)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_InmFileInfoLoad(benchmark::State& state)
{
    const std::wstring path = FromFsPath(InmPath());
    for (auto _ : state)
    {
        // A new object in each pass makes every load start without results from the previous one.
        VInmFileInfo info;
        if (!info.Load(path))
            throw std::runtime_error("load failed");
        benchmark::DoNotOptimize(info.GetStatistics(VInmFileInfo::SAMPLE_SPEED).mean);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(InmPath())));
}
BENCHMARK(BM_InmFileInfoLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The baseline: the file read once from start to end in blocks of 1 MB.
void BM_SequentialRead(benchmark::State& state)
{
    // The buffer is allocated outside the loop, so its allocation is not timed.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state)
    {
        std::ifstream input(InmPath(), std::ios::binary);
        std::uint64_t sum = 0;
        // A short last block makes read fail although bytes arrived, so gcount decides whether it
        // still counts. A file of 25,600,000 bytes gives 24 full blocks and a last one of 434,176
        // bytes.
        while (input.read(buffer.data(), std::streamsize(buffer.size())) || input.gcount() > 0)
        {
            // The index cannot drop below zero, because the loop condition guarantees at least one
            // byte. Using a byte of each block gives the loop a result to keep.
            sum += std::uint8_t(buffer[std::size_t(input.gcount()) - 1]);
            if (input.eof())
                break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(InmPath())));
}
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The file is written before any timing.
    InmPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The folder goes last because every benchmark reads the shared source file from it.
    fs::remove_all(BenchmarkFolder());
    return 0;
}
