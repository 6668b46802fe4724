/*
 * Runs the processor's two curve exports, ExportCtr and ExportCtrFpo, on a trip written into a
 * scratch folder, and checks what reaches the export folder. Each test first writes the trip, with
 * a repair-assessment store added where one is needed, then calls Processor() and exports. The
 * archive is compared with the files left in the processor's work folder, so those files can be
 * read only after an export. Message boxes go into a vector instead of a window, which lets a test
 * tell a clean export from one that reported an error.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using VBox = std::pair<std::wstring, std::wstring>;

// Takes the path's narrow string as UTF-8, which holds where the platform's native narrow encoding
// is UTF-8.
std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The repair-assessment store written into the trip file as its block.
void StoreRepairEstimation(const std::wstring& tripPath, const VMultiData& store)
{
    VBaseDataFile file;
    file.Open(tripPath, VMappedFile::MODE_READ_WRITE);
    // A fatal assertion leaves only this helper, not the test that called it, so the caller has to
    // look at HasFatalFailure() before it goes on.
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(store.Save(file, GetParameterBlockType(REPAIR_ESTIMATION)));
}

class LirsCurvePackagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tripPath = Wide(folder / "trip.t6f");
        exportFolder = folder / "export";
        // Archives() iterates this folder, and directory_iterator throws on a missing one, so it
        // has to exist even for a test in which no archive is made.
        fs::create_directories(exportFolder);
    }

    // The processor of the trip, its package folders under the test's own and its boxes recorded.
    VLIRS_Processor& Processor()
    {
        // A second call would destroy the earlier processor and leave references to it dangling.
        // The boxes already recorded would stay.
        processor = std::make_unique<VLIRS_Processor>(tripPath, Wide(exportFolder));
        processor->workRoot = (folder / "work").string() + "/";
        processor->SetMessageSink([this](const std::wstring& caption, const std::wstring& text) {
            boxes.emplace_back(caption, text);
        });
        return *processor;
    }

    // The archives of the export folder.
    std::vector<fs::path> Archives() const
    {
        // Takes in every entry, not just zip files, so a count of one also shows that nothing else
        // was left in the export folder. The iteration order is unspecified, hence the sort.
        std::vector<fs::path> archives;
        for (const auto& entry : fs::directory_iterator(exportFolder))
            archives.push_back(entry.path());
        std::sort(archives.begin(), archives.end());
        return archives;
    }

    // The members as the package folder holds them.
    std::vector<VLirsExpectedMember> Members(const std::vector<std::string>& names) const
    {
        // Reads the current processor's work folder, so it needs Processor() and an export before
        // it. The check built on it proves that the archive matches the files on disk, not what
        // those files say.
        std::vector<VLirsExpectedMember> members;
        for (const std::string& name : names)
            members.emplace_back(name, ReadBytes(fs::u8path(processor->workFolder) / name));
        return members;
    }

    // The curve figures read the norms of the instruction.
    const VNormOptions options{L"УТН-436/р"};
    // Declared before the processor and so destroyed after it: the folder outlives whatever the
    // processor still holds in it.
    VScratchFolder folder;
    std::wstring tripPath;
    fs::path exportFolder;
    std::unique_ptr<VLIRS_Processor> processor;
    std::vector<VBox> boxes;
};

TEST_F(LirsCurvePackagesTest, TheCurvePackageHoldsItsFourTablesThenInfoXml)
{
    WriteLirsCurveTrip(tripPath, MakeLirsCurveTripSpec());
    VLIRS_Processor& p = Processor();
    // The largest sample is 39*4 + 29*2 + 2*60 = 334, which the cast wraps to 78. That does no
    // harm here, as the expected members below give just the picture's size.
    const std::vector<std::uint8_t> card =
        MakeJpeg8(40, 30, 3, [](int x, int y, int c) { return static_cast<std::uint8_t>(x * 4 + y * 2 + c * 60); });
    // The card is captured by value because the processor is a fixture member and outlives this
    // local vector.
    p.SetCurvePictureFunction([card](const boost::shared_ptr<VDataSet>&, std::int32_t, bool, std::size_t) {
        return VCurvePicture{std::string(card.begin(), card.end()), "image/jpeg"};
    });
    const VDebugLogCapture log;
    p.ExportCtr();
    EXPECT_TRUE(boxes.empty());
    // Each of the four tables reports the curve with bad marks and the one beyond the way once.
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), L"Кривая №3 имеет неверный порядок меток"), 4);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), L"Кривая №11 лежит за пределами границ пути"), 4);
    const std::vector<fs::path> archives = Archives();
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0].filename().string(), "17_12345_1_05_03_2024_ctr_100709_12_15_ВПС-7_100-199.zip");
    // The card images of the written curves by list position, then the four tables and info.xml.
    std::vector<VLirsExpectedMember> members;
    // List positions count from 0 and curve ids from 1. The missing 2, 3 and 10 are curve 3 with
    // bad marks, curve 4 on the side track and curve 11 beyond the way.
    for (std::size_t position : {0, 1, 4, 5, 6, 7, 8, 9})
        members.emplace_back("curve_" + std::to_string(position) + ".jpg", VLirsJpegSize{40, 30});
    for (VLirsExpectedMember& member :
         Members({"curvestable.csv", "element.csv", "picket.csv", "wearsections.csv", "info.xml"}))
        members.push_back(std::move(member));
    EXPECT_EQ(CheckLirsPackage(archives[0], members), "");
    // The curve on the side track goes into the side-track curves, which the other tables leave
    // out: element.csv holds the rows of curves 1, 2 (two), 5 (two), 6 (two), 7, 8, 9 and 10.
    EXPECT_EQ(p.sideTrackCurves, std::set<std::uint64_t>{lirscurvetrip::SIDE_TRACK + 1});
    const std::string element = ReadBytes(fs::u8path(p.workFolder) / "element.csv");
    std::string ids;
    // Starts at the header's line end and takes the text up to the first semicolon after each one.
    // For "id;a\r\n7;b\r\n" the first line end is at 4, giving "7"; the next is at 9, and 9 + 2
    // equals the size of 11, which ends the loop.
    for (std::size_t line = element.find("\r\n"); line + 2 < element.size(); line = element.find("\r\n", line + 2))
        ids += element.substr(line + 2, element.find(';', line + 2) - line - 2) + " ";
    EXPECT_EQ(ids, "1 2 2 5 5 6 6 7 8 9 10 ");
    // The marks are dropped again.
    EXPECT_FALSE(p.dataSet->IsLoaded(CURVE_MARKS));
    EXPECT_FALSE(p.dataSet->IsLoaded(PLAN));
    // The repair-assessment package leaves the side-track curves of the curve package as they are.
    const std::set<std::uint64_t> sideTrackCurves = p.sideTrackCurves;
    // This trip has no repair assessment stored, so the call reports an error box. The check that
    // boxes is empty therefore has to stand before it.
    p.ExportCtrFpo();
    EXPECT_EQ(p.sideTrackCurves, sideTrackCurves);
}

TEST_F(LirsCurvePackagesTest, WithoutThePlanTheCurvePackageHoldsInfoXmlAlone)
{
    VLirsTripSpec spec = MakeLirsCurveTripSpec();
    spec.trip.codes.erase(std::remove(spec.trip.codes.begin(), spec.trip.codes.end(), KURS), spec.trip.codes.end());
    WriteLirsCurveTrip(tripPath, spec);
    VLIRS_Processor& p = Processor();
    p.ExportCtr();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, L"Ошибка");
    // The box shows the data set's own error text, not one made up by the export. The archive is
    // still made, unlike when the repair assessment is missing.
    EXPECT_EQ(boxes[0].second, p.dataSet->GetLastError());
    EXPECT_FALSE(boxes[0].second.empty());
    const std::vector<fs::path> archives = Archives();
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(CheckLirsPackage(archives[0], Members({"info.xml"})), "");
    EXPECT_EQ(p.packageFiles, std::vector<std::wstring>{L"info.xml"});
}

TEST_F(LirsCurvePackagesTest, WithoutTheRepairAssessmentNoArchiveIsMade)
{
    WriteLirsCurveTrip(tripPath, MakeLirsCurveTripSpec());
    VLIRS_Processor& p = Processor();
    p.ExportCtrFpo();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, L"Ошибка загрузки ФПО");
    EXPECT_FALSE(boxes[0].second.empty());
    EXPECT_TRUE(Archives().empty());
    EXPECT_TRUE(p.HasStatus(VLIRS_Processor::STATUS_STOPPED));
    EXPECT_FALSE(fs::exists(fs::u8path(p.workFolder) / "info.xml"));
}

TEST_F(LirsCurvePackagesTest, TheRepairAssessmentPackageIsNamedByItsRepairSection)
{
    WriteLirsCurveTrip(tripPath, MakeLirsCurveTripSpec());
    VMultiData store;
    store.SetInt(L"repair.start.km", 12);
    // The fractions tell rounding from cutting off: 300.4 must become 300 and 500.6 must become
    // 501, both in the archive name and in info.xml.
    store.SetDouble(L"repair.start.m", 300.4);
    store.SetInt(L"repair.end.km", 13);
    store.SetDouble(L"repair.end.m", 500.6);
    store.SetInt(L"ctrfpo.picket.recCount", 1);
    store.SetInt(L"ctrfpo.picket.0.id", 3);
    store.SetInt(L"ctrfpo.element.recCount", 1);
    store.SetInt(L"ctrfpo.wearsections.recCount", 1);
    store.SetString(L"ctrfpo.wearsections.0.Thread", L"Правая");
    // Opens the existing trip file for writing, so it has to follow WriteLirsCurveTrip, and it has
    // to precede the export that reads the block.
    StoreRepairEstimation(tripPath, store);
    ASSERT_FALSE(HasFatalFailure());
    VLIRS_Processor& p = Processor();
    p.ExportCtrFpo();
    EXPECT_TRUE(boxes.empty());
    // The section's bounds reach the archive name and info.xml, yet the processor no longer
    // reports a section once the export is over.
    EXPECT_FALSE(p.HasRepairSection());
    const std::vector<fs::path> archives = Archives();
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0].filename().string(), "17_12345_1_05_03_2024_ctrfpo_100709_12_13_ВПС-7_300-501.zip");
    EXPECT_EQ(CheckLirsPackage(archives[0], Members({"curvestable.csv", "element.csv", "picket.csv",
                                                     "wearsections.csv", "info.xml"})),
              "");
    // Only the id was stored. The other fields come out as zeros in their column's form: 0, 0.0 or
    // 0.00.
    EXPECT_EQ(ReadBytes(fs::u8path(p.workFolder) / "picket.csv"),
              "id;PicketKm;PicketNum;izn_s;izn_max;Savg;Smax;danp_pass;danp_gruz;VLimP;VLimGr\r\n"
              "3;0;0;0.0;0.0;0.0;0.0;0.00;0.00;0;0\r\n");
    EXPECT_EQ(ReadBytes(fs::u8path(p.workFolder) / "wearsections.csv"),
              "id;S_Km;S_m;E_Km;E_m;Len_section;Wear_max;Porog;Thread\r\n" +
                  WStringToCp1251(L"0;0;0;0;0;0.0;0;0;Правая") + "\r\n");
    const std::string info = ReadBytes(fs::u8path(p.workFolder) / "info.xml");
    for (const char* item : {"<km_begin>12</km_begin>", "<m_begin>300</m_begin>", "<km_end>13</km_end>",
                             "<m_end>501</m_end>"})
        EXPECT_NE(info.find(item), std::string::npos) << item << "\n" << info;
}

} // namespace
