#include "admin/xyzcoordinates.h"
#include "admin/tests/fixtures/trolleytrip.h"
#include "admin/tests/fixtures/unsavablefile.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Trimmed(const std::string& cell)
{
    const std::size_t first = cell.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : cell.substr(first);
}

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

VCoordinateParameter Coordinates(std::size_t frames, double step)
{
    VCoordinateParameter coordinates;
    coordinates.Create(frames, 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        coordinates.GetItem(i) = step * static_cast<double>(i);
    return coordinates;
}

VParameter Constant(std::size_t frames, float value)
{
    VParameter parameter;
    parameter.Create(frames, 1, value);
    return parameter;
}

class XyzCoordinatesTest : public VTestFolder
{
protected:
    XyzCoordinatesTest()
    {
        previousChooser = SetFileChooserFunction([this](const VFileChoice& choice) -> std::optional<VChosenFile> {
            asked.push_back(choice);
            if (referenceFile.empty())
                return std::nullopt;
            return VChosenFile{referenceFile, 0};
        });
    }
    ~XyzCoordinatesTest() override { SetFileChooserFunction(previousChooser); }

    VFileName TrolleyTrip(const std::string& name, std::size_t frames, double start,
                          const std::vector<std::size_t>& marks = {}, bool pitch = true, bool roll = true)
    {
        try
        {
            WriteTrolleyTrip(Path(name), frames, start, marks, pitch, roll);
        }
        catch (const VException& e)
        {
            ADD_FAILURE() << WStringToUtf8(e.GetFullDescription());
        }
        return VFileName(Path(name));
    }

    std::vector<std::vector<std::string>> Table(const std::string& trip)
    {
        std::filesystem::path path = folder / trip;
        path.replace_extension(".csv");
        std::vector<std::vector<std::string>> rows = ReadCsvRows(FromFsPath(path), ",");
        for (auto& row : rows)
            for (auto& cell : row)
                cell = Trimmed(cell);
        return rows;
    }

    std::vector<float> Stored(const VFileName& file, std::int32_t code)
    {
        VDataSet dataSet;
        EXPECT_TRUE(dataSet.OpenFile(file, 1));
        EXPECT_TRUE(dataSet.Load(code));
        const VParameter& parameter = dataSet.GetParameter(code);
        std::vector<float> values;
        for (std::size_t i = 0; i < parameter.GetCount(); ++i)
            values.push_back(parameter.GetItem(i));
        dataSet.CloseFile();
        return values;
    }

    // The info records of the log written since the test began.
    std::vector<std::wstring> InfoLines() const
    {
        std::vector<std::wstring> lines;
        for (std::size_t i = firstLogRecord; i < VLog::Instance().GetRecordCount(); ++i)
            if (VLog::Instance().GetRecord(i).GetLevel() == LOG_LEVEL_INFO)
                lines.push_back(VLog::Instance().GetRecord(i).GetText());
        return lines;
    }

    void WriteReferences(const std::string& text)
    {
        std::ofstream(folder / "points.csv", std::ios::binary) << text;
        referenceFile = Path("points.csv");
    }

    std::wstring referenceFile;
    std::vector<VFileChoice> asked;
    VFileChooserFunction previousChooser;
};

} // namespace

// Until the 3 m window fits the means read 0: the course used is -1.06 rad, the right rail lies
// on the left one and nothing rises. Inside it a course of 1.06 (as a float, 2.4e-8 more) heads
// towards -y, the right rail 1.52 m towards +x, the left rising by sin(0.02)·ds and the right
// sin(0.1)·1.52 m above it.
TEST(ReckonRailCoordinatesTest, MovesByTheMeansAroundEachFrame)
{
    const std::size_t frames = 41; // 0 to 10 m
    const VCoordinateParameter coordinates = Coordinates(frames, 0.25);
    const VRailCoordinates rails = ReckonRailCoordinates(coordinates, Constant(frames, 1520), Constant(frames, 1.06f),
                                                         Constant(frames, 0.02f), Constant(frames, 0.1f));
    for (const auto* series : {&rails.xLeft, &rails.yLeft, &rails.zLeft, &rails.xRight, &rails.yRight, &rails.zRight})
    {
        ASSERT_EQ(series->size(), frames);
        EXPECT_EQ(series->front(), 1000.0);
    }
    // Frame 1: sin(1.06) = 0.8723554823, cos(1.06) = 0.4888720819.
    EXPECT_NEAR(rails.xLeft[1], 1000 - 0.8723554823 * 0.25, 1e-9);
    EXPECT_NEAR(rails.yLeft[1], 1000 - 0.4888720819 * 0.25, 1e-9);
    EXPECT_EQ(rails.zLeft[1], 1000);
    EXPECT_EQ(rails.xRight[1], rails.xLeft[1]);
    EXPECT_EQ(rails.yRight[1], rails.yLeft[1]);
    EXPECT_EQ(rails.zRight[1], rails.zLeft[1]);
    // Frames 1 to 5 keep the edge course; frames 6 to 10 go 1.25 m towards -y.
    const double edgeX = 1000 - 5 * 0.8723554823 * 0.25;
    const double edgeY = 1000 - 5 * 0.4888720819 * 0.25;
    EXPECT_NEAR(rails.xLeft[5], edgeX, 1e-9);
    EXPECT_NEAR(rails.xLeft[10], edgeX, 1e-6);
    EXPECT_NEAR(rails.yLeft[10], edgeY - 1.25, 1e-9);
    // sin(0.02) = 0.0199986667, sin(0.1) = 0.0998334166.
    EXPECT_NEAR(rails.zLeft[10], 1000 + 5 * 0.0199986667 * 0.25, 1e-8);
    EXPECT_NEAR(rails.xRight[10], rails.xLeft[10] + 1.52, 1e-7);
    EXPECT_NEAR(rails.yRight[10], rails.yLeft[10], 1e-7);
    EXPECT_NEAR(rails.zRight[10], rails.zLeft[10] + 0.0998334166 * 1.52, 1e-7);
    // The last frames are at the other edge again.
    EXPECT_EQ(rails.xRight[40], rails.xLeft[40]);
    EXPECT_NEAR(rails.xLeft[40] - rails.xLeft[39], -0.8723554823 * 0.25, 1e-9);
}

// Chords over frames 1 m apart, from 2 m behind to 3 m ahead: a point 1 above a level chord is
// -1 from it, above a sloped chord (0.1 per m) 5 / √25.25 = 0.995037 from it, both scaled; a
// point beside a chord along -y 2 mm to the right gives +2 mm. Frames whose chord leaves the
// trip give 0.
TEST(ChordOffsetsTest, SignedDistancesFromTheChordsAndZeroAtTheEnds)
{
    const std::size_t frames = 21;
    const VCoordinateParameter coordinates = Coordinates(frames, 1);
    std::vector<double> s(frames), level(frames, 7), sloped(frames), down(frames), side(frames, 1000);
    for (std::size_t i = 0; i < frames; ++i)
    {
        s[i] = static_cast<double>(i);
        sloped[i] = 0.1 * s[i];
        down[i] = -s[i];
    }
    level[5] += 1;
    sloped[5] += 1;
    side[10] += 0.002;
    const std::vector<double> levelOffsets = ChordOffsets(coordinates, s, level, 2, 3, 500);
    const std::vector<double> slopedOffsets = ChordOffsets(coordinates, s, sloped, 2, 3, -500);
    const std::vector<double> sideOffsets = ChordOffsets(coordinates, side, down, 2, 3, 1000);
    ASSERT_EQ(levelOffsets.size(), frames);
    EXPECT_DOUBLE_EQ(levelOffsets[5], -500);
    EXPECT_NEAR(slopedOffsets[5], -500 * 5 / std::sqrt(25.25), 1e-9);
    EXPECT_NEAR(sideOffsets[10], 2, 1e-6);
    // Frame 3 sees the raised frame 5 as its chord's far end: (0, 7) ... (1, 7) ... (6, 7) with 5
    // at 8: the line from (1, 7) to (6, 7) is level, frame 3 on it.
    EXPECT_DOUBLE_EQ(levelOffsets[3], 0);
    for (const std::size_t i : {0u, 1u, 18u, 19u, 20u})
    {
        EXPECT_EQ(levelOffsets[i], 0) << i;
        EXPECT_EQ(slopedOffsets[i], 0) << i;
    }
    EXPECT_NE(levelOffsets[2], 0); // chord (0, 7) to (5, 8)
    EXPECT_NE(slopedOffsets[2], 0);  // chord (0, 0) to (5, 1.5)
    EXPECT_EQ(slopedOffsets[17], 0); // on its chord
    EXPECT_EQ(sideOffsets[9], 0);
}

// The table of a trip: the header, frame 0 at 1000 in all six, the course of the edge and the
// right rail on the left one at both ends, the marks at their frames only, six significant
// digits; the four chord series stored into the trip and zero where their chords leave it.
TEST_F(XyzCoordinatesTest, TableAndStoredChordsOfATrip)
{
    const std::size_t frames = 400;
    const VFileName trip = TrolleyTrip("trolley.t6f", frames, 1234567.75, {3, 7});
    EXPECT_EQ(CalculateXyzOfTrip(trip, {}), L"");
    const auto rows = Table("trolley.t6f");
    ASSERT_EQ(rows.size(), frames + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"abscoord (m)", "marks", "x_left (m)", "y_left (m)", "z_left (m)",
                                                 "x_right (m)", "y_right (m)", "z_right (m)", "crv (mm)",
                                                 "r_left (mm)", "r_right (mm)"}));
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 8),
              (std::vector<std::string>{"1.23457e+06", "0", "1000", "1000", "1000", "1000", "1000", "1000"}));
    EXPECT_EQ(rows[1][9], "0");
    EXPECT_EQ(rows[1][10], "0");
    // Frame 1: 1000 - 0.25·sin(1.06) and 1000 - 0.25·cos(1.06).
    EXPECT_EQ(std::vector<std::string>(rows[2].begin() + 2, rows[2].begin() + 8),
              (std::vector<std::string>{"999.782", "999.878", "1000", "999.782", "999.878", "1000"}));
    for (const std::size_t frame : {1u, 2u, 399u})
        EXPECT_EQ(std::vector<std::string>(rows[frame + 1].begin() + 2, rows[frame + 1].begin() + 5),
                  std::vector<std::string>(rows[frame + 1].begin() + 5, rows[frame + 1].begin() + 8))
            << frame;
    // Inside the trip the gauge lies between the rails.
    EXPECT_GT(std::hypot(std::stod(rows[201][5]) - std::stod(rows[201][2]), std::stod(rows[201][6]) - std::stod(rows[201][3])), 1.5);
    for (std::size_t i = 0; i < frames; ++i)
        EXPECT_EQ(rows[i + 1][1], i == 3 || i == 7 ? "1" : "0") << i;

    const std::vector<float> pitLeft = Stored(trip, PIT_LEFT);
    const std::vector<float> pitRight = Stored(trip, PIT_RIGHT);
    const std::vector<float> alignmentLeft = Stored(trip, RICH_LEFT);
    const std::vector<float> alignmentRight = Stored(trip, RICH_RIGHT);
    ASSERT_EQ(pitLeft.size(), frames);
    ASSERT_EQ(alignmentRight.size(), frames);
    // Pits: 0 until 2.7 m after the start (frame 10 at 2.5 m) and from 14.3 m before the end
    // (frame 342 at 14.25 m before it); alignments until 4.1 m (frame 16) and from 17.4 m before
    // the end (frame 330 at 17.25 m).
    for (std::size_t i = 0; i < frames; ++i)
    {
        const bool pit = i >= 11 && i <= 341;
        const bool alignment = i >= 17 && i <= 329;
        EXPECT_EQ(pitLeft[i] != 0, pit) << i;
        EXPECT_EQ(pitRight[i] != 0, pit) << i;
        EXPECT_EQ(alignmentLeft[i] != 0, alignment) << i;
        EXPECT_EQ(alignmentRight[i] != 0, alignment) << i;
        EXPECT_NEAR(std::stod(rows[i + 1][9]), alignmentLeft[i], 1e-5 * std::abs(alignmentLeft[i]) + 1e-9) << i;
        EXPECT_NEAR(std::stod(rows[i + 1][10]), alignmentRight[i], 1e-5 * std::abs(alignmentRight[i]) + 1e-9) << i;
    }
    // The roll lifts the right rail the same everywhere: its pit is the left one with the sign
    // turned.
    EXPECT_NEAR(pitRight[200], -pitLeft[200], 1e-3 * std::abs(pitLeft[200]));
}

TEST_F(XyzCoordinatesTest, OneFrameGivesOneLineAndPlainNumbers)
{
    const VFileName trip = TrolleyTrip("one.t6f", 1, 123456.789);
    EXPECT_EQ(CalculateXyzOfTrip(trip, {{1000, 1000}}), L"");
    const auto rows = Table("one.t6f");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 8),
              (std::vector<std::string>{"123457", "0", "1000", "1000", "1000", "1000", "1000", "1000"}));
    EXPECT_EQ(rows[1][9], "0");
    EXPECT_EQ(rows[1][10], "0");
    EXPECT_EQ(Lines(folder / "one_xy_left.csv"), std::vector<std::string>{"1000,1000"});
}

// A reference point on frame 0, which lies at (1000, 1000), costs nothing: the motion stays zero,
// the moved plan is the table's left rail and the distance 0; both costs are logged as
// information.
TEST_F(XyzCoordinatesTest, AReferencePointOnThePlanLeavesItUnmoved)
{
    const VFileName trip = TrolleyTrip("trolley.t6f", 200, 1000);
    WriteReferences("1000;1000;a;b;c;d\n");
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(CalculateXyzOfFiles(nullptr, {trip}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"Выберите файл с эталонными точками");
    EXPECT_EQ(asked[0].fileTypes, L"Файл CSV (*.csv)|*.csv");
    EXPECT_EQ(InfoLines(), (std::vector<std::wstring>{L"0.00", L"0.00"}));

    const auto rows = Table("trolley.t6f");
    const std::vector<std::string> moved = Lines(folder / "trolley_xy_left.csv");
    ASSERT_EQ(moved.size(), 200u);
    for (std::size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i], rows[i + 1][2] + "," + rows[i + 1][3]) << i;
    EXPECT_EQ(Lines(folder / "trolley_diff_left.csv"), std::vector<std::string>{"0"});
}

// A reference point 3 m beside frame 0, the plan heading away from it: the cost 3 / √400 before
// the fit; the fit brings the plan within the search's resolution of it.
TEST_F(XyzCoordinatesTest, TheFitMovesThePlanOntoTheReferencePoints)
{
    const VFileName trip = TrolleyTrip("trolley.t6f", 400, 1000);
    WriteReferences("1003;1000;;;;\n");
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(CalculateXyzOfFiles(nullptr, {trip}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(InfoLines(), (std::vector<std::wstring>{L"0.15", L"0.00"}));
    const std::vector<std::string> distances = Lines(folder / "trolley_diff_left.csv");
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_LT(std::stod(distances[0]), 0.1);
    // The table keeps the unmoved coordinates.
    EXPECT_EQ(Table("trolley.t6f")[1][2], "1000");
    EXPECT_EQ(Lines(folder / "trolley_xy_left.csv").size(), 400u);
}

// With two trips the diagnostic files of each lie beside it, under its name.
TEST_F(XyzCoordinatesTest, EachTripHasItsOwnDiagnosticFiles)
{
    std::filesystem::create_directories(folder / "b");
    const VFileName first = TrolleyTrip("a.t6f", 120, 1000);
    const VFileName second = TrolleyTrip("b/c.t6f", 160, 5000);
    WriteReferences("1000;1000;;;;\n1;2;3;4;5\n999;998;;;;\n");
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(CalculateXyzOfFiles(nullptr, {first, second}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(Lines(folder / "a_xy_left.csv").size(), 120u);
    EXPECT_EQ(Lines(folder / "a_diff_left.csv").size(), 2u);
    EXPECT_EQ(Lines(folder / "b" / "c_xy_left.csv").size(), 160u);
    EXPECT_EQ(Lines(folder / "b" / "c_diff_left.csv").size(), 2u);
    EXPECT_EQ(InfoLines().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(folder / "xy_left.csv"));
}

// Cancelling the reference-point dialog computes the trips without a fit.
TEST_F(XyzCoordinatesTest, WithoutReferencePointsThereIsNoFit)
{
    const VFileName trip = TrolleyTrip("trolley.t6f", 100, 1000);
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(CalculateXyzOfFiles(nullptr, {trip}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(Table("trolley.t6f").size(), 101u);
    EXPECT_FALSE(std::filesystem::exists(folder / "trolley_xy_left.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "trolley_diff_left.csv"));
    EXPECT_TRUE(InfoLines().empty());
}

// A reference point that is no number stops the command before any trip, naming the line.
TEST_F(XyzCoordinatesTest, ABadReferenceLineStopsBeforeAnyTrip)
{
    const VFileName trip = TrolleyTrip("trolley.t6f", 100, 1000);
    const std::string before = Bytes(folder / "trolley.t6f");
    WriteReferences("1000;1000;;;;\nx;1;;;;\n");
    VMessageBoxRecorder boxes;
    EXPECT_FALSE(CalculateXyzOfFiles(nullptr, {trip}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Строка 2 файла эталонных точек: координаты не являются числами x;1;;;;");
    EXPECT_EQ(Bytes(folder / "trolley.t6f"), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "trolley.csv"));
}

// A trip lacking a needed channel is reported and left as it was, without a table; the other
// trips go on.
TEST_F(XyzCoordinatesTest, ATripLackingAChannelIsLeftUnchanged)
{
    const struct { std::string name; bool pitch, roll; std::wstring missing; } cases[] = {
        {"nopitch.t6f", false, true, L"Не загружен параметр"},
        {"noroll.t6f", true, false, L"Не загружен параметр"},
    };
    for (const auto& c : cases)
    {
        const VFileName broken = TrolleyTrip(c.name, 100, 1000, {}, c.pitch, c.roll);
        const VFileName good = TrolleyTrip("good.t6f", 100, 1000);
        const std::string before = Bytes(folder / c.name);
        VMessageBoxRecorder boxes;
        EXPECT_TRUE(CalculateXyzOfFiles(nullptr, {broken, good}));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.name;
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
        EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(broken.GetPath() + L": " + c.missing, 0), 0u)
            << WStringToUtf8(boxes.GetBoxes()[0].text);
        EXPECT_EQ(Bytes(folder / c.name), before) << c.name;
        std::filesystem::path table = folder / c.name;
        EXPECT_FALSE(std::filesystem::exists(table.replace_extension(".csv"))) << c.name;
        EXPECT_EQ(Table("good.t6f").size(), 101u);
        std::filesystem::remove(folder / "good.csv");
    }
}

// Through a whole trip the right rail is lifted by a roll of 0.02 rad over frames 100 to 130 only
// (its means, of 3 m, are 0.02 at frames 106 to 124 and 0 at every frame whose window reaches
// beyond the roll's first frame or past its last), so at frames 107 to 113 the right rail lies
// sin(0.02)·1.52 m = 30.398 mm above both ends of its pit chord, 10 or 11 frames behind and 57 or 58
// ahead. Without pitch both ends lie level at 1000: the chord takes the level case, whose
// distance has the opposite sign, and the right pit is 0.5·(-1000)·(-30.398 mm) = +15.19899 mm.
// With a pitch of 0.01 rad the chord rises by sin(0.01) per m: the point lies above it by
// 30.398 mm / √(1 + sin²(0.01)), and the pit is -15.19823 mm. The left rail lies on its chords.
TEST_F(XyzCoordinatesTest, ALevelPitChordTurnsTheSignThroughATrip)
{
    const std::size_t frames = 400;
    std::vector<float> roll(frames, 0.0f);
    std::fill(roll.begin() + 100, roll.begin() + 131, 0.02f);
    const struct { std::string name; float pitch; double pit; } cases[] = {
        {"level.t6f", 0.0f, 15.19899},
        {"sloped.t6f", 0.01f, -15.19823},
    };
    for (const auto& c : cases)
    {
        try
        {
            WriteTrolleyTrip(Path(c.name), frames, 1000, {}, true, true,
                             {{TANGAGE, std::vector<float>(frames, c.pitch)}, {KREN, roll}});
        }
        catch (const VException& e)
        {
            FAIL() << WStringToUtf8(e.GetFullDescription());
        }
        const VFileName trip(Path(c.name));
        EXPECT_EQ(CalculateXyzOfTrip(trip, {}), L"") << c.name;
        const std::vector<float> pitLeft = Stored(trip, PIT_LEFT);
        const std::vector<float> pitRight = Stored(trip, PIT_RIGHT);
        ASSERT_EQ(pitRight.size(), frames) << c.name;
        for (std::size_t i = 107; i <= 113; ++i)
        {
            EXPECT_NEAR(pitRight[i], c.pit, 1e-4) << c.name << " " << i;
            EXPECT_NEAR(pitLeft[i], 0, 1e-6) << c.name << " " << i;
        }
        // Far from the roll the right rail lies on its chord too.
        EXPECT_NEAR(pitRight[250], 0, 1e-6) << c.name;
        if (c.pitch == 0)
        {
            EXPECT_EQ(pitLeft, std::vector<float>(frames, 0.0f));
        }
        EXPECT_EQ(Table(c.name).size(), frames + 1) << c.name;
    }
}

// A save that fails (no temporary file fits beside the trip): the trip keeps its bytes, no table
// or other file is written, and the failure names the trip.
TEST_F(XyzCoordinatesTest, ASaveThatFailsLeavesTheTripAsItWasAndWritesNoTable)
{
    TrolleyTrip("trolley.t6f", 100, 1000);
    const VFileName trip(MoveToLongestName(Path("trolley.t6f")));
    const std::string before = Bytes(ToFsPath(trip.GetPath()));
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(CalculateXyzOfFiles(nullptr, {trip}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
    const std::wstring expected = trip.GetPath() + L": Не удалось сохранить файл: Не удалось открыть файл для записи (" +
                                  trip.GetPath() + L")";
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(expected, 0), 0u) << WStringToUtf8(boxes.GetBoxes()[0].text);
    EXPECT_EQ(Bytes(ToFsPath(trip.GetPath())), before);
    std::set<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path());
    EXPECT_EQ(names, std::set<std::filesystem::path>{ToFsPath(trip.GetPath())});
}

// A table that cannot be written is reported naming it.
TEST_F(XyzCoordinatesTest, ATableThatCannotBeWrittenIsReported)
{
    const VFileName trip = TrolleyTrip("trolley.t6f", 100, 1000);
    std::filesystem::create_directories(folder / "trolley.csv" / "inside");
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(CalculateXyzOfFiles(nullptr, {trip}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              trip.GetPath() + L": Не удалось сохранить файл: " + Path("trolley.csv"));
}
