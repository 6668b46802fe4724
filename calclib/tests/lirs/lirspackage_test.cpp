/*
 * Exercises ExportPackage from the package folder to the archive: what is packed and in which
 * order, encryption, and what remains when a step stops or throws, when the folder is taken or
 * when the archive cannot be written. The fixture writes one trip and gives the test its own
 * export and work folders. Processors that export this trip under the same kind get the same
 * package name, and so the same package folder and archive path, which the tests on repeated and
 * competing exports depend on. Failures come out either as a recorded status number or as an
 * exception.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/settings/packetsaltwords.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

const char* const SALT_WORD = "testsalt";
// The package name of the fixture trip for the kind "grk" and its archive.
const char* const PACKAGE_NAME = "17_12345_1_05_03_2024_grk_100709_12_14_ВПС-7_100-99";

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// Two tables of two lines each.
bool WriteTwoTables(VLIRS_Processor& processor)
{
    for (const wchar_t* name : {L"first.csv", L"second.csv"})
    {
        VLIRS_CSV table(processor.PackageInfo, processor.packageFiles, processor.workFolder, name);
        table.WriteHeader({L"Direction", L"Way", L"Value"});
        // The line is streamed with a bare newline, but the finished file has CRLF line ends, as
        // TwoTablesAndInfo expects.
        table << processor.dataSet->GetDirCode() << L";" << processor.dataSet->GetWayCode() << L";" << 1234.5
              << L"\n";
        table.Close(L"Таблица");
        // These calls name no table, so they come right after the Close of the table they describe
        // and before the next one is opened.
        processor.AddColumn(L"Direction", L"Направление");
        processor.AddColumn(L"Way", L"Путь");
        processor.AddColumnNoDesc(L"Value");
    }
    return true;
}

// info.xml as the package folder holds it.
VLirsExpectedMember InfoMember(const VLIRS_Processor& processor)
{
    // This has to run after the export that writes the file. It shows that info.xml is packed
    // unchanged; its content is checked apart, by searching the text in the tests.
    return VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(processor.workFolder) / "info.xml"));
}

// The two tables as written down, then info.xml.
std::vector<VLirsExpectedMember> TwoTablesAndInfo(const VLIRS_Processor& processor)
{
    const std::string table = "Direction;Way;Value\r\n12345;1;1234.5\r\n";
    return {VLirsExpectedMember("first.csv", table), VLirsExpectedMember("second.csv", table), InfoMember(processor)};
}

class LirsPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All five words are equal, so the password the tests work out with SALT_WORD holds
        // whichever of them the export takes.
        SetPacketSaltWords(std::string(SALT_WORD) + ";" + SALT_WORD + ";" + SALT_WORD + ";" + SALT_WORD + ";" +
                           SALT_WORD);
        tripPath = Wide(folder / "trip.t6f");
        WriteLirsTrip(tripPath);
        exportFolder = folder / "export";
        fs::create_directories(exportFolder);
        // Package folders of the test's own, apart from the user's.
        workRoot = (folder / "work").string() + "/";
    }

    fs::path Archive(const std::string& kind = "grk") const
    {
        std::string name = PACKAGE_NAME;
        // The kind is replaced together with its underscores, five characters for grk, so that
        // prof gives 17_12345_1_05_03_2024_prof_100709 and the rest unchanged.
        name.replace(name.find("_grk_"), 5, "_" + kind + "_");
        return exportFolder / fs::u8path(name + ".zip");
    }

    VScratchFolder folder;
    std::wstring tripPath;
    fs::path exportFolder;
    std::string workRoot;
};

TEST_F(LirsPackageTest, APackageHoldsItsTablesAndThenInfoXml)
{
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    // A value the export must not keep: info.xml is expected to say 2.
    processor.PackageInfo.dver = L"7";
    processor.ExportPackage(L"grk", {WriteTwoTables});
    EXPECT_FALSE(processor.HasStatus(1));
    ASSERT_TRUE(fs::exists(Archive()));
    EXPECT_EQ(processor.packageFiles, (std::vector<std::wstring>{L"first.csv", L"second.csv", L"info.xml"}));
    EXPECT_EQ(CheckLirsPackage(Archive(), TwoTablesAndInfo(processor)), "");
    const std::string info = ReadBytes(fs::u8path(processor.workFolder) / "info.xml");
    EXPECT_NE(info.find("  <dver>2</dver>\n"), std::string::npos);
    EXPECT_NE(info.find(std::string("  <filename>") + PACKAGE_NAME + "</filename>\n"), std::string::npos);
    // The package is built in a folder of its own named by the package name.
    EXPECT_EQ(fs::u8path(processor.workFolder).parent_path().filename().string(), PACKAGE_NAME);
    // The lock file is never packed.
    EXPECT_TRUE(fs::exists(fs::u8path(processor.workFolder) / ".lock"));
}

TEST_F(LirsPackageTest, AnEncryptedPackageOpensOnlyWithTheReceiversPassword)
{
    // Capturing starts before the processor is built, so that the search for the password at the
    // end covers loading as well as the export.
    const VDebugLogCapture log;
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    processor.SetEncryption(true);
    processor.ExportPackage(L"grk", {WriteTwoTables});
    ASSERT_TRUE(fs::exists(Archive()));
    const std::string password = LirsReceiverPassword({"12345", "17", "grk", "2024-03-05", SALT_WORD});
    ASSERT_EQ(password.size(), 95u);
    EXPECT_EQ(CheckLirsPackage(Archive(), TwoTablesAndInfo(processor), password), "");
    EXPECT_NE(CheckLirsPackage(Archive(), TwoTablesAndInfo(processor)), "");
    RunProgram({"unzip", "-tqq", "-P", password, Archive().string()});
    // Two inputs swapped give another password, which opens nothing. The archive's one-byte
    // password check lets a wrong password by about once in 256 entries, so unzip either refuses
    // the password or fails the entry's check sum: any failure will do, never a sound entry.
    const std::string swapped = LirsReceiverPassword({"17", "12345", "grk", "2024-03-05", SALT_WORD});
    EXPECT_THROW(RunProgram({"unzip", "-tqq", "-P", swapped, Archive().string()}), std::runtime_error);
    EXPECT_NE(CheckLirsPackage(Archive(), TwoTablesAndInfo(processor), swapped), "");
    for (const std::wstring& line : log.Lines())
        EXPECT_EQ(WStringToUtf8(line).find(password), std::string::npos);
}

TEST_F(LirsPackageTest, TheOutsideRoadTextGoesIntoThePasswordAndTheDistancesRoadIntoTheName)
{
    VLirsTripSpec spec;
    // 400 m at 0.25 m a frame make 1600 frames, the last one at 2400 + 399.75. Less 2000.6, the
    // two ends are metres 399.4 and 799.15 of km 14, which the archive name gives as 399 and 799.
    spec.trip.startCoordinate = 2400;
    spec.trip.length = 400;
    const std::wstring beyond = Wide(folder / "beyond.t6f");
    WriteLirsTrip(beyond, spec);
    VLIRS_Processor processor(beyond, Wide(exportFolder));
    processor.workRoot = workRoot;
    processor.SetEncryption(true);
    processor.ExportPackage(L"grk", {});
    // [2400, 2799.75] lies on km 14 from 2000.6.
    const fs::path archive = exportFolder / fs::u8path("17_12345_1_05_03_2024_grk_100709_14_14_ВПС-7_399-799.zip");
    ASSERT_TRUE(fs::exists(archive));
    // The second input is the outside text in place of 17, while the archive name still starts
    // with 17. Taking the road from one source for both would break either the name or the
    // password.
    const std::string password =
        LirsReceiverPassword({"12345", "Выход за пределы направления", "grk", "2024-03-05", SALT_WORD});
    RunProgram({"unzip", "-tqq", "-P", password, archive.string()});
}

TEST_F(LirsPackageTest, StepsThatWriteNothingPackInfoXmlAlone)
{
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    // Having no step at all is not a failure: the export writes info.xml itself, with an empty
    // files element.
    processor.ExportPackage(L"prof", {});
    EXPECT_EQ(CheckLirsPackage(Archive("prof"), {InfoMember(processor)}), "");
    const std::string info = ReadBytes(fs::u8path(processor.workFolder) / "info.xml");
    EXPECT_NE(info.find("  <dtype>prof</dtype>\n  <dver>2</dver>\n  <files/>\n"), std::string::npos) << info;
}

TEST_F(LirsPackageTest, AStepThatStopsRecordsStatus2AndPacksNothing)
{
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    bool laterStepRan = false;
    // Returning false is the orderly stop: status 2, no info.xml and no archive, where a throwing
    // step passes its exception on to the caller. The second lambda sets its flag and returns true
    // in one expression, so the flag tells whether it was reached.
    processor.ExportPackage(L"gbrt", {[](VLIRS_Processor&) { return false; },
                                      [&laterStepRan](VLIRS_Processor&) { return laterStepRan = true; }});
    EXPECT_FALSE(laterStepRan);
    EXPECT_TRUE(processor.HasStatus(2));
    EXPECT_FALSE(processor.HasStatus(1));
    EXPECT_FALSE(fs::exists(Archive("gbrt")));
    EXPECT_FALSE(fs::exists(fs::u8path(processor.workFolder) / "info.xml"));
}

TEST_F(LirsPackageTest, RunningAKindTwiceGivesTheSamePackageAndReplacesTheArchive)
{
    // Whatever lay under the archive's name before is replaced.
    std::ofstream(Archive()) << "no archive";
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    processor.ExportPackage(L"grk", {WriteTwoTables});
    // Taken after the first run and compared with the second archive too, so info.xml has to come
    // out byte for byte the same both times.
    const std::vector<VLirsExpectedMember> once = TwoTablesAndInfo(processor);
    EXPECT_EQ(CheckLirsPackage(Archive(), once), "");
    // A file left from another build is dropped from the package folder.
    std::ofstream(fs::u8path(processor.workFolder) / "stale.csv") << "x";
    processor.ExportPackage(L"grk", {WriteTwoTables});
    EXPECT_FALSE(fs::exists(fs::u8path(processor.workFolder) / "stale.csv"));
    EXPECT_EQ(CheckLirsPackage(Archive(), once), "");
    // Two and not four: the list of files starts anew with the second export.
    EXPECT_EQ(processor.PackageInfo.files.size(), 2u);
}

TEST_F(LirsPackageTest, AStepThatThrowsLeavesItsFilesAndNoNewArchive)
{
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    processor.ExportPackage(L"grk", {WriteTwoTables});
    const std::string earlier = ReadBytes(Archive());
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a step returning bool.
    const auto failing = [](VLIRS_Processor& p) -> bool {
        VLIRS_CSV table(p.PackageInfo, p.packageFiles, p.workFolder, L"first.csv");
        table.WriteHeader({L"Direction"});
        table.Close(L"");
        throw VSimpleException(L"Ошибка", L"Не удалось создать файл second.csv", V_SOURCE);
    };
    EXPECT_THROW(processor.ExportPackage(L"grk", {failing}), VSimpleException);
    EXPECT_EQ(ReadBytes(Archive()), earlier);
    // The failed run did work in the package folder: first.csv is now its shorter one and the
    // info.xml of the first run is gone. Only the archive is still the earlier one.
    EXPECT_EQ(ReadBytes(fs::u8path(processor.workFolder) / "first.csv"), "Direction\r\n");
    EXPECT_FALSE(fs::exists(fs::u8path(processor.workFolder) / "info.xml"));
    EXPECT_FALSE(processor.HasStatus(1));
}

TEST_F(LirsPackageTest, APackageFolderHeldByAnotherExportIsNotTouched)
{
    VLIRS_Processor first(tripPath, Wide(exportFolder));
    first.workRoot = workRoot;
    VLIRS_Processor second(tripPath, Wide(exportFolder));
    second.workRoot = workRoot;
    bool secondRan = false;
    // The second export runs inside a step of the first, so the folder is certain to be held at
    // that moment, without threads or timing. Both processors share the trip, the kind and
    // workRoot, hence the folder.
    const VLIRS_Processor::VPackageStep whileBuilding = [&](VLIRS_Processor& p) {
        const VDebugLogCapture log;
        second.ExportPackage(L"grk", {[&secondRan](VLIRS_Processor&) { return secondRan = true; }});
        EXPECT_TRUE(second.HasStatus(1));
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        EXPECT_NE(std::find(errors.begin(), errors.end(), L"Папка пакета занята другим экспортом"), errors.end());
        return WriteTwoTables(p);
    };
    first.ExportPackage(L"grk", {whileBuilding});
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(first.HasStatus(1));
    EXPECT_EQ(CheckLirsPackage(Archive(), TwoTablesAndInfo(first)), "");
    // Once the first is done the folder is free again.
    second.ExportPackage(L"grk", {WriteTwoTables});
    EXPECT_EQ(CheckLirsPackage(Archive(), TwoTablesAndInfo(second)), "");
}

TEST_F(LirsPackageTest, APackageFolderThatCannotBeMadeRecordsStatus1)
{
    // A plain file stands where the work root should be, so no folder can be created below it,
    // whatever rights the user has.
    std::ofstream(folder / "root") << "x";
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = (folder / "root").string() + "/";
    bool ran = false;
    const VDebugLogCapture log;
    processor.ExportPackage(L"grk", {[&ran](VLIRS_Processor&) { return ran = true; }});
    EXPECT_FALSE(ran);
    EXPECT_TRUE(processor.HasStatus(1));
    // The whole list is compared, so this must be the only error logged. The path is workRoot, the
    // package name and a closing slash.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              std::vector<std::wstring>{L"Не удалось создать папку пакета " + Wide(folder / "root") + L"/" +
                                        Utf8ToWString(PACKAGE_NAME) + L"/"});
    EXPECT_FALSE(fs::exists(Archive()));
}

TEST_F(LirsPackageTest, AnArchiveThatCannotBeMadeRecordsStatus1)
{
    // A folder that does not exist, and a file in place of the folder.
    std::ofstream(folder / "file") << "x";
    for (const fs::path& target : {folder / "missing", folder / "file"})
    {
        SCOPED_TRACE(target.string());
        const VDebugLogCapture log;
        VLIRS_Processor processor(tripPath, Wide(target));
        processor.workRoot = workRoot;
        // The step itself succeeds and the failure comes at packing. The last check of the loop
        // shows that the export does not create a missing export folder.
        processor.ExportPackage(L"grk", {WriteTwoTables});
        EXPECT_TRUE(processor.HasStatus(1));
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        EXPECT_NE(std::find(errors.begin(), errors.end(), L"Не удалось создать ZIP-файл!"), errors.end());
        EXPECT_FALSE(fs::is_directory(target));
    }
}

TEST_F(LirsPackageTest, ANameListedTwiceThrowsAndKeepsTheEarlierArchive)
{
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    processor.ExportPackage(L"grk", {WriteTwoTables});
    const std::string earlier = ReadBytes(Archive());
    const auto twice = [](VLIRS_Processor& p) {
        WriteTwoTables(p);
        // WriteTwoTables has already put first.csv on the list, so the name now stands there twice
        // and packing fails although the step succeeds.
        p.packageFiles.push_back(L"first.csv");
        return true;
    };
    // A try block instead of EXPECT_THROW lets both texts of the exception be compared;
    // ADD_FAILURE covers the case where nothing is thrown.
    try
    {
        processor.ExportPackage(L"grk", {twice});
        ADD_FAILURE() << "no exception";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Ошибка");
        EXPECT_EQ(e.GetDetails(), L"Не удалось добавить файл в ZIP");
    }
    EXPECT_EQ(ReadBytes(Archive()), earlier);
}

TEST_F(LirsPackageTest, AnEmptyFileListMakesNoArchive)
{
    const VDebugLogCapture log;
    VLIRS_Processor processor(tripPath, Wide(exportFolder));
    processor.workRoot = workRoot;
    // ExportPackage puts info.xml on the list even without steps, so an empty list needs this
    // direct call. It ends in status 1 and a logged error, not in an exception.
    processor.MakeZip(L"grk");
    EXPECT_TRUE(processor.HasStatus(1));
    EXPECT_FALSE(fs::exists(Archive()));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Не удалось создать ZIP-файл!"), errors.end());
}

} // namespace
