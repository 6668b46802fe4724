/*
 * Checks the list parameters of a trip: loading from blocks, refusing damaged ones, saving, and
 * index checks. Lists of fixed-size records share one typed suite, which takes block type, sample
 * items and their bytes from a VListForm specialisation, so a new list of that kind needs such a
 * form and an entry in the type list. A second typed suite covers the state of a new list for a
 * wider set of types. The remaining tests handle what is particular to one list, such as flag
 * texts, hinted search, key/value stores and pictures.
 */
#include "calclib/curves/curvelist.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/lists/controlarea.h"
#include "calclib/lists/line.h"
#include "calclib/lists/linemark.h"
#include "calclib/lists/magzazor.h"
#include "calclib/lists/opmark.h"
#include "calclib/lists/per.h"
#include "calclib/lists/perline.h"
#include "calclib/lists/picturelist.h"
#include "calclib/lists/sideway.h"
#include "calclib/lists/spalamarker.h"
#include "calclib/lists/ugon.h"
#include "calclib/lists/uskor.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/plan/planelement.h"
#include "calclib/profile/profilemark.h"
#include "calclib/profile/slope.h"
#include "calclib/profile/uklon.h"
#include "calclib/statistics/prngrareas.h"
#include "calclib/statistics/statdata.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/datafile/statustexts.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Valid frames run from 0 to 999. The samples use 999 as the last frame to keep and 1000 as the
// first to drop.
constexpr std::uint64_t FRAMES = 1000;

// Each list of fixed-size records: its block type, record size, the records a load keeps, their
// stored bytes, and a stored record that the load drops.
template <class L>
struct VListForm;

template <>
struct VListForm<VOpMarkList>
{
    static constexpr std::int32_t TYPE = 21;
    static constexpr std::uint32_t RECORD = 8;
    static std::vector<VOpMark> Items()
    {
        VOpMark bridge{5, {}};
        bridge.flags[1] = true;
        VOpMark all{FRAMES - 1, {}};
        all.flags.fill(true);
        return {bridge, all};
    }
    // Flag 1 is stored as bit 2, hence 0x4. All flags together give 0xFFFD, in which bit 1 stays
    // clear because no flag uses it.
    static std::string Stored() { return Bytes(5u, 0x4u, 999u, 0xFFFDu); }
    static std::string Dropped() { return Bytes(1000u, 0x4u); }
    static bool Same(const VOpMark& a, const VOpMark& b) { return a.frameIndex == b.frameIndex && a.flags == b.flags; }
};

template <>
struct VListForm<VMagZazorList>
{
    static constexpr std::int32_t TYPE = 130;
    static constexpr std::uint32_t RECORD = 8;
    static std::vector<VMagZazor> Items() { return {{0, true, true}, {7, false, true}, {999, true, false}}; }
    // The word holds first in bit 0 and second in bit 1: both give 3, second alone 2 and first
    // alone 1.
    static std::string Stored() { return Bytes(0u, 3u, 7u, 2u, 999u, 1u); }
    static std::string Dropped() { return Bytes(1000u, 3u); }
    static bool Same(const VMagZazor& a, const VMagZazor& b)
    {
        return a.frameIndex == b.frameIndex && a.first == b.first && a.second == b.second;
    }
};

template <>
struct VListForm<VSpalaMarkerList>
{
    static constexpr std::int32_t TYPE = 159;
    static constexpr std::uint32_t RECORD = 8;
    // The value has its top bit set, so a conversion that loses bits or the unsigned type would
    // show up in the comparison.
    static std::vector<VSpalaMarker> Items() { return {{3, 0xDEADBEEF}, {999, 0}}; }
    static std::string Stored() { return Bytes(3u, 0xDEADBEEFu, 999u, 0u); }
    static std::string Dropped() { return Bytes(5000u, 1u); }
    static bool Same(const VSpalaMarker& a, const VSpalaMarker& b)
    {
        return a.frameIndex == b.frameIndex && a.value == b.value;
    }
};

template <>
struct VListForm<VSidewayList>
{
    static constexpr std::int32_t TYPE = 131;
    static constexpr std::uint32_t RECORD = 12;
    // The section starting at 10 stands before the one starting at 0, so this also shows that a
    // plain Load keeps the stored order. The second section ends on the last valid frame, and its
    // negative kind must survive.
    static std::vector<VSideway> Items() { return {{10, 20, 1}, {0, 999, -7}}; }
    static std::string Stored() { return Bytes(10u, 20u, 1, 0u, 999u, -7); }
    // A section of no length, and one that ends at the frame count.
    static std::string Dropped() { return Bytes(30u, 30u, 1, 40u, 1000u, 2); }
    static bool Same(const VSideway& a, const VSideway& b)
    {
        return a.start == b.start && a.end == b.end && a.kind == b.kind;
    }
};

template <>
struct VListForm<VControlAreaList>
{
    static constexpr std::int32_t TYPE = 157;
    static constexpr std::uint32_t RECORD = 128;
    static std::vector<VControlArea> Items()
    {
        // The 20 is the precision, which has no place in the stored bytes. The negative kilometre
        // checks that the 16-bit field is read with its sign.
        return {{-1, 2.5, 3, -4.25, 5, 20, VWayCoord(12, 345.5f), VWayCoord(-3, 0.25f)}};
    }
    static std::string Stored()
    {
        return Bytes(-1, 2.5, 3, -4.25, 5, std::int16_t(12), 345.5f, std::int16_t(-3), 0.25f) + std::string(88, '\0');
    }
    // Control areas are not bound to frames: nothing is dropped.
    static std::string Dropped() { return std::string(); }
    // Exact comparison of the floating-point values is possible because they are copied as bits
    // and never calculated. The precision is checked on the first argument, which is the loaded
    // item.
    static bool Same(const VControlArea& a, const VControlArea& b)
    {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.precision == 20 &&
               a.start == b.start && a.end == b.end;
    }
};

template <class L>
class FixedRecordListTest : public VListFileTest
{
protected:
    using Form = VListForm<L>;

    void WriteStored(const std::string& data)
    {
        // The count comes from the data length, so the header agrees with the data as long as
        // whole records are passed. Tests of a wrong count call WriteRaw themselves.
        WriteRaw(Form::TYPE, static_cast<std::uint32_t>(data.size() / Form::RECORD), Form::RECORD, data);
    }

    void ExpectItems(const L& list)
    {
        const auto expected = Form::Items();
        // The count is asserted before the loop, since GetItem throws for an index the list does
        // not have. The ASSERT leaves this helper and not the calling test.
        ASSERT_EQ(list.GetCount(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(Form::Same(list.GetItem(i), expected[i])) << i;
    }

    void ExpectNotLoaded(const L& list, const std::wstring& status)
    {
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 0u);
        // A refused load must not leave the frame count behind either, or the list would look half
        // loaded.
        EXPECT_EQ(list.GetFrameCount(), 0u);
        EXPECT_EQ(list.GetStatus(), status);
    }
};

using FixedRecordLists =
    ::testing::Types<VOpMarkList, VMagZazorList, VSpalaMarkerList, VSidewayList, VControlAreaList>;
// The suite is a template, so its tests reach inherited members through this-> and the form
// through TestFixture; plain names would not be looked up in the dependent base.
TYPED_TEST_SUITE(FixedRecordListTest, FixedRecordLists);

TYPED_TEST(FixedRecordListTest, NewListIsEmptyAndRefusesEveryIndex)
{
    TypeParam list;
    this->ExpectNotLoaded(list, L"Загрузка не производилась");
    EXPECT_THROW(list.GetItem(0), std::out_of_range);
    // Refusing to save here keeps a list that was not read from deleting or replacing a block in
    // the file.
    EXPECT_FALSE(list.Save(this->file, TestFixture::Form::TYPE));
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_FALSE(this->HasBlock(TestFixture::Form::TYPE));
}

TYPED_TEST(FixedRecordListTest, RoundTripsByteForByte)
{
    using Form = typename TestFixture::Form;
    // The records to drop follow the ones to keep, so the block holds more than the list will. For
    // control areas the second part is empty.
    this->WriteStored(Form::Stored() + Form::Dropped());
    TypeParam list;
    ASSERT_TRUE(list.Load(this->file, Form::TYPE, FRAMES));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_EQ(list.GetFrameCount(), FRAMES);
    this->ExpectItems(list);
    EXPECT_THROW(list.GetItem(list.GetCount()), std::out_of_range);
    // A refused index must leave the items as they were.
    this->ExpectItems(list);

    ASSERT_TRUE(list.Save(this->file, Form::TYPE));
    EXPECT_EQ(list.GetStatus(), L"");
    // The save writes what the list holds, so the dropped records are gone from the file. For
    // VOpMarkList, 24 bytes were read and 16 are written back.
    EXPECT_EQ(this->StoredBytes(Form::TYPE), Form::Stored());
    VDataBlock block;
    ASSERT_TRUE(block.Load(this->file, Form::TYPE, true));
    EXPECT_EQ(block.GetRecordSize(), Form::RECORD);
    EXPECT_EQ(block.GetRecordCount(), Form::Items().size());

    TypeParam again;
    ASSERT_TRUE(again.Load(this->file, Form::TYPE, FRAMES));
    this->ExpectItems(again);
}

TYPED_TEST(FixedRecordListTest, LoadedListIsNotReadAgain)
{
    using Form = typename TestFixture::Form;
    this->WriteStored(Form::Stored());
    TypeParam list;
    ASSERT_TRUE(list.Load(this->file, Form::TYPE, FRAMES));
    // One record of three bytes fits none of these lists and would be refused if read. The load
    // still succeeds and the items stay, which shows that a loaded list does not go back to the
    // file.
    this->WriteRaw(Form::TYPE, 1, 3, "abc");
    EXPECT_TRUE(list.Load(this->file, Form::TYPE, FRAMES));
    this->ExpectItems(list);
}

TYPED_TEST(FixedRecordListTest, DamagedBlocksLeaveTheListEmptyAndNotLoaded)
{
    using Form = typename TestFixture::Form;
    const std::string stored = Form::Stored();
    const auto count = static_cast<std::uint32_t>(stored.size() / Form::RECORD);
    // record size, count and data that do not agree; the last claims far more than it holds
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>> damaged = {
        {count, Form::RECORD * 2, stored},
        {count + 1, Form::RECORD, stored},
        {count, Form::RECORD, stored.substr(0, stored.size() - 1)},
        {count, 0, stored},
        {0xFFFFFFFF, Form::RECORD, stored},
    };
    // For VOpMarkList, with 16 stored bytes, the headers claim 2 records of 16, 3 of 8, 2 of 8
    // over 15 bytes, 2 of no size, and 4294967295 of 8. The status is the same for each.
    for (const auto& [records, size, data] : damaged)
    {
        this->WriteRaw(Form::TYPE, records, size, data);
        TypeParam list;
        EXPECT_FALSE(list.Load(this->file, Form::TYPE, FRAMES));
        this->ExpectNotLoaded(list, L"Некорректная версия или размер записи");
    }

    TypeParam list;
    // None of the forms uses this block type, so nothing is found. That has a status of its own,
    // apart from a damaged block.
    const std::int32_t missing = 300;
    EXPECT_FALSE(list.Load(this->file, missing, FRAMES));
    this->ExpectNotLoaded(list, statustext::MISSING_BLOCK);
    // a failed load is tried again
    this->WriteStored(stored);
    ASSERT_TRUE(list.Load(this->file, Form::TYPE, FRAMES));
    this->ExpectItems(list);
}

TYPED_TEST(FixedRecordListTest, EmptyLoadedListRemovesItsBlock)
{
    using Form = typename TestFixture::Form;
    this->WriteStored(Form::Stored());
    TypeParam list;
    ASSERT_TRUE(list.Load(this->file, Form::TYPE, FRAMES));
    list.Clear();
    // Clear removes the items but keeps the loaded state, and that state is what allows the save
    // to delete the block. Unload, further down, resets both.
    EXPECT_TRUE(list.IsLoaded());
    ASSERT_TRUE(list.Save(this->file, Form::TYPE));
    EXPECT_FALSE(this->HasBlock(Form::TYPE));
    // With the block already gone, saving an empty list again still counts as success.
    EXPECT_TRUE(list.Save(this->file, Form::TYPE));
    EXPECT_EQ(list.GetStatus(), L"");
    list.Unload();
    this->ExpectNotLoaded(list, L"Загрузка не производилась");
}

// Every list parameter of a trip, those filled from blocks and those computed.
template <class L>
class EveryListTest : public ::testing::Test
{
protected:
    using Item = std::remove_cvref_t<decltype(std::declval<const L&>().GetItem(0))>;
};

using EveryList =
    ::testing::Types<VOpMarkList, VMagZazorList, VZazorList, VUgonList, VSpalaMarkerList, VCurveList, VLineList,
                     VLineMarkList, VProfileMarkList, VSidewayList, VControlAreaList, VSlopeList, VStatList,
                     VPlanElemList, VPrNgrAreas, VPictureList, VRaRailgapList, VUklonList, VPerKuzList, VPerTelList,
                     VPerLineList, VUskorList>;
TYPED_TEST_SUITE(EveryListTest, EveryList);

TYPED_TEST(EveryListTest, StartsNotLoadedAndRefusesTheIndexOfItsCount)
{
    TypeParam list;
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetFrameCount(), 0u);
    EXPECT_THROW(list.GetItem(0), std::out_of_range);

    // Items can be added without a load. The count grows to 2, but the list still reports that it
    // is not loaded, as the last line of the test checks.
    list.Add(typename TestFixture::Item{});
    list.Add(typename TestFixture::Item{});
    // reached through the interface every parameter shares
    const VParameterProto<typename TestFixture::Item>& parameter = list;
    // Index 2 is the first one past two items, where an off-by-one in the bounds check would show.
    EXPECT_THROW(list.GetItem(2), std::out_of_range);
    EXPECT_THROW(parameter.GetItem(2), std::out_of_range);
    EXPECT_EQ(parameter.GetCount(), 2u);
    // Equal addresses prove that both ways in reach the same stored item and not a copy.
    EXPECT_EQ(&parameter.GetItem(1), &list.GetItem(1));
    EXPECT_FALSE(list.IsLoaded());
}

TEST(OpMark, TextsAndKindsFollowTheFlags)
{
    const struct
    {
        std::vector<std::size_t> flags;
        std::wstring text;
        std::wstring shortText;
        int kind;
        std::vector<int> kinds;
    } cases[] = {
        {{}, L"", L"", 11, {11}},
        {{0}, L"", L"", 11, {11}},
        {{1, 5}, L"мост,пикет", L"мп", 1, {1, 6}},
        {{5, 6}, L"км столб,пикет", L"кп", 5, {5, 6}},
        {{11}, L"остряк левый (ппр)", L"оп лв.", 12, {12}},
        {{14, 9}, L"крестовина левая (ппр),накладка правая (ппр)", L"х лв.н пр.", 9, {9, 15}},
        {{2, 3, 4, 7, 8, 10, 12, 13}, L"радар,разд. пункт,стрелка,остряк левый,остряк правый,крестовина правая (ппр),"
                                      L"остряк правый (ппр),накладка левая (ппр)",
         L"рвсо лв.о пр.х пр.оп пр.н лв.", 2, {2, 3, 4, 7, 8, 10, 13, 14}},
    };
    for (const auto& c : cases)
    {
        // The flags are set in the order the case lists them. The last but one sets 14 before 9
        // and still expects the codes 9 and 15, so the result depends on the flags and not on the
        // order of setting.
        VOpMark mark;
        for (std::size_t flag : c.flags)
            mark.flags[flag] = true;
        EXPECT_EQ(mark.GetObjectText(), c.text);
        EXPECT_EQ(mark.GetShortText(), c.shortText);
        // In these cases the single code is the smallest of the list. Codes are not flag numbers:
        // flag 5 gives 6, flag 11 gives 12, and 11 itself stands for a mark with no flag or with
        // flag 0 alone.
        EXPECT_EQ(mark.GetKindCode(), c.kind);
        EXPECT_EQ(mark.GetKindCodes(), c.kinds);
    }
}

TEST(OpMark, FileWordKeepsEveryFlagAndIgnoresBitOne)
{
    // Going through every flag by itself shows that no two share a bit; a shared bit would bring
    // back more than the one flag set.
    for (std::size_t flag = 0; flag < VOpMark::FLAG_COUNT; ++flag)
    {
        VOpMark mark;
        mark.flags[flag] = true;
        VOpMark back;
        back.SetFileWord(mark.GetFileWord());
        EXPECT_EQ(back.flags, mark.flags) << flag;
        EXPECT_NE(mark.GetFileWord() & 0x2u, 0x2u);
    }
    VOpMark picket;
    // Bit 7 must give flag 5, though flag 1 sits in bit 2, so a flag cannot be found by shifting
    // the bit position by a constant.
    picket.SetFileWord(1u << 7);
    EXPECT_TRUE(picket.flags[5]);
    VOpMark none;
    // Bit 1 and the upper 16 bits are set on reading and must not turn into flags, so the word
    // written back is 0.
    none.SetFileWord(0x2u | 0xFFFF0000u);
    EXPECT_EQ(none.GetFileWord(), 0u);
}

TEST(MagZazor, MarkCodeOfTheFlags)
{
    // The second flag contributes 0x2000 and the first 0x4000, which together make 0x6000.
    EXPECT_EQ((VMagZazor{0, true, true}.GetMarkCode()), 0x6000);
    EXPECT_EQ((VMagZazor{0, false, true}.GetMarkCode()), 0x2000);
    EXPECT_EQ((VMagZazor{0, false, false}.GetMarkCode()), 0);
}

class ListTest : public VListFileTest
{
};

TEST_F(ListTest, FindByIndexOnSortedRecords)
{
    VSpalaMarkerList list;
    EXPECT_EQ(list.FindByIndex(0), -1);
    // The search relies on records sorted by frame, so they are added in rising order. Frame 4 is
    // there twice, and the search must return the first of the pair, position 1.
    for (std::uint64_t frame : {2u, 4u, 4u, 9u})
        list.Add(VSpalaMarker{frame, 0});
    EXPECT_EQ(list.FindByIndex(4), 1);
    EXPECT_EQ(list.FindByIndex(9), 3);
    EXPECT_EQ(list.FindByIndex(3), -1);
    EXPECT_EQ(list.FindByIndex(10), -1);
}

// The search from the hint a frame loop keeps: frames rising one by one, over a long gap (where
// the hint falls behind by more than its steps), going back, and a hint past the records.
TEST_F(ListTest, FindByIndexFromAHintFindsWhatTheSearchFinds)
{
    VSpalaMarkerList list;
    // The hint belongs to the caller and is updated by each call, so every step below starts from
    // where the one before it ended.
    std::size_t hint = 0;
    EXPECT_EQ(list.FindByIndex(0, hint), -1);
    EXPECT_EQ(hint, 0u);
    for (std::uint64_t frame : {2u, 4u, 4u, 5u, 6u, 7u, 8u, 9u, 30u})
        list.Add(VSpalaMarker{frame, 0});
    // Frame, then the position found (-1: none) and the hint left.
    const struct
    {
        std::uint64_t frame;
        std::int64_t found;
        std::size_t hint;
    } steps[] = {{0, -1, 0}, {1, -1, 0}, {2, 0, 0}, {3, -1, 1}, {4, 1, 1}, {5, 3, 3}, {29, -1, 8},
                 {30, 8, 8}, {31, -1, 9}, {4, 1, 1}, {1, -1, 0}, {8, 6, 6}, {9, 7, 7}};
    for (const auto& step : steps)
    {
        EXPECT_EQ(list.FindByIndex(step.frame, hint), step.found) << step.frame;
        // The hint ends at the first record whose frame is not below the one sought, whether or
        // not it matches. Frame 3 leaves 1, the position of the first 4, and frame 31 leaves 9,
        // the record count.
        EXPECT_EQ(hint, step.hint) << step.frame;
    }
    // A hint far beyond the nine records must be brought back into range rather than used as an
    // index.
    hint = 100;
    EXPECT_EQ(list.FindByIndex(9, hint), 7);
    EXPECT_EQ(hint, 7u);
}

TEST_F(ListTest, SidewaysSortByStartAndKnowTheirCrossovers)
{
    WriteRaw(131, 2, 12, Bytes(50u, 60u, 1, 10u, 20u, 2));
    VSidewayList list;
    // LoadSorted reorders by start, unlike the plain Load used in the typed suite: the section
    // from 10 to 20 comes first although it is stored second.
    ASSERT_TRUE(list.LoadSorted(file, 131, FRAMES));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(0).start, 10u);
    EXPECT_TRUE(list.IsOnCrossover(50));
    // Both ends of a section belong to it. Frame 15 below is inside a section too, but one of kind
    // 2, which does not count as a crossover.
    EXPECT_TRUE(list.IsOnCrossover(60));
    EXPECT_FALSE(list.IsOnCrossover(61));
    EXPECT_FALSE(list.IsOnCrossover(15));
}

TEST_F(ListTest, UgonListsComeBackSortedWithTheirCorruptFlags)
{
    // Plain 8-byte records, a frame and a float, with no room for the corrupt flag, so loaded
    // records start with it false. Frame 2000 is past the frame count and is dropped.
    WriteRaw(19, 3, 8, Bytes(30u, 1.5f, 10u, -2.0f, 2000u, 7.0f));
    VUgonList list;
    ASSERT_TRUE(list.LoadSorted(file, 19, FRAMES));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(0).frameIndex, 10u);
    EXPECT_EQ(list.GetItem(0).value, -2.0f);
    EXPECT_FALSE(list.GetItem(0).corrupt);
    list.GetItem(1).corrupt = true;
    // Frame 5 is added last but must be record 0 in the saved store, ahead of 10 and 30.
    list.Add(VUgon{5, 0.25f, false});
    ASSERT_TRUE(list.Save(file, 19));

    // The save replaces the plain records by a key/value store with one key per field, which can
    // carry the corrupt flag. Record 2 is frame 30, the one marked above.
    VMultiData store;
    ASSERT_TRUE(store.Load(file, 19));
    EXPECT_EQ(store.GetRecCount(), 3);
    EXPECT_EQ(store.GetInt(L"0.index", -1), 5);
    EXPECT_EQ(store.GetDouble(L"2.value", 0), 1.5);
    EXPECT_EQ(store.GetInt(L"2.corrupt", -1), 1);

    VUgonList again;
    // The same Load reads this second form as well. It is called without sorting here, so the
    // rising order comes from the file.
    ASSERT_TRUE(again.Load(file, 19, FRAMES));
    ASSERT_EQ(again.GetCount(), 3u);
    const std::uint64_t frames[] = {5, 10, 30};
    const bool corrupt[] = {false, false, true};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(again.GetItem(i).frameIndex, frames[i]);
        EXPECT_EQ(again.GetItem(i).corrupt, corrupt[i]);
    }
}

TEST_F(ListTest, UgonStoreWhoseCountDoesNotFitIsRefused)
{
    VUgon unread;
    // A default record is marked corrupt and has the largest possible frame, so it cannot pass for
    // a reading of frame 0.
    EXPECT_EQ(unread.frameIndex, std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(unread.corrupt);

    VMultiData store;
    store.SetInt(L"0.index", 1);
    // The store claims 10^12 records and holds a single key. The count has to be refused as a
    // whole, with not even record 0 kept.
    store.SetRecCount(1'000'000'000'000);
    ASSERT_TRUE(store.Save(file, 20));
    VUgonList list;
    EXPECT_FALSE(list.Load(file, 20, FRAMES));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");

    // a key/value block cut short
    std::string bytes = StoredBytes(20);
    // The last argument sets the flag of key/value blocks, so the half block is taken for a store
    // and fails while being parsed, not for its record size.
    WriteRaw(20, 3, 0, bytes.substr(0, bytes.size() / 2), true);
    EXPECT_FALSE(list.Load(file, 20, FRAMES));
    EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
}

VPicture Picture(std::int32_t frame, std::string bytes, std::wstring format)
{
    VPicture picture;
    picture.frameIndex = frame;
    picture.sourceType = 7;
    // The id follows from the frame, which lets a test tell which picture it got back: frame 3 has
    // id 30.
    picture.id = frame * 10;
    picture.image.assign(bytes.begin(), bytes.end());
    picture.name = std::move(format);
    return picture;
}

TEST_F(ListTest, PicturesWithBytesRoundTrip)
{
    VPictureList list;
    list.Add(Picture(1, "\x89PNG", L"image/png"));
    // A picture without bytes is left out of the saved block, so two of the three are written and
    // the third comes back at position 1.
    list.Add(Picture(2, "", L"image/png"));
    list.Add(Picture(3, "jpeg", L""));
    // This list was filled by hand and not loaded, yet it saves, unlike the fixed-record lists
    // above.
    ASSERT_TRUE(list.Save(file, 228));
    const std::string stored = StoredBytes(228);
    // record: tag, frame, DPP, type, then the tagged format, time and bytes
    EXPECT_EQ(stored.substr(0, 16), Bytes(0xABECAE06u, 1, 10, 7));
    // The 9 is the length of "image/png", stored after the tag of the format text.
    EXPECT_EQ(stored.substr(16, 8), Bytes(0xABECAE13u, 9u));
    // GetDataSize counts all three pictures, so the size of the one without bytes is taken off
    // before comparing with the block.
    EXPECT_EQ(stored.size(), list.GetDataSize() - TaggedPictureSize(list.GetItem(1)));
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 228, true));
    EXPECT_EQ(block.GetRecordCount(), 2u);

    VPictureList again;
    ASSERT_TRUE(again.Load(file, 228));
    ASSERT_EQ(again.GetCount(), 2u);
    EXPECT_EQ(again.GetItem(0).image, list.GetItem(0).image);
    EXPECT_EQ(again.GetItem(1).frameIndex, 3);
    EXPECT_EQ(again.GetItem(1).name, L"");
    EXPECT_EQ(again.GetItem(1).id, 30);

    VPictureList empty;
    // Saving an empty picture list removes the block even though this list was never loaded.
    ASSERT_TRUE(empty.Save(file, 228));
    EXPECT_FALSE(HasBlock(228));
}

TEST_F(ListTest, DamagedPictureBlocksAreRefusedWhole)
{
    VPictureList list;
    list.Add(Picture(1, "abc", L"image/png"));
    list.Add(Picture(2, "def", L"image/png"));
    ASSERT_TRUE(list.Save(file, 228));
    const std::string stored = StoredBytes(228);
    const std::vector<std::pair<std::uint32_t, std::string>> damaged = {
        {2, stored.substr(0, stored.size() - 1)},
        {3, stored},
        {0xFFFFFFFF, stored},
        {2, std::string(stored.size(), '\xFF')},
    };
    // The cases are a last picture short by one byte, a third picture that is not there, a huge
    // count, and data without valid tags. In the first two the earlier pictures are whole, but the
    // list must still end up empty.
    for (const auto& [count, data] : damaged)
    {
        WriteRaw(228, count, 0, data);
        VPictureList read;
        EXPECT_FALSE(read.Load(file, 228));
        EXPECT_FALSE(read.IsLoaded());
        EXPECT_EQ(read.GetCount(), 0u);
        EXPECT_EQ(read.GetStatus(), L"Некорректная запись в файле");
    }
}

TEST_F(ListTest, LineMarksRoundTripAndRefuseOtherKinds)
{
    VTemplateParameter<double> coordinates;
    // The load takes the frame count from the coordinates, so their values do not matter here.
    // With 1000 of them, the mark at frame 1000 is dropped.
    coordinates.Create(FRAMES, 0, 0.0);
    const std::string stored = Bytes(3u, 3) + std::string(56, '\0') + Bytes(999u, 3) + std::string(56, '\0');
    const std::string past = Bytes(1000u, 3) + std::string(56, '\0');
    WriteVersioned(22, 2, 3, 64, stored + past);

    VLineMarkList list;
    // Records of 64 bytes carry frame numbers directly, so this load works without the a-priori
    // information.
    ASSERT_TRUE(list.Load(file, 22, coordinates));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(1).frameIndex, 999u);
    ASSERT_TRUE(list.Save(file, 22));
    EXPECT_EQ(StoredBytes(22), stored);

    // The second value of the record is its kind. Marks written above carry 3, and a record with 1
    // makes the whole load fail instead of being skipped.
    WriteVersioned(22, 2, 1, 64, Bytes(3u, 1) + std::string(56, '\0'));
    VLineMarkList other;
    EXPECT_FALSE(other.Load(file, 22, coordinates));
    EXPECT_FALSE(other.IsLoaded());
    EXPECT_EQ(other.GetCount(), 0u);
    EXPECT_EQ(other.GetStatus(), L"Некорректная запись в файле");
}

} // namespace
