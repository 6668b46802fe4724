/*
 * Runs LoadAccelerations on CSV tables written into the test folder and checks what it leaves in
 * the trip file, in the message box and in the trip's history. The usual path is a table under the
 * common header, a load into a synthetic trip with the test database, and a read of the stored
 * parameters from the file by a new data set. Refused and failing loads are judged by comparing
 * the trip's bytes before and after. The last part runs the same import as a menu command of the
 * main frame, with a recorder in place of the file dialog. Boxes gather in one shared recorder, so
 * it is cleared wherever they are counted a second time.
 */
#include "admin/accelerations.h"

#include "admin/tests/fixtures/unsavablefile.h"
#include "admin/tests/mainframedatabase.h"
#include "admin/tests/tripcommandtest.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/directory.h"

#include <wx/filedlg.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string HEADER = "n,time,km,m,ax,ay,az,sdax,sday,sdaz,speed\n";

// The trips of the fixture way run from 10500 m in frames of 0.25 m. The database's kms of the way
// are 1000 m long, km k from k * 1000 m on: frame f lies on km 10 at 500 + f / 4 m, frame 100 at
// 525 m, frame 200 at 550 m; the 1000 m trip has 4000 frames, the last at 11499.75 m (km 11,
// 499.75 m).
constexpr std::size_t FRAMES = 4000;

class AccelerationImportTest : public VTripCommandTest
{
protected:
    // An empty string of lines gives a table of the header alone. The temporary stream is closed
    // at the end of its statement, so the file is complete before the path is handed on.
    std::wstring Table(const std::string& name, const std::string& lines)
    {
        const std::wstring path = Path(name);
        std::ofstream(ToFsPath(path), std::ios::binary) << HEADER << lines;
        return path;
    }

    // Opens the trip anew, so the values come from the file and not from a data set the import
    // held. A parameter missing from the file fails here with its code, so a comparison with zeros
    // also proves that the parameter was stored.
    static std::vector<float> Values(const VFileName& file, std::int32_t code)
    {
        VDataSet dataSet;
        dataSet.Open(file, 1);
        EXPECT_TRUE(dataSet.Load(code)) << code;
        const auto values = dataSet.GetParameter(code).GetValues();
        return {values.begin(), values.end()};
    }

    // Gives the file the import went into, or nothing when it was refused or failed. The fixture's
    // database is passed in; the case without a database calls LoadAccelerations itself with null.
    std::optional<VFileName> Load(const std::wstring& table, const std::vector<VFileName>& selected)
    {
        return LoadAccelerations(nullptr, table, selected, db.GetDatabase());
    }

    // The only box, its caption and text.
    std::pair<std::wstring, std::wstring> OnlyBox() const
    {
        // A non-fatal check, since the fatal form cannot be used in a function that returns a
        // value. With no box the pair of empty strings makes the caller's comparison fail too, and
        // back() is not called on an empty list.
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        if (boxes.GetBoxes().empty())
            return {};
        return {boxes.GetBoxes().back().caption, boxes.GetBoxes().back().text};
    }
};

TEST_F(AccelerationImportTest, TwoRowsAreInterpolatedOntoTheFramesBetweenThem)
{
    const VFileName trip = MainTrip("trip.t6f");
    // Given in the reverse order of their coordinates: frame 200 first, then frame 100. The SDAX
    // of the first row and the speed of the second are empty.
    const std::wstring table = Table("ускорения.csv", "1,t,10,550,3.0,2,1,0.5,8,-4,80\n"
                                                      "2,t,10,525,1.0,2,-1,,4,4,\n");
    const auto saved = Load(table, {trip});
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(saved) << boxes.Texts();
    EXPECT_EQ(*saved, trip);
    EXPECT_EQ(OnlyBox(), std::make_pair(std::wstring(L"Информация"),
                                        L"Ускорения из ускорения.csv загружены в файл " + trip.GetPath() +
                                            L".\nСтрок размещено: 2, вне координат поездки: 0, пропущено с ошибками: 0"));

    // The rows land on frames (525 - 500) * 4 = 100 and (550 - 500) * 4 = 200. Values are written
    // from the frame after the lower row up to and including the upper row's own, here 101 to 200.
    const std::vector<float> ax = Values(trip, AXIOM_AX);
    ASSERT_EQ(ax.size(), FRAMES);
    // Up to and with frame 100, and after frame 200, the zeros of the new parameter.
    for (std::size_t i : {0u, 50u, 99u, 100u, 201u, 1000u, 3999u})
        EXPECT_EQ(ax[i], 0.0f) << i;
    // 1 + 2 (i - 100) / 100.
    EXPECT_EQ(ax[101], 1.02f);
    EXPECT_EQ(ax[125], 1.5f);
    EXPECT_EQ(ax[150], 2.0f);
    EXPECT_EQ(ax[199], 2.98f);
    EXPECT_EQ(ax[200], 3.0f);
    // Equal values give the value itself on every frame between.
    const std::vector<float> ay = Values(trip, AXIOM_AY);
    for (std::size_t i = 101; i <= 200; ++i)
        ASSERT_EQ(ay[i], 2.0f) << i;
    EXPECT_EQ(ay[100], 0.0f);
    EXPECT_EQ(ay[201], 0.0f);
    // AZ from -1 to 1, SDAX from the empty field's 0 to 0.5, SDAY 4 to 8, SDAZ 4 to -4, speed 0 to 80.
    EXPECT_EQ(Values(trip, AXIOM_AZ)[150], 0.0f);
    // Three quarters of the way from -1 to 1: -1 + 2 * 75 / 100 = 0.5.
    EXPECT_EQ(Values(trip, AXIOM_AZ)[175], 0.5f);
    EXPECT_EQ(Values(trip, AXIOM_SDAX)[150], 0.25f);
    // The lower row holds 4 although it comes second in the table: 4 + 4 * 25 / 100 = 5.
    EXPECT_EQ(Values(trip, AXIOM_SDAY)[125], 5.0f);
    EXPECT_EQ(Values(trip, AXIOM_SDAZ)[150], 0.0f);
    const std::vector<float> speed = Values(trip, AXIOM_SPEED);
    // One frame after the lower row, whose empty speed counts as 0: 80 * 1 / 100 = 0.8.
    EXPECT_EQ(speed[101], 0.8f);
    EXPECT_EQ(speed[150], 40.0f);
    EXPECT_EQ(speed[200], 80.0f);
    EXPECT_EQ(speed[201], 0.0f);
    // The history entry names the table by its file name, without the folder.
    EXPECT_EQ(StoredHistoryTexts(trip.GetPath()).back(), L"Загрузка ускорений [Аксиома][ускорения.csv]");
}

// Loads two tables into separate stretches of one trip. The second load must start from the values
// already stored; a load that began from zeros would wipe frames 101 to 200.
TEST_F(AccelerationImportTest, StoredValuesOutsideTheNewRowsAreKept)
{
    const VFileName trip = MainTrip("trip.t6f");
    ASSERT_TRUE(Load(Table("first.csv", "1,t,10,525,1,1,1,1,1,1,10\n1,t,10,550,3,3,3,3,3,3,30\n"), {trip}));
    // The second table covers frames 1000 (750 m) to 1004 (751 m).
    ASSERT_TRUE(Load(Table("second.csv", "1,t,10,751,9,9,9,9,9,9,90\n1,t,10,750,5,5,5,5,5,5,50\n"), {trip}));
    for (const std::int32_t code : ACCELERATION_CODES)
    {
        const std::vector<float> values = Values(trip, code);
        // In both tables the speed is ten times the other columns, so one set of expected values
        // serves every code.
        const float scale = code == AXIOM_SPEED ? 10.0f : 1.0f;
        ASSERT_EQ(values.size(), FRAMES) << code;
        EXPECT_EQ(values[150], 2.0f * scale) << code;
        EXPECT_EQ(values[200], 3.0f * scale) << code;
        // Frame 1000 is the lower row of the second table and is not written itself, so it keeps
        // its zero.
        EXPECT_EQ(values[1000], 0.0f) << code;
        // Midway between frames 1000 and 1004: 5 + 4 * 2 / 4 = 7.
        EXPECT_EQ(values[1002], 7.0f * scale) << code;
        EXPECT_EQ(values[1004], 9.0f * scale) << code;
        EXPECT_EQ(values[1005], 0.0f) << code;
    }
    const auto history = StoredHistoryTexts(trip.GetPath());
    // Guards the index below: with fewer than two entries the unsigned subtraction would wrap
    // round.
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], L"Загрузка ускорений [Аксиома][first.csv]");
    EXPECT_EQ(history.back(), L"Загрузка ускорений [Аксиома][second.csv]");
}

// A single row has no neighbour to draw a line to, so no frame gets its 5. The load still counts
// as done: the row is reported as placed and the parameters are saved, all zeros.
TEST_F(AccelerationImportTest, OneRowChangesNoFrame)
{
    const VFileName trip = MainTrip("trip.t6f");
    ASSERT_TRUE(Load(Table("one.csv", "1,t,10,600,5,5,5,5,5,5,50\n"), {trip}));
    EXPECT_EQ(OnlyBox().second, L"Ускорения из one.csv загружены в файл " + trip.GetPath() +
                                    L".\nСтрок размещено: 1, вне координат поездки: 0, пропущено с ошибками: 0");
    for (const std::int32_t code : ACCELERATION_CODES)
        EXPECT_EQ(Values(trip, code), std::vector<float>(FRAMES, 0.0f)) << code;
}

TEST_F(AccelerationImportTest, RowsOutsideTheTripAreDroppedAndBadLinesCounted)
{
    const VFileName trip = MainTrip("trip.t6f");
    // Before the start (km 10, 499 m), after the end (km 11, 500 m), the two ends themselves
    // (frames 0 and 3999), and a line whose speed is a fraction (line 4 with the header).
    const std::wstring table = Table("edges.csv", "1,t,10,499,7,7,7,7,7,7,70\n"
                                                  "1,t,10,500,0,0,0,0,0,0,0\n"
                                                  "1,t,10,600,9,9,9,9,9,9,6.5\n"
                                                  "1,t,11,499.75,4,4,4,4,4,4,40\n"
                                                  "1,t,11,500,8,8,8,8,8,8,80\n");
    ASSERT_TRUE(Load(table, {trip}));
    // The five data lines split into two placed, two outside and one bad. The placed ones lie
    // exactly on the first and last frame, so both ends belong to the trip, while 11500 m, a
    // quarter of a metre further, does not.
    EXPECT_EQ(OnlyBox().second, L"Ускорения из edges.csv загружены в файл " + trip.GetPath() +
                                    L".\nСтрок размещено: 2, вне координат поездки: 2, пропущено с ошибками: 1"
                                    L" (первая: строка 4)");
    // Had the bad line been used, its 9 would stand at frame (600 - 500) * 4 = 400 and bend the
    // line. One straight line from end to end shows that nothing of it was taken.
    const std::vector<float> ax = Values(trip, AXIOM_AX);
    EXPECT_EQ(ax[0], 0.0f);
    // 4 i / 3999 over the whole trip.
    EXPECT_EQ(ax[3999], 4.0f);
    // Compared with a tolerance, since 4 / 3999 has no exact float and the last bits depend on the
    // order of the arithmetic.
    EXPECT_FLOAT_EQ(ax[1], 4.0f / 3999.0f);
    EXPECT_FLOAT_EQ(ax[2000], 8000.0f / 3999.0f);
}

// A ride against the kilometres, from 11500 m down to 10500.25 m: the rows are placed within its
// two ends and the lines run between neighbouring frames, here frame 3800 (10550 m) before frame
// 3900 (10525 m).
TEST_F(AccelerationImportTest, ARideAgainstTheKilometresIsPlacedByItsFrames)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000);
    // Frame f lies at 11500 - f / 4 m, so 10550 m is frame (11500 - 10550) * 4 = 3800 and 10525 m
    // is frame 3900.
    spec.startCoordinate = 11500;
    spec.descending = true;
    const VFileName trip(Path("falling.t6f"));
    WriteMeasurementTrip(trip.GetPath(), spec);
    ASSERT_TRUE(Load(Table("falling.csv", "1,t,10,525,1,0,0,0,0,0,10\n1,t,10,550,3,0,0,0,0,0,30\n"), {trip}))
        << boxes.Texts();
    const std::vector<float> ax = Values(trip, AXIOM_AX);
    ASSERT_EQ(ax.size(), FRAMES);
    // The frame left out is the first in ride order, not the one with the lower coordinate: here
    // it is the 550 m row that is not written.
    EXPECT_EQ(ax[3800], 0.0f);
    // From 3 down to 1 over 100 frames: 3 - 2 * 1 / 100 = 2.98.
    EXPECT_EQ(ax[3801], 2.98f);
    EXPECT_EQ(ax[3850], 2.0f);
    EXPECT_EQ(ax[3900], 1.0f);
    EXPECT_EQ(ax[3901], 0.0f);
    // Frame 3875 is 75 frames past the row of speed 30: 30 - 20 * 75 / 100 = 15.
    EXPECT_EQ(Values(trip, AXIOM_SPEED)[3875], 15.0f);
}

// Covers three ways to place nothing: rows outside the trip, lines that cannot be used, and a
// table of the header alone. In the second table only two of three lines count as errors, because
// "1,2,3" has too few fields and is passed over without being counted.
TEST_F(AccelerationImportTest, ATableThatPlacesNoRowSavesNothing)
{
    const VFileName trip = MainTrip("trip.t6f");
    const std::string before = ReadBytes(trip.GetPath());
    const struct
    {
        std::string lines;
        std::wstring counts;
    } cases[] = {
        {"1,t,10,100,1,1,1,1,1,1,1\n1,t,14,10,2,2,2,2,2,2,2\n",
         L"Строк размещено: 0, вне координат поездки: 2, пропущено с ошибками: 0"},
        {"1,t,10,600,x,1,1,1,1,1,1\n1,2,3\n1,t,10,700,1,1,1,1,1,1,1.5\n",
         L"Строк размещено: 0, вне координат поездки: 0, пропущено с ошибками: 2 (первая: строка 2)"},
        {"", L"Строк размещено: 0, вне координат поездки: 0, пропущено с ошибками: 0"},
    };
    for (const auto& c : cases)
    {
        // Boxes would otherwise add up over the cases, and OnlyBox expects exactly one.
        boxes.Clear();
        EXPECT_FALSE(Load(Table("nothing.csv", c.lines), {trip})) << c.lines;
        EXPECT_EQ(OnlyBox(), std::make_pair(std::wstring(L"Предупреждение"),
                                            L"Ни одна строка таблицы nothing.csv не легла на поездку; файл " +
                                                trip.GetPath() + L" не изменён.\n" + c.counts))
            << c.lines;
        // Equal bytes also rule out a new history entry or a rewrite with the same values.
        EXPECT_EQ(ReadBytes(trip.GetPath()), before) << c.lines;
    }
}

TEST_F(AccelerationImportTest, NotExactlyOneSelectedFileLeavesTheTripsUntouched)
{
    const VFileName first = MainTrip("first.t6f", 1);
    const VFileName second = MainTrip("second.t6f", 2);
    const std::string firstBytes = ReadBytes(first.GetPath());
    const std::string secondBytes = ReadBytes(second.GetPath());
    const std::wstring table = Table("t.csv", "1,t,10,525,1,1,1,1,1,1,1\n1,t,10,550,3,3,3,3,3,3,3\n");
    // No file at all and two files get the same answer. The table itself is good, so the selection
    // alone is the reason for the refusal.
    for (const std::vector<VFileName>& selected : {std::vector<VFileName>{}, std::vector<VFileName>{first, second}})
    {
        boxes.Clear();
        EXPECT_FALSE(Load(table, selected));
        EXPECT_EQ(OnlyBox(), std::make_pair(std::wstring(L"Внимание"), std::wstring(L"Необходимо выделить один файл")));
    }
    // Compared once after both rounds, which covers the two refusals together.
    EXPECT_EQ(ReadBytes(first.GetPath()), firstBytes);
    EXPECT_EQ(ReadBytes(second.GetPath()), secondBytes);
}

TEST_F(AccelerationImportTest, WithoutTheAprioriInformationTheTripIsUntouched)
{
    const VFileName trip = MainTrip("trip.t6f");
    const std::string before = ReadBytes(trip.GetPath());
    const std::wstring table = Table("t.csv", "1,t,10,525,1,1,1,1,1,1,1\n1,t,10,550,3,3,3,3,3,3,3\n");
    // A null database ends in an error box about the missing connection, not in a crash, and the
    // box also says that the trip is unchanged.
    EXPECT_FALSE(LoadAccelerations(nullptr, table, {trip}, nullptr));
    EXPECT_EQ(OnlyBox(), std::make_pair(std::wstring(L"Ошибка"),
                                        L"Не удалось загрузить априорные данные для файла " + trip.GetPath() +
                                            L": Отсутствует соединение с БД\nФайл " + trip.GetPath() + L" не изменён."));
    EXPECT_EQ(ReadBytes(trip.GetPath()), before);
}

// A trip of a direction the database does not know: its information does not load.
TEST_F(AccelerationImportTest, ATripOfAnUnknownWayIsUntouched)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000);
    spec.header.directionCode = 77777;
    const VFileName trip(Path("unknown.t6f"));
    WriteMeasurementTrip(trip.GetPath(), spec);
    const std::string before = ReadBytes(trip.GetPath());
    EXPECT_FALSE(Load(Table("t.csv", "1,t,10,525,1,1,1,1,1,1,1\n1,t,10,550,3,3,3,3,3,3,3\n"), {trip}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка") << boxes.Texts();
    const std::wstring& text = boxes.GetBoxes()[0].text;
    // A search that may match only at position 0, so it tests that the text starts with these
    // words. The reason in the middle of the message is left open; only its beginning and its end
    // are fixed.
    EXPECT_EQ(text.rfind(L"Не удалось загрузить априорные данные для файла " + trip.GetPath(), 0), 0u) << boxes.Texts();
    EXPECT_TRUE(text.ends_with(L"\nФайл " + trip.GetPath() + L" не изменён.")) << boxes.Texts();
    EXPECT_EQ(ReadBytes(trip.GetPath()), before);
}

TEST_F(AccelerationImportTest, ATableOrTripThatCannotBeReadIsNamed)
{
    const VFileName trip = MainTrip("trip.t6f");
    const std::string before = ReadBytes(trip.GetPath());
    const std::wstring missing = Path("missing.csv");
    EXPECT_FALSE(Load(missing, {trip}));
    EXPECT_EQ(OnlyBox(), std::make_pair(std::wstring(L"Ошибка"), L"Не удалось открыть файл " + missing));
    EXPECT_EQ(ReadBytes(trip.GetPath()), before);

    boxes.Clear();
    // The name of a trip that was never written; the table is readable this time, so the error is
    // about the trip.
    const VFileName gone(Path("gone.t6f"));
    EXPECT_FALSE(Load(Table("t.csv", "1,t,10,525,1,1,1,1,1,1,1\n"), {gone}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The file is named once, in words said once.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для чтения (" + gone.GetPath() + L")\nФайл " +
                                            gone.GetPath() + L" не изменён.");
    // The failed attempt to open the trip must not have created it.
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(gone.GetPath())));
}

// A save that fails after the rows were placed: the failure is shown naming the trip, which keeps
// its bytes, and nothing is left beside it.
TEST_F(AccelerationImportTest, ASaveThatFailsLeavesTheTripAsItWas)
{
    // Under this name the trip can still be read, so the import gets as far as saving; what fails
    // is the opening for writing, as the box text shows.
    const VFileName trip(MoveToLongestName(MainTrip("trip.t6f").GetPath()));
    const std::wstring table = Table("t.csv", "1,t,10,525,1,1,1,1,1,1,1\n1,t,10,550,3,3,3,3,3,3,3\n");
    const std::string before = ReadBytes(trip.GetPath());
    // The names in the folder are taken after the table was written, so the table is in both sets
    // and any temporary file left by the failed save shows up as a difference.
    std::set<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path());
    EXPECT_FALSE(Load(table, {trip}));
    EXPECT_EQ(OnlyBox(), std::make_pair(std::wstring(L"Ошибка"),
                                        L"Не удалось сохранить файл " + trip.GetPath() +
                                            L": Не удалось открыть файл для записи (" + trip.GetPath() +
                                            L")\nФайл " + trip.GetPath() + L" не изменён."));
    EXPECT_EQ(ReadBytes(trip.GetPath()), before);
    std::set<std::filesystem::path> after;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        after.insert(entry.path());
    EXPECT_EQ(after, names);
}

// The command in the frame: the open dialog of a CSV table, cancelled without a change; a table
// chosen goes into the one selected trip, whose entry is read again.
class AdminFrameAccelerationsTest : public VAdminFrameDatabaseTest
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base set-up returns only from that function, so it is
        // asked for below before more work is done.
        VAdminFrameDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Written before the test opens the frame, which then finds the trip in its list.
        WriteMainTrip("main1.t6f", 1);
    }
};

TEST_F(AdminFrameAccelerationsTest, TheChosenTableGoesIntoTheSelectedTrip)
{
    OpenFrame(DatabaseSetup());
    const std::wstring trip = Trips() + L"/main1.t6f";
    const std::wstring table = Path("axiom.csv");
    std::ofstream(ToFsPath(table), std::ios::binary) << HEADER << "1,t,10,525,1,0,0,0,0,0,0\n1,t,10,550,3,0,0,0,0,0,0\n";
    ASSERT_EQ(ShownNames(*frame->GetFileList()).size(), 1u);
    SelectRows(*frame->GetFileList(), {0});
    const std::string before = ReadBytes(trip);
    // Takes the place of the file dialog. With no answer queued the first command counts as
    // cancelled, so it must show no box and leave the bytes alone.
    VFileChooserRecorder chooser;
    Command(129);
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Выберите файл CSV");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файл CSV (*.csv)|*.csv");
    EXPECT_EQ(chooser.choices[0].folder, L"");
    EXPECT_EQ(chooser.choices[0].fileName, L"");
    EXPECT_TRUE(chooser.choices[0].style & wxFD_OPEN);
    EXPECT_TRUE(chooser.choices[0].style & wxFD_FILE_MUST_EXIST);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(ReadBytes(trip), before);

    // The answer that the second run of the command receives as the user's choice.
    chooser.answers.push_back(VChosenFile{table, 0});
    Command(129);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Информация");
    VDataSet dataSet;
    dataSet.Open(VFileName(trip), 1);
    ASSERT_TRUE(dataSet.Load(AXIOM_AX));
    // Midway between the two rows: 1 + 2 * 50 / 100 = 2.
    EXPECT_EQ(dataSet.GetParameter(AXIOM_AX).GetItem(150), 2.0f);
    dataSet.CloseFile();
    const VListFiles& files = frame->GetDirectory().files;
    // An entry that was not read again after the import would still hold the size from before it.
    EXPECT_EQ(files.At(files.Find(VFileName(trip)))->size,
              static_cast<std::int64_t>(std::filesystem::file_size(ToFsPath(trip))));
}

} // namespace
