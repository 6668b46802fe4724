/*
 * Checks the text VParameterData writes for one parameter of a synthetic trip: point lists,
 * statistics and spectra. Every test fills PIT_LEFT with a formula of the frame number before
 * building the provider on it, then saves into the fixture's folder and looks at what is on disk.
 * Frames lie 0.25 m apart from 100000 m, so the expected numbers can be worked out by hand.
 * Refused and failed saves must raise VSimpleException and leave the disk as it was.
 */
#include "grlib/providers/parameterexports.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The global locale for the object's life.
class VScopedGlobalLocale
{
public:
    // std::locale::global returns the locale it replaces, so one step installs the new one and
    // keeps the old one.
    explicit VScopedGlobalLocale(const std::locale& locale) : old(std::locale::global(locale)) {}
    // Runs on the early return of a failed ASSERT too, so later tests don't inherit the locale.
    ~VScopedGlobalLocale() { std::locale::global(old); }

private:
    std::locale old;
};

class ParameterExportTest : public VTripDataSetTest
{
protected:
    void SetUp() override { Open(Spec()); }

    double X(std::size_t frame) const { return trip.CoordinateOf(frame); }
    // [X(first), X(last)] with both ends inclusive.
    VInterval Frames(std::size_t first, std::size_t last) const { return VInterval(X(first), X(last), true, true); }

    std::wstring Path(const char* name) const { return (folder / name).wstring(); }
};

TEST_F(ParameterExportTest, CsvHoldsFixedNumbersWithAPointUnderAnyLocale)
{
    Fill(PIT_LEFT, [](std::size_t i) { return i * 0.5 - 1; });
    VParameterData data(dataSet, PIT_LEFT);
    ASSERT_TRUE(data.CanSaveCSV());
    // Naming a locale the system lacks throws std::runtime_error, so the variable starts as the
    // classic locale and is assigned inside the try.
    std::locale russian = std::locale::classic();
    try
    {
        russian = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    // Russian conventions write a decimal comma, which would be mixed up with the comma between
    // the columns if the export followed the global locale.
    const VScopedGlobalLocale scoped(russian);
    data.SaveCSV(Path("pit.csv"), Frames(0, 2));
    EXPECT_EQ(ReadBytes(folder / "pit.csv"), "100000.000, -1.000\n100000.250, -0.500\n100000.500, 0.000\n");
    data.SaveStatistics(Path("statistics.csv"), Frames(0, 2));
    const std::vector<std::string> lines = Lines(ReadBytes(folder / "statistics.csv"));
    ASSERT_EQ(lines.size(), 2u);
    // Values -1, -0.5 and 0 have mean -0.5, deviation sqrt((0.25 + 0 + 0.25) / 3) = 0.408 and a
    // slope of 0.5 per 0.25 m, which is 2.
    EXPECT_EQ(lines[1], "3, -1.000, 0.000, -0.500, 0.408, 2.000");
}

TEST_F(ParameterExportTest, TheIntervalFlagsDecideTheEndPoints)
{
    Fill(PIT_LEFT, [](std::size_t i) { return double(i); });
    VParameterData data(dataSet, PIT_LEFT);
    // Each value is its frame number, so the rows name the frames kept: 1 to 3 with both ends open
    // leaves frame 2 alone.
    data.SaveCSV(Path("open.csv"), VInterval(X(1), X(3), false, false));
    EXPECT_EQ(ReadBytes(folder / "open.csv"), "100000.500, 2.000\n");
    data.SaveCSV(Path("left.csv"), VInterval(X(1), X(3), true, false));
    EXPECT_EQ(ReadBytes(folder / "left.csv"), "100000.250, 1.000\n100000.500, 2.000\n");
}

TEST_F(ParameterExportTest, SpectrumOfASinePeaksAtItsWavelengthWithHalfItsAmplitude)
{
    // 400 points, 8 whole periods of 12.5 m, amplitude 10.
    constexpr std::size_t m = 400;
    constexpr double amplitude = 10;
    constexpr double wavelength = m * syntheticFrameStep / 8;
    Fill(PIT_LEFT, [&](std::size_t i) {
        return amplitude * std::sin(2 * std::numbers::pi * i * syntheticFrameStep / wavelength);
    });
    VParameterData data(dataSet, PIT_LEFT);
    ASSERT_TRUE(data.CanSaveSpectrum());
    data.SaveSpectrum(Path("spectrum.csv"), Frames(0, m - 1));
    const std::vector<std::string> lines = Lines(ReadBytes(folder / "spectrum.csv"));
    ASSERT_EQ(lines.size(), 1 + m / 2);
    EXPECT_EQ(lines[0], "w[1/m], A[mm]");
    // 400 points span 399 steps, 99.75 m and not 100 m, so row 8 stands at 8 / 99.75 = 0.0802 and
    // not at 1 / 12.5 = 0.08.
    const double span = X(m - 1) - X(0);
    std::size_t peak = 0;
    double peakAmplitude = 0;
    for (std::size_t k = 1; k <= m / 2; ++k)
    {
        double w = 0;
        double a = 0;
        char comma = 0;
        std::istringstream line(lines[k]);
        ASSERT_TRUE(line >> w >> comma >> a) << lines[k];
        EXPECT_NEAR(w, k / span, 1e-6) << k;
        // The last point on the line belongs to the amplitude, so its digits are the ones counted.
        const std::size_t decimals = lines[k].size() - lines[k].rfind('.') - 1;
        EXPECT_EQ(decimals, 6u) << lines[k];
        if (a > peakAmplitude)
        {
            peakAmplitude = a;
            peak = k;
        }
    }
    EXPECT_EQ(peak, 8u);
    // The points hold a whole number of periods, so the sine falls into one row without spreading
    // to its neighbours.
    EXPECT_NEAR(peakAmplitude, amplitude / 2, 1e-5);
}

TEST_F(ParameterExportTest, ASpectrumOfFewerThanTwoPointsIsRefusedWithoutAFile)
{
    Fill(PIT_LEFT, [](std::size_t i) { return double(i); });
    VParameterData data(dataSet, PIT_LEFT);
    // Frame 5 alone is one point; the interval on the next line lies far below 100000 m and holds
    // none.
    EXPECT_THROW(data.SaveSpectrum(Path("one.csv"), Frames(5, 5)), VSimpleException);
    EXPECT_THROW(data.SaveSpectrum(Path("none.csv"), VInterval(0, 1, true, true)), VSimpleException);
    EXPECT_FALSE(std::filesystem::exists(folder / "one.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "none.csv"));
}

// "размер, мин., макс., ср., СКО, k" in CP1251.
const std::string STATISTICS_HEADER = "\xf0\xe0\xe7\xec\xe5\xf0, \xec\xe8\xed., \xec\xe0\xea\xf1., \xf1\xf0., "
                                      "\xd1\xca\xce, k\n";

TEST_F(ParameterExportTest, StatisticsOfKnownPoints)
{
    // 1, 2, 3, 4 at 0.25 m steps: mean 2.5, population deviation sqrt(1.25), slope 4 per metre.
    Fill(PIT_LEFT, [](std::size_t i) { return i + 1.0; });
    VParameterData data(dataSet, PIT_LEFT);
    ASSERT_TRUE(data.CanSaveStatistics());
    data.SaveStatistics(Path("four.csv"), Frames(0, 3));
    EXPECT_EQ(ReadBytes(folder / "four.csv"), STATISTICS_HEADER + "4, 1.000, 4.000, 2.500, 1.118, 4.000\n");
    // One point: the exclusive ends leave frame 6 alone.
    data.SaveStatistics(Path("one.csv"), VInterval(X(5), X(7), false, false));
    // Frame 6 holds 6 + 1 = 7. A single point has no spread, so deviation and slope are written as
    // 0.
    EXPECT_EQ(ReadBytes(folder / "one.csv"), STATISTICS_HEADER + "1, 7.000, 7.000, 7.000, 0.000, 0.000\n");
    // No point: the count alone.
    data.SaveStatistics(Path("none.csv"), VInterval(0, 1, true, true));
    EXPECT_EQ(ReadBytes(folder / "none.csv"), STATISTICS_HEADER + "0\n");
}

TEST_F(ParameterExportTest, AnExportThatCannotWriteFailsAndLeavesTheOldFile)
{
    Fill(PIT_LEFT, [](std::size_t i) { return double(i); });
    VParameterData data(dataSet, PIT_LEFT);
    // Only the folder is at fault here: the eleven points of frames 0 to 10 are enough for a
    // spectrum too.
    const std::wstring missing = (folder / "no folder" / "pit.csv").wstring();
    for (const auto& save : {&VParameterData::SaveCSV, &VParameterData::SaveStatistics, &VParameterData::SaveSpectrum})
    {
        try
        {
            (data.*save)(missing, Frames(0, 10));
            ADD_FAILURE() << "no error";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Не удалось открыть файл для записи");
            EXPECT_EQ(e.GetDetails(), missing);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "no folder"));
    // A refused spectrum keeps the file that was there.
    {
        // The enclosing block closes the stream, so the text is on disk before the spectrum is
        // tried.
        std::ofstream old(folder / "kept.csv");
        old << "old";
    }
    EXPECT_THROW(data.SaveSpectrum(Path("kept.csv"), Frames(3, 3)), VSimpleException);
    EXPECT_EQ(ReadBytes(folder / "kept.csv"), "old");
}

} // namespace
