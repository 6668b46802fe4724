#include "admin/fileoperations.h"

#include "admin/adminsettings.h"
#include "admin/tests/mainframedatabase.h"
#include "admin/tests/mainframewindow.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/avikonpeer.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/files/programfolders.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/corrections/copyparamdialog.h"
#include "uilib/corrections/opmarksdialog.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/imageview/avikondialog.h"
#include "uilib/importexport/attachmentsdialog.h"
#include "uilib/importexport/commentdialog.h"
#include "uilib/importexport/tripcomment.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"
#include "uilib/tripfiles/fileinfodialog.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/trailinfodialog.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using FileOperationsTest = VTestFolder;

const std::wstring COPY_TITLE = L"Копирование параметров в новый файл";

// A trip of 500 m with its a-priori block and the channels asked for beside the default ones.
void WriteTrip(const std::wstring& path, const std::vector<std::int32_t>& extraCodes)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    for (const std::int32_t code : extraCodes)
        spec.codes.push_back(code);
    WriteSyntheticTrip(path, spec);
}

std::filesystem::file_time_type WriteTime(const std::wstring& path)
{
    return std::filesystem::last_write_time(ToFsPath(path));
}

// Folders are compared by what they are on disk: a link to the folder is the folder, a name that
// differs in letter case is another folder.
TEST_F(FileOperationsTest, TargetFolderIsComparedByTheFileSystem)
{
    for (const char* name : {"trips", "Trips", "other"})
        std::filesystem::create_directories(folder / name);
    std::filesystem::create_directory_symlink(folder / "trips", folder / "link");
    const VFileName source(Path("trips/a.t6f"));
    struct Case
    {
        const char* target;
        bool same;
    };
    for (const Case& c : {Case{"trips/b.t6f", true}, Case{"trips/a.t6f", true}, Case{"link/b.t6f", true},
                          Case{"Trips/b.t6f", false}, Case{"other/b.t6f", false}, Case{"missing/b.t6f", false}})
        EXPECT_EQ(IsInFolderOf(VFileName(Path(c.target)), source), c.same) << c.target;
}

TEST_F(FileOperationsTest, DeletionQuestionNamesEveryFileAndKeepsTheBoxState)
{
    const std::vector<VFileName> files = {VFileName(Path("a.t6f")), VFileName(Path("b.t6f"))};
    struct Case
    {
        VRichAnswer answer;
        bool shownChecked;
        std::optional<bool> result;
    };
    for (const Case& c : {Case{{wxNO, true}, true, std::nullopt}, Case{{wxYES, true}, false, true},
                          Case{{wxYES, false}, true, false}, Case{{wxCANCEL, false}, true, std::nullopt}})
    {
        VRichMessageBoxRecorder questions({c.answer});
        EXPECT_EQ(AskDeleteFiles(files, c.shownChecked, nullptr), c.result);
        ASSERT_EQ(questions.GetQuestions().size(), 1u);
        const VRichMessageBox& box = questions.GetQuestions()[0];
        EXPECT_EQ(box.text, L"Удалить 2 файла?");
        EXPECT_EQ(box.caption, L"Удаление файлов");
        EXPECT_EQ(box.style, wxYES_NO | wxICON_WARNING);
        EXPECT_EQ(box.checkBoxText, L"Переместить в корзину");
        EXPECT_EQ(box.checked, c.shownChecked);
        EXPECT_EQ(box.detailedText, Path("a.t6f") + L"\n" + Path("b.t6f") + L"\n");
    }
}

// The box's last state: true without the key or with a value that is no flag.
TEST_F(FileOperationsTest, RecycleBinChoiceIsKeptInTheSettings)
{
    const auto open = [this] { return std::make_unique<VSettingsFile>(VFileName(Path(".admin"))); };
    struct Case
    {
        const char* file;
        bool value;
    };
    for (const Case& c : {Case{"", true}, Case{"delete_to_recycle_bin=0\n", false},
                          Case{"delete_to_recycle_bin=1\n", true}, Case{"delete_to_recycle_bin=maybe\n", true}})
    {
        WriteBytes(Path(".admin"), c.file);
        EXPECT_EQ(ReadAdminSettings(open()->GetConfig()).deleteToRecycleBin, c.value) << c.file;
    }
    VAdminSettings settings;
    settings.deleteToRecycleBin = false;
    {
        const auto file = open();
        WriteAdminSettings(file->GetConfig(), settings);
        file->Flush();
    }
    EXPECT_NE(ReadBytes(Path(".admin")).find("delete_to_recycle_bin=0\n"), std::string::npos);
    EXPECT_FALSE(ReadAdminSettings(open()->GetConfig()).deleteToRecycleBin);
}

// Three trips and a file that is no trip: the first two get the start of their GPS or inertial
// positions with a history record and a log line, the third its error, the fourth a box, and the
// run goes through all of them under one window.
TEST_F(FileOperationsTest, StartCoordinatesComeFromGpsOrInertialMeasurements)
{
    WriteTrip(Path("gps.t6f"), {GPS_LATITUDE, GPS_LONGITUDE});
    WriteTrip(Path("inertial.t6f"), {LATITUDE, LONGITUDE});
    WriteTrip(Path("none.t6f"), {});
    WriteBytes(Path("broken.t6f"), "no trip here");
    const std::string noneBefore = ReadBytes(Path("none.t6f"));
    const auto noneTime = WriteTime(Path("none.t6f"));

    VMessageBoxRecorder boxes;
    VRecordingWindows windows;
    VDebugLogCapture log;
    UpdateStartCoordinates({VFileName(Path("gps.t6f")), VFileName(Path("inertial.t6f")), VFileName(Path("none.t6f")),
                            VFileName(Path("broken.t6f"))},
                           windows.Factory(), nullptr);

    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Обновление географических координат начала поездки");
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"В файле отсутствуют измерения широты и долготы");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не удалось открыть для чтения файл " + Path("broken.t6f"));

    const std::wstring start = L"Источник данных географических к-т начала поездки: широта - ";
    const std::vector<std::wstring> info = log.LinesOf(LOG_LEVEL_INFO);
    const auto logged = [&info](const std::wstring& prefix)
    {
        for (const std::wstring& line : info)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(logged(L"gps.t6f: " + start + L"GPS ("));
    EXPECT_TRUE(logged(L"inertial.t6f: " + start + L"гироскоп ("));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"none.t6f: В файле отсутствуют измерения широты и долготы"),
              errors.end());

    for (const char* name : {"gps.t6f", "inertial.t6f"})
    {
        SCOPED_TRACE(name);
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(Path(name)), 1));
        // The fixture's ride starts at 55.75° N, 37.62° E, which the header keeps in radians.
        EXPECT_NEAR(dataSet.GetHeader().GetStartLatitude(), 0.973021, 1e-5);
        EXPECT_NEAR(dataSet.GetHeader().GetStartLongitude(), 0.656593, 1e-5);
        ASSERT_TRUE(dataSet.Load(HISTORY));
        const VHistory& history = dataSet.GetHistory();
        ASSERT_GT(history.GetCount(), 0u);
        EXPECT_EQ(history.GetItem(history.GetCount() - 1).GetText().rfind(start, 0), 0u);
    }
    EXPECT_EQ(ReadBytes(Path("none.t6f")), noneBefore);
    EXPECT_EQ(WriteTime(Path("none.t6f")), noneTime);
}

// A start that cannot be written (a full disk) is told with the file's name, nothing is logged as
// done and the trip keeps its bytes and its time.
TEST_F(FileOperationsTest, StartCoordinatesThatCannotBeSavedLeaveTheTrip)
{
    WriteTrip(Path("gps.t6f"), {GPS_LATITUDE, GPS_LONGITUDE});
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(ToFsPath(Path("gps.t6f")), old);
    const std::string bytes = ReadBytes(Path("gps.t6f"));

    VMessageBoxRecorder boxes;
    VRecordingWindows windows;
    VDebugLogCapture log;
    {
        const VFileSizeLimit limit(1024);
        UpdateStartCoordinates({VFileName(Path("gps.t6f"))}, windows.Factory(), nullptr);
    }
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const std::wstring& text = boxes.GetBoxes()[0].text;
    const std::wstring begin = L"Не удалось сохранить файл " + Path("gps.t6f");
    const std::wstring end = L"Файл оставлен без изменений.";
    EXPECT_EQ(text.rfind(begin, 0), 0u) << WStringToUtf8(text);
    EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
        << WStringToUtf8(text);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_INFO).empty());
    EXPECT_EQ(ReadBytes(Path("gps.t6f")), bytes);
    EXPECT_EQ(WriteTime(Path("gps.t6f")), old);
}

// The frame's file commands over the trip folder of the test; the trash lies under the test's
// own XDG_DATA_HOME.
class AdminFrameFileOpsTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            oldDataHome = old;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    }
    void TearDown() override
    {
        VAdminFrameTest::TearDown();
        if (oldDataHome)
            setenv("XDG_DATA_HOME", oldDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    VAdminFrameSetup FileSetup()
    {
        VAdminFrameSetup setup = FrameSetup();
        setup.chooseTripFiles = [this](wxWindow*, const std::wstring& start, const std::wstring& filter)
        {
            openDialogs.push_back({start, filter});
            return chosenFiles;
        };
        setup.chooseFolder = [this](wxWindow*, const std::wstring& start)
        {
            folderDialogs.push_back(start);
            return chosenFolder;
        };
        return setup;
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }
    bool Exists(const std::wstring& name) const { return std::filesystem::exists(ToFsPath(Path("") + name)); }

    // The shown names in order, after checking that they are the names expected in any order.
    template <class List>
    static std::vector<std::wstring> NamesOf(const List& list, std::vector<std::wstring> expected)
    {
        std::vector<std::wstring> names = ShownNames(list);
        std::vector<std::wstring> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
        return names;
    }

    struct VOpenDialog
    {
        std::wstring folder;
        std::wstring filter;
    };
    std::vector<VOpenDialog> openDialogs;
    std::vector<std::wstring> folderDialogs;
    VChosenFiles chosenFiles;
    std::wstring chosenFolder;
    std::optional<std::string> oldDataHome;
};

// "No" keeps the files; "Yes" with the box checked moves them into the trash, cleared deletes for
// good, and the box's state is kept for the next question and the next start.
TEST_F(AdminFrameFileOpsTest, DeletionGoesIntoTheTrashOrForGood)
{
    WriteTrips(3, 0);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    const std::vector<std::wstring> names =
        NamesOf(*frame->GetFileList(), {L"main1.t6f", L"main2.t6f", L"main3.t6f"});
    ASSERT_EQ(names.size(), 3u);

    {
        VRichMessageBoxRecorder questions({{wxNO, false}});
        SelectRows(*frame->GetFileList(), {0, 2});
        Command(25);
        ASSERT_EQ(questions.GetQuestions().size(), 1u);
        EXPECT_EQ(questions.GetQuestions()[0].text, L"Удалить 2 файла?");
        // The rows in their order.
        EXPECT_EQ(questions.GetQuestions()[0].detailedText,
                  Path("trips/") + names[0] + L"\n" + Path("trips/") + names[2] + L"\n");
        // No key yet: into the trash.
        EXPECT_TRUE(questions.GetQuestions()[0].checked);
        EXPECT_TRUE(Exists(L"trips/" + names[0]) && Exists(L"trips/" + names[2]));
        EXPECT_TRUE(frame->GetDeleteToRecycleBin());
    }
    {
        VRichMessageBoxRecorder questions({{wxYES, true}});
        SelectRows(*frame->GetFileList(), {0, 2});
        PressKey(*frame, WXK_DELETE, false, false, false);
        ASSERT_EQ(questions.GetQuestions().size(), 1u);
        for (const std::wstring& name : {names[0], names[2]})
        {
            SCOPED_TRACE(WStringToUtf8(name));
            EXPECT_FALSE(Exists(L"trips/" + name));
            EXPECT_TRUE(Exists(L"data/Trash/files/" + name));
            EXPECT_TRUE(Exists(L"data/Trash/info/" + name + L".trashinfo"));
        }
        EXPECT_EQ(ShownNames(*frame->GetFileList()), (std::vector<std::wstring>{names[1]}));
        EXPECT_NE(ReadConfig(".admin").find("delete_to_recycle_bin=1"), std::string::npos);
    }
    {
        VRichMessageBoxRecorder questions({{wxYES, false}});
        SelectRows(*frame->GetFileList(), {0});
        PressKey(*frame, WXK_DELETE, false, false, false);
        ASSERT_EQ(questions.GetQuestions().size(), 1u);
        EXPECT_EQ(questions.GetQuestions()[0].text, L"Удалить 1 файл?");
        EXPECT_TRUE(questions.GetQuestions()[0].checked);
        EXPECT_FALSE(Exists(L"trips/" + names[1]));
        EXPECT_FALSE(Exists(L"data/Trash/files/" + names[1]));
        EXPECT_TRUE(ShownNames(*frame->GetFileList()).empty());
        EXPECT_NE(ReadConfig(".admin").find("delete_to_recycle_bin=0"), std::string::npos);
    }
    CloseFrame();
    WriteTrips(1, 0);
    OpenFrame(FileSetup());
    VRichMessageBoxRecorder questions({{wxNO, false}});
    SelectRows(*frame->GetFileList(), {0});
    Command(25);
    ASSERT_EQ(questions.GetQuestions().size(), 1u);
    EXPECT_FALSE(questions.GetQuestions()[0].checked);
    EXPECT_TRUE(Exists("trips/main1.t6f"));
}

TEST_F(AdminFrameFileOpsTest, StationViewDeletesItsOwnFiles)
{
    WriteTrips(1, 2);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    frame->SetViewMode(2, 0);
    const std::vector<std::wstring> names = NamesOf(*frame->GetStationList(), {L"station1.r6f", L"station2.r6f"});
    ASSERT_EQ(names.size(), 2u);
    VRichMessageBoxRecorder questions({{wxYES, false}});
    SelectRows(*frame->GetStationList(), {0, 1});
    PressKey(*frame, WXK_DELETE, false, false, false);
    ASSERT_EQ(questions.GetQuestions().size(), 1u);
    EXPECT_EQ(questions.GetQuestions()[0].text, L"Удалить 2 файла?");
    EXPECT_EQ(questions.GetQuestions()[0].detailedText,
              Path("trips/") + names[0] + L"\n" + Path("trips/") + names[1] + L"\n");
    EXPECT_FALSE(Exists("trips/station1.r6f") || Exists("trips/station2.r6f"));
    EXPECT_TRUE(Exists("trips/main1.t6f"));
    EXPECT_TRUE(ShownNames(*frame->GetStationList()).empty());
}

// A file that cannot be deleted (gone before the deletion) keeps its row and is named in a box,
// in either view; the others go.
TEST_F(AdminFrameFileOpsTest, FilesThatCannotBeDeletedAreNamed)
{
    WriteTrips(2, 2);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    struct Case
    {
        int view;
        bool toTrash;
        std::wstring text;
    };
    for (const Case& c : {Case{0, false, L"Не удалось удалить файлы:\n"},
                          Case{2, true, L"Не удалось переместить в корзину файлы:\n"}})
    {
        frame->SetViewMode(c.view, 0);
        VFileListCtrl* files = frame->GetFileList();
        VStationListCtrl* stations = frame->GetStationList();
        const std::vector<std::wstring> names =
            c.view == 0 ? NamesOf(*files, {L"main1.t6f", L"main2.t6f"})
                        : NamesOf(*stations, {L"station1.r6f", L"station2.r6f"});
        ASSERT_EQ(names.size(), 2u);
        if (c.view == 0)
            SelectRows(*files, {0, 1});
        else
            SelectRows(*stations, {0, 1});
        std::filesystem::remove(ToFsPath(Path("trips/") + names[0]));
        boxes.Clear();
        VRichMessageBoxRecorder questions({{wxYES, c.toTrash}});
        PressKey(*frame, WXK_DELETE, false, false, false);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.view;
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.text + Path("trips/") + names[0]);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
        EXPECT_FALSE(Exists(L"trips/" + names[1]));
        const std::vector<std::wstring> left = c.view == 0 ? ShownNames(*files) : ShownNames(*stations);
        EXPECT_EQ(left, (std::vector<std::wstring>{names[0]})) << c.view;
    }
}

// "Добавить файл(ы)" starts in the working folder, then in the folder chosen last; the files
// arrive in the working folder and are listed. The station-way view offers station files.
TEST_F(AdminFrameFileOpsTest, AddedFilesArriveInTheWorkingFolder)
{
    WriteTrips(1, 0);
    NameTripFolder(Trips());
    std::filesystem::create_directories(folder / "source");
    WriteTrip(Path("source/new.t6f"), {});
    OpenFrame(FileSetup());

    chosenFiles = {};
    Command(22);
    chosenFiles = {Path("source"), {L"new.t6f"}};
    Command(22);
    frame->SetViewMode(2, 0);
    chosenFiles = {};
    Command(22);

    ASSERT_EQ(openDialogs.size(), 3u);
    EXPECT_EQ(openDialogs[0].folder, Trips());
    EXPECT_EQ(openDialogs[0].filter, L"Файлы поездок(*.t6f)|*.t6f");
    EXPECT_EQ(openDialogs[1].folder, Trips());
    EXPECT_EQ(openDialogs[2].folder, Path("source"));
    EXPECT_EQ(openDialogs[2].filter, L"Файлы поездок(*.r6f)|*.r6f");
    EXPECT_EQ(ReadBytes(Path("trips/new.t6f")), ReadBytes(Path("source/new.t6f")));
    frame->SetViewMode(0, 0);
    NamesOf(*frame->GetFileList(), {L"main1.t6f", L"new.t6f"});
}

// "Копировать файл(ы) в...": the selected files arrive in the chosen folder; a cancelled folder
// dialog copies nothing; the lists stay.
TEST_F(AdminFrameFileOpsTest, CopiedFilesArriveInTheChosenFolder)
{
    WriteTrips(3, 0);
    NameTripFolder(Trips());
    std::filesystem::create_directories(folder / "out");
    OpenFrame(FileSetup());
    const std::vector<std::wstring> names =
        NamesOf(*frame->GetFileList(), {L"main1.t6f", L"main2.t6f", L"main3.t6f"});
    ASSERT_EQ(names.size(), 3u);
    SelectRows(*frame->GetFileList(), {0, 2});
    Command(23);
    EXPECT_FALSE(Exists(L"out/" + names[0]));
    chosenFolder = Path("out");
    Command(23);
    ASSERT_EQ(folderDialogs.size(), 2u);
    EXPECT_EQ(folderDialogs[0], Trips());
    EXPECT_EQ(folderDialogs[1], Trips());
    for (const std::wstring& name : {names[0], names[2]})
        EXPECT_EQ(ReadBytes(Path("out/") + name), ReadBytes(Path("trips/") + name)) << WStringToUtf8(name);
    EXPECT_FALSE(Exists(L"out/" + names[1]));
    EXPECT_EQ(ShownNames(*frame->GetFileList()), names);
    EXPECT_EQ(frame->GetLastDialogFolder(), Path("out"));
}

// A copy of parameters is listed only when it lies in the working folder itself and is of the
// view's kind; a folder whose name differs in letter case is another folder.
TEST_F(AdminFrameFileOpsTest, CopiedParametersAreListedOnlyInTheWorkingFolder)
{
    WriteTrips(1, 1);
    NameTripFolder(Trips());
    std::filesystem::create_directories(folder / "Trips");
    OpenFrame(FileSetup());
    const VFileName source(Path("trips/main1.t6f"));
    for (const char* name : {"trips/copy.t6f", "Trips/cased.t6f", "trips/copy.r6f"})
        WriteTrip(Path(name), {});
    frame->ListCopiedFile(source, VFileName(Path("Trips/cased.t6f")));
    frame->ListCopiedFile(source, VFileName(Path("trips/copy.r6f")));
    EXPECT_EQ(ShownNames(*frame->GetFileList()), (std::vector<std::wstring>{L"main1.t6f"}));
    frame->ListCopiedFile(source, VFileName(Path("trips/copy.t6f")));
    NamesOf(*frame->GetFileList(), {L"copy.t6f", L"main1.t6f"});
}

// "Копировать параметры в новый файл" over the real dialog: a copy into the working folder is
// listed, one into another folder is not.
TEST_F(AdminFrameFileOpsTest, ParametersCopiedThroughTheDialogAreListedInTheWorkingFolder)
{
    WriteTrips(1, 0);
    NameTripFolder(Trips());
    std::filesystem::create_directories(folder / "out");
    OpenFrame(FileSetup());
    VFileChooserRecorder chooser;
    chooser.answers.push_back(VChosenFile{Path("trips/copy.t6f"), 0});
    chooser.answers.push_back(VChosenFile{Path("out/elsewhere.t6f"), 0});
    for (const char* target : {"trips/copy.t6f", "out/elsewhere.t6f"})
    {
        SCOPED_TRACE(target);
        SelectRows(*frame->GetFileList(), {0});
        RunShownModalSteps({{COPY_TITLE, [](wxDialog& dialog) { Press(dialog, VCopyParamDialog::ID_COPY); }}},
                           [this] { Command(24); });
        EXPECT_TRUE(Exists(target));
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
    NamesOf(*frame->GetFileList(), {L"copy.t6f", L"main1.t6f"});
}

// In the station-way view a copy of parameters into the working folder is a station file: it is
// listed among the station files and written into their cache.
TEST_F(AdminFrameFileOpsTest, StationParametersCopiedIntoTheWorkingFolderAreCached)
{
    WriteTrips(1, 1);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    frame->SetViewMode(2, 0);
    ASSERT_EQ(ShownNames(*frame->GetStationList()), (std::vector<std::wstring>{L"station1.r6f"}));
    const VFileName cache(Path("trips/_cache_stations.tmp"));
    const std::string cacheBefore = ReadBytes(cache.GetPath());
    {
        VMultiData store;
        ASSERT_TRUE(store.LoadFile(cache));
        ASSERT_EQ(store.GetRecCount(), 1);
    }
    VFileChooserRecorder chooser;
    chooser.answers.push_back(VChosenFile{Path("trips/copy.r6f"), 0});
    SelectRows(*frame->GetStationList(), {0});
    RunShownModalSteps({{COPY_TITLE, [](wxDialog& dialog) { Press(dialog, VCopyParamDialog::ID_COPY); }}},
                       [this] { Command(24); });
    ASSERT_TRUE(Exists("trips/copy.r6f"));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    NamesOf(*frame->GetStationList(), {L"copy.r6f", L"station1.r6f"});
    EXPECT_NE(ReadBytes(cache.GetPath()), cacheBefore);
    VMultiData store;
    ASSERT_TRUE(store.LoadFile(cache));
    EXPECT_EQ(store.GetRecCount(), 2);
    // The main-way files are not touched by a station copy.
    EXPECT_EQ(ShownNames(*frame->GetFileList()), (std::vector<std::wstring>{L"main1.t6f"}));
}

// The commands of one file refuse none or several; the binding refuses a file not entered; a
// file that no longer opens is named.
TEST_F(AdminFrameFileOpsTest, OneFileCommandsSayWhatIsMissing)
{
    WriteTrips(2, 1);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    SelectRows(*frame->GetFileList(), {0, 1});
    Command(16);
    SelectRows(*frame->GetFileList(), {});
    Command(98);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_EQ(box.text, L"Необходимо выделить один файл");
    boxes.Clear();

    const std::wstring first = Path("trips/" + WStringToUtf8(ShownNames(*frame->GetFileList())[0]));
    WriteBytes(first, "no trip here");
    SelectRows(*frame->GetFileList(), {0});
    Command(166);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть для чтения файл " + first);
    boxes.Clear();

    frame->SetViewMode(2, 0);
    SelectRows(*frame->GetStationList(), {0});
    Command(40);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Для привязки объектов файл должен быть занесён в базу");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Файл не зарегистрирован");
}

// "Обновление географических координат начала поездки" runs over every selected row: trips
// without positions each show their error and keep their bytes.
TEST_F(AdminFrameFileOpsTest, StartCoordinatesRunOverTheSelectedRows)
{
    WriteTrips(3, 0);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    const std::vector<std::wstring> names =
        NamesOf(*frame->GetFileList(), {L"main1.t6f", L"main2.t6f", L"main3.t6f"});
    ASSERT_EQ(names.size(), 3u);
    const std::string bytes = ReadBytes(Path("trips/") + names[1]);
    const std::size_t windowsBefore = windows.GetWindows().size();
    SelectRows(*frame->GetFileList(), {0, 1});
    Command(100);
    ASSERT_EQ(windows.GetWindows().size(), windowsBefore + 1);
    EXPECT_EQ(windows.GetWindows().back().title, L"Обновление географических координат начала поездки");
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_EQ(box.text, L"В файле отсутствуют измерения широты и долготы");
    EXPECT_EQ(ReadBytes(Path("trips/") + names[1]), bytes);
}

// A row activated in the folder list opens the information of its file; a file changed there
// re-reads the folder, new files included.
TEST_F(AdminFrameFileOpsTest, ActivatedRowOpensTheFileInformation)
{
    WriteTrips(2, 0);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    VFileListCtrl& list = *frame->GetFileList();
    SelectRows(list, {1});
    const std::wstring name = ShownNames(list).at(1);
    std::wstring opened;
    RunShownModalSteps({{L"Информация о файле: " + name,
                         [&opened](wxDialog& dialog) {
                             opened = dynamic_cast<VFileInfoDialog&>(dialog).GetFileName().GetPath();
                             dialog.EndModal(wxID_CANCEL);
                         }}},
                       [&list] {
                           wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, VAdminMainFrame::ID_FILE_LIST);
                           activated.m_itemIndex = 1;
                           activated.SetEventObject(&list);
                           list.GetEventHandler()->ProcessEvent(activated);
                       });
    EXPECT_EQ(opened, Path("trips/" + WStringToUtf8(name)));

    WriteTrips(3, 0);
    frame->ApplyFileInfoChanges(VFileName(opened), true, false);
    EXPECT_EQ(ShownNames(list).size(), 3u);
}

// Runs the command and cancels the modal dialog of the class and title that it opens; what
// describe read of the dialog, empty when none opened.
template <class Dialog>
std::wstring CancelDialogOf(const std::wstring& title, const std::function<void()>& command,
                            const std::function<std::wstring(Dialog&)>& describe)
{
    std::wstring seen;
    RunShownModalSteps({{title,
                         [&](wxDialog& dialog) {
                             auto* shown = dynamic_cast<Dialog*>(&dialog);
                             EXPECT_NE(shown, nullptr);
                             if (shown != nullptr)
                                 seen = describe(*shown);
                             dialog.EndModal(wxID_CANCEL);
                         }}},
                       command);
    return seen;
}

// The dialogs of one file open on the first selected row; cancelled, they change nothing.
TEST_F(AdminFrameFileOpsTest, DialogCommandsTakeTheFirstSelectedFile)
{
    WriteTrips(2, 0);
    NameTripFolder(Trips());
    OpenFrame(FileSetup());
    const std::vector<std::wstring> names = NamesOf(*frame->GetFileList(), {L"main1.t6f", L"main2.t6f"});
    ASSERT_EQ(names.size(), 2u);
    const std::wstring first = Path("trips/") + names[0];
    // The comment tells the first file's dialog from the second's.
    {
        VDataSet dataSet;
        ReadTripComment(dataSet, first);
        ASSERT_EQ(SaveTripComment(dataSet, L"первый"), L"");
    }
    const std::string bytes = ReadBytes(first);

    SelectRows(*frame->GetFileList(), {0, 1});
    EXPECT_EQ(CancelDialogOf<VOpMarksDialog>(L"Корректировка меток оператора", [this] { Command(39); },
                                             [](VOpMarksDialog& d) {
                                                 return d.GetDataSet()->GetFileName().GetPath() + L"|" +
                                                        d.GetExportFolder();
                                             }),
              first + L"|" + VProgramFolders::Instance().GetReportFolder().GetPath());
    SelectRows(*frame->GetFileList(), {0, 1});
    EXPECT_EQ(CancelDialogOf<VCopyParamDialog>(COPY_TITLE, [this] { Command(24); },
                                               [](VCopyParamDialog& d) { return d.GetDataSet()->GetFileName().GetPath(); }),
              first);
    SelectRows(*frame->GetFileList(), {0, 1});
    EXPECT_EQ(CancelDialogOf<VCommentDialog>(L"Комментарий", [this] { Command(17); },
                                             [](VCommentDialog& d)
                                             { return d.GetTextControl()->GetValue().ToStdWstring(); }),
              L"первый");
    EXPECT_EQ(ReadBytes(first), bytes);
    EXPECT_EQ(ShownNames(*frame->GetFileList()), names);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A camera picture as the image server sends it: a JPEG of 64 × 48 pixels.
std::string CameraJpeg()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxImage image(64, 48);
    image.SetRGB(wxRect(0, 0, 64, 48), 200, 40, 40);
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_JPEG);
    std::string bytes(stream.GetSize(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The camera trip in the trip folder with the flaw detector's server of its session, which
// sends the same picture for every frame.
class AdminFrameCameraImagesTest : public AdminFrameFileOpsTest
{
protected:
    void SetUp() override
    {
        AdminFrameFileOpsTest::SetUp();
        NameTripFolder(Trips());
        VAvikonTrip::Open(Path("trips/avikon.t6f"), VAvikonTrip::Spec());
        VAvikonPeerScript script;
        script.begin = VAvikonTrip::BEGIN;
        script.end = VAvikonTrip::END;
        script.picture = [jpeg = CameraJpeg()](std::uint32_t) { return jpeg; };
        peer = std::make_unique<VAvikonTestPeer>(std::move(script));
        address.emplace(L"AVIKON_SERVER_ADDRESS", L"127.0.0.1");
        port.emplace(L"AVIKON_SERVER_PORT", std::to_wstring(peer->GetPort()));
        OpenFrame(FileSetup());
    }

    // Runs the import on the only row, downloading the pictures in the dialog and keeping them
    // with "Сохранить"; whether the dialog was driven so.
    bool ImportPictures()
    {
        EXPECT_EQ(ShownNames(*frame->GetFileList()), (std::vector<std::wstring>{L"avikon.t6f"}));
        SelectRows(*frame->GetFileList(), {0});
        // The dialog is titled by the session the file itself holds.
        std::wstring title;
        {
            VDataSet trip;
            EXPECT_TRUE(trip.Open(VFileName(Path("trips/avikon.t6f")), 1));
            title = L"AVIKON: avikon.t6f [GUID: " + trip.GetSessionId() + L"]";
        }
        bool saved = false;
        RunShownModalSteps({{title,
                             [&saved](wxDialog& dialog) {
                                 Press(dialog, VAvikonDialog::ID_LOAD_IMAGES);
                                 Press(dialog, wxID_OK);
                                 saved = true;
                             }}},
                           [this] { Command(166); });
        return saved;
    }

    std::unique_ptr<VAvikonTestPeer> peer;
    std::optional<VScopedCalcOption> address;
    std::optional<VScopedCalcOption> port;
};

// The pictures of the flaw detector's server, downloaded in the dialog and kept with "Сохранить",
// are saved into the trip file itself.
TEST_F(AdminFrameCameraImagesTest, CameraImagesAreSavedIntoTheTrip)
{
    ASSERT_TRUE(ImportPictures());
    EXPECT_TRUE(boxes.GetBoxes().empty());

    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(Path("trips/avikon.t6f")), 1));
    ASSERT_TRUE(dataSet.Load(RA_PICTURES));
    const VPictureList& list = dataSet.GetPictureList(RA_PICTURES);
    // Cameras 1 and 2 at the gaps inside the session's bounds: left 5 and 12, right 5 and 9.
    std::vector<std::int32_t> frames;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i).GetType() == 1 || list.GetItem(i).GetType() == 2)
            frames.push_back(list.GetItem(i).frameIndex);
    EXPECT_EQ(frames, (std::vector<std::int32_t>{5, 12, 5, 9}));
}

// Pictures that cannot be written (a full disk) are told with the file's name; the trip keeps its
// bytes and its time.
TEST_F(AdminFrameCameraImagesTest, PicturesThatCannotBeSavedLeaveTheTrip)
{
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(ToFsPath(Path("trips/avikon.t6f")), old);
    const std::string bytes = ReadBytes(Path("trips/avikon.t6f"));
    {
        const VFileSizeLimit limit(bytes.size());
        ASSERT_TRUE(ImportPictures());
    }
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const std::wstring& text = boxes.GetBoxes()[0].text;
    EXPECT_EQ(text.rfind(L"Не удалось сохранить файл " + Path("trips/avikon.t6f"), 0), 0u) << WStringToUtf8(text);
    const std::wstring end = L"Файл оставлен без изменений.";
    EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
        << WStringToUtf8(text);
    EXPECT_EQ(ReadBytes(Path("trips/avikon.t6f")), bytes);
    EXPECT_EQ(WriteTime(Path("trips/avikon.t6f")), old);
}

// A trip whose pictures could not be saved keeps its list entry as it was: the entry is not read
// again from the file, whose time was set back after the folder was read.
TEST_F(AdminFrameCameraImagesTest, PicturesThatCannotBeSavedLeaveTheListEntry)
{
    const VFileName trip(Path("trips/avikon.t6f"));
    auto& rows = frame->GetFileList()->GetAllRows();
    const auto index = rows.Find(VFileName(L"avikon.t6f"));
    ASSERT_NE(index, std::decay_t<decltype(rows)>::NOT_FOUND);
    const std::int64_t modified = rows.At(index)->modified;
    const std::int64_t size = rows.At(index)->size;
    std::filesystem::last_write_time(ToFsPath(trip.GetPath()),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    VFileStamp onDisk;
    ASSERT_TRUE(GetFileInfo(&onDisk, trip));
    // Read again, the entry would take the time set back.
    ASSERT_NE(onDisk.lastWriteTime, modified);
    {
        const VFileSizeLimit limit(ReadBytes(trip.GetPath()).size());
        ASSERT_TRUE(ImportPictures());
    }
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    ASSERT_EQ(ShownNames(*frame->GetFileList()), (std::vector<std::wstring>{L"avikon.t6f"}));
    const auto after = rows.Find(VFileName(L"avikon.t6f"));
    ASSERT_NE(after, std::decay_t<decltype(rows)>::NOT_FOUND);
    EXPECT_EQ(rows.At(after)->modified, modified);
    EXPECT_EQ(rows.At(after)->size, size);
}

using AdminFrameFileInfoDatabaseTest = VAdminFrameDatabaseTest;

// A database changed from the file information of a station file reloads the station-way trip
// list, where the trip entered shows.
TEST_F(AdminFrameFileInfoDatabaseTest, StationViewReloadsItsOwnTripList)
{
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    f.SetViewMode(2, 0);
    Select(*f.GetStationList(), {"station1.r6f"});
    Command(53);
    ASSERT_EQ(StationRows("station1.r6f"), 1u);
    f.GetStationTrailList()->GetAllRows().Clear();
    ASSERT_EQ(Listed(*f.GetStationTrailList(), "station1.r6f"), 0u);
    const std::size_t mainTrips = f.GetTrailList()->GetAllRows().Count();
    const std::size_t windowsBefore = windows.GetWindows().size();

    f.ApplyFileInfoChanges(VFileName(Path("trips/station1.r6f")), false, true);
    EXPECT_EQ(Listed(*f.GetStationTrailList(), "station1.r6f"), 1u);
    EXPECT_TRUE(InBase(*f.GetStationList(), "station1.r6f"));
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), mainTrips);
    const std::vector<std::wstring> titles = WindowTitles();
    // The list reloaded, then the file checked.
    ASSERT_EQ(titles.size(), windowsBefore + 2);
    EXPECT_EQ(titles[windowsBefore], L"Обновление поездок в базе");
    EXPECT_EQ(titles.back(), L"Проверка занесения файлов");

    // A row activated in the station-way trip list opens the information of its trip.
    VTrailListCtrl& trails = *f.GetStationTrailList();
    Select(trails, {"station1.r6f"});
    bool opened = false;
    RunShownModalSteps({{L"Информация о проезде: station1.r6f",
                         [&opened](wxDialog& dialog) {
                             const auto& rows = dynamic_cast<VTrailInfoDialog&>(dialog).GetRows();
                             // The station-way rows: the name, seven header rows, the node and five counts.
                             EXPECT_EQ(rows.size(), 14u);
                             if (rows.size() == 14)
                             {
                                 EXPECT_EQ(rows[1].text, L"Станция: 123 (Альфа)");
                                 EXPECT_EQ(rows[2].text, L"Парк: Парк А");
                                 EXPECT_EQ(rows[3].text, L"Путь: 1");
                             }
                             opened = true;
                             dialog.EndModal(wxID_CANCEL);
                         }}},
                       [&trails] {
                           wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, VAdminMainFrame::ID_STATION_TRAIL_LIST);
                           activated.SetEventObject(&trails);
                           trails.GetEventHandler()->ProcessEvent(activated);
                       });
    EXPECT_TRUE(opened);
    // The station-way trip is found among the station-way trips.
    EXPECT_TRUE(boxes.GetBoxes().empty());

    // The binding of an entered file opens on its trip; after "ОК" the file is checked anew.
    Select(*f.GetStationList(), {"station1.r6f"});
    std::wstring boundTrip;
    const std::size_t beforeBinding = windows.GetWindows().size();
    RunShownModalSteps({{L"Привязка объектов к меткам оператора",
                         [&boundTrip](wxDialog& dialog) {
                             ASSERT_NE(dynamic_cast<VAttachmentsDialog*>(&dialog), nullptr);
                             boundTrip = dialog.GetTitle().ToStdWstring();
                             Press(dialog, wxID_OK);
                         }}},
                       [this] { Command(40); });
    EXPECT_FALSE(boundTrip.empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    ASSERT_GT(WindowTitles().size(), beforeBinding);
    EXPECT_EQ(WindowTitles().back(), L"Проверка занесения файлов");
    EXPECT_EQ(Listed(*f.GetStationTrailList(), "station1.r6f"), 1u);
}

// "Информация о проезде" of the trip popup and a row activated in the main-way trip list open the
// information of the selected trip, read from the main-way trips.
TEST_F(AdminFrameFileInfoDatabaseTest, MainWayTripInformationNamesTheTrip)
{
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    // A stored trip of the fixture scripts.
    const std::string name = "markers-4001.c4f";
    const std::wstring id = Utf8ToWString(db.SelectOne("select id from msr_trail where filename = '" + name + "'"));
    ASSERT_FALSE(id.empty());
    VTrailListCtrl& trails = *f.GetTrailList();
    const std::vector<std::function<void()>> commands = {
        [this] { Command(56); },
        [&trails] {
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, VAdminMainFrame::ID_TRAIL_LIST);
            activated.SetEventObject(&trails);
            trails.GetEventHandler()->ProcessEvent(activated);
        }};
    for (std::size_t c = 0; c < commands.size(); ++c)
    {
        SCOPED_TRACE(c);
        Select(trails, {name});
        bool opened = false;
        RunShownModalSteps({{L"Информация о проезде: " + Utf8ToWString(name),
                             [&](wxDialog& dialog) {
                                 const auto& rows = dynamic_cast<VTrailInfoDialog&>(dialog).GetRows();
                                 // The name, the eleven header rows, then the counts.
                                 EXPECT_GT(rows.size(), 12u);
                                 if (rows.size() > 12)
                                 {
                                     EXPECT_EQ(rows[0].text, Utf8ToWString(name));
                                     EXPECT_EQ(rows[6].text, L"ID проезда: " + id);
                                     EXPECT_EQ(rows[11].text, L"Измерительная информация");
                                 }
                                 opened = true;
                                 dialog.EndModal(wxID_OK);
                             }}},
                           commands[c]);
        EXPECT_TRUE(opened);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A trip deleted from the database in the file information leaves its folder row unmarked, with
// the trip list reloaded before and the folder re-read after.
TEST_F(AdminFrameFileInfoDatabaseTest, DeletedTripLosesTheFolderMark)
{
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    f.SetViewMode(2, 0);
    Select(*f.GetStationList(), {"station1.r6f"});
    Command(53);
    ASSERT_TRUE(InBase(*f.GetStationList(), "station1.r6f"));
    ASSERT_EQ(Listed(*f.GetStationTrailList(), "station1.r6f"), 1u);
    db.Run({"delete from stw_trail where filename = 'station1.r6f'"});
    ASSERT_EQ(StationRows("station1.r6f"), 0u);

    for (const bool fileChanged : {false, true})
    {
        f.ApplyFileInfoChanges(VFileName(Path("trips/station1.r6f")), fileChanged, true);
        EXPECT_FALSE(InBase(*f.GetStationList(), "station1.r6f")) << fileChanged;
        EXPECT_EQ(Listed(*f.GetStationTrailList(), "station1.r6f"), 0u) << fileChanged;
        EXPECT_EQ(ShownNames(*f.GetStationList()), (std::vector<std::wstring>{L"station1.r6f"})) << fileChanged;
    }
}

// Files added to the station-way view get their "База" mark from its database trip list.
TEST_F(AdminFrameFileInfoDatabaseTest, AddedStationFilesAreMarkedFromTheStationTrips)
{
    WriteStationTrip("station1.r6f");
    VAdminFrameSetup setup = DatabaseSetup();
    setup.chooseTripFiles = [this](wxWindow*, const std::wstring&, const std::wstring& filter)
    {
        EXPECT_EQ(filter, L"Файлы поездок(*.r6f)|*.r6f");
        return VChosenFiles{Path("source"), {L"station1.r6f"}};
    };
    VAdminMainFrame& f = OpenFrame(setup);
    f.SetViewMode(2, 0);
    Select(*f.GetStationList(), {"station1.r6f"});
    Command(53);
    ASSERT_TRUE(InBase(*f.GetStationList(), "station1.r6f"));
    std::filesystem::create_directories(folder / "source");
    std::filesystem::rename(folder / "trips/station1.r6f", folder / "source/station1.r6f");
    f.RereadFolder(true);
    ASSERT_TRUE(ShownNames(*f.GetStationList()).empty());

    Command(22);
    EXPECT_EQ(ShownNames(*f.GetStationList()), (std::vector<std::wstring>{L"station1.r6f"}));
    EXPECT_TRUE(InBase(*f.GetStationList(), "station1.r6f"));
}

// Main-way files added to the folder get their "База" mark from the main-way trip list: a file
// of a listed trip is marked, another is not.
TEST_F(AdminFrameFileInfoDatabaseTest, AddedMainWayFilesAreMarkedFromTheTripList)
{
    WriteMainTrip("main1.t6f", 1);
    std::filesystem::create_directories(folder / "source");
    WriteMeasurementTrip(Path("source/other.t6f"), MeasurementTripSpec(1000, 2));
    VAdminFrameSetup setup = DatabaseSetup();
    setup.chooseTripFiles = [this](wxWindow*, const std::wstring&, const std::wstring& filter)
    {
        EXPECT_EQ(filter, L"Файлы поездок(*.t6f)|*.t6f");
        return VChosenFiles{Path("source"), {L"main1.t6f", L"other.t6f"}};
    };
    VAdminMainFrame& f = OpenFrame(setup);
    kindsAnswer.emplace();
    for (const int kind : GetAllTrailDataKinds())
        if (GetTripLoader(kind))
            kindsAnswer->insert(kind);
    Select(*f.GetFileList(), {"main1.t6f"});
    Command(80);
    ASSERT_EQ(TrailRows("main1.t6f"), 1u);
    ASSERT_EQ(Listed(*f.GetTrailList(), "main1.t6f"), 1u);
    ASSERT_EQ(TrailRows("other.t6f"), 0u);
    std::filesystem::rename(folder / "trips/main1.t6f", folder / "source/main1.t6f");
    f.RereadFolder(true);
    ASSERT_TRUE(ShownNames(*f.GetFileList()).empty());

    Command(22);
    std::vector<std::wstring> names = ShownNames(*f.GetFileList());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"main1.t6f", L"other.t6f"}));
    EXPECT_TRUE(InBase(*f.GetFileList(), "main1.t6f"));
    EXPECT_FALSE(InBase(*f.GetFileList(), "other.t6f"));
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Добавление файлов завершено");
}

} // namespace
