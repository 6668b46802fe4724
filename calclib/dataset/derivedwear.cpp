/*
 * Computes wear along the loaded or unloaded thread of curves, the reduced wear of one rail, and a
 * copy of the active gauge channel. For thread wear, an option or the code picks a pair of
 * channels, VThreadSides gives the curve orientation at each frame, and its sign selects the left
 * or right channel; frames outside curves stay zero. The computing functions return at once when
 * their code is loaded; otherwise they load their own inputs, fill values and corrupt flags in the
 * data set's parameter, and reset its caches last.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// Where the wear of a rail comes from: the car's sensors, the rail-profile working face, its
// non-working face or its total wear.
enum VWearMode
{
    WEAR_SENSORS = 0,
    WEAR_WORKING_FACE = 1,
    WEAR_NON_WORKING_FACE = 2,
    WEAR_TOTAL = 3
};

// The left and right channel of a wear source.
struct VWearPair
{
    std::int32_t left = 0;
    std::int32_t right = 0;
};

// The two threads of a curve; which rail each one is depends on the orientation, see ChannelOf.
constexpr std::int32_t LOADED_THREAD = 0;
constexpr std::int32_t UNLOADED_THREAD = 1;

const wchar_t* const NOT_LOADED = L"Необходимый параметр не загружен";

VWearPair PairOf(int mode)
{
    switch (mode)
    {
    case WEAR_SENSORS:
        return {WEAR_LEFT, WEAR_RIGHT};
    case WEAR_NON_WORKING_FACE:
        return {PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT};
    case WEAR_TOTAL:
        return {PPR_IZN_LEFT, PPR_IZN_RIGHT};
    // Covers WEAR_WORKING_FACE and also any value outside the enumeration.
    default:
        return {PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT};
    }
}

// The line that tells where the thread's wear comes from; empty for the loaded thread's
// non-working face, which says nothing.
std::wstring SourceMessage(std::int32_t thread, int mode)
{
    const std::wstring head = thread == LOADED_THREAD ? L"Износ по нагруженной нити: используются данные "
                                                      : L"Износ по ненагруженной нити: используются данные ";
    switch (mode)
    {
    case WEAR_SENSORS:
        return head + L"стандартных датчиков";
    case WEAR_NON_WORKING_FACE:
        return thread == LOADED_THREAD ? std::wstring() : head + L"ППР износа внешней грани";
    case WEAR_TOTAL:
        return head + L"ППР суммарного износа";
    default:
        return head + L"ППР износа внутренней грани";
    }
}

// The mode of UNI_WEAR and UNI_WEAR_UNLOADED by WEAR_SOURCE.
int ModeOfWearSource()
{
    // A value that matches neither text below means the sensors.
    const VOption& source = DetectOptions().GetOption(L"WEAR_SOURCE");
    if (source.IsValue(L"ППР по рабочей грани"))
        return WEAR_WORKING_FACE;
    return source.IsValue(L"ППР") ? WEAR_TOTAL : WEAR_SENSORS;
}

bool CoordinateAndFlagsLoaded(VDataSet& dataSet, std::wstring& reason)
{
    // ABS_COORD must be loaded before a VThreadSides is built, which takes the coordinate in its
    // constructor.
    if (dataSet.Load(ABS_COORD) && dataSet.Load(CORRUPT))
        return true;
    reason = NOT_LOADED;
    return false;
}

bool LoadAll(VDataSet& dataSet, std::initializer_list<std::int32_t> codes)
{
    // Loads in the given order and stops at the first failure, so later codes are then not
    // attempted.
    return std::all_of(codes.begin(), codes.end(), [&](std::int32_t code) { return dataSet.Load(code); });
}

// The curve orientation of every frame and the wear correction of its rail type: the marked
// curves when they load, else the passport curves (with a warning); the correction only while
// USE_P50_CORRECTION is on and the situation loads.
class VThreadSides
{
public:
    // Needs ABS_COORD loaded already. The situation is requested only when the option is on,
    // because && stops at a false left side. curveAt stays empty without marked curves, and
    // OrientationAt then does not touch it.
    explicit VThreadSides(VDataSet& dataSet)
        : dataSet(dataSet), coordinate(dataSet.GetAbsCoord()), marked(dataSet.Load(CURVE_MARKS)),
          corrected(DetectOptions().GetOption(L"USE_P50_CORRECTION").IsValue(L"Да") && dataSet.Load(SITUATION))
    {
        if (!marked)
            VLogStream(LOG_LEVEL_WARN) << L"Объединенный износ: кривые на загружены";
        else
            curveAt = dataSet.GetCurveList(CURVE_MARKS).FindEachByPlanMarks(coordinate.GetCount());
    }

    // Gives a positive or negative orientation by the side of the curve, and 0 where the frame
    // lies in no curve; callers skip those frames.
    int OrientationAt(std::size_t frame) const
    {
        if (!marked)
            return dataSet.GetAprinfo().GetPassportCurveOrientation(coordinate.GetItem(frame));
        // Holds one curve index per coordinate frame, negative for none; at() throws for a frame
        // beyond the coordinate.
        const std::int64_t curve = curveAt.at(frame);
        return curve < 0 ? 0 : dataSet.GetCurveList(CURVE_MARKS).GetItem(static_cast<std::size_t>(curve)).GetOrientation();
    }

    // The source value less the correction, negative results 0 unless WEAR_FORCE_OVER_ZERO is off.
    float Corrected(std::size_t frame, float value) const
    {
        // Works in double and narrows once at the end. A value of 1.5 with a correction of 2.0
        // gives -0.5, which is stored as 0 while WEAR_FORCE_OVER_ZERO is on.
        double result = value;
        if (corrected)
            result -= dataSet.GetSituation().GetP50Correction(coordinate.GetItem(frame));
        if (DebugOptionValue<debugtags::WEAR_FORCE_OVER_ZERO>() && result < 0)
            result = 0;
        return static_cast<float>(result);
    }

private:
    VDataSet& dataSet;
    const VCoordinateParameter& coordinate;
    bool marked;
    bool corrected;
    // The curve by plan marks at each frame, found in one sweep.
    std::vector<std::int64_t> curveAt;
};

// The channel of the pair on the thread of a curve side: the loaded thread is the left rail in a
// curve of orientation +1, the right one at -1.
std::int32_t ChannelOf(const VWearPair& pair, std::int32_t thread, int orientation)
{
    // True when both comparisons agree. At orientation -1 the loaded thread gives false == true,
    // so the right channel; the unloaded one gives false == false, so the left. Orientation 0
    // would count as negative, so callers must filter it out first.
    const bool left = (orientation > 0) == (thread == LOADED_THREAD);
    return left ? pair.left : pair.right;
}

// A new parameter of one zero per frame of the data set.
VParameter& CreateZeros(VDataSet& dataSet, std::int32_t code)
{
    VParameter& result = dataSet.GetParameter(code);
    result.Create(dataSet.GetFrameCount(), 1, 0.0f);
    return result;
}

} // namespace

bool ComputeWear(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!CoordinateAndFlagsLoaded(dataSet, reason))
        return false;
    const std::int32_t thread = code == UNI_WEAR_UNLOADED ? UNLOADED_THREAD : LOADED_THREAD;
    // SUM_WEAR and EXT_WEAR fix their source by the code; only the two UNI_WEAR codes follow
    // WEAR_SOURCE.
    const int mode = code == SUM_WEAR ? WEAR_TOTAL : code == EXT_WEAR ? WEAR_NON_WORKING_FACE : ModeOfWearSource();
    const VThreadSides sides(dataSet);
    if (const std::wstring message = SourceMessage(thread, mode); !message.empty())
        VLogStream(LOG_LEVEL_DEBUG) << message;
    const VWearPair pair = PairOf(mode);
    for (std::int32_t channel : {pair.left, pair.right})
    {
        // One missing channel does not fail the computation; the frames that need it are flagged
        // in the loop below.
        if (!dataSet.Load(channel))
            VLogStream(LOG_LEVEL_WARN) << L"Не загружен износ: " << GetParameterTitle(channel);
    }
    VParameter& wear = CreateZeros(dataSet, code);
    for (std::size_t i = 0; i < wear.GetCount(); ++i)
    {
        const int orientation = sides.OrientationAt(i);
        if (orientation == 0)
            continue;
        const std::int32_t channel = ChannelOf(pair, thread, orientation);
        // Checked per frame because the rail changes with the curve side. With only the left
        // channel loaded, the loaded thread has values in curves of orientation +1 and corrupt
        // zeros in those of -1.
        if (!dataSet.IsLoaded(channel))
        {
            wear.GetCorrupt()->Set(i, true);
            continue;
        }
        const VParameter& source = dataSet.GetParameter(channel);
        wear.GetItem(i) = sides.Corrected(i, source.GetItem(i));
        wear.GetCorrupt()->Set(i, source.IsCorrupt(i));
    }
    // Comes after the last write, so nothing cached from the zero-filled parameter remains.
    wear.ResetCaches();
    return true;
}

bool ComputeWidthCorrectionWear(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!CoordinateAndFlagsLoaded(dataSet, reason))
        return false;
    const VThreadSides sides(dataSet);
    const VOption& source = VSingleton<VCalcOptions>::Instance().GetOption(L"WIDTH_CORRECTION_WEAR_SOURCE");
    // A difference is only logged; the choice below follows WIDTH_CORRECTION_WEAR_SOURCE.
    if (source.GetValue() != DetectOptions().GetOption(L"WEAR_SOURCE").GetValue())
        VLogStream(LOG_LEVEL_WARN) << L"Настройка источника износа для вычисления поправки к ШК отличается от основной настройки.";
    // Each branch below sets the pair or returns, so the zero codes are not used. A chosen source
    // that fails to load falls through to the sensors, and the function fails only when those fail
    // too.
    VWearPair pair;
    if (source.IsValue(L"стандарт") && LoadAll(dataSet, {WEAR_LEFT, WEAR_RIGHT}))
        pair = PairOf(WEAR_SENSORS);
    else if (source.IsValue(L"ППР") && LoadAll(dataSet, {PPR_IZN_LEFT, PPR_IZN_RIGHT}))
        pair = PairOf(WEAR_TOTAL);
    else if (source.IsValue(L"ППР по рабочей грани") &&
             LoadAll(dataSet, {PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT, PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT}))
        pair = PairOf(WEAR_WORKING_FACE);
    else if (LoadAll(dataSet, {WEAR_LEFT, WEAR_RIGHT}))
        pair = PairOf(WEAR_SENSORS);
    else
    {
        reason = NOT_LOADED;
        return false;
    }
    VParameter& wear = CreateZeros(dataSet, code);
    for (std::size_t i = 0; i < wear.GetCount(); ++i)
    {
        const int orientation = sides.OrientationAt(i);
        if (orientation == 0)
            continue;
        // Needs no IsLoaded test as in ComputeWear, since both channels of the pair were loaded
        // before the loop.
        const VParameter& rail = dataSet.GetParameter(ChannelOf(pair, LOADED_THREAD, orientation));
        wear.GetItem(i) = sides.Corrected(i, rail.GetItem(i));
        if (rail.IsCorrupt(i))
            wear.GetCorrupt()->Set(i, true);
    }
    wear.ResetCaches();
    return true;
}

// Works per rail and not per thread, so it needs neither curves nor the coordinate: the result is
// the vertical wear plus half the total wear.
bool ComputeReducedWear(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    const bool left = code == REDUCED_WEAR_LEFT;
    const std::int32_t verticalCode = left ? PPR_IZN_VERT_LEFT : PPR_IZN_VERT_RIGHT;
    const std::int32_t totalCode = left ? PPR_IZN_LEFT : PPR_IZN_RIGHT;
    if (!LoadAll(dataSet, {CORRUPT, verticalCode, totalCode}))
    {
        reason = NOT_LOADED;
        return false;
    }
    const VParameter& vertical = dataSet.GetParameter(verticalCode);
    const VParameter& total = dataSet.GetParameter(totalCode);
    // A vertical channel shorter than the total one has no value for the frames beyond it.
    const std::span<const float> verticals = vertical.GetValues();
    const std::span<const float> totals = total.GetValues();
    const std::size_t count = totals.size();
    // With 5 total and 3 vertical values, frames 0 to 2 are computed (2.0 and 3.0 give 3.5), while
    // frames 3 and 4 keep 0 and are flagged corrupt.
    const std::size_t measured = std::min(count, verticals.size());
    std::vector<float> values(count, 0.0f);
    for (std::size_t i = 0; i < measured; ++i)
        values[i] = static_cast<float>(double(verticals[i]) + 0.5 * double(totals[i]));
    VParameter& reduced = dataSet.GetParameter(code);
    reduced.Create(std::move(values), 1);
    // The flags come cleared: only the corrupt frames are set.
    VParameterCorrupt& flags = *reduced.GetCorrupt();
    // The range test stands first, so the channels are not asked for flags of frames past the
    // measured ones.
    for (std::size_t i = 0; i < count; ++i)
        if (i >= measured || vertical.IsCorrupt(i) || total.IsCorrupt(i))
            flags.Set(i, true);
    reduced.ResetCaches();
    return true;
}

// Copies the gauge channel that the data set names as source, values and flags alike, so that
// readers can use one code whichever channel is chosen. There is no fallback to another gauge
// here, unlike in ComputeStatistics.
bool ComputeActiveWidth(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!CoordinateAndFlagsLoaded(dataSet, reason))
        return false;
    const std::int32_t source = dataSet.GetWidthSourceCode();
    VLogStream(LOG_LEVEL_DEBUG) << L"Активный канал ШК: " << GetParameterTitle(source);
    if (!dataSet.Load(source))
    {
        reason = NOT_LOADED;
        return false;
    }
    const VParameter& width = dataSet.GetParameter(source);
    VParameter& active = dataSet.GetParameter(code);
    active.Create(width.GetCount(), 1, 0.0f);
    for (std::size_t i = 0; i < width.GetCount(); ++i)
    {
        active.GetItem(i) = width.GetItem(i);
        active.GetCorrupt()->Set(i, width.IsCorrupt(i));
    }
    active.ResetCaches();
    return true;
}
