/*
 * Checks the targets that drawings are saved through: PDF files, PNG images and recorded pages. A
 * page is drawn on a recording target and then painted into the PDF, which puts its file in place
 * only on Finish; an image is drawn directly and written by WritePNG. The failure tests provoke
 * write errors with a missing folder or a file size limit. They then check that an older file is
 * unchanged and that nothing else is left in the folder.
 */
#include "grlib/drawing/imagetarget.h"
#include "grlib/drawing/pdftarget.h"
#include "grlib/drawing/recordingtarget.h"

#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string Field(const std::map<std::string, std::string>& fields, const std::string& name)
{
    const auto found = fields.find(name);
    // A missing field gives a visible word, so the failed comparison shows that it was absent and
    // not empty.
    return found == fields.end() ? "(none)" : found->second;
}

// One page of a tape: a frame and its number.
void DrawPage(cairo_t* cr, const std::wstring& text)
{
    SetSourceColor(cr, 0x000000ff);
    cairo_rectangle(cr, 10, 10, 180, 80);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, 20, 50);
    CairoShowText(cr, text);
}

class TargetsTest : public VTestFolder
{
protected:
    // The member hides the free function of the same name, so the call needs the leading colons;
    // without them it would look for a member taking an argument.
    std::vector<std::string> FolderFiles() const { return ::FolderFiles(folder); }
};

} // namespace

TEST_F(TargetsTest, RecordedPagesMakeOnePdfWithItsTitle)
{
    {
        VPdfTarget pdf(Path("tape.pdf"), 200, 100);
        EXPECT_EQ(cairo_get_antialias(pdf.GetContext()), CAIRO_ANTIALIAS_NONE);
        pdf.SetMetadata(CAIRO_PDF_METADATA_TITLE, L"Лента стрелок");
        for (const wchar_t* text : {L"Страница 1", L"Страница 2"})
        {
            // Each page has its own recording, used up within one turn of the loop: PaintPage
            // comes before the recording is destroyed.
            const VRecordingTarget page(200, 100);
            EXPECT_EQ(cairo_get_antialias(page.GetContext()), CAIRO_ANTIALIAS_NONE);
            DrawPage(page.GetContext(), text);
            pdf.PaintPage(page.GetSurface());
        }
        // The file appears whole, when it is finished.
        EXPECT_FALSE(std::filesystem::exists(folder / "tape.pdf"));
        pdf.Finish();
    }
    const auto info = ReadPdfInfo(folder / "tape.pdf");
    EXPECT_EQ(Field(info, "Pages"), "2");
    EXPECT_EQ(Field(info, "Title"), "Лента стрелок");
    // One unit of the target is one PDF point, so 200 by 100 comes back unchanged.
    EXPECT_EQ(Field(info, "Page size"), "200 x 100 pts");
    for (const int page : {1, 2})
    {
        // pdftotext may split a word where hinting widened a gap between two letters.
        std::wstring text = ReadPdfText(folder / "tape.pdf", page);
        // Blanks and line ends go because of such splits, and the form feed because pdftotext ends
        // a page with it. "Страница 1" is therefore compared as "Страница1".
        std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\f'; });
        EXPECT_EQ(text, L"Страница" + std::to_wstring(page)) << page;
    }
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"tape.pdf"});
}

TEST_F(TargetsTest, AnUnfinishedOrFailedPdfLeavesTheOldFileWhole)
{
    const std::string old = "the tape of yesterday";
    WriteBytes(Path("tape.pdf"), old);
    {
        VPdfTarget pdf(Path("tape.pdf"), 200, 100);
        const VRecordingTarget page(200, 100);
        DrawPage(page.GetContext(), L"Страница 1");
        pdf.PaintPage(page.GetSurface());
    }
    EXPECT_EQ(ReadBytes(Path("tape.pdf")), old);
    {
        VPdfTarget pdf(Path("tape.pdf"), 200, 100);
        const VRecordingTarget page(200, 100);
        DrawPage(page.GetContext(), L"Страница 1");
        // Declared after the target, the limit is destroyed before it and is gone when the old
        // file is read. PaintPage runs under the limit but outside ErrorText, so the write error
        // is expected from Finish and not earlier.
        const VFileSizeLimit full(64);
        pdf.PaintPage(page.GetSurface());
        EXPECT_TRUE(StartsWith(ErrorText([&] { pdf.Finish(); }), WRITE_ERROR));
    }
    EXPECT_EQ(ReadBytes(Path("tape.pdf")), old);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"tape.pdf"});
}

TEST_F(TargetsTest, ATargetOnAPathThatCannotBeMadeRaisesAndLeavesNoFile)
{
    EXPECT_TRUE(StartsWith(ErrorText([&] { VPdfTarget(Path("missing/tape.pdf"), 200, 100); }), WRITE_ERROR));
    // Unlike the PDF target, which raises on construction, the image target can be made for a
    // missing folder and fails only when it writes.
    VImageTarget image(Path("missing/tape.png"), 200, 100);
    EXPECT_TRUE(StartsWith(ErrorText([&] { image.WritePNG(); }), WRITE_ERROR));
    EXPECT_TRUE(FolderFiles().empty());
    // A negative width is refused on construction with cairo's text for an invalid size, before a
    // file is involved.
    EXPECT_TRUE(StartsWith(ErrorText([&] { VImageTarget(Path("a.png"), -5, 100); }),
                           "invalid value (typically too big) for the size of the input"));
}

TEST_F(TargetsTest, ImageTargetWritesItsRoundedSize)
{
    // The sides are rounded to the nearest whole pixel: 100.4 gives 100 and 20.6 gives 21.
    VImageTarget image(Path("page.png"), 100.4, 20.6);
    EXPECT_EQ(cairo_get_antialias(image.GetContext()), CAIRO_ANTIALIAS_NONE);
    SetSourceColor(image.GetContext(), 0xff0000ff);
    cairo_paint(image.GetContext());
    image.WritePNG();
    const VPngSize size = PngSize(ReadBytes(Path("page.png")));
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 21);

    const std::string old = ReadBytes(Path("page.png"));
    // The context is still usable after a write, so the same target can draw and save again.
    cairo_paint(image.GetContext());
    {
        // 32 bytes do not even hold the PNG signature and header chunk, which take 33, so the
        // write has to fail. The inner block lifts the limit before the file is read back.
        const VFileSizeLimit full(32);
        EXPECT_TRUE(StartsWith(ErrorText([&] { image.WritePNG(); }), WRITE_ERROR));
    }
    EXPECT_EQ(ReadBytes(Path("page.png")), old);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"page.png"});
}

TEST_F(TargetsTest, RecordingTargetIsBoundedByItsSize)
{
    const VRecordingTarget page(300.5, 120);
    cairo_rectangle_t extents{};
    // cairo answers false for an unbounded recording, so this also proves that bounds were set.
    // Unlike the image target, the recording keeps the fraction: 300.5 stays 300.5.
    ASSERT_TRUE(cairo_recording_surface_get_extents(page.GetSurface(), &extents));
    EXPECT_EQ(extents.x, 0);
    EXPECT_EQ(extents.y, 0);
    EXPECT_EQ(extents.width, 300.5);
    EXPECT_EQ(extents.height, 120);
    EXPECT_EQ(cairo_surface_get_content(page.GetSurface()), CAIRO_CONTENT_COLOR_ALPHA);
}
