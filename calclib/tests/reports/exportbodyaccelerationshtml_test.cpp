#include "calclib/reports/exportbodyaccelerationshtml.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "t6flib/coords/waycoord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

// A 1000 m trip from the absolute 100000 (frames 0.25 m apart) with kms of the a-priori blocks and
// set speeds over its first half only.
class BodyAccelerationsTest : public VSectionTest
{
protected:
    void Open(std::vector<std::int32_t> codes = VSyntheticTripSpec::SupportedCodes())
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        spec.speedZones = {{100000, 100500, 120, 80, 0}};
        spec.codes = std::move(codes);
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(ABS_COORD));
    }

    std::wstring Way(double x) const { return WayCoordToString(dataSet.GetAprinfo().GetRealCoord(x)); }

    // The values given, frame by frame, as a loaded parameter of the code.
    void Enter(std::int32_t code, const std::function<float(std::size_t)>& value)
    {
        std::vector<float> values(dataSet.GetFrameCount());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = value(i);
        VParameter& parameter = dataSet.GetParameter(code);
        parameter.Create(std::move(values), 1);
        parameter.ResetCaches();
        dataSet.SetLoaded(code);
    }

    void Put(std::int32_t code, const std::vector<VStoredOverstepSpec>& specs)
    {
        VOverstepList& list = dataSet.GetOverstepList(code);
        list.Unload();
        for (const VStoredOverstepSpec& spec : specs)
            list.Add(MakeStoredOverstep(spec));
        list.SetLoaded();
        dataSet.SetLoaded(code);
    }

    static VStoredOverstepSpec Overstep(double start, double end, double value, double length)
    {
        VStoredOverstepSpec spec;
        spec.coordinate = (start + end) / 2;
        spec.start = start;
        spec.end = end;
        spec.value = value;
        spec.length = length;
        return spec;
    }

    std::size_t Frame(double x) { return dataSet.GetAbsCoord().FindIndex(x, true); }
    std::string Page(const std::wstring& path) const { return ReadBytes(path); }

    VDataSet dataSet;
    const std::wstring uskor = Path("uskor.html");
    const std::wstring acceleration = Path("acceleration.html");
};

const std::vector<std::wstring> USKOR_HEADER{L"координата", L"длина участка, м", L"величина", L"порог",
                                             L"скорость факт", L"тип"};

TEST_F(BodyAccelerationsTest, RecordsKeepTheOrderOfThePasses)
{
    Open();
    // A vertical bump peaking at 0.625 m/s² over 3 m at 100200 m, a horizontal one peaking at 1.2345 over 12 m at
    // 100400 m: the first reaches one threshold, the second three.
    Enter(USK_VERT, [&](std::size_t i)
          {
              const double d = std::fabs(dataSet.GetAbsCoord().GetItem(i) - 100200);
              return d == 0 ? 0.625f : d <= 1.5 ? 0.6f : 0.01f;
          });
    Enter(USK_HOR, [&](std::size_t i)
          {
              const double d = std::fabs(dataSet.GetAbsCoord().GetItem(i) - 100400);
              return d == 0 ? 1.2345f : d <= 6 ? 1.1f : 0.01f;
          });
    Enter(SPEED, [](std::size_t) { return 58.f; });
    ASSERT_EQ(ExportBodyAccelerationsHtml(dataSet, VFileName(uskor), nullptr), L"");
    const VUskorList& list = dataSet.GetUskorList();
    ASSERT_EQ(list.GetCount(), 4u);
    const double thresholds[] = {0.5, 0.2, 0.7, 1.0};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(list.GetItem(i).threshold, thresholds[i], 1e-6) << i;

    const std::vector<VHtmlTable> tables = Tables(uskor);
    ASSERT_EQ(tables.size(), 1u);
    std::vector<std::vector<std::wstring>> expected{USKOR_HEADER};
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VUskor& record = list.GetItem(i);
        wchar_t cells[3][32];
        std::swprintf(cells[0], 32, L"%.2f", record.length);
        std::swprintf(cells[1], 32, L"%.2f", record.value);
        std::swprintf(cells[2], 32, L"%.2f", record.threshold);
        expected.push_back({Way(record.coordinate), cells[0], cells[1], cells[2], L"58",
                            record.kind == VUskor::HORIZONTAL ? L"гор" : L"верт"});
    }
    ASSERT_EQ(tables[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(tables[0][i].Texts(), expected[i]) << i;
    EXPECT_EQ(tables[0][1].Texts()[0], L"101 км 200 м");
    EXPECT_EQ(tables[0][1].Texts()[2], L"0.62");
    EXPECT_EQ(tables[0][4].Texts()[0], L"101 км 400 м");
    EXPECT_EQ(tables[0][4].Texts()[2], L"1.23");
    EXPECT_EQ(tables[0][4].Texts()[3], L"1.00");
    EXPECT_NE(Page(uskor).find("<th>порог</th>\r\n<th>скорость факт</th>"), std::string::npos);
}

TEST_F(BodyAccelerationsTest, QuietRideGivesTheHeaderOnly)
{
    std::vector<std::int32_t> codes = VSyntheticTripSpec::SupportedCodes();
    codes.push_back(USK_VERT);
    codes.push_back(USK_HOR);
    Open(codes);
    ASSERT_EQ(ExportBodyAccelerationsHtml(dataSet, VFileName(uskor), nullptr), L"");
    EXPECT_EQ(dataSet.GetUskorList().GetCount(), 0u);
    const std::vector<VHtmlTable> tables = Tables(uskor);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 1u);
    EXPECT_EQ(tables[0][0].Texts(), USKOR_HEADER);
}

TEST_F(BodyAccelerationsTest, WithoutTheAccelerationsNothingIsWritten)
{
    Open();
    EXPECT_EQ(ExportBodyAccelerationsHtml(dataSet, VFileName(uskor), nullptr), L"Не удалось загрузить ускорения кузова");
    EXPECT_TRUE(OnlyTheTripIsThere());
}

TEST_F(BodyAccelerationsTest, IrregularityAccelerationRowsAndCorrelations)
{
    Open();
    const std::size_t inside = Frame(100098);
    const std::size_t peak = Frame(100100);
    Enter(JAGGY_PLAN, [&](std::size_t i)
          { return i == peak ? -7.6f : i == inside ? 2.4f : 0.5f * std::sin(0.01f * float(i)); });
    // Proportional to the plan, so the coefficient is 1.
    Enter(JAGGY_ACCELERATION_HORIZONTAL, [&](std::size_t i) { return 0.002f * dataSet.GetParameter(JAGGY_PLAN).GetItem(i); });
    const std::size_t high = Frame(100601);
    Enter(JAGGY_PROFILE, [&](std::size_t i) { return i == high ? 3.4f : 0.1f; });
    Enter(JAGGY_ACCELERATION_VERTICAL, [](std::size_t i) { return 0.01f * float(i % 7); });
    // The largest irregularity lies at the end frame: it is left out.
    const VStoredOverstepSpec horizontal = Overstep(100096, 100100, 1.234, 4);
    const VStoredOverstepSpec single = Overstep(100300, 100300, 0.5, 1);
    const VStoredOverstepSpec vertical = Overstep(100598, 100604, 0.875, 6);
    Put(ACCELERATION_HORIZONTAL_OVERSTEP, {horizontal, single});
    Put(ACCELERATION_VERTICAL_OVERSTEP, {vertical});
    ASSERT_EQ(ExportIrregularityAccelerationsHtml(dataSet, VFileName(acceleration), nullptr), L"");

    const std::vector<VHtmlTable> tables = Tables(acceleration);
    ASSERT_EQ(tables.size(), 1u);
    const std::wstring degree = MakeStoredOverstep(horizontal)->GetDegreeText();
    const std::vector<std::vector<std::wstring>> expected{
        {L"координата", L"длина участка, м", L"величина, м/с2", L"степень", L"макс. неровность, мм",
         L"макс. скорость, км/ч", L"тип"},
        {Way(100098), L"4.00", L"1.23", degree, L"2", L"120", L"гор."},
        {Way(100300), L"1.00", L"0.50", degree, L"0", L"120", L"гор."},
        {Way(100601), L"6.00", L"0.88", degree, L"3", L"-1", L"верт."},
    };
    ASSERT_EQ(tables[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(tables[0][i].Texts(), expected[i]) << i;
    const std::string page = Page(acceleration);
    const double coefficient = dataSet.GetCorrelation(JAGGY_ACCELERATION_VERTICAL, JAGGY_PROFILE);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", coefficient);
    EXPECT_NE(page.find("Корреляция ускорений и неровностей:<br/>Горизонтальные: 1.00<br/>Вертикальные: " +
                        std::string(text) + "<br/>"),
              std::string::npos)
        << page;
}

TEST_F(BodyAccelerationsTest, UndefinedCorrelationsShowADash)
{
    Open();
    // A constant series has no variance; a series corrupt everywhere leaves no frame.
    Enter(JAGGY_PLAN, [](std::size_t i) { return float(i % 5); });
    Enter(JAGGY_ACCELERATION_HORIZONTAL, [](std::size_t) { return 0.25f; });
    Enter(JAGGY_PROFILE, [](std::size_t i) { return float(i % 3); });
    Enter(JAGGY_ACCELERATION_VERTICAL, [](std::size_t i) { return float(i % 4); });
    VParameter& profile = dataSet.GetParameter(JAGGY_PROFILE);
    VParameterCorrupt& flags = *profile.GetCorrupt();
    flags.Resize(profile.GetCount());
    for (std::size_t i = 0; i < profile.GetCount(); ++i)
        flags.Set(i, true);
    ASSERT_FALSE(std::isfinite(dataSet.GetCorrelation(JAGGY_ACCELERATION_HORIZONTAL, JAGGY_PLAN)));
    ASSERT_FALSE(std::isfinite(dataSet.GetCorrelation(JAGGY_ACCELERATION_VERTICAL, JAGGY_PROFILE)));
    Put(ACCELERATION_HORIZONTAL_OVERSTEP, {});
    Put(ACCELERATION_VERTICAL_OVERSTEP, {});
    ASSERT_EQ(ExportIrregularityAccelerationsHtml(dataSet, VFileName(acceleration), nullptr), L"");
    const std::vector<VHtmlTable> tables = Tables(acceleration);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].size(), 1u);
    const std::string page = Page(acceleration);
    EXPECT_NE(page.find("Горизонтальные: -<br/>Вертикальные: -<br/>"), std::string::npos) << page;
    EXPECT_EQ(page.find("nan"), std::string::npos);
    EXPECT_EQ(page.find("inf"), std::string::npos);
}

TEST_F(BodyAccelerationsTest, AMissingInputEndsTheSectionWithItsError)
{
    // Without the course nothing of the plan or the accelerations can be computed.
    const struct
    {
        bool listsGiven;
        std::int32_t failing;
    } cases[] = {{false, ACCELERATION_HORIZONTAL_OVERSTEP}, {true, JAGGY_PLAN}};
    Open({ABS_COORD, SPEED});
    for (const auto& c : cases)
    {
        if (c.listsGiven)
        {
            Put(ACCELERATION_HORIZONTAL_OVERSTEP, {});
            Put(ACCELERATION_VERTICAL_OVERSTEP, {});
        }
        const std::wstring result = ExportIrregularityAccelerationsHtml(dataSet, VFileName(acceleration), nullptr);
        EXPECT_EQ(result, dataSet.GetLastError()) << c.failing;
        EXPECT_FALSE(result.empty()) << c.failing;
        EXPECT_TRUE(OnlyTheTripIsThere()) << c.failing;
    }
}

} // namespace
