/*
 * Checks the export of rail joints to an HTML page with camera pictures, which writes a table of
 * joints and stores the picture files in a folder beside the page. A test writes a synthetic trip
 * with gap channels and pictures, puts joints straight into the data set's list, runs the export
 * and compares the page, the image files, the log and the progress calls. The export takes
 * pictures by the joint's frame, and it returns an empty text on success or a message on failure.
 * Page and images share one test folder, so tests that export more than once depend on what the
 * earlier run left there.
 */
#include "calclib/tripreport/exportjointimageshtml.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/lists/picturelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/measurements/measurementloadtest.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Frames of the 500 m trip from the absolute 100000 (km 101 of the stored kms) that the joints lie at.
constexpr std::int64_t FRAME = 1000;       // 100250
// 2000 frames over 500 m make 0.25 m a frame, so frame 1400 lies 350 m past 100000. That reads as
// 101 км 350 м, since the kilometres are numbered from 1.
constexpr std::int64_t OTHER_FRAME = 1400; // 100350

// In these tests type 1 is a picture of the left rail and type 2 of the right. The size is taken
// from the string, so zero bytes inside the data count too.
VPicture Picture(std::int64_t frame, std::int32_t type, std::int32_t dpp, const std::wstring& mime,
                 const std::string& bytes)
{
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), mime,
                static_cast<std::int32_t>(frame), dpp, VTime(), type);
    return picture;
}

// A rail with the gap at the frame (a negative gap: no joint there) and its DPP count.
VJointObservation Rail(float gap, std::int64_t frame, std::uint32_t dpp)
{
    VJointObservation rail;
    rail.gap = gap;
    // A gap of 0 still counts as a joint. For a negative gap the frame becomes -1 and the DPP 0,
    // whatever was passed in.
    rail.frameIndex = gap >= 0 ? frame : -1;
    rail.dpp = gap >= 0 ? dpp : 0;
    return rail;
}

// The joint gets an empty VAprinfo, so the place shown on the page does not come from the joint
// itself.
VComplexJoint Joint(const VJointObservation& left, const VJointObservation& right)
{
    return VComplexJoint(left, right, VAprinfo());
}

class ExportJointImagesHtmlTest : public VSectionTest
{
protected:
    // Both gap channels are filled because the export fails if one cannot be loaded. The joints
    // shown on the page are not found from these channels: the tests add them in memory, some at
    // frames where the channels have no gap.
    static VSyntheticTripSpec Spec(const std::vector<VPicture>& pictures)
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.aprinfoBlocks = {10};
        spec.channelBlocks[113] = GapChannel(2000, {{FRAME, 3.5f}});
        spec.channelBlocks[117] = GapChannel(2000, {{FRAME, 2}});
        spec.pictureBlocks[228] = pictures;
        return spec;
    }

    // The trip with its camera pictures and the joints in memory.
    void Open(const std::vector<VPicture>& pictures, const std::vector<VComplexJoint>& joints)
    {
        OpenInto(dataSet, pictures, joints);
    }
    // The joints are added after the open and then marked as loaded, so they can differ freely
    // from the file. A failed ASSERT here returns from this helper only, and the calling test goes
    // on.
    void OpenInto(VDataSet& target, const std::vector<VPicture>& pictures, const std::vector<VComplexJoint>& joints)
    {
        ASSERT_TRUE(target.Open(VFileName(WriteTrip("trip.t6f", Spec(pictures))), 1)) << target.GetLastError();
        for (const VComplexJoint& joint : joints)
            target.GetComplexJoints().Add(joint);
        target.SetLoaded(COMPLEX_JOINTS);
    }

    std::wstring Run() { return Run(dataSet); }
    // The last argument is the database connection. With nullptr the place of a joint comes from
    // the information stored in the trip file.
    std::wstring Run(VDataSet& target) { return ExportJointImagesToHtml(target, VFileName(output), nullptr); }

    // The rows of the page's one table after its head.
    std::vector<VHtmlRow> Body(const std::wstring& result)
    {
        const VHtmlTable table = OnlyTable(result, output);
        EXPECT_GE(table.size(), 1u);
        // An empty table is handled apart, because begin() + 1 would then lie past the end.
        return table.empty() ? std::vector<VHtmlRow>() : std::vector<VHtmlRow>(table.begin() + 1, table.end());
    }

    // The markup expected for one picture: a line break, then the image inside a link to the same
    // file. The path is relative to the page, so page and folder can be moved together.
    static std::string Link(const std::string& name)
    {
        return "<br><a href=\"zazorpic_images/" + name + "\"><img src = \"zazorpic_images/" + name + "\"></a>";
    }
    std::wstring Image(const std::wstring& name) const { return Images() + L"/" + name; }
    std::wstring Images() const { return Path("zazorpic_images"); }
    // The folder must exist, as the iterator throws otherwise. Subfolders are counted like files.
    std::size_t ImageCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(Images())))
        {
            (void)entry;
            ++count;
        }
        return count;
    }

    VDataSet dataSet;
    // Images() and Link() spell out the matching folder name zazorpic_images, so a change of this
    // name has to be made there too.
    const std::wstring output = Path("zazorpic.html");
};

TEST_F(ExportJointImagesHtmlTest, EachJointShowsItsPlaceGapsAndThePicturesOfItsRails)
{
    // The lengths are given because the data contains a zero byte, at which a plain literal would
    // be cut off. The 11 bytes also hold line ends and values above 127, so a file written in text
    // mode or converted would not compare equal.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\x01\xff", 3);
    Open({Picture(FRAME, 1, 1042, L"image/png", png), Picture(FRAME, 2, 1050, L"image/jpeg", "jpeg bytes")},
         {Joint(Rail(3.5f, FRAME, 1042), Rail(2, FRAME, 1050))});
    // The locale stays set during the export, and the gap must still have a decimal point: 3.5,
    // not 3,5.
    const VRussianLocale russian;
    const std::wstring result = Run();
    const std::vector<VHtmlRow> body = Body(result);
    ASSERT_EQ(body.size(), 1u);
    // The line break before the picture reads as a newline at the end of the cell text. The DPP
    // column shows 1042 from the left rail, while the right rail's 1050 appears only in its
    // picture's name.
    EXPECT_EQ(body[0].Texts(), (std::vector<std::wstring>{L"101 км 250 м", L"1042", L"Величина зазора: 3.5 мм\n",
                                                          L"Величина зазора: 2 мм\n"}));
    ASSERT_EQ(body[0].cells.size(), 4u);
    EXPECT_TRUE(body[0].cells[0].header);
    EXPECT_TRUE(body[0].cells[1].header);
    for (std::size_t i : {2u, 3u})
    {
        EXPECT_FALSE(body[0].cells[i].header);
        EXPECT_EQ(body[0].cells[i].cssClass, L"left");
    }
    // A file name is the picture's DPP, L or R for the rail, and an extension that follows the
    // mime type.
    EXPECT_EQ(ReadBytes(Image(L"1042L.png")), png);
    EXPECT_EQ(ReadBytes(Image(L"1050R.jpeg")), "jpeg bytes");
    EXPECT_EQ(ImageCount(), 2u);

    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<table><thead><tr><th>Координата</th><th>ДПП</th><th>Левая нить</th><th>Правая нить</th>"
                        "</tr></thead><tbody>\r\n<tr><th>101 км 250 м</th><th>1042</th><td class=\"left\">"
                        "Величина зазора: 3.5 мм" + Link("1042L.png") +
                        "</td><td class=\"left\">Величина зазора: 2 мм" + Link("1050R.jpeg") + "</td></tr>\r\n</tbody></table>"),
              std::string::npos)
        << page;
    EXPECT_NE(HeadOf(page).find("<br>Комплек" "c" "ная оценка стыка</h3>"), std::string::npos);
    EXPECT_NE(HeadOf(page).find("<strong>Границы файла:</strong> 101 км 0 м - 101 км 500 м<br>\r\n</p>"),
              std::string::npos);

    // The first window recorded is the one the export opened, and its messages are the three
    // stages in order.
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт изображений подвагонной камеры в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Загрузка данных",
                                         L"Экспорт данных"}));
    // After the two stages, the five loads, the export stage, the table head and the one joint.
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage"),
              std::vector<VProgressCall>(10, VProgressCall{"Step", 0, 0, L""}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportJointImagesHtmlTest, APictureIsTakenAtTheJointsFrameEvenWithoutAGapOnItsRail)
{
    // The left rail has no joint: the joint's frame is the right rail's, and the left picture there is shown.
    Open({Picture(OTHER_FRAME, 1, 2000, L"image/png", "left"), Picture(FRAME, 1, 1042, L"image/png", "elsewhere")},
         {Joint(Rail(-1, 0, 0), Rail(4, OTHER_FRAME, 2001))});
    // The left cell holds just the line break and the picture, as that rail has no gap to show.
    // The DPP 2001 is the right rail's, but the file is named 2000L after the picture's own DPP.
    // The picture at FRAME is left alone.
    const std::vector<VHtmlRow> body = Body(Run());
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].Texts(),
              (std::vector<std::wstring>{L"101 км 350 м", L"2001", L"\n", L"Величина зазора: 4 мм"}));
    EXPECT_EQ(ReadBytes(Image(L"2000L.png")), "left");
    EXPECT_EQ(ImageCount(), 1u);
    EXPECT_NE(ReadBytes(output).find("<td class=\"left\">" + Link("2000L.png") + "</td>"), std::string::npos);
}

TEST_F(ExportJointImagesHtmlTest, TheFirstPictureOfAShownTypeIsTakenAndOthersAreLogged)
{
    struct VCase
    {
        const char* name;
        std::wstring firstMime;
        std::string expected;
        bool logged;
    };
    // Both left pictures have the same DPP and would get the same file name, so the bytes tell
    // which was taken. With png first it is "first"; with bmp first that one is logged and passed
    // over, and "second" is written.
    const VCase cases[] = {
        {"the first of two", L"image/png", "first", false},
        {"a bitmap first", L"image/bmp", "second", true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The folder is emptied and the log mark moved forward, so that files and records of the
        // previous case cannot satisfy the checks of this one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        firstLogRecord = VLog::Instance().GetRecordCount();
        VDataSet trip;
        OpenInto(trip,
                 {Picture(FRAME, 2, 1042, L"image/png", "right"), Picture(FRAME, 1, 1042, c.firstMime, "first"),
                  Picture(FRAME, 1, 1042, L"image/png", "second")},
                 {Joint(Rail(3, FRAME, 1042), Rail(-1, 0, 0))});
        ASSERT_EQ(Run(trip), L"");
        EXPECT_EQ(ReadBytes(Image(L"1042L.png")), c.expected);
        EXPECT_EQ(ReadBytes(Image(L"1042R.png")), "right")
            << "the right rail has no joint, the joint's frame has its picture";
        EXPECT_EQ(ImageCount(), 2u);
        EXPECT_EQ(LoggedAt(L"Изображение левой нити DPP=1042: указан не поддерживаемый mime image/bmp",
                           LOG_LEVEL_ERROR),
                  c.logged);
    }
}

TEST_F(ExportJointImagesHtmlTest, ThePictureSourceOptionChoosesTheList)
{
    Open({Picture(FRAME, 1, 1042, L"image/png", "standard")}, {Joint(Rail(3, FRAME, 1042), Rail(-1, 0, 0))});
    // A reference into the data set's own options: each SetValue below changes the source for the
    // next run without opening the trip again.
    VOption& source = dataSet.GetDetectOptions().GetOption(L"PICTURE_SOURCE");
    source.SetValue(L"Радиоавионика");
    // Nothing has loaded the list of the video complex: no pictures.
    ASSERT_EQ(Run(), L"");
    EXPECT_EQ(ReadBytes(output).find("<img"), std::string::npos);
    // The images folder is there even when no picture was written, otherwise the count would
    // throw.
    EXPECT_EQ(ImageCount(), 0u);

    // Same frame and DPP as the picture in the file, but another mime type and content. The jpeg
    // must appear and the png must not, which shows that the lists are not mixed.
    dataSet.GetPictureList(RA_PICTURES).Add(Picture(FRAME, 1, 1042, L"image/jpeg", "complex"));
    ASSERT_EQ(Run(), L"");
    EXPECT_EQ(ReadBytes(Image(L"1042L.jpeg")), "complex");
    EXPECT_FALSE(Exists(Image(L"1042L.png")));

    // A value that names no list leaves the writer with the data set's exception and no page.
    std::filesystem::remove_all(ToFsPath(Images()));
    std::filesystem::remove(ToFsPath(output));
    source.AddAllowedValue(L"ППР").SetValue(L"ППР");
    // Makes sure the option really took the new value; with the old one the export would simply
    // succeed.
    ASSERT_EQ(source.GetValue(), L"ППР");
    try
    {
        Run();
        // Reached only if the export returns normally.
        ADD_FAILURE() << "no exception";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_NE(e.GetDescription().find(L"не может быть возвращен как VPictureList"), std::wstring::npos)
            << e.GetDescription();
    }
    EXPECT_FALSE(Exists(output));
    EXPECT_FALSE(Exists(Images()));
    // The progress window must be closed on the way out through the exception as well.
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportJointImagesHtmlTest, AnEmptyListGivesTheTableHeadAndAnEmptyImagesFolder)
{
    // The picture is in the trip, but no joint refers to its frame, so it must not be written.
    Open({Picture(FRAME, 1, 1042, L"image/png", "unused")}, {});
    const std::vector<VHtmlRow> body = Body(Run());
    EXPECT_TRUE(body.empty());
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    // The one row is the table head, which Body() strips off.
    ASSERT_EQ(tables[0].size(), 1u);
    EXPECT_EQ(tables[0][0].Texts(), (std::vector<std::wstring>{L"Координата", L"ДПП", L"Левая нить", L"Правая нить"}));
    ASSERT_TRUE(std::filesystem::is_directory(ToFsPath(Images())));
    EXPECT_EQ(ImageCount(), 0u);
}

TEST_F(ExportJointImagesHtmlTest, AJointWithoutAFrameOnTheTripHasNoCoordinateAndNoPictures)
{
    // Neither rail has a joint (frame -1), or the frame lies beyond the trip's 2000 frames.
    Open({Picture(-1, 1, 0, L"image/png", "nowhere"), Picture(5000, 1, 7, L"image/png", "beyond")},
         {Joint(Rail(-1, 0, 0), Rail(-1, 0, 0)), Joint(Rail(3, 5000, 7), Rail(-1, 0, 0))});
    const std::vector<VHtmlRow> body = Body(Run());
    // Pictures lie at both frames, -1 and 5000, so a lookup by frame alone would find them. The
    // joints still get a row each, without place or picture. The second keeps its gap text, and no
    // newline follows it because no picture does.
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].Texts(), (std::vector<std::wstring>{L"", L"0", L"", L""}));
    EXPECT_EQ(body[1].Texts(), (std::vector<std::wstring>{L"", L"7", L"Величина зазора: 3 мм", L""}));
    EXPECT_EQ(ImageCount(), 0u);
}

TEST_F(ExportJointImagesHtmlTest, PicturesThatCannotBeWrittenAreCountedAndLeftUnlinked)
{
    const std::vector<VPicture> pictures = {Picture(FRAME, 1, 1042, L"image/png", "left"),
                                            Picture(FRAME, 2, 1050, L"image/png", "right")};
    Open(pictures, {Joint(Rail(3.5f, FRAME, 1042), Rail(2, FRAME, 1050))});

    // A folder in the place of the right picture's file.
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(Image(L"1050R.png"))));
    // One failed picture does not stop the export: the page is saved, the other picture is written
    // and linked, and the text returned gives the number that failed.
    EXPECT_EQ(Run(), L"Не удалось сохранить изображения стыков (1) в папку: " + Images());
    std::string page = ReadBytes(output);
    EXPECT_NE(page.find(Link("1042L.png")), std::string::npos);
    EXPECT_EQ(page.find("1050R.png"), std::string::npos);
    EXPECT_EQ(ReadBytes(Image(L"1042L.png")), "left");

    // A file in the place of the images folder: no picture can be written.
    std::filesystem::remove_all(ToFsPath(Images()));
    // With a plain file under the folder's name both pictures fail, hence the count of 2. The file
    // must come through unchanged.
    WriteBytes(Images(), "not a folder");
    EXPECT_EQ(Run(), L"Не удалось сохранить изображения стыков (2) в папку: " + Images());
    page = ReadBytes(output);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    // The cell closes right after the gap, so the line break is left out along with the picture.
    EXPECT_NE(page.find("Величина зазора: 3.5 мм</td>"), std::string::npos);
    EXPECT_EQ(ReadBytes(Images()), "not a folder");
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportJointImagesHtmlTest, APageThatCannotBeSavedTakesItsPicturesAway)
{
    Open({Picture(FRAME, 1, 1042, L"image/png", "left")}, {Joint(Rail(3.5f, FRAME, 1042), Rail(-1, 0, 0))});
    // A folder in the place of the page.
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(output + L"/inside")));
    EXPECT_EQ(Run(), L"Не удалось сохранить файл: " + output);
    // This run made the images folder itself, so it has to take it away again together with the
    // picture.
    EXPECT_FALSE(Exists(Images()));

    // An images folder that was there keeps what it held.
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(Images())));
    WriteBytes(Images() + L"/old.png", "old");
    EXPECT_EQ(Run(), L"Не удалось сохранить файл: " + output);
    EXPECT_EQ(ReadBytes(Images() + L"/old.png"), "old");
    // The count of 1 shows that the new picture was removed again while old.png stayed.
    EXPECT_EQ(ImageCount(), 1u);

    // A file in the place of the output folder: neither page nor folder.
    WriteBytes(Path("plain"), "a file");
    // The parent of this path is a file, so neither the page nor the images folder can be created
    // there.
    const std::wstring inFile = Path("plain/zazorpic.html");
    EXPECT_EQ(ExportJointImagesToHtml(dataSet, VFileName(inFile), nullptr), L"Не удалось сохранить файл: " + inFile);
    EXPECT_EQ(ReadBytes(Path("plain")), "a file");
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportJointImagesHtmlTest, ATripWithoutAGapChannelFailsWithTheDataSetsText)
{
    VSyntheticTripSpec spec = Spec({Picture(FRAME, 1, 1042, L"image/png", "left")});
    // Without block 117 the load of ZAZOR_RIGHT fails, and the export must stop with that load's
    // text.
    spec.channelBlocks.erase(117);
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1));
    // A second data set on the same file produces the expected error text, so the one under test
    // is not touched before its run.
    VDataSet probe;
    ASSERT_TRUE(probe.Open(dataSet.GetFileName(), 1));
    ASSERT_FALSE(probe.Load(ZAZOR_RIGHT));
    EXPECT_EQ(Run(), probe.GetLastError());
    // The export must end before it creates the page or the images folder.
    EXPECT_TRUE(OnlyTheTripIsThere());
}

TEST_F(ExportJointImagesHtmlTest, WithTheDatabaseTheWayCoordinateIsThatOfItsInformation)
{
    // The fixture way of the database: the joint at the absolute 10750 lies on km 10 of its
    // information.
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    spec.channelBlocks[113] = GapChannel(2000, {{FRAME, 3.5f}});
    // The right channel has no gaps but must be present, or the export would fail at its load.
    spec.channelBlocks[117] = GapChannel(2000, {});
    spec.pictureBlocks[228] = {Picture(FRAME, 1, 1042, L"image/png", "left")};
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("measured.t6f", spec)), 1));
    // Done by hand because this trip has its own spec and Open() would write the usual one.
    dataSet.GetComplexJoints().Add(Joint(Rail(3.5f, FRAME, 1042), Rail(-1, 0, 0)));
    dataSet.SetLoaded(COMPLEX_JOINTS);
    const std::wstring result =
        ExportJointImagesToHtml(dataSet, VFileName(output), VAprinfoTestDatabase::Get().Connect());
    // Confirms that the information came from the database. The stored copy would give 11 км 750 м
    // for the same joint, because it counts the absolute 10750 as 10 full kilometres and numbers
    // the next one 11.
    EXPECT_EQ(dataSet.GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate);
    const std::vector<VHtmlRow> body = Body(result);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].cells[0].text, L"10 км 750 м") << "the trip's own copy numbers the absolute 10750 km 11 m 750";
    EXPECT_EQ(ReadBytes(Image(L"1042L.png")), "left");
}

} // namespace
