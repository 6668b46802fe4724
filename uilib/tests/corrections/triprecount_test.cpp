/*
 * Checks the recount of a trip in two stages: turning the texts of the form into corrections, and
 * applying those corrections to a trip file. The texts are read completely before anything is
 * applied, so a bad field throws and leaves both data set and file untouched. A failed save
 * returns false with an error and drops the changes made in memory. Most file tests take the old
 * channel values first, apply the texts, and then compare the saved coordinates, channels and
 * history with them.
 */
#include "uilib/corrections/triprecount.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/corrections/recountcopytrips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The value is given as text and not as a number, so the expected record also fixes its format: an
// offset typed as "0,5" has to appear as "0.50".
std::wstring ZeroRecord(std::int32_t code, const wchar_t* value)
{
    return L"Коррекция нуля \"" + GetParameterTitle(code) + L"\" на " + value + L" (по заданному значению)";
}

std::wstring ScaleRecord(std::int32_t code, const wchar_t* value)
{
    return L"Масштабирование параметра \"" + GetParameterTitle(code) + L"\" на " + value;
}

// The description of the refusal of the texts; empty when they are read.
std::wstring Refusal(const VRecountTexts& texts, bool hasSysCoord)
{
    try
    {
        // Called for its exception alone; the corrections it returns are dropped.
        ReadRecountCorrections(texts, hasSysCoord);
    }
    catch (const VException& e)
    {
        return e.GetDescription();
    }
    return L"";
}

class TripRecountTest : public ::testing::Test
{
protected:
    // Must stay declared before the path: members are initialised in the order of declaration, and
    // the path is built from the folder.
    const VScratchFolder folder;
    const std::filesystem::path path = folder / "trip.t6f";
};

} // namespace

TEST(RecountCorrections, FieldsAtTheirInitialTextsAskForNothing)
{
    VRecountTexts texts;
    texts.rows = {{LEVEL, L"0", L"1"}, {WIDTH, L"0", L"1"}};
    // The system coordinate is passed as present, so its missing value below comes from the
    // unchanged text and not from a missing block.
    const VRecountCorrections none = ReadRecountCorrections(texts, true);
    EXPECT_FALSE(none.moveCoordinates);
    EXPECT_FALSE(none.sysCoord.has_value());
    EXPECT_TRUE(none.parameters.empty());
}

TEST(RecountCorrections, NumbersAreReadFromTheChangedFields)
{
    VRecountTexts texts;
    texts.shift = L"0.0";
    texts.sysCoord = L"-7";
    // A decimal comma and an exponent are both accepted: "0,5" gives 0.5 and "-1e1" gives -10. The
    // WIDTH row is at its neutral texts and is left out, so CURV becomes element 1 of the result.
    texts.rows = {{LEVEL, L"0,5", L"1"}, {WIDTH, L"0", L"1"}, {CURV, L"2", L"-1e1"}};
    const VRecountCorrections read = ReadRecountCorrections(texts, true);
    // "0.0" is not the text "0": the coordinate step runs, moving nothing.
    EXPECT_TRUE(read.moveCoordinates);
    EXPECT_EQ(read.shift, 0.0);
    EXPECT_EQ(read.stretch, 0.0);
    EXPECT_EQ(read.sysCoord, std::optional<std::int32_t>(-7));
    ASSERT_EQ(read.parameters.size(), 2u);
    EXPECT_EQ(read.parameters[0].code, LEVEL);
    EXPECT_EQ(read.parameters[0].offset, std::optional<double>(0.5));
    EXPECT_FALSE(read.parameters[0].scale.has_value());
    EXPECT_EQ(read.parameters[1].code, CURV);
    EXPECT_EQ(read.parameters[1].offset, std::optional<double>(2));
    EXPECT_EQ(read.parameters[1].scale, std::optional<double>(-10));

    // Without the block the system coordinate's text is not read at all.
    texts.sysCoord = L"много";
    // The word would be refused if it were read as a number, so getting through without an
    // exception proves that it was skipped.
    EXPECT_FALSE(ReadRecountCorrections(texts, false).sysCoord.has_value());
}

TEST(RecountCorrections, AFieldThatIsNoNumberIsNamed)
{
    const std::wstring level = GetParameterTitle(LEVEL);
    const struct
    {
        // Filled in the order shift, stretch, system coordinate, rows. Each case has a single
        // field to refuse, so the expected message does not depend on the order of the checks.
        VRecountTexts texts;
        std::wstring refusal;
    } cases[] = {
        {{L"10м", L"0", L"0", {}}, L"Поле \"Сдвиг координат (м)\" должно содержать число: \"10м\""},
        {{L"0", L"", L"0", {}}, L"Поле \"Растяжение (сжатие) (м/км)\" должно содержать число: \"\""},
        {{L"0", L"0", L"3.5", {}}, L"Поле \"Системная координата (сдвиг)\" должно содержать целое число: \"3.5\""},
        {{L"0", L"0", L"0", {{LEVEL, L"a", L"1"}}},
         L"Поле \"Смещение\" параметра \"" + level + L"\" должно содержать число: \"a\""},
        {{L"0", L"0", L"0", {{LEVEL, L"0", L"Да"}}},
         L"Поле \"Масштаб\" параметра \"" + level + L"\" должно содержать число: \"Да\""},
        {{L"0", L"0", L"0", {{GPS_LATITUDE, L"1", L"1"}}},
         L"Параметр не допускает поправок: \"" + GetParameterTitle(GPS_LATITUDE) + L"\""},
    };
    // The system coordinate has to be passed as present, or the text "3.5" would go unread and its
    // case would give no refusal.
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.texts, true), c.refusal);
}

TEST(RecountCorrections, OnlyYesAndNoCellsToggle)
{
    EXPECT_EQ(ToggleYesNoCell(L"Да"), L"Нет");
    EXPECT_EQ(ToggleYesNoCell(L"Нет"), L"Да");
    EXPECT_EQ(ToggleYesNoCell(L"1"), L"1");
    // The match is exact in letter case, so a lower-case word is returned as it came, like the
    // number above.
    EXPECT_EQ(ToggleYesNoCell(L"да"), L"да");
}

TEST_F(TripRecountTest, TheCodesAreTheStoredOnesAndTheSystemCoordinateIsSeen)
{
    WriteRecountTrip(path, false);
    VTripRecount without(VFileName(path.wstring()));
    EXPECT_EQ(without.GetCodes(), (std::set<std::int32_t>{SPEED, KURS, GRADIENT, LEVEL, CURV, WIDTH, PIT_LEFT,
                                                          PIT_RIGHT, RICH_LEFT, RICH_RIGHT}));
    EXPECT_FALSE(without.HasSysCoord());
    WriteRecountTrip(path, true);
    EXPECT_TRUE(VTripRecount(VFileName(path.wstring())).HasSysCoord());
    // A file that does not open offers nothing.
    VTripRecount missing(VFileName((folder / "none.t6f").wstring()));
    // The constructor does not throw for a missing file, so a caller learns of it from the empty
    // set.
    EXPECT_TRUE(missing.GetCodes().empty());
    EXPECT_FALSE(missing.HasSysCoord());
}

TEST_F(TripRecountTest, AShiftMovesEveryCoordinate)
{
    const VSyntheticTrip trip = WriteRecountTrip(path, false);
    VTripRecount recount(VFileName(path.wstring()));
    VRecountTexts texts;
    texts.shift = L"10";
    std::wstring error;
    ASSERT_TRUE(recount.Apply(texts, error)) << error;
    EXPECT_FALSE(recount.GetDataSet()->IsOpen()) << "the file is let go";
    const std::vector<double> moved = ReadTripCoordinates(path);
    ASSERT_EQ(moved.size(), 400u);
    // Frame i lay at 1000 + 0.25 i, so the last one, i = 399, moves from 1099.75 to 1109.75.
    for (std::size_t i = 0; i < moved.size(); ++i)
        ASSERT_NEAR(moved[i], 1010 + 0.25 * double(i), 1e-9) << i;
    EXPECT_TRUE(ReadTripHistory(path).empty()) << "a coordinate correction writes no history";
    EXPECT_EQ(trip.frameCount, 400u);
}

// A metre per kilometre on a step of 0.25 m: frame i moves by i x 0.00025 m.
TEST_F(TripRecountTest, AStretchMovesEachFrameByItsTravelledLength)
{
    WriteRecountTrip(path, false);
    VTripRecount recount(VFileName(path.wstring()));
    VRecountTexts texts;
    texts.stretch = L"1";
    std::wstring error;
    ASSERT_TRUE(recount.Apply(texts, error)) << error;
    const std::vector<double> moved = ReadTripCoordinates(path);
    ASSERT_EQ(moved.size(), 400u);
    // The first frame stays at 1000, and the last one, 99.75 m further on, moves by 0.09975 m to
    // 1099.84975.
    for (std::size_t i = 0; i < moved.size(); ++i)
        ASSERT_NEAR(moved[i], 1000 + 0.25 * double(i) + 0.00025 * double(i), 1e-9) << i;
}

TEST_F(TripRecountTest, AnOffsetAndAScaleGiveTwoRecordsInOrder)
{
    WriteRecountTrip(path, false);
    const std::vector<float> level = ReadTripChannel(path, LEVEL);
    const std::vector<float> width = ReadTripChannel(path, WIDTH);
    VTripRecount recount(VFileName(path.wstring()));
    VRecountTexts texts;
    texts.rows = {{LEVEL, L"2", L"10"}, {WIDTH, L"0,5", L"1"}};
    std::wstring error;
    ASSERT_TRUE(recount.Apply(texts, error)) << error;
    const std::vector<float> newLevel = ReadTripChannel(path, LEVEL);
    const std::vector<float> newWidth = ReadTripChannel(path, WIDTH);
    ASSERT_EQ(newLevel.size(), level.size());
    for (std::size_t i = 0; i < level.size(); ++i)
    {
        // The offset is applied before the scale: a level of 1 becomes (1 + 2) x 10 = 30, where
        // the other order would give 12.
        ASSERT_FLOAT_EQ(newLevel[i], (level[i] + 2) * 10) << i;
        ASSERT_FLOAT_EQ(newWidth[i], width[i] + 0.5f) << i;
    }
    // Two rows give three records, since the scale "1" of WIDTH asks for nothing. The records of
    // one row stay together.
    const std::vector<std::wstring> records = {ZeroRecord(LEVEL, L"2.00"), ScaleRecord(LEVEL, L"10.00"),
                                               ZeroRecord(WIDTH, L"0.50")};
    EXPECT_EQ(ReadTripHistory(path), records);
}

TEST_F(TripRecountTest, TheSystemCoordinateIsShiftedRecordedAndLogged)
{
    WriteRecountTrip(path, true);
    VDebugLogCapture log;
    VTripRecount recount(VFileName(path.wstring()));
    VRecountTexts texts;
    texts.sysCoord = L"3";
    std::wstring error;
    ASSERT_TRUE(recount.Apply(texts, error)) << error;
    VDataSet saved;
    saved.Open(VFileName(path.wstring()), 1);
    ASSERT_TRUE(saved.Load(RA_SYSCOORD));
    // Read as unsigned: the counter starts at 3000000000, which a signed 32-bit number cannot
    // hold.
    const auto& values = saved.GetUlongParameter(RA_SYSCOORD);
    ASSERT_EQ(values.GetCount(), 400u);
    for (std::size_t i = 0; i < values.GetCount(); ++i)
        ASSERT_EQ(values.GetItem(i), 3000000003u + 25u * i) << i;
    EXPECT_EQ(ReadTripHistory(path), std::vector<std::wstring>{L"Коррекция системной координаты МДК на 3"});
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO),
              std::vector<std::wstring>{L"trip.t6f: Коррекция системной координаты МДК на 3"});

    // Unsigned arithmetic: the sum wraps as the counter does.
    VTripRecount again(VFileName(path.wstring()));
    texts.sysCoord = L"2000000000";
    ASSERT_TRUE(again.Apply(texts, error)) << error;
    VDataSet wrapped;
    wrapped.Open(VFileName(path.wstring()), 1);
    ASSERT_TRUE(wrapped.Load(RA_SYSCOORD));
    // 3000000003 + 2000000000 = 5000000003, and less 2^32 = 4294967296 that leaves 705032707.
    // Frame 2 lies 2 x 25 = 50 higher, so the spacing survives the wrap.
    EXPECT_EQ(wrapped.GetUlongParameter(RA_SYSCOORD).GetItem(0), 705032707u);
    EXPECT_EQ(wrapped.GetUlongParameter(RA_SYSCOORD).GetItem(2), 705032757u);
}

TEST_F(TripRecountTest, WithoutTheBlockTheSystemCoordinateTextIsIgnored)
{
    WriteRecountTrip(path, false);
    const std::vector<float> level = ReadTripChannel(path, LEVEL);
    VTripRecount recount(VFileName(path.wstring()));
    VRecountTexts texts;
    texts.sysCoord = L"не число";
    texts.rows = {{LEVEL, L"1", L"1"}};
    std::wstring error;
    ASSERT_TRUE(recount.Apply(texts, error)) << error;
    EXPECT_FLOAT_EQ(ReadTripChannel(path, LEVEL).at(7), level.at(7) + 1);
    EXPECT_EQ(ReadTripHistory(path), std::vector<std::wstring>{ZeroRecord(LEVEL, L"1.00")});
}

// A wrong scale in the last row refuses the whole click: the offsets of the rows above are not
// applied, so that the corrected click applies each of them once.
TEST_F(TripRecountTest, ABadLastFieldAppliesNothingAndTheRetryAppliesOnce)
{
    WriteRecountTrip(path, false);
    const std::string before = ReadBytes(path);
    const std::vector<float> level = ReadTripChannel(path, LEVEL);
    VTripRecount recount(VFileName(path.wstring()));
    VRecountTexts texts;
    texts.shift = L"5";
    texts.rows = {{LEVEL, L"2", L"1"}, {WIDTH, L"0", L"x"}};
    std::wstring error;
    EXPECT_THROW(recount.Apply(texts, error), VSimpleException);
    // These checks show how early the refusal comes: LEVEL has a valid offset and stands before
    // the bad row, yet its channel has not even been loaded.
    EXPECT_TRUE(recount.GetDataSet()->GetChangedCodes().empty());
    EXPECT_FALSE(recount.GetDataSet()->IsLoaded(LEVEL));
    EXPECT_EQ(ReadBytes(path), before);

    texts.rows[1].scale = L"1";
    ASSERT_TRUE(recount.Apply(texts, error)) << error;
    EXPECT_FLOAT_EQ(ReadTripChannel(path, LEVEL).at(100), level.at(100) + 2);
    // 1000 + 5 = 1005. Had the refused attempt left its shift behind, the first frame would be at
    // 1010 and the level 4 higher instead of 2.
    EXPECT_NEAR(ReadTripCoordinates(path).at(0), 1005, 1e-9);
    EXPECT_EQ(ReadTripHistory(path), std::vector<std::wstring>{ZeroRecord(LEVEL, L"2.00")});
}

// A save that fails leaves the file as it was and drops what was applied in memory: the next
// attempt starts from the file.
TEST_F(TripRecountTest, AFailedSaveKeepsTheFileAndTheRetryAppliesOnce)
{
    WriteRecountTrip(path, false);
    const std::string before = ReadBytes(path);
    const std::vector<float> level = ReadTripChannel(path, LEVEL);
    VTripRecount recount(VFileName(path.wstring()));
    VRecountTexts texts;
    texts.rows = {{LEVEL, L"2", L"1"}};
    std::wstring error;
    {
        // Half the size of the trip file, so that the save cannot complete. The limit ends with
        // the block, which lets the retry succeed.
        const VFileSizeLimit full(before.size() / 2);
        EXPECT_FALSE(recount.Apply(texts, error));
    }
    EXPECT_EQ(error, L"Не удалось открыть файл для записи (" + path.wstring() + L")");
    EXPECT_EQ(ReadBytes(path), before);
    // Unlike a successful apply, a failed one leaves the data set open for another attempt. No
    // code may still be marked as changed, or the retry would add the offset of 2 a second time.
    EXPECT_TRUE(recount.GetDataSet()->IsOpen());
    EXPECT_TRUE(recount.GetDataSet()->GetChangedCodes().empty());

    ASSERT_TRUE(recount.Apply(texts, error)) << error;
    EXPECT_FLOAT_EQ(ReadTripChannel(path, LEVEL).at(100), level.at(100) + 2);
    EXPECT_EQ(ReadTripHistory(path), std::vector<std::wstring>{ZeroRecord(LEVEL, L"2.00")});
}
