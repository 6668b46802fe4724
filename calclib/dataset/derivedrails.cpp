/*
 * Computes rail lengths, ballast and sleeper results and control-section statistics from data set
 * channels. The box depths of the two sides become one percentage, and low runs in it are then
 * found as oversteps through FindBallastRuns, which also serves the ballast arms. The sleeper list
 * gathers these channels with others and passes on only those that are loaded. Control sections
 * work differently: each channel has an accumulator that fills inside its areas and is turned into
 * oversteps on leaving them. An overstep list that is already loaded is not computed again.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/core/singleton.h"
#include "baselib/math/interval.h"
#include "baselib/math/numeric.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/rangecondition.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/oversteps/controlsectionlist.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cfloat>
#include <functional>

namespace {

// The parameter of the code when the data set has it loaded, else nullptr.
const VParameter* LoadedParameter(VDataSet& dataSet, std::int32_t code)
{
    // The pointer leads to the data set's own parameter, so the caller must not delete it.
    return dataSet.IsLoaded(code) ? &dataSet.GetParameter(code) : nullptr;
}

// Runs of the code's samples that the condition holds over; a corrupt sample or one on a side
// track ends the run. Every run longer than 1 m goes to the list through make; a run open at the
// last frame closes there.
void FindBallastRuns(VDataSet& dataSet, std::int32_t code, const VRangeCondition& condition, VOverstepList& list,
                     const std::function<VBasicOverstep*(const VExcess&)>& make)
{
    VFindExcess finder;
    // The shared_ptr takes ownership of what make returns, so make has to create a new object on
    // each call. It is called only for runs that are kept; a run of exactly 1 m is dropped.
    auto take = [&]
    {
        for (; finder.Ready(); finder.Pop())
        {
            if (finder.Front()->GetLength() > 1)
                list.Add(boost::shared_ptr<VBasicOverstep>(make(*finder.Front())));
        }
    };
    // The shorter of the two bounds the loop: 1000 samples over 990 coordinates give 990 frames.
    const std::size_t frames = std::min(dataSet.GetParameter(code).GetCount(), dataSet.GetAbsCoord().GetCount());
    for (std::size_t i = 0; i < frames; ++i)
    {
        const VPoint sample = dataSet.GetPoint(code, i);
        // Flushing at a bad sample cuts a stretch in two, and each part must then pass the length
        // test alone: 0.8 m before it and 0.9 m after it give nothing, although together they
        // exceed 1 m.
        if (sample.corrupt || sample.onCrossover)
            finder.Flush();
        else
            finder.Put(sample, condition);
        take();
    }
    finder.Flush();
    take();
}

// A control-section channel: the measured code, its family and the mean and deviation types.
struct VControlChannel
{
    std::int32_t code;
    // Chooses, together with the car side, the areas the channel collects in. The gauge rows all
    // carry WIDTH here and so share the same areas.
    std::int32_t family;
    std::uint32_t meanType;
    std::uint32_t sdType;
};

// The channels in the order they are taken at each frame; code 0 stands for the gauge that
// WIDTH_SOURCE chooses.
const VControlChannel CONTROL_CHANNELS[] = {
    {0, WIDTH, 29, 44},
    {WIDTH, WIDTH, 10036, 10037},
    {PPR_WIDTH, WIDTH, 10016, 10019},
    {WIDTH_FRONT, WIDTH, 10017, 10020},
    {WIDTH_BACK, WIDTH, 10018, 10021},
    {LEVEL, LEVEL, 30, 45},
    {PPR_POD_LEFT, PPR_POD_LEFT, 10051, 10053},
    {PPR_POD_RIGHT, PPR_POD_RIGHT, 10052, 10054},
    {PPR_IZN_EXT_LEFT, PPR_IZN_EXT_LEFT, 10047, 10049},
    {PPR_IZN_EXT_RIGHT, PPR_IZN_EXT_RIGHT, 10048, 10050},
    {WEAR_LEFT, WEAR_LEFT, 10055, 10070},
    {PPR_IZN_LEFT, PPR_IZN_LEFT, 10057, 10072},
    {WEAR_RIGHT, WEAR_RIGHT, 10056, 10071},
    {PPR_IZN_RIGHT, PPR_IZN_RIGHT, 10058, 10073},
    {BALLAST_ARM_LEFT, BALLAST_ARM_LEFT, 10066, 10068},
    {BALLAST_ARM_RIGHT, BALLAST_ARM_RIGHT, 10067, 10069},
    {BALLAST_DEPTH_PERCENT, BALLAST_DEPTH_PERCENT, 10074, 10075},
};

} // namespace

bool ComputeRailLengths(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    const std::int32_t side = code == RAILS_LEFT ? -1 : 1;
    // The joints of the gap list ZAZOR_SOURCE chooses; without it no rail is placed.
    const std::int32_t source = dataSet.GetZazorSourceCode(side);
    // Missing gaps or wear do not stop the load: it is given an empty list or an empty parameter
    // in their place.
    const VZazorList noGaps;
    const VZazorList& gaps = source != 0 && dataSet.IsLoaded(source) ? dataSet.GetZazorList(source) : noGaps;
    const VParameter noWear;
    const VParameter* wear = LoadedParameter(dataSet, UNI_WEAR);
    // The result is returned as it comes, and the reason text is not filled on failure.
    return dataSet.GetRailLengths(code).Load(gaps, dataSet.GetZazorList(side == -1 ? RAIL_LEN_LEFT : RAIL_LEN_RIGHT),
                                             dataSet.GetUlongParameter(DPP), dataSet.GetAbsCoord(),
                                             dataSet.GetAprinfo(), dataSet.GetParameter(side == -1 ? TEMP_LEFT : TEMP_RIGHT),
                                             wear != nullptr ? *wear : noWear, dataSet.GetMoveDirection());
}

bool ComputeBallastDepthPercent(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    VParameter& percent = dataSet.GetParameter(BALLAST_DEPTH_PERCENT);
    if (percent.IsLoaded())
        return true;
    const VParameter* left = LoadedParameter(dataSet, SLEEPER_BOX_DEPTH_LEFT);
    const VParameter* right = LoadedParameter(dataSet, SLEEPER_BOX_DEPTH_RIGHT);
    // One loaded side is enough to go on; the percentage then rests on that side alone.
    if (left == nullptr && right == nullptr)
    {
        reason = L"Не загружена глубина шпальных ящиков";
        return false;
    }
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    percent.Create(coordinate.GetCount(), 1, 0.0f);
    for (std::size_t i = 0; i < coordinate.GetCount(); ++i)
    {
        // The mean covers the sides that have a good sample at this frame: depths of 300 and 200
        // give 250, while 300 with the other side corrupt gives 300. The index check allows for a
        // depth channel shorter than the coordinates.
        double sum = 0;
        int count = 0;
        for (const VParameter* depth : {left, right})
        {
            if (depth != nullptr && i < depth->GetCount() && !depth->IsCorrupt(i))
            {
                sum += depth->GetItem(i);
                ++count;
            }
        }
        const double x = coordinate.GetItem(i);
        // With a rail height of 180, an allowance of 10 and a mean depth of 250, the result is 190
        // * 100 / 250 = 76, so a deeper box gives a lower percentage. The count is tested first to
        // avoid a division by zero, and a frame with no good depth, or with a mean of zero or
        // less, is marked corrupt.
        if (count > 0 && sum / count > 0)
            percent.GetItem(i) = static_cast<float>(
                RoundTo((aprinfo.GetRailHeight(x) + aprinfo.GetSleeperAllowance(x)) * 100 / (sum / count), 0));
        else
            percent.GetCorrupt()->Set(i, true);
    }
    return true;
}

bool ComputeBallastArmOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    const std::int32_t side = code == BALLAST_ARM_LEFT_OVERSTEPS ? -1 : 1;
    const VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    // Missing settings are reported before the list is touched, so it stays not loaded and a later
    // call tries again.
    if (!options.IsLoaded())
    {
        reason = L"Не загружены настройки расчета";
        return false;
    }
    const double threshold = options.GetOption(L"BALLAST_ARM_THRESHOLD").GetDouble();
    const VRangeCondition condition(VInterval(0, threshold, true, false), VInterval(0, DBL_MAX, true, true));
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    list.Unload();
    // The lambda holds references to locals, which works because FindBallastRuns calls it only
    // before returning.
    FindBallastRuns(dataSet, side == -1 ? BALLAST_ARM_LEFT : BALLAST_ARM_RIGHT, condition, list,
                    [&](const VExcess& run) { return new VBallastArmOverstep(run, side, aprinfo); });
    list.SetLoaded();
    return true;
}

bool ComputeBallastDepthOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    // The limit is a constant of the overstep class, so unlike the ballast arms this needs no
    // settings and has no failure path. No side is chosen either, since the percentage already
    // joins both.
    const VRangeCondition condition(VInterval(0, VBallastDepthOverstep::NORM, true, false),
                                    VInterval(0, DBL_MAX, true, true));
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    list.Unload();
    FindBallastRuns(dataSet, BALLAST_DEPTH_PERCENT, condition, list,
                    [&](const VExcess& run) { return new VBallastDepthOverstep(run, aprinfo); });
    list.SetLoaded();
    return true;
}

bool ComputeSleeperList(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    // The results of these loads are not checked here: an input that could not be loaded is caught
    // by the IsLoaded tests below, and Build has to cope with its absence.
    for (std::int32_t input : {DPP, ABS_COORD, APRINFO, SLEEPERS, BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT,
                               BALLAST_DEPTH_PERCENT, ZSHP_LIRS})
        dataSet.Load(input);
    VSleeperInputs inputs;
    if (dataSet.IsLoaded(SLEEPERS))
        inputs.sleepers = &dataSet.GetUgonList(SLEEPERS);
    if (dataSet.IsLoaded(DPP))
        inputs.dpp = &dataSet.GetUlongParameter(DPP);
    if (dataSet.IsLoaded(ABS_COORD))
        inputs.coordinate = &dataSet.GetAbsCoord();
    if (dataSet.IsLoaded(APRINFO))
        inputs.aprinfo = &dataSet.GetAprinfo();
    // ComputeBallastDepthPercent is content with one side, but here the percentage is handed on
    // only when both box depths are loaded.
    if (dataSet.IsLoaded(SLEEPER_BOX_DEPTH_LEFT) && dataSet.IsLoaded(SLEEPER_BOX_DEPTH_RIGHT))
        inputs.fillPercent = LoadedParameter(dataSet, BALLAST_DEPTH_PERCENT);
    inputs.armLeft = LoadedParameter(dataSet, BALLAST_ARM_LEFT);
    inputs.armRight = LoadedParameter(dataSet, BALLAST_ARM_RIGHT);
    inputs.zshp = LoadedParameter(dataSet, ZSHP_LIRS);
    VSleeperStateList& list = dataSet.GetSleeperStates();
    if (list.Build(inputs))
        return true;
    reason = list.GetStatus();
    return false;
}

bool ComputeControlSectionOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    struct VOpenChannel
    {
        std::int32_t code;
        std::int32_t kind;
        VControlSectionAccumulator accumulator;
    };
    const VSituation& situation = dataSet.GetSituation();
    std::vector<VOpenChannel> channels;
    for (const VControlChannel& channel : CONTROL_CHANNELS)
    {
        // If the chosen gauge is WIDTH itself, it is collected twice, under types 29 and 44 and
        // again under 10036 and 10037. When the source code is 0 the row is passed over.
        const std::int32_t measured = channel.code == 0 ? dataSet.GetWidthSourceCode() : channel.code;
        // A rail's channel collects in the control areas of the track's rail under it.
        if (measured != 0 && dataSet.IsLoaded(measured))
            channels.push_back({measured, GetCarCheckSectionType(channel.family, situation.GetCarSideFactor()),
                                VControlSectionAccumulator(channel.family, channel.meanType, channel.sdType)});
    }
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    list.Unload();
    auto close = [&](VControlSectionAccumulator& accumulator)
    {
        // A section with too few samples gives no overstep. The accumulator is cleared in either
        // case, so its samples do not spill into the next section.
        if (accumulator.HasEnoughSamples())
        {
            for (const auto& overstep : BuildControlSectionOversteps(accumulator, situation))
                list.Add(overstep);
        }
        accumulator.Clear();
    };
    // Frames form the outer loop, so oversteps enter the list in the order their sections end, and
    // in table order when several end at the same frame.
    for (std::size_t i = 0; i < coordinate.GetCount(); ++i)
    {
        for (VOpenChannel& channel : channels)
        {
            // A channel shorter than the coordinates takes the else branch after its last sample,
            // which closes its section there. Each further frame outside an area calls close again
            // on an accumulator that is already cleared.
            if (i < dataSet.GetParameter(channel.code).GetCount() &&
                situation.IsInCheckSection(channel.kind, coordinate.GetItem(i)))
                channel.accumulator.Add(dataSet.GetPoint(channel.code, i));
            else
                close(channel.accumulator);
        }
    }
    // The last control section of a trip is kept: a section open at the last frame closes there.
    for (VOpenChannel& channel : channels)
        close(channel.accumulator);
    list.SetLoaded();
    return true;
}
