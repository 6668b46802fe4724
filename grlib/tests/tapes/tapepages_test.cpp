/*
 * Tests the spool that keeps a tape's pages in files and plays them back. AddPage records a drawn
 * page and hands it to the spool, and Replay passes the page at an index to a callback as a
 * surface. The tests compare replayed pages with fresh drawings pixel by pixel, follow the spool's
 * folder from creation to removal, count the fonts of a PDF made from replayed pages, and provoke
 * failures when writing and reading.
 */
#include "grlib/tapes/tapepages.h"

#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/drawing/pdftarget.h"
#include "grlib/drawing/recordingtarget.h"
#include "baselib/text/strlib.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/picture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr double PAGE_WIDTH = 300;
constexpr double PAGE_HEIGHT = 200;

// A page with a text in two faces and a polyline, as a tape draws them.
void DrawPage(cairo_t* cr, int number)
{
    // The white ground comes first: a new RGB24 image is black, and the black text and line would
    // not show on it.
    SetSourceColor(cr, 0xffffffff);
    cairo_paint(cr);
    SetSourceColor(cr, 0x000000ff);
    cairo_set_font_face(cr, GetArialFont().get());
    cairo_set_font_size(cr, 14);
    cairo_move_to(cr, 10, 20);
    // The number goes into the text as well as the polyline, so pages mixed up by the spool would
    // not compare equal.
    CairoShowText(cr, L"Км 5 Л: " + std::to_wstring(number));
    cairo_set_font_face(cr, GetArialBoldFont().get());
    cairo_move_to(cr, 10, 40);
    CairoShowText(cr, L"Шаблон");
    cairo_move_to(cr, 0, 100);
    // The heights repeat between 100 and 149 with a slope set by the page number: at i = 20, page
    // 1 is at 120 and page 3 at 110, since 60 % 50 is 10.
    for (int i = 0; i < 300; ++i)
        cairo_line_to(cr, i, 100 + (i * number) % 50);
    cairo_stroke(cr);
}

// Paints a recording onto a new image so that two recordings can be compared by their pixels,
// whatever form their drawing commands are stored in.
VTestPicture Rasterise(cairo_surface_t* recording)
{
    const VCairoSurface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, PAGE_WIDTH, PAGE_HEIGHT));
    const VCairoContext cr(cairo_create(image.get()));
    cairo_set_source_surface(cr.get(), recording, 0, 0);
    cairo_paint(cr.get());
    return PictureFromSurface(image.get());
}

class TapePagesTest : public VTestFolder
{
protected:
    void AddPage(VTapePages& spool, int number)
    {
        // This recording target ends with the call, so a later replay depends on what the spool
        // has kept.
        const VRecordingTarget page(PAGE_WIDTH, PAGE_HEIGHT);
        DrawPage(page.GetContext(), number);
        spool.Add(page.GetSurface());
    }
};

} // namespace

TEST_F(TapePagesTest, AReplayedPageDrawsWhatWasRecorded)
{
    VTapePages spool(Path("temp"));
    for (int number = 1; number <= 3; ++number)
        AddPage(spool, number);
    // Fatal, since the replays below use indexes up to 2.
    ASSERT_EQ(spool.GetCount(), 3u);
    // Replayed out of order, as a reversed trip PDF takes them.
    for (const int number : {3, 1, 2})
    {
        // Drawn anew for each page as the reference, as the recording given to the spool is gone.
        const VRecordingTarget original(PAGE_WIDTH, PAGE_HEIGHT);
        DrawPage(original.GetContext(), number);
        // Pages are indexed from 0 in the order they were added, so number 3 is at index 2.
        spool.Replay(static_cast<std::size_t>(number - 1), [&](cairo_surface_t* page) {
            EXPECT_TRUE(Rasterise(page) == Rasterise(original.GetSurface())) << number;
        });
    }
}

TEST_F(TapePagesTest, ThePagesLieInAPrivateFolderThatGoesWithTheSpool)
{
    // Kept outside the block so that the path is still known after the spool is destroyed.
    std::wstring own;
    {
        VTapePages spool(Path("temp"));
        // Constructing the spool creates nothing on disk; the folder comes with the first page.
        EXPECT_TRUE(spool.GetFolder().empty());
        EXPECT_FALSE(std::filesystem::exists(folder / "temp"));
        AddPage(spool, 1);
        AddPage(spool, 2);
        own = spool.GetFolder();
        // An empty path never exists, so without this the check after the block would pass for no
        // reason.
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(ToFsPath(own).parent_path(), folder / "temp");
        const std::vector<std::string> files = FolderFiles(ToFsPath(own));
        // Compared as sets because the order of a folder listing does not matter here.
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), (std::set<std::string>{"0.cs", "1.cs"}));
    }
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(own)));
    // Only the spool's own folder goes; the parent it was created in stays.
    EXPECT_TRUE(std::filesystem::exists(folder / "temp"));
}

TEST_F(TapePagesTest, PagesReplayedIntoOnePdfShareTheirFonts)
{
    VTapePages spool(Path("temp"));
    for (int number = 1; number <= 4; ++number)
        AddPage(spool, number);
    {
        VPdfTarget pdf(Path("trip.pdf"), PAGE_WIDTH, PAGE_HEIGHT);
        for (std::size_t i = 0; i < spool.GetCount(); ++i)
            spool.Replay(i, [&](cairo_surface_t* page) { pdf.PaintPage(page); });
        // The file has to be complete before pdffonts reads it below.
        pdf.Finish();
    }
    // Two faces, each embedded once for the four pages (cairo splits a face into a simple and a
    // composite font when the texts hold letters beyond its simple encoding).
    std::istringstream fonts(RunProgram({"pdffonts", WStringToUtf8(Path("trip.pdf"))}));
    std::string line;
    std::set<std::string> names;
    // pdffonts prints two heading lines. Starting at -2, they bring the count to -1 and 0, the
    // first font makes it 1, and after the loop rows is the number of fonts.
    int rows = -2;
    while (std::getline(fonts, line))
        if (++rows > 0)
            names.insert(line.substr(0, line.find(' ')));
    // Two faces split into at most two fonts each give 4. Fonts embedded anew for each of the four
    // pages would give at least 8.
    EXPECT_LE(rows, 4);
    // A name listed twice would leave the set smaller than the number of rows.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(rows));
}

TEST_F(TapePagesTest, AFailedWriteLeavesTheSpoolAsItWas)
{
    VTapePages spool(Path("temp"));
    AddPage(spool, 1);
    {
        // The limit applies only inside this block, so the page can be added again afterwards.
        const VFileSizeLimit limit(4096);
        EXPECT_THROW(AddPage(spool, 2), std::runtime_error);
    }
    EXPECT_EQ(spool.GetCount(), 1u);
    // The failed page must leave no partial file next to the first one.
    EXPECT_EQ(FolderFiles(ToFsPath(spool.GetFolder())), std::vector<std::string>{"0.cs"});
    // The same page goes in once the limit is lifted, so a failed write does not end the use of
    // the spool.
    AddPage(spool, 2);
    EXPECT_EQ(spool.GetCount(), 2u);
}

TEST_F(TapePagesTest, AFolderThatCannotBeMadeRaises)
{
    // A plain file at the path where the spool needs a folder makes creating that folder fail.
    WriteBytes(Path("file"), "not a folder");
    // No error is expected here, as the folder is not made until a page is added.
    VTapePages spool(Path("file"));
    EXPECT_THROW(AddPage(spool, 1), std::runtime_error);
    EXPECT_EQ(spool.GetCount(), 0u);
}

TEST_F(TapePagesTest, ADamagedPageRaisesAndTheOthersStillReplay)
{
    VTapePages spool(Path("temp"));
    AddPage(spool, 1);
    AddPage(spool, 2);
    const std::wstring damaged = spool.GetFolder() + L"/0.cs";
    // The file is read in full before it is rewritten with its first 200 bytes, which leaves a
    // page that breaks off early.
    WriteBytes(damaged, ReadBytes(damaged).substr(0, 200));
    bool painted = false;
    // The callback must not run at all for a damaged page, otherwise a partly drawn page could
    // reach the output.
    EXPECT_THROW(spool.Replay(0, [&](cairo_surface_t*) { painted = true; }), std::runtime_error);
    EXPECT_FALSE(painted);
    // The flag is still false here, so it turns true only if the intact page really reaches the
    // callback with its full width.
    spool.Replay(1, [&](cairo_surface_t* page) { painted = Rasterise(page).GetWidth() == PAGE_WIDTH; });
    EXPECT_TRUE(painted);
    // Two pages have indexes 0 and 1, so 2 is the first index past the end.
    EXPECT_THROW(spool.Replay(2, [](cairo_surface_t*) {}), std::runtime_error);
}
