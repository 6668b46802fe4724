#include "calclib/dataset/dataset.h"

#include "calclib/curves/zeroline.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/dataset/tripwithkms.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class DataSetCopyTest : public VTripWithKmsTest
{
protected:
    // A 1 km trip (4000 frames) with a corrupt level range at 300..310 m.
    VSyntheticTrip WriteSource(const std::string& name = "source.t6f")
    {
        VSyntheticTripSpec spec;
        spec.corrupt.push_back({LEVEL, start + 300, 10});
        return WriteTrip(name, 1000, spec);
    }

    // Writes marks into the trip file through a data set of its own.
    static void StoreBridgeMarks(const VSyntheticTrip& trip, const std::vector<std::uint64_t>& frames)
    {
        auto writer = Open(trip, 2);
        SetBridgeMarks(*writer, frames);
        writer->MarkChanged(OP_MARKS);
        ASSERT_TRUE(writer->Save()) << writer->GetLastError();
    }

    // Replaces the level block by one of a few values only.
    static void StoreShortLevel(const VSyntheticTrip& trip)
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VParameter shortLevel;
        shortLevel.Create(10, 0, 1.0f);
        ASSERT_TRUE(shortLevel.Save(file, GetParameterBlockType(LEVEL)));
    }

    // The frames 200..700 m of the source (800..2800) reached the target.
    static void ExpectSection(VDataSet& target, VDataSet& source)
    {
        ASSERT_EQ(target.GetAbsCoord().GetCount(), 2001u);
        EXPECT_DOUBLE_EQ(target.GetAbsCoord().GetItem(0), start + 200);
        EXPECT_DOUBLE_EQ(target.GetAbsCoord().GetItem(2000), start + 700);
        ASSERT_TRUE(source.Load(CURV));
        if (!target.IsLoaded(CURV))
        {
            ASSERT_TRUE(target.Load(CURV)) << target.GetLastError();
        }
        const VParameter& curv = target.GetParameter(CURV);
        ASSERT_EQ(curv.GetCount(), 2001u);
        for (std::size_t i : {0u, 777u, 2000u})
            EXPECT_EQ(curv.GetItem(i), source.GetParameter(CURV).GetItem(800 + i)) << i;
    }
};

TEST_F(DataSetCopyTest, InMemoryCopyCutsArraysTranslatesMarksAndSavesWhole)
{
    const VSyntheticTrip trip = WriteSource();
    auto source = Open(trip);
    // 100 lies before the section, 3999 after it; 2000 is 1200 frames into it.
    SetBridgeMarks(*source, {100, 2000, 3999});
    // The copy goes into a new file made for it, which begins its history.
    auto target = boost::make_shared<VDataSet>();
    ASSERT_TRUE(target->CreateFile(VFileName(Path("copy.t6f"))));
    ASSERT_TRUE(target->CopyMeasurements(*source, Section(200, 700)));

    ExpectSection(*target, *source);
    // The level keeps its corrupt frames (300..310 m of the source, from 100 m of the section).
    const VParameter& level = target->GetParameter(LEVEL);
    EXPECT_TRUE(level.IsCorrupt(400));
    EXPECT_FALSE(level.IsCorrupt(399));
    ASSERT_EQ(target->GetOpMarks().GetCount(), 1u);
    EXPECT_EQ(target->GetOpMarks().GetItem(0).frameIndex, 1200u);
    for (std::int32_t code : {ABS_COORD, LEVEL, CURV, SPEED, OP_MARKS, CORRUPT, HISTORY})
        EXPECT_TRUE(target->IsChanged(code)) << code;
    EXPECT_FALSE(target->IsChanged(SIDEWAYS));
    // What the source lacks is listed with the fresh member's status.
    EXPECT_EQ(target->GetLastError().rfind(L"Не удалось скопировать параметры:\n", 0), 0u);
    EXPECT_NE(target->GetLastError().find(GetParameterTitle(SIDEWAYS) + L" (Загрузка не производилась)\n"),
              std::wstring::npos);

    // Saved and read back, the copy is a trip of its own.
    ASSERT_TRUE(target->Save()) << target->GetLastError();
    VSyntheticTrip copied;
    copied.fileName = Path("copy.t6f");
    auto copy = Open(copied);
    ExpectSection(*copy, *source);
    ASSERT_TRUE(copy->Load(OP_MARKS));
    ASSERT_EQ(copy->GetOpMarks().GetCount(), 1u);
    EXPECT_EQ(copy->GetOpMarks().GetItem(0).frameIndex, 1200u);
    ASSERT_TRUE(copy->Load(HISTORY));
    ASSERT_GT(copy->GetHistory().GetCount(), 0u);
    EXPECT_EQ(copy->GetHistory().GetItem(copy->GetHistory().GetCount() - 1).text,
              L"Измерения скопированы из файла source.t6f");
}

TEST_F(DataSetCopyTest, SectionBeyondTheTripIsClampedToItsEnds)
{
    const VSyntheticTrip trip = WriteSource();
    auto source = Open(trip);
    struct Case
    {
        VWaySection section;
        std::size_t frames;
        double first;
    };
    // Before the trip to 100 m; 900 m to past its end; wholly past its end: the last frame.
    const Case cases[] = {{Section(firstKm - 1, 500, firstKm, 100), 401, start},
                          {Section(firstKm, 900, firstKm + 1, 500), 400, start + 900},
                          {Section(firstKm + 1, 500, firstKm + 1, 600), 1, start + 999.75}};
    for (const Case& c : cases)
    {
        auto target = boost::make_shared<VDataSet>();
        ASSERT_TRUE(target->CopyMeasurements(*source, c.section));
        ASSERT_EQ(target->GetAbsCoord().GetCount(), c.frames);
        EXPECT_DOUBLE_EQ(target->GetAbsCoord().GetItem(0), c.first);
    }
}

TEST_F(DataSetCopyTest, BackwardSectionOrMissingCoordinatesAreRefusedBeforeAnythingIsCopied)
{
    const VSyntheticTrip trip = WriteSource();
    // A file without coordinates does not even open.
    VSyntheticTripSpec noCoordinates;
    noCoordinates.codes = {SPEED, LEVEL};
    const VSyntheticTrip bare = WriteTrip("bare.t6f", 100, noCoordinates);

    struct Case
    {
        const VSyntheticTrip* trip;
        VWaySection section;
        std::wstring reason;
    };
    const Case cases[] = {
        {&trip, Section(700, 200),
         L"Копирование невозможно: начало участка (101 км 700 м) лежит после его конца (101 км 200 м)"},
        {&bare, Section(10, 20), L"Копирование невозможно: в исходной поездке нет абсолютной координаты"}};
    for (const Case& c : cases)
    {
        for (bool fromFile : {false, true})
        {
            auto source = Open(*c.trip);
            auto target = boost::make_shared<VDataSet>();
            ASSERT_TRUE(target->CreateFile(VFileName(Path("target.t6f"))));
            const bool copied = fromFile ? target->CopyMeasurementsFromBlocks(*source, c.section)
                                         : target->CopyMeasurements(*source, c.section);
            EXPECT_FALSE(copied);
            EXPECT_EQ(target->GetLastError().rfind(c.reason, 0), 0u) << target->GetLastError();
            EXPECT_TRUE(target->GetChangedCodes().empty());
            EXPECT_EQ(target->GetAbsCoord().GetCount(), 0u);
        }
    }
}

// A source whose corrupt words cannot be read gives a copy whose frames are all sound, and the
// history says the block was replaced.
TEST_F(DataSetCopyTest, UnreadableCorruptFlagsAreCopiedAsClearFlagsWithANote)
{
    VSyntheticTripSpec spec;
    spec.codes = {ABS_COORD, SPEED, LEVEL};
    const VSyntheticTrip trip = WriteTrip("source.t6f", 1000, spec);
    auto source = Open(trip);
    auto target = boost::make_shared<VDataSet>();
    ASSERT_TRUE(target->CreateFile(VFileName(Path("copy.t6f"))));
    ASSERT_TRUE(target->CopyMeasurements(*source, Section(200, 700)));

    EXPECT_TRUE(target->IsChanged(CORRUPT));
    EXPECT_EQ(target->GetLastError().find(GetParameterTitle(CORRUPT) + L" ("), std::wstring::npos)
        << target->GetLastError();
    const VParameter& level = target->GetParameter(LEVEL);
    ASSERT_EQ(level.GetCount(), 2001u);
    for (std::size_t i = 0; i < level.GetCount(); ++i)
        ASSERT_FALSE(level.IsCorrupt(i)) << i;
    const VHistory& history = target->GetHistory();
    ASSERT_GE(history.GetCount(), 2u);
    EXPECT_EQ(history.GetItem(history.GetCount() - 2).text, L"Измерения скопированы из файла source.t6f");
    EXPECT_EQ(history.GetItem(history.GetCount() - 1).text,
              L"Исходный блок отбраковок поврежден и был заменен на пустой.");
    EXPECT_TRUE(target->IsChanged(HISTORY));
}

TEST_F(DataSetCopyTest, FileCopyWalksTheBlocksIntoTheSectionsFrames)
{
    const VSyntheticTrip trip = WriteSource();
    StoreBridgeMarks(trip, {100, 2000, 3999});
    auto source = Open(trip);
    auto target = boost::make_shared<VDataSet>();
    ASSERT_TRUE(target->CreateFile(VFileName(Path("copy.t6f"))));
    ASSERT_TRUE(target->CopyMeasurementsFromBlocks(*source, Section(200, 700)));

    auto reference = Open(trip);
    ExpectSection(*target, *reference);
    ASSERT_EQ(target->GetOpMarks().GetCount(), 1u);
    EXPECT_EQ(target->GetOpMarks().GetItem(0).frameIndex, 1200u);
    // The corrupt words go as their blocks; the float arrays carry no flags of their own.
    ASSERT_TRUE(target->IsChanged(CORRUPT_BLOCK));
    EXPECT_EQ(target->GetCorruptBlock(CORRUPT_BLOCK).GetCount(), 2001u);
    EXPECT_FALSE(target->GetParameter(LEVEL).IsCorrupt(400));
    for (std::int32_t code : {APRINFO, ABS_COORD, LEVEL, OP_MARKS, HISTORY})
        EXPECT_TRUE(target->IsChanged(code)) << code;
    const VHistory& history = target->GetHistory();
    ASSERT_GT(history.GetCount(), 0u);
    const std::wstring note = L"Измерения скопированы из файла source.t6f программой версии ";
    EXPECT_EQ(history.GetItem(history.GetCount() - 1).text.rfind(note, 0), 0u);
}

// The copy from the file leaves the magnetic gaps and the sleeper tags behind and names them;
// the copy from the data set takes them.
TEST_F(DataSetCopyTest, FileCopyLeavesOutTheListsItDoesNotHandle)
{
    VSyntheticTripSpec spec;
    spec.listItems[130] = {{start + 400, 3}};
    spec.listItems[159] = {{start + 450, 77}};
    const VSyntheticTrip trip = WriteTrip("source.t6f", 1000, spec);

    auto fromFile = boost::make_shared<VDataSet>();
    ASSERT_TRUE(fromFile->CreateFile(VFileName(Path("file.t6f"))));
    ASSERT_TRUE(fromFile->CopyMeasurementsFromBlocks(*Open(trip), Section(200, 700)));
    for (std::int32_t code : {MAG_ZAZOR, RFID})
    {
        EXPECT_TRUE(Logged(L"Необработанный параметр: " + GetParameterTitle(code))) << code;
        EXPECT_FALSE(fromFile->IsChanged(code)) << code;
    }
    EXPECT_EQ(fromFile->GetMagZazors().GetCount(), 0u);

    auto fromDataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(fromDataSet->CopyMeasurements(*Open(trip), Section(200, 700)));
    ASSERT_EQ(fromDataSet->GetMagZazors().GetCount(), 1u);
    EXPECT_EQ(fromDataSet->GetMagZazors().GetItem(0).frameIndex, 800u);
    EXPECT_TRUE(fromDataSet->IsChanged(MAG_ZAZOR));
    EXPECT_TRUE(fromDataSet->IsChanged(RFID));
}

TEST_F(DataSetCopyTest, FileCopyReadsTheSourcesStoredAprinfo)
{
    VSyntheticTripSpec spec;
    spec.aprinfoBlocks = {10};
    const VSyntheticTrip trip = WriteTrip("stored.t6f", 1000, spec);
    VDataSet reader;
    ASSERT_TRUE(reader.Open(VFileName(trip.fileName), 1));
    ASSERT_TRUE(reader.Load(APRINFO)) << reader.GetLastError();
    VWaySection section;
    section.start = reader.GetAprinfo().GetRealCoord(start + 200);
    section.end = reader.GetAprinfo().GetRealCoord(start + 700);

    auto target = boost::make_shared<VDataSet>();
    ASSERT_TRUE(target->CreateFile(VFileName(Path("copy.t6f"))));
    ASSERT_TRUE(target->CopyMeasurementsFromFile(VFileName(trip.fileName), section)) << target->GetLastError();
    ASSERT_EQ(target->GetAbsCoord().GetCount(), 2001u);
    EXPECT_DOUBLE_EQ(target->GetAbsCoord().GetItem(0), start + 200);
    ASSERT_TRUE(target->Save()) << target->GetLastError();
}

// A source opened as it is, its working a-priori information never loaded: the section is
// found by the a-priori information its file holds, and the copy takes that information along.
TEST_F(DataSetCopyTest, InMemoryCopyOfAFreshlyOpenedSourceUsesItsStoredAprinfo)
{
    VSyntheticTripSpec spec;
    spec.aprinfoBlocks = {229};
    const VSyntheticTrip trip = WriteTrip("stored.t6f", 1000, spec);
    auto source = boost::make_shared<VDataSet>();
    ASSERT_TRUE(source->Open(VFileName(trip.fileName), 1)) << source->GetLastError();
    ASSERT_FALSE(source->IsLoaded(APRINFO));

    auto target = boost::make_shared<VDataSet>();
    ASSERT_TRUE(target->CreateFile(VFileName(Path("copy.t6f"))));
    ASSERT_TRUE(target->CopyMeasurements(*source, Section(200, 700))) << target->GetLastError();
    ASSERT_EQ(target->GetAbsCoord().GetCount(), 2001u);
    EXPECT_DOUBLE_EQ(target->GetAbsCoord().GetItem(0), start + 200);
    EXPECT_TRUE(target->GetAprinfo().IsLoaded());
    EXPECT_TRUE(target->IsChanged(APRINFO));
    EXPECT_EQ(target->GetLastError().find(GetParameterTitle(APRINFO) + L" ("), std::wstring::npos)
        << target->GetLastError();
}

TEST_F(DataSetCopyTest, ShortArrayBlockIsRefusedByBothCopies)
{
    const VSyntheticTrip trip = WriteSource();
    StoreShortLevel(trip);

    auto inMemory = boost::make_shared<VDataSet>();
    auto source = Open(trip);
    ASSERT_TRUE(inMemory->CopyMeasurements(*source, Section(200, 700)));
    EXPECT_FALSE(inMemory->IsChanged(LEVEL));
    EXPECT_NE(inMemory->GetLastError().find(GetParameterTitle(LEVEL) +
                                            L" (в массиве 10 значений, а поездка содержит 4000 кадров)"),
              std::wstring::npos)
        << inMemory->GetLastError();
    EXPECT_TRUE(inMemory->IsChanged(CURV));

    auto fromFile = boost::make_shared<VDataSet>();
    auto fileSource = Open(trip);
    ASSERT_TRUE(fromFile->CopyMeasurementsFromBlocks(*fileSource, Section(200, 700)));
    EXPECT_FALSE(fromFile->IsChanged(LEVEL));
    EXPECT_TRUE(fromFile->IsChanged(CURV));
    EXPECT_TRUE(Logged(L"Ошибка копирования параметра " + GetParameterTitle(LEVEL) +
                       L": в массиве 10 значений, а поездка содержит 4000 кадров"));
}

TEST_F(DataSetCopyTest, FileCopyTranslatesTheOutsideSystemsJoints)
{
    const VSyntheticTrip trip = WriteSource();
    {
        // Joints at frames 100 (before the section) and 2000 (1200 frames into it).
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VMultiData joints;
        for (std::uint64_t i = 0; i < 2; ++i)
        {
            joints.SetInt(MakeMultiDataKey(std::wstring(), i, L"index"), i == 0 ? 100 : 2000);
            joints.SetString(MakeMultiDataKey(std::wstring(), i, L"gapid"), std::to_wstring(i));
        }
        joints.SetRecCount(2);
        ASSERT_TRUE(joints.Save(file, GetParameterBlockType(RA_RAILGAP)));
    }
    auto target = boost::make_shared<VDataSet>();
    auto source = Open(trip);
    ASSERT_TRUE(target->CopyMeasurementsFromBlocks(*source, Section(200, 700)));
    EXPECT_TRUE(target->IsChanged(RA_RAILGAP));
    ASSERT_EQ(target->GetRaRailgaps().GetCount(), 1u);
    EXPECT_EQ(target->GetRaRailgaps().GetItem(0).GetFrameIndex(), 1200u);
    EXPECT_EQ(target->GetRaRailgaps().GetItem(0).GetGapId(), L"1");
    EXPECT_TRUE(Logged(L"RA_RAILGAP: 2"));
    EXPECT_FALSE(Logged(L"Необработанный параметр: " + GetParameterTitle(RA_RAILGAP)));
}

TEST_F(DataSetCopyTest, ControlAreasTouchingTheSectionAreKept)
{
    const VSyntheticTrip trip = WriteSource();
    auto source = Open(trip);
    // Areas of km 101 by their metres: both ends of the section count as inside it.
    const auto area = [](std::int32_t id, float from, float to) {
        VControlArea result;
        result.a = id;
        result.start = VWayCoord(firstKm, from);
        result.end = VWayCoord(firstKm, to);
        return result;
    };
    source->GetControlAreas().Assign({area(1, 100, 200), area(2, 100, 199), area(3, 700, 800), area(4, 701, 800)},
                                     source->GetAbsCoord().GetCount());
    source->SetLoaded(CONTROL_AREA);
    auto target = boost::make_shared<VDataSet>();
    ASSERT_TRUE(target->CopyMeasurements(*source, Section(200, 700)));
    const VControlAreaList& copied = target->GetControlAreas();
    ASSERT_EQ(copied.GetCount(), 2u);
    EXPECT_EQ(copied.GetItem(0).a, 1);
    EXPECT_EQ(copied.GetItem(1).a, 3);
    EXPECT_TRUE(target->IsChanged(CONTROL_AREA));
}

TEST_F(DataSetCopyTest, StoredZeroLinesAreCopiedWholeByBothCopies)
{
    const VSyntheticTrip trip = WriteSource();
    // A level line stored by odometer counts; the trip has no plan line.
    const VZeroLine stored(std::deque<point_t>{{0, 0}, {1200, 0}, {1300, 45.5}, {1500, 45.5}, {1600, 0}, {0, 0}});
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VZeroLine line = stored;
        ASSERT_TRUE(line.Save(file, ZEROLINE_LEVEL)) << line.GetStatus();
    }
    auto expectLine = [&](VDataSet& target)
    {
        EXPECT_TRUE(target.IsChanged(ZEROLINE_LEVEL));
        const VZeroLine& line = target.GetZeroLine(ZEROLINE_LEVEL);
        ASSERT_EQ(line.GetPointCount(), stored.GetPointCount());
        for (std::uint64_t i = 0; i < stored.GetPointCount(); ++i)
        {
            EXPECT_EQ(line.GetPoint(i).x, stored.GetPoint(i).x) << i;
            EXPECT_EQ(line.GetPoint(i).value, stored.GetPoint(i).value) << i;
        }
        EXPECT_FALSE(target.IsChanged(ZEROLINE_PLAN));
    };

    auto inMemory = boost::make_shared<VDataSet>();
    ASSERT_TRUE(inMemory->CreateFile(VFileName(Path("copy.t6f"))));
    ASSERT_TRUE(inMemory->CopyMeasurements(*Open(trip), Section(200, 700)));
    expectLine(*inMemory);
    EXPECT_EQ(inMemory->GetLastError().find(GetParameterTitle(ZEROLINE_LEVEL)), std::wstring::npos);
    EXPECT_NE(inMemory->GetLastError().find(GetParameterTitle(ZEROLINE_PLAN) + L" (Неизвестная ошибка)"),
              std::wstring::npos);
    ASSERT_TRUE(inMemory->Save()) << inMemory->GetLastError();
    VSyntheticTrip copied;
    copied.fileName = Path("copy.t6f");
    auto copy = Open(copied);
    ASSERT_TRUE(copy->Load(ZEROLINE_LEVEL)) << copy->GetLastError();
    EXPECT_EQ(copy->GetZeroLine(ZEROLINE_LEVEL).GetPointCount(), stored.GetPointCount());

    auto fromFile = boost::make_shared<VDataSet>();
    ASSERT_TRUE(fromFile->CopyMeasurementsFromBlocks(*Open(trip), Section(200, 700)));
    expectLine(*fromFile);
}

} // namespace
