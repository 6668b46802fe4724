/*
 * Calls the printouts' page methods directly, with no print loop around them, and judges the
 * result from two sides: the pixels that reach a bitmap and the calls the drawing recorded. Each
 * test builds a printout over a shared VPagedDrawing, and Attach gives it a context, a resolution
 * and a page size before a page is expected to print. Printed then copies the bitmap out, so a
 * tally of bars names the page and plain grey means nothing was printed. Page numbers on the
 * printout side start at 1, while the drawing's own start at 0.
 */
#include "uilib/printing/fastprint.h"
#include "uilib/printing/printdocument.h"

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/printing/pageddrawing.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A printer page of 1200 x 900 pixels at 300 dpi, shown on a memory context of 400 x 300 that
// starts grey, so that a page that printed nothing is told from a white one.
constexpr int PAGE_WIDTH = 1200;
constexpr int PAGE_HEIGHT = 900;
constexpr int PRINTER_DPI = 300;
constexpr int CONTEXT_WIDTH = 400;
constexpr int CONTEXT_HEIGHT = 300;
constexpr std::uint32_t UNTOUCHED = 0x808080;

class PrintoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the printouts draw with the toolkit: run them under xvfb-run";
        EnsureWxTestApp();
        // A fatal failure inside a called function returns from that function alone, so it is
        // checked here before any toolkit object is made.
        ASSERT_FALSE(HasFatalFailure());
        bitmap = wxBitmap(CONTEXT_WIDTH, CONTEXT_HEIGHT, 24);
        // Made after the toolkit has started.
        context = std::make_unique<wxMemoryDC>(bitmap);
        // The pixels of a new bitmap are undefined, so the grey has to be laid down before a test
        // can compare against it.
        ClearContext();
    }

    void ClearContext()
    {
        context->SetBackground(wxBrush(wxColour(UNTOUCHED >> 16, (UNTOUCHED >> 8) & 0xff, UNTOUCHED & 0xff)));
        context->Clear();
    }

    // The printout prints on the memory context, as the printing framework sets it up.
    void Attach(wxPrintout& printout)
    {
        printout.SetDC(context.get());
        printout.SetPPIPrinter(PRINTER_DPI, PRINTER_DPI);
        printout.SetPageSizePixels(PAGE_WIDTH, PAGE_HEIGHT);
    }

    // What the context shows now.
    VTestPicture Printed()
    {
        // The bitmap must not be selected into a context while it is read. It is selected again
        // afterwards, so later pages still land on the same bitmap.
        context->SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        context->SelectObject(bitmap);
        const unsigned char* data = image.GetData();
        // The image holds three bytes a pixel, here 3 * 400 * 300 = 360000. They are copied into a
        // vector because the image that owns them ends with this method.
        return PictureFromRgb(image.GetWidth(), image.GetHeight(),
                              std::vector<unsigned char>(data, data + 3 * image.GetWidth() * image.GetHeight()));
    }

    bool Untouched()
    {
        // The comparison is exact over the whole bitmap, so even one printed pixel counts as
        // touched.
        return Printed() == VTestPicture(CONTEXT_WIDTH, CONTEXT_HEIGHT, UNTOUCHED);
    }

    // The page number a printed page shows as its tally of bars.
    int PrintedNumber() { return CountBars(Printed(), CONTEXT_HEIGHT / 2, 5); }

    // Declared before the context so that it is destroyed after it: the context still has this
    // bitmap selected when it goes away.
    wxBitmap bitmap;
    std::unique_ptr<wxMemoryDC> context;
};

struct VPageInfo
{
    // No expected range contains -1, so a value that GetPageInfo leaves unwritten shows up as a
    // mismatch.
    int minPage = -1;
    int maxPage = -1;
    int from = -1;
    int to = -1;
    bool operator==(const VPageInfo&) const = default;
};

// Lets a failed comparison print readable ranges, such as "1..3 from 1 to 3".
std::ostream& operator<<(std::ostream& out, const VPageInfo& info)
{
    return out << info.minPage << ".." << info.maxPage << " from " << info.from << " to " << info.to;
}

// For a print document this is more than a query: once a context is attached, the call also fits
// the drawing to the printer page before counting.
VPageInfo PageInfoOf(wxPrintout& printout)
{
    VPageInfo info;
    printout.GetPageInfo(&info.minPage, &info.maxPage, &info.from, &info.to);
    return info;
}

} // namespace

TEST_F(PrintoutTest, FastPrintPrintsTheDrawingAsItStandsOnOnePage)
{
    auto drawing = std::make_shared<VPagedDrawing>(3);
    drawing->GoToPage(2);
    // Forgets the test's own page change, so that an empty list later proves the printout never
    // moved the drawing.
    drawing->pagesGone.clear();
    VFastPrint printout(drawing);
    Attach(printout);

    // One page is offered although the drawing has three.
    EXPECT_EQ(PageInfoOf(printout), (VPageInfo{1, 1, 1, 1}));
    EXPECT_FALSE(printout.HasPage(2));
    for (int page : {0, 2, 3, -1})
        EXPECT_FALSE(printout.OnPrintPage(page)) << page;
    // Both checks are needed: the first shows that nothing reached the paper, the second that the
    // drawing was not even asked to paint.
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(drawing->paintedPages.empty());

    ASSERT_TRUE(printout.OnPrintPage(1));
    // Page index 2 paints three bars. Each is 1200 / 11, about 109 printer pixels, which is about
    // 36 on the context at a third of the scale, well above the minimum of 5.
    EXPECT_EQ(PrintedNumber(), 3);
    EXPECT_TRUE(drawing->pagesGone.empty());
    EXPECT_EQ(drawing->paintedPages, (std::vector<std::size_t>{2}));
    // An empty optional never equals a pair, so this also proves that a resolution was set.
    EXPECT_EQ(drawing->resolution, std::make_pair(double(PRINTER_DPI), double(PRINTER_DPI)));
    EXPECT_EQ(drawing->GetWidth(), PAGE_WIDTH);
    EXPECT_EQ(drawing->GetHeight(), PAGE_HEIGHT);
}

TEST_F(PrintoutTest, PrintDocumentPrintsEveryPageOfTheDrawingFittedToThePrinter)
{
    auto drawing = std::make_shared<VPagedDrawing>(3);
    VPrintDocument printout(drawing);

    // Without a context the drawing keeps its size.
    drawing->SetSize(640, 480);
    EXPECT_EQ(PageInfoOf(printout), (VPageInfo{1, 3, 1, 3}));
    EXPECT_EQ(drawing->sizeWhenCounted, std::make_pair(640.0, 480.0));
    EXPECT_FALSE(drawing->resolution);

    Attach(printout);
    EXPECT_EQ(PageInfoOf(printout), (VPageInfo{1, 3, 1, 3}));
    // The pages are counted on the drawing fitted to the printer page.
    EXPECT_EQ(drawing->sizeWhenCounted, std::make_pair(double(PAGE_WIDTH), double(PAGE_HEIGHT)));
    EXPECT_EQ(drawing->resolution, std::make_pair(double(PRINTER_DPI), double(PRINTER_DPI)));

    // The numbers just outside and inside both ends of the range 1 to 3.
    const struct
    {
        int page;
        bool has;
    } pages[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, true}, {4, false}};
    for (const auto& row : pages)
        EXPECT_EQ(printout.HasPage(row.page), row.has) << row.page;
    for (int page : {-1, 0, 4})
        EXPECT_FALSE(printout.OnPrintPage(page)) << page;
    EXPECT_TRUE(Untouched());
    // The refused numbers were turned away before the drawing was told to change page.
    EXPECT_TRUE(drawing->pagesGone.empty());

    ASSERT_TRUE(printout.OnPrintPage(2));
    EXPECT_EQ(PrintedNumber(), 2);
    // The printout's page 2 is the drawing's index 1, which paints two bars.
    EXPECT_EQ(drawing->pagesGone, (std::vector<std::size_t>{1}));
    // No clearing is needed between the pages: the drawing paints its page white first, which
    // covers the bars of page 2.
    ASSERT_TRUE(printout.OnPrintPage(3));
    EXPECT_EQ(PrintedNumber(), 3);
    EXPECT_EQ(drawing->page, 2u);
    EXPECT_EQ(drawing->GetWidth(), PAGE_WIDTH);
    EXPECT_EQ(drawing->GetHeight(), PAGE_HEIGHT);
}

TEST_F(PrintoutTest, PrintDocumentOfADrawingWithoutPagesPrintsNothing)
{
    auto drawing = std::make_shared<VPagedDrawing>(0);
    VPrintDocument printout(drawing);
    Attach(printout);
    // A maximum of 0 below the minimum of 1 is an empty range, so even page 1 is refused below.
    EXPECT_EQ(PageInfoOf(printout), (VPageInfo{1, 0, 1, 0}));
    for (int page : {0, 1})
    {
        EXPECT_FALSE(printout.HasPage(page)) << page;
        EXPECT_FALSE(printout.OnPrintPage(page)) << page;
    }
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(drawing->paintedPages.empty());
}

TEST_F(PrintoutTest, AnEmptyRenderingPrintsNothing)
{
    auto drawing = std::make_shared<VPagedDrawing>(3);
    drawing->failure = VPagedFailure::EMPTY_RENDERING;
    VMessageBoxRecorder boxes;
    VFastPrint fast(drawing);
    VPrintDocument document(drawing);
    for (wxPrintout* printout : std::vector<wxPrintout*>{&fast, &document})
    {
        Attach(*printout);
        EXPECT_FALSE(printout->OnPrintPage(1));
    }
    // Not an error: the next page is tried.
    EXPECT_FALSE(document.OnPrintPage(2));
    // Both printouts share this drawing, yet the fast print adds nothing here: 0 and 1 come from
    // the document's pages 1 and 2.
    EXPECT_EQ(drawing->pagesGone, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(PrintoutTest, TheTitleIsTheDrawingsName)
{
    auto drawing = std::make_shared<VPagedDrawing>(3);
    const VFastPrint fast(drawing);
    const VPrintDocument document(drawing);
    EXPECT_EQ(fast.GetTitle().ToStdWstring(), L"Профиль станции");
    EXPECT_EQ(document.GetTitle().ToStdWstring(), L"Профиль станции");
    // Renaming after construction shows that the title is read from the drawing when asked for,
    // not kept from the start.
    drawing->SetName(L"Путь 2, парк 8001");
    EXPECT_EQ(fast.GetTitle().ToStdWstring(), L"Путь 2, парк 8001");
    EXPECT_EQ(document.GetTitle().ToStdWstring(), L"Путь 2, парк 8001");
}

TEST_F(PrintoutTest, ANullDrawingIsRefused)
{
    // The refusal comes from the constructor, so no printout without a drawing ever exists.
    // Exceptions derived from runtime_error pass too.
    EXPECT_THROW(VFastPrint(nullptr), std::runtime_error);
    EXPECT_THROW(VPrintDocument(nullptr), std::runtime_error);
}

// The page calls come from the toolkit's print loop, which a C++ exception must not cross: an
// error of the drawing is shown in the error box and logged, the page is not printed, and the
// rest of the run asks no more of the drawing.
TEST_F(PrintoutTest, ARenderingErrorIsReportedOnceAndEndsThePrintRun)
{
    // The first error carries its details apart from its description, and both reach the box. The
    // second has a single text, from which the bracketed source position is dropped before it is
    // shown, leaving the details empty.
    const struct
    {
        const char* name;
        VPagedFailure failure;
        std::wstring shown;
        std::wstring details;
    } rows[] = {
        {"exception", VPagedFailure::EXCEPTION, L"Не удалось нарисовать страницу.", L"cairo: out of memory"},
        {"standard exception", VPagedFailure::STD_EXCEPTION, L"Cairo error: out of memory", L""},
    };
    // Factories rather than ready printouts, because each of the four combinations needs a new
    // printout over its own drawing.
    const std::function<std::unique_ptr<wxPrintout>(const std::shared_ptr<VDrawing>&)> printouts[] = {
        [](const std::shared_ptr<VDrawing>& drawing) { return std::make_unique<VFastPrint>(drawing); },
        [](const std::shared_ptr<VDrawing>& drawing) { return std::make_unique<VPrintDocument>(drawing); },
    };
    for (const auto& row : rows)
        for (std::size_t kind = 0; kind < std::size(printouts); ++kind)
        {
            SCOPED_TRACE(std::string(row.name) + (kind == 0 ? ", fast print" : ", document"));
            // The previous combination ended with a printed page, which would make the check for
            // an untouched context fail.
            ClearContext();
            auto drawing = std::make_shared<VPagedDrawing>(3);
            drawing->failure = row.failure;
            const auto printout = printouts[kind](drawing);
            Attach(*printout);
            VMessageBoxRecorder boxes;
            VLog& log = VLog::Instance();
            // The log is one instance for the whole program and keeps earlier records, so the new
            // one is found by the count before the run, which is also its index.
            const std::size_t firstRecord = log.GetRecordCount();

            printout->OnBeginPrinting();
            EXPECT_FALSE(printout->OnPrintPage(1));
            // A document over three pages would normally have page 2; the error on page 1 is what
            // ends the run here. The fast print has no page 2 in either case.
            EXPECT_FALSE(printout->HasPage(2));
            EXPECT_FALSE(printout->OnPrintPage(2));
            EXPECT_TRUE(Untouched());
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
            EXPECT_EQ(boxes.GetBoxes()[0].text, row.shown);
            EXPECT_EQ(boxes.GetBoxes()[0].details, row.details);
            ASSERT_EQ(log.GetRecordCount(), firstRecord + 1);
            EXPECT_EQ(log.GetRecord(firstRecord).GetLevel(), LOG_LEVEL_ERROR);

            // A new run over the mended drawing prints.
            drawing->failure = VPagedFailure::NONE;
            // Beginning a new run is what lifts the stop left by the error; the printout itself is
            // the same one.
            printout->OnBeginPrinting();
            ASSERT_TRUE(printout->OnPrintPage(1));
            EXPECT_EQ(PrintedNumber(), 1);
            // Still the box from the failed run: a page that prints adds none.
            EXPECT_EQ(boxes.GetBoxes().size(), 1u);
        }
}
