#include "calclib/aprinfo/aprinfo.h"

#include "baselib/math/trackformulas.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace {

// The gauge where no norm on straights is given, mm.
constexpr float DefaultWidth = 1520;
// The rail thread where no thread on straights is given.
constexpr std::int32_t DefaultThread = 1;

// Zero-line element types.
constexpr std::int32_t SectionWithoutCurves = 0;
constexpr std::int32_t Straight = 1;
constexpr std::int32_t CurveEnd = 2;
constexpr std::int32_t CircularPart = 3;
constexpr std::int32_t PartTransition = 4;

// A curve that an earlier completion added over a stretch without curves.
bool IsFiller(const VAprinfoBaseCurve& curve)
{
    return curve.isThere == 0 && curve.id == -1 && curve.label.empty();
}

// The number as a wide stream writes it by default.
std::wstring StreamNumber(double value)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// The bounds of the records in ascending order.
template <class T>
std::vector<lix::interval<double>> SortedBounds(const std::vector<T>& records)
{
    std::vector<lix::interval<double>> bounds;
    for (const T& record : records)
        bounds.emplace_back(record.base, record.end);
    std::sort(bounds.begin(), bounds.end(), [](const auto& left, const auto& right) {
        return left.begin < right.begin || (left.begin == right.begin && left.end < right.end);
    });
    return bounds;
}

// Fills the stretches of [a, b] between the curves with absent fillers and reports each pair of
// overlapping curves. The fillers of an earlier completion are dropped first and made anew, so a
// second completion gives the same list; `isDefault` stays when no filler changed.
template <class Curve>
std::vector<std::wstring> CompleteCurves(VAprinfoParameter<Curve>& list, double a, double b,
                                         const std::wstring& overlapText)
{
    std::vector<Curve> curves;
    std::vector<Curve> oldFillers;
    for (const Curve& curve : list.GetItems())
        (IsFiller(curve) ? oldFillers : curves).push_back(curve);

    std::vector<std::wstring> texts;
    std::vector<Curve> fillers;
    const auto fill = [&fillers](double base, double end) {
        Curve filler;
        filler.base = base;
        filler.end = end;
        fillers.push_back(filler);
    };
    if (curves.empty())
        fill(a, b);
    else
    {
        if (a < curves.front().base)
            fill(a, curves.front().base);
        for (std::size_t i = 1; i < curves.size(); ++i)
        {
            const double g = curves[i - 1].end;
            const double h = curves[i].base;
            if (g > h)
                texts.push_back(overlapText + StreamNumber(h) + L" - " + StreamNumber(g));
            else
                fill(g, h);
        }
        if (b > curves.back().end)
            fill(curves.back().end, b);
    }

    const bool isDefault = list.isDefault && SortedBounds(fillers) == SortedBounds(oldFillers);
    curves.insert(curves.end(), fillers.begin(), fillers.end());
    ReplaceRecords(list, curves);
    list.Sort();
    list.isDefault = isDefault;
    return texts;
}

// The type of element k (1 to m - 1) of a curve with m marks.
std::int32_t ElementType(std::size_t k, std::size_t m)
{
    if (k == 1 || k == m - 1)
        return CurveEnd;
    return k % 2 == 0 ? CircularPart : PartTransition;
}

// The element of a curve from the mark (x0, y0) to the mark (x1, y1), cut to [a, b] with its
// values on its line at the cuts; false when it lies outside (touching a or b counts as inside).
bool MakeElement(double x0, double y0, double x1, double y1, double a, double b, VAprinfoZLRecord& element)
{
    if (x0 > b || x1 < a)
        return false;
    element.base = x0;
    element.end = x1;
    element.value_base = y0;
    element.value_end = y1;
    if (a > x0)
    {
        element.value_base += (element.value_end - element.value_base) * (a - x0) / (x1 - x0);
        element.base = a;
    }
    if (x1 > b)
    {
        element.value_end -= (element.value_end - element.value_base) * (x1 - b) / (x1 - element.base);
        element.end = b;
    }
    return true;
}

// The value of the index record holding x, or `none`.
double ValueAt(const VAprinfoParameter<VAprinfoIndexRecord>& list, double x, double none)
{
    const std::int64_t index = list.FindIndex(x);
    return index < 0 ? none : list.GetItem(index).value;
}

// Overlapping neighbours of the sorted zero line meet at the middle of their overlap; each
// overlap is reported by its way coordinates.
void MeetOverlaps(VAprinfoParameter<VAprinfoZLRecord>& list, const VAprinfo& aprinfo, const std::wstring& text,
                  std::vector<std::wstring>& texts)
{
    for (std::uint64_t i = 1; i < list.GetCount(); ++i)
    {
        VAprinfoZLRecord& previous = list.GetItem(i - 1);
        VAprinfoZLRecord& current = list.GetItem(i);
        if (previous.end > current.base)
        {
            texts.push_back(text + WayCoordToString(aprinfo.GetRealCoord(current.base)) + L" - " +
                            WayCoordToString(aprinfo.GetRealCoord(previous.end)) + L"\n");
            const double middle = (current.base + previous.end) * 0.5;
            current.base = middle;
            previous.end = middle;
        }
    }
}

// The stretches of [a, b] that the sorted curve elements leave to straights: before the first,
// between the end of one curve and the start of the next (also of no length), after the last.
std::vector<lix::interval<double>> StraightGaps(const std::vector<VAprinfoZLRecord>& elements, double a, double b)
{
    std::vector<lix::interval<double>> gaps;
    if (a < elements.front().base)
        gaps.emplace_back(a, elements.front().base);
    for (std::size_t i = 1; i < elements.size(); ++i)
        if (elements[i - 1].zlType == CurveEnd && elements[i].zlType == CurveEnd)
            gaps.emplace_back(elements[i - 1].end, elements[i].base);
    if (b > elements.back().end)
        gaps.emplace_back(elements.back().end, b);
    return gaps;
}

VAprinfoZLRecord ConstantElement(double base, double end, std::int32_t zlType, double value)
{
    VAprinfoZLRecord element;
    element.base = base;
    element.end = end;
    element.zlType = zlType;
    element.value_base = value;
    element.value_end = value;
    return element;
}

// The level zero line over a straight: the norms on straights there, 0 without any.
void AddLevelStraight(VAprinfoParameter<VAprinfoZLRecord>& zeroLine, const VAprinfo& aprinfo,
                      const lix::interval<double>& gap, std::int32_t zlType)
{
    const auto norms = aprinfo.nlevelStraightList.GetRange(gap.begin, gap.end, true);
    if (norms.empty())
        zeroLine.Add(ConstantElement(gap.begin, gap.end, zlType, 0));
    for (const VAprinfoZLRecord& element : VAprinfoCurves::MakeZeroLineRecords(norms, zlType))
        zeroLine.Add(element);
}

// The gauge norms and rail threads over a straight, from the norms on straights there.
void AddPlanStraightNorms(VAprinfoCurves& curves, const VAprinfo& aprinfo, const lix::interval<double>& gap,
                          std::int32_t zlType)
{
    const auto widths = aprinfo.nwidthStraightList.GetRange(gap.begin, gap.end, true);
    if (widths.empty())
    {
        VAprinfoWidthRecord width;
        width.base = gap.begin;
        width.end = gap.end;
        width.zlType = zlType;
        width.width_begin = DefaultWidth;
        width.width_end = DefaultWidth;
        curves.widthList.Add(width);
    }
    for (const VAprinfoWidthRecord& width : VAprinfoCurves::MakeWidthRecords(widths, zlType))
        curves.widthList.Add(width);

    const auto threads = aprinfo.threadStraightList.GetRange(gap.begin, gap.end, true);
    if (threads.empty())
    {
        VAprinfoIndexRecord thread;
        thread.base = gap.begin;
        thread.end = gap.end;
        thread.value = DefaultThread;
        curves.threadList.Add(thread);
    }
    for (const VAprinfoIndexRecord& thread : threads)
        if (thread.base != thread.end)
            curves.threadList.Add(thread);
}

// The gauge and wear norms of element k (1 to m - 1) of a plan curve with m marks and at least
// one radius element, over the cut element. A curve with fewer radius elements than its marks
// need takes its last one for the missing ones.
VAprinfoWidthRecord MakeElementWidth(const VAprinfoPlanCurve& curve, std::size_t k, const VAprinfoZLRecord& element,
                                     const VAprinfo& aprinfo)
{
    const std::size_t m = curve.label.size();
    const auto part = [&curve](std::size_t f) -> const VAprinfoPlanRadius& {
        return curve.radius[std::min(f, curve.radius.size() - 1)];
    };
    VAprinfoWidthRecord width;
    width.base = element.base;
    width.end = element.end;
    width.zlType = element.zlType;
    double wear = 0;
    if (k == 1)
    {
        width.width_begin = static_cast<float>(ValueAt(aprinfo.nwidthStraightList, element.base, DefaultWidth));
        width.width_end = static_cast<float>(part(0).width);
        wear = part(0).wear;
    }
    else if (k == m - 1)
    {
        width.width_begin = static_cast<float>(curve.radius.back().width);
        width.width_end = static_cast<float>(ValueAt(aprinfo.nwidthStraightList, element.end, DefaultWidth));
        wear = curve.radius.back().wear;
    }
    else if (k % 2 == 0)
    {
        const VAprinfoPlanRadius& circular = part(k / 2 - 1);
        width.Radius = static_cast<float>(curve.orientation * circular.radius);
        width.width_begin = static_cast<float>(circular.width);
        width.width_end = static_cast<float>(circular.width);
        wear = circular.wear;
    }
    else
    {
        const VAprinfoPlanRadius& from = part((k - 1) / 2 - 1);
        const VAprinfoPlanRadius& to = part((k - 1) / 2);
        width.width_begin = static_cast<float>(from.width);
        width.width_end = static_cast<float>(to.width);
        wear = from.radius <= to.radius ? from.wear : to.wear;
    }
    width.wear_begin = static_cast<float>(wear);
    width.wear_end = static_cast<float>(wear);
    return width;
}

} // namespace

std::vector<std::wstring> VAprinfoCurves::CheckLevelOverlaps(double a, double b, const VAprinfo& aprinfo)
{
    std::vector<std::wstring> texts = CheckLevelCurveOverlaps(a, b);
    const std::vector<std::wstring> zeroLineTexts = CheckLevelZeroLineOverlaps(a, b, aprinfo);
    texts.insert(texts.end(), zeroLineTexts.begin(), zeroLineTexts.end());
    return texts;
}

std::vector<std::wstring> VAprinfoCurves::CheckPlanOverlaps(double a, double b, const VAprinfo& aprinfo)
{
    std::vector<std::wstring> texts = CheckPlanCurveOverlaps(a, b);
    const std::vector<std::wstring> zeroLineTexts = CheckPlanZeroLineOverlaps(a, b, aprinfo);
    texts.insert(texts.end(), zeroLineTexts.begin(), zeroLineTexts.end());
    return texts;
}

std::vector<std::wstring> VAprinfoCurves::CheckLevelCurveOverlaps(double a, double b)
{
    return CompleteCurves(curveLevelList, a, b, L"Перекрывающиеся кривые на уровне на участке ");
}

std::vector<std::wstring> VAprinfoCurves::CheckPlanCurveOverlaps(double a, double b)
{
    return CompleteCurves(curvePlanList, a, b, L"Перекрывающиеся кривые на плане на участке ");
}

std::vector<std::wstring> VAprinfoCurves::CheckLevelZeroLineOverlaps(double a, double b, const VAprinfo& aprinfo)
{
    std::vector<std::wstring> texts;
    zlLevelList.Clear();
    for (const VAprinfoLevelCurve& curve : curveLevelList.GetItems())
    {
        const std::size_t m = curve.label.size();
        if (curve.isThere == 0 || m < 2)
            continue;
        for (std::size_t k = 1; k < m; ++k)
        {
            const VAprinfoCrvLabel& from = curve.label[k - 1];
            const VAprinfoCrvLabel& to = curve.label[k];
            // The ends of a curve meet the norm of the straight beside them.
            const double y0 = k == 1 ? ValueAt(aprinfo.nlevelStraightList, from.coord, 0) : from.value;
            const double y1 = k == m - 1 ? ValueAt(aprinfo.nlevelStraightList, to.coord, 0) : to.value;
            VAprinfoZLRecord element;
            if (!MakeElement(from.coord, y0, to.coord, y1, a, b, element))
                continue;
            element.zlType = ElementType(k, m);
            zlLevelList.Add(element);
        }
    }
    zlLevelList.Sort();
    MeetOverlaps(zlLevelList, aprinfo, L"Перекрывающиеся элементы паспортной линии на уровне в районе ", texts);

    if (zlLevelList.GetCount() == 0)
        AddLevelStraight(zlLevelList, aprinfo, {a, b}, SectionWithoutCurves);
    else
        for (const lix::interval<double>& gap : StraightGaps(zlLevelList.GetItems(), a, b))
            AddLevelStraight(zlLevelList, aprinfo, gap, Straight);
    zlLevelList.Sort();

    // Whatever is left between neighbours is bridged linearly.
    std::vector<VAprinfoZLRecord> connectors;
    const std::vector<VAprinfoZLRecord>& elements = zlLevelList.GetItems();
    for (std::size_t i = 1; i < elements.size(); ++i)
    {
        if (elements[i - 1].end < elements[i].base)
        {
            VAprinfoZLRecord connector = ConstantElement(elements[i - 1].end, elements[i].base, Straight,
                                                         elements[i - 1].value_end);
            connector.value_end = elements[i].value_base;
            connectors.push_back(connector);
        }
    }
    for (const VAprinfoZLRecord& connector : connectors)
        zlLevelList.Add(connector);
    zlLevelList.Sort();
    return texts;
}

std::vector<std::wstring> VAprinfoCurves::CheckPlanZeroLineOverlaps(double a, double b, const VAprinfo& aprinfo)
{
    std::vector<std::wstring> texts;
    zlPlanList.Clear();
    zlRichList.Clear();
    widthList.Clear();
    threadList.Clear();
    for (const VAprinfoPlanCurve& curve : curvePlanList.GetItems())
    {
        const std::size_t m = curve.label.size();
        if (curve.isThere == 0 || m < 1 || curve.radius.empty())
            continue;
        for (std::size_t k = 1; k < m; ++k)
        {
            const VAprinfoCrvLabel& from = curve.label[k - 1];
            const VAprinfoCrvLabel& to = curve.label[k];
            VAprinfoZLRecord element;
            if (!MakeElement(from.coord, from.value, to.coord, to.value, a, b, element))
                continue;
            element.zlType = ElementType(k, m);
            VAprinfoZLRecord rich = element;
            rich.value_base = CurvatureToRich(element.value_base);
            rich.value_end = CurvatureToRich(element.value_end);
            zlPlanList.Add(element);
            zlRichList.Add(rich);
            widthList.Add(MakeElementWidth(curve, k, element, aprinfo));
        }
        VAprinfoIndexRecord thread;
        thread.base = curve.base;
        thread.end = curve.end;
        thread.value = -curve.orientation;
        threadList.Add(thread);
    }
    zlPlanList.Sort();
    zlRichList.Sort();
    widthList.Sort();
    threadList.Sort();
    MeetOverlaps(zlPlanList, aprinfo, L"Перекрывающиеся элементы паспортной линии на плане в районе ", texts);

    if (zlPlanList.GetCount() == 0)
    {
        zlPlanList.Add(ConstantElement(a, b, SectionWithoutCurves, 0));
        zlRichList.Add(ConstantElement(a, b, SectionWithoutCurves, 0));
        AddPlanStraightNorms(*this, aprinfo, {a, b}, SectionWithoutCurves);
        widthList.isDefault = true;
        threadList.isDefault = true;
    }
    else
    {
        for (const lix::interval<double>& gap : StraightGaps(zlPlanList.GetItems(), a, b))
        {
            zlPlanList.Add(ConstantElement(gap.begin, gap.end, Straight, 0));
            zlRichList.Add(ConstantElement(gap.begin, gap.end, Straight, 0));
            AddPlanStraightNorms(*this, aprinfo, gap, Straight);
        }
    }
    zlPlanList.Sort();
    zlRichList.Sort();
    widthList.Sort();
    threadList.Sort();
    return texts;
}

std::vector<VAprinfoZLRecord> VAprinfoCurves::MakeZeroLineRecords(const std::vector<VAprinfoIndexRecord>& records,
                                                                  std::int32_t zlType)
{
    std::vector<VAprinfoZLRecord> elements;
    for (const VAprinfoIndexRecord& record : records)
        elements.push_back(ConstantElement(record.base, record.end, zlType, record.value));
    return elements;
}

std::vector<VAprinfoWidthRecord> VAprinfoCurves::MakeWidthRecords(const std::vector<VAprinfoIndexRecord>& records,
                                                                  std::int32_t zlType)
{
    std::vector<VAprinfoWidthRecord> widths;
    const std::vector<VAprinfoProfilePoint> points = GetRampProfile(records);
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        VAprinfoWidthRecord width;
        width.base = points[i - 1].coord;
        width.end = points[i].coord;
        width.zlType = zlType;
        width.width_begin = static_cast<float>(points[i - 1].value);
        width.width_end = static_cast<float>(points[i].value);
        widths.push_back(width);
    }
    return widths;
}
