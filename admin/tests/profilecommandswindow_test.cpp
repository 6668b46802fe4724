#include "admin/tests/mainframedatabase.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "uilib/corrections/recountdialog.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class AdminFrameProfileTest : public VAdminFrameDatabaseTest
{
protected:
    std::int64_t ListedSize(VAdminMainFrame& f, const std::string& name, bool station)
    {
        const VFileName file(Path("trips/" + name));
        if (station)
        {
            VListStations& list = f.GetDirectory().stations;
            return list.At(list.Find(file))->size;
        }
        VListFiles& list = f.GetDirectory().files;
        return list.At(list.Find(file))->size;
    }
    // The file written again, longer: its entry knows the old size until it is re-read.
    void Lengthen(const std::string& name, bool station)
    {
        VSyntheticTripSpec spec = station ? StationWayTripSpec(123, L"Альфа", L"Парк А", "1") : MeasurementTripSpec(1000, 1);
        spec.length += 200;
        WriteMeasurementTrip(Path("trips/" + name), spec);
    }

    std::vector<std::wstring> recounted;
};

// "Пересчёт файла" on the first selected file of the current view: the dialog's save re-reads
// that file's entry, its cancel leaves it.
TEST_F(AdminFrameProfileTest, RecalculationReReadsTheEntryOnlyAfterTheSave)
{
    WriteMainTrip("main1.t6f", 1);
    WriteStationTrip("station1.r6f");
    for (const bool station : {false, true})
    {
        SCOPED_TRACE(station);
        const std::string name = station ? "station1.r6f" : "main1.t6f";
        VAdminFrameSetup setup = DatabaseSetup();
        int answer = VRecountDialog::ID_CANCEL;
        setup.showRecount = [this, &answer](VRecountDialog& dialog) {
            recounted.push_back(dialog.GetTitle().ToStdWstring());
            return answer;
        };
        VAdminMainFrame& f = OpenFrame(setup);
        if (station)
        {
            f.SetViewMode(2, 0);
            Select(*f.GetStationList(), {name});
        }
        else
            Select(*f.GetFileList(), {name});
        const std::int64_t size = ListedSize(f, name, station);
        Lengthen(name, station);
        Command(43);
        EXPECT_EQ(ListedSize(f, name, station), size);
        answer = VRecountDialog::ID_SAVE;
        Command(43);
        EXPECT_EQ(ListedSize(f, name, station), static_cast<std::int64_t>(std::filesystem::file_size(
                                                     ToFsPath(Path("trips/" + name)))));
        EXPECT_NE(ListedSize(f, name, station), size);
        CloseFrame();
    }
    EXPECT_EQ(recounted.size(), 4u);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// "Расчёт профиля" and its removal from the station-way menu: a trip not in the database is
// reported under its name, the progress window is titled, the marks are counted again; a removal
// that fails is reported for each file.
TEST_F(AdminFrameProfileTest, ProfileCommandsReportTheTripsNotEntered)
{
    WriteStationTrip("entered.r6f");
    WriteStationTrip("loose.r6f");
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    f.SetViewMode(2, 0);
    Select(*f.GetStationList(), {"entered.r6f"});
    Command(53);
    ASSERT_EQ(StationRows("entered.r6f"), 1u);
    boxes.Clear();

    VListStations& stations = f.GetDirectory().stations;
    const auto entry = [&](const char* name) { return stations.At(stations.Find(VFileName(Path("trips/") + Utf8ToWString(name)))); };
    for (const char* name : {"loose.r6f", "entered.r6f"})
    {
        entry(name)->attached = 99;
        entry(name)->attachedToKnown = 99;
    }
    // Two of the trip's marks bound to points of the park.
    db.Run({"insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) select first 1 o.id, 6004 "
            "from stw_opmark o join stw_trail t on t.id = o.stw_trail_id where t.filename = 'entered.r6f' and "
            "o.abscoord = 100",
            "insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) select first 1 o.id, 6001 "
            "from stw_opmark o join stw_trail t on t.id = o.stw_trail_id where t.filename = 'entered.r6f' and "
            "o.abscoord = 300"});
    Select(*f.GetStationList(), {"loose.r6f", "entered.r6f"});
    Command(41);
    EXPECT_EQ(WindowTitles().back(), L"Расчет профиля");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"loose.r6f\nЗапись о файле отсутствует в базе\n\n");
    // Both bound marks now have a height; the file without its trip keeps its counts.
    EXPECT_EQ(entry("entered.r6f")->attached, 2);
    EXPECT_EQ(entry("entered.r6f")->attachedToKnown, 2);
    EXPECT_EQ(entry("loose.r6f")->attached, 99);
    EXPECT_NE(db.SelectOne("select height from stw_point_to_object where id = 6001"), "NULL");

    boxes.Clear();
    Command(42);
    EXPECT_EQ(db.SelectOne("select height from stw_point_to_object where id = 6001"), "NULL");
    EXPECT_EQ(entry("entered.r6f")->attachedToKnown, 0);
    EXPECT_TRUE(boxes.GetBoxes().empty());

    // Heights that cannot be cleared: every file by its full path.
    db.Run({"drop procedure set_null_height"});
    Command(42);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(Path("trips/loose.r6f") + L"\n", 0), 0u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"\n\n" + Path("trips/entered.r6f") + L"\n"), std::wstring::npos);
}

// "Заменить сбойные измерения рихтовки" asks for a trip file in the working folder; a cancelled
// choice leaves the file, a chosen one gets its corrupt alignment replaced.
TEST_F(AdminFrameProfileTest, TheAlignmentReplacementAsksForItsFile)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000, 1);
    spec.corrupt = {{RICH_LEFT, 10600, 2}};
    WriteMeasurementTrip(Path("trips/main1.t6f"), spec);
    const std::string before = ReadBytes(Path("trips/main1.t6f"));
    OpenFrame(DatabaseSetup());
    VFileChooserRecorder chooser;
    Command(135);
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Открыть");
    EXPECT_EQ(chooser.choices[0].folder, Trips());
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы поездок(*.t6f)|*.t6f");
    EXPECT_EQ(ReadBytes(Path("trips/main1.t6f")), before);

    chooser.answers.push_back(VChosenFile{Path("trips/main1.t6f"), 0});
    Command(135);
    EXPECT_NE(ReadBytes(Path("trips/main1.t6f")), before);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(Path("trips/main1.t6f")), 1));
    ASSERT_TRUE(dataSet.Load(RICH_LEFT));
    ASSERT_TRUE(dataSet.Load(CORRUPT));
    const VParameter& left = dataSet.GetParameter(RICH_LEFT);
    for (std::size_t i = 0; i < left.GetCount(); ++i)
        ASSERT_FALSE(left.IsCorrupt(i)) << i;
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// "Восстановить кривизну и курс по рихтовке" over a file without the right alignment: the box
// names it, and it stays as it was.
TEST_F(AdminFrameProfileTest, TheCurvatureRestorationReportsAFileItCannotRewrite)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000, 1);
    std::erase(spec.codes, RICH_RIGHT);
    WriteMeasurementTrip(Path("trips/main1.t6f"), spec);
    const std::string before = ReadBytes(Path("trips/main1.t6f"));
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    Select(*f.GetFileList(), {"main1.t6f"});
    Command(140);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(Path("trips/main1.t6f") + L"\n", 0), 0u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Файл не изменён."), std::wstring::npos);
    EXPECT_EQ(ReadBytes(Path("trips/main1.t6f")), before);
}

// "Вычисление максимальной скорости на километре по ГРК" from the frame: the progress window
// of its title, and with nothing selected the summary of none.
TEST_F(AdminFrameProfileTest, TheMaximumSpeedsRunUnderTheirProgressWindow)
{
    VAdminFrameSetup setup = DatabaseSetup();
    std::size_t tables = 0;
    setup.showMaxSpeedTable = [&tables](VSaveTableDialog&) {
        ++tables;
        return static_cast<int>(wxID_CANCEL);
    };
    OpenFrame(setup);
    Command(138);
    EXPECT_EQ(WindowTitles().back(), L"Расчет максимальной скорости по ГРК");
    EXPECT_EQ(tables, 0u);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

} // namespace
