/*
 * Checks VFFTFilter, which filters a stream of VPoint samples block by block, against a direct sum
 * over the kernel taps. Each sample goes in with Put and ready outputs are taken at once, as
 * RunThrough does. A block of GetSpectrumSize samples gives as many outputs as it is longer than
 * the kernel, and the next block overlaps it by the kernel length. Flush then gives the samples
 * not yet covered, unfiltered. Most tests derive the expected output counts and positions from
 * these sizes.
 */
#include "baselib/filters/fftfilter.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace {

// Puts every sample in turn, taking the outputs after each Put as a pipeline does; records
// how many samples had been put when the first output came out.
struct VFilterRun
{
    std::vector<VPoint> outputs;
    // Counts from one; 0 means that no Put gave an output, since outputs of Flush are not recorded
    // here.
    std::size_t firstOutputAt = 0;
};

VFilterRun RunThrough(VFFTFilter& stage, const std::vector<VPoint>& samples, bool flush)
{
    VFilterRun run;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        stage.Put(samples[i]);
        while (stage.Ready())
        {
            if (run.outputs.empty())
                run.firstOutputAt = i + 1;
            run.outputs.push_back(stage.Front());
            stage.Pop();
        }
    }
    if (flush)
    {
        stage.Flush();
        // After Flush the loop asks Empty instead of Ready, so everything left is taken.
        while (!stage.Empty())
        {
            run.outputs.push_back(stage.Front());
            stage.Pop();
        }
    }
    return run;
}

// Samples at a 0.25 m step from km 12 with random values and distinct frame data.
std::vector<VPoint> RandomSamples(std::size_t count, unsigned seed)
{
    // A fixed seed makes the samples of a test the same in every run.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-50, 50);
    std::vector<VPoint> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.emplace_back(12000 + 0.25 * static_cast<double>(i), value(generator), false, i % 7 == 0,
                             static_cast<int>(i), static_cast<int>(i) - 1, 3, 55.1, 37.2, 140.5, 0.01 * i);
    return samples;
}

// The correlation sum_j tap_j * value_(k + j) at output k.
double DirectOutput(const VFIRKernel& kernel, const std::vector<VPoint>& samples, std::size_t k)
{
    double sum = 0;
    // The taps are applied in forward order, without reversal. The caller must keep k +
    // kernel.size() within the samples: with 401 taps output 0 reads samples 0 to 400, and its
    // centre is sample 200.
    for (std::size_t j = 0; j < kernel.size(); ++j)
        sum += kernel[j] * samples[k + j].value;
    return sum;
}

bool SameSample(const VPoint& p, const VPoint& q)
{
    // Compares with exact equality, so it suits samples that are passed on unchanged; filtered
    // values are compared with a tolerance instead.
    return p.coordinate == q.coordinate && p.value == q.value && p.corrupt == q.corrupt &&
           p.onCrossover == q.onCrossover && p.dpp == q.dpp && p.pprFrameCode == q.pprFrameCode &&
           p.pprFileCode == q.pprFileCode && p.latitude == q.latitude && p.longitude == q.longitude &&
           p.altitude == q.altitude && p.time == q.time;
}

} // namespace

TEST(FFTFilterTest, BlocksMatchDirectCorrelation)
{
    const auto filter = boost::make_shared<VLowPassSinc>(0.01);
    ASSERT_EQ(filter->GetKernelSize(), 401u);
    ASSERT_EQ(filter->GetSpectrumSize(), 500u);
    const std::vector<VPoint> samples = RandomSamples(2345, 1);
    VFFTFilter stage(filter);
    const VFilterRun run = RunThrough(stage, samples, false);

    // Blocks complete at the 500th sample and every 99 samples after it: (2345 - 401) div 99.
    EXPECT_EQ(run.firstOutputAt, 500u);
    // A step is 500 - 401 = 99 outputs. The 1944 samples beyond the kernel length hold 19 whole
    // steps, and the remaining 63 samples give nothing without a Flush.
    ASSERT_EQ(run.outputs.size(), 19u * 99);
    for (std::size_t k = 0; k < run.outputs.size(); ++k)
    {
        const VPoint& out = run.outputs[k];
        ASSERT_EQ(out.coordinate, samples[k + 200].coordinate) << k;
        // The tolerance covers rounding, since the transform and the direct sum add the terms in
        // different ways.
        ASSERT_NEAR(out.value, DirectOutput(filter->GetKernel(), samples, k), 1e-9) << k;
        // Only coordinate, value and corrupt flag are set.
        ASSERT_TRUE(SameSample(out, VPoint(out.coordinate, out.value, false))) << k;
    }
}

TEST(FFTFilterTest, EveryKindOfKernelMatchesDirectCorrelation)
{
    const boost::shared_ptr<VFIRFilter> filters[] = {
        boost::make_shared<VHighPassSinc>(0.05),     boost::make_shared<VLowPassGauss>(0.02),
        boost::make_shared<VHighPassGauss>(0.1),     boost::make_shared<VBandPassSinc>(0.02, 0.1),
        boost::make_shared<VBandStopSinc>(0.02, 0.1), boost::make_shared<VBandPassGauss>(0.03, 0.2),
        boost::make_shared<VBandStopGauss>(0.03, 0.2), boost::make_shared<VLowPassGauss>(0.5),
    };
    // The stream has to be longer than the largest block of these filters; otherwise firstOutputAt
    // would stay 0.
    const std::vector<VPoint> samples = RandomSamples(1000, 2);
    for (const auto& filter : filters)
    {
        VFFTFilter stage(filter);
        const std::size_t taps = filter->GetKernelSize();
        const std::size_t step = filter->GetSpectrumSize() - taps;
        const VFilterRun run = RunThrough(stage, samples, false);
        EXPECT_EQ(run.firstOutputAt, filter->GetSpectrumSize()) << taps;
        // Dividing before multiplying rounds down to whole blocks. With 401 taps and a step of 99,
        // 1000 samples would give 599 / 99 * 99 = 594 outputs.
        ASSERT_EQ(run.outputs.size(), (samples.size() - taps) / step * step) << taps;
        for (std::size_t k = 0; k < run.outputs.size(); ++k)
        {
            // An output carries the coordinate of the sample under the middle tap.
            ASSERT_EQ(run.outputs[k].coordinate, samples[k + taps / 2].coordinate) << taps << " " << k;
            ASSERT_NEAR(run.outputs[k].value, DirectOutput(filter->GetKernel(), samples, k), 1e-9) << taps << " " << k;
        }
    }
}

TEST(FFTFilterTest, CustomFirDelaysByTwoHundredSamples)
{
    const std::vector<VPoint> samples = RandomSamples(3000, 3);
    VFFTFilter stage(boost::make_shared<VCustomFIR>());
    const VFilterRun run = RunThrough(stage, samples, false);
    EXPECT_EQ(run.firstOutputAt, 1000u);
    // The counts fit 801 taps in blocks of 1000: a step is 199, and (3000 - 801) / 199 gives 11
    // whole blocks.
    ASSERT_EQ(run.outputs.size(), 199u * 11);
    for (std::size_t k = 0; k < run.outputs.size(); ++k)
    {
        // The coordinate is that of the middle tap, 400, but the value is the one from sample k +
        // 200. The filter therefore shifts values by 200 samples against their coordinates and
        // leaves them otherwise unchanged.
        ASSERT_EQ(run.outputs[k].coordinate, samples[k + 400].coordinate) << k;
        ASSERT_NEAR(run.outputs[k].value, samples[k + 200].value, 1e-9) << k;
    }
}

TEST(FFTFilterTest, ConstantSignal)
{
    std::vector<VPoint> samples;
    for (int i = 0; i < 1500; ++i)
        samples.emplace_back(i, 7.25, false);
    VFFTFilter low(boost::make_shared<VLowPassSinc>(0.01));
    VFFTFilter high(boost::make_shared<VHighPassGauss>(0.01));
    const VFilterRun lowRun = RunThrough(low, samples, false);
    const VFilterRun highRun = RunThrough(high, samples, false);
    // The loops below would pass without checking anything if a run gave no outputs.
    ASSERT_FALSE(lowRun.outputs.empty());
    ASSERT_FALSE(highRun.outputs.empty());
    // The low-pass kernel must sum to 1 to keep a constant, and the high-pass kernel to 0 to
    // remove it.
    for (const VPoint& p : lowRun.outputs)
        ASSERT_NEAR(p.value, 7.25, 1e-12);
    for (const VPoint& p : highRun.outputs)
        ASSERT_NEAR(p.value, 0, 1e-12);
}

TEST(FFTFilterTest, CorruptSampleMarksEveryBlockHoldingIt)
{
    std::vector<VPoint> samples = RandomSamples(1200, 4);
    samples[300].corrupt = true;
    VFFTFilter stage(boost::make_shared<VLowPassSinc>(0.01));
    const VFilterRun run = RunThrough(stage, samples, false);
    // Block b holds samples 99 b .. 99 b + 499: blocks 0 to 3 hold sample 300.
    ASSERT_EQ(run.outputs.size(), 8u * 99);
    // The mark goes by block, not by the taps used. Output 395 reads samples 395 to 795 and not
    // 300, but it belongs to block 3, which starts at sample 297, and so is marked.
    for (std::size_t k = 0; k < run.outputs.size(); ++k)
        ASSERT_EQ(run.outputs[k].corrupt, k < 4 * 99) << k;
}

TEST(FFTFilterTest, FlushAfterBlocksContinuesWithoutRepeats)
{
    const auto filter = boost::make_shared<VLowPassSinc>(0.01);
    const std::vector<VPoint> samples = RandomSamples(1000, 5);
    VFFTFilter stage(filter);
    const VFilterRun run = RunThrough(stage, samples, true);

    // Six blocks give 594 filtered outputs for samples 200 .. 793; the rest come out as they are.
    ASSERT_EQ(run.outputs.size(), samples.size() - 200);
    for (std::size_t k = 0; k < run.outputs.size(); ++k)
    {
        const VPoint& input = samples[k + 200];
        ASSERT_EQ(run.outputs[k].coordinate, input.coordinate) << k;
        // The last filtered output stands for sample 793 and the first unfiltered one for 794, so
        // coordinates run on without gap or repeat. Samples 0 to 199 do not come out at all once a
        // block has run.
        if (k < 594)
            ASSERT_NEAR(run.outputs[k].value, DirectOutput(filter->GetKernel(), samples, k), 1e-9) << k;
        else
            ASSERT_TRUE(SameSample(run.outputs[k], input)) << k;
    }

    // The stage starts afresh after Flush.
    const VFilterRun again = RunThrough(stage, samples, false);
    // Samples left over from the first run would complete a block earlier than the 500th Put.
    EXPECT_EQ(again.firstOutputAt, 500u);
    ASSERT_FALSE(again.outputs.empty());
    EXPECT_EQ(again.outputs.front().coordinate, samples[200].coordinate);
}

TEST(FFTFilterTest, FlushRightAfterABlock)
{
    // 500 samples: one block, then Flush; the overlap starts at sample 99, of which 99 .. 298
    // went out filtered.
    const std::vector<VPoint> samples = RandomSamples(500, 6);
    VFFTFilter stage(boost::make_shared<VLowPassSinc>(0.01));
    const VFilterRun run = RunThrough(stage, samples, true);
    // The block gives 99 outputs, for samples 200 to 298, and Flush the 201 samples from 299 to
    // 499.
    ASSERT_EQ(run.outputs.size(), 300u);
    for (std::size_t k = 0; k < run.outputs.size(); ++k)
        ASSERT_EQ(run.outputs[k].coordinate, samples[k + 200].coordinate) << k;
    // From index 99 on the outputs come from Flush and keep all their fields, including those that
    // a filtered output leaves unset.
    for (std::size_t k = 99; k < run.outputs.size(); ++k)
        ASSERT_TRUE(SameSample(run.outputs[k], samples[k + 200])) << k;
}

TEST(FFTFilterTest, WithoutABlockOnlyFlushGivesOutput)
{
    // The last case stops one sample short of the 500 that a first block needs.
    const struct { const char* name; boost::shared_ptr<VFIRFilter> filter; std::size_t count; } cases[] = {
        // Three taps: the block length equals the kernel, so no block ever runs.
        {"short kernel", boost::make_shared<VLowPassSinc>(3.0), 50},
        {"seven taps", boost::make_shared<VLowPassGauss>(0.7), 50},
        {"short stream", boost::make_shared<VLowPassSinc>(0.01), 499},
    };
    for (const auto& c : cases)
    {
        const std::vector<VPoint> samples = RandomSamples(c.count, 7);
        VFFTFilter stage(c.filter);
        const VFilterRun before = RunThrough(stage, samples, false);
        EXPECT_TRUE(before.outputs.empty()) << c.name;
        // Empty speaks of outputs only: the stage already holds all the samples that Flush will
        // give.
        EXPECT_TRUE(stage.Empty()) << c.name;

        stage.Flush();
        std::vector<VPoint> flushed;
        while (!stage.Empty())
        {
            flushed.push_back(stage.Front());
            stage.Pop();
        }
        // With no block run, Flush starts at sample 0, so here the first half kernel of samples is
        // not lost.
        ASSERT_EQ(flushed.size(), samples.size()) << c.name;
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_TRUE(SameSample(flushed[i], samples[i])) << c.name << " " << i;
    }
}

TEST(FFTFilterTest, NeedsAFilter)
{
    // A null filter is refused on construction, before any sample can be put.
    EXPECT_THROW(VFFTFilter(boost::shared_ptr<VFIRFilter>()), std::runtime_error);
}

TEST(FFTFilterTest, FiltersAreBuiltOnSeveralThreadsAtOnce)
{
    // Plans are made and destroyed under one lock; every thread must get the same results.
    const std::vector<VPoint> samples = RandomSamples(700, 8);
    // The samples are shared and only read, while every round builds its own filter and stage. Ten
    // rounds make it likely that threads create and destroy plans at the same time.
    const auto filterOnce = [&samples] {
        std::vector<double> values;
        for (int round = 0; round < 10; ++round)
        {
            VFFTFilter stage(boost::make_shared<VBandPassSinc>(0.02, 0.05));
            for (const VPoint& p : RunThrough(stage, samples, true).outputs)
                values.push_back(p.value);
        }
        return values;
    };
    const std::vector<double> expected = filterOnce();
    // Sized before the threads start, because each thread keeps a reference to its element and
    // growth would move the elements.
    std::vector<std::vector<double>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&result, &filterOnce] { result = filterOnce(); });
    // The joins must come before the results are read, as the threads write them without a lock.
    for (auto& thread : threads)
        thread.join();
    // Compared exactly, without a tolerance: the same input must give equal values on each thread.
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}
