// The printouts inside the toolkit's own print runs: the print preview in its frame, and
// printing without a printer through GTK's print-to-file backend into a PDF file. They need an
// X display (xvfb-run).

#include "uilib/printing/printdocument.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/printtofile.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/printing/pageddrawing.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Printer pixels as many as screen pixels: the pages stay small.
constexpr int PRINT_DPI = 96;

class PrintRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "print runs need an X display: run them under xvfb-run";
        EnsureWxTestApp();
        ASSERT_FALSE(HasFatalFailure());
        boxes = std::make_unique<VMessageBoxRecorder>();
        // The print data take the toolkit's own settings only once it has started.
        dialogData = std::make_unique<wxPrintDialogData>();
        dialogData->GetPrintData().SetOrientation(wxLANDSCAPE);
        dialogData->GetPrintData().SetPaperId(wxPAPER_A4);
        dialogData->GetPrintData().SetQuality(PRINT_DPI);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    std::shared_ptr<VPagedDrawing> drawing = std::make_shared<VPagedDrawing>(3);
    std::unique_ptr<wxPrintDialogData> dialogData;
    std::unique_ptr<VMessageBoxRecorder> boxes;
    wxWeakRef<wxPreviewFrame> frame;
};

// The tally of the page the picture shows: the bars on the white of the page along its row y.
int PageNumberShown(const VTestPicture& picture, int y)
{
    int left = 0;
    while (left < picture.GetWidth() && picture.At(left, y) != 0xffffff)
        ++left;
    int right = picture.GetWidth() - 1;
    while (right > left && picture.At(right, y) != 0xffffff)
        --right;
    return CountBars(picture, y, 8, left, right);
}

// Prints through the toolkit's print dialog. GTK prints into a file only from there (it never
// picks the file printer by itself), and the dialog opens with the file printer chosen: the test
// presses its print button, as a user would. A dialog still open ten seconds later is cancelled,
// so that the test fails instead of waiting for ever.
bool PrintFromDialog(wxPrintDialogData& data, wxPrintout& printout)
{
    wxPrinter printer(&data);
    bool printed = false;
    WithPrintDialogAnswered([&] { printed = printer.Print(nullptr, &printout, true); });
    return printed;
}

} // namespace

TEST_F(PrintRunTest, ThePreviewShowsTheDrawingsPagesInAFrameTitledWithItsName)
{
    auto* preview = new wxPrintPreview(new VPrintDocument(drawing), new VPrintDocument(drawing), dialogData.get());
    ASSERT_TRUE(preview->IsOk());
    frame = new wxPreviewFrame(preview, nullptr, preview->GetPrintout()->GetTitle(), wxPoint(0, 0), wxSize(640, 480));
    frame->Initialize();
    preview->SetZoom(40);
    frame->Show();
    WaitForPainted(*frame);

    EXPECT_EQ(frame->GetTitle().ToStdWstring(), L"Профиль станции");
    EXPECT_EQ(preview->GetMinPage(), 1);
    EXPECT_EQ(preview->GetMaxPage(), 3);
    // The preview renders at the printer's resolution and page size, then scales down.
    EXPECT_EQ(drawing->resolution, std::make_pair(double(PRINT_DPI), double(PRINT_DPI)));
    EXPECT_GT(drawing->GetWidth(), drawing->GetHeight());

    for (int page : {1, 3, 2})
    {
        SCOPED_TRACE(page);
        ASSERT_TRUE(preview->SetCurrentPage(page));
        wxWindow& canvas = *preview->GetCanvas();
        const VTestPicture shown = GrabPainted(canvas);
        int number = 0;
        for (int y = shown.GetHeight() / 3; y < shown.GetHeight() * 2 / 3 && !number; y += 4)
            number = PageNumberShown(shown, y);
        EXPECT_EQ(number, page);
    }
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(PrintRunTest, PrintingWithoutAPrinterWritesEveryPageIntoAPdfFile)
{
    const VScratchFolder folder;
    const auto pdf = folder / "Профиль станции.pdf";
    PrintIntoPdf(*dialogData, pdf);
    ASSERT_FALSE(HasFatalFailure());
    VPrintDocument printout(drawing);
    ASSERT_TRUE(PrintFromDialog(*dialogData, printout)) << "printer error " << wxPrinter::GetLastError();
    FlushWindows();

    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.at("Pages"), "3");
    double width = 0;
    double height = 0;
    ASSERT_EQ(std::sscanf(info.at("Page size").c_str(), "%lf x %lf", &width, &height), 2) << info.at("Page size");
    EXPECT_GT(width, height) << "landscape";
    for (int page = 1; page <= 3; ++page)
    {
        SCOPED_TRACE(page);
        const VTestPicture picture = RasterisePdfPage(pdf, page);
        EXPECT_GT(picture.GetWidth(), picture.GetHeight()) << "landscape";
        EXPECT_EQ(CountBars(picture, picture.GetHeight() / 2, 8), page);
    }
    EXPECT_EQ(drawing->pagesGone, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

// The page calls come from GTK's C code: a rendering error is reported once, the run goes on
// without asking the drawing again, and the program keeps running.
TEST_F(PrintRunTest, ARenderingErrorInAPrintRunIsReportedAndTheProgramGoesOn)
{
    const VScratchFolder folder;
    const auto pdf = folder / "broken.pdf";
    PrintIntoPdf(*dialogData, pdf);
    ASSERT_FALSE(HasFatalFailure());
    drawing->failure = VPagedFailure::STD_EXCEPTION;
    VPrintDocument printout(drawing);
    PrintFromDialog(*dialogData, printout);
    FlushWindows();

    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes->GetBoxes()[0].text, L"Cairo error: out of memory");
    EXPECT_EQ(drawing->pagesGone, (std::vector<std::size_t>{0}));

    // The same printout prints the mended drawing in the next run.
    drawing->failure = VPagedFailure::NONE;
    const auto again = folder / "mended.pdf";
    PrintIntoPdf(*dialogData, again);
    ASSERT_TRUE(PrintFromDialog(*dialogData, printout));
    FlushWindows();
    EXPECT_EQ(ReadPdfInfo(again).at("Pages"), "3");
    EXPECT_EQ(CountBars(RasterisePdfPage(again, 3), RasterisePdfPage(again, 3).GetHeight() / 2, 8), 3);
    EXPECT_EQ(boxes->GetBoxes().size(), 1u);
}
