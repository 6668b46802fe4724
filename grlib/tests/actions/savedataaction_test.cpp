#include "grlib/actions/savedataaction.h"

#include "baselib/core/exception.h"
#include "baselib/math/interval.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class VKind
{
    CSV,
    SPECTRUM,
    STATISTICS,
};

const char* KindName(VKind kind)
{
    switch (kind)
    {
    case VKind::CSV:
        return "csv";
    case VKind::SPECTRUM:
        return "spectrum";
    case VKind::STATISTICS:
        return "statistics";
    }
    return "?";
}

const VKind ALL_KINDS[] = {VKind::CSV, VKind::SPECTRUM, VKind::STATISTICS};

std::shared_ptr<VSaveDataAction> MakeAction(VKind kind, const std::shared_ptr<VDataProvider>& provider,
                                            const std::shared_ptr<VSelectionInfo>& selection,
                                            const std::shared_ptr<VAUISaveFileDialog>& dialog,
                                            const std::wstring& name = L"Сохранить [ПРОФ]")
{
    switch (kind)
    {
    case VKind::CSV:
        return std::make_shared<VSaveDataAsCSVAction>(provider, selection, dialog, name);
    case VKind::SPECTRUM:
        return std::make_shared<VSaveSpectreAsCSVAction>(provider, selection, dialog, name);
    case VKind::STATISTICS:
        return std::make_shared<VSaveDataStatisticAction>(provider, selection, dialog, name);
    }
    return nullptr;
}

// Points at the given X; writes nothing and notes down every save it is asked for.
class VRecordingSaveProvider : public VXOrderedDataProvider
{
public:
    struct VSave
    {
        VKind kind;
        std::wstring path;
        VInterval range;
    };

    explicit VRecordingSaveProvider(std::vector<double> xs) : xs(std::move(xs)) {}

    std::size_t GetCount() const override { return xs.size(); }
    double GetX(std::size_t i) const override { return xs.at(i); }
    double GetY(std::size_t) const override { return 0; }

    bool CanSaveCSV() const override { return canSave; }
    void SaveCSV(const std::wstring& path, const VInterval& range) override
    {
        saves.push_back({VKind::CSV, path, range});
    }
    bool CanSaveSpectrum() const override { return canSave; }
    void SaveSpectrum(const std::wstring& path, const VInterval& range) override
    {
        saves.push_back({VKind::SPECTRUM, path, range});
    }
    bool CanSaveStatistics() const override { return canSave; }
    void SaveStatistics(const std::wstring& path, const VInterval& range) override
    {
        saves.push_back({VKind::STATISTICS, path, range});
    }

    bool canSave = true;
    std::vector<VSave> saves;

private:
    std::vector<double> xs;
};

std::shared_ptr<VSelectionInfo> Selection(double start, double end)
{
    auto selection = std::make_shared<VSelectionInfo>();
    selection->SetStart(start);
    selection->SetEnd(end);
    return selection;
}

// "a, b, ..." as numbers; fails the test on anything else.
std::vector<double> Numbers(const std::string& line)
{
    std::vector<double> numbers;
    std::istringstream stream(line);
    stream.imbue(std::locale::classic());
    for (double value = 0; stream >> value;)
    {
        numbers.push_back(value);
        char comma = 0;
        if (!(stream >> comma))
            break;
        EXPECT_EQ(comma, ',') << line;
    }
    EXPECT_TRUE(stream.eof()) << line;
    return numbers;
}

} // namespace

TEST(SaveDataActionTest, ChoosesTheRangeFromTheSelectionOrTheWholeGraph)
{
    struct Case
    {
        const char* name;
        double start;
        double end;
        VInterval range;
    };
    const VInterval whole(10, 50, true, true);
    const Case cases[] = {
        {"nothing selected", 0, 0, whole},
        {"ends 0.5 apart", 30, 30.5, whole},
        {"ends 0.999 apart", 30.5, 29.501, whole},
        {"ends 1.0 apart", 25, 26, VInterval(25, 26, true, true)},
        {"left to right", 20, 40, VInterval(20, 40, true, true)},
        {"right to left", 40, 20, VInterval(20, 40, true, true)},
        {"beyond the graph", -5, 70, VInterval(-5, 70, true, true)},
    };
    for (const VKind kind : ALL_KINDS)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
            const auto provider = std::make_shared<VRecordingSaveProvider>(std::vector<double>{10, 20, 30, 40, 50});
            const auto dialog = std::make_shared<VFakeSaveFileDialog>();
            dialog->answer = L"/data/профиль.csv";
            MakeAction(kind, provider, Selection(c.start, c.end), dialog)->Execute();
            ASSERT_EQ(provider->saves.size(), 1u);
            EXPECT_EQ(provider->saves[0].kind, kind);
            EXPECT_EQ(provider->saves[0].path, L"/data/профиль.csv");
            EXPECT_EQ(provider->saves[0].range, c.range);
        }
    }
}

TEST(SaveDataActionTest, OffersCsvFilesInTheSaveDialog)
{
    for (const VKind kind : ALL_KINDS)
    {
        SCOPED_TRACE(KindName(kind));
        const auto provider = std::make_shared<VRecordingSaveProvider>(std::vector<double>{1, 2});
        const auto dialog = std::make_shared<VFakeSaveFileDialog>();
        dialog->SetWildcard(L"Все файлы (*.*)|*.*");
        dialog->answer = L"/data/a.csv";
        const auto action = MakeAction(kind, provider, Selection(0, 0), dialog);
        EXPECT_TRUE(action->IsEnabled());
        EXPECT_FALSE(action->NeedsConfirmation());
        EXPECT_EQ(action->GetName(), L"Сохранить [ПРОФ]");
        action->Execute();
        EXPECT_EQ(dialog->GetWildcard(), L"Файлы csv (*.csv)|*.csv|Все файлы (*.*)|*.*");
        EXPECT_EQ(dialog->proposed.size(), 1u);
        EXPECT_EQ(provider->saves.size(), 1u);
    }
}

TEST(SaveDataActionTest, DoesNothingWithoutItsPartsOrWhenCancelled)
{
    struct Case
    {
        const char* name;
        bool withProvider;
        bool withSelection;
        bool withDialog;
        bool canSave;
        bool confirmed;
        // Whether the action keeps its name and shows the dialog.
        bool named;
        bool shown;
    };
    const Case cases[] = {
        {"cancelled", true, true, true, true, false, true, true},
        {"no provider", false, true, true, true, true, false, false},
        {"no selection", true, false, true, true, true, false, false},
        {"no save dialog", true, true, false, true, true, true, false},
        {"provider without the operation", true, true, true, false, true, true, false},
    };
    for (const VKind kind : ALL_KINDS)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
            const auto provider = std::make_shared<VRecordingSaveProvider>(std::vector<double>{1, 2, 3});
            provider->canSave = c.canSave;
            const auto dialog = std::make_shared<VFakeSaveFileDialog>();
            if (c.confirmed)
                dialog->answer = L"/data/a.csv";
            const auto action = MakeAction(kind, c.withProvider ? provider : nullptr,
                                           c.withSelection ? Selection(1, 3) : nullptr,
                                           c.withDialog ? dialog : nullptr);
            EXPECT_EQ(action->GetName(), c.named ? L"Сохранить [ПРОФ]" : L"");
            EXPECT_TRUE(action->IsEnabled());
            action->Execute();
            EXPECT_EQ(dialog->proposed.size(), c.shown ? 1u : 0u);
            EXPECT_TRUE(provider->saves.empty());
        }
    }
}

// A parameter graph of the synthetic trip holding a sine of 12.5 m and amplitude 10 mm, frame i at
// X(i); the files go into the trip's folder.
class SaveSineTest : public VTripDataSetTest
{
protected:
    static constexpr double amplitude = 10;
    static constexpr double wavelength = 12.5;

    void SetUp() override
    {
        Open(Spec());
        Fill(PIT_LEFT, [](std::size_t i) { return Sine(i); });
        provider = std::make_shared<VParameterData>(dataSet, PIT_LEFT);
        dialog = std::make_shared<VFakeSaveFileDialog>();
    }

    // The value as the parameter stores it.
    static double Sine(std::size_t i)
    {
        return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * i * syntheticFrameStep / wavelength));
    }
    double X(std::size_t frame) const { return trip.CoordinateOf(frame); }

    // Runs the action as the menu does, saving into the trip's folder under the name.
    VActionFate Save(VKind kind, const std::shared_ptr<VSelectionInfo>& selection, const std::string& name)
    {
        dialog->answer = (folder / name).wstring();
        VActionRoute route;
        route.ask = [](const std::wstring&) { return true; };
        route.repaint = [] {};
        route.reportError = [this](const VException& error) {
            shown.push_back(error.GetMessage());
            details.push_back(error.GetDetails());
        };
        route.reportStdError = [this](const std::exception& error) { shown.push_back(Utf8ToWString(error.what())); };
        return RunAction(*MakeAction(kind, provider, selection, dialog), route);
    }

    std::vector<std::string> ReadLines(const std::string& name) const { return Lines(ReadBytes(folder / name)); }

    std::shared_ptr<VParameterData> provider;
    std::shared_ptr<VFakeSaveFileDialog> dialog;
    std::vector<std::wstring> shown;
    std::vector<std::wstring> details;
};

TEST_F(SaveSineTest, CsvHoldsThePointsOfTheClosedRangeInEitherDirection)
{
    // Both ends lie exactly on frames 40 and 80.
    ASSERT_EQ(Save(VKind::CSV, Selection(X(40), X(80)), "forward.csv"), VActionFate::EXECUTED);
    ASSERT_EQ(Save(VKind::CSV, Selection(X(80), X(40)), "backward.csv"), VActionFate::EXECUTED);
    EXPECT_TRUE(shown.empty());
    const std::vector<std::string> lines = ReadLines("forward.csv");
    ASSERT_EQ(lines.size(), 41u);
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        const std::vector<double> numbers = Numbers(lines[k]);
        ASSERT_EQ(numbers.size(), 2u) << lines[k];
        EXPECT_DOUBLE_EQ(numbers[0], X(40 + k)) << lines[k];
        EXPECT_NEAR(numbers[1], Sine(40 + k), 0.0005) << lines[k];
    }
    EXPECT_EQ(ReadBytes(folder / "backward.csv"), ReadBytes(folder / "forward.csv"));
}

TEST_F(SaveSineTest, CsvOfANarrowOrNoSelectionHoldsTheWholeGraph)
{
    const std::size_t frames = trip.frameCount;
    ASSERT_EQ(Save(VKind::CSV, Selection(X(100), X(102)), "narrow.csv"), VActionFate::EXECUTED);
    ASSERT_EQ(Save(VKind::CSV, std::make_shared<VSelectionInfo>(), "none.csv"), VActionFate::EXECUTED);
    const std::vector<std::string> lines = ReadLines("narrow.csv");
    ASSERT_EQ(lines.size(), frames);
    EXPECT_DOUBLE_EQ(Numbers(lines.front()).at(0), X(0));
    EXPECT_DOUBLE_EQ(Numbers(lines.back()).at(0), X(frames - 1));
    EXPECT_EQ(ReadBytes(folder / "none.csv"), ReadBytes(folder / "narrow.csv"));
}

TEST_F(SaveSineTest, SpectrumPeaksAtTheSineWaveNumber)
{
    // 400 frames: 100 m, eight whole periods.
    ASSERT_EQ(Save(VKind::SPECTRUM, Selection(X(0), X(399)), "spectrum.csv"), VActionFate::EXECUTED);
    const std::vector<std::string> lines = ReadLines("spectrum.csv");
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "w[1/m], A[mm]");
    const double span = X(399) - X(0);
    std::vector<double> wave;
    std::vector<double> amplitudes;
    for (std::size_t k = 1; k < lines.size(); ++k)
    {
        const std::vector<double> numbers = Numbers(lines[k]);
        ASSERT_EQ(numbers.size(), 2u) << lines[k];
        wave.push_back(numbers[0]);
        amplitudes.push_back(numbers[1]);
    }
    const std::size_t peak = std::max_element(amplitudes.begin(), amplitudes.end()) - amplitudes.begin();
    // The nearest line of the spectrum to 1 / 12.5 m, whose bins lie 1 / span apart.
    EXPECT_NEAR(wave[peak], 1 / wavelength, 0.5 / span);
    EXPECT_NEAR(amplitudes[peak], amplitude / 2, 0.01);
}

TEST_F(SaveSineTest, StatisticsOfTheSelectedPoints)
{
    const std::size_t first = 40;
    const std::size_t last = 139;
    ASSERT_EQ(Save(VKind::STATISTICS, Selection(X(last), X(first)), "statistics.csv"), VActionFate::EXECUTED);
    // The header in CP1251: "размер, мин., макс., ср., СКО, k".
    const std::vector<std::string> lines = ReadLines("statistics.csv");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "\xf0\xe0\xe7\xec\xe5\xf0, \xec\xe8\xed., \xec\xe0\xea\xf1., \xf1\xf0., \xd1\xca\xce, k");

    const double n = double(last - first + 1);
    double minimum = Sine(first);
    double maximum = Sine(first);
    double sumX = 0;
    double sumY = 0;
    for (std::size_t i = first; i <= last; ++i)
    {
        minimum = std::min(minimum, Sine(i));
        maximum = std::max(maximum, Sine(i));
        sumX += X(i);
        sumY += Sine(i);
    }
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    double squares = 0;
    double sxy = 0;
    double sxx = 0;
    for (std::size_t i = first; i <= last; ++i)
    {
        squares += (Sine(i) - meanY) * (Sine(i) - meanY);
        sxy += (X(i) - meanX) * (Sine(i) - meanY);
        sxx += (X(i) - meanX) * (X(i) - meanX);
    }
    const std::vector<double> numbers = Numbers(lines[1]);
    ASSERT_EQ(numbers.size(), 6u) << lines[1];
    EXPECT_EQ(numbers[0], n);
    EXPECT_NEAR(numbers[1], minimum, 0.0005);
    EXPECT_NEAR(numbers[2], maximum, 0.0005);
    EXPECT_NEAR(numbers[3], meanY, 0.0005);
    EXPECT_NEAR(numbers[4], std::sqrt(squares / n), 0.0005);
    EXPECT_NEAR(numbers[5], sxy / sxx, 0.0005);
}

TEST_F(SaveSineTest, AFileThatCannotBeWrittenReachesTheErrorBox)
{
    for (const VKind kind : ALL_KINDS)
    {
        SCOPED_TRACE(KindName(kind));
        shown.clear();
        details.clear();
        EXPECT_EQ(Save(kind, Selection(X(0), X(399)), "no folder/graph.csv"), VActionFate::FAILED);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], L"Не удалось открыть файл для записи");
        EXPECT_EQ(details[0], (folder / "no folder/graph.csv").wstring());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "no folder"));
}
