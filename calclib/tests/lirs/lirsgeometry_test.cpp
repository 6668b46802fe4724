/*
 * Runs the geometry export and the repair export of VLIRS_Processor on synthetic trips and checks
 * the resulting archives. A test first writes the trip file, then adds stored oversteps or a
 * repair assessment to it, and only then opens a processor and exports. The results are read from
 * four places: the recorded message boxes, the list of package files, the archive itself and the
 * tables left in the work folder. Several tests also check which data the processor has unloaded
 * again, because later exports on the same object depend on it.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/settings/packetsaltwords.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Shared by the fixture, which hands it to the export, and by the password test, which derives the
// receiver's password from it; the two must agree.
const char* const SALT_WORD = "geometrysalt";

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// A box the processor showed.
struct VBox
{
    std::wstring caption;
    std::wstring text;
    // Memberwise equality lets a test compare the whole vector of boxes, so an extra or reordered
    // box fails as well.
    bool operator==(const VBox& other) const = default;
};

// Lets gtest print a box in readable UTF-8 when an expectation fails.
std::ostream& operator<<(std::ostream& stream, const VBox& box)
{
    return stream << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text);
}

// The fixture trip with the channels of both tapes and the front and back gauge.
VLirsTripSpec GeometryTrip()
{
    // Starts from the default channels and appends to them, so the trip still has everything the
    // plain fixture trip has.
    VLirsTripSpec spec;
    for (const std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
        spec.trip.codes.push_back(code);
    for (const std::int32_t code : VSyntheticTripSpec::RailWearCodes())
        spec.trip.codes.push_back(code);
    // The back gauge is what Open selects by default; automatic selection needs the front one too.
    for (const std::int32_t code : {WIDTH_FRONT, WIDTH_BACK})
        spec.trip.codes.push_back(code);
    return spec;
}

// One stored gauge overstep at km 12 500 m.
void PlantOverstep(const std::wstring& tripPath)
{
    // The coordinate and the way position are set separately and must name the same place:
    // coordinate 500 is metre 500 of km 12 on this trip.
    VStoredOverstepSpec overstep;
    overstep.coordinate = 500;
    overstep.way = VWayCoord(12, 500);
    // Adds to an existing trip file, so the trip has to be written before this call.
    SaveStoredOversteps(tripPath, MakeStoredOverstepList({overstep}));
}

// Gives every test a scratch folder of its own with the trip, the export folder and the work
// folder in it. gtest builds a new fixture per test, so the box list starts empty each time.
class LirsGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Five words joined by semicolons, all the same, so a test needs just one word to work out
        // a password.
        SetPacketSaltWords(std::string(SALT_WORD) + ";" + SALT_WORD + ";" + SALT_WORD + ";" + SALT_WORD + ";" +
                           SALT_WORD);
        fs::create_directories(folder / "export");
    }

    // The processor of the trip, its boxes recorded, the gauge chosen by `widthSource`.
    std::unique_ptr<VLIRS_Processor> Open(const std::wstring& tripPath, const std::wstring& widthSource = L"сзади")
    {
        auto processor = std::make_unique<VLIRS_Processor>(tripPath, Wide(folder / "export"));
        // The root is a plain string that ends in a slash, unlike the export folder passed to the
        // constructor above.
        processor->workRoot = (folder / "work").string() + "/";
        VDetectOptions& options = processor->dataSet->GetDetectOptions();
        // Both sources are fixed before any export, so the results don't hang on default options.
        // The wear source chosen below is what later makes wearCodeLeft equal PPR_IZN_LEFT.
        options.GetOption(L"WIDTH_SOURCE").SetValue(widthSource);
        options.GetOption(L"WEAR_SOURCE").SetValue(L"ППР");
        // The sink keeps a pointer to the fixture, so the processor must not outlive it; the tests
        // hold it in a local variable. Boxes of several exports pile up in one list.
        processor->SetMessageSink(
            [this](const std::wstring& caption, const std::wstring& text) { boxes.push_back({caption, text}); });
        return processor;
    }

    // The file name is fixed, so a test has one trip. Without oversteps the file has no stored
    // list at all, which makes loading them fail rather than give an empty list.
    std::wstring WriteTrip(const VLirsTripSpec& spec = GeometryTrip(), bool withOversteps = true)
    {
        const std::wstring path = Wide(folder / "trip.t6f");
        WriteLirsTrip(path, spec);
        if (withOversteps)
            PlantOverstep(path);
        return path;
    }

    // The package names contain Cyrillic letters, so the name is converted explicitly from UTF-8.
    fs::path Archive(const std::string& name) const { return folder / "export" / fs::u8path(name + ".zip"); }

    // Describes a tape file by its record size and number of records instead of its bytes.
    static VLirsExpectedMember Records(const std::string& name, std::size_t size, std::size_t count)
    {
        VLirsExpectedMember member(name, size, {});
        member.recordCount = count;
        return member;
    }

    // The tape files of the whole trip: km 13 opens at frame 3600 (1000), km 14 at 7603 (2000.75);
    // the last frame is 7999.
    static std::vector<VLirsExpectedMember> Tapes()
    {
        // One record per frame in both tapes: km 12 has frames 0 to 3599, km 13 has 7603 - 3600 =
        // 4003 and km 14 has 8000 - 7603 = 397, together 8000. The number after the kilometre
        // counts the parts from 0.
        return {Records("tape_12_0.dat", 12, 3600),     Records("add_tape_12_0.dat", 22, 3600),
                Records("tape_13_1.dat", 12, 4003),     Records("add_tape_13_1.dat", 22, 4003),
                Records("tape_14_2.dat", 12, 397),      Records("add_tape_14_2.dat", 22, 397)};
    }

    VScratchFolder folder;
    // Filled by the sink set in Open, in the order the boxes were shown.
    std::vector<VBox> boxes;
};

// The tail of the name is the way section: km 12 to 14, from metre 100 to metre 99.
const char* const GRK_PACKAGE = "17_12345_1_05_03_2024_grk_100709_12_14_ВПС-7_100-99";

// The members of "grk" in their order, the folder's files for the tables.
std::vector<VLirsExpectedMember> GrkMembers(const VLIRS_Processor& processor,
                                            const std::vector<VLirsExpectedMember>& tapes)
{
    // The expected bytes are read from the work folder, so the export must have run before. This
    // proves that the archive holds what was written there; the contents need checks of their own.
    const auto folder = [&processor](const std::string& name) {
        return VLirsExpectedMember(name, ReadBytes(fs::u8path(processor.workFolder) / name));
    };
    std::vector<VLirsExpectedMember> members{folder("deviations.csv"), folder("kilometers.csv")};
    members.insert(members.end(), tapes.begin(), tapes.end());
    // The tape description goes with the tapes: when they are left out, it is missing too.
    if (!tapes.empty())
        members.push_back(folder("tapeinfo.csv"));
    for (const char* name : {"nullline.csv", "route.xml", "info.xml"})
        members.push_back(folder(name));
    return members;
}

TEST_F(LirsGeometryTest, TheGeometryPackageHoldsItsTablesTapesAndRouteInOrder)
{
    auto processor = Open(WriteTrip());
    processor->ExportGrk();
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(processor->packageFiles,
              (std::vector<std::wstring>{L"deviations.csv", L"kilometers.csv", L"tape_12_0.dat", L"add_tape_12_0.dat",
                                         L"tape_13_1.dat", L"add_tape_13_1.dat", L"tape_14_2.dat",
                                         L"add_tape_14_2.dat", L"tapeinfo.csv", L"nullline.csv", L"route.xml",
                                         L"info.xml"}));
    ASSERT_TRUE(fs::exists(Archive(GRK_PACKAGE)));
    // The checker returns its complaints as text; an empty string means the archive matches in
    // members and order.
    EXPECT_EQ(CheckLirsPackage(Archive(GRK_PACKAGE), GrkMembers(*processor, Tapes())), "");
    const std::string deviations = ReadBytes(fs::u8path(processor->workFolder) / "deviations.csv");
    // Compares the header line alone, up to the first CR LF.
    EXPECT_EQ(deviations.substr(0, deviations.find("\r\n")),
              "Direction;Way;km;m;dlen;dtype;pdcount;Step;pampl;pspeedogr;pthread;corr;Type_corr;OBall;norma;ismost;"
              "isstr;isstk;iskriv;panp;img;Lat;Lon;Alt");
    const std::string kilometers = ReadBytes(fs::u8path(processor->workFolder) / "kilometers.csv");
    EXPECT_EQ(kilometers.substr(0, kilometers.find("\r\n")),
              "Direction;Way;Km;mn;mk;Npch;Npchu;Npd;Npdb;B_val;ozen;speedogr");
    // The overstep of km 12 is the one line of deviations.csv.
    EXPECT_EQ(std::count(deviations.begin(), deviations.end(), '\n'), 2);
    const std::string info = ReadBytes(fs::u8path(processor->workFolder) / "info.xml");
    // The route file travels in the archive, but the description of the tables must not mention
    // it.
    EXPECT_EQ(info.find("route.xml"), std::string::npos) << "route.xml is not described";
    EXPECT_NE(info.find("<dtype>grk</dtype>"), std::string::npos);
}

TEST_F(LirsGeometryTest, AnEncryptedGeometryPackageOpensWithTheReceiversPassword)
{
    auto processor = Open(WriteTrip());
    // Has to be switched on before the export, which builds the archive in one go.
    processor->SetEncryption(true);
    processor->ExportGrk();
    // Built from the same direction, way, package type and day as the package, plus the shared
    // word, as a receiver would do it.
    const std::string password = LirsReceiverPassword({"12345", "17", "grk", "2024-03-05", SALT_WORD});
    EXPECT_EQ(CheckLirsPackage(Archive(GRK_PACKAGE), GrkMembers(*processor, Tapes()), password), "");
    // An independent program tests every member with the password, so the result doesn't rest on
    // the checker alone.
    RunProgram({"unzip", "-tqq", "-P", password, Archive(GRK_PACKAGE).string()});
    const fs::path unpacked = folder / "unpacked";
    RunProgram({"unzip", "-qq", "-P", password, Archive(GRK_PACKAGE).string(), "route.xml", "-d", unpacked.string()});
    // Extracting one member and comparing it with the work file shows that decryption restores the
    // exact bytes.
    EXPECT_EQ(ReadBytes(unpacked / "route.xml"), ReadBytes(fs::u8path(processor->workFolder) / "route.xml"));
}

// The lirs trip has no front and back gauge of its own.
TEST_F(LirsGeometryTest, TheAutomaticGaugeWithoutTheBackGaugeLeavesOutTheTapesOnly)
{
    auto processor = Open(WriteTrip(VLirsTripSpec()), L"авто");
    const VDebugLogCapture log;
    processor->ExportGrk();
    // The box breaks its text into lines, while the log entry below carries the same message on
    // one line.
    EXPECT_EQ(boxes, (std::vector<VBox>{{L"Ошибка", L"Для автоматического определения источника ШК требуются\n"
                                                    L"Скорость вагона, ШК сзади и ШК спереди.\n"
                                                    L"Лента не выгружена.\n"
                                                    L"\n"
                                                    L"Вы можете выбрать Источник ШК вручную в настройках расшифровки."}}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Searches for the line instead of comparing the list, so other errors may be logged beside
    // it.
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        L"Для автоматического определения источника ШК требуются Скорость вагона, ШК сзади и ШК "
                        L"спереди. Лента не выгружена."),
              errors.end());
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"deviations.csv", L"kilometers.csv",
                                                                  L"nullline.csv", L"route.xml", L"info.xml"}));
    EXPECT_EQ(CheckLirsPackage(Archive(GRK_PACKAGE), GrkMembers(*processor, {})), "");
    // The attempt to choose the gauge must not leave the speed channel loaded.
    EXPECT_FALSE(processor->dataSet->IsLoaded(SPEED));
}

TEST_F(LirsGeometryTest, WithoutStoredOverstepsTheBoxTellsAndTheOtherTablesStay)
{
    auto processor = Open(WriteTrip(GeometryTrip(), false));
    processor->ExportGrk();
    const std::wstring* failure = processor->dataSet->GetLoadFailure(OVRS3);
    // Stops the test here when no failure was recorded, since the pointer is dereferenced below.
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->empty());
    // Two tables need the oversteps, yet the user sees a single box, with the loader's own text.
    EXPECT_EQ(boxes, (std::vector<VBox>{{L"Ошибка", *failure}}));
    // Both deviations.csv and kilometers.csv are gone, while the tapes and the remaining files
    // keep their order.
    EXPECT_EQ(processor->packageFiles,
              (std::vector<std::wstring>{L"tape_12_0.dat", L"add_tape_12_0.dat", L"tape_13_1.dat", L"add_tape_13_1.dat",
                                         L"tape_14_2.dat", L"add_tape_14_2.dat", L"tapeinfo.csv", L"nullline.csv",
                                         L"route.xml", L"info.xml"}));
    EXPECT_FALSE(processor->dataSet->IsLoaded(OVRS3));
}

TEST_F(LirsGeometryTest, TheStoredOverstepsAreUnloadedAfterTheirTables)
{
    auto processor = Open(WriteTrip());
    processor->ExportGrk();
    EXPECT_FALSE(processor->dataSet->IsLoaded(OVRS3));
    // The channel data loaded for the tables is released along with the oversteps, but the next
    // line shows that the extra tape stays marked as loaded.
    EXPECT_FALSE(processor->dataSet->IsLoaded(LEVEL));
    EXPECT_TRUE(processor->extraTapeLoaded);
    EXPECT_EQ(processor->wearCodeLeft, PPR_IZN_LEFT);
    // A second run builds the same package again.
    const std::string first = ReadBytes(fs::u8path(processor->workFolder) / "deviations.csv");
    // The oversteps were unloaded by the first run, so this one has to load them again from the
    // trip file.
    processor->ExportGrk();
    EXPECT_EQ(ReadBytes(fs::u8path(processor->workFolder) / "deviations.csv"), first);
    EXPECT_EQ(CheckLirsPackage(Archive(GRK_PACKAGE), GrkMembers(*processor, Tapes())), "");
}

// The repair assessment of km 12 500 m to km 13 300 m (without the end metre when not
// `withEndMetre`): one deviation record and the tape picture of km 12 (a JPEG of 100 x 50).
VMultiData RepairAssessment(bool withEndMetre = true)
{
    VMultiData store;
    store.SetInt(L"repair.start.km", 12);
    store.SetDouble(L"repair.start.m", 500);
    store.SetInt(L"repair.end.km", 13);
    // Without this key the section has no complete end, and the export falls back to the section
    // of the whole way.
    if (withEndMetre)
        store.SetDouble(L"repair.end.m", 300);
    // Must match the records written below, which are numbered from 0.
    store.SetInt(L"grkfpo.deviations.recCount", 1);
    store.SetInt(MakeMultiDataKey(L"grkfpo.deviations", 0, L"dcode"), 1);
    store.SetString(MakeMultiDataKey(L"grkfpo.deviations", 0, L"Direction"), L"12345");
    store.SetString(MakeMultiDataKey(L"grkfpo.deviations", 0, L"way"), L"1");
    store.SetInt(MakeMultiDataKey(L"grkfpo.deviations", 0, L"km"), 12);
    store.SetDouble(MakeMultiDataKey(L"grkfpo.deviations", 0, L"m"), 600);
    // The mask keeps the pattern within a byte: the last pixel gives 297 + 49 + 2 = 348, stored as
    // 92.
    const std::vector<std::uint8_t> jpeg =
        MakeJpeg8(100, 50, 3, [](int x, int y, int c) { return static_cast<std::uint8_t>((x * 3 + y + c) & 0xFF); });
    VMultiDataValue picture;
    // The type tag is set apart from the picture data; both are needed for the value to be a
    // picture.
    picture.type = MULTIDATA_PICTURE;
    picture.picture.Set(jpeg.data(), jpeg.size(), L"image/jpeg", 0, 0, VTime(), 0);
    // The key ends in the kilometre, which returns in the file name tapedup_12.jpg. There is none
    // for km 13, and one test relies on that gap.
    store.Set(L"grkfpo.tapedup.12", picture);
    return store;
}

// Adds a running wxWidgets library and trips that carry a repair assessment instead of stored
// oversteps.
class LirsGeometryFpoTest : public LirsGeometryTest
{
protected:
    void SetUp() override
    {
        LirsGeometryTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no export runs without the
        // library.
        ASSERT_TRUE(wx.IsOk());
    }

    std::wstring WriteFpoTrip(const std::optional<VMultiData>& store)
    {
        // No oversteps are stored, so any line in deviations.csv must come from the assessment.
        const std::wstring path = WriteTrip(GeometryTrip(), false);
        if (store)
            SaveLirsRepairEstimation(path, *store);
        return path;
    }

    static VLirsExpectedMember Folder(const VLIRS_Processor& processor, const std::string& name)
    {
        return VLirsExpectedMember(name, ReadBytes(fs::u8path(processor.workFolder) / name));
    }

    // Leaves the record count open: these tests check the record size of a tape file, not how many
    // frames the section covers.
    static VLirsExpectedMember Tape(const std::string& name, std::size_t size)
    {
        return VLirsExpectedMember(name, size, {});
    }

    // Initialises the library when the fixture is constructed, before SetUp, and shuts it down on
    // destruction, after the test's processor is gone.
    wxInitializer wx;
};

TEST_F(LirsGeometryFpoTest, TheRepairPackageCoversItsRepairSection)
{
    auto processor = Open(WriteFpoTrip(RepairAssessment()));
    const VDebugLogCapture log;
    processor->ExportGrkFpo();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The section applies to one package: it is cleared after the export, although the archive
    // name and info.xml below still show it.
    EXPECT_FALSE(processor->HasRepairSection());
    // The section ends in km 13, so the tapes of km 14 are absent, and this package has no
    // kilometers.csv or route.xml.
    EXPECT_EQ(processor->packageFiles,
              (std::vector<std::wstring>{L"deviations.csv", L"tapedup_12.jpg", L"tape_12_0.dat", L"add_tape_12_0.dat",
                                         L"tape_13_1.dat", L"add_tape_13_1.dat", L"tapeinfo.csv", L"nullline.csv",
                                         L"info.xml"}));
    const fs::path archive = Archive("17_12345_1_05_03_2024_grkfpo_100709_12_13_ВПС-7_500-300");
    ASSERT_TRUE(fs::exists(archive));
    // The stored picture of 100 x 50 is expected at 2000 x 1000, twenty times larger each way with
    // its proportions kept.
    EXPECT_EQ(CheckLirsPackage(archive, {Folder(*processor, "deviations.csv"), {"tapedup_12.jpg", VLirsJpegSize{2000, 1000}},
                                         Tape("tape_12_0.dat", 12), Tape("add_tape_12_0.dat", 22),
                                         Tape("tape_13_1.dat", 12), Tape("add_tape_13_1.dat", 22),
                                         Folder(*processor, "tapeinfo.csv"), Folder(*processor, "nullline.csv"),
                                         Folder(*processor, "info.xml")}),
              "");
    const std::string deviations = ReadBytes(fs::u8path(processor->workFolder) / "deviations.csv");
    EXPECT_EQ(std::count(deviations.begin(), deviations.end(), '\n'), 2);
    // Skips the header and its CR LF, then takes 15 characters: 6 for the direction, 2 for the
    // way, 3 for the kilometre and 4 for the metre.
    EXPECT_EQ(deviations.substr(deviations.find("\r\n") + 2, 15), "12345;1;12;600;");
    const std::string info = ReadBytes(fs::u8path(processor->workFolder) / "info.xml");
    EXPECT_NE(info.find("  <km_begin>12</km_begin>\n  <m_begin>500</m_begin>\n  <km_end>13</km_end>\n"
                        "  <m_end>300</m_end>\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("<dtype>grkfpo</dtype>"), std::string::npos);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Отсутствует графический дубликат ленты для 13 км"),
              errors.end());
    // The missing picture of km 13 is logged and kept as a status, but shows no box and doesn't
    // stop the package.
    EXPECT_TRUE(processor->HasStatus(VLIRS_Processor::STATUS_NO_TAPE_PICTURE));
}

TEST_F(LirsGeometryFpoTest, WithoutTheEndMetreTheWaySectionNamesThePackage)
{
    auto processor = Open(WriteFpoTrip(RepairAssessment(false)));
    processor->ExportGrkFpo();
    EXPECT_FALSE(processor->HasRepairSection());
    // The name falls back to km 12 to 14 and metres 100-99; the assessment's start at metre 500
    // isn't used by itself.
    const fs::path archive = Archive("17_12345_1_05_03_2024_grkfpo_100709_12_14_ВПС-7_100-99");
    ASSERT_TRUE(fs::exists(archive));
    const std::string info = ReadBytes(fs::u8path(processor->workFolder) / "info.xml");
    EXPECT_NE(info.find("  <km_begin>12</km_begin>\n  <m_begin>100</m_begin>\n  <km_end>14</km_end>\n"
                        "  <m_end>99</m_end>\n"),
              std::string::npos)
        << info;
    // The tape pictures are looked for over the kilometres of the trip then.
    EXPECT_EQ(processor->packageFiles,
              (std::vector<std::wstring>{L"deviations.csv", L"tapedup_12.jpg", L"tape_12_0.dat", L"add_tape_12_0.dat",
                                         L"tape_13_1.dat", L"add_tape_13_1.dat", L"tape_14_2.dat",
                                         L"add_tape_14_2.dat", L"tapeinfo.csv", L"nullline.csv", L"info.xml"}));
}

TEST_F(LirsGeometryFpoTest, WithoutTheRepairAssessmentThePackageIsStillBuilt)
{
    auto processor = Open(WriteFpoTrip(std::nullopt));
    // A section left by an earlier package names nothing here.
    ASSERT_TRUE(processor->SetRepairSection(RepairAssessment()));
    const VDebugLogCapture log;
    processor->ExportGrkFpo();
    const std::wstring* failure = processor->dataSet->GetLoadFailure(REPAIR_ESTIMATION);
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->empty());
    // This failure has a caption of its own, unlike the general one used when stored oversteps
    // don't load.
    EXPECT_EQ(boxes, (std::vector<VBox>{{L"Ошибка загрузки ФПО", *failure}}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибка загрузки оценки ремонтов"), errors.end());
    // The section set before the export must be dropped even though no assessment replaced it.
    EXPECT_FALSE(processor->HasRepairSection());
    const fs::path archive = Archive("17_12345_1_05_03_2024_grkfpo_100709_12_14_ВПС-7_100-99");
    ASSERT_TRUE(fs::exists(archive));
    // With no assessment there is neither deviations.csv nor a tape picture, and the tapes cover
    // all three kilometres.
    EXPECT_EQ(processor->packageFiles,
              (std::vector<std::wstring>{L"tape_12_0.dat", L"add_tape_12_0.dat", L"tape_13_1.dat",
                                         L"add_tape_13_1.dat", L"tape_14_2.dat", L"add_tape_14_2.dat",
                                         L"tapeinfo.csv", L"nullline.csv", L"info.xml"}));
    EXPECT_EQ(CheckLirsPackage(archive, {Tape("tape_12_0.dat", 12), Tape("add_tape_12_0.dat", 22),
                                         Tape("tape_13_1.dat", 12), Tape("add_tape_13_1.dat", 22),
                                         Tape("tape_14_2.dat", 12), Tape("add_tape_14_2.dat", 22),
                                         Folder(*processor, "tapeinfo.csv"), Folder(*processor, "nullline.csv"),
                                         Folder(*processor, "info.xml")}),
              "");
}

} // namespace
