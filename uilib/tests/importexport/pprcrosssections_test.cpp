#include "uilib/importexport/pprcrosssections.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/picturelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using VReply = VPprTestServer::VReply;
using VRequest = VPprTestServer::VRequest;

const std::wstring NONE_LOADED = L"Не загружено ни одного изображения";
const std::wstring TITLE = L"Загрузка диаграмм поперечных сечений рельсов с машины ППР";
const std::string PNG = "\x89PNG\r\n\x1a\n";
// 2121632426, the lsf file code of 17 May 2023 10:42.
constexpr std::uint32_t FILE_CODE = 2121632426u;

// The frame code of a frame in the trip's PPR_KADR_CODE.
std::uint16_t FrameCode(std::size_t frame)
{
    return static_cast<std::uint16_t>(10000 + frame);
}

// The picture bytes the server gives for a frame: a PNG signature and the frame.
std::string PictureOf(std::size_t frame)
{
    return PNG + "frame " + std::to_string(frame);
}

VReply Sized(const std::string& bytes)
{
    std::string answer;
    AppendLittle(answer, bytes.size(), 4);
    return VReply{answer + bytes};
}

VPicture StoredPicture(std::int32_t frame, std::int32_t type, const std::string& bytes)
{
    VPicture picture;
    VTime taken;
    taken.Now();
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", frame, 77, taken,
                type);
    return picture;
}

std::string Bytes(const VPicture& picture)
{
    return std::string(picture.image.begin(), picture.image.end());
}

struct VStored
{
    std::int32_t frame;
    std::int32_t type;
    std::int32_t id;
    std::string bytes;
    bool operator==(const VStored&) const = default;
};

void PrintTo(const VStored& stored, std::ostream* stream)
{
    *stream << "{frame " << stored.frame << ", type " << stored.type << ", id " << stored.id << ", " << stored.bytes
            << "}";
}

// The curve trip (800 m from 1000 m, a frame every 0.25 m, a curve of 600 m whose marks lie at
// frames 800, 1040, 1840 and 2080) with 100 m pickets, set speeds 120/80, the gauges, DPP
// (1000 + 4 f), the lsf codes (PPR_KADR_CODE 10000 + f) and the wear of the left rail, the thrust
// rail of the curve: 2 mm with a 25 mm wave of 10 m at 1330 m (frame 1320), a side-wear overstep
// that lowers 120 km/h, and a 6 mm one at 1450 m (frame 1800), which lowers nothing; each lies
// inside a picket of its own.
VSyntheticTripSpec CrossSectionTripSpec()
{
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    for (std::int32_t code : {DPP, WIDTH_FRONT, WIDTH_BACK, PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT, PPR_IZN_LEFT, PPR_IZN_RIGHT})
        spec.codes.push_back(code);
    spec.kmPickets = true;
    spec.speedZones = {{1000, 1800, 120, 80}};
    spec.defects = {{PPR_IZN_INT_LEFT, 1330, 10, 25},
                    {PPR_IZN_LEFT, 1330, 10, 25},
                    {PPR_IZN_INT_LEFT, 1450, 10, 6},
                    {PPR_IZN_LEFT, 1450, 10, 6}};
    const std::size_t frames = 3200;
    std::vector<std::uint32_t> codes(frames);
    std::vector<std::uint32_t> pprDpp(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        codes[i] = FrameCode(i);
        pprDpp[i] = static_cast<std::uint32_t>(5000 + i);
    }
    spec.counterChannels = {{PPR_FILE_CODE, std::vector<std::uint32_t>(frames, FILE_CODE)},
                            {PPR_KADR_CODE, codes},
                            {PPR_DPP, pprDpp}};
    return spec;
}

std::uint32_t DppAt(std::size_t frame)
{
    return VSyntheticTripSpec::DppAt(frame);
}

// A wear overstep of the stored list at a coordinate, restricting 120/80 to 60/60 or not.
VStoredOverstepSpec WearOverstep(double coordinate, bool restricts, std::uint32_t type = 4)
{
    VStoredOverstepSpec spec;
    spec.type = type;
    spec.coordinate = coordinate;
    spec.speeds = VSpeeds(120, 80);
    spec.restriction = VSpeeds(60, 60);
    spec.restricts = restricts;
    return spec;
}

// The import over the trip file with the rail-profile image server on 127.0.0.1; the server
// answers every frame with its picture unless a test says otherwise.
class PprCrossSectionsTest : public VTestFolder
{
protected:
    const VLoadedOptions loadedOptions;

    std::wstring WriteTrip(const std::vector<VPicture>& stored, const std::vector<VStoredOverstepSpec>& oversteps = {})
    {
        VSyntheticTripSpec spec = CrossSectionTripSpec();
        if (!stored.empty())
            spec.pictureBlocks[285] = stored;
        const std::wstring path = Path("trip.t6f");
        WriteSyntheticTrip(path, spec);
        if (!oversteps.empty())
            SaveStoredOversteps(path, MakeStoredOverstepList(oversteps));
        return path;
    }

    bool Import(const std::wstring& path)
    {
        return ImportPprCrossSections(boost::make_shared<VDataSet>(), path, windows.Factory(), 2s);
    }

    static std::vector<VStored> StoredPictures(const std::wstring& path)
    {
        VDataSet dataSet;
        EXPECT_TRUE(dataSet.Open(VFileName(path), 1));
        std::vector<VStored> stored;
        if (!dataSet.Load(PPR_GRAPH))
            return stored;
        const VPictureList& list = dataSet.GetPictureList(PPR_GRAPH);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const VPicture& picture = list.GetItem(i);
            EXPECT_EQ(picture.name, L"image/png") << i;
            stored.push_back({picture.frameIndex, picture.sourceType, picture.id, Bytes(picture)});
        }
        return stored;
    }

    // The frames asked, in order.
    std::vector<std::size_t> AskedFrames() const
    {
        std::vector<std::size_t> frames;
        for (const VRequest& request : server.Requests())
        {
            EXPECT_EQ(request.fileCode, FILE_CODE);
            EXPECT_EQ(request.kind, 0);
            frames.push_back(request.frameCode - 10000u);
        }
        return frames;
    }

    std::function<VReply(const VRequest&)> answer = [](const VRequest& request) {
        return Sized(PictureOf(request.frameCode - 10000u));
    };
    VPprTestServer server{[this](const VRequest& request) { return answer(request); }};
    VScopedCalcOption address{L"PPR_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption port{L"PPR_SERVER_PORT", std::to_wstring(server.GetPort())};
    VRecordingWindows windows;
    // The stored pictures of most cases: a camera picture (type 1) and an old diagram (type 7).
    const std::vector<VPicture> stored = {StoredPicture(5, 1, "camera"), StoredPicture(10, 7, PNG + "old")};
};

struct VPlaceOptions
{
    VPlaceOptions(const wchar_t* overstep, const wchar_t* radius, const wchar_t* picket)
        : overstep(L"LOAD_PPR_GRAPHICS_OVERSTEP", overstep), radius(L"LOAD_PPR_GRAPHICS_RADIUS", radius),
          picket(L"LOAD_PPR_GRAPHICS_PK", picket)
    {
    }
    VScopedCalcOption overstep;
    VScopedCalcOption radius;
    VScopedCalcOption picket;
};

} // namespace

// The defaults ask only the pickets of the marked curves whose wear lowers a set speed: the
// 25 mm wave, not the 6 mm one, nor the stored wear overstep.
TEST_F(PprCrossSectionsTest, TheDefaultsAskOnlyTheWornPicketsOfTheMarkedCurves)
{
    const std::wstring path = WriteTrip(stored, {WearOverstep(1100, true)});
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(AskedFrames(), std::vector<std::size_t>{1320});
    EXPECT_EQ(StoredPictures(path), (std::vector<VStored>{{5, 1, 77, "camera"},
                                                          {1320, 7, static_cast<std::int32_t>(DppAt(1320)),
                                                           PictureOf(1320)}}));
    // The count is that of the whole list, the camera picture included.
    const std::vector<std::wstring> history = StoredHistoryTexts(path);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), TITLE + L" (2 изображений)");
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, TITLE);
    EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// Only a side-wear overstep (type 4) that restricts speed and lies inside the trip is asked.
TEST_F(PprCrossSectionsTest, AWearOverstepGivesAPictureOnlyWithARestriction)
{
    const VPlaceOptions options(L"Да", L"Нет", L"Нет");
    struct Case
    {
        const char* name;
        VStoredOverstepSpec overstep;
        std::vector<std::size_t> frames;
    };
    const Case cases[] = {
        {"restricting", WearOverstep(1100, true), {400}},
        {"not restricting", WearOverstep(1100, false), {}},
        {"another type", WearOverstep(1100, true, 1), {}},
        {"outside the trip", WearOverstep(5000, true), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VPprTestServer own{[](const VRequest& request) { return Sized(PictureOf(request.frameCode - 10000u)); }};
        const VScopedCalcOption ownPort(L"PPR_SERVER_PORT", std::to_wstring(own.GetPort()));
        const std::wstring path = WriteTrip({StoredPicture(5, 1, "camera")}, {c.overstep});
        EXPECT_EQ(Import(path), true);
        std::vector<std::size_t> frames;
        for (const VRequest& request : own.Requests())
            frames.push_back(request.frameCode - 10000u);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(StoredPictures(path).size(), 1 + c.frames.size());
    }
}

// Every option asks its places in turn; a frame asked twice gives two pictures.
TEST_F(PprCrossSectionsTest, EveryOptionAsksItsPlacesAndAFrameTwiceGivesTwoPictures)
{
    const VPlaceOptions options(L"Да", L"Да", L"Да");
    const std::wstring path = WriteTrip(stored, {WearOverstep(1100, true), WearOverstep(1330, true)});
    ASSERT_TRUE(Import(path));
    // The oversteps, the largest wear of the one radius, the worn picket.
    EXPECT_EQ(AskedFrames(), (std::vector<std::size_t>{400, 1320, 1320, 1320}));
    const std::vector<VStored> pictures = StoredPictures(path);
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_EQ(pictures[0], (VStored{5, 1, 77, "camera"}));
    EXPECT_EQ(pictures[1], (VStored{400, 7, static_cast<std::int32_t>(DppAt(400)), PictureOf(400)}));
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(pictures[i], (VStored{1320, 7, static_cast<std::int32_t>(DppAt(1320)), PictureOf(1320)})) << i;
    EXPECT_EQ(StoredHistoryTexts(path).back(), TITLE + L" (5 изображений)");
    // The bar runs over the two oversteps, then twice over the one marked curve.
    const std::vector<VProgressCall> bar = {
        {"SetRange", 0, 2, {}},    {"SetPosition", 0, 0, {}}, {"SetPosition", 0, 1, {}}, {"SetPosition", 0, 2, {}},
        {"SetRange", 0, 1, {}},    {"SetPosition", 0, 0, {}}, {"SetPosition", 0, 1, {}}, {"SetRange", 0, 1, {}},
        {"SetPosition", 0, 0, {}}, {"SetPosition", 0, 1, {}}};
    EXPECT_EQ(windows.GetProgress().CallsWithout("GetStopFlag"), bar);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// With every option "Нет" nothing is asked: the old diagrams go when other pictures remain to be
// saved; otherwise nothing is saved and the file stays as it was.
TEST_F(PprCrossSectionsTest, WithEveryOptionOffOnlyTheOldDiagramsGo)
{
    const VPlaceOptions options(L"Нет", L"Нет", L"Нет");
    {
        const std::wstring path = WriteTrip(stored);
        EXPECT_TRUE(Import(path));
        EXPECT_EQ(StoredPictures(path), (std::vector<VStored>{{5, 1, 77, "camera"}}));
        EXPECT_EQ(StoredHistoryTexts(path).back(), TITLE + L" (1 изображений)");
    }
    const std::wstring path = WriteTrip({StoredPicture(10, 7, PNG + "old")});
    const std::string before = ReadBytes(path);
    EXPECT_FALSE(Import(path));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(Logged(NONE_LOADED));
    EXPECT_TRUE(server.Requests().empty());
}

// Frames asked that give no picture keep the old diagrams: the file is not touched.
TEST_F(PprCrossSectionsTest, ARunWithoutAPictureKeepsTheOldDiagrams)
{
    struct Case
    {
        const char* name;
        std::function<VReply(const VRequest&)> answer;
        std::wstring logged;
    };
    const Case cases[] = {
        {"the frame is not there", [](const VRequest&) { return VReply{std::string(4, '\0')}; },
         L"Запрошенный кадр не обнаружен"},
        {"not a PNG image", [](const VRequest&) { return Sized("\xFF\xD8\xFF\xE0 jpeg"); },
         L"Сервер изображений ППР прислал не PNG-изображение, кадр 1320"},
        {"closed mid-picture",
         [](const VRequest&) { return VReply{Sized(PictureOf(1320)).bytes.substr(0, 9), VReply::CLOSE}; },
         L"read: End of file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        const std::wstring path = WriteTrip(stored);
        const std::string before = ReadBytes(path);
        EXPECT_FALSE(Import(path));
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_TRUE(Logged(NONE_LOADED));
    }
}

// Bytes that are not a PNG image are not stored; the other frames' pictures are.
TEST_F(PprCrossSectionsTest, OnlyPngAnswersAreStored)
{
    const VPlaceOptions options(L"Да", L"Нет", L"Нет");
    answer = [](const VRequest& request) {
        const std::size_t frame = request.frameCode - 10000u;
        return Sized(frame == 400 ? "GIF89a" : PictureOf(frame));
    };
    const std::wstring path = WriteTrip({}, {WearOverstep(1100, true), WearOverstep(1200, true)});
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(AskedFrames(), (std::vector<std::size_t>{400, 800}));
    EXPECT_EQ(StoredPictures(path),
              (std::vector<VStored>{{800, 7, static_cast<std::int32_t>(DppAt(800)), PictureOf(800)}}));
    EXPECT_EQ(CountLogged(L"Сервер изображений ППР прислал не PNG-изображение, кадр 400"), 1u);
}

// An empty address or port ends the import before the file is read; a server that refuses the
// connection is a run without pictures.
TEST_F(PprCrossSectionsTest, WithoutAServerTheStoredDiagramsStay)
{
    const std::wstring path = WriteTrip(stored);
    const std::string before = ReadBytes(path);
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        std::wstring thrown;
    };
    const Case cases[] = {
        {L"", L"7000", L"Необходимо указать в настройках адрес сервера изображений ППР"},
        {L"127.0.0.1", L" ", L"Необходимо указать в настройках порт сервера изображений ППР"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.thrown));
        const VScopedCalcOption emptyAddress(L"PPR_SERVER_ADDRESS", c.address);
        const VScopedCalcOption emptyPort(L"PPR_SERVER_PORT", c.port);
        try
        {
            Import(path);
            ADD_FAILURE() << "imported without a server";
        }
        catch (const VException& error)
        {
            EXPECT_EQ(error.GetMessage(), c.thrown);
        }
        EXPECT_TRUE(windows.GetWindows().empty());
    }
    const VScopedCalcOption closedPort(L"PPR_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    EXPECT_FALSE(Import(path));
    EXPECT_TRUE(Logged(L"Нет соединения с сервером изображений ППР: connect"));
    EXPECT_TRUE(Logged(NONE_LOADED));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(server.Requests().empty());
}

// A data set that holds the file already is used as it is, its loaded values included.
TEST_F(PprCrossSectionsTest, ADataSetThatHoldsTheFileIsUsedAsItIs)
{
    const std::wstring path = WriteTrip(stored);
    const auto dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName(path), 1));
    ASSERT_TRUE(ImportPprCrossSections(dataSet, path, windows.Factory(), 2s));
    EXPECT_EQ(AskedFrames(), std::vector<std::size_t>{1320});
    EXPECT_EQ(dataSet->GetPictureList(PPR_GRAPH).GetCount(), 2u);
}


// Stored pictures that cannot be read are not written over: the save would fail, so the import
// stops before asking the server for any frame, and the file stays.
TEST_F(PprCrossSectionsTest, ADamagedPictureBlockStopsBeforeAnyFetch)
{
    const std::wstring path = WriteTrip(stored);
    DamageTripBlock(path, 285, VBlockDamage::Checksum);
    const std::string before = ReadBytes(path);
    EXPECT_FALSE(Import(path));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(Logged(L"Не удалось сохранить файл: " + path));
}
