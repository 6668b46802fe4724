// Drawing a long trip's profile differences: every point of a VSlopeDiffData (GetX and GetY in
// index order, as the point graphs read them) over lists of 1,000 to 100,000 elements, against
// the same reads of a VVectorData holding the same points. Both should grow alike with the count.

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/slope.h"
#include "grlib/providers/slopedata.h"
#include "grlib/providers/vectordata.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <vector>

namespace {

// A data set without a file whose list per element holds `count` elements of 10 m, rising and
// falling by turns.
boost::shared_ptr<VDataSet> MakeDataSet(std::size_t count)
{
    std::vector<VSlope> elements(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        elements[i].start = {10.0 * static_cast<double>(i), static_cast<double>(i % 2)};
        elements[i].end = {10.0 * static_cast<double>(i + 1), static_cast<double>((i + 1) % 2)};
    }
    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT).Assign(std::move(elements), 0);
    return dataSet;
}

double ReadAll(const VDataProvider& data)
{
    double sum = 0;
    for (std::size_t i = 0; i < data.GetCount(); ++i)
        sum += data.GetX(i) + data.GetY(i);
    return sum;
}

void BM_ReadSlopeDifferences(benchmark::State& state)
{
    const VSlopeDiffData data(MakeDataSet(static_cast<std::size_t>(state.range(0))), PROFILE_SLOPE_ELEMENT);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll(data));
    state.counters["points"] = static_cast<double>(data.GetCount());
}
BENCHMARK(BM_ReadSlopeDifferences)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The baseline: the same number of points read from a vector.
void BM_ReadVectorPoints(benchmark::State& state)
{
    VVectorData data;
    for (std::int64_t i = 0; i <= state.range(0); ++i)
        data.AddPoint(10.0 * static_cast<double>(i), 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll(data));
    state.counters["points"] = static_cast<double>(data.GetCount());
}
BENCHMARK(BM_ReadVectorPoints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
