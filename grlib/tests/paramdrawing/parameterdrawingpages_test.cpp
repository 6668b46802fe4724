/*
 * Checks how a drawing is cut into pages and written to PNG, PDF and SVG files. Make builds a
 * small chart with known scale and range, the tests move or save it, and the written files are
 * read back for their size, page count and text. Saving pages or the whole range moves or widens
 * the view for a time, so the tests also check that position, width and layers are as before
 * afterwards. The last tests make the output fail and check the error text and what remains in the
 * folder.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/element.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/tests/drawing/loggingelement.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tests/paramdrawing/opendrawing.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fills its area in red, so a saved picture shows whether its layer was painted.
class VRedArea : public VElement
{
public:
    explicit VRedArea(std::shared_ptr<VArea> area) : area(std::move(area)) {}
    void Paint(cairo_t* cr) override
    {
        cairo_rectangle(cr, area->GetLeft(), area->GetTop(), area->GetWidth(), area->GetHeight());
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_fill(cr);
    }

private:
    std::shared_ptr<VArea> area;
};

// A station-way chart of 100 pixels a centimetre: two areas of 400 x 100 pixels at the scale of
// 100 m/cm, so a page is 400 m; the way runs from `base` to `end`, which the range widens by
// 100 m on each side.
class ParameterDrawingPagesTest : public VTestFolder
{
protected:
    // The order matters: layers exist before an element is added to one, and SetSize comes after
    // the margins, placements and axes it lays out. May be called again in one test with another
    // range.
    void Make(double base, double end)
    {
        drawing.layout.leftMargin = 0;
        drawing.layout.topMargin = 0;
        drawing.CreateLayers();
        drawing.aprinfo = std::make_shared<VAprinfo>();
        drawing.aprinfo->absCoordBase = base;
        drawing.aprinfo->absCoordEnd = end;
        // 254 dots an inch are 100 pixels a centimetre, or 10 a millimetre.
        drawing.SetResolution(254, 254);
        // Emptied first, so that a second call does not add two more areas to the old ones.
        drawing.areaPlacements.clear();
        drawing.axes.clear();
        for (double top : {0.0, 50.0})
        {
            auto area = std::make_shared<VArea>();
            // Position and size are percentages. The bottom margin of 5 mm takes 50 of the 250
            // pixels, and half of the remaining 200 gives each area its height of 100.
            drawing.areaPlacements.push_back(std::make_shared<VAreaSizer>(area, 0, top, 100, 50));
            auto axes = std::make_shared<VAxes>(area, drawing.GetDevice());
            // A width of 400 pixels is 4 cm, which at 100 m/cm makes a page of 400 m.
            axes->SetScaleX(100);
            drawing.axes.push_back(axes);
        }
        drawing.footerArea = std::make_shared<VArea>();
        drawing.layout.bottomMargin = 5;
        drawing.SetSize(400, 250);
        // The element shares the page number with the page info of the drawing, so it shows the
        // number current at the time of painting. The footer area must exist by now.
        drawing.GetLayer(L"PageNumbers")
            ->AddElement(std::make_shared<VPageNumberElement>(drawing.footerArea, drawing.GetDevice(),
                                                              SharePageNumber(drawing.GetPageInfo())));
    }

    std::string File(const std::string& name) const { return (folder / name).string(); }

    std::unique_ptr<VOpenParameterDrawing> owner = std::make_unique<VOpenParameterDrawing>();
    // Bound to the object held by owner, which must stay declared first because members are
    // initialised in order of declaration.
    VOpenParameterDrawing& drawing = *owner;
};

} // namespace

TEST_F(ParameterDrawingPagesTest, ARangeIsCutIntoWholePagesOfTheFirstArea)
{
    const struct
    {
        double end;
        std::size_t pages;
    } cases[] = {
        {2000, 3}, // 900 ... 2100: exactly three pages of 400 m
        {2001, 4},
        {1000, 1}, // 200 m
    };
    // Pages are counted by rounding up: 900 to 2100 is 1200 m or 3 pages, one metre more needs a
    // fourth, and 900 to 1100 still takes a whole page.
    for (const auto& c : cases)
    {
        Make(1000, c.end);
        EXPECT_EQ(drawing.GetPageWidth(), 400) << c.end;
        EXPECT_EQ(drawing.GetPageCount(), c.pages) << c.end;
    }
}

TEST_F(ParameterDrawingPagesTest, GoToPageMovesByPagesAndNumbersFromOne)
{
    Make(1000, 5000);
    drawing.GoToPage(2);
    // The index counts from 0 while the page number counts from 1: index 2 starts at 900 + 800 =
    // 1700 and is page 3. The last axes are checked to show that all areas move, not just the
    // first.
    EXPECT_EQ(drawing.GetCurrentX(), 900 + 2 * 400);
    EXPECT_EQ(drawing.axes.back()->GetOriginValueX(), 1700);
    EXPECT_EQ(drawing.GetPageInfo()->pageNumber, 3u);
}

TEST_F(ParameterDrawingPagesTest, AFirstAreaWithoutWidthHasNoPagesAndWritesNoFile)
{
    Make(1000, 2000);
    // Only the first placement loses its width, as the page width is taken from the first area.
    // Layout must run for the new placement to take effect.
    drawing.areaPlacements.front() =
        std::make_shared<VAreaSizer>(drawing.axes.front()->GetArea(), 0, 0, 0, 50);
    drawing.Layout();
    EXPECT_EQ(drawing.GetPageWidth(), 0);
    EXPECT_EQ(drawing.GetPageCount(), 0u);
    // ErrorText gives "no error" when nothing was thrown, so any other text means the call was
    // refused.
    EXPECT_NE(ErrorText([&] { drawing.SavePagesPDF(File("a.pdf")); }), "no error");
    EXPECT_NE(ErrorText([&] { drawing.SaveWholeSVG(File("a.svg")); }), "no error");
    EXPECT_TRUE(FolderFiles(folder).empty());
}

TEST_F(ParameterDrawingPagesTest, SaveWritesTheViewWithoutTheDynamicLayer)
{
    Make(1000, 2000);
    // Made visible on purpose: a hidden layer would be missing from the files anyway and prove
    // nothing.
    drawing.GetLayer(L"Dynamic")->SetVisible(true);
    std::vector<std::string> log;
    drawing.GetLayer(L"Dynamic")->AddElement(std::make_shared<VLoggingElement>(log, "dynamic"));
    drawing.GetLayer(L"Graph")->AddElement(std::make_shared<VLoggingElement>(log, "graph"));

    drawing.Save(File("a.png"), DRAWING_FORMAT_PNG);
    drawing.Save(File("a.pdf"), DRAWING_FORMAT_PDF);
    drawing.Save(File("a.svg"), DRAWING_FORMAT_SVG);
    // Three saves paint the graph layer once each and the dynamic layer not at all. The next line
    // checks that the dynamic layer is shown again afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"graph", "graph", "graph"}));
    EXPECT_TRUE(drawing.GetLayer(L"Dynamic")->IsVisible());

    const VPngSize png = PngSize(ReadBytes(Path("a.png")));
    EXPECT_EQ(png.width, 400);
    EXPECT_EQ(png.height, 250);
    const auto pdf = ReadPdfInfo(folder / "a.pdf");
    // Asking count first turns a missing entry into a failed comparison instead of an exception
    // from at.
    EXPECT_EQ(pdf.count("Pages") ? pdf.at("Pages") : "", "1");
    // One pixel of the view becomes one point in the PDF and the SVG.
    EXPECT_EQ(pdf.count("Page size") ? pdf.at("Page size") : "", "400 x 250 pts");
    const auto svg = SvgRootAttributes(ReadBytes(Path("a.svg")));
    EXPECT_EQ(svg.count("width") ? svg.at("width") : "", "400pt");
    EXPECT_EQ(svg.count("height") ? svg.at("height") : "", "250pt");
}

TEST_F(ParameterDrawingPagesTest, PagesPdfNumbersItsPagesAndLeavesTheViewWhereItWas)
{
    Make(1000, 2000);
    // 1500 is not the start of a page (900, 1300, 1700), so a view left on a page would be
    // noticed.
    drawing.SetCurrentX(1500);
    drawing.Output(File("a.pdf"), OUTPUT_PAGES_PDF);

    const auto pdf = ReadPdfInfo(folder / "a.pdf");
    EXPECT_EQ(pdf.count("Pages") ? pdf.at("Pages") : "", "3");
    EXPECT_NE(ReadPdfText(folder / "a.pdf", 1).find(L"Л: 1"), std::wstring::npos);
    EXPECT_NE(ReadPdfText(folder / "a.pdf", 2).find(L"Л: 2"), std::wstring::npos);
    EXPECT_NE(ReadPdfText(folder / "a.pdf", 3).find(L"Л: 3"), std::wstring::npos);
    EXPECT_FALSE(drawing.GetLayer(L"PageNumbers")->IsVisible());
    EXPECT_EQ(drawing.GetCurrentX(), 1500);
    EXPECT_EQ(drawing.axes.back()->GetOriginValueX(), 1500);
    // The page number is not put back with the position: it stays at 3, the last page written.
    EXPECT_EQ(drawing.GetPageInfo()->pageNumber, 3u);
}

TEST_F(ParameterDrawingPagesTest, TheWholeSvgIsAsWideAsTheRangeAndTheViewComesBack)
{
    // 900 ... 4900: ten pages.
    Make(1000, 4800);
    // The range of 4000 m at 100 m/cm is 40 cm or 4000 pixels, ten times the view. The width and
    // position checked at the end were changed for the saving and must be back at 400 and 2000.
    drawing.SetCurrentX(2000);
    drawing.Output(File("a.svg"), OUTPUT_WHOLE_SVG);

    const auto svg = SvgRootAttributes(ReadBytes(Path("a.svg")));
    EXPECT_EQ(svg.count("width") ? svg.at("width") : "", "4000pt");
    EXPECT_EQ(svg.count("height") ? svg.at("height") : "", "250pt");
    EXPECT_EQ(drawing.GetWidth(), 400);
    EXPECT_EQ(drawing.axes.front()->GetArea()->GetWidth(), 400);
    EXPECT_EQ(drawing.GetCurrentX(), 2000);
    EXPECT_EQ(drawing.axes.back()->GetOriginValueX(), 2000);
}

TEST_F(ParameterDrawingPagesTest, OtherOutputKindsWriteAndChangeNothing)
{
    Make(1000, 2000);
    drawing.SetCurrentX(1500);
    // Neither 0 nor 3 is a known output kind. The page number stays at 0, which shows that no page
    // was visited.
    for (int kind : {0, 3})
    {
        drawing.Output(File("a.pdf"), kind);
        EXPECT_TRUE(FolderFiles(folder).empty()) << kind;
        EXPECT_EQ(drawing.GetCurrentX(), 1500) << kind;
        EXPECT_EQ(drawing.GetPageInfo()->pageNumber, 0u) << kind;
        EXPECT_FALSE(drawing.GetLayer(L"Dynamic")->IsVisible()) << kind;
    }
}

TEST_F(ParameterDrawingPagesTest, AFileThatCannotBeWrittenRaisesNamingItAndLeavesNothing)
{
    Make(1000, 2000);
    drawing.SetCurrentX(1500);
    // The folder "none" does not exist, so no file can be created at this path.
    const std::string missing = File("none/a.pdf");
    const std::function<void()> outputs[] = {
        [&] { drawing.Output(missing, OUTPUT_PAGES_PDF); },
        [&] { drawing.Output(missing, OUTPUT_WHOLE_SVG); },
        [&] { drawing.Save(missing, DRAWING_FORMAT_PDF); },
        [&] { drawing.Save(missing, DRAWING_FORMAT_PNG); },
    };
    // The view must be restored on the error path as well, since paging moves it and the whole SVG
    // widens it before the failure can show.
    for (std::size_t i = 0; i < std::size(outputs); ++i)
    {
        const std::string text = ErrorText(outputs[i]);
        EXPECT_NE(text.find(missing), std::string::npos) << i << ": " << text;
        EXPECT_TRUE(FolderFiles(folder).empty()) << i;
        EXPECT_EQ(drawing.GetCurrentX(), 1500) << i;
        EXPECT_EQ(drawing.GetWidth(), 400) << i;
        EXPECT_FALSE(drawing.GetLayer(L"PageNumbers")->IsVisible()) << i;
    }
}

TEST_F(ParameterDrawingPagesTest, AWholeSvgBeyondCairosRangeIsRefusedNamingACoarserScale)
{
    // 300 km at 1 m/cm: 4 m a page of 400 pixels, 30 million pixels in all.
    Make(0, 300000);
    // The scale is changed after Make and on all axes, so that the areas keep a common scale.
    for (const auto& axes : drawing.axes)
        axes->SetScaleX(1);
    // Cairo keeps coordinates in fixed point with 8 fractional bits, which limits them to about
    // 8.39 million. Some 30 million pixels are 3.6 times that, so the message has to offer 4 m/cm
    // as the next whole scale.
    const std::string text = ErrorText([&] { drawing.SaveWholeSVG(File("a.svg")); });
    // 1 m/cm x 30 000 800 / 8 388 607, rounded up.
    EXPECT_NE(text.find("4 м/см"), std::string::npos) << text;
    EXPECT_TRUE(FolderFiles(folder).empty());
    EXPECT_EQ(drawing.GetWidth(), 400);
}

TEST_F(ParameterDrawingPagesTest, AFullDiskLeavesTheOlderFileOfThatName)
{
    Make(1000, 2000);
    const std::string old = "the pages of yesterday";
    constexpr rlim_t LIMIT = 64;
    for (const int kind : {OUTPUT_PAGES_PDF, OUTPUT_WHOLE_SVG})
    {
        // Written before the limit applies, and anew for each kind.
        WriteBytes(Path("a"), old);
        {
            // The limit lasts for this block alone. With 64 bytes a file neither output fits, so
            // writing breaks off part way as on a full disk.
            const VFileSizeLimit full(LIMIT);
            EXPECT_NE(ErrorText([&] { drawing.Output(File("a"), kind); }).find(File("a")), std::string::npos) << kind;
        }
        EXPECT_EQ(ReadBytes(Path("a")), old) << kind;
        // The name "a" standing alone shows that no partly written file is left beside the old
        // one.
        EXPECT_EQ(FolderFiles(folder), std::vector<std::string>{"a"}) << kind;
    }
}
