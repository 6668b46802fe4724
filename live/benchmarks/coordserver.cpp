// The coordinate server under load: four clients on 127.0.0.1, each asking 10,000 requests of
// each kind ("CXQUESTI", "CXQUESTJ" with an offset, "CXQUEST2" for the long answer) one after
// another on its connection, during a ride over a way of 100 km (computed answers at every DPP).
// Every answer is checked for its size and signature; a failure is counted, never skipped. The
// baseline, measured in the same run, is the server's answerer alone on one thread over the same
// requests, without sockets: what the network and the loop add is the difference. The counters
// give answers per second and the failures (target: 0).

#include "calclib/benchmarks/benchmarkway.h"
#include "live/coordserver/coordserver.h"
#include "live/tests/fixtures/coordclient.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int CLIENTS = 4;
constexpr std::uint32_t REQUESTS_PER_KIND = 10000;

void PrepareRide(VLiveCoordServer& server)
{
    static const VAprinfo way = [] {
        VAprinfo made = MakeBenchmarkWay(100);
        made.SetLoadMode(VAprinfo::Manual);
        return made;
    }();
    server.aprinfo.Set(way);
    server.referencePair.Set({1000, way.absCoordBase, 2001000, way.absCoordBase + 96000.0});
    server.rideTime.Set(1718444400);
    server.rideDirection.Set(1);
    server.vpsTexts.Set({L"ВПС-042", L"VK77"});
}

// The request of kind k for the i-th DPP, and the size and signature of its answer.
struct VAsked
{
    std::vector<std::uint8_t> request;
    std::size_t size;
    const char* signature;
};

VAsked Ask(int kind, std::uint32_t i)
{
    const std::uint32_t dpp = 1000 + i * 97;
    if (kind == 0)
        return {CoordRequestI(dpp), 313, "CXANSWER"};
    if (kind == 1)
        return {CoordRequestJ(dpp, 2.5f), 1024, "CXANSWRX"};
    return {CoordRequest2(dpp, 0.0f, 1), 1024, "CXANSWRX"};
}

void BM_ServerFourClients(benchmark::State& state)
{
    VLiveCoordServerSettings settings;
    settings.address = L"127.0.0.1";
    settings.port = 0;
    VLiveCoordServer server(settings);
    PrepareRide(server);
    if (!server.Start())
    {
        state.SkipWithError("the server did not start");
        return;
    }
    std::atomic<std::uint64_t> failures{0};
    std::uint64_t answers = 0;
    for (auto _ : state)
    {
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c)
            clients.emplace_back([&] {
                VCoordClient client(server.GetPort());
                for (int kind = 0; kind < 3; ++kind)
                    for (std::uint32_t i = 0; i < REQUESTS_PER_KIND; ++i)
                    {
                        const VAsked asked = Ask(kind, i);
                        const auto answer = client.Ask(asked.request, asked.size);
                        if (!answer || std::memcmp(answer->data(), asked.signature, 8) != 0 || (*answer)[12] != 1)
                            ++failures;
                    }
            });
        for (std::thread& client : clients)
            client.join();
        answers += CLIENTS * 3 * REQUESTS_PER_KIND;
    }
    state.counters["answers_per_s"] = benchmark::Counter(static_cast<double>(answers), benchmark::Counter::kIsRate);
    state.counters["failures"] = static_cast<double>(failures.load());
}
BENCHMARK(BM_ServerFourClients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_AnswererAlone(benchmark::State& state)
{
    VLiveCoordServer server;
    PrepareRide(server);
    VLiveCoordServer::VAnswerer answerer(server);
    std::uint64_t answers = 0;
    std::uint64_t failures = 0;
    for (auto _ : state)
        for (int kind = 0; kind < 3; ++kind)
            for (std::uint32_t i = 0; i < REQUESTS_PER_KIND; ++i)
            {
                const VAsked asked = Ask(kind, i);
                const VCoordRequestKind requestKind = *CoordRequestKindOf(asked.request.data());
                const VCoordAnswerRecord answer =
                    answerer.Answer(DecodeCoordRequest(requestKind, asked.request.data()), L"127.0.0.1");
                const std::size_t size = std::visit([](const auto& each) { return each.bytes.size(); }, answer);
                failures += size != asked.size;
                ++answers;
            }
    state.counters["answers_per_s"] = benchmark::Counter(static_cast<double>(answers), benchmark::Counter::kIsRate);
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_AnswererAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
