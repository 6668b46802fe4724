/*
 * Drives a list of analysed oversteps through its whole life: filled from detected oversteps,
 * corrected and restored, written to a numbered block of a file and read back. A correction leaves
 * the detected entry in the list under number in row -1 and puts a copy with number 0 in force, so
 * the full list and the visible one differ in size. Entries are found by a hash of their
 * description, which equal oversteps share. Blocks come from the list's own save, from hand-filled
 * key/value stores or from raw bytes, and what loads is compared by rows, by text dumps or by a
 * digest of the bytes.
 */
#include "calclib/oversteps/overstepanalysislist.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/lists/listfiletest.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The one block number that saving, loading and raw writes share here, so each write replaces what
// the step before it left in the file.
constexpr std::int32_t BLOCK = 210;
constexpr const wchar_t* GN515 = L"ГН-515";

// A detected overstep of the type at a way coordinate (the absolute one 1000 m per km).
class VDetected : public VBasicOverstep
{
public:
    // The coordinate is kept in two forms that must agree: 12 km 500 m becomes VWayCoord(12, 500)
    // and 12 * 1000 + 500 = 12500. Start and end fall on the centre, although the length is 5.
    VDetected(std::uint32_t code, std::int32_t km, float m, double amplitude = 10)
    {
        type = code;
        wayCoord = VWayCoord(km, m);
        start = end = absCoord = km * 1000.0 + m;
        value = amplitude;
        length = 5;
        degree = 2;
    }
};

boost::shared_ptr<VBasicOverstep> Detected(std::uint32_t code, std::int32_t km, float m, double amplitude = 10)
{
    return boost::make_shared<VDetected>(code, km, m, amplitude);
}

// Stored entries of one hash at one place: the numbers in row given, the value telling them apart.
void PutEntries(VMultiData& store, std::uint64_t hash, const std::vector<int>& numbers)
{
    // Read before the loop, because the new indices continue from the entries already stored; the
    // count itself moves only after the loop. On a new store the values are therefore 0, 1, 2 and
    // so on, and a value met after loading names the entry it came from.
    const std::int64_t first = store.GetRecCount();
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        const std::uint64_t index = static_cast<std::uint64_t>(first) + i;
        store.SetInt(MakeMultiDataKey(L"", index, L"hash"), static_cast<std::int64_t>(hash));
        store.SetInt(MakeMultiDataKey(L"", index, L"number_in_row"), numbers[i]);
        store.SetDouble(MakeMultiDataKey(L"", index, L"value"), static_cast<double>(index));
        store.SetDouble(MakeMultiDataKey(L"", index, L"absCoord"), 500);
    }
    store.SetRecCount(first + static_cast<std::int64_t>(numbers.size()));
}

// The numbers in row and values of the entries, in list order.
std::vector<std::pair<int, double>> Rows(const std::vector<VOverstepAnalysisList::VEntry>& entries)
{
    // Pairs compare by number first and by value second, so a plain sort of the rows gives one
    // fixed order even where the list promises none.
    std::vector<std::pair<int, double>> rows;
    for (const auto& entry : entries)
        rows.emplace_back(entry->GetNumberInRow(), entry->GetValue());
    return rows;
}

using VRows = std::vector<std::pair<int, double>>;

// The file object comes from the base fixture. Reload reads it into a new list each time, while
// Corrected builds the list in memory and writes nothing.
class OverstepAnalysisListTest : public VListFileTest
{
protected:
    // The list of the block as it is in the file now.
    VOverstepAnalysisList Reload()
    {
        VOverstepAnalysisList list;
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns a list. A failed load is reported and the test goes on with the
        // list as it is.
        EXPECT_TRUE(list.Load(file, BLOCK, 0)) << list.GetStatus();
        return list;
    }

    // Three detected oversteps; the one at 12 km 300 m corrected by removal.
    VOverstepAnalysisList Corrected()
    {
        // Stays in scope until the list is returned, so the entries are both made and corrected
        // under ГН-515.
        const VNormOptions options(GN515);
        VOverstepAnalysisList list;
        // Given out of order on purpose. The coordinates are 12500, 12300 and 13020, and the list
        // sorts them, so the visible entry 0 corrected below is the one of code 2 at 12300.
        list.Assign({Detected(1, 12, 500), Detected(2, 12, 300), Detected(5, 13, 20)});
        std::wstring log;
        // An empty text means success. The corrected overstep now counts twice, as original and as
        // copy, which makes four entries of which three are visible.
        EXPECT_EQ(list.ApplyCorrection(list.GetVisible()[0]->GetHash(), log, 1, 2, 3), L"");
        return list;
    }
};

} // namespace

// Loading keeps the entry of the highest number as 0 and the one of the lowest as -1, and drops
// what lies between. For {0, -1, -2} the values are 0, 1, 2: value 0 stays in force, value 2
// becomes the original and value 1 is gone. A lone entry becomes 0 whatever its number was.
TEST_F(OverstepAnalysisListTest, LoadKeepsWhatCorrectionsLeft)
{
    struct VCase
    {
        const char* what;
        std::vector<int> numbers;
        VRows kept;
        std::size_t shown;
    };
    // In {4, -2} the numbers are neither 0 nor -1, yet their order still decides: 4 is the higher,
    // so value 0 is shown and value 1 goes to -1. Only when numbers repeat, as in the last case,
    // do all four entries stay.
    const std::vector<VCase> cases = {
        {"a single overstep", {-3}, {{0, 0}}, 1},
        {"an original and its copy", {-1, 0}, {{-1, 0}, {0, 1}}, 1},
        {"two of other numbers", {4, -2}, {{-1, 1}, {0, 0}}, 1},
        {"a chain of two corrections", {0, -1, -2}, {{-1, 2}, {0, 0}}, 1},
        {"distinct oversteps of one description, both corrected", {0, -1, 0, -1}, {{-1, 1}, {-1, 3}, {0, 0}, {0, 2}}, 2},
    };
    for (const VCase& c : cases)
    {
        VMultiData store;
        PutEntries(store, 0x1234, c.numbers);
        ASSERT_TRUE(store.Save(file, BLOCK));
        // The log keeps growing from case to case, so the count before loading is subtracted
        // afterwards. The text sought is the stored hash 0x1234 in sixteen digits.
        const std::size_t warnings = CountLogged(L"0x0000000000001234");
        const VOverstepAnalysisList list = Reload();
        VRows rows = Rows(list.GetEntries());
        // Entries of one place and number keep no order among themselves.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.kept) << c.what;
        EXPECT_EQ(list.GetVisible().size(), c.shown) << c.what;
        // Just one warning for the whole group of four entries, and none for the cases that come
        // down to a single overstep.
        EXPECT_EQ(CountLogged(L"0x0000000000001234") - warnings, c.shown == 2 ? 1u : 0u) << c.what;
    }
}

TEST_F(OverstepAnalysisListTest, DamagedBlocksLoadNothing)
{
    // Two records of the older block, the second one before the first.
    std::string record(VOverstepAnalysis::RECORD_SIZE, '\0');
    // Two bytes are one UTF-16 letter, copied without its terminator; the rest of the record is
    // already zero. It is done before the record is duplicated, so both records carry the
    // description.
    std::memcpy(record.data() + 64, u"Ш", 2);
    std::string before = record;
    const std::array<double, 2> centres = {12346, 12345};
    // The centre is the double at the very start of a record. The two records differ in nothing
    // else, so the order after loading can come only from this number.
    std::memcpy(record.data(), &centres[0], sizeof(double));
    std::memcpy(before.data(), &centres[1], sizeof(double));
    WriteRaw(BLOCK, 2, 2048, record + before);
    const VOverstepAnalysisList older = Reload();
    ASSERT_EQ(older.GetVisible().size(), 2u);
    // 12345 was written second and stands first: loading sorts the older block too.
    EXPECT_EQ(older.GetEntries()[0]->GetAbsCoord(), 12345);
    EXPECT_EQ(older.GetEntries()[1]->GetStoredDescription(), L"Ш");

    VMultiData claims;
    // A count of 2^40 over a store that holds a single key. Loading has to refuse it by comparing
    // it with what is stored, before it tries to make that many entries.
    claims.SetRecCount(1ll << 40);
    claims.SetInt(L"0.hash", 7);
    std::string cut;
    {
        VDataBlock block;
        VMultiData one;
        PutEntries(one, 7, {0});
        ASSERT_TRUE(one.Serialize(block, BLOCK, 0));
        // One entry gives four keys and the count a fifth, so the 5 passed to WriteRaw further
        // down agrees with the data. Only the three missing bytes are wrong, and the end is met in
        // the middle of the last item.
        cut.assign(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize() - 3);
    }
    struct VCase
    {
        const char* what;
        std::function<void()> write;
        std::wstring status;
    };
    // Each case breaks one thing. Four records of 1024 bytes fill exactly the space of two of
    // 2048, so there the record size alone is wrong; counts 3 and 1 over the same bytes are off by
    // one record either way.
    const std::vector<VCase> cases = {
        {"record size 1024", [&] { WriteRaw(BLOCK, 4, 1024, record + record); }, L"Некорректная версия или размер записи"},
        {"count beyond the data", [&] { WriteRaw(BLOCK, 3, 2048, record + record); },
         L"Некорректная версия или размер записи"},
        {"data beyond the count", [&] { WriteRaw(BLOCK, 1, 2048, record + record); },
         L"Некорректная версия или размер записи"},
        {"a count beyond the store", [&] { ASSERT_TRUE(claims.Save(file, BLOCK)); }, L"Некорректная запись в файле"},
        {"a store cut short", [&] { WriteRaw(BLOCK, 5, 0, cut, true); }, L"Неожиданный конец блока"},
    };
    for (const VCase& c : cases)
    {
        // The write is held back until here because all cases share one block. An ASSERT inside
        // the lambda leaves only the lambda, so the checks below run even when the write failed.
        c.write();
        VOverstepAnalysisList list;
        EXPECT_FALSE(list.Load(file, BLOCK, 0)) << c.what;
        EXPECT_EQ(list.GetStatus(), c.status) << c.what;
        EXPECT_FALSE(list.IsLoaded()) << c.what;
        EXPECT_TRUE(list.GetEntries().empty()) << c.what;
    }
    VOverstepAnalysisList store;
    // The same count is refused without a file too, so the check belongs to reading the store and
    // not only to reading the block.
    EXPECT_FALSE(store.LoadFromStore(claims));
    EXPECT_TRUE(store.GetEntries().empty());
}

TEST_F(OverstepAnalysisListTest, BlockReadsAsThroughAStore)
{
    // The block is read straight into the entries; what a store would keep of it is the measure.
    // Two oversteps; then keys the entries do not take (an index with a leading zero, an unknown
    // field, an index beyond the count), a hash of another type, and the data of a second store
    // that repeats keys of the first.
    const VNormOptions options(GN515);
    VMultiData first;
    VOverstepAnalysis(Detected(1, 12, 500)).Save(first, 0, L"");
    VOverstepAnalysis(Detected(2, 12, 300)).Save(first, 1, L"");
    first.SetRecCount(2);
    first.SetDouble(L"01.value", 9);
    first.SetDouble(L"1.unknown", 9);
    first.SetDouble(L"2.value", 9);
    // Index 1 is the overstep at 12 km 300 m. Its hash was saved as an integer and is now text, so
    // it cannot be taken as stored.
    first.SetString(L"1.hash", L"7");
    VMultiData repeated;
    repeated.SetDouble(L"0.value", 99);
    repeated.SetInt(L"recCount", 5);
    std::string data;
    std::uint32_t count = 0;
    // Both stores go into one block as a single run of bytes, and the block's record count is the
    // sum of the two. The repeated keys thus come after those they repeat.
    for (const VMultiData* store : {&first, &repeated})
    {
        VDataBlock part;
        ASSERT_TRUE(store->Serialize(part, BLOCK, 0));
        data.append(reinterpret_cast<const char*>(part.GetData()), part.GetDataSize());
        count += static_cast<std::uint32_t>(part.GetRecordCount());
    }
    WriteRaw(BLOCK, count, 0, data, true);
    const VOverstepAnalysisList direct = Reload();

    VDataBlock block;
    ASSERT_TRUE(block.Load(file, BLOCK, true));
    VMultiData kept;
    ASSERT_TRUE(kept.Deserialize(block));
    VOverstepAnalysisList throughStore;
    ASSERT_TRUE(throughStore.LoadFromStore(kept));
    // Put in order before the comparison, because the dumps at the end match only if both lists
    // hold their entries in the same sequence.
    throughStore.Sort();
    ASSERT_EQ(direct.GetEntries().size(), 2u);
    // Entry 1 after sorting is the overstep at 12500, stored under index 0. Its value is 10 and
    // not the later 99, so the first of two equal keys wins; the size of 2 says the same of the
    // repeated count 5.
    EXPECT_EQ(direct.GetEntries()[1]->GetValue(), 10);
    // Sorting brings the overstep with the text hash to the front. Its hash is worked out again
    // from the description and does not come out as 7.
    EXPECT_EQ(direct.GetEntries()[0]->GetHash(), OverstepIdentityHash(direct.GetEntries()[0]->GetDescription()));
    VMultiData directForm;
    VMultiData storeForm;
    direct.SaveToStore(directForm);
    throughStore.SaveToStore(storeForm);
    EXPECT_EQ(directForm.Dump(L"", 0, VMultiData::DUMP_TEXT, false),
              storeForm.Dump(L"", 0, VMultiData::DUMP_TEXT, false));
}

TEST_F(OverstepAnalysisListTest, SavedListLoadsTheSame)
{
    const VOverstepAnalysisList list = Corrected();
    // Save is run on a copy, so the list compared at the end is one that saving never touched.
    VOverstepAnalysisList saved = list;
    ASSERT_TRUE(saved.Save(file, BLOCK)) << saved.GetStatus();
    const VOverstepAnalysisList loaded = Reload();
    ASSERT_EQ(loaded.GetEntries().size(), 4u);
    ASSERT_EQ(loaded.GetVisible().size(), 3u);
    VMultiData before;
    VMultiData after;
    list.SaveToStore(before);
    loaded.SaveToStore(after);
    EXPECT_EQ(after.Dump(L"", 0, VMultiData::DUMP_TEXT, false), before.Dump(L"", 0, VMultiData::DUMP_TEXT, false));
    // A loaded list is read once.
    VOverstepAnalysisList again = loaded;
    // Block 999 was not written by this test, so success can only mean that a loaded list returns
    // at once without looking at the file.
    EXPECT_TRUE(again.Load(file, 999, 0));
}

TEST_F(OverstepAnalysisListTest, EmptyOrUnloadedSave)
{
    VOverstepAnalysisList list = Corrected();
    ASSERT_TRUE(list.Save(file, BLOCK));
    ASSERT_TRUE(HasBlock(BLOCK));
    // A list that was never loaded is not the same as an empty one: saving it fails and leaves the
    // stored block alone, whereas a loaded empty list removes the block.
    VOverstepAnalysisList never;
    EXPECT_FALSE(never.Save(file, BLOCK));
    EXPECT_EQ(never.GetStatus(), L"Загрузка не производилась");
    EXPECT_TRUE(HasBlock(BLOCK));

    VMultiData empty;
    // A store with a count of 0 is a valid block. It loads as an empty list that counts as loaded,
    // which the save below depends on.
    empty.SetRecCount(0);
    ASSERT_TRUE(empty.Save(file, BLOCK));
    VOverstepAnalysisList loaded = Reload();
    EXPECT_TRUE(loaded.GetEntries().empty());
    EXPECT_TRUE(loaded.Save(file, BLOCK));
    EXPECT_FALSE(HasBlock(BLOCK));
    EXPECT_EQ(loaded.GetStatus(), L"");
}

TEST_F(OverstepAnalysisListTest, CorrectionsKeepTheDetected)
{
    VOverstepAnalysisList list = Corrected();
    // Sorted by place, the original before its copy.
    ASSERT_EQ(list.GetEntries().size(), 4u);
    // The pointers are held through all later steps, so the checks see the same objects change and
    // not entries made anew.
    const auto original = list.GetEntries()[0];
    const auto copy = list.GetEntries()[1];
    EXPECT_EQ(original->GetNumberInRow(), -1);
    EXPECT_EQ(copy->GetNumberInRow(), 0);
    EXPECT_EQ(copy->GetHash(), original->GetHash());
    EXPECT_FALSE(original->IsExcluded());
    EXPECT_FALSE(original->IsCorrected());
    EXPECT_EQ(copy->GetExclReason(), L"Произведена коррекция");
    EXPECT_EQ(list.GetVisible()[0], copy);
    const std::uint64_t hash = copy->GetHash();

    std::wstring log;
    // Correcting an overstep that already has a copy changes that copy: the kind becomes 4 and the
    // list stays at four entries. The original keeps the detected state, so the correction can
    // still be undone.
    EXPECT_EQ(list.ApplyCorrection(hash, log, 4, 1, 2), L"");
    EXPECT_EQ(log, L"Произведена коррекция: " + copy->GetCorrectionText());
    EXPECT_TRUE(log.ends_with(L" [Присвоение признака \"стрелка\"/Сбой датчика стрелок [СДС]/программный сбой]"))
        << log;
    EXPECT_EQ(copy->GetCorrectionKind(), 4);
    EXPECT_FALSE(original->IsCorrected());
    EXPECT_EQ(list.GetEntries().size(), 4u);

    // Refused kinds and an unknown hash return a text and leave the list unchanged; the entry
    // count is checked again after them.
    for (int unsupported : {2, 3})
        EXPECT_EQ(list.ApplyCorrection(hash, log, unsupported, 0, 0),
                  L"Корректировка с коррекцией параметров отступления не поддерживается");
    EXPECT_EQ(list.ApplyCorrection(hash + 1, log, 1, 0, 0), L"Отступление не найдено");
    EXPECT_EQ(list.GetEntries().size(), 4u);

    // Kind 0 takes the correction back. The copy leaves the list, the original returns from -1 to
    // 0 and is visible again, and the entries go from four to three.
    EXPECT_EQ(list.ApplyCorrection(hash, log, 0, 0, 0), L"");
    EXPECT_EQ(log, L"Удалена коррекция: " + original->GetDescription());
    ASSERT_EQ(list.GetEntries().size(), 3u);
    EXPECT_EQ(list.GetVisible()[0], original);
    EXPECT_EQ(original->GetNumberInRow(), 0);
}

TEST_F(OverstepAnalysisListTest, RemovingWhatWasNeverCorrected)
{
    VOverstepAnalysisList list;
    list.Assign({Detected(1, 12, 500)});
    const auto entry = list.GetEntries()[0];
    // Excluded and marked as edited directly on the entry, without ApplyCorrection, so there is no
    // copy to drop. Removal then has to clear the reason and both marks on the entry itself, and
    // must not delete it.
    entry->Exclude(L"Решение руководителя смены");
    entry->SetEdited();
    std::wstring log;
    list.RemoveCorrection(entry->GetHash(), log);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_FALSE(entry->IsExcluded());
    EXPECT_EQ(entry->GetExclReason(), L"");
    EXPECT_FALSE(entry->IsEdited());
    EXPECT_EQ(log, L"Удалена коррекция: " + entry->GetDescription());
}

TEST_F(OverstepAnalysisListTest, DistinctOverstepsOfOneDescription)
{
    const VNormOptions options(GN515);
    VOverstepAnalysisList list;
    list.Assign({Detected(1, 12, 500), Detected(1, 12, 500)});
    // Code and place are equal, so both descriptions give this one hash, and the calls below
    // cannot say which of the two they mean.
    const std::uint64_t hash = list.GetEntries()[0]->GetHash();
    std::wstring log;
    ASSERT_EQ(list.ApplyCorrection(hash, log, 1, 0, 0), L"");
    ASSERT_EQ(list.ApplyCorrection(hash, log, 1, 0, 0), L"");
    // After two calls there are two originals and two copies, and no visible entry is left
    // uncorrected. The rows are compared unsorted: at one place the originals come before the
    // copies.
    EXPECT_EQ(Rows(list.GetEntries()), (VRows{{-1, 10}, {-1, 10}, {0, 10}, {0, 10}}));
    for (const auto& entry : list.GetVisible())
        EXPECT_TRUE(entry->IsCorrected() && entry->IsExcluded());

    ASSERT_TRUE(list.Save(file, BLOCK));
    VOverstepAnalysisList loaded = Reload();
    EXPECT_EQ(loaded.GetEntries().size(), 4u);
    EXPECT_TRUE(Logged(L"Несколько отступлений с одинаковым описанием"));
    // One call by hash undoes both corrections, since nothing in the hash tells the pairs apart.
    // Four entries become two, both with number 0.
    loaded.RemoveCorrection(hash, log);
    EXPECT_EQ(Rows(loaded.GetEntries()), (VRows{{0, 10}, {0, 10}}));
    for (const auto& entry : loaded.GetEntries())
        EXPECT_FALSE(entry->IsCorrected() || entry->IsExcluded());
}

TEST_F(OverstepAnalysisListTest, AssignReplacesAndCopyTakesTheSection)
{
    const VNormOptions options(GN515);
    VOverstepAnalysisList list;
    list.Assign({Detected(1, 12, 100), Detected(1, 12, 99.5f), Detected(2, 12, 700)});
    // The second call starts from nothing: four entries and not seven, although two of the
    // oversteps were in the first call as well.
    list.Assign({Detected(1, 12, 100), Detected(2, 12, 700), Detected(5, 13, 0), Detected(6, 13, 0.5f)});
    ASSERT_EQ(list.GetEntries().size(), 4u);
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"");

    VWaySection section;
    // Both ends belong to the section. The oversteps at 12 km 100 m and at 13 km 0 m are taken and
    // the one at 13 km 0.5 m is not, which leaves three of four.
    section.start = VWayCoord(12, 100);
    section.end = VWayCoord(13, 0);
    VOverstepAnalysisList copy;
    ASSERT_TRUE(copy.CopyFrom(list, section));
    ASSERT_EQ(copy.GetEntries().size(), 3u);
    // The copied list holds the same entry objects, so a change made through one list is seen in
    // the other.
    EXPECT_EQ(copy.GetEntries()[0], list.GetEntries()[0]);
    EXPECT_EQ(copy.GetEntries()[2]->GetWayCoord(), VWayCoord(13, 0));
    EXPECT_TRUE(copy.IsLoaded());
}

// A replaced entry leaves its place to the replacement, which is then in force with it; an entry
// of no list replaces nothing.
TEST_F(OverstepAnalysisListTest, ReplaceKeepsThePlace)
{
    VOverstepAnalysisList list = Corrected();
    ASSERT_EQ(Rows(list.GetEntries()), (VRows{{-1, 10}, {0, 10}, {0, 10}, {0, 10}}));
    const VOverstepAnalysisList::VEntry copy = list.GetEntries()[1];
    // Made as a copy of the entry it replaces, so it has the same place and number 0, and the new
    // value 25 alone shows which of them is in the list.
    const auto replacement = boost::make_shared<VOverstepAnalysis>(*copy);
    replacement->SetValue(25);
    EXPECT_TRUE(list.Replace(copy, replacement));
    EXPECT_EQ(Rows(list.GetEntries()), (VRows{{-1, 10}, {0, 25}, {0, 10}, {0, 10}}));
    EXPECT_EQ(list.GetEntries()[1], replacement);
    ASSERT_EQ(list.GetVisible().size(), 3u);
    EXPECT_EQ(list.GetVisible()[0], replacement);

    // The entry given is no longer in the list after the first replacement, so the call returns
    // false and the rows stay as they were.
    EXPECT_FALSE(list.Replace(copy, boost::make_shared<VOverstepAnalysis>()));
    EXPECT_EQ(Rows(list.GetEntries()), (VRows{{-1, 10}, {0, 25}, {0, 10}, {0, 10}}));
}

TEST_F(OverstepAnalysisListTest, InstructionOfTheList)
{
    VOverstepAnalysisList list;
    {
        // The inner braces end these options before ГН-515 is set. The entry added here is made
        // from no overstep, so the log reports the missing instruction and the list answers 3
        // under ГН-617.
        const VNormOptions options(L"ГН-617");
        list.Add(boost::make_shared<VOverstepAnalysis>());
        EXPECT_EQ(list.GetInstruction(), 3);
        EXPECT_TRUE(Logged(L"Отсутствует информация об инструкции по расшифровке"));
    }
    const VNormOptions options(GN515);
    list.Add(boost::make_shared<VOverstepAnalysis>(Detected(1, 12, 5)));
    // The first entry is still in the list, but the second, made from a detected overstep under
    // ГН-515, now gives the answer.
    EXPECT_EQ(list.GetInstruction(), 1);
}

TEST_F(OverstepAnalysisListTest, DataSetLoadsAndSavesTheList)
{
    // The fixture's own file is not used here: the data set opens a synthetic trip by path, which
    // starts without an overstep block, so the first Load has to fail.
    file.Close();
    VSyntheticTripSpec spec;
    spec.length = 20;
    spec.codes = {ABS_COORD, SPEED, LEVEL};
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    spec.aprinfoBlocks = {10};
    const std::wstring path = WriteSyntheticTrip(Path("set.t6f"), spec).fileName;
    {
        const auto dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(path), 2)) << dataSet->GetLastError();
        EXPECT_FALSE(dataSet->Load(OVRS3));
        EXPECT_NE(dataSet->GetLastError().find(L"Отсутствует блок данных в файле"), std::wstring::npos)
            << dataSet->GetLastError();
        // The list is assigned through the reference, and MarkChanged then names OVRS3 before
        // Save. The braces end this data set first, so the four entries found later can come only
        // from the file.
        dataSet->GetOverstepAnalysis() = Corrected();
        dataSet->MarkChanged(OVRS3);
        ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    }
    const auto dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName(path), 1));
    ASSERT_TRUE(dataSet->Load(OVRS3)) << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetOverstepAnalysis().GetEntries().size(), 4u);
    // Unload returns the set of what it dropped. The list is then both empty and not loaded, the
    // state in which a list refuses to save.
    EXPECT_EQ(dataSet->Unload(OVRS3).count(OVRS3), 1u);
    EXPECT_FALSE(dataSet->GetOverstepAnalysis().IsLoaded());
    EXPECT_TRUE(dataSet->GetOverstepAnalysis().GetEntries().empty());
}

TEST_F(OverstepAnalysisListTest, BlockBytesStayAsTheyWere)
{
    // 300 oversteps, eight of them corrected: the FNV-1a of the block's bytes as the list wrote
    // them when its key/value form was first built. The entries lie in the store's hash order, so
    // any change of how keys are made, stored or written shows here.
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    for (int i = 0; i < 300; ++i)
    {
        const auto overstep = boost::make_shared<VOverstepAnalysis>();
        const double centre = 20.0 * i;
        // Fifty oversteps 20 m apart fill a kilometre. For i = 57 the centre is 1140, which gives
        // km 1 and 1140 - 1000 = 140 m.
        overstep->SetCoordinates(VWayCoord(i / 50, static_cast<float>(centre) - 1000.0f * (i / 50)), centre);
        overstep->SetExtent(centre - 3, centre + 3);
        overstep->SetType(static_cast<std::uint32_t>(1 + i % 7));
        overstep->SetValue(10 + i % 13);
        overstep->SetLength(6);
        overstep->SetSpeeds(VSpeeds(120, 80));
        overstep->SetComment(i % 3 == 0 ? L"стр." : L"");
        oversteps.push_back(overstep);
    }
    VOverstepAnalysisList list;
    list.Assign(oversteps);
    std::wstring log;
    // Steps of 40 from 0 to 280 give eight corrections. A copy takes the visible place of its
    // original, so the visible list keeps 300 entries and the index i goes on meaning the same
    // overstep.
    for (std::size_t i = 0; i < 300; i += 40)
        ASSERT_EQ(list.ApplyCorrection(list.GetVisible()[i]->GetHash(), log, 1, 1, 2), L"");
    ASSERT_TRUE(list.Save(file, BLOCK)) << list.GetStatus();
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, BLOCK, true)) << block.GetStatus();
    // FNV-1a starts from this basis, and each byte is mixed in by xor before the multiplication,
    // which wraps modulo 2^64. One changed or moved byte gives another digest.
    std::uint64_t digest = 0xcbf29ce484222325;
    for (std::uint64_t i = 0; i < block.GetDataSize(); ++i)
        digest = (digest ^ block.GetData()[i]) * 0x100000001b3;
    EXPECT_EQ(digest, 0xad27af341e7cfc28u);
    // 46 keys an overstep, the reason of the eight excluded copies and the count.
    EXPECT_EQ(block.GetRecordCount(), 308u * 46 + 8 + 1);
}
