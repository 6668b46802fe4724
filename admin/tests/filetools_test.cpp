#include "admin/filetools.h"
#include "admin/structurereport.h"
#include "admin/structurereportdialog.h"

#include "admin/tests/mainframedatabase.h"
#include "admin/tests/structurefile.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "uilib/importexport/importstationtraildialog.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::wstring DROPPED = L"Участки с некорректной координатой (часть измерений пропущена)\n40 - 42\n";

// count records from 1000 m, 0.25 m apart, without gaps.
VInmTestFile RegularInm(std::size_t count)
{
    VInmTestFile file;
    file.AddRun(count, 1000, 0.25, VInmFrame::FORMAT_VERSION, [](std::size_t, VInmFrame& record) {
        record.Put<float>(VInmFrame::GAP_LEFT_OFFSET, -1);
        record.Put<float>(VInmFrame::GAP_RIGHT_OFFSET, -1);
        record.Put<float>(VInmFrame::MAG_GAP_LEFT_OFFSET, -1);
        record.Put<float>(VInmFrame::MAG_GAP_RIGHT_OFFSET, -1);
    });
    return file;
}

// 130 records whose coordinate jumps by five steps after record 40: the record after the jump
// is dropped and the stretch reported.
VInmTestFile JumpingInm()
{
    VInmTestFile file = RegularInm(130);
    for (std::size_t i = 41; i < file.GetRecordCount(); ++i)
        file.Record(i).Put<double>(VInmFrame::COORDINATE_OFFSET, 1000 + 0.25 * static_cast<double>(i + 4));
    return file;
}

// Sixty blocks of nine report lines each, every one with its correction.
std::vector<VTestBlock> SixtyBlocks()
{
    return std::vector<VTestBlock>(60, VTestBlock{100, 5, 4, 40, ELEMENT_FLOAT});
}

VTripHeader ReportHeader()
{
    VTripHeader header;
    header.SetFrameCount(5);
    VTime date;
    date.day = 3;
    date.month = 2;
    date.year = 2025;
    date.hour = 7;
    date.minute = 8;
    date.second = 9;
    header.SetTripDate(date);
    header.SetDirWay(L"12345", L"1", L"Москва - Тверь", L"Первая - Вторая");
    header.SetDataSource(L"Проба");
    return header;
}

} // namespace

TEST(FileToolsTest, AConversionReportsWhetherItsFileWasWritten)
{
    const VScratchFolder folder;
    struct VCase
    {
        const char* name;
        VInmTestFile file;
        std::wstring message;
        bool written;
    };
    const std::vector<VCase> cases = {
        {"few", RegularInm(99), L"Число кадров в файле меньше 100", false},
        {"regular", RegularInm(150), L"", true},
        {"jumping", JumpingInm(), DROPPED, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VImportStationTrailParams params;
        params.RoadCode = L"17";
        params.StationCode = L"123";
        params.StationName = L"Альфа";
        params.ParkName = L"Парк А";
        params.WayCode = L"4";
        params.SourceFile.SetPath(c.file.Write(folder / (std::string(c.name) + ".inm")).wstring());
        params.TargetFile.SetPath((folder / (std::string(c.name) + ".r6f")).wstring());
        VRecordingWindows windows;
        const VInmConversion result = ConvertFromInm(params, L"ЭРА-1", windows.Factory());
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.written, c.written);
        EXPECT_EQ(fs::exists(folder / (std::string(c.name) + ".r6f")), c.written);
        ASSERT_EQ(windows.GetWindows().size(), 1u);
        EXPECT_EQ(windows.GetWindows()[0].title, L"Импорт измерений");
        EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
        EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
        EXPECT_EQ(windows.GetProgress().Messages(0), std::vector<std::wstring>{L"Создание файла R6F"});
        EXPECT_EQ(windows.GetOpenCount(), 0);
        if (c.written)
        {
            auto trip = boost::make_shared<VDataSet>();
            ASSERT_TRUE(trip->Open(params.TargetFile, 1)) << trip->GetLastError();
            EXPECT_EQ(trip->GetCarNumber(), L"ЭРА-1");
            EXPECT_EQ(trip->GetWayCode(), L"4");
        }
    }
}

namespace {

class StructureReportWindowTest : public VTestFolder
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }
};

} // namespace

// Five hundred and fifty lines in a window of 0.7 of the 1280 x 1024 display: the text scrolls, the button
// stays on the screen.
TEST_F(StructureReportWindowTest, ATallReportScrollsAndKeepsItsButtonOnTheScreen)
{
    const std::wstring path = Path("sixty.t6f");
    WriteBytes(path, StructureFileBytes(ReportHeader(), SixtyBlocks()));
    const std::wstring report = FileStructureReport(path);
    VStructureReportDialog dialog(nullptr, path, report);
    VTestPicture picture;
    const int result = RunModalSteps(dialog, {[&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        EXPECT_EQ(dialog.GetTitle(), path);
        // 0.7 of 1024 is 716.8.
        EXPECT_EQ(dialog.GetSize(), wxSize(896, 717));
        EXPECT_EQ(dialog.GetText()->GetValue(), report);
        EXPECT_FALSE(dialog.GetText()->IsEditable());
        // 9 header lines, nine per block and the empty last line.
        EXPECT_EQ(dialog.GetText()->GetNumberOfLines(), 550);
        const wxRect screen(0, 0, 1280, 1024);
        const wxRect button = dialog.GetOkButton()->GetScreenRect();
        EXPECT_TRUE(screen.Contains(button)) << button.x << ", " << button.y;
        EXPECT_TRUE(dialog.GetScreenRect().Contains(button));
        // The bottom of the text shows a line of the first block or so, far from the last.
        long column = 0;
        long row = 0;
        const wxSize shown = dialog.GetText()->GetClientSize();
        EXPECT_EQ(dialog.GetText()->HitTest(wxPoint(10, shown.y - 10), &column, &row), wxTE_HT_ON_TEXT);
        EXPECT_LT(row, 100);
        dialog.GetOkButton()->SetFocus();
        FlushWindows();
        picture = GrabPainted(dialog);
        Press(dialog, wxID_OK);
    }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(MatchesGolden(QuarterPicture(picture), AdminGolden("structurereport.png"), TEXT_PICTURE));
}

namespace {

class AdminFrameFileToolsTest : public VAdminFrameDatabaseTest
{
protected:
    // The trip files of the trip folder, by name.
    std::vector<std::string> TripNames() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / "trips"))
            if (entry.path().extension() == ".r6f" || entry.path().extension() == ".t6f")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The import dialog answered as a user does: the measurement file chosen with "...", then the
    // button.
    VAdminFrameSetup ConversionSetup(const std::wstring& inm, int button)
    {
        VAdminFrameSetup setup = DatabaseSetup();
        setup.showImportStationTrail = [this, inm, button](VImportStationTrailDialog& dialog) {
            ++importDialogs;
            return RunModalSteps(dialog, {[&dialog, inm, button] {
                VFileChooserRecorder chooser;
                chooser.answers.push_back(VChosenFile{inm, 0});
                Press(dialog, VImportStationTrailDialog::ID_BROWSE);
                Press(dialog, button);
            }});
        };
        return setup;
    }

    std::wstring WriteInm(const VInmTestFile& file)
    {
        fs::create_directories(folder / "measurements");
        return file.Write(folder / "measurements" / "ride.inm").wstring();
    }

    int importDialogs = 0;
};

} // namespace

// "Информация о файле T6F": the report of the chosen file in its window; the file stays as it was.
TEST_F(AdminFrameFileToolsTest, TheStructureReportOfTheChosenFileShowsInItsWindow)
{
    WriteStationTrip("station1.r6f");
    // Outside the trip folder, whose reading would complain of a file of no trip.
    fs::create_directories(folder / "tools");
    const std::wstring path = Path("tools/sixty.t6f");
    WriteBytes(path, StructureFileBytes(ReportHeader(), SixtyBlocks()));
    const std::string bytes = ReadBytes(path);
    const auto time = fs::last_write_time(folder / "tools/sixty.t6f");
    OpenFrame(DatabaseSetup());

    VFileChooserRecorder chooser;
    chooser.answers.push_back(VChosenFile{path, 0});
    std::wstring shown;
    RunShownModalSteps({{path,
                         [&shown](wxDialog& dialog) {
                             shown = dynamic_cast<VStructureReportDialog&>(dialog).GetText()->GetValue().ToStdWstring();
                             Press(dialog, wxID_OK);
                         }}},
                       [this] { Command(109); });
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Открыть");
    EXPECT_EQ(chooser.choices[0].folder, Trips());
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы поездок(*.t6f)|*.t6f");
    EXPECT_EQ(chooser.choices[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
    // The header lines and the first block at 0x440: its data at 0x4c0, its size field at 0x444.
    const std::wstring first = L"Дата поездки: 03.02.2025 07:08:09\n";
    EXPECT_EQ(shown.substr(0, first.size()), first);
    EXPECT_NE(shown.find(L"Число кадров: 5\nНаправление: 12345 (Москва - Тверь)\nПуть: 1\n"
                         L"Перегон: Первая - Вторая\nИсточник данных: Проба\n\n"
                         L"Скорость вагона (100)\nСмещение 0x4c0\nРазмер блока: 40\nКоличество записей: 5\n"
                         L"Размер записи: 4\nТип данных: float\nОжидаемый размер блока: 20 (0.5)\n"
                         L"Коррекция: 0x28 -> 0x14 по адресу 0x444\n\n"),
              std::wstring::npos);
    EXPECT_EQ(shown, FileStructureReport(path));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(fs::last_write_time(folder / "tools/sixty.t6f"), time);
}

TEST_F(AdminFrameFileToolsTest, AFileThatDoesNotOpenIsReportedAndNotWritten)
{
    fs::create_directories(folder / "tools");
    const std::wstring garbage = Path("tools/garbage.t6f");
    WriteBytes(garbage, std::string(100, 'x'));
    const auto time = fs::last_write_time(folder / "tools/garbage.t6f");
    OpenFrame(DatabaseSetup());
    VFileChooserRecorder chooser;
    chooser.answers = {VChosenFile{Path("tools/missing.t6f"), 0}, VChosenFile{garbage, 0}, std::nullopt};
    Command(109);
    Command(109);
    // Cancelled: nothing at all.
    Command(109);
    EXPECT_EQ(chooser.choices.size(), 3u);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при открытии файла");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл " + Path("tools/missing.t6f"));
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка при открытии файла");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не удалось прочитать заголовок файла " + garbage);
    EXPECT_EQ(boxes.GetBoxes()[1].style & wxOK, wxOK);
    EXPECT_EQ(ReadBytes(garbage), std::string(100, 'x'));
    EXPECT_EQ(fs::last_write_time(folder / "tools/garbage.t6f"), time);
    EXPECT_FALSE(fs::exists(folder / "tools/missing.t6f"));
}

// Fewer than a hundred frames: the reason under "Операция завершена с ошибками", no file, the lists
// as they were.
TEST_F(AdminFrameFileToolsTest, AShortMeasurementFileGivesNoFile)
{
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(ConversionSetup(WriteInm(RegularInm(99)), wxID_OK));
    f.SetViewMode(2, 0);
    const std::vector<std::wstring> shown = ShownNames(*f.GetStationList());
    ASSERT_EQ(shown, std::vector<std::wstring>{L"station1.r6f"});
    const std::size_t windowsBefore = windows.GetWindows().size();
    const VDebugLogCapture log;
    Command(59);
    EXPECT_EQ(importDialogs, 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Число кадров в файле меньше 100");
    EXPECT_EQ(TripNames(), std::vector<std::string>{"station1.r6f"});
    EXPECT_EQ(ShownNames(*f.GetStationList()), shown);
    ASSERT_EQ(WindowTitles().size(), windowsBefore + 1);
    EXPECT_EQ(WindowTitles().back(), L"Импорт измерений");
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Число кадров в файле меньше 100"));
}

// A good file is listed after the forced re-read, with the car name of the detection options.
TEST_F(AdminFrameFileToolsTest, TheNewTripFileIsListed)
{
    const VScopedDetectOption vps(L"VPS", L"ЭРА-1");
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(ConversionSetup(WriteInm(RegularInm(150)), wxID_OK));
    f.SetViewMode(2, 0);
    Command(59);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    const std::vector<std::string> names = TripNames();
    ASSERT_EQ(names.size(), 2u);
    // Way "1" of the first station is the dialog's first choice.
    const std::string created = names[0] == "station1.r6f" ? names[1] : names[0];
    EXPECT_EQ(created.substr(0, 8), "St123_1_");
    EXPECT_EQ(created.substr(created.size() - 4), ".r6f");
    std::vector<std::wstring> shown = ShownNames(*f.GetStationList());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::wstring>{Utf8ToWString(created), L"station1.r6f"}));
    auto trip = boost::make_shared<VDataSet>();
    ASSERT_TRUE(trip->Open(VFileName(Path("trips/" + created)), 1)) << trip->GetLastError();
    EXPECT_EQ(trip->GetCarNumber(), L"ЭРА-1");
    EXPECT_EQ(trip->GetStationCode(), L"123");
}

// Stretches dropped: the file is written, so it is listed, and the stretches are shown.
TEST_F(AdminFrameFileToolsTest, AFileWithDroppedStretchesIsListedAndTheStretchesShown)
{
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(ConversionSetup(WriteInm(JumpingInm()), wxID_OK));
    f.SetViewMode(2, 0);
    Command(59);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
    EXPECT_EQ(boxes.GetBoxes()[0].text, DROPPED);
    const std::vector<std::string> names = TripNames();
    ASSERT_EQ(names.size(), 2u);
    const std::string created = names[0] == "station1.r6f" ? names[1] : names[0];
    std::vector<std::wstring> shown = ShownNames(*f.GetStationList());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::wstring>{Utf8ToWString(created), L"station1.r6f"}));
}

TEST_F(AdminFrameFileToolsTest, ACancelledDialogConvertsNothing)
{
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(ConversionSetup(WriteInm(RegularInm(150)), wxID_CANCEL));
    f.SetViewMode(2, 0);
    const std::size_t windowsBefore = windows.GetWindows().size();
    Command(59);
    EXPECT_EQ(importDialogs, 1);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(windows.GetWindows().size(), windowsBefore);
    EXPECT_EQ(TripNames(), std::vector<std::string>{"station1.r6f"});
}

namespace {

class AdminFrameFileToolsOfflineTest : public VAdminFrameTest
{
};

} // namespace

// Without a database the dialog has no roads to offer: a box instead, and nothing else.
TEST_F(AdminFrameFileToolsOfflineTest, TheConversionNeedsTheDatabase)
{
    NameTripFolder(Trips());
    VAdminFrameSetup setup = FrameSetup();
    int dialogs = 0;
    setup.showImportStationTrail = [&dialogs](VImportStationTrailDialog&) {
        ++dialogs;
        return wxID_CANCEL;
    };
    OpenFrame(setup);
    boxes.Clear();
    const std::size_t windowsBefore = windows.GetWindows().size();
    Command(59);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Отсутствует соединение с БД");
    EXPECT_EQ(windows.GetWindows().size(), windowsBefore);
}
