// The rail-profile car data import of a synthetic 100 km trip (400,000 frames) over three lsf
// files against the scripted data server on 127.0.0.1: 31 series, one request per file each.
// Every iteration after the first imports the trip again, replacing the blocks the one before
// wrote. The baseline of the same run sends the same 93 requests on one connection, reads the
// same answers' bytes and writes one whole copy of the trip file, flushed and renamed over it,
// as a save that writes the file once does; the import should stay within three times its time.
// Receiving the answers alone is kept as the floor of the import's network part.

#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/tcplink.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/trips/tripprogress.h"
#include "uilib/importexport/pprcardata.h"

#include <boost/make_shared.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double LENGTH = 100000;
constexpr std::uint32_t FILES[] = {501, 502, 503};
constexpr int SERIES = 31;
// Every file has a value for each 16-bit frame code; a gap every 100 codes (a 25 m rail), and
// no gap between them (values not above 0), which the other series take as data all the same.
constexpr std::size_t VALUES = 65536;

std::filesystem::path Folder()
{
    return std::filesystem::temp_directory_path() / ("uilib_pprcardata_bench_" + std::to_string(::getpid()));
}

const std::string& AnswerBytes()
{
    static const std::string bytes = [] {
        std::vector<float> values(VALUES);
        for (std::size_t k = 0; k < VALUES; ++k)
            values[k] = k % 100 == 0 ? 3.0f : -0.01f * float(k % 7);
        return VPprTestServer::SeriesAnswer(values);
    }();
    return bytes;
}

VPprTestServer& Server()
{
    static VPprTestServer server([](const VPprTestServer::VRequest&) { return VPprTestServer::VReply{AnswerBytes()}; });
    return server;
}

// The trip's frames in three equal lsf files, the frame codes counting from 0 in each.
const std::wstring& TripPath()
{
    static const std::wstring path = [] {
        std::filesystem::create_directories(Folder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        VSyntheticTripSpec spec;
        spec.length = LENGTH;
        spec.noiseScale = 0;
        spec.codes = {ABS_COORD, SPEED, DPP, CORRUPT_BLOCK};
        spec.aprinfoBlocks = {10};
        const std::size_t frames = static_cast<std::size_t>(LENGTH / syntheticFrameStep);
        std::vector<std::uint32_t> files(frames);
        std::vector<std::uint32_t> codes(frames);
        const std::size_t perFile = (frames + 2) / 3;
        for (std::size_t i = 0; i < frames; ++i)
        {
            files[i] = FILES[i / perFile];
            codes[i] = static_cast<std::uint32_t>((i % perFile) % VALUES);
        }
        spec.counterChannels = {{PPR_FILE_CODE, files}, {PPR_KADR_CODE, codes}};
        const std::wstring written = (Folder() / "trip.t6f").wstring();
        WriteSyntheticTrip(written, spec);
        return written;
    }();
    return path;
}

void ReceiveAnswers(std::vector<char>& answer)
{
    const std::string request(8, '\0');
    VTcpLink link;
    link.Connect("127.0.0.1", std::to_string(Server().GetPort()));
    for (int k = 0; k < SERIES * 3; ++k)
    {
        link.Write(request.data(), request.size());
        link.Read(answer.data(), answer.size());
    }
    benchmark::DoNotOptimize(answer.data());
}

void BM_ReceiveAnswersAlone(benchmark::State& state)
{
    std::vector<char> answer(AnswerBytes().size());
    for (auto _ : state)
        ReceiveAnswers(answer);
}
BENCHMARK(BM_ReceiveAnswersAlone)->Unit(benchmark::kMillisecond);

void BM_ReceiveAnswersAndCopyTrip(benchmark::State& state)
{
    const std::string path = WStringToUtf8(TripPath());
    std::vector<char> answer(AnswerBytes().size());
    for (auto _ : state)
    {
        ReceiveAnswers(answer);
        VFileReplacement copy(path);
        if (!copy.CreateCopy() || !copy.Commit())
            throw std::runtime_error("the trip file could not be copied");
    }
}
BENCHMARK(BM_ReceiveAnswersAndCopyTrip)->Unit(benchmark::kMillisecond);

void BM_ImportPprCarData(benchmark::State& state)
{
    const std::wstring& path = TripPath();
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(Server().GetPort()));
    for (auto _ : state)
    {
        if (!ImportPprCarData(boost::make_shared<VDataSet>(), path, QuietProgressFactory()))
            throw std::runtime_error("the import failed");
    }
    state.counters["frames"] = LENGTH / syntheticFrameStep;
}
BENCHMARK(BM_ImportPprCarData)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
