/*
 * Runs ExportPprGraphsHtml on small synthetic trips written to disk and compares the page, the
 * image folder beside it and the returned text with exact expectations. A test builds pictures
 * with Diagram, hands them to OpenTrip, which writes the trip file and opens it into the shared
 * data set, and then calls the section; the data set has to be open before that. An empty return
 * text stands for success, and the failure tests check that no page is left behind.
 */
#include "calclib/tripreport/exportpprgraphshtml.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a picture with a default time from any byte string. The tests need no real image, since
// the section is expected to write the bytes as they are. Type 7 is the one expected on the page,
// while pictures of types 3 and 5 are left out.
VPicture Diagram(std::int32_t frame, std::int32_t dpp, std::int32_t type, const std::string& bytes)
{
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", frame, dpp, VTime(),
                type);
    return picture;
}

// The paragraph of a diagram as the page shows it.
std::string Paragraph(const std::string& place, std::uint32_t dpp, const std::string& file)
{
    // The folder is named after the page without its extension, plus _images, so this helper fits
    // only pages called ppr_graph.html.
    const std::string link = "ppr_graph_images/" + file;
    return "<p>" + place + "<br>ДПП " + std::to_string(dpp) + "\r\n<br><a href=\"" + link + "\"><img src = \"" + link +
           "\"></a></p>\r\n";
}

class ExportPprGraphsHtmlTest : public VSectionTest
{
protected:
    // A 2000 m trip from the absolute 100000 (kms 101 and 102 of its stored kms) whose diagram block holds
    // the pictures; without pictures the trip has no such block.
    void OpenTrip(const std::vector<VPicture>& pictures)
    {
        VSyntheticTripSpec spec;
        spec.length = 2000;
        spec.aprinfoBlocks = {10};
        // An empty list must leave the block out altogether instead of storing an empty one,
        // because the test of the absent block depends on that difference.
        if (!pictures.empty())
            spec.pictureBlocks[285] = pictures;
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
    }

    std::wstring Run() { return ExportPprGraphsHtml(dataSet, VFileName(output), nullptr); }
    std::wstring ImageFolder() const { return Path("ppr_graph_images"); }

    VDataSet dataSet;
    const std::wstring output = Path("ppr_graph.html");
};

TEST_F(ExportPprGraphsHtmlTest, EachDiagramIsWrittenAsItIsAndShownUnderItsPlace)
{
    // The explicit lengths 8 and 4 keep the zero byte, at which a plain literal would end. The
    // line ends and the zero inside the data would expose a text-mode write or a copy that stops
    // at a zero.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\x01\x02\xff", 4);
    OpenTrip({Diagram(1250, 5000, 7, png), Diagram(1300, 5200, 3, "a photo"), Diagram(4000, 7000, 7, "second")});
    ASSERT_EQ(Run(), L"");

    EXPECT_EQ(ReadBytes(ImageFolder() + L"/1250_ппр.png"), png);
    EXPECT_EQ(ReadBytes(ImageFolder() + L"/4000_ппр.png"), "second");
    EXPECT_FALSE(Exists(ImageFolder() + L"/1300_ппр.png"));
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<title>Графики ППР</title>"), std::string::npos);
    // Frame 1250 lies 312.5 m into km 101: halves are rounded away from zero.
    EXPECT_NE(page.find("<strong>Границы файла:</strong> 101 км 0 м - 102 км 1000 м<br>\r\n</p>\r\n\r\n" +
                        Paragraph("101 км 313 м", 5000, "1250_ппр.png") +
                        Paragraph("102 км 0 м", 7000, "4000_ппр.png") + "</body>"),
              std::string::npos);
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт графиков ППР в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Загрузка данных",
                                         L"Экспорт данных"}));
    // A step after the a-priori and the parameter steps and one per picture, shown or not.
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage").size(), 5u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportPprGraphsHtmlTest, ThePlaceHasWholeMetresRoundedHalfAwayFromZero)
{
    struct VCase
    {
        std::int32_t frame;
        double coordinate;
        std::string place;
    };
    // From the start at 100000 the first case lies at 100.5 m and gives 101, the last lies 0.5 m
    // into km 102 and gives 1; rounding halves to even would give 100 and 0.
    const VCase cases[] = {
        {400, 100100.5, "101 км 101 м"},
        {404, 100100.4, "101 км 100 м"},
        {408, 100100.49, "101 км 100 м"},
        {412, 101000.5, "102 км 1 м"},
    };
    std::vector<VPicture> pictures;
    for (const VCase& c : cases)
        pictures.push_back(Diagram(c.frame, c.frame, 7, "diagram"));
    OpenTrip(pictures);
    // The coordinates are loaded before they are overwritten, so that the run works on the changed
    // values held in memory and not on the file's.
    ASSERT_TRUE(dataSet.Load(ABS_COORD));
    for (const VCase& c : cases)
        dataSet.GetAbsCoord().GetItem(std::size_t(c.frame)) = c.coordinate;
    ASSERT_EQ(Run(), L"");
    const std::string page = ReadBytes(output);
    for (const VCase& c : cases)
    {
        const std::string file = std::to_string(c.frame) + "_ппр.png";
        EXPECT_NE(page.find(Paragraph(c.place, std::uint32_t(c.frame), file)), std::string::npos) << c.frame;
    }
}

TEST_F(ExportPprGraphsHtmlTest, TheLinkOfAPageWhoseNameHoldsAnAmpersandIsText)
{
    OpenTrip({Diagram(7, 30, 7, "diagram")});
    const std::wstring page = Path("A&B.html");
    ASSERT_EQ(ExportPprGraphsHtml(dataSet, VFileName(page), nullptr), L"");
    EXPECT_EQ(ReadBytes(Path("A&B_images/7_ппр.png")), "diagram");
    EXPECT_NE(ReadBytes(page).find("<a href=\"A&amp;B_images/7_ппр.png\"><img src = \"A&amp;B_images/7_ппр.png\">"),
              std::string::npos);
}

TEST_F(ExportPprGraphsHtmlTest, ADiagramBeyondTheTripsFramesHasNoPlace)
{
    // A 2000 m trip has 8000 frames, 0 to 7999, so 8000 is the first number past the end. The file
    // is still written, and a dash stands for the place.
    OpenTrip({Diagram(8000, 9000, 7, "beyond")});
    ASSERT_EQ(Run(), L"");
    EXPECT_EQ(ReadBytes(ImageFolder() + L"/8000_ппр.png"), "beyond");
    EXPECT_NE(ReadBytes(output).find(Paragraph("-", 9000, "8000_ппр.png")), std::string::npos);
}

TEST_F(ExportPprGraphsHtmlTest, WithoutDiagramsThePageHasTheHeadOnlyAndTheFolderIsThere)
{
    const std::vector<std::vector<VPicture>> lists = {{}, {Diagram(10, 10, 3, "photo"), Diagram(20, 20, 5, "tape")}};
    for (const std::vector<VPicture>& pictures : lists)
    {
        SCOPED_TRACE(pictures.size());
        // The folder of the pass before is removed, so the second pass has to create it itself.
        std::filesystem::remove_all(ToFsPath(ImageFolder()));
        // The stored placeholder gives the trip its diagram block, without which the run would
        // fail; the list in memory is then replaced by the one under test.
        OpenTrip({Diagram(1, 1, 3, "placeholder")});
        VPictureList& list = dataSet.GetPictureList(PPR_GRAPH);
        ASSERT_TRUE(dataSet.Load(PPR_GRAPH));
        list.Assign(pictures, dataSet.GetFrameCount());
        ASSERT_EQ(Run(), L"");
        EXPECT_TRUE(std::filesystem::is_directory(ToFsPath(ImageFolder())));
        EXPECT_TRUE(std::filesystem::is_empty(ToFsPath(ImageFolder())));
        EXPECT_NE(ReadBytes(output).find("102 км 1000 м<br>\r\n</p>\r\n\r\n</body>"), std::string::npos);
    }
}

TEST_F(ExportPprGraphsHtmlTest, ATripWithoutTheDiagramBlockWritesNeitherPageNorFolder)
{
    OpenTrip({});
    const std::wstring result = Run();
    EXPECT_EQ(result.rfind(L"Не загружен параметр: Диаграммы поперечных сечений рельса", 0), 0u) << result;
    EXPECT_EQ(result, dataSet.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportPprGraphsHtmlTest, ASecondRunReplacesTheFilesOfTheSameNamesAndKeepsTheOthers)
{
    OpenTrip({Diagram(5, 20, 7, "new diagram")});
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(ImageFolder())));
    // The older content is longer than the new, 31 bytes against 11, so a write that did not
    // truncate the file would leave a tail.
    WriteBytes(ImageFolder() + L"/5_ппр.png", "an older diagram of another run");
    WriteBytes(ImageFolder() + L"/notes.txt", "the user's own file");
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_EQ(Run(), L"");
        EXPECT_EQ(ReadBytes(ImageFolder() + L"/5_ппр.png"), "new diagram");
        EXPECT_EQ(ReadBytes(ImageFolder() + L"/notes.txt"), "the user's own file");
    }
}

TEST_F(ExportPprGraphsHtmlTest, ADiagramOrFolderThatCannotBeWrittenEndsTheSectionWithoutAPage)
{
    OpenTrip({Diagram(1, 10, 7, "first"), Diagram(2, 11, 7, "second")});

    // A folder in the place of the second diagram's file.
    const std::wstring blocked = ImageFolder() + L"/2_ппр.png";
    // Creating the blocking folder also creates the image folder above it, so the run gets past
    // that step and fails at the second diagram's file.
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(blocked)));
    EXPECT_EQ(Run(), L"Не удалось сохранить файл: " + blocked);
    EXPECT_FALSE(Exists(output));
    EXPECT_EQ(windows.GetOpenCount(), 0);

    // A file in the place of the image folder.
    std::filesystem::remove_all(ToFsPath(ImageFolder()));
    WriteBytes(ImageFolder(), "not a folder");
    EXPECT_EQ(Run(), L"Не удалось сохранить файл: " + ImageFolder());
    EXPECT_FALSE(Exists(output));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
