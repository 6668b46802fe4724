#include "admin/tests/mainframewindow.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "uilib/tripfiles/filedescription.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Trips from 11000 m (km 12, metre m at frame 4 m) of 1000 m with the flaw detector's system
// coordinate, a left gap of 4 mm at frame 8 and a ride identifier.
VSyntheticTripSpec GapTripSpec(const std::wstring& rideId)
{
    VSyntheticTripSpec spec;
    spec.startCoordinate = 11000;
    spec.length = 1000;
    spec.codes = {ABS_COORD, RA_SYSCOORD};
    spec.aprinfoBlocks = {10};
    std::vector<float> left(4000, -1.0f);
    left[8] = 4.0f;
    spec.channelBlocks[279] = left;
    spec.tripProperties = {{L"RIDE_ID", rideId}};
    return spec;
}

class AdminFrameFlawDetectorTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        std::filesystem::create_directories(folder / "xml");
        NameTripFolder(Trips());
    }

    // Writes a trip into the trip folder; written again later it gets another ride identifier.
    std::wstring WriteTrip(const std::string& name, const std::wstring& rideId)
    {
        const std::wstring path = Path("trips/" + name);
        WriteSyntheticTrip(path, GapTripSpec(rideId));
        return path;
    }

    // The ride identifier the main-way list holds for the file.
    std::wstring ListedRideId(const std::wstring& path) const
    {
        for (const auto& item : frame->GetDirectory().files.Items())
            if (item->file.GetPath() == path)
                return item->rideId;
        return L"(нет в списке)";
    }

    // Selects the rows of the main-way list showing the files, in that order.
    void SelectFiles(const std::vector<std::wstring>& paths)
    {
        const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
        std::vector<long> rows;
        for (const std::wstring& path : paths)
            for (std::size_t row = 0; row < names.size(); ++row)
                if (names[row] == VFileName(path).GetName())
                    rows.push_back(static_cast<long>(row));
        ASSERT_EQ(rows.size(), paths.size());
        SelectRows(*frame->GetFileList(), rows);
    }

    VScopedCalcOption exportFolder{L"RA_EXPORT_ZAZPPR_FOLDER", Path("export") + L"/"};
    VScopedCalcOption sleeperFolder{L"RA_SLEEPERS_XML_FOLDER", Path("xml") + L"/"};
    VScopedCalcOption gapFolder{L"RA_ZAZ_XML_FOLDER", Path("xml") + L"/"};
    VScopedCalcOption guidNaming{L"RA_XMLNAME_GUID", L"Нет"};
    VScopedCalcOption binding{L"RA_COORD_TYPE", L"Путевая координата"};
};

} // namespace

// The gap export of the selection into the folder of the option; without a selection it says so.
TEST_F(AdminFrameFlawDetectorTest, GapExportWritesTheSelectedFilesIntoTheOptionFolder)
{
    WriteTrip("a.t6f", L"ride-a");
    WriteTrip("b.t6f", L"ride-b");
    OpenFrame();
    SelectRows(*frame->GetFileList(), {});
    Command(152);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    EXPECT_FALSE(std::filesystem::exists(folder / "export"));

    SelectFiles({Path("trips/b.t6f")});
    Command(152);
    EXPECT_EQ(ReadBytes(Path("export/ride-b.csv")), "3000000200;12;2;0;0;4\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "export/ride-a.csv"));
    // The trips have no right gap list: the one box of that side.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Ошибка: не удалось правый зазор ППР из файла " + Path("trips/b.t6f"));
    EXPECT_EQ(boxes.GetBoxes()[1].parent, frame);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// An import whose files all failed shows its journal as a warning; one that added records shows
// it as an error; the entries are read anew either way.
TEST_F(AdminFrameFlawDetectorTest, ImportsShowTheirJournalByResultAndReadTheEntriesAnew)
{
    const std::wstring a = WriteTrip("a.t6f", L"ride-a");
    const std::wstring b = WriteTrip("b.t6f", L"ride-b");
    OpenFrame();
    EXPECT_EQ(ListedRideId(a), L"ride-a");
    // The files change behind the list.
    WriteTrip("a.t6f", L"ride-a2");
    WriteTrip("b.t6f", L"ride-b2");

    SelectFiles({a});
    Command(149);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Предупреждение");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Отсутствует XML-файл " + Path("xml/a.xml") + L"\n");
    EXPECT_TRUE(boxes.GetBoxes()[0].style & wxICON_WARNING);
    EXPECT_EQ(ListedRideId(a), L"ride-a2");
    EXPECT_EQ(ListedRideId(b), L"ride-b");

    // A sleeper at 2 m 50 cm of km 12 for b; a has no file.
    WriteBytes(Path("xml/b.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Proezd>\n"
                                  "  <r km=\"12\" m=\"2\" sm=\"50\" syskoor=\"0\"/>\n</Proezd>\n");
    SelectFiles({a, b});
    Command(150);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Отсутствует XML-файл " + Path("xml/a.xml") + L"\n");
    EXPECT_TRUE(boxes.GetBoxes()[1].style & wxICON_ERROR);
    EXPECT_EQ(ListedRideId(b), L"ride-b2");
    VDataSet stored;
    ASSERT_TRUE(stored.Open(VFileName(b), 1));
    ASSERT_TRUE(stored.Load(SLEEPERS));
    ASSERT_EQ(stored.GetUgonList(SLEEPERS).GetCount(), 1u);
    // 2.5 m is frame 10.
    EXPECT_EQ(stored.GetUgonList(SLEEPERS).GetItem(0).frameIndex, 10u);

    // Nothing selected: the box, and no import.
    SelectRows(*frame->GetFileList(), {});
    Command(151);
    ASSERT_EQ(boxes.GetBoxes().size(), 3u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"Необходимо выделить один файл");
}

// The car data go into the first selected main-way file also from the station-way view, and its
// entry is read anew whatever the loading reported.
TEST_F(AdminFrameFlawDetectorTest, PprLoadingsTakeTheFirstMainWayFileInEitherView)
{
    VPprTestServer server{[](const VPprTestServer::VRequest&) {
        return VPprTestServer::VReply{VPprTestServer::SeriesAnswer({})};
    }};
    const VScopedCalcOption address{L"PPR_SERVER_ADDRESS", L"127.0.0.1"};
    const VScopedCalcOption port{L"PPR_SERVER_PORT", std::to_wstring(server.GetPort())};
    const VScopedCalcOption shift{L"SHIFT_ZAZOR_PPR", L"Нет"};
    VSyntheticTripSpec spec = VImageSourceTrip::Spec();
    spec.tripProperties = {{L"RIDE_ID", L"ppr-1"}};
    const std::wstring path = Path("trips/ppr.t6f");
    WriteSyntheticTrip(path, spec);
    const std::wstring other = WriteTrip("other.t6f", L"other");
    VAdminFrameSetup setup = FrameSetup();
    setup.pprTimeout = 2s;
    OpenFrame(setup);
    SelectFiles({path});
    frame->UpdateSelection();
    spec.tripProperties = {{L"RIDE_ID", L"ppr-2"}};
    WriteSyntheticTrip(path, spec);
    // Changed as well, but not selected: its entry stays as it was read.
    WriteTrip("other.t6f", L"other-2");
    frame->SetViewMode(2, 0);

    Command(145);
    // Every series came back empty: the file is read, the server asked, and only warnings logged.
    EXPECT_FALSE(server.Requests().empty());
    for (const VPprTestServer::VRequest& request : server.Requests())
        EXPECT_EQ(request.fileCode, VImageSourceTrip::FILE_CODE);
    EXPECT_EQ(ListedRideId(path), L"ppr-2");
    EXPECT_EQ(ListedRideId(other), L"other");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    // A server that is gone: the loading fails with its box, the entry is read anew all the same.
    spec.tripProperties = {{L"RIDE_ID", L"ppr-3"}};
    WriteSyntheticTrip(path, spec);
    const VScopedCalcOption noPort{L"PPR_SERVER_PORT", L""};
    boxes.Clear();
    Command(146);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо указать в настройках порт сервера изображений ППР " + path);
    EXPECT_EQ(ListedRideId(path), L"ppr-3");
}
