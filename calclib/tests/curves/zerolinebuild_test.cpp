#include "calclib/curves/zeroline.h"

#include "baselib/tests/fixtures/waituntil.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/uninitialised.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VPoints = VZeroLineTraits::VPoints;
using VSamples = VZeroLineTraits::VSamples;

// A working level line: end points only, level traits, the passport elements given.
VZeroLine LevelLine(const std::vector<VZeroLine::VElement>& main = {},
                    const std::vector<VZeroLine::VElement>& additional = {},
                    std::shared_ptr<VZeroLineTraits> traits = std::make_shared<VZeroLineTraitsLevel>())
{
    VZeroLine line(std::vector<VAprinfoLevelCurve>{}, std::vector<VAprinfoPlanCurve>{}, std::move(traits));
    for (const VZeroLine::VElement& element : main)
        line.AddMainElement(element);
    for (const VZeroLine::VElement& element : additional)
        line.AddAdditionalElement(element);
    return line;
}

// The polyline's value at x, 0 outside it.
double ValueAt(const VZeroLine::VElement& shape, double x)
{
    for (std::size_t i = 1; i < shape.size(); ++i)
        if (shape[i - 1].x <= x && x <= shape[i].x && shape[i - 1].x < shape[i].x)
            return shape[i - 1].value +
                   (shape[i].value - shape[i - 1].value) * (x - shape[i - 1].x) / (shape[i].x - shape[i - 1].x);
    return 0;
}

// A sample per metre over [from, to] on the shape.
VSamples SamplesOf(const VZeroLine::VElement& shape, double from, double to)
{
    VSamples samples;
    for (double x = from; x <= to; x += 1)
        samples.push_back({x, ValueAt(shape, x)});
    return samples;
}

// The level curve: 50 m at 0, a 30 m ramp to 100 mm, 100 m at 100, a 30 m ramp down, 50 m at 0.
const VZeroLine::VElement Curve{{50, 0}, {80, 100}, {180, 100}, {210, 0}};

// Everything a build takes from the samples: both sample lists, the sides of the samples, and
// frames whose DPP count is 4 per metre.
VZeroLineBuildInput InputOf(const VSamples& samples)
{
    VZeroLineBuildInput input;
    input.initialSamples = samples;
    input.fitSamples = samples;
    for (const point_t& sample : samples)
    {
        input.directions.push_back({sample.x, double((sample.value > 0) - (sample.value < 0))});
        input.dppCounts.push_back({sample.x, 4 * sample.x});
    }
    input.speeds = VSpeeds(120, 80);
    return input;
}

std::vector<point_t> PointsOf(const VZeroLine& line)
{
    std::vector<point_t> points;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        points.push_back(line.GetPoint(i));
    return points;
}

// The log line that begins with the text, empty when none.
std::wstring LineStarting(const VDebugLogCapture& log, const std::wstring& begin)
{
    for (const std::wstring& line : log.Lines())
        if (line.starts_with(begin))
            return line;
    return {};
}

std::size_t CountContaining(const VDebugLogCapture& log, const std::wstring& part)
{
    const std::vector<std::wstring> lines = log.Lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
}

// An element 0, 10, ..., 10, 0 of `count` points, 10 m apart from x.
VPoints Element(double x, std::size_t count)
{
    VPoints points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({x + 10.0 * double(i), i == 0 || i + 1 == count ? 0.0 : 10.0});
    return points;
}

// Level traits whose simplification fails in the automatic variant (no passport) or in the
// passport variants; the first failure waits (within a bound) until another variant is running,
// which goes on only after it, so that a variant is still running when one fails. They count the
// calls still running.
class VFailingTraits : public VZeroLineTraitsLevel
{
public:
    explicit VFailingTraits(bool failWithPassport) : failWithPassport(failWithPassport) {}

    bool Simplify(VPoints& points, const VSamples& curvatures, const VSpeeds& speeds, const VPoints& passport,
                  bool skipRadiusChecks) const override
    {
        if (passport.empty() != failWithPassport)
        {
            // Where the other variants reach their simplification only later (the repository's
            // fit may finish without one), the failure goes on alone after the bound: what the
            // case checks is that the build waits for every variant still running.
            if (!failed)
                WaitUntil([this] { return running.load() > 0; }, std::chrono::seconds(2));
            failed = true;
            throw std::runtime_error("Сбой варианта нулевой линии");
        }
        ++running;
        EXPECT_TRUE(WaitUntil([this] { return failed.load(); })) << "no variant failed";
        const bool edited = VZeroLineTraitsLevel::Simplify(points, curvatures, speeds, passport, skipRadiusChecks);
        --running;
        return edited;
    }

    mutable std::atomic<int> running{0};

private:
    bool failWithPassport;
    mutable std::atomic<bool> failed{false};
};

} // namespace

TEST(ZeroLineBuild, AutomaticMarkingOfALevelCurve)
{
    VZeroLine line = LevelLine({Curve});
    VZeroLineBuildInput input = InputOf(SamplesOf(Curve, 0, 260));
    input.useRepository = false;
    const VDebugLogCapture log;
    const VPoints built = line.Build(input);

    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(built[0].value, 0);
    EXPECT_EQ(built[3].value, 0);
    EXPECT_NEAR(built[1].value, 100, 2);
    EXPECT_EQ(built[1].value, built[2].value);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(built[i].x, Curve[i].x, 3) << i;

    // The line holds the element between its end points, each point tagged by its frame.
    ASSERT_EQ(line.GetPointCount(), 6u);
    for (std::uint64_t i = 1; i < 5; ++i)
    {
        EXPECT_EQ(line.GetPoint(i), built[i - 1]);
        EXPECT_NEAR(line.GetPointTag(i), 4 * built[i - 1].x, 2);
    }

    // Only the automatic variant ran, and it was chosen.
    const std::vector<std::wstring> lines = log.Lines();
    const auto variants = std::find(lines.begin(), lines.end(), L"Варианты:");
    ASSERT_NE(variants, lines.end());
    ASSERT_LT(variants + 2, lines.end());
    EXPECT_TRUE(variants[1].starts_with(L" aвторазметка : 4/")) << variants[1];
    EXPECT_EQ(variants[2], L"Использован источник данных - aвторазметка");
    EXPECT_EQ(CountContaining(log, L"репозиторий"), 0u);
}

TEST(ZeroLineBuild, SameLineOnEveryRun)
{
    const VZeroLine::VElement passport{{40, 0}, {75, 90}, {190, 90}, {220, 0}};
    const VZeroLineBuildInput input = InputOf(SamplesOf(Curve, 0, 260));
    VZeroLine first = LevelLine({passport}, {passport});
    first.Build(input);
    ASSERT_TRUE(first.HasPoints());
    for (int run = 0; run < 5; ++run)
    {
        VZeroLine again = LevelLine({passport}, {passport});
        again.Build(input);
        EXPECT_EQ(PointsOf(again), PointsOf(first)) << run;
    }
}

TEST(ZeroLineBuild, VariantsTakenByUseRepositoryAndSwitchInRange)
{
    const VZeroLine::VElement passport{{50, 0}, {80, 100}, {180, 100}, {210, 0}};
    struct VCase
    {
        bool useRepository;
        bool switchInRange;
        std::size_t mainLines;
        std::size_t additionalLines;
    };
    for (const VCase& c : {VCase{false, false, 0, 0}, VCase{true, true, 1, 0}, VCase{true, false, 1, 1}})
    {
        VZeroLine line = LevelLine({passport}, {passport});
        VZeroLineBuildInput input = InputOf(SamplesOf(Curve, 0, 260));
        input.useRepository = c.useRepository;
        input.switchInRange = c.switchInRange;
        const VDebugLogCapture log;
        line.Build(input);
        EXPECT_EQ(CountContaining(log, L" aвторазметка : "), 1u) << c.useRepository << c.switchInRange;
        EXPECT_EQ(CountContaining(log, L" основной репозиторий : "), c.mainLines)
            << c.useRepository << c.switchInRange;
        EXPECT_EQ(CountContaining(log, L" дополнительный репозиторий : "), c.additionalLines)
            << c.useRepository << c.switchInRange;
        EXPECT_TRUE(line.HasPoints());
    }
}

TEST(ZeroLineBuild, PassportPriorityInTheChoice)
{
    const VNormOptions loaded(L"УТН-436/р");
    struct VCase
    {
        const wchar_t* priority;
        double automaticCost;
        double passportCost;
        bool switchInRange;
        int chosen;
        const wchar_t* passportLine;
    };
    const VCase cases[] = {
        {L"высокий", 1.5, 2.0, false, ZERO_LINE_MAIN_REPOSITORY, L" основной репозиторий : 40/0.2"},
        {L"нет", 1.5, 2.0, false, ZERO_LINE_AUTOMATIC, L" основной репозиторий : 40/2"},
        {L"нет", 1.5, 1.5, false, ZERO_LINE_AUTOMATIC, L" основной репозиторий : 40/1.5"},
        {L"высокий", 1.5, 2.0, true, ZERO_LINE_AUTOMATIC, L" основной репозиторий : 40/2"},
    };
    for (const VCase& c : cases)
    {
        const VScopedDetectOption priority(L"PASSPORT_PRIORITY", c.priority);
        VZeroLineVariants variants;
        variants[ZERO_LINE_AUTOMATIC] = {Element(0, 60), c.automaticCost};
        variants[ZERO_LINE_MAIN_REPOSITORY] = {Element(1000, 40), c.passportCost};
        VZeroLine line = LevelLine();
        const VDebugLogCapture log;
        const VPoints chosen = line.ChooseVariant(variants, {}, c.switchInRange);

        EXPECT_EQ(chosen, variants[c.chosen].points) << c.priority << c.passportCost;
        EXPECT_EQ(line.GetPointCount(), chosen.size() + 2);
        EXPECT_EQ(LineStarting(log, L" основной репозиторий : "), c.passportLine);
        EXPECT_EQ(CountContaining(log, L"Паспорт имеет приоритет."), c.switchInRange ? 0u : 1u);
    }
}

TEST(ZeroLineBuild, PassportPriorityNeedsLoadedOptions)
{
    const bool wasLoaded = VNormOptions::Detect().IsLoaded();
    VNormOptions::Detect().SetLoaded(false);
    VZeroLineVariants variants;
    variants[ZERO_LINE_AUTOMATIC] = {Element(0, 6), 1};
    variants[ZERO_LINE_MAIN_REPOSITORY] = {Element(0, 4), 1};
    VZeroLine line = LevelLine();
    ExpectNotInitialised("VDetectOptions", [&] { line.ChooseVariant(variants, {}, false); });
    EXPECT_FALSE(line.HasPoints());
    VNormOptions::Detect().SetLoaded(wasLoaded);

    // No variant: nothing merged, only the list of variants in the log.
    const VDebugLogCapture log;
    EXPECT_TRUE(line.ChooseVariant({}, {}, false).empty());
    EXPECT_FALSE(line.HasPoints());
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{L"Варианты:"});
}

TEST(ZeroLineBuild, PassportElementsPlacedOnTheSamples)
{
    // The data span 120..330; the samples lie on the passport element as it should be placed, so
    // the fit keeps it there.
    struct VCase
    {
        const char* name;
        VZeroLine::VElement passport;
        VZeroLine::VElement placed;
    };
    const VCase cases[] = {
        // Shorter than the data: moved by 20, its start onto the data's start (30 from the end).
        {"shifted", {{100, 0}, {150, 50}, {250, 50}, {300, 0}}, {{120, 0}, {170, 50}, {270, 50}, {320, 0}}},
        // Longer than the data: stretched onto it.
        {"mapped", {{80, 0}, {145, 50}, {275, 50}, {340, 0}},
         {{120, 0}, {120 + 65 * 210 / 260.0, 50}, {120 + 195 * 210 / 260.0, 50}, {330, 0}}},
        // Within the data: left as it is.
        {"kept", {{150, 0}, {180, 50}, {260, 50}, {300, 0}}, {{150, 0}, {180, 50}, {260, 50}, {300, 0}}},
    };
    for (const VCase& c : cases)
    {
        VZeroLineBuildInput input = InputOf(SamplesOf(c.placed, 120, 330));
        // Too few samples to mark the curve automatically.
        input.initialSamples.clear();
        for (double x = 120; x <= 330; x += 30)
            input.initialSamples.push_back({x, ValueAt(c.placed, x)});

        VZeroLine line = LevelLine({c.passport});
        const VDebugLogCapture log;
        const VPoints built = line.Build(input);
        EXPECT_EQ(LineStarting(log, L"Использован источник данных - "),
                  L"Использован источник данных - основной репозиторий")
            << c.name;
        ASSERT_EQ(built.size(), 4u) << c.name;
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(built[i].x, c.placed[i].x, 0.5) << c.name << i;
            EXPECT_NEAR(built[i].value, c.placed[i].value, 0.5) << c.name << i;
        }
    }
}

TEST(ZeroLineBuild, PassportElementsNotEndingAtZeroAreRefused)
{
    const VZeroLine::VElement bad{{50, 10}, {80, 100}, {180, 100}, {210, 0}};
    const VZeroLine::VElement good{{50, 0}, {80, 100}, {180, 100}, {210, 0}};
    struct VCase
    {
        std::vector<VZeroLine::VElement> main;
        std::vector<VZeroLine::VElement> additional;
        const wchar_t* message;
        std::size_t passportVariants;
    };
    const VCase cases[] = {
        {{bad}, {}, L"Точки в основном репозитории не удовлетворяют необходимым условиям.", 0},
        {{good}, {bad}, L"Точки в дополнительном репозитории не удовлетворяют необходимым условиям.", 1},
    };
    for (const VCase& c : cases)
    {
        VZeroLine line = LevelLine(c.main, c.additional);
        const VDebugLogCapture log;
        line.Build(InputOf(SamplesOf(Curve, 0, 260)));
        EXPECT_TRUE(log.Contains(c.message)) << c.passportVariants;
        EXPECT_EQ(CountContaining(log, L" репозиторий : "), c.passportVariants);
        EXPECT_EQ(line.GetPointCount(), 6u);
    }
}

TEST(ZeroLineBuild, MergeElementMeetsTheLineHalfway)
{
    VZeroLine line = LevelLine();
    line.MergeElement({{800, 0}, {850, 40}, {950, 40}, {1000, 0}});
    line.SetPointTag(1000, 4000);

    // Three points are no element.
    line.MergeElement({{1200, 0}, {1210, 5}, {1220, 0}});
    EXPECT_EQ(line.GetPointCount(), 6u);

    line.MergeElement({{1100, 30}, {950, 0}, {1150, 0}, {980, 30}});
    ASSERT_EQ(line.GetPointCount(), 10u);
    EXPECT_EQ(line.GetPoint(4), (point_t{975, 0}));
    EXPECT_EQ(line.GetPoint(6), (point_t{987.5, 0}));
    EXPECT_EQ(line.GetPointTag(6), 4000);
    EXPECT_EQ(line.GetPoint(8), (point_t{1150, 0}));
}

TEST(ZeroLineBuild, MergedElementsAreStoredWhole)
{
    // Frames every metre with a DPP count of 4 per metre.
    VSamples frames;
    for (double x = 700; x <= 1300; x += 1)
        frames.push_back({x, 4 * x});
    VZeroLine line = LevelLine();
    line.ChooseVariant({{ZERO_LINE_AUTOMATIC, {{{800, 0}, {850, 40}, {950, 40}, {1000, 0}}, 1}}}, frames, false);
    line.ChooseVariant({{ZERO_LINE_AUTOMATIC, {{{950, 0}, {980, 30}, {1100, 30}, {1150, 0}}, 1}}}, frames, false);
    ASSERT_EQ(line.GetPointCount(), 10u);

    // The points that met halfway carry their frames' counts: no point is left out when stored,
    // and the stored points stay in frame order. The old end at 987.5 lies between two frames and
    // takes the first.
    line.CoordinatesToDpp();
    ASSERT_EQ(line.GetPointCount(), 10u);
    const std::vector<double> stored = {0, 3200, 3400, 3800, 3900, 3920, 3948, 4400, 4600, 0};
    std::vector<double> dpp;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        dpp.push_back(line.GetPoint(i).x);
    EXPECT_EQ(dpp, stored);
}

TEST(ZeroLineBuild, FailedVariantIsLeftOut)
{
    struct VCase
    {
        bool failWithPassport;
        const wchar_t* used;
    };
    const VZeroLine::VElement passport{{50, 0}, {80, 100}, {180, 100}, {210, 0}};
    for (const VCase& c : {VCase{false, L"основной репозиторий"}, VCase{true, L"aвторазметка"}})
    {
        const auto traits = std::make_shared<VFailingTraits>(c.failWithPassport);
        VZeroLine line = LevelLine({passport}, {}, traits);
        const VDebugLogCapture log;
        EXPECT_NO_THROW(line.Build(InputOf(SamplesOf(Curve, 0, 260))));
        // The failure did not cut the wait short: no variant is still running.
        EXPECT_EQ(traits->running, 0);
        EXPECT_TRUE(log.Contains(L"Сбой варианта нулевой линии")) << c.used;
        EXPECT_EQ(LineStarting(log, L"Использован источник данных - "),
                  std::wstring(L"Использован источник данных - ") + c.used);
        EXPECT_EQ(line.GetPointCount(), 6u);
    }
}
