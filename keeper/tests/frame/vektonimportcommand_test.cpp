/*
 * Drives the two import commands through the frame window, from the menu command down to the rows
 * in the copied database. SetUp writes a small package into a scratch folder, replaces the
 * choosing, dialog and run hooks of the frame's setup with lambdas that record into the fixture's
 * fields, and opens the frame last, with those hooks in place. A test then sends a command and
 * compares the recorded fields and the committed rows with what the package holds.
 */
#include "keeper/frame/vektonimport.h"

#include "keeper/imports/vektonimportdialog.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/fixtures/ziparchive.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int FOLDER_COMMAND = 68;
constexpr int ZIP_COMMAND = 69;

// "Импортировать из ВЕКТОН" and "Импортировать из ВЕКТОН (из ZIP-архива)" from the frame's menu
// over the copy, with the real dialog and run: the package "bpd_17_20240105" (the fixture's
// direction and way "1", bolt holes of its kilometres 12 and 13) written by the test, the folder or archive chosen
// by the test, the dialog's XML-FULL pressed, the progress recorded and the index statistics
// counted.
class KeeperVektonImportWindowTest : public VKeeperFrameTest
{
protected:
    void SetUp() override
    {
        VKeeperFrameTest::SetUp();
        ListTheCopy();
        std::filesystem::create_directories(package);
        const VVektonPackageBuilder builder(FromFsPath(package));
        builder.Write({"UP", {{{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"NAME", L"Москва - Тула"},
                               {"TYPE", L"Направление"}}}});
        builder.Write({"WAY", {{{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"NOM", L"1"}, {"WAYID", L"1"},
                                {"ASSETNUM", L"A-1"}}}});
        std::vector<VVektonPackageRow> holes;
        // One row per kilometre, from metre 100 to metre 900 of the same kilometre: "12" gives 12
        // km 100 m to 12 km 900 m. The kilometre also serves as NAKLID and ROWSTAMP, which keeps
        // the two rows distinct.
        for (const wchar_t* km : {L"12", L"13"})
            holes.push_back({{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"PUT_NOM", L"1"}, {"NAKLID", km},
                             {"TYPE", L"1"}, {"BEGIN_KM", km}, {"BEGIN_M", L"100"}, {"END_KM", km},
                             {"END_M", L"900"}, {"ROWSTAMP", km}});
        builder.Write({"NAKL", holes});

        VKeeperFrameSetup setup = FrameSetup();
        setup.vektonImport.chooseFolder = [this](wxWindow*) { return FromFsPath(package); };
        setup.vektonImport.showDialog = [this](VImportFromVEKTONDialog& dialog) {
            // The name is taken while the dialog is open, before the press; the tests compare it
            // afterwards.
            sourceName = dialog.GetContext().sourceName;
            return RunModalSteps(dialog, {[&] { Press(dialog, wxID_OPEN); }});
        };
        setup.vektonImport.runUser = [this](wxWindow* parent) {
            VVektonRunUser user;
            user.parent = parent;
            user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
            // Counts the calls and does nothing else, so ExpectImported can ask for exactly one
            // update per run.
            user.updateIndexStatistics = [this](const std::shared_ptr<VIBDatabase>&) { ++statisticsUpdates; };
            return user;
        };
        setup.vektonImport.unpackFolder = FromFsPath(scratch / "vekton");
        OpenFrame(setup);
    }

    // Reads over a connection of its own, not the frame's, so rows the import had left uncommitted
    // would not be seen.
    std::wstring Committed(const std::string& sql) const { return SingleText(*copy.Connect(), sql); }

    // The run imported the package and told the user so.
    void ExpectImported()
    {
        // Two is one row for kilometre 12 and one for kilometre 13, as SetUp wrote them.
        EXPECT_EQ(Committed("select count(*) from apr_boltslot b join apr_boltslot_period p on p.id = "
                            "b.apr_boltslot_period_id where p.adm_way_id = 1001 and b.start_km in (12, 13)"),
                  L"2");
        EXPECT_EQ(Committed("select vekton_id from adm_vekton_code where adm_way_id = 1001"), L"A-1");
        bool results = false;
        for (const VMessageBox& box : boxes.GetBoxes())
            results = results || box.caption == L"Результаты импорта";
        EXPECT_TRUE(results) << boxes.Texts();
        EXPECT_EQ(statisticsUpdates, 1);
        EXPECT_FALSE(progress.empty());
        // The frame works on in a transaction of its own.
        EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());
    }

    VScratchFolder scratch;
    // Built from scratch, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    const std::filesystem::path package = scratch / "bpd_17_20240105";
    VFileChooserRecorder chooser;
    std::wstring sourceName;
    std::vector<VProgressCall> progress;
    int statisticsUpdates = 0;
};

} // namespace

TEST_F(KeeperVektonImportWindowTest, BothItemsStandInTheToolsMenu)
{
    const wxMenuItem* folder = frame->GetMenuBar()->FindItem(FOLDER_COMMAND);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetItemLabelText().ToStdWstring(), L"Импортировать из ВЕКТОН");
    const wxMenuItem* zip = frame->GetMenuBar()->FindItem(ZIP_COMMAND);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->GetItemLabelText().ToStdWstring(), L"Импортировать из ВЕКТОН (из ZIP-архива)");
}

TEST_F(KeeperVektonImportWindowTest, TheFolderCommandImportsThePackage)
{
    Command(FOLDER_COMMAND);
    EXPECT_EQ(sourceName, L"bpd_17_20240105");
    ExpectImported();
    EXPECT_EQ(Committed("select count(*) from srv_report where code_bug = -26"), L"0");
}

TEST_F(KeeperVektonImportWindowTest, TheZipCommandImportsTheArchivedPackageAndClearsItsFolder)
{
    std::vector<VZipEntry> entries;
    // The bytes are read before the package folder is removed below; after that the archive is the
    // one place the rows can come from.
    for (const char* name : {"UP.xml", "WAY.xml", "NAKL.xml"})
        entries.push_back(StoredZipEntry(name, ::ReadBytes(package / name)));
    ::WriteBytes(scratch / "bpd_17_20240105.zip", MakeZipArchive(entries));
    std::filesystem::remove_all(package);
    chooser.answers.push_back(VChosenFile{FromFsPath(scratch / "bpd_17_20240105.zip"), 0});
    Command(ZIP_COMMAND);
    // The archive's name keeps its extension here, while the folder command gives the bare folder
    // name.
    EXPECT_EQ(sourceName, L"bpd_17_20240105.zip");
    ExpectImported();
    // The unpack folder itself has to remain, with nothing in it: is_empty reports an error for a
    // path that does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "vekton"));
}
