/*
 * Checks the phasing of measurement channels: finding by correlation how many frames a channel is
 * off its reference, and moving it back. Synthetic trips with a known delay are written and opened
 * as a data set. A VVerifyParameter computes, quickly at shift 0 or in full over many shifts;
 * Apply then moves the values in memory, flags the frames left without data and adds a history
 * record. VVerifyFileList builds the checks from the data set's options, computes the marked ones
 * and saves. The trip file stays as it was until a save succeeds.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/progressrecorder.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/corrections/verifyfilelist.h"
#include "uilib/corrections/verifyparameter.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Stands in for a coefficient when there was nothing to pair or the paired values did not vary.
const std::wstring NO_DATA = L"Нет данных для расчёта корреляции";

// A trip without curves whose plan channels measure the curvature's noise, so that a channel
// correlates sharply with the curvature at the frames it was recorded late by.
VSyntheticTripSpec PlanTrip(std::size_t frames)
{
    VSyntheticTripSpec spec;
    // The length is set from the frame count, 4000 frames being 1000 m at 0.25 m, because the
    // tests reason in frames.
    spec.length = double(frames) * syntheticFrameStep;
    // PPR_WIDTH is not among the codes, so a check that involves it finds no data to load.
    spec.codes = {ABS_COORD, SPEED, KURS, LEVEL, CURV, WIDTH, WIDTH_FRONT, WIDTH_BACK, RICH_LEFT, RICH_RIGHT,
                  CORRUPT_BLOCK};
    spec.planChannelsAgree = true;
    spec.gaugeChannelsAgree = true;
    // A trip of a way holds its a-priori block.
    spec.aprinfoBlocks = {10};
    return spec;
}

// Pearson's coefficient of x[i] and y[i + shift] over frames 500 to n - 501, in two passes:
// the figure the texts are checked against.
double Pearson(const VParameter& x, const VParameter& y, int shift)
{
    // Needs more than 1000 frames, because the means divide by the number of pairs, and a shift
    // from -500 to 500, which keeps i + shift inside the channel. With 4000 frames, x runs over
    // frames 500 to 3499 at any shift, 3000 pairs. Corrupt flags are not looked at, so it fits
    // channels that have none in this range.
    const std::size_t n = x.GetCount();
    std::vector<std::pair<double, double>> pairs;
    for (std::size_t i = 500; i + 500 < n; ++i)
        pairs.emplace_back(x.GetItem(i), y.GetItem(std::size_t(std::int64_t(i) + shift)));
    double meanX = 0;
    double meanY = 0;
    for (const auto& [a, b] : pairs)
    {
        meanX += a;
        meanY += b;
    }
    meanX /= double(pairs.size());
    meanY /= double(pairs.size());
    double xy = 0;
    double xx = 0;
    double yy = 0;
    for (const auto& [a, b] : pairs)
    {
        xy += (a - meanX) * (b - meanY);
        xx += (a - meanX) * (a - meanX);
        yy += (b - meanY) * (b - meanY);
    }
    // A channel that does not vary would make this 0 / 0.
    return xy / std::sqrt(xx * yy);
}

// Formats one number for comparison with the check's texts; the pattern must take exactly one
// double. The longest pattern used here gives 47 characters with a minus sign, which fits the 64
// of the buffer.
std::wstring Fixed(const wchar_t* pattern, double value)
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, pattern, value);
    return buffer;
}

// By index: 0 is the coefficient at shift 0, 1 the recommended shift, 2 the coefficient that shift
// would give. A check holds these until it is computed, and the tests use single entries for the
// texts a call must leave alone.
const std::vector<std::wstring> INITIAL_TEXTS = {L"Коэффициент корреляции не посчитан",
                                                 L"Рекомендуемый сдвиг: не посчитан",
                                                 L"Потенциальный коэффициент корреляции: не посчитан"};

class PhasingTest : public VTestFolder
{
protected:
    // Writes the trip and opens it; the checks share the returned data set. Tests that open
    // several trips pass a name for each, so that one case does not write over another's file.
    boost::shared_ptr<VDataSet> Open(const VSyntheticTripSpec& spec, const std::string& name = "trip.t6f")
    {
        WriteSyntheticTrip(Path(name), spec);
        auto dataSet = boost::make_shared<VDataSet>();
        EXPECT_TRUE(dataSet->Open(VFileName(Path(name)), 2)) << dataSet->GetLastError();
        return dataSet;
    }
};

} // namespace

// Constructing the check loads both channels, the coordinate and the corrupt flags. The status
// starts as passed with nothing computed, so the status alone does not tell a finished check:
// NeedsComputing does.
TEST_F(PhasingTest, ANewCheckIsNamedAfterItsChannelsAndLoadsThem)
{
    const auto dataSet = Open(PlanTrip(4000));
    const VVerifyParameter check(RICH_LEFT, CURV, dataSet, 0);
    EXPECT_EQ(check.GetName(), L"Фазировка параметра 'Рихтовка левая' относительно 'Кривизна'");
    // Variant 0 moves the checked channel against the reference; variant 1 moves the reference,
    // and its name swaps the two.
    EXPECT_EQ(check.GetVariantName(0), check.GetName());
    EXPECT_EQ(check.GetVariantName(1), L"Фазировка параметра 'Кривизна' относительно 'Рихтовка левая'");
    EXPECT_EQ(check.GetTexts(), INITIAL_TEXTS);
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_PASSED);
    EXPECT_FALSE(check.IsShiftAvailable());
    EXPECT_TRUE(check.NeedsComputing());
    EXPECT_EQ(check.GetZeroShiftCoefficient(), 0);
    EXPECT_EQ(check.GetBestCoefficient(), 0);
    EXPECT_EQ(check.GetBestShift(), 0);
    EXPECT_EQ(check.GetBestShiftMetres(), 0);
    for (std::int32_t code : {RICH_LEFT, CURV, ABS_COORD, CORRUPT})
        EXPECT_TRUE(dataSet->IsLoaded(code)) << code;
}

// A plan channel recorded 7 frames late is shifted back by 7 frames (1.75 m at 0.25 m a frame).
TEST_F(PhasingTest, ADelayedChannelIsShiftedIntoPhase)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    spec.channelDelays = {{RICH_LEFT, 7}};
    const auto dataSet = Open(spec);
    VVerifyParameter check(RICH_LEFT, CURV, dataSet, 0);
    // These refer into the data set, so after Apply they show the moved values.
    const VParameter& rich = dataSet->GetParameter(RICH_LEFT);
    const VParameter& curv = dataSet->GetParameter(CURV);
    const double zero = Pearson(rich, curv, 0);
    // At frame i the late channel holds what the curvature holds at i - 7, so x[i] pairs best with
    // y[i - 7] and the shift is -7.
    const double best = Pearson(rich, curv, -7);

    const auto progress = std::make_shared<VProgressRecorder>();
    check.Compute(progress, true);
    EXPECT_EQ(check.GetBestShift(), -7);
    // 7 * 0.25 = 1.75 m. The text rounds it to whole metres, -2, and the history record to one
    // decimal, -1.8.
    EXPECT_EQ(check.GetBestShiftMetres(), -1.75);
    EXPECT_EQ(check.GetTexts(), (std::vector<std::wstring>{INITIAL_TEXTS[0], L"Рекомендуемый сдвиг: -7 кадров (-2 м)",
                                                           Fixed(L"Потенциальный коэффициент корреляции = %.4f", best)}));
    EXPECT_NEAR(check.GetBestCoefficient(), best, 1e-9);
    EXPECT_NEAR(check.GetZeroShiftCoefficient(), zero, 1e-9);
    // Asks for a clear gap between the two coefficients, so that the shift found is no accident of
    // the noise.
    EXPECT_GT(best, zero + 0.05);
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_WARNING);
    EXPECT_TRUE(check.IsShiftAvailable());
    EXPECT_FALSE(check.NeedsComputing());
    EXPECT_EQ(check.GetComment(),
              Fixed(L"стар. корр.:%.2f", zero) + Fixed(L"/нов. корр.:%.2f", best) + L"(Рекомендуемый сдвиг: -7 кадров (-2 м))");
    EXPECT_EQ(progress->calls, (std::vector<std::wstring>{L"Message 0 " + check.GetName(), L"Message 0 Завершение расчета"}));
    // Computing reads the channels and changes nothing; moving them is left to Apply.
    EXPECT_FALSE(dataSet->IsChanged(RICH_LEFT));

    // A copy, because Apply changes the very values that rich refers to.
    const std::vector<float> before(rich.GetValues().begin(), rich.GetValues().end());
    const std::size_t n = before.size();
    progress->calls.clear();
    ASSERT_TRUE(check.Apply(progress));
    EXPECT_EQ(progress->calls, (std::vector<std::wstring>{L"Message 0 " + check.GetName()}));
    // Of 4000 frames, frame 3992 still takes a real value, that of the last frame 3999; frames
    // 3993 to 3999 have none to take.
    for (std::size_t i = 0; i < n; ++i)
    {
        // Frame i takes frame i + 7; the last 7 frames keep the old last value and are flagged.
        EXPECT_EQ(rich.GetItem(i), before[std::min(i + 7, n - 1)]) << i;
        EXPECT_EQ(rich.IsCorrupt(i), i >= n - 7) << i;
    }
    EXPECT_TRUE(dataSet->IsChanged(RICH_LEFT));
    // The corrupt flags are a channel of their own and change along with the moved one, while the
    // reference is untouched.
    EXPECT_TRUE(dataSet->IsChanged(CORRUPT));
    EXPECT_FALSE(dataSet->IsChanged(CURV));
    const VHistory& history = dataSet->GetHistory();
    ASSERT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(history.GetItem(0).text,
              L"Фазировка параметра 'Рихтовка левая' относительно 'Кривизна': -7 кадров (-1.8 метров)");
    EXPECT_EQ(check.GetTexts(), (std::vector<std::wstring>{INITIAL_TEXTS[0], L"Проведена фазировка",
                                                           L"Потенциальный коэффициент корреляции макс."}));
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_PASSED);
    EXPECT_FALSE(check.IsShiftAvailable());
    EXPECT_TRUE(check.NeedsComputing());
    // An applied shift is used up. If a second Apply went through, the channel would move by 14
    // frames in all.
    EXPECT_FALSE(check.Apply(progress)) << "nothing left to apply";
    EXPECT_EQ(history.GetCount(), 1u);

    // The quick computation on the shifted channel: the fourth text, then only the status.
    const double shifted = Pearson(rich, curv, 0);
    EXPECT_GT(shifted, zero + 0.05);
    // With false, just the coefficient at shift 0 is computed. That gives no verdict on the phase,
    // so the status becomes not computed and the check goes on asking for a computation.
    check.Compute(nullptr, false);
    const std::vector<std::wstring> four = {INITIAL_TEXTS[0], L"Проведена фазировка",
                                            L"Потенциальный коэффициент корреляции макс.",
                                            Fixed(L"Новый коэффициент корреляции = %.4f", shifted)};
    EXPECT_EQ(check.GetTexts(), four);
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_NOT_COMPUTED);
    EXPECT_TRUE(check.NeedsComputing());
    // A repeat must not add a fifth line.
    check.Compute(nullptr, false);
    EXPECT_EQ(check.GetTexts(), four);
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_NOT_COMPUTED);

    // A search over the shifted data finds it in phase.
    check.Compute(nullptr, true);
    EXPECT_EQ(check.GetBestShift(), 0);
    EXPECT_EQ(check.GetTexts()[1], L"Фазировка не требуется");
}

// Variant 1 moves the reference the opposite way.
TEST_F(PhasingTest, VariantOneMovesTheReference)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    spec.channelDelays = {{RICH_LEFT, 7}};
    const auto dataSet = Open(spec);
    VVerifyParameter check(RICH_LEFT, CURV, dataSet, 1);
    const VParameter& curv = dataSet->GetParameter(CURV);
    const std::vector<float> before(curv.GetValues().begin(), curv.GetValues().end());
    check.Compute(nullptr, true);
    // The search does not depend on the variant and still finds -7; the sign turns round when the
    // reference is the one moved.
    ASSERT_EQ(check.GetBestShift(), -7);
    ASSERT_TRUE(check.Apply(nullptr));
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        // Frame 7 takes frame 0. Frames 0 to 6 have nothing to take, so they keep the old first
        // value and are flagged, here at the start of the channel and not at its end.
        EXPECT_EQ(curv.GetItem(i), before[i < 7 ? 0 : i - 7]) << i;
        EXPECT_EQ(curv.IsCorrupt(i), i < 7) << i;
    }
    EXPECT_TRUE(dataSet->IsChanged(CURV));
    EXPECT_FALSE(dataSet->IsChanged(RICH_LEFT));
    EXPECT_EQ(dataSet->GetHistory().GetItem(0).text,
              L"Фазировка параметра 'Кривизна' относительно 'Рихтовка левая': 7 кадров (1.8 метров)");
}

// By the delay of the channel: the shift found and the verdict.
TEST_F(PhasingTest, TheVerdictFollowsTheShift)
{
    // One frame either way passes, 2 to 249 frames recommend a shift, and 250 frames, 62.5 m, are
    // an error with nothing to apply. The cases stand on both sides of each limit and in both
    // directions.
    struct Case
    {
        int delay;
        // The negative of the delay: a late channel is moved back.
        int shift;
        int status;
        std::wstring shiftText;
        bool potentialIsMax;
    };
    // Half a metre is rounded to the even number, as printf does: 2 frames are 0.5 m and show as
    // 0, or as -0 when negative, while 249 frames, 62.25 m, show as 62. The word for frames
    // follows the Russian count, which differs between 2 and 12 though both end in 2.
    const Case cases[] = {
        {0, 0, VVerifyFile::STATUS_PASSED, L"Фазировка не требуется", true},
        {1, -1, VVerifyFile::STATUS_PASSED, L"Фазировка не требуется", true},
        {-1, 1, VVerifyFile::STATUS_PASSED, L"Фазировка не требуется", true},
        {2, -2, VVerifyFile::STATUS_WARNING, L"Рекомендуемый сдвиг: -2 кадра (-0 м)", false},
        {-2, 2, VVerifyFile::STATUS_WARNING, L"Рекомендуемый сдвиг: 2 кадра (0 м)", false},
        {-12, 12, VVerifyFile::STATUS_WARNING, L"Рекомендуемый сдвиг: 12 кадров (3 м)", false},
        {249, -249, VVerifyFile::STATUS_WARNING, L"Рекомендуемый сдвиг: -249 кадров (-62 м)", false},
        {250, -250, VVerifyFile::STATUS_ERROR, L"Ошибка в измеренных данных", false},
        {-250, 250, VVerifyFile::STATUS_ERROR, L"Ошибка в измеренных данных", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        VSyntheticTripSpec spec = PlanTrip(4000);
        spec.channelDelays = {{LEVEL, c.delay}};
        const auto dataSet = Open(spec, "delay" + std::to_string(c.delay) + ".t6f");
        VVerifyParameter check(LEVEL, CURV, dataSet, 0);
        check.Compute(nullptr, true);
        // A shift of one frame is still reported here, although the text says that no phasing is
        // needed.
        EXPECT_EQ(check.GetBestShift(), c.shift);
        EXPECT_EQ(check.GetStatus(), c.status);
        EXPECT_EQ(check.GetTexts()[1], c.shiftText);
        if (c.potentialIsMax)
        {
            EXPECT_EQ(check.GetTexts()[2], L"Потенциальный коэффициент корреляции - макс.");
        }
        else if (c.status == VVerifyFile::STATUS_ERROR)
        {
            EXPECT_EQ(check.GetTexts()[2], L"Сдвиг превышает длину базы вагона");
        }
        else
        {
            // The digits depend on the trip's noise, so the beginning is compared; it still shows
            // a coefficient from 0 to below 1.
            EXPECT_EQ(check.GetTexts()[2].rfind(L"Потенциальный коэффициент корреляции = 0.", 0), 0u)
                << check.GetTexts()[2];
        }
        EXPECT_EQ(check.IsShiftAvailable(), c.status == VVerifyFile::STATUS_WARNING);
        EXPECT_FALSE(check.NeedsComputing());
        if (c.status == VVerifyFile::STATUS_ERROR)
        {
            EXPECT_FALSE(check.Apply(nullptr));
            EXPECT_FALSE(dataSet->IsChanged(LEVEL));
        }
    }
}

// A channel of two copies of the reference, 3 frames before and 3 frames after: the two shifts
// correlate alike (whole values make every sum exact) and the more negative one is taken.
TEST_F(PhasingTest, AmongEqualCoefficientsTheMostNegativeShiftWins)
{
    const auto dataSet = Open(PlanTrip(2000));
    // Made first, because its constructor loads the two channels that are overwritten below.
    VVerifyParameter check(RICH_LEFT, CURV, dataSet, 0);
    VParameter& y = dataSet->GetParameter(CURV);
    VParameter& x = dataSet->GetParameter(RICH_LEFT);
    // Whole numbers from -10 to 10 have sums and products that are exact in double, so the two
    // coefficients come out equal and not merely close.
    std::mt19937 generator(5);
    std::uniform_int_distribution<int> value(-10, 10);
    for (std::size_t i = 0; i < 2000; ++i)
        y.GetItem(i) = float(value(generator));
    // The frames that only shift -3 pairs (497 to 502) hold the values of those that only +3 pairs.
    for (std::size_t k = 0; k < 6; ++k)
        y.GetItem(1497 + k) = y.GetItem(497 + k);
    // Shift -3 pairs the y frames 497 to 1496 and shift +3 pairs 503 to 1502. They differ in six
    // frames at either end, which now hold the same values, so the sums agree. y has to be
    // complete before x is made from it; the first and last 3 frames of x stay as they were and
    // are not paired.
    for (std::size_t i = 3; i + 3 < 2000; ++i)
        x.GetItem(i) = y.GetItem(i - 3) + y.GetItem(i + 3);
    // The values were replaced under the channels, so what these keep from the old ones is dropped
    // before the search.
    x.ResetCaches();
    y.ResetCaches();

    check.Compute(nullptr, true);
    EXPECT_EQ(check.GetBestShift(), -3);
    EXPECT_EQ(check.GetTexts()[1], L"Рекомендуемый сдвиг: -3 кадра (-1 м)");
    // Taken at +3 and compared with the coefficient reported for -3, so the tie itself is checked
    // too.
    EXPECT_NEAR(check.GetBestCoefficient(), Pearson(x, y, 3), 1e-12);
}

// A channel that is a copy of its reference is a recording fault.
TEST_F(PhasingTest, AQuickCoefficientOfOneIsAnError)
{
    const auto dataSet = Open(PlanTrip(2000));
    VVerifyParameter check(RICH_LEFT, CURV, dataSet, 0);
    VParameter& rich = dataSet->GetParameter(RICH_LEFT);
    const VParameter& curv = dataSet->GetParameter(CURV);
    for (std::size_t i = 0; i < rich.GetCount(); ++i)
        rich.GetItem(i) = curv.GetItem(i);
    rich.ResetCaches();
    // The quick computation is enough here: a coefficient of 1 at shift 0 settles the check as an
    // error, so it stops asking to be computed, unlike after the other quick results.
    check.Compute(nullptr, false);
    EXPECT_EQ(check.GetTexts(), (std::vector<std::wstring>{L"Ошибка в измеренных данных", INITIAL_TEXTS[1],
                                                           INITIAL_TEXTS[2]}));
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_ERROR);
    EXPECT_FALSE(check.NeedsComputing());
}

// With no shift applied yet, the quick coefficient goes into text 0. After an applied shift it
// becomes a fourth text and text 0 is left alone.
TEST_F(PhasingTest, TheFirstQuickComputationShowsTheInitialCoefficient)
{
    const auto dataSet = Open(PlanTrip(2000));
    VVerifyParameter check(LEVEL, CURV, dataSet, 0);
    const double zero = Pearson(dataSet->GetParameter(LEVEL), dataSet->GetParameter(CURV), 0);
    check.Compute(nullptr, false);
    EXPECT_EQ(check.GetTexts(), (std::vector<std::wstring>{Fixed(L"Первоначальный коэффициент корреляции = %.4f", zero),
                                                           INITIAL_TEXTS[1], INITIAL_TEXTS[2]}));
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_NOT_COMPUTED);
    EXPECT_TRUE(check.NeedsComputing());
    EXPECT_FALSE(check.IsShiftAvailable());
}

// Every shift pairs only the frames 500 from either end: up to 1000 frames there is nothing to
// pair, 1001 leave a single frame that cannot vary, and an all-corrupt channel pairs nothing.
// None of them passes, and none recommends a shift.
TEST_F(PhasingTest, ASearchWithoutDataIsAnError)
{
    struct Case
    {
        std::size_t frames;
        bool allCorrupt;
        std::wstring shiftText;
        std::wstring potentialText;
    };
    // With x frames 500 to n - 501 there are n - 1000 pairs: none at 1000 frames, one at 1001. An
    // unsigned n - 501 would wrap at 500 frames and be 0 at 501, which the first two cases touch.
    const Case cases[] = {
        {500, false, L"Слишком короткий файл", INITIAL_TEXTS[2]},
        {501, false, L"Слишком короткий файл", INITIAL_TEXTS[2]},
        {999, false, L"Слишком короткий файл", INITIAL_TEXTS[2]},
        {1000, false, L"Слишком короткий файл", INITIAL_TEXTS[2]},
        {1001, false, L"Ошибка в измеренных данных", NO_DATA},
        {4000, true, L"Ошибка в измеренных данных", NO_DATA},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frames);
        VSyntheticTripSpec spec = PlanTrip(c.frames);
        // A delay that a search with data would find, so the answer of no shift comes from the
        // lack of data.
        spec.channelDelays = {{RICH_LEFT, 7}};
        if (c.allCorrupt)
            spec.corrupt = {{RICH_LEFT, spec.startCoordinate, spec.length}};
        const auto dataSet = Open(spec, std::to_string(c.frames) + ".t6f");
        VVerifyParameter check(RICH_LEFT, CURV, dataSet, 0);
        ASSERT_EQ(dataSet->GetParameter(RICH_LEFT).GetCount(), c.frames);
        if (c.allCorrupt)
        {
            // The flagged stretch must reach the last frame, or the channel would not be corrupt
            // throughout.
            ASSERT_TRUE(dataSet->GetParameter(RICH_LEFT).IsCorrupt(c.frames - 1));
        }

        // The quick computation has no coefficient to show yet.
        check.Compute(nullptr, false);
        // The quick computation gives this text for the short trips too; the text about a short
        // file comes from the search.
        EXPECT_EQ(check.GetTexts()[0], NO_DATA);
        EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_NOT_COMPUTED);
        EXPECT_TRUE(check.NeedsComputing());

        check.Compute(nullptr, true);
        EXPECT_EQ(check.GetTexts()[1], c.shiftText);
        EXPECT_EQ(check.GetTexts()[2], c.potentialText);
        EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_ERROR);
        EXPECT_FALSE(check.IsShiftAvailable());
        EXPECT_FALSE(check.NeedsComputing());
        EXPECT_FALSE(check.Apply(nullptr));
        EXPECT_FALSE(dataSet->IsChanged(RICH_LEFT));
        // Both coefficients read 0.00, since neither was found.
        EXPECT_EQ(check.GetComment(), L"стар. корр.:0.00/нов. корр.:0.00(" + c.shiftText + L")");
    }
}

// A search that recommended a shift, run again after every frame of the channel failed, does not
// keep the old shift.
TEST_F(PhasingTest, ASearchWithoutDataForgetsTheEarlierShift)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    spec.channelDelays = {{RICH_LEFT, 7}};
    const auto dataSet = Open(spec);
    VVerifyParameter check(RICH_LEFT, CURV, dataSet, 0);
    check.Compute(nullptr, true);
    ASSERT_TRUE(check.IsShiftAvailable());
    VParameter& rich = dataSet->GetParameter(RICH_LEFT);
    for (std::size_t i = 0; i < rich.GetCount(); ++i)
        rich.SetCorrupt(i, true);
    // A finished check no longer asks to be computed, so it is marked again now that its data has
    // changed.
    check.MarkForComputing();
    check.Compute(nullptr, true);
    EXPECT_EQ(check.GetBestShift(), 0);
    EXPECT_EQ(check.GetTexts()[1], L"Ошибка в измеренных данных");
    EXPECT_EQ(check.GetTexts()[2], NO_DATA);
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_ERROR);
    EXPECT_FALSE(check.IsShiftAvailable());
}

// A channel the trip lacks: the check is never computed nor applied and keeps its texts.
TEST_F(PhasingTest, AMissingChannelIsNotLoaded)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    std::erase(spec.codes, RICH_RIGHT);
    const auto dataSet = Open(spec);
    // The channel is missing once as the one checked and once as the reference; either is enough
    // to stop the check.
    for (const auto& [checked, reference] : std::vector<std::pair<std::int32_t, std::int32_t>>{{RICH_RIGHT, CURV},
                                                                                              {CURV, RICH_RIGHT}})
    {
        VVerifyParameter check(checked, reference, dataSet, 0);
        EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_NOT_LOADED);
        EXPECT_FALSE(check.NeedsComputing());
        const auto progress = std::make_shared<VProgressRecorder>();
        check.Compute(progress, true);
        check.Compute(progress, false);
        // Marking cannot revive the check: NeedsComputing stays false, and Apply has nothing to
        // do.
        check.MarkForComputing();
        EXPECT_FALSE(check.NeedsComputing());
        EXPECT_FALSE(check.Apply(progress));
        EXPECT_TRUE(progress->calls.empty());
        EXPECT_EQ(check.GetTexts(), INITIAL_TEXTS);
        EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_NOT_LOADED);
    }
}

// A shift whose record cannot be written is not made.
TEST_F(PhasingTest, AShiftWithoutItsHistoryRecordIsNotMade)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    spec.channelDelays = {{RICH_LEFT, 7}};
    const auto dataSet = Open(spec);
    VVerifyParameter check(RICH_LEFT, CURV, dataSet, 0);
    check.Compute(nullptr, true);
    ASSERT_TRUE(check.IsShiftAvailable());
    const VParameter& rich = dataSet->GetParameter(RICH_LEFT);
    const std::vector<float> before(rich.GetValues().begin(), rich.GetValues().end());
    // With the file closed the history record cannot be written, while the loaded channels stay in
    // memory and could still be moved.
    dataSet->CloseFile();
    EXPECT_FALSE(check.Apply(nullptr));
    EXPECT_EQ(std::vector<float>(rich.GetValues().begin(), rich.GetValues().end()), before);
    EXPECT_FALSE(dataSet->IsChanged(RICH_LEFT));
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT));
    // The shift stays on offer after the refusal, with the same status, and the reason is left in
    // the data set's last error.
    EXPECT_TRUE(check.IsShiftAvailable());
    EXPECT_EQ(check.GetStatus(), VVerifyFile::STATUS_WARNING);
    EXPECT_FALSE(dataSet->GetLastError().empty());
}

namespace {

// Lists the checks as (checked, reference) codes in list order, for one comparison with the
// expected pairs. The cast to a reference throws std::bad_cast if an item is of another kind,
// which fails the test.
std::vector<std::pair<std::int32_t, std::int32_t>> Pairs(const VVerifyFileList& list)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const auto& check = dynamic_cast<const VVerifyParameter&>(*list.GetItem(i));
        pairs.emplace_back(check.GetCheckedCode(), check.GetReferenceCode());
    }
    return pairs;
}

} // namespace

// The gauge reference by WIDTH_SOURCE (by the car's orientation for "авто") and the plan
// reference by PLAN_TRUSTED_DATA; the gauge checks first, each group in ascending code order.
TEST_F(PhasingTest, TheChecksFollowTheSourceOptions)
{
    using PairList = std::vector<std::pair<std::int32_t, std::int32_t>>;
    struct Case
    {
        std::wstring widthSource;
        int orientation;
        std::wstring planSource;
        // The gauge and the plan have four channels each, and the reference is not checked against
        // itself, which leaves 3 + 3 pairs.
        PairList pairs;
    };
    // With "авто", orientation 1 takes WIDTH_BACK as the reference, -1 takes WIDTH_FRONT, and 0
    // falls back to WIDTH.
    const Case cases[] = {
        {L"ППР", 1, L"кривизна",
         {{WIDTH, PPR_WIDTH}, {WIDTH_FRONT, PPR_WIDTH}, {WIDTH_BACK, PPR_WIDTH}, {LEVEL, CURV}, {RICH_LEFT, CURV},
          {RICH_RIGHT, CURV}}},
        {L"стандарт", 1, L"рихтовка левая",
         {{WIDTH_FRONT, WIDTH}, {WIDTH_BACK, WIDTH}, {PPR_WIDTH, WIDTH}, {LEVEL, RICH_LEFT}, {CURV, RICH_LEFT},
          {RICH_RIGHT, RICH_LEFT}}},
        {L"авто", 1, L"уровень",
         {{WIDTH, WIDTH_BACK}, {WIDTH_FRONT, WIDTH_BACK}, {PPR_WIDTH, WIDTH_BACK}, {CURV, LEVEL}, {RICH_LEFT, LEVEL},
          {RICH_RIGHT, LEVEL}}},
        {L"авто", -1, L"рихтовка правая",
         {{WIDTH, WIDTH_FRONT}, {WIDTH_BACK, WIDTH_FRONT}, {PPR_WIDTH, WIDTH_FRONT}, {LEVEL, RICH_RIGHT},
          {CURV, RICH_RIGHT}, {RICH_LEFT, RICH_RIGHT}}},
        // An unknown plan source is the curvature.
        {L"авто", 0, L"нечто",
         {{WIDTH_FRONT, WIDTH}, {WIDTH_BACK, WIDTH}, {PPR_WIDTH, WIDTH}, {LEVEL, CURV}, {RICH_LEFT, CURV},
          {RICH_RIGHT, CURV}}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        VSyntheticTripSpec spec = PlanTrip(2000);
        // The car's orientation is the sign of its speed; a trip without speed has none.
        std::erase(spec.codes, SPEED);
        // The samples are 60 with the sign of the orientation in all 2000 frames. For orientation
        // 0 no block is added, and the generated speed is already out of the codes.
        if (c.orientation != 0)
            spec.channelBlocks[100] = std::vector<float>(2000, 60.0f * float(c.orientation));
        const auto dataSet = Open(spec, "options" + std::to_string(index++) + ".t6f");
        // The case rests on this, so the test stops here if the samples did not give the
        // orientation.
        ASSERT_EQ(dataSet->GetCarOrientation(), c.orientation);
        // Set before Build, which chooses the pairs from these options.
        dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(c.widthSource);
        dataSet->GetDetectOptions().GetOption(L"PLAN_TRUSTED_DATA").SetValue(c.planSource);
        VVerifyFileList list;
        list.Build(dataSet, nullptr);
        EXPECT_EQ(Pairs(list), c.pairs);
        EXPECT_EQ(list.GetDataSet(), dataSet);
        // Loaded says that the list was built, not that its checks have data: the ones with
        // PPR_WIDTH do not.
        EXPECT_TRUE(list.IsLoaded());
        // The trip has no rail-profile gauge: its checks alone have no data.
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const auto& check = dynamic_cast<const VVerifyParameter&>(*list.GetItem(i));
            // In the first case the missing gauge is the reference, so three checks have no data;
            // in the others it is one of the channels checked, so one check has none.
            const bool ppr = check.GetCheckedCode() == PPR_WIDTH || check.GetReferenceCode() == PPR_WIDTH;
            EXPECT_EQ(check.GetStatus() == VVerifyFile::STATUS_NOT_LOADED, ppr) << i;
        }
    }
}

// One message comes before the checks, one for each check in list order, even for the gauge the
// trip lacks, and one after them: 8 messages for 6 checks.
TEST_F(PhasingTest, BuildingTellsItsSteps)
{
    VSyntheticTripSpec spec = PlanTrip(2000);
    const auto dataSet = Open(spec);
    dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
    const auto progress = std::make_shared<VProgressRecorder>();
    VVerifyFileList list;
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    list.Build(dataSet, progress);
    EXPECT_EQ(progress->calls,
              (std::vector<std::wstring>{L"Message 0 Загрузка данных",
                                         L"Message 0 Оценка сфазированности ШК (спереди/салон) относительно ШК (стандарт)",
                                         L"Message 0 Оценка сфазированности ШК (сзади/дизель) относительно ШК (стандарт)",
                                         L"Message 0 Оценка сфазированности ППР: ШК относительно ШК (стандарт)",
                                         L"Message 0 Оценка сфазированности Возвышение относительно Кривизна",
                                         L"Message 0 Оценка сфазированности Рихтовка левая относительно Кривизна",
                                         L"Message 0 Оценка сфазированности Рихтовка правая относительно Кривизна",
                                         L"Message 0 Завершение оценки"}));
    // SPEED and KURS belong to no pair of this list and are loaded all the same.
    for (std::int32_t code : {SPEED, WIDTH, WIDTH_FRONT, WIDTH_BACK, CURV, KURS, RICH_LEFT, RICH_RIGHT})
        EXPECT_TRUE(dataSet->IsLoaded(code)) << code;
}

// One shift applied: only its check is asked to compute again; the list computes the marked
// checks in order until the progress asks to stop.
TEST_F(PhasingTest, TheListComputesWhatChanged)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    spec.channelDelays = {{RICH_LEFT, 7}};
    const auto dataSet = Open(spec);
    dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
    VVerifyFileList list;
    list.Build(dataSet, nullptr);
    // The indices below rest on this order: 0 to 2 are WIDTH_FRONT, WIDTH_BACK and PPR_WIDTH
    // against WIDTH, 3 to 5 are LEVEL, RICH_LEFT and RICH_RIGHT against CURV.
    ASSERT_EQ(list.GetCount(), 6u);

    // Stopped at once: nothing computed.
    const auto stopped = std::make_shared<VProgressRecorder>();
    stopped->StopAfter(0);
    list.ComputeMarked(stopped, true);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(list.GetItem(i)->GetTexts()[1], INITIAL_TEXTS[1]) << i;

    // The quick pass leaves the checks marked, so the full pass after it takes them again.
    list.ComputeMarked(nullptr, false);
    for (std::size_t i = 0; i < 6; ++i)
    {
        // Item 2 is the check of PPR_WIDTH, which the trip lacks; computing passes it over and its
        // status stays.
        const int expected = i == 2 ? VVerifyFile::STATUS_NOT_LOADED : VVerifyFile::STATUS_NOT_COMPUTED;
        EXPECT_EQ(list.GetItem(i)->GetStatus(), expected) << i;
    }
    list.ComputeMarked(nullptr, true);
    VVerifyFile& rich = *list.GetItem(4);
    ASSERT_EQ(rich.GetName(), L"Фазировка параметра 'Рихтовка левая' относительно 'Кривизна'");
    EXPECT_TRUE(rich.IsShiftAvailable());
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(list.GetItem(i)->NeedsComputing()) << i;

    ASSERT_TRUE(rich.Apply(nullptr));
    // Computed right after its shift, this check is settled, yet MarkAffected marks it again
    // because its channel changed. The channels of the other five did not change, and those checks
    // stay settled.
    rich.Compute(nullptr, true);
    EXPECT_FALSE(rich.NeedsComputing());
    list.MarkAffected();
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(list.GetItem(i)->NeedsComputing(), i == 4) << i;
}

// Saving writes the shift, its flags and its record into the trip file and closes it; a list
// dropped without saving leaves the file as it was; a failed save keeps the file open.
TEST_F(PhasingTest, SavingWritesTheShiftedTrip)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    spec.channelDelays = {{RICH_LEFT, 7}};
    const std::wstring path = Path("trip.t6f");
    // Declared outside the block, because the expected values have to outlive the data set they
    // come from.
    std::vector<float> shifted;
    {
        const auto dataSet = Open(spec);
        const std::string bytes = ReadBytes(path);
        VVerifyFileList list;
        list.Build(dataSet, nullptr);
        list.ComputeMarked(nullptr, true);
        ASSERT_TRUE(list.GetItem(4)->Apply(nullptr));
        EXPECT_EQ(ReadBytes(path), bytes) << "nothing written before the save";
        const VParameter& rich = dataSet->GetParameter(RICH_LEFT);
        shifted.assign(rich.GetValues().begin(), rich.GetValues().end());
        {
            // 4096 bytes are too few for the trip, so this save fails. The limit ends with the
            // block, and the same list is then saved with its shift still in place.
            const VFileSizeLimit limit(4096);
            EXPECT_FALSE(list.Save());
        }
        EXPECT_FALSE(dataSet->GetLastError().empty());
        EXPECT_TRUE(dataSet->IsOpen());
        EXPECT_EQ(ReadBytes(path), bytes);
        ASSERT_TRUE(list.Save()) << dataSet->GetLastError();
        EXPECT_FALSE(dataSet->IsOpen());
    }
    VDataSet reopened;
    ASSERT_TRUE(reopened.Open(VFileName(path), 1));
    ASSERT_TRUE(reopened.Load(RICH_LEFT));
    ASSERT_TRUE(reopened.Load(HISTORY));
    const VParameter& rich = reopened.GetParameter(RICH_LEFT);
    EXPECT_EQ(std::vector<float>(rich.GetValues().begin(), rich.GetValues().end()), shifted);
    // 4000 - 7 = 3993 is the first flagged frame, so the flags came through the file together with
    // the values.
    for (std::size_t i = 3990; i < 4000; ++i)
        EXPECT_EQ(rich.IsCorrupt(i), i >= 3993) << i;
    const VHistory& history = reopened.GetHistory();
    // The new record is looked for at the end, which holds even if others precede it.
    ASSERT_GE(history.GetCount(), 1u);
    EXPECT_EQ(history.GetItem(history.GetCount() - 1).text,
              L"Фазировка параметра 'Рихтовка левая' относительно 'Кривизна': -7 кадров (-1.8 метров)");
}

TEST_F(PhasingTest, ADroppedListLeavesTheFile)
{
    VSyntheticTripSpec spec = PlanTrip(4000);
    spec.channelDelays = {{RICH_LEFT, 7}};
    const std::wstring path = Path("trip.t6f");
    std::string bytes;
    {
        const auto dataSet = Open(spec);
        bytes = ReadBytes(path);
        VVerifyFileList list;
        list.Build(dataSet, nullptr);
        list.ComputeMarked(nullptr, true);
        ASSERT_TRUE(list.GetItem(4)->Apply(nullptr));
    }
    // Read after the block, when the list and the data set are gone, so a write made while they
    // close would show too.
    EXPECT_EQ(ReadBytes(path), bytes);
}
