// The mean calculator over a frame stream at 0.25 m, against a stage that only passes the same
// frames on (the cost of making and queueing a frame). The unbalanced-acceleration windows follow
// the set speed: 60, 120 and 160 km/h give half-widths of 15, 25 and 35 m, and the cost per frame
// must stay the same whatever the window, since running sums take only the frames crossing its ends.

#include "calclib/pipeline/meancalculator.h"

#include "baselib/dataflow/dummyprocessor.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cstdint>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

VSituation MakeSituation(std::int32_t speed)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(0, 1.0e9, VSpeeds(speed, speed)));
    return VSituation(aprinfo);
}

VFramePtr MakeFrame(std::int64_t index)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = 0.25 * static_cast<double>(index);
    const float wave = static_cast<float>(index % 97);
    for (VLiveChannelValue* channel : {&frame->curv, &frame->level, &frame->richLeft, &frame->richRight,
                                       &frame->width, &frame->widthFront, &frame->widthBack, &frame->Derived(13)})
        channel->Set(wave, index % 1000 == 0);
    return frame;
}

template <class Stage>
void Stream(benchmark::State& state, Stage& stage)
{
    std::int64_t index = 0;
    for (auto _ : state)
    {
        stage.Put(MakeFrame(index++));
        for (; stage.Ready(); stage.Pop())
            benchmark::DoNotOptimize(stage.Front());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PassThrough(benchmark::State& state)
{
    VDummyProcessor<VFramePtr> stage;
    Stream(state, stage);
}

void BM_MeanCalculator(benchmark::State& state)
{
    const VScopedCurrentSituation situation{MakeSituation(static_cast<std::int32_t>(state.range(0)))};
    VMeanCalculator stage;
    Stream(state, stage);
}

BENCHMARK(BM_PassThrough);
BENCHMARK(BM_MeanCalculator)->Arg(60)->Arg(120)->Arg(160);

} // namespace

BENCHMARK_MAIN();
