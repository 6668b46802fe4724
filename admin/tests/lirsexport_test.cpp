#include "admin/lirsexport.h"

#include "admin/adminsettings.h"
#include "admin/lirskinds.h"
#include "admin/tests/mainframewindow.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/files/programfolders.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/importexport/lirsexportdialog.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One line per member of the archive as python3's zipfile reads it: the Python expression over
// its entry i. Throws with the reader's error text when it refuses the archive.
std::vector<std::string> ZipLines(const fs::path& archive, const std::string& line)
{
    const std::string text = RunProgram(
        {"python3", "-c",
         "import sys, zipfile; print('\\n'.join(" + line + " for i in zipfile.ZipFile(sys.argv[1]).infolist()))",
         archive.string()});
    std::vector<std::string> members;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        members.push_back(text.substr(start, end - start));
    return members;
}

std::vector<std::string> ZipMembers(const fs::path& archive)
{
    return ZipLines(archive, "i.filename");
}

// Whether each member is encrypted, as the flag bits of its entry say ("1" or "0").
std::vector<std::string> ZipEncryption(const fs::path& archive)
{
    return ZipLines(archive, "str(i.flag_bits & 1)");
}

// The export over fixture trips with the real processor; the kinds dialog, the folder dialog,
// the progress window and every box answered by the test.
class LirsExportTest : public VTestFolder
{
protected:
    LirsExportTest()
    {
        previousBoxes = SetMessageBoxFunction([this](const VMessageBox& box) {
            boxes.push_back(box);
            return wxOK;
        });
        fs::create_directories(folder / "out");
        services.askChoices = [this](wxWindow*, const std::vector<std::wstring>& files) {
            askedFiles.push_back(files);
            return choices;
        };
        services.chooseFolder = [this](wxWindow*, const std::wstring& start) {
            proposedFolders.push_back(start);
            return chosenFolder;
        };
        services.newProgress = windows.Factory();
        // Package folders of the case's own: cases of other processes build the same packages.
        services.workRoot = Path("work");
    }
    ~LirsExportTest() override { SetMessageBoxFunction(previousBoxes); }

    // A fixture trip whose ride starts at the hour, so that the packages of two trips differ.
    std::wstring Trip(const std::string& name, int hour = 10)
    {
        VLirsTripSpec spec;
        spec.trip.header.start.hour = static_cast<std::uint16_t>(hour);
        const std::wstring path = Path(name);
        WriteLirsTrip(path, spec);
        return path;
    }

    static VLirsChoices Kinds(const std::vector<int>& kinds)
    {
        VLirsChoices chosen;
        chosen.encryption = false;
        for (int kind : kinds)
            chosen.kinds.at(static_cast<std::size_t>(kind)) = true;
        return chosen;
    }

    std::optional<VLirsExportRun> Export(const std::vector<std::wstring>& files)
    {
        VSettingsFile settings(VFileName(Path(".admin")));
        return ExportLirsPackages(nullptr, files, settings, services);
    }

    std::vector<fs::path> Archives(const fs::path& where) const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(where))
            if (entry.path().extension() == ".zip")
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The first paragraph of the closing box: how the run ended.
    static std::wstring Headline(const std::wstring& text) { return text.substr(0, text.find(L"\n\n")); }
    static std::wstring DefaultCaption() { return MESSAGE_CAPTION; }

    std::optional<VLirsChoices> choices;
    std::wstring chosenFolder = Path("out");
    VLirsExportServices services;
    VRecordingWindows windows;
    std::vector<std::vector<std::wstring>> askedFiles;
    std::vector<std::wstring> proposedFolders;
    std::vector<VMessageBox> boxes;
    VMessageBoxFunction previousBoxes;
};

} // namespace

TEST(LirsKindsTest, TheKindsInPackageOrder)
{
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"ГРК", L": ГРК"},
        {L"Профиль", L": Профиль"},
        {L"ТЕЛМ", L": ТЕЛМ"},
        {L"Кривые", L": Кривые"},
        {L"ГРК (ФПО)", L": ГРК (ФПО)"},
        {L"Кривые (ФПО)", L": Кривые (ФПО)"},
        {L"Пространственное сканирование", L": Пространственное сканирование (ширина балластной призмы)"},
        {L"Плавность хода", L": плавность хода"},
    };
    ASSERT_EQ(LirsKinds().size(), expected.size());
    using D = VLIRS_ExportDialog;
    using P = VLIRS_Processor;
    const std::vector<bool (D::*)() const> wanted = {&D::WantsGrk,    &D::WantsProfile,   &D::WantsTelm,
                                                     &D::WantsCurves, &D::WantsGrkFpo,    &D::WantsCurvesFpo,
                                                     &D::WantsSpatialScan, &D::WantsRideQuality};
    const std::vector<void (P::*)()> steps = {&P::ExportGrk,    &P::ExportProf,   &P::ExportTelm, &P::ExportCtr,
                                              &P::ExportGrkFpo, &P::ExportCtrFpo, &P::ExportGbrt, &P::ExportIkar};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(LirsKinds()[i].item, expected[i].first);
        EXPECT_EQ(LirsKinds()[i].progressSuffix, expected[i].second);
        EXPECT_TRUE(LirsKinds()[i].wanted == wanted[i]);
        EXPECT_TRUE(LirsKinds()[i].step == steps[i]);
    }
}

// Two files and three kinds: a bar of 6, the kinds of each file in table order, one archive per
// file and kind that python's zipfile opens, each with its info.xml, and "Экспорт завершен".
TEST_F(LirsExportTest, EveryFileGetsThePackagesOfTheKindsInTableOrder)
{
    const std::vector<std::wstring> files = {Trip("first.t6f", 10), Trip("second.t6f", 11)};
    choices = Kinds({3, 1, 0});
    const auto run = Export(files);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->files, 2u);
    EXPECT_EQ(run->done, 2u);
    EXPECT_EQ(askedFiles, std::vector<std::vector<std::wstring>>{files});

    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Экспорт в ВЕКТОН ЛИРС");
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    const std::vector<VProgressCall>& calls = windows.GetProgress().GetCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (VProgressCall{"SetRange", 0, 6, L""}));
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"first.t6f: ГРК", L"first.t6f: Профиль", L"first.t6f: Кривые",
                                         L"second.t6f: ГРК", L"second.t6f: Профиль", L"second.t6f: Кривые"}));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const VProgressCall& c) { return c.operation == "Step"; }),
              6);

    const std::vector<fs::path> archives = Archives(folder / "out");
    ASSERT_EQ(archives.size(), 6u);
    for (const fs::path& archive : archives)
    {
        SCOPED_TRACE(archive.string());
        const std::vector<std::string> members = ZipMembers(archive);
        EXPECT_NE(std::find(members.begin(), members.end(), "info.xml"), members.end());
    }
    const std::vector<VMessageBox>& shown = boxes;
    ASSERT_EQ(shown.size(), 1u) << "the data the trips lack go into the closing box";
    EXPECT_EQ(Headline(shown[0].text), L"Экспорт завершен");
    EXPECT_EQ(shown[0].caption, L"Экспорт в ВЕКТОН ЛИРС");
    EXPECT_EQ(shown[0].style, wxOK | wxICON_INFORMATION);
}

// The folder chosen is kept in ".admin" and proposed next time; the first time, and once the
// folder kept is gone, the program's own folder of the export is.
TEST_F(LirsExportTest, TheChosenFolderIsProposedNextTime)
{
    const std::wstring own = VProgramFolders::Instance().GetVektonLirsFolder().GetPath();
    ASSERT_TRUE(fs::is_directory(ToFsPath(own))) << WStringToUtf8(own);
    const std::vector<std::wstring> files = {Trip("trip.t6f")};
    choices = Kinds({3});
    ASSERT_TRUE(Export(files));
    EXPECT_NE(ReadBytes(Path(".admin")).find(WStringToUtf8(L"LIRS_ExportFolder=" + Path("out"))), std::string::npos);
    fs::create_directories(folder / "again");
    chosenFolder = Path("again");
    ASSERT_TRUE(Export(files));
    EXPECT_EQ(Archives(folder / "again").size(), 1u);
    VSettingsFile settings(VFileName(Path(".admin")));
    EXPECT_EQ(ReadAdminSettings(settings.GetConfig()).lirsExportFolder, Path("again"));
    fs::remove_all(folder / "again");
    chosenFolder.clear();
    EXPECT_FALSE(Export(files));
    EXPECT_EQ(proposedFolders, (std::vector<std::wstring>{own, Path("out"), own}));
}

// A car name that neither the trip nor the options give is said once for the run, with the
// files it concerns; the packages are made without it.
TEST_F(LirsExportTest, AnEmptyCarNameIsSaidOnceInTheClosingBox)
{
    VLirsTripSpec spec;
    spec.trip.tripProperties.erase(L"VPS");
    WriteLirsTrip(Path("first.t6f"), spec);
    spec.trip.header.start.hour = 11;
    WriteLirsTrip(Path("second.t6f"), spec);
    const VScopedDetectOption vps(L"VPS", L"");
    choices = Kinds({0});
    const auto run = Export({Path("first.t6f"), Path("second.t6f"), Trip("named.t6f", 12)});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->done, 3u);
    EXPECT_EQ(Archives(folder / "out").size(), 3u);
    ASSERT_EQ(boxes.size(), 1u);
    // The headline, then the car name's paragraph, then what the fixture trips lack.
    const std::wstring& text = boxes[0].text;
    const std::wstring paragraph = std::wstring(LIRS_NO_CAR_NAME) + L" first.t6f, second.t6f";
    EXPECT_EQ(text.rfind(L"Экспорт завершен\n\n" + paragraph + L"\n\n", 0), 0u) << WStringToUtf8(text);
    EXPECT_EQ(text.find(L"Название ВПС"), text.rfind(L"Название ВПС"));
    EXPECT_EQ(boxes[0].caption, L"Экспорт в ВЕКТОН ЛИРС");
}

TEST_F(LirsExportTest, CancelOrNoKindExportsNothing)
{
    const std::vector<std::wstring> files = {Trip("trip.t6f")};
    // Cancel in the kinds dialog.
    EXPECT_FALSE(Export(files));
    // No kind checked.
    choices = Kinds({});
    EXPECT_FALSE(Export(files));
    // Cancel in the folder dialog.
    choices = Kinds({0});
    chosenFolder.clear();
    EXPECT_FALSE(Export(files));

    EXPECT_EQ(askedFiles.size(), 3u);
    EXPECT_EQ(proposedFolders.size(), 1u);
    EXPECT_TRUE(windows.GetWindows().empty());
    EXPECT_TRUE(Archives(folder / "out").empty());
    EXPECT_FALSE(fs::exists(folder / ".admin"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Необходимо выбрать типы экспортируемых данных.");
    EXPECT_EQ(boxes[0].caption, DefaultCaption());
    EXPECT_EQ(boxes[0].style, wxOK);
}

TEST_F(LirsExportTest, NoFileIsRefusedBeforeTheDialog)
{
    choices = Kinds({0});
    EXPECT_FALSE(Export({}));
    EXPECT_TRUE(askedFiles.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Необходимо выделить один файл");
}

// The closing box by the files done: a trip the processor refuses is shown with its reason and
// skipped.
TEST_F(LirsExportTest, TheClosingBoxSaysHowManyFilesWereDone)
{
    const std::wstring good = Trip("good.t6f");
    const std::wstring missing = Path("missing.t6f");
    choices = Kinds({3});
    const struct
    {
        std::vector<std::wstring> files;
        std::size_t done;
        std::wstring text;
        long icon;
    } cases[] = {
        {{missing}, 0, L"Экспорт не выполнен", wxICON_WARNING},
        {{missing, good}, 1, L"Экспорт выполнен, но не для всех файлов", wxICON_WARNING},
        {{good}, 1, L"Экспорт завершен", wxICON_INFORMATION},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.text));
        boxes.clear();
        const auto run = Export(c.files);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->done, c.done);
        const std::vector<VMessageBox>& shown = boxes;
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(Headline(shown.back().text), c.text);
        EXPECT_EQ(shown.back().caption, L"Экспорт в ВЕКТОН ЛИРС");
        EXPECT_EQ(shown.back().style, wxOK | c.icon);
        if (c.files.front() == missing)
        {
            EXPECT_EQ(shown.front().text, L"Не удалось открыть файл проезда");
            EXPECT_EQ(shown.front().caption, L"Ошибка");
            EXPECT_EQ(shown.front().style, wxOK | wxICON_ERROR);
        }
    }
}

// An output folder that cannot be written: each file is named, none counts as done, and the run
// ends with "Экспорт не выполнен" rather than "Экспорт завершен".
TEST_F(LirsExportTest, AnArchiveThatCannotBeMadeDoesNotCountAsDone)
{
    const std::vector<std::wstring> files = {Trip("first.t6f", 10), Trip("second.t6f", 11)};
    fs::create_directories(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes into any folder of the disk: it gets one of the kernel's instead.
    chosenFolder = ::access((folder / "locked").c_str(), W_OK) == 0 ? L"/proc" : Path("locked");
    choices = Kinds({0, 1});
    const auto run = Export(files);
    fs::permissions(folder / "locked", fs::perms::owner_all);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->done, 0u);
    const std::vector<VMessageBox>& shown = boxes;
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(shown[i].text, L"Экспорт файла " + files[i] + L" не выполнен: не удалось создать ZIP-файл!");
        EXPECT_EQ(shown[i].caption, DefaultCaption());
    }
    EXPECT_EQ(shown[2].text, L"Экспорт не выполнен");
    EXPECT_TRUE(Archives(folder / "locked").empty());
}

// A package step that throws ends that file only: it is named with the reason, the next file is
// exported and the closing box comes.
TEST_F(LirsExportTest, AStepThatThrowsStopsItsFileOnly)
{
    const std::vector<std::wstring> files = {Trip("first.t6f", 10), Trip("second.t6f", 11)};
    choices = Kinds({0, 1});
    // The progress of the first package throws once it is named, inside the file's steps.
    class VThrowingProgress : public VProgressInterface
    {
    public:
        VThrowingProgress(std::unique_ptr<VProgressInterface> inner, bool& armed) : inner(std::move(inner)), armed(armed)
        {
        }
        void SetRange(unsigned level, int range) override { inner->SetRange(level, range); }
        void SetPosition(unsigned level, int value) override { inner->SetPosition(level, value); }
        void Step(unsigned level) override { inner->Step(level); }
        void SetMessage(unsigned level, const wchar_t* text) override
        {
            inner->SetMessage(level, text);
            if (armed && std::wstring(text) == L"first.t6f: ГРК")
            {
                armed = false;
                throw std::runtime_error("Сбой окна сообщения");
            }
        }
        void SetTitle(const wchar_t* text) override { inner->SetTitle(text); }
        bool GetStopFlag() override { return inner->GetStopFlag(); }
        void Update() override { inner->Update(); }

    private:
        std::unique_ptr<VProgressInterface> inner;
        bool& armed;
    };
    bool armed = true;
    services.newProgress = [this, &armed](unsigned levels, const std::wstring& title, bool allowCancel) {
        return std::make_unique<VThrowingProgress>(windows.Factory()(levels, title, allowCancel), armed);
    };
    const auto run = Export(files);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->done, 1u);
    const std::vector<VMessageBox>& shown = boxes;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"Экспорт файла " + files[0] + L" не выполнен: Сбой окна сообщения");
    EXPECT_EQ(shown[0].caption, L"Ошибка");
    EXPECT_EQ(Headline(shown[1].text), L"Экспорт выполнен, но не для всех файлов");
    // The second file's two packages; the bar ends full.
    EXPECT_EQ(Archives(folder / "out").size(), 2u);
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"first.t6f: ГРК", L"second.t6f: ГРК", L"second.t6f: Профиль"}));
    const std::vector<VProgressCall> positions = [&] {
        std::vector<VProgressCall> found;
        for (const VProgressCall& call : windows.GetProgress().GetCalls())
            if (call.operation == "SetPosition")
                found.push_back(call);
        return found;
    }();
    EXPECT_EQ(positions, (std::vector<VProgressCall>{{"SetPosition", 0, 2, L""}, {"SetPosition", 0, 4, L""}}));
}

// The fixture trip holds neither ballast list nor a repair assessment: the scanning and the
// repair-assessment curve packages stop for want of their data. With the curves chosen too the
// file counts; with nothing packed it does not, and no archive means no "Экспорт завершен". No
// box comes for a missing channel: the one closing box names each kind that lacked its data and
// the curves package packed without its curves, each with the reasons.
TEST_F(LirsExportTest, KindsWithoutTheirDataAreNamedInTheClosingBox)
{
    const std::vector<std::wstring> files = {Trip("trip.t6f")};
    const std::wstring noBlock = L"(Отсутствует блок данных в файле)";
    const std::wstring ballast = L"Не загружен параметр: Плечо балластной призмы, левый канал " + noBlock +
                                 L"; Не загружен параметр: Плечо балластной призмы, правый канал " + noBlock;
    const struct
    {
        std::vector<int> kinds;
        std::size_t done;
        std::size_t archives;
        std::wstring text;
        long icon;
    } cases[] = {
        {{6, 3}, 1, 1,
         L"Экспорт завершен\n\nНет данных для экспорта:\ntrip.t6f: Пространственное сканирование: " + ballast +
             L"\n\nЭкспортировано без части данных:\ntrip.t6f: Кривые: Не загружен параметр: Кривые " + noBlock,
         wxICON_INFORMATION},
        {{6, 5}, 0, 0,
         L"Экспорт не выполнен\n\nНет данных для экспорта:\ntrip.t6f: Кривые (ФПО): Не загружен параметр: "
         L"Результат оценки ремонта " + noBlock + L"\ntrip.t6f: Пространственное сканирование: " + ballast,
         wxICON_WARNING},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.text));
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        boxes.clear();
        choices = Kinds(c.kinds);
        const auto run = Export(files);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->done, c.done);
        EXPECT_EQ(Archives(folder / "out").size(), c.archives);
        const std::vector<VMessageBox>& shown = boxes;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].caption, L"Экспорт в ВЕКТОН ЛИРС");
        EXPECT_EQ(shown[0].style, wxOK | c.icon);
    }
}

// The protection chosen in the dialog reaches every member of the packages.
TEST_F(LirsExportTest, TheChosenProtectionReachesThePackages)
{
    const std::vector<std::wstring> files = {Trip("trip.t6f")};
    for (bool encryption : {true, false})
    {
        SCOPED_TRACE(encryption);
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        choices = Kinds({0});
        choices->encryption = encryption;
        ASSERT_TRUE(Export(files));
        const std::vector<fs::path> archives = Archives(folder / "out");
        ASSERT_EQ(archives.size(), 1u);
        const std::vector<std::string> flags = ZipEncryption(archives[0]);
        ASSERT_FALSE(flags.empty());
        EXPECT_EQ(flags, std::vector<std::string>(flags.size(), encryption ? "1" : "0"));
    }
}

namespace {

class AdminFrameLirsTest : public VAdminFrameTest
{
protected:
    VAdminFrameSetup LirsSetup()
    {
        VAdminFrameSetup setup = FrameSetup();
        setup.chooseLirsFolder = [this](wxWindow*, const std::wstring& start) {
            proposed.push_back(start);
            return Path("out");
        };
        return setup;
    }

    std::vector<std::wstring> proposed;
    // The curve tables read the detection options, which the program loads at its start.
    const VNormOptions options{L"ГН-617"};
};

} // namespace

// The operator selects two trips, ticks "Кривые", "Профиль" and "ГРК" in that order and
// confirms: the kinds run in table order for each file, the curve cards are drawn into the curve
// table's package, and the run ends with "Экспорт завершен".
TEST_F(AdminFrameLirsTest, TheKindsOfTheDialogRunInTableOrderForTheSelectedFiles)
{
    fs::create_directories(folder / "out");
    VLirsTripSpec curved = LirsComfortTripSpec();
    WriteLirsTrip(Path("trips/a.t6f"), curved);
    VLirsTripSpec later;
    later.trip.header.start.hour = 11;
    WriteLirsTrip(Path("trips/b.t6f"), later);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame(LirsSetup());
    ASSERT_EQ(f.GetFileList()->GetItemCount(), 2);
    SelectRows(*f.GetFileList(), {0, 1});
    const std::vector<std::wstring> names = ShownNames(*f.GetFileList());
    windows.GetProgress().Clear();
    boxes.Clear();

    // The confirmation opens inside the kinds dialog's loop: it is answered from a timer of its own.
    // One still open long after its answer would hold the export dialog's loop, and with it the
    // test: it is ended with -1, so that the case fails instead.
    constexpr int CONFIRMER_TICK = 50;
    wxTimer confirmer;
    int confirmations = 0;
    int openAfterAnswer = 0;
    confirmer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* confirmation = dynamic_cast<VLIRS_ExportDialog::VSettingsConfirmationDialog*>(window);
                confirmation && confirmation->IsModal())
            {
                if (confirmations == 0)
                {
                    ++confirmations;
                    confirmation->CallAfter([confirmation] { Press(*confirmation, wxID_YES); });
                }
                else if (++openAfterAnswer * CONFIRMER_TICK > 10000)
                {
                    confirmation->EndModal(-1);
                }
            }
    });
    confirmer.Start(CONFIRMER_TICK);
    RunShownModalSteps({{L"Экспорт в ВЕКТОН ЛИРС",
                         [](wxDialog& window) {
                             auto& dialog = dynamic_cast<VLIRS_ExportDialog&>(window);
                             WaitForPainted(dialog);
                             for (unsigned item : {3u, 1u, 0u})
                                 dialog.GetPartList()->Check(item);
                             dialog.GetEncryptionBox()->SetValue(false);
                             // The confirmation's own loop must not run inside this step.
                             dialog.CallAfter([&dialog] { Press(dialog, wxID_OK); });
                         }}},
                       [&] { Command(130); });
    confirmer.Stop();
    EXPECT_EQ(confirmations, 1);

    EXPECT_EQ(proposed, std::vector<std::wstring>{VProgramFolders::Instance().GetVektonLirsFolder().GetPath()});
    std::vector<std::wstring> expected;
    for (const std::wstring& name : names)
        for (const wchar_t* suffix : {L": ГРК", L": Профиль", L": Кривые"})
            expected.push_back(name + suffix);
    EXPECT_EQ(windows.GetProgress().Messages(0), expected);
    const std::vector<VProgressCall>& calls = windows.GetProgress().GetCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), VProgressCall{"SetRange", 0, 6, L""}), calls.end());

    std::size_t archives = 0;
    bool cardDrawn = false;
    for (const auto& entry : fs::directory_iterator(folder / "out"))
    {
        ++archives;
        const std::vector<std::string> members = ZipMembers(entry.path());
        EXPECT_NE(std::find(members.begin(), members.end(), "info.xml"), members.end()) << entry.path();
        for (const std::string& member : members)
            cardDrawn = cardDrawn || (member.rfind("curve_", 0) == 0 && member.size() > 4 &&
                                      member.compare(member.size() - 4, 4, ".jpg") == 0);
    }
    EXPECT_EQ(archives, 6u);
    EXPECT_TRUE(cardDrawn);
    // One closing box, whatever channels the trips lack.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const std::wstring summary = boxes.GetBoxes().back().text;
    EXPECT_TRUE(summary.starts_with(L"Экспорт завершен\n\nЭкспортировано без части данных:\n")) << WStringToUtf8(summary);
    for (const std::wstring& name : names)
        EXPECT_NE(summary.find(name + L": Профиль: Не загружен параметр: "), std::wstring::npos) << WStringToUtf8(name);
    CloseFrame();
    EXPECT_NE(ReadConfig(".admin").find(WStringToUtf8(L"LIRS_ExportFolder=" + Path("out"))), std::string::npos);
}
