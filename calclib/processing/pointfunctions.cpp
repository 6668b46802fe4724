/*
 * Computes the chart functions frame by frame from source parameters into a result R with the same
 * number of frames. A function checks its inputs, finds the data span F..Z where it needs one,
 * writes through a VResultFrames and commits it as its last step, so a frame that throws skips the
 * commit. The local helpers fix the frame range and the flag rule, and many public functions only
 * hand them a formula. The filter, the derivative, the integral and the geometric sums run their
 * own loops. A missing data span ends a call quietly, without a commit.
 */
#include "calclib/processing/pointfunctions.h"

#include "baselib/core/exception.h"
#include "baselib/filters/fftfilter.h"
#include "baselib/filters/firfilter.h"
#include "baselib/math/compensatedsum.h"
#include "baselib/math/trackformulas.h"
#include "baselib/stats/leastsquareswindow.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/processing/processingchecks.h"
#include "calclib/processing/resultframes.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace {

// The frames of a span: F..Z, or F..Z-1 without the last.
enum class VSpanEnd
{
    Included,
    Excluded
};

// R_i = value(i) over the span of S, flags as flag(i) gives them when it is given.
void SpanFunction(const VParameter& s, VParameter& r, VSpanEnd end, const std::function<double(std::size_t)>& value,
                  const std::function<bool(std::size_t)>& flag)
{
    const auto span = DataSpan(s);
    if (!span)
        return;
    VResultFrames result(r);
    // This bound is exclusive: for a span of 3..9, Included gives 10 and fills frames 3..9, while
    // Excluded gives 9 and fills 3..8. Frames outside the range are not set.
    const std::size_t last = end == VSpanEnd::Included ? span->second + 1 : span->second;
    for (std::size_t i = span->first; i < last; ++i)
    {
        result.SetValue(i, value(i));
        if (flag)
            result.SetFlag(i, flag(i));
    }
    result.Commit(r);
}

// A point-wise function of S with S's flags, over the span or over every frame.
void CopyFlagFunction(const VParameter& s, VParameter& r, std::optional<VSpanEnd> span,
                      const std::function<double(float)>& value)
{
    CheckSourceAndResult(s, r);
    const auto at = [&](std::size_t i) { return value(s.GetItem(i)); };
    const auto flag = [&](std::size_t i) { return s.IsCorrupt(i); };
    // Without a span the formula also runs on the frames outside the data, so a caller passes
    // nullopt only when the formula may be applied there.
    if (span)
    {
        SpanFunction(s, r, *span, at, flag);
        return;
    }
    VResultFrames result(r);
    for (std::size_t i = 0; i < s.GetCount(); ++i)
        result.Set(i, at(i), flag(i));
    result.Commit(r);
}

// A base-length function over frames F..Z-1 whose flag tells whether the window holds a corrupt frame.
void AroundFunction(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length,
                    const std::function<double(std::size_t)>& value)
{
    CheckSourceAndResult(s, r, c);
    // Leaving out frame Z and flagging by window are decided here for the base-length functions
    // that share this helper. One corrupt frame therefore flags each result whose window reaches
    // it, not just its own frame.
    SpanFunction(s, r, VSpanEnd::Excluded, value,
                 [&](std::size_t i) { return s.GetCorruptCountAround(i, length, c) != 0; });
}

// Whether every operand is loaded; an operand of another frame count than R is the size error.
bool OperandsReady(std::initializer_list<const VParameter*> operands, const VParameter& r)
{
    // Two passes, so that an operand that is not loaded returns false before any size is compared.
    // The size error can arise only when all operands are loaded.
    for (const VParameter* operand : operands)
        if (!operand->IsLoaded())
            return false;
    for (const VParameter* operand : operands)
        CheckSameSize(operand->GetCount(), r.GetCount());
    return true;
}

bool AnyCorrupt(std::initializer_list<const VParameter*> operands, std::size_t i)
{
    return std::any_of(operands.begin(), operands.end(), [i](const VParameter* p) { return p->IsCorrupt(i); });
}

// A float function of two operands over the overlap of their data spans, its last frame excluded.
void OverlapFunction(const VParameter& a, const VParameter& b, VParameter& r,
                     const std::function<float(float, float)>& value)
{
    if (!OperandsReady({&a, &b}, r))
        return;
    const auto spanA = DataSpan(a);
    const auto spanB = DataSpan(b);
    if (!spanA || !spanB)
        return;
    VResultFrames result(r);
    // The smaller end is used as an exclusive bound. Spans 5..20 and 8..15 fill frames 8..14.
    // Spans that do not meet, such as 0..4 and 10..20, start at 10 with a bound of 4, so the loop
    // does not run and the commit carries no set frames.
    const std::size_t last = std::min(spanA->second, spanB->second);
    for (std::size_t i = std::max(spanA->first, spanB->first); i < last; ++i)
        result.Set(i, value(a.GetItem(i), b.GetItem(i)), AnyCorrupt({&a, &b}, i));
    result.Commit(r);
}

} // namespace

void CheckFilterLength(const char* function, double length, double step, std::size_t count)
{
    // Must come first, because the length is a divisor in the cut-off test below.
    CheckPositiveLength(function, 2, length);
    // The kernel of the cut-off step / L has about 4 L / step + 1 taps, and a cut-off above 4
    // leaves no kernel at all.
    const double taps = 4 * length / step + 1;
    // The comparisons are written negated so that a NaN fails them too. With a step of 0.25 m, a
    // length of 0.0625 m gives exactly 4 and passes, while 0.05 m gives 5 and throws.
    if (!(step > 0) || !(step / length <= 4))
        throw RUNTIME_ERROR((boost::format("Функция %1%: длина окна %2% м слишком мала для шага %3% м") % function %
                             length % step)
                                .str());
    // A length of 25 m at a step of 0.25 m needs 4 * 25 / 0.25 + 1 = 401 taps, so a trip of 400
    // frames is refused and one of 401 passes.
    if (!(taps <= static_cast<double>(count)))
        throw RUNTIME_ERROR((boost::format("Функция %1%: ядро фильтра длины %2% м длиннее поездки") % function %
                             length)
                                .str());
}

void ApplyFirFilter(const VParameter& s, VParameter& r, const VCoordinateParameter& c,
                    const boost::shared_ptr<VFIRFilter>& filter)
{
    CheckSourceAndResult(s, r, c);
    if (!filter)
        throw NULL_POINTER_ERROR;
    const std::size_t count = s.GetCount();
    const std::size_t kernelSize = filter->GetKernelSize();
    if (kernelSize > count)
        throw RUNTIME_ERROR(
            WStringToUtf8(L"Ядро фильтра (" +
                          CountText(static_cast<std::int64_t>(kernelSize), {L"точка", L"точки", L"точек"}) +
                          L") длиннее поездки (" +
                          CountText(static_cast<std::int64_t>(count), {L"кадр", L"кадра", L"кадров"}) + L")"));
    VFFTFilter fft(filter);
    VResultFrames result(r);
    // The first filtered point belongs to the middle of the kernel, so a kernel of 401 taps starts
    // writing at frame 200. Starting at 0 would shift the whole result against the coordinate. The
    // frames before the start are not set here.
    std::size_t output = kernelSize / 2;
    for (std::size_t j = 0; j < count; ++j)
    {
        fft.Put(VPoint(c.GetItem(j), s.GetItem(j), s.IsCorrupt(j)));
        // One Put may make no point ready or several, so the queue is drained after each. The
        // output bound keeps writes inside the trip.
        for (; fft.Ready() && output < count; ++output)
        {
            result.Set(output, fft.Front().value, fft.Front().corrupt);
            fft.Pop();
        }
    }
    result.Commit(r);
}

void CalcDerivate(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    CheckSourceAndResult(s, r, c);
    const auto span = DataSpan(s);
    if (!span)
        return;
    const auto [first, last] = *span;
    // Running sums of values, squared values, coordinates, squared coordinates and their
    // products; a frame's terms are added when it enters and subtracted when it leaves, so the
    // compensation keeps a long trip from drifting.
    VCompensatedSum sumV, sumVV, sumC, sumCC, sumCV;
    std::size_t n = 0;
    std::size_t corrupt = 0;
    // Entering and leaving frames go through the same terms with opposite signs, so a frame that
    // leaves takes out just what it put in. The readings are widened to double before they are
    // multiplied.
    const auto account = [&](std::size_t k, double sign) {
        const double x = c.GetItem(k);
        const double y = s.GetItem(k);
        sumV.Add(sign * y);
        sumVV.Add(sign * y * y);
        sumC.Add(sign * x);
        sumCC.Add(sign * x * x);
        sumCV.Add(sign * x * y);
    };
    VResultFrames result(r);
    std::size_t lead = first;
    std::size_t tail = first;
    // Both window ends only move forward, so each frame enters once and leaves at most once,
    // however long the base. Frames outside F..Z do not enter the sums, and frame Z itself gets a
    // result.
    for (std::size_t j = first; j <= last; ++j)
    {
        const double centre = c.GetItem(j);
        // The tail drops frames strictly farther than half the length, while the lead admits only
        // those strictly nearer. With coordinates 0, 1, 2 and so on and a length of 4, the window
        // at 5 is frames 3..6: frame 3, at distance 2, stays, but frame 7, also at 2, does not
        // enter yet. The absolute distance makes this work for falling coordinates too.
        for (; tail < lead && std::fabs(centre - c.GetItem(tail)) > length / 2; ++tail)
        {
            account(tail, -1);
            --n;
            // Cannot drop below zero, since tail stays behind lead and each frame leaving was
            // counted on entry.
            corrupt -= s.IsCorrupt(tail) ? 1 : 0;
        }
        for (; lead <= last && std::fabs(c.GetItem(lead) - centre) < length / 2; ++lead)
        {
            account(lead, 1);
            ++n;
            corrupt += s.IsCorrupt(lead) ? 1 : 0;
        }
        VLeastSquaresSums sums;
        sums.sumY = sumV.GetSum();
        sums.sumYY = sumVV.GetSum();
        sums.sumX = sumC.GetSum();
        sums.sumXX = sumCC.GetSum();
        sums.sumXY = sumCV.GetSum();
        sums.count = n;
        result.Set(j, sums.GetLine().GetSlope(), corrupt != 0);
    }
    result.Commit(r);
}

void CalcDerivate2(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    AroundFunction(s, r, c, length, [&](std::size_t i) { return s.GetSecondDifference(i, length, c); });
}

void CalcCurvature(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    AroundFunction(s, r, c, length, [&](std::size_t i) {
        // The window is looked up only to tell the failures apart. Frame i must lie strictly
        // between a and b, with b inside the trip; otherwise the call is made outside the try and
        // its error reaches the caller instead of turning into 0.
        const auto [a, b] = c.FindIndexWindow(c.GetItem(i), length, false);
        // A half window of frame i alone has no line: that fails as the line fit does.
        if (!(a < i && i < b) || b >= s.GetCount())
            return s.GetCircleCurvature(i, length, c);
        try
        {
            return s.GetCircleCurvature(i, length, c);
        }
        catch (const std::runtime_error&)
        {
            // With both halves fitted, only the circle fails: its three points lie on one
            // line, which is straight track.
            return 0.0;
        }
    });
}

void CalcDeflection(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    CheckSourceAndResult(s, r, c);
    // No flag function is passed, so only values are written, unlike in the functions built on
    // AroundFunction.
    SpanFunction(
        s, r, VSpanEnd::Excluded,
        [&](std::size_t i) {
            const auto [a, b] = c.FindIndexWindow(c.GetItem(i), length, false);
            if (a >= s.GetCount() || b >= s.GetCount())
                return 0.0;
            // The chord's own orientation gives the sign: a level chord measures S_a - S_i.
            const VLineEquation chord = s.GetChord(a, b, c);
            const double p = chord.GetA();
            const double q = chord.GetB();
            // Signed distance from the frame's point to the chord; the root removes the scale of
            // the line's coefficients. With p = 0, q = -2, a free term of 20 and S_i = 7 it is
            // (-14 + 20) / 2 = 3, the drop below a chord at 10.
            return (p * c.GetItem(i) + q * s.GetItem(i) + chord.GetC()) / std::sqrt(p * p + q * q);
        },
        nullptr);
}

void CalcOtvod(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    AroundFunction(s, r, c, length, [&](std::size_t i) { return s.SlopeOverBase(i, length, c); });
}

void CalcIntegrate(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    CheckSourceAndResult(s, r, c);
    const auto span = DataSpan(s);
    if (!span)
        return;
    VResultFrames result(r);
    // The value R already holds at frame F is the constant of integration. Frame F is not written,
    // and the sum starts with the step to F+1.
    double integral = r.GetItem(span->first);
    for (std::size_t i = span->first + 1; i < span->second; ++i)
    {
        // The step is taken as an absolute value, so falling coordinates integrate with the same
        // sign as rising ones. From 0, means of 2 and 4 over steps of 0.5 give 1 and then 3.
        integral += s.GetMeanAround(i, length, c) * std::fabs(c.GetItem(i) - c.GetItem(i - 1));
        // The flag covers this frame's own window only; corrupt frames further back do not mark
        // the later totals.
        result.Set(i, integral, s.GetCorruptCountAround(i, length, c) != 0);
    }
    result.Commit(r);
}

void CalcAbs(const VParameter& s, VParameter& r)
{
    CopyFlagFunction(s, r, VSpanEnd::Included, [](float v) { return std::fabs(v); });
}

void CalcScale(const VParameter& s, VParameter& r, double k)
{
    CopyFlagFunction(s, r, std::nullopt, [k](float v) { return v * k; });
}

void CalcPow(const VParameter& s, VParameter& r, double k)
{
    // Runs on every frame, so values outside the span are raised as well: std::pow turns 0 into 1
    // for k = 0 and into infinity for a negative k. A negative value with a fractional k gives
    // NaN.
    CopyFlagFunction(s, r, std::nullopt, [k](float v) { return std::pow(static_cast<double>(v), k); });
}

void CalcShift(const VParameter& s, VParameter& r, double k)
{
    // Kept to the data span, so that k is not added to the frames outside it.
    CopyFlagFunction(s, r, VSpanEnd::Included, [k](float v) { return v + k; });
}

void RichToRadiusLirs(const VParameter& s, VParameter& r)
{
    CopyFlagFunction(s, r, VSpanEnd::Included, [](float v) { return RichToRadiusExact(v); });
}

void RichToCurvLirs(const VParameter& s, VParameter& r)
{
    // The reciprocal of the radius that RichToRadiusLirs writes: a radius of 500 gives 0.002.
    CopyFlagFunction(s, r, VSpanEnd::Included, [](float v) { return 1 / RichToRadiusExact(v); });
}

void CalcSum(const VParameter& a, const VParameter& b, VParameter& r)
{
    OverlapFunction(a, b, r, [](float x, float y) { return x + y; });
}

void CalcDiff(const VParameter& a, const VParameter& b, VParameter& r)
{
    OverlapFunction(a, b, r, [](float x, float y) { return x - y; });
}

void CalcMult(const VParameter& a, const VParameter& b, VParameter& r)
{
    OverlapFunction(a, b, r, [](float x, float y) { return x * y; });
}

void CalcGeoSum(const VParameter& a, const VParameter& b, VParameter& r)
{
    if (!OperandsReady({&a, &b}, r))
        return;
    VResultFrames result(r);
    // Walks the whole trip rather than the overlap of the data spans. Indexing the operands by R's
    // count relies on the size check in OperandsReady.
    for (std::size_t i = 0; i < r.GetCount(); ++i)
    {
        const float x = a.GetItem(i);
        const float y = b.GetItem(i);
        result.Set(i, std::sqrt(x * x + y * y), AnyCorrupt({&a, &b}, i));
    }
    result.Commit(r);
}

void CalcGeoSum3(const VParameter& a, const VParameter& b, const VParameter& d, VParameter& r)
{
    if (!OperandsReady({&a, &b, &d}, r))
        return;
    VResultFrames result(r);
    for (std::size_t i = 0; i < r.GetCount(); ++i)
    {
        const float x = a.GetItem(i);
        const float y = b.GetItem(i);
        const float z = d.GetItem(i);
        // The last two operands are joined first and the first one is added after: 1, 2, 2 gives
        // the root of 8 and then 3. The work is in float, so another order of arguments may change
        // the last digits.
        const float across = std::sqrt(y * y + z * z);
        result.Set(i, std::sqrt(across * across + x * x), AnyCorrupt({&a, &b, &d}, i));
    }
    result.Commit(r);
}

void CalcCoalesce(const VParameter& a, const VParameter& b, VParameter& r)
{
    // The choice is made once for the whole trip, by whether an operand is loaded. A loaded first
    // operand wins even where its values are zero, and its gaps are not filled from the second.
    const VParameter* chosen = a.IsLoaded() ? &a : (b.IsLoaded() ? &b : nullptr);
    if (chosen == nullptr)
        return;
    CheckSameSize(chosen->GetCount(), r.GetCount());
    // Only values are copied; the chosen operand's corrupt flags are not passed on.
    VResultFrames result(r);
    for (std::size_t i = 0; i < r.GetCount(); ++i)
        result.SetValue(i, chosen->GetItem(i));
    result.Commit(r);
}

void CalcSpeed(const VAprinfo& aprinfo, VParameter& r, const VCoordinateParameter& c, double category)
{
    // Checked before the loaded test, so a category out of range is reported even when there is
    // nothing to compute.
    const auto code = static_cast<VSpeedCategory>(CheckedIntegerPart("SPEED", 1, category, 0, 65535));
    if (!aprinfo.IsLoaded() || !c.IsLoaded())
        return;
    CheckSameSize(c.GetCount(), r.GetCount());
    VResultFrames result(r);
    for (std::size_t i = 0; i < c.GetCount(); ++i)
        result.SetValue(i, aprinfo.GetSpeeds(c.GetItem(i)).GetSpeed(code));
    result.Commit(r);
}
