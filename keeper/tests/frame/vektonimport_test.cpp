#include "keeper/frame/vektonimport.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/imports/vektonimportdialog.h"
#include "keeper/tests/commands/frameconnection.h"
#include "keeper/tests/fixtures/ziparchive.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string WAY = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<WAY_result VersionDate=\"2024-05-17 10:42:05\">\n"
                        "  <way UP_NOM=\"90001\" NOM=\"1\" TYPE=\"Главный\"/>\n"
                        "</WAY_result>\n";
const std::string KM = "<?xml version=\"1.0\"?>\n<KM_result VersionDate=\"2024-05-17 10:42:05\"/>\n";

// The names of the files below a folder, relative to it.
std::set<std::string> FilesBelow(const fs::path& folder)
{
    std::set<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (!entry->is_directory())
            files.insert(fs::relative(entry->path(), folder).generic_string());
    return files;
}

TEST(VektonImportLaunchTest, TheFoldersOwnNameIsThePackageName)
{
    EXPECT_EQ(VektonFolderPackageName(L"/home/ivan/Пакеты/bpd_17_2024"), L"bpd_17_2024");
    EXPECT_EQ(VektonFolderPackageName(L"/home/ivan/Пакеты/bpd_17_2024/"), L"bpd_17_2024");
    EXPECT_EQ(VektonFolderPackageName(L"bpd_17"), L"bpd_17");
}

// The two commands over the frame's connection to a copy of the fixture database: the folder,
// the archive and the dialog answered by the test, the run a recording stand-in that notes the
// package files it would find.
class KeeperVektonImportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        copy.Run({GRANT_ROLE});
        frame = std::make_unique<VFrameConnection>(copy.GetPath());
        attachment = *frame->Database().GetAttachment();
        packageFolder.Write("Way.xml", WAY);
    }

    VVektonImportServices Services()
    {
        VVektonImportServices services;
        services.chooseFolder = [this](wxWindow*) {
            ++folderChoices;
            return chosenFolder;
        };
        services.showDialog = [this](VImportFromVEKTONDialog& dialog) {
            shownFolders.push_back(dialog.GetContext().dataFolder);
            shownNames.push_back(dialog.GetContext().sourceName);
            filesWhileShown = FilesBelow(ToFsPath(dialog.GetContext().dataFolder));
            return dialogCode;
        };
        services.runImport = [this](VImportFromVEKTONDialog& dialog) {
            ++runs;
            // The import has a transaction of its own; the frame's is ended while it runs.
            EXPECT_NE(&dialog.GetContext().transaction->handle, &frame->Transaction().handle);
            EXPECT_FALSE(frame->Transaction().handle);
        };
        services.unpackFolder = UnpackFolder();
        return RealVektonImportServices(services);
    }

    std::wstring UnpackFolder() const { return FromFsPath(scratch / "vekton"); }

    // The archive as the user's choice in the next file dialog.
    void ChooseArchive(const std::string& bytes, const std::string& name = "package.zip")
    {
        WriteBytes(scratch / name, bytes);
        chooser.answers.push_back(VChosenFile{FromFsPath(scratch / name), 0});
    }

    // The frame is still on its first attachment: it was never attached again.
    void ExpectSameAttachment() const
    {
        EXPECT_TRUE(frame->connection.IsConnected());
        EXPECT_EQ(*frame->Database().GetAttachment(), attachment);
    }

    const VScopedAccounts accounts{EmbeddedAccounts()};
    VAprinfoTestDatabaseCopy copy;
    std::unique_ptr<VFrameConnection> frame;
    isc_db_handle attachment = 0;
    VMessageBoxRecorder boxes{wxYES};
    VFileChooserRecorder chooser;
    VDebugLogCapture log;
    VPackageFolder packageFolder;
    VScratchFolder scratch;

    std::wstring chosenFolder;
    int dialogCode = wxID_CANCEL;
    int folderChoices = 0;
    int runs = 0;
    std::vector<std::wstring> shownFolders;
    std::vector<std::wstring> shownNames;
    std::set<std::string> filesWhileShown;
};

} // namespace

// A cancelled folder shows no dialog; the folder's own name is the package name; a cancelled
// dialog runs nothing, reloads nothing and leaves the frame's transaction as it was.
TEST_F(KeeperVektonImportDialogTest, AFolderGivesItsNameAndACancelChangesNothing)
{
    const isc_tr_handle handle = frame->Transaction().handle;
    EXPECT_EQ(ImportVektonFolder(frame->connection, Services()), std::nullopt);
    EXPECT_EQ(folderChoices, 1);
    EXPECT_TRUE(shownFolders.empty());

    chosenFolder = packageFolder.GetPath();
    EXPECT_EQ(ImportVektonFolder(frame->connection, Services()), wxID_CANCEL);
    EXPECT_EQ(shownFolders, std::vector<std::wstring>{packageFolder.GetPath()});
    EXPECT_EQ(shownNames, std::vector<std::wstring>{FromFsPath(ToFsPath(packageFolder.GetPath()).filename())});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(frame->view.reloads, 0);
    EXPECT_EQ(frame->Transaction().handle, handle);
    ExpectSameAttachment();
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The import code runs the import once and reloads the master grids, on the same attachment.
TEST_F(KeeperVektonImportDialogTest, TheImportCodeRunsAndReloadsWithoutReconnecting)
{
    chosenFolder = packageFolder.GetPath();
    dialogCode = wxID_OPEN;
    EXPECT_EQ(ImportVektonFolder(frame->connection, Services()), wxID_OPEN);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(frame->view.reloads, 1);
    ExpectSameAttachment();
    EXPECT_TRUE(frame->connection.HasOpenTransaction());
}

// The web-service source only writes its error record.
TEST_F(KeeperVektonImportDialogTest, TheNetworkCodeOnlyLogs)
{
    chosenFolder = packageFolder.GetPath();
    dialogCode = wxID_NETWORK;
    EXPECT_EQ(ImportVektonFolder(frame->connection, Services()), wxID_NETWORK);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"WEB is not supported"));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(frame->view.reloads, 0);
    ExpectSameAttachment();
}

// Both commands ask about the frame's pending changes before anything else: Cancel ends them
// with the change pending, Yes commits it and the command goes on to its input.
TEST_F(KeeperVektonImportDialogTest, PendingChangesAreAskedAboutFirst)
{
    frame->Change();
    boxes.SetAnswer(wxCANCEL);
    EXPECT_EQ(ImportVektonFolder(frame->connection, Services()), std::nullopt);
    EXPECT_EQ(ImportVektonZip(frame->connection, Services()), std::nullopt);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.caption, VEKTON_IMPORT_CAPTION);
        EXPECT_EQ(box.text, PENDING_CHANGES_QUESTION);
    }
    EXPECT_EQ(folderChoices, 0);
    EXPECT_TRUE(chooser.choices.empty());
    EXPECT_TRUE(frame->connection.HasChanges());

    boxes.Clear();
    boxes.SetAnswer(wxYES);
    EXPECT_EQ(ImportVektonZip(frame->connection, Services()), std::nullopt);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from srv_backup where filename = 'pending'"), L"1");
    ExpectSameAttachment();
}

// A detached frame says why once and asks for no archive.
TEST_F(KeeperVektonImportDialogTest, ADetachedFrameSaysSoAndAsksForNothing)
{
    frame->connection.Disconnect();
    EXPECT_EQ(ImportVektonZip(frame->connection, Services()), std::nullopt);
    EXPECT_TRUE(chooser.choices.empty());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Нет соединения с базой данных."), std::wstring::npos) << boxes.Texts();
}

// The archive's XML files, in either letter case, are in the unpack folder while the dialog and
// the run work on it, with the archive's file name as the package name; a file of an earlier
// package is gone before, and everything after.
TEST_F(KeeperVektonImportDialogTest, AnArchiveIsUnpackedForTheDialogAndClearedAfterwards)
{
    fs::create_directories(scratch / "vekton" / "old");
    WriteBytes(scratch / "vekton" / "old" / "KM.xml", KM);
    ChooseArchive(MakeZipArchive({{"readme.txt", "text"}, {"Way.xml", WAY}, {"KM.XML", KM}}));
    dialogCode = wxID_OPEN;
    EXPECT_EQ(ImportVektonZip(frame->connection, Services()), wxID_OPEN);

    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Открыть БПД ZIP...");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы ZIP (*.zip)|*.zip");
    EXPECT_TRUE(chooser.choices[0].style & wxFD_OPEN);
    EXPECT_EQ(shownFolders, std::vector<std::wstring>{UnpackFolder() + L"/"});
    EXPECT_EQ(shownNames, std::vector<std::wstring>{L"package.zip"});
    EXPECT_EQ(filesWhileShown, (std::set<std::string>{"Way.xml", "KM.XML"}));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(frame->view.reloads, 1);
    EXPECT_TRUE(FilesBelow(scratch / "vekton").empty());
    ExpectSameAttachment();
}

// A package kept in a folder of the archive is unpacked into that folder, which the dialog reads.
TEST_F(KeeperVektonImportDialogTest, APackageInAFolderOfTheArchiveIsReadThere)
{
    ChooseArchive(MakeZipArchive({{"bpd_17/", ""}, {"bpd_17/Way.xml", WAY}, {"bpd_17/KM.xml", KM}}), "bpd_17.zip");
    EXPECT_EQ(ImportVektonZip(frame->connection, Services()), wxID_CANCEL);
    EXPECT_EQ(shownFolders, std::vector<std::wstring>{UnpackFolder() + L"/bpd_17/"});
    EXPECT_EQ(shownNames, std::vector<std::wstring>{L"bpd_17.zip"});
    EXPECT_EQ(filesWhileShown, (std::set<std::string>{"Way.xml", "KM.xml"}));
    EXPECT_TRUE(FilesBelow(scratch / "vekton").empty());
}

// Each problem of the archive or the folder ends the command with its error record, a box that
// says it and no dialog; nothing lies outside the unpack folder.
TEST_F(KeeperVektonImportDialogTest, AProblemOfTheArchiveIsLoggedAndNoDialogShows)
{
    struct VCase
    {
        const char* name;
        std::string archive;
        std::wstring error;
    };
    const std::vector<VCase> cases = {
        {"climbs out", MakeZipArchive({{"Way.xml", WAY}, {"../x.xml", KM}}), L"Не удалось распаковать на диск файл ../x.xml"},
        {"absolute", MakeZipArchive({{"/x.xml", KM}}), L"Не удалось распаковать на диск файл /x.xml"},
        {"over the bound", MakeZipArchive({{"Way.xml", WAY}, {"big.xml", std::string(1001, 'x')}}),
         L"Не удалось распаковать на диск файл big.xml: файл больше, чем допускается при распаковке"},
        {"no archive", KM, L"Ошибка при открытии ZIP: Not a zip archive"},
    };
    const VPackageSizeBound bound(1000);
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        ChooseArchive(test.archive);
        boxes.Clear();
        EXPECT_EQ(ImportVektonZip(frame->connection, Services()), std::nullopt);
        EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, test.error)) << WStringToUtf8(test.error);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].text, test.error);
        EXPECT_FALSE(fs::exists(scratch / "x.xml"));
        EXPECT_FALSE(fs::exists(scratch / "vekton" / "big.xml"));
    }
    EXPECT_TRUE(shownFolders.empty());
    EXPECT_EQ(runs, 0);
}

// An entry that cannot be opened: the error record, then libzip's text as a debug record.
TEST_F(KeeperVektonImportDialogTest, AnEntryThatCannotBeOpenedLogsLibzipsText)
{
    ChooseArchive(MakeZipArchive({EncryptedZipEntry("Way.xml", WAY, "password")}));
    EXPECT_EQ(ImportVektonZip(frame->connection, Services()), std::nullopt);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), L"Ошибка обработки ZIP: невозможно открыть архивированный файл");
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"No password provided"));
    EXPECT_TRUE(shownFolders.empty());
}

// An unpack folder that cannot be made is named in the log and the archive is not opened.
TEST_F(KeeperVektonImportDialogTest, AnUnpackFolderThatCannotBeMadeIsNamed)
{
    WriteBytes(scratch / "file", "not a folder");
    ChooseArchive(MakeZipArchive({{"Way.xml", WAY}}));
    VVektonImportServices services = Services();
    services.unpackFolder = FromFsPath(scratch / "file" / "vekton");
    EXPECT_EQ(ImportVektonZip(frame->connection, services), std::nullopt);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Не удалось открыть пользовательскую папку: " + services.unpackFolder));
    EXPECT_TRUE(shownFolders.empty());
}
