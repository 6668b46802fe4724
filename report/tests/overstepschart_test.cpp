// The chart of the shipped oversteps form, built over the sample as the program builds it: the
// count of oversteps per km, with the km values along its X axis that the form asks for.

#include "report/tests/formbuilding.h"
#include "report/tests/samplehome.h"

#include "baselib/helpers/base64.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/fixtures/reporttemplate.h"
#include "uilib/trees/selectionstatements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The form sets show_x_coord without show_x_lines: the km values stand under the plot area
// (x 50 to 800, y 50 to 250 of the 800 x 300 picture) although no X lines are drawn.
TEST(OverstepsChartTest, TheFormsBarChartShowsTheKmValuesOfItsXAxis)
{
    const VReportSampleHome home;
    const auto database = VReportSampleHome::Connect(home.GetDatabase());
    VSelectionParameters selection;
    selection.waySectionsSql = DirectionStatements(L"24100", VDirectionCondition::MainWays).ways;
    selection.description = L"Выбор";
    selection.dates = MakeDateParameters(true, wxDateTime(13, wxDateTime::Oct, 2026), wxDateTime(13, wxDateTime::Oct, 2026));
    const VScratchFolder out;
    const fs::path page = BuildShippedForm(database, "oversteps.xml", selection, out.GetPath());
    database->Disconnect();
    const std::vector<std::wstring> sources = HtmlXPathTexts(ReadBytes(page), "//img[@id='chart']/@src");
    ASSERT_EQ(sources.size(), 1u);
    const std::string prefix = "data:image/png;base64,";
    const std::string source = WStringToUtf8(sources[0]);
    ASSERT_EQ(source.rfind(prefix, 0), 0u);
    const fs::path png = out / "chart.png";
    std::ofstream(png, std::ios::binary) << Base64Decode(source.substr(prefix.size()));
    const VTestPicture picture = ReadPicturePng(png);
    ASSERT_EQ(picture.GetWidth(), 800);
    ASSERT_EQ(picture.GetHeight(), 300);
    int dark = 0;
    for (int y = 251; y < 300; ++y)
        for (int x = 50; x < 800; ++x)
            dark += (picture.At(x, y) & 0xff) < 0x80 ? 1 : 0;
    EXPECT_GT(dark, 100) << "no km values under the plot area";
    EXPECT_TRUE(PngMatchesGolden(png, (fs::path(SLEDIX_SOURCE_DIR) / "report/tests/golden/overstepschart.png").string(),
                                 TEXT_PICTURE));
}
