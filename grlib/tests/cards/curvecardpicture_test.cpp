// The curve card as the picture of the curve rows, written into the embedded measurement
// database by the curve loader of the wear trip's two marked curves.

#include "grlib/cards/curvecardpicture.h"

#include "baselib/tests/fixtures/deathtestexit.h"
#include "calclib/curves/curvelist.h"
#include "calclib/measurements/curveloader.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/measurements/overstepsloadtest.h"
#include "calclib/tests/measurements/scopedcurvepicture.h"
#include "grlib/tests/cards/cardtrip.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The four-argument form, which reads CURVE_IMAGE_FORMAT, as the programs hand it to the trip loading.
VCurvePicture DrawByOption(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                           std::size_t index)
{
    return DrawCurveCardPicture(dataSet, listCode, showWear, index);
}

class CurveCardPictureTest : public VOverstepsLoadTest
{
protected:
    boost::shared_ptr<VDataSet> OpenWearTrip()
    {
        boost::shared_ptr<VDataSet> dataSet = OpenTrip(nullptr, MeasurementWearTripSpec(), "wear.t6f");
        EXPECT_TRUE(dataSet->Load(CURVE_MARKS)) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->Load(MODEL_CURVES)) << dataSet->GetLastError();
        EXPECT_EQ(dataSet->GetCurveList(CURVE_MARKS).GetCount(), 2u);
        return dataSet;
    }

    std::wstring LoadCurves(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t kind, int optics)
    {
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        const std::wstring result = AddCurves(db.GetDatabase(), transaction, dataSet, tripId, nullptr, kind, optics);
        db.GetDatabase()->Commit(transaction);
        return result;
    }

    // The trip's main-way curve rows: the number, the type and the first bytes of the picture.
    std::vector<std::vector<std::string>> Pictures(int head) const
    {
        return db.Select("select c.number_in_trail, c.picture_mime_type, cast(substring(c.picture from 1 for " +
                         std::to_string(head) + ") as varchar(" + std::to_string(head) +
                         ") character set octets), octet_length(c.picture) from msr_curve c join msr_plan_elem p on "
                         "c.msr_plan_elem_id = p.id where p.msr_trail_id = " + std::to_string(tripId) +
                         " order by c.number_in_trail");
    }
};

TEST_F(CurveCardPictureTest, CurveRowsGetThePngCardByDefault)
{
    const VScopedCurvePicture picture(DrawByOption);
    const auto dataSet = OpenWearTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    const auto rows = Pictures(8);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
    {
        EXPECT_EQ(row[1], "image/png");
        EXPECT_NE(row[2].find("PNG"), std::string::npos);
        EXPECT_GT(std::stoi(row[3]), 1000);
    }
    // The signature's first byte and the size in the header chunk: 800 x 600 by default.
    const auto byte = [&](int k) {
        return std::stoi(db.SelectOne("select ascii_val(cast(substring(c.picture from " + std::to_string(k) +
                                      " for 1) as varchar(1) character set octets)) from msr_curve c join "
                                      "msr_plan_elem p on c.msr_plan_elem_id = p.id where p.msr_trail_id = " +
                                      std::to_string(tripId) + " and c.number_in_trail = 1"));
    };
    EXPECT_EQ(byte(1), 0x89);
    const auto number = [&](int from) {
        return byte(from) << 24 | byte(from + 1) << 16 | byte(from + 2) << 8 | byte(from + 3);
    };
    EXPECT_EQ(number(17), 800);
    EXPECT_EQ(number(21), 600);
}

TEST_F(CurveCardPictureTest, CurveRowsGetTheSvgCardWhenTheOptionSaysSo)
{
    const VScopedCalcOption format(L"CURVE_IMAGE_FORMAT", L"SVG");
    const VScopedCurvePicture picture(DrawByOption);
    const auto dataSet = OpenWearTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    const auto rows = Pictures(200);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
    {
        EXPECT_EQ(row[1], "image/svg+xml");
        // The card at the default size of the debug options, 800 x 600.
        EXPECT_TRUE(StartsWith(row[2], "<?xml")) << row[2];
        EXPECT_NE(row[2].find("<svg"), std::string::npos);
        EXPECT_NE(row[2].find("width=\"800pt\" height=\"600pt\""), std::string::npos) << row[2];
    }
}

// A card whose curve list cannot be read stops the curves with the card's reason.
TEST_F(CurveCardPictureTest, CardThatCannotBeDrawnGivesTheReasonAndNoRow)
{
    const VScopedCurvePicture picture(
        [](const boost::shared_ptr<VDataSet>& dataSet, std::int32_t, bool showWear, std::size_t index) {
            return DrawCurveCardPicture(dataSet, 24, showWear, index);
        });
    const auto dataSet = OpenWearTrip();
    EXPECT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"Сбой при создании картинки\nНекорректный код параметра\n\n(24)");
    EXPECT_TRUE(Pictures(8).empty());
}

class CurveCardSizeTest : public VCardTripTest
{
};

// The card's size comes from the ".debug" file, read once per process: a child process of its own.
TEST_F(CurveCardSizeTest, PictureTakesItsSizeFromTheDebugOptions)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_CURVE_CARD_HOME",
                                 {{".debug", "CURVE_CARD_WIDTH = 400\nCURVE_CARD_HEIGHT = 300\n"}});
    const auto sized = [&]() {
        const VCurvePicture picture = DrawCurveCardPicture(dataSet, CURVE_MARKS, true, 0);
        const VPngSize size = PngSize(picture.bytes);
        std::cerr << picture.mimeType << " " << size.width << " x " << size.height << "\n";
        return picture.mimeType == "image/png" && size.width == 400 && size.height == 300;
    };
    EXPECT_EXIT(ExitRemovingScratch(folder, sized()), ::testing::ExitedWithCode(0), "image/png 400 x 300");
}

// The export's form is PNG whatever CURVE_IMAGE_FORMAT says, at the size of the debug options:
// the card as the PNG encoder draws it, antialiased.
TEST_F(CurveCardSizeTest, PngFormDrawsThePngCardWhateverTheOption)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_CURVE_CARD_PNG_HOME",
                                 {{".debug", "CURVE_CARD_WIDTH = 400\nCURVE_CARD_HEIGHT = 300\n"}});
    const auto drawn = [&]() {
        const VScopedCalcOption format(L"CURVE_IMAGE_FORMAT", L"SVG");
        const VCurvePicture picture = DrawCurveCardPng(dataSet, CURVE_MARKS, true, 0);
        const VPngSize size = PngSize(picture.bytes);
        std::cerr << picture.mimeType << " " << size.width << " x " << size.height << "\n";
        const std::filesystem::path png = home.GetConfigFile("card.png");
        std::ofstream(png, std::ios::binary) << picture.bytes;
        const ::testing::AssertionResult golden = PngMatchesGolden(png, "curvecard_png.png", TEXT_PICTURE);
        std::cerr << (golden ? "matches" : golden.message()) << "\n";
        return picture.mimeType == "image/png" && size.width == 400 && size.height == 300 && golden;
    };
    EXPECT_EXIT(ExitRemovingScratch(folder, drawn()), ::testing::ExitedWithCode(0), "image/png 400 x 300\nmatches");
    // The option still chooses the form of the database rows.
    const VScopedCalcOption format(L"CURVE_IMAGE_FORMAT", L"SVG");
    EXPECT_EQ(DrawCurveCardPicture(dataSet, CURVE_MARKS, true, 0).mimeType, "image/svg+xml");
    EXPECT_EQ(DrawCurveCardPicture(dataSet, CURVE_MARKS, true, 0, VCurveCardFormat::PNG).mimeType, "image/png");
}

} // namespace
