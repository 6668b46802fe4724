/*
 * Runs the tape image export on small trips written to disk and checks the page, the image files
 * beside it, the progress calls and the returned text. A test builds its pictures with Tape, lets
 * OpenTrip store them in a trip and open it, then calls ExportTapeImagesHtml; an empty result
 * means success, other text is the failure. The images go into a folder named after the page, so
 * tapes.html gives tapes_images, and ImageFolder and output have to change together. The trip must
 * be open before the export, since both steps work on the fixture's data set.
 */
#include "calclib/tripreport/exporttapeimageshtml.h"

#include "calclib/parameters/parametercodes.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The bytes need not form a real PNG: a plain word such as "tape" serves as well and comes back
// from the written file unchanged.
VPicture Tape(std::int32_t index, std::int32_t km, std::int32_t type, const std::string& bytes)
{
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", index, km, VTime(),
                type);
    return picture;
}

class ExportTapeImagesHtmlTest : public VSectionTest
{
protected:
    // A trip whose tape block holds the pictures, opened into the data set.
    void OpenTrip(const std::vector<VPicture>& pictures)
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.aprinfoBlocks = {10};
        // Without pictures the block is left out altogether, not stored empty; that is how a trip
        // without tapes is made.
        if (!pictures.empty())
            spec.pictureBlocks[246] = pictures;
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
    }

    std::wstring ImageFolder() const { return Path("tapes_images"); }

    VDataSet dataSet;
    const std::wstring output = Path("tapes.html");
};

TEST_F(ExportTapeImagesHtmlTest, EachPictureIsWrittenAsItIsAndLinkedFromThePage)
{
    // Both lengths are given because the second part starts with a zero byte, where a plain
    // literal would end. The line ends and the zero would also reveal a file written in text mode
    // or as a C string.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\x01\x02\xff", 4);
    OpenTrip({Tape(1200, 57, 3, png)});
    ASSERT_EQ(ExportTapeImagesHtml(dataSet, VFileName(output)), L"");

    // The name is built from index, kind and kilometre: index 1200, type 3 and km 57 give
    // 1200_ГРК_км57.
    const std::wstring image = ImageFolder() + L"/1200_ГРК_км57.png";
    EXPECT_EQ(ReadBytes(image), png);
    const std::string page = ReadBytes(output);
    // The match runs on to </body>, so the picture is also the last thing in the body.
    EXPECT_NE(page.find("<h4>Лента: ГРК; км 57</h4><img style=\"max-width: 100%; border: solid black thin\" "
                        "src=\"tapes_images/1200_ГРК_км57.png\">\r\n</body>"),
              std::string::npos);
    EXPECT_NE(page.find("<h3>"), std::string::npos);
    EXPECT_NE(page.find("<br>Путеизмерительные ленты</h3>"), std::string::npos);
}

TEST_F(ExportTapeImagesHtmlTest, TheLinkOfAPageWhoseNameHoldsAnAmpersandIsText)
{
    OpenTrip({Tape(7, 30, 3, "tape")});
    const std::wstring page = Path("A&B.html");
    ASSERT_EQ(ExportTapeImagesHtml(dataSet, VFileName(page)), L"");
    // The folder on disk keeps the bare ampersand; only the src attribute holds it as &amp;.
    EXPECT_EQ(ReadBytes(Path("A&B_images/7_ГРК_км30.png")), "tape");
    EXPECT_NE(ReadBytes(page).find("src=\"A&amp;B_images/7_ГРК_км30.png\">"), std::string::npos);
}

TEST_F(ExportTapeImagesHtmlTest, TheKindOfATapeNamesItsFileAndHeading)
{
    struct VCase
    {
        std::int32_t type;
        std::wstring file;
        std::string heading;
    };
    // Types 3 to 5 have a kind of their own, which follows "Лента: " in the heading. Type 9 has
    // none: it becomes "Неизв" in both places, and its heading drops the "Лента: " prefix.
    const VCase cases[] = {
        {3, L"1_ГРК_км10.png", "<h4>Лента: ГРК; км 10</h4>"},
        {4, L"2_Доп_км11.png", "<h4>Лента: Доп; км 11</h4>"},
        {5, L"3_2230_км12.png", "<h4>Лента: 2230; км 12</h4>"},
        {9, L"4_Неизв_км13.png", "<h4>Неизв; км 13</h4>"},
    };
    std::vector<VPicture> pictures;
    // Index and kilometre must follow the names in the cases: i = 2 gives index 3 and km 12, hence
    // 3_2230_км12.png.
    for (std::int32_t i = 0; i < std::int32_t(std::size(cases)); ++i)
        pictures.push_back(Tape(i + 1, 10 + i, cases[i].type, "tape " + std::to_string(i)));
    OpenTrip(pictures);
    ASSERT_EQ(ExportTapeImagesHtml(dataSet, VFileName(output)), L"");

    const std::string page = ReadBytes(output);
    // Zero is a usable start because the page opens with its head, so a link is found beyond it.
    std::size_t previous = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadBytes(ImageFolder() + L"/" + cases[i].file), "tape " + std::to_string(i));
        const std::string link = cases[i].heading + "<img style=\"max-width: 100%; border: solid black thin\" src=\"" +
                                 "tapes_images/" + WStringToUtf8(cases[i].file) + "\">";
        const std::size_t at = page.find(link);
        ASSERT_NE(at, std::string::npos);
        // In the order of the list.
        EXPECT_GT(at, previous);
        previous = at;
    }
    // The range is the number of pictures, with one step for each; the messages are left out here
    // and compared on their own below.
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage"),
              (std::vector<VProgressCall>{{"SetRange", 0, 4, L""},
                                          {"Step", 0, 0, L""},
                                          {"Step", 0, 0, L""},
                                          {"Step", 0, 0, L""},
                                          {"Step", 0, 0, L""}}));
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Загрузка изображений", L"Запись отчета"}));
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт изображений путеизмерительной ленты");
}

TEST_F(ExportTapeImagesHtmlTest, ATripWithoutTapesWritesNeitherPageNorFolder)
{
    OpenTrip({});
    const std::wstring result = ExportTapeImagesHtml(dataSet, VFileName(output));
    // rfind from position 0 can match only at the start, so this checks the beginning of the text
    // and leaves the reason after it open.
    EXPECT_EQ(result.rfind(L"Не загружен параметр: Путеизмерительная лента", 0), 0u) << result;
    EXPECT_EQ(result, dataSet.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportTapeImagesHtmlTest, ASecondRunReplacesTheFilesOfTheSameNames)
{
    OpenTrip({Tape(5, 20, 4, "new tape")});
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(ImageFolder())));
    // The old content is longer than the new, 28 bytes against 8, so a file that was overwritten
    // without being cut would keep a visible tail.
    WriteBytes(ImageFolder() + L"/5_Доп_км20.png", "an older tape of another run");
    ASSERT_EQ(ExportTapeImagesHtml(dataSet, VFileName(output)), L"");
    EXPECT_EQ(ReadBytes(ImageFolder() + L"/5_Доп_км20.png"), "new tape");
    // This run meets the folder and the file that the export itself has just written.
    ASSERT_EQ(ExportTapeImagesHtml(dataSet, VFileName(output)), L"");
    EXPECT_EQ(ReadBytes(ImageFolder() + L"/5_Доп_км20.png"), "new tape");
}

TEST_F(ExportTapeImagesHtmlTest, APictureOrFolderThatCannotBeWrittenEndsTheSectionWithoutAPage)
{
    OpenTrip({Tape(1, 10, 3, "first"), Tape(2, 11, 3, "second")});

    // A folder in the place of the second picture's file.
    const std::wstring blocked = ImageFolder() + L"/2_ГРК_км11.png";
    // This creates the image folder on the way, so the export finds its folder in place and fails
    // on the second file alone.
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(blocked)));
    EXPECT_EQ(ExportTapeImagesHtml(dataSet, VFileName(output)), L"Не удалось сохранить файл: " + blocked);
    EXPECT_FALSE(Exists(output));
    EXPECT_EQ(windows.GetOpenCount(), 0);

    // A file in the place of the image folder.
    std::filesystem::remove_all(ToFsPath(ImageFolder()));
    // The name is free only after the removal above. The error now has to name the folder, not a
    // picture inside it.
    WriteBytes(ImageFolder(), "not a folder");
    EXPECT_EQ(ExportTapeImagesHtml(dataSet, VFileName(output)), L"Не удалось сохранить файл: " + ImageFolder());
    EXPECT_FALSE(Exists(output));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
