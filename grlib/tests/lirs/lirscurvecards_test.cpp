// The curve card images of the export's curve table drawn by the chart library's card painter on
// the curve trip of the export.

#include "calclib/lirs/lirsprocessor.h"

#include "baselib/tests/fixtures/deathtestexit.h"
#include "baselib/helpers/imagehandlers.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/cards/curvecardpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace lirscurvetrip;

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

bool WriteCurves(VLIRS_Processor& processor)
{
    processor.WriteCurvesTable();
    return true;
}

// The pixels of a PNG or JPEG, decoded by the image library.
VTestPicture Decode(const std::string& bytes)
{
    RegisterJpegPngHandlers();
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY))
        return {};
    const unsigned char* data = image.GetData();
    return PictureFromRgb(image.GetWidth(), image.GetHeight(),
                          std::vector<unsigned char>(data, data + 3 * image.GetWidth() * image.GetHeight()));
}

// The share of pixels of two pictures of one size that differ by more than a JPEG's blur.
double DifferingShare(const VTestPicture& a, const VTestPicture& b)
{
    const VPictureDifference difference = ComparePictures(a, b, 96);
    return static_cast<double>(difference.differing) / (static_cast<double>(a.GetWidth()) * a.GetHeight());
}

class LirsCurveCardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wx.IsOk());
        WriteLirsCurveTrip(Wide(scratch / "curves.t6f"));
        fs::create_directories(scratch / "export");
        processor = std::make_unique<VLIRS_Processor>(Wide(scratch / "curves.t6f"), Wide(scratch / "export"));
        processor->workRoot = (scratch / "work").string() + "/";
        ASSERT_TRUE(processor->dataSet->Load(CURVE_MARKS));
        // Two curves are enough for the cards.
        const std::vector<VCurve> marked = MarkedCurves();
        processor->dataSet->GetCurveList(CURVE_MARKS)
            .Assign({marked[SIMPLE], marked[SHARPER_FIRST]}, processor->dataSet->GetAbsCoord().GetCount());
    }

    fs::path Archive() const
    {
        return scratch / "export" / fs::u8path(WStringToUtf8(processor->MakePackageName(L"ctr")) + ".zip");
    }

    // The package's members: both card images of the size, the table and info.xml as written.
    std::string CheckPackage(int width, int height) const
    {
        const fs::path folder = fs::u8path(processor->workFolder);
        return CheckLirsPackage(Archive(), {{"curve_0.jpg", VLirsJpegSize{width, height}},
                                            {"curve_1.jpg", VLirsJpegSize{width, height}},
                                            {"curvestable.csv", ReadBytes(folder / "curvestable.csv")},
                                            {"info.xml", ReadBytes(folder / "info.xml")}});
    }

    std::string Image(const std::string& name) const { return ReadBytes(fs::u8path(processor->workFolder) / name); }

    wxInitializer wx;
    // The option sets as a program has them once it has read its option files.
    const VLoadedOptions options;
    VScratchFolder scratch;
    std::unique_ptr<VLIRS_Processor> processor;
};

TEST_F(LirsCurveCardsTest, EveryCardIsAJpegOfTheCardSize)
{
    const VDebugLogCapture log;
    processor->SetCurvePictureFunction(DrawCurveCardPng);
    processor->ExportPackage(L"ctr", {WriteCurves});
    EXPECT_EQ(processor->packageFiles,
              (std::vector<std::wstring>{L"curve_0.jpg", L"curve_1.jpg", L"curvestable.csv", L"info.xml"}));
    EXPECT_EQ(CheckPackage(800, 600), "");
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    // The image is the wear card of its curve.
    const VTestPicture image = Decode(Image("curve_1.jpg"));
    const VTestPicture card = Decode(DrawCurveCardPng(processor->dataSet, CURVE_MARKS, true, 1).bytes);
    ASSERT_EQ(image.GetWidth(), 800);
    EXPECT_LT(DifferingShare(image, card), 0.01);
}

// The card's size comes from the ".debug" file, read once per process: a child process of its own.
TEST_F(LirsCurveCardsTest, TheDebugHeightGivesShorterImages)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_LIRS_CURVE_CARD_HOME", {{".debug", "CURVE_CARD_HEIGHT = 300\n"}});
    const auto exported = [&]() {
        processor->SetCurvePictureFunction(DrawCurveCardPng);
        processor->ExportPackage(L"ctr", {WriteCurves});
        const std::string report = CheckPackage(800, 300);
        std::cerr << (report.empty() ? "800 x 300" : report) << "\n";
        return report.empty();
    };
    EXPECT_EXIT(ExitRemovingScratch(scratch, exported()), ::testing::ExitedWithCode(0), "800 x 300");
}

// The export asks for the wear card; SHOW_PLAN_OFFSET "Да" makes the card show the deviations.
TEST_F(LirsCurveCardsTest, ThePlanOffsetOptionGivesTheDeviationCards)
{
    const VTestPicture wear = Decode(DrawCurveCardPng(processor->dataSet, CURVE_MARKS, true, 0).bytes);
    const VScopedCalcOption offset(L"SHOW_PLAN_OFFSET", L"Да");
    const auto calls = std::make_shared<std::vector<bool>>();
    processor->SetCurvePictureFunction(
        [calls](const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear, std::size_t index) {
            calls->push_back(showWear);
            return DrawCurveCardPng(dataSet, listCode, showWear, index);
        });
    processor->ExportPackage(L"ctr", {WriteCurves});
    EXPECT_EQ(*calls, (std::vector<bool>{true, true}));
    const VTestPicture image = Decode(Image("curve_0.jpg"));
    const VTestPicture deviation = Decode(DrawCurveCardPng(processor->dataSet, CURVE_MARKS, false, 0).bytes);
    ASSERT_EQ(image.GetWidth(), 800);
    const double fromDeviation = DifferingShare(image, deviation);
    EXPECT_LT(fromDeviation, 0.01);
    EXPECT_LT(fromDeviation, DifferingShare(image, wear) / 2);
}

TEST_F(LirsCurveCardsTest, ACardThatCannotBeDrawnLeavesItsRowWithoutAnImage)
{
    const VDebugLogCapture log;
    // A list the data set does not know: the card raises "Некорректный код параметра".
    processor->SetCurvePictureFunction(
        [](const boost::shared_ptr<VDataSet>& dataSet, std::int32_t, bool showWear, std::size_t index) {
            return DrawCurveCardPng(dataSet, 24, showWear, index);
        });
    processor->ExportPackage(L"ctr", {WriteCurves});
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"curvestable.csv", L"info.xml"}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    for (const wchar_t* line : {L"Отсутствует графическое изображение карточки кривой №0",
                                L"Отсутствует графическое изображение карточки кривой №1"})
        EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1) << WStringToUtf8(line);
    const std::string table = Image("curvestable.csv");
    // Both rows, each with its empty image field after the id.
    EXPECT_NE(table.find("\r\n12345;1;1;;"), std::string::npos);
    EXPECT_NE(table.find("\r\n12345;1;2;;"), std::string::npos);
}

} // namespace
