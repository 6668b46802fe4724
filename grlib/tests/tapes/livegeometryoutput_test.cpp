/*
 * Runs the geometry tape from a kilometre record to finished output and checks what comes out.
 * Each test builds a record, gives it to OutputKm of a fresh tape and then reads back the
 * kilometre PDF, the temporary page image, the trip PDF or the print queue. External PDF tools
 * supply the fields, text and pixels, so the checks see the document as a reader would. The scoped
 * options of the fixture and of single tests steer margins, saving and marking, so they have to be
 * in force before the tape draws. The trip PDF is opened only after FinishTrip.
 */
#include "grlib/tapes/livegeometrygraph.h"

#include "baselib/core/version.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tests/fixtures/picture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The size the rendered page is compared at: a few hundred pixels a side.
constexpr int SMALL_WIDTH = 300;
constexpr int SMALL_HEIGHT = 212;

std::string Field(const std::map<std::string, std::string>& fields, const std::string& name)
{
    // An absent field comes back as "(none)", so a comparison fails showing a readable value.
    const auto found = fields.find(name);
    return found == fields.end() ? "(none)" : found->second;
}

// The page texts without blanks and line ends: pdftotext splits words where the page spaces
// letters apart.
std::wstring PageText(const std::filesystem::path& pdf, int page)
{
    std::wstring text = ReadPdfText(pdf, page);
    // Because blanks are dropped here, a text searched for in the result must hold none either.
    // The form feed is what pdftotext writes at the end of a page.
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\f'; });
    return text;
}

// std::stoi throws on "(none)", so a PDF whose page count cannot be read ends the test with an
// exception and never passes for 0 pages.
int PageCount(const std::filesystem::path& pdf) { return std::stoi(Field(ReadPdfInfo(pdf), "Pages")); }

// The first page of the PDF as pdftoppm renders it at the small size.
VTestPicture SmallPdfPage(const std::filesystem::path& pdf)
{
    return RasterisePdfPage(pdf, 1, SMALL_WIDTH, SMALL_HEIGHT);
}

// A PNG scaled down to the small size, each pixel the mean of those it covers.
VTestPicture SmallPng(const std::filesystem::path& png)
{
    const VCairoSurface image(cairo_image_surface_create_from_png(png.c_str()));
    const VCairoSurface small(cairo_image_surface_create(CAIRO_FORMAT_RGB24, SMALL_WIDTH, SMALL_HEIGHT));
    const VCairoContext cr(cairo_create(small.get()));
    // Each axis has its own factor, so the image fills the small picture exactly: for a landscape
    // page 300 / 3508 and 212 / 2480, both about 0.0855. The scale must come before the source is
    // set, because cairo ties the source to the coordinates in force at that moment.
    cairo_scale(cr.get(), double(SMALL_WIDTH) / cairo_image_surface_get_width(image.get()),
                double(SMALL_HEIGHT) / cairo_image_surface_get_height(image.get()));
    cairo_set_source_surface(cr.get(), image.get(), 0, 0);
    // The filter is a property of the pattern that cairo_set_source_surface has just made, so it
    // has to be set after that call and before the paint.
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    return PictureFromSurface(small.get());
}

class GeometryTapeOutputTest : public VTestFolder
{
protected:
    GeometryTapeOutputTest() : situation(VTapeTestWay::MakeSituation()), current(situation) {}

    std::unique_ptr<VLiveGeometryGraph> Tape() const
    {
        // Each call gives a tape with its own counters and queue, but all write to the same two
        // folders of the test. Two tapes in one test therefore reuse the same file names.
        auto tape = std::make_unique<VLiveGeometryGraph>(Path("out"), Path("temp"), L"B");
        tape->SetTitle(L"Геометрия рельсовой колеи");
        return tape;
    }

    std::filesystem::path KmPdf(const VLiveKmData& km, int number) const
    {
        return folder / "out" / "Графики" /
               WStringToUtf8(L"B_ГРК_" + km.GetAdminSectionPostfix() + L"_(" + std::to_wstring(number) + L").pdf");
    }

    // The declaration order matters: the situation must exist before it is made current, and
    // destruction in reverse order withdraws the options and the current situation before the
    // situation itself goes. A test can cover one of these options with a scoped one of its own.
    VSituation situation;
    VScopedCurrentSituation current;
    VScopedDetectOption margin{L"LARGE_LEFT_MARGIN", L"Нет"};
    VScopedDetectOption imagesOn{L"SAVE_POLICY_T6F", L"Да"};
    VScopedDetectOption saveAll{L"SAVE_POLICY_GEOMETRY", L"все"};
    VScopedDetectOption gauge{L"WIDTH_SOURCE", L"авто"};
};

} // namespace

TEST_F(GeometryTapeOutputTest, AOnePageKilometreMakesItsPdfAndItsImage)
{
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    auto tape = Tape();
    tape->OutputKm(*km, situation);
    EXPECT_EQ(tape->GetPageCounter(), 1u);

    const std::filesystem::path pdf = KmPdf(*km, 0);
    const auto info = ReadPdfInfo(pdf);
    EXPECT_EQ(Field(info, "Pages"), "1");
    EXPECT_EQ(Field(info, "Page size"), "841.89 x 595.276 pts (A4)");
    EXPECT_EQ(Field(info, "Title"), "ГД");
    EXPECT_EQ(Field(info, "Subject"), "Геометрия рельсовой колеи");
    // rfind with position 0 matches at the very start or not at all, so this is a "starts with"
    // check; the rest of the string depends on other settings.
    EXPECT_EQ(Field(info, "Keywords").rfind("ШК - авто (сзади) Износ - ", 0), 0u) << Field(info, "Keywords");
    EXPECT_NE(Field(info, "Keywords").find(" Зазоры - "), std::string::npos);
    EXPECT_NE(Field(info, "Keywords").find(" Кривые - "), std::string::npos);
    EXPECT_EQ(Field(info, "Creator"), WStringToUtf8(GetVersionWithBuild()));

    std::istringstream fonts(RunProgram({"pdffonts", pdf.string()}));
    std::string line;
    int rows = 0;
    // pdffonts prints a heading and a dashed rule first, so the fonts begin at line index 2. The
    // row count is checked afterwards because a PDF without fonts would pass the loop untested.
    for (int i = 0; std::getline(fonts, line); ++i)
        if (i >= 2)
        {
            ++rows;
            EXPECT_NE(line.find(" yes "), std::string::npos) << line;
        }
    EXPECT_GT(rows, 0);

    const std::wstring text = PageText(pdf, 1);
    EXPECT_NE(text.find(L"ПО" + GetVersionWithDate()), std::wstring::npos) << text;
    for (const wchar_t* part : {L"Л:1", L"Км", L"Шаблон"})
        EXPECT_NE(text.find(part), std::wstring::npos) << WStringToUtf8(part);

    // The name holds the kilometre, 12, and the page's number from 0. With the default orientation
    // the image stands upright, 2480 by 3508, although the PDF page lies on its side.
    const VPngSize size = PngSize(ReadBytes(Path("temp/graph/G_12_0.tmp")));
    EXPECT_EQ(size.width, 2480);
    EXPECT_EQ(size.height, 3508);
}

TEST_F(GeometryTapeOutputTest, TheGaugeSourceFollowsTheMotion)
{
    VKmRecordSpec spec = TypicalKmRecord();
    spec.frames.speed = -60;
    const auto km = MakeKmRecord(situation, spec);
    // Confirms that the negative speed really turned the direction round; otherwise the keyword
    // check below would say nothing about motion.
    ASSERT_EQ(km->GetDirectionSign(), -1);
    auto tape = Tape();
    tape->OutputKm(*km, situation);
    const std::string keywords = Field(ReadPdfInfo(KmPdf(*km, 0)), "Keywords");
    EXPECT_EQ(keywords.rfind("ШК - авто (спереди) ", 0), 0u) << keywords;
}

TEST_F(GeometryTapeOutputTest, TheRenderedPageMatchesItsGoldenAndItsTemporaryImage)
{
    // Turns the temporary image to the page's own orientation, 3508 by 2480, so that it can be
    // compared with the PDF page pixel by pixel.
    VScopedDetectOption landscape(L"PORTRAIT_ORIENTATION_TMP", L"Нет");
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    auto tape = Tape();
    tape->OutputKm(*km, situation);
    const std::filesystem::path png = folder / "temp" / "graph" / "G_12_0.tmp";
    const VPngSize size = PngSize(ReadBytes(FromFsPath(png)));
    EXPECT_EQ(size.width, 3508);
    EXPECT_EQ(size.height, 2480);

    const VTestPicture page = SmallPdfPage(KmPdf(*km, 0));
    EXPECT_TRUE(MatchesGolden(page, "tapes/geometry_page.png", RASTERISED_PICTURE));
    const VTestPicture image = SmallPng(png);
    const VPictureDifference difference = ComparePictures(image, page, RASTERISED_PICTURE.channelDistance);
    // The two pictures come from different renderers, so a share of the 300 * 212 = 63600 pixels
    // may differ by more than the channel distance.
    EXPECT_LE(difference.differing, RASTERISED_PICTURE.differingShare * SMALL_WIDTH * SMALL_HEIGHT)
        << difference.differing << " differing, the first at " << difference.firstX << ", " << difference.firstY;
}

TEST_F(GeometryTapeOutputTest, SpillPagesCarryTheEventsWithoutTheGraphs)
{
    VKmRecordSpec spec = TypicalKmRecord();
    spec.oversteps.clear();
    // Far more gauge oversteps than the event strip has columns for.
    for (int i = 0; i < 300; ++i)
        spec.oversteps.push_back(VKmTestOverstep(1, 2, 100 + i).Value(1548).Length(1).Share());
    const auto km = MakeKmRecord(situation, spec);
    auto tape = Tape();
    tape->OutputKm(*km, situation);
    tape->FinishTrip();
    const std::filesystem::path pdf = KmPdf(*km, 0);
    const int pages = PageCount(pdf);
    // The loop over the spill pages starts at 2, so with a single page it would check nothing.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(PageCount(folder / "out" / "B_ГРК.pdf"), pages);
    EXPECT_EQ(tape->GetPageCounter(), static_cast<std::uint64_t>(pages));
    for (int page = 2; page <= pages; ++page)
    {
        const std::wstring text = PageText(pdf, page);
        EXPECT_EQ(text.find(L"Шаблон"), std::wstring::npos) << page;
        EXPECT_NE(text.find(L"Л:" + std::to_wstring(page)), std::wstring::npos) << page;
        // Nothing in the graph frame (118, 168, 3212, 1670 pixels at 300 dpi): neither the
        // curves nor the areas' frames and names.
        const VTestPicture picture = RasterisePdfPage(pdf, page);
        int marked = 0;
        // Converts the frame from 300 to 96 dpi and steps two pixels inside it, so that lines
        // along its edge do not count. Rows run from 168 * 96 / 300 + 2 = 55 up to, not including,
        // 1838 * 96 / 300 - 2 = 586. Multiplying first keeps the integer division from losing more
        // than a fraction of a pixel.
        for (int y = 168 * 96 / 300 + 2; y < (168 + 1670) * 96 / 300 - 2; ++y)
            for (int x = 118 * 96 / 300 + 2; x < (118 + 3212) * 96 / 300 - 2; ++x)
                marked += picture.At(x, y) != 0xffffff;
        EXPECT_EQ(marked, 0) << page;
    }
    // Each page has its own temporary image.
    EXPECT_EQ(FolderFiles(folder / "temp" / "graph").size(), static_cast<std::size_t>(pages));
}

TEST_F(GeometryTapeOutputTest, ADuplicateIsMarkedOnThePdfPagesOnly)
{
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    VImageBuffer printed[2];
    std::string images[2];
    for (const int duplicate : {0, 1})
    {
        VScopedDetectOption mark(L"MARK_AS_DUPLICATE", duplicate ? L"Да" : L"Нет");
        auto tape = Tape();
        tape->SetPrint(true);
        tape->OutputKm(*km, situation);
        tape->FinishTrip();
        for (const std::filesystem::path& pdf : {KmPdf(*km, 0), folder / "out" / "B_ГРК.pdf"})
            EXPECT_EQ(PageText(pdf, 1).find(L"Дубликат") != std::wstring::npos, duplicate == 1) << pdf;
        // An assertion, not an expectation, since taking a page from an empty queue throws.
        ASSERT_EQ(tape->GetPageCount(), 1u);
        printed[duplicate] = tape->TakePrintPage();
        images[duplicate] = ReadBytes(Path("temp/graph/G_12_0.tmp"));
        // Both rounds write the same image name. Without this removal the second round could read
        // the first one's image and the comparison would prove nothing.
        std::filesystem::remove_all(folder / "temp");
    }
    ASSERT_EQ(printed[0].GetByteCount(), 3508u * 2480u * 3u);
    // The three-iterator std::equal below reads as many bytes from the second page as the first
    // one has, so equal sizes must be established before it.
    ASSERT_EQ(printed[1].GetByteCount(), printed[0].GetByteCount());
    EXPECT_TRUE(std::equal(printed[0].GetPixels(), printed[0].GetPixels() + printed[0].GetByteCount(),
                           printed[1].GetPixels()));
    // Two empty strings would also be equal, so the images must be shown to have content.
    EXPECT_FALSE(images[0].empty());
    EXPECT_TRUE(images[0] == images[1]);
}

TEST_F(GeometryTapeOutputTest, TwoHundredKilometresKeepTheHeapFlat)
{
    // These override the fixture's options until the end of the test: no kilometre PDFs and no
    // kept images, which leaves the trip PDF as the output to grow.
    VScopedDetectOption saveNone(L"SAVE_POLICY_GEOMETRY", L"нет");
    VScopedDetectOption imagesOff(L"SAVE_POLICY_T6F", L"Нет");
    VKmRecordSpec spec;
    // Frames whose channels vary, as a ride's do: every curve of the page holds its 4000 points.
    spec.frames = VFrameStreamSpec();
    const auto km = MakeKmRecord(situation, spec);
    auto tape = Tape();
    const auto heap = [] { return mallinfo2().uordblks; };
    // The first 20 kilometres let caches and buffers reach their lasting size, so that they do not
    // count as growth.
    for (int i = 0; i < 20; ++i)
        tape->OutputKm(*km, situation);
    const std::size_t settled = heap();
    for (int i = 20; i < 200; ++i)
        tape->OutputKm(*km, situation);
    const std::size_t now = heap();
    // The sizes are unsigned, so a heap that shrank would wrap round to a huge number without this
    // check. The limit of 2 MiB over 180 pages allows about 11 KB a page.
    const std::size_t grown = now > settled ? now - settled : 0;
    // The 180 pages held as recordings would be tens of megabytes.
    EXPECT_LT(grown, 2u << 20) << grown;
    tape->FinishTrip();
    EXPECT_EQ(PageCount(folder / "out" / "B_ГРК.pdf"), 200);
}
