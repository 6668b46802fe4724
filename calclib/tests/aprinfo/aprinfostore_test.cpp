/*
 * Checks that the a-priori container keeps its contents on the way to a trip file and back, and
 * which keys and types it uses in the key/value store between them. The block tests write a
 * synthetic trip, run WriteToFile or ReadFromFile on it and look at the blocks left and the
 * message. The store tests call Save and Load on a VMultiData in memory, with full, empty, partial
 * and conflicting keys. The list tests do the same for one list or one curve set under a prefix.
 * FilledAprinfo supplies the values that the expected literals refer to, so a change there must be
 * carried over here.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filledaprinfo.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The entries of the store that the container writes, one listing line per key: equal sets,
// equal stores.
std::set<std::string> SavedEntries(const VAprinfo& info)
{
    // Comparing what Save writes covers every stored field without naming it here, but a field
    // that Save leaves out goes unnoticed.
    VMultiData store;
    info.Save(store);
    const std::string listing = store.Dump(L"", 0, VMultiData::DUMP_HTML, false);
    std::set<std::string> entries;
    // The search begins at start + 1 so that it finds the next row and not the one at start. Text
    // before the first row becomes an entry of its own, and the last entry, added after the loop,
    // carries the end of the listing. Both are compared along with the rows.
    std::size_t start = 0;
    for (std::size_t end; (end = listing.find("<tr><th", start + 1)) != std::string::npos; start = end)
        entries.insert(listing.substr(start, end - start));
    entries.insert(listing.substr(start));
    return entries;
}

// The entries of one set that the other lacks.
std::vector<std::string> Missing(const std::set<std::string>& from, const std::set<std::string>& in)
{
    std::vector<std::string> missing;
    // set_difference needs both ranges sorted in the same order, which std::set gives. Its result
    // is one-sided: rows found only in the second set are not reported, so callers ask in both
    // directions.
    std::set_difference(from.begin(), from.end(), in.begin(), in.end(), std::back_inserter(missing));
    return missing;
}

class AprinfoBlockTest : public VTestFolder
{
protected:
    // A station trip of 500 m with the stored a-priori blocks asked for.
    std::wstring WriteTrip(const std::vector<std::uint32_t>& aprinfoBlocks,
                           const std::vector<std::uint32_t>& damagedBlocks = {})
    {
        // The two block lists are independent: passing {} and {10} gives a trip whose only
        // a-priori block is a damaged 10, with no 229 at all.
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.aprinfoBlocks = aprinfoBlocks;
        spec.damagedAprinfoBlocks = damagedBlocks;
        return WriteSyntheticTrip(Path("trip.t6f"), spec).fileName;
    }
};

// A file on a full disk: no block can be added, removing one works.
class VFullDiskFile : public VBaseDataFile
{
public:
    void AddBlock(const VBlockHeader*, const void*) override
    {
        // WriteToFile has to catch this and turn it into a false result with a message of its own;
        // the text thrown here is not the one the test expects.
        throw VSimpleException(L"Нет места на диске", L"", V_SOURCE);
    }
};

TEST_F(AprinfoBlockTest, ContainerWrittenIntoBlock10ReadsBackEqual)
{
    const std::wstring path = WriteTrip({229});
    const VAprinfo info = FilledAprinfo();
    const std::set<std::string> expected = SavedEntries(info);

    // The write goes through a copy, so info and the entries in expected stay as they were filled,
    // whatever WriteToFile changes in its object.
    VAprinfo written = info;
    {
        // The scope ends the life of the writing file before the same path is opened again for
        // reading, so the checks below see what reached the disk.
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        ASSERT_TRUE(written.WriteToFile(file, 10));
        EXPECT_EQ(written.message, L"");
    }

    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    // One a-priori block is left: block 10 in the key/value form.
    EXPECT_LT(file.FindBlock(229, 0), 0);
    // The second argument picks the occurrence, counted from 0, and a negative result means not
    // found. Index 1 therefore rules out a second block 10, while the 229 that the trip started
    // with must have gone during the write.
    EXPECT_LT(file.FindBlock(10, 1), 0);
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 10, true));
    EXPECT_TRUE(block.HasExtraValue());

    VAprinfo read(0);
    // The ride date is the stored one, not the caller's.
    ASSERT_TRUE(read.ReadFromFile(file, AprinfoDate(2000, 1, 1), 10)) << read.message;
    EXPECT_EQ(read.GetLoadMode(), VAprinfo::FromFile);
    EXPECT_EQ(read.paramCode, 1);
    const std::set<std::string> actual = SavedEntries(read);
    EXPECT_EQ(expected.size(), actual.size());
    // Comparing with an empty vector makes a failure print the differing rows themselves. The
    // field checks that follow look at the loaded members directly, which equal listings alone
    // would not show to be right.
    EXPECT_EQ(Missing(expected, actual), std::vector<std::string>());
    EXPECT_EQ(Missing(actual, expected), std::vector<std::string>());
    EXPECT_EQ(read.dateRide.ToTimeT(), info.dateRide.ToTimeT());
    EXPECT_EQ(read.dirType, 2);
    EXPECT_EQ(read.vektonWayCode, info.vektonWayCode);
    EXPECT_EQ(read.checkSectionTypes, info.checkSectionTypes);
    EXPECT_EQ(read.section, info.section);
    // The counts are asserted, not just expected, because the GetItem calls after them would
    // otherwise index a list that is too short.
    ASSERT_EQ(read.kmList.GetCount(), 2u);
    ASSERT_EQ(read.kmList.GetItem(0).pk.size(), 1u);
    EXPECT_FLOAT_EQ(read.kmList.GetItem(0).pk[0].len, 150);
    EXPECT_TRUE(read.wayCatList.isDefault);
    EXPECT_FALSE(read.bridgeList.isDefault);
    ASSERT_EQ(read.bridgeList.GetCount(), 1u);
    EXPECT_EQ(read.bridgeList.GetItem(0).value, 1);
    EXPECT_EQ(read.wayCatList.GetItem(0).value, 4);
    EXPECT_EQ(read.pchList.GetItem(0).distType, L"ПЧУ");
    ASSERT_EQ(read.checkSections.at(3).GetCount(), 1u);
    EXPECT_FLOAT_EQ(read.checkSections.at(3).GetItem(0).mo, 1.5f);
    ASSERT_EQ(read.crvPassport.curvePlanList.GetCount(), 1u);
    EXPECT_EQ(read.crvPassport.curvePlanList.GetItem(0).id, 7);
    EXPECT_DOUBLE_EQ(read.crvPassport.curvePlanList.GetItem(0).radius.at(1).width, 1535);
    EXPECT_DOUBLE_EQ(read.crvFact.zlRichList.GetItem(0).value_end, 3);
    EXPECT_EQ(read.crvFact.dataSource, L"Разметка");
    EXPECT_DOUBLE_EQ(read.gnssList.GetItem(0).latitude, 56.5);

    // A loaded container is not read again.
    read.speedStatus = 5;
    EXPECT_TRUE(read.ReadFromFile(file, VTime(), 10));
    EXPECT_EQ(read.speedStatus, 5);
}

TEST_F(AprinfoBlockTest, FailedWriteKeepsTheOlderBlock)
{
    const std::wstring path = WriteTrip({229});
    const std::string before = ReadBytes(path);
    VAprinfo info = FilledAprinfo();
    {
        VFullDiskFile file;
        // Adding fails on this file but removing still works, so a WriteToFile that dropped block
        // 229 before adding block 10 would lose the old data. The unchanged bytes show that the
        // add has to succeed first.
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        EXPECT_FALSE(info.WriteToFile(file, 10));
        EXPECT_EQ(info.message, L"Не удалось записать блок в файл");
        EXPECT_GE(file.FindBlock(229, 0), 0);
    }
    // Compared after the file object is gone, so that anything written on closing would count as
    // well.
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(AprinfoBlockTest, UnreadableBlocksGiveFalseAndAReason)
{
    const std::wstring path = WriteTrip({}, {10});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    VAprinfo info;
    EXPECT_FALSE(info.ReadFromFile(file, VTime(), 10));
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_FALSE(info.message.empty());
    // The same object can be used again because a failed read leaves it not loaded; a loaded one
    // would return true at once. The first call met a block it could not read, this one a block
    // that is not there, which has its own message.
    EXPECT_FALSE(info.ReadFromFile(file, VTime(), 229));
    EXPECT_EQ(info.message, L"Отсутствует блок данных в файле");
}

TEST(AprinfoStore, EmptyStoreLoadsTheDefaults)
{
    // Loading starts from a filled container, so each default checked below must really overwrite
    // an older value. A Load that skipped absent keys would leave the filled ones standing.
    VAprinfo info = FilledAprinfo();
    ASSERT_TRUE(info.Load(VMultiData()));
    EXPECT_EQ(info.GetLoadMode(), VAprinfo::FromFile);
    EXPECT_FALSE(info.error);
    for (const std::wstring* text : {&info.message, &info.mode, &info.dirCode, &info.dirName, &info.stName,
                                     &info.stCode, &info.parkName, &info.fileName, &info.wayName,
                                     &info.speedDescription, &info.crvFact.dataSource, &info.crvPassport.dataSource})
        EXPECT_EQ(*text, L"");
    EXPECT_EQ(info.dirType, 0);
    EXPECT_EQ(info.defaultKmLength, 0);
    EXPECT_EQ(info.speedStatus, 0);
    EXPECT_TRUE(info.vektonWayCode.empty());
    EXPECT_EQ(info.section, VWaySection());
    EXPECT_EQ(info.absCoordBase, 0);
    EXPECT_EQ(info.absCoordEnd, 0);
    EXPECT_TRUE(info.dateRide.IsEmpty());
    EXPECT_TRUE(info.dateComp.IsEmpty());
    EXPECT_TRUE(info.dateMakeinfo.IsEmpty());
    EXPECT_EQ(info.kmList.GetCount(), 0u);
    EXPECT_EQ(info.speedList.GetCount(), 0u);
    EXPECT_FALSE(info.wayCatList.isDefault);
    EXPECT_EQ(info.gnssList.GetCount(), 0u);
    EXPECT_EQ(info.crvPassport.curvePlanList.GetCount(), 0u);
    EXPECT_EQ(info.crvFact.zlRichList.GetCount(), 0u);
    // The types 0 to 10 are present even when nothing is stored, and checkSections holds an empty
    // list for each of them. Code that calls at() with one of these types relies on this.
    EXPECT_EQ(info.checkSectionTypes, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(info.checkSections.size(), 11u);
    for (const auto& [type, list] : info.checkSections)
        EXPECT_EQ(list.GetCount(), 0u) << type;
}

TEST(AprinfoStore, KeyNamesAndTypes)
{
    VMultiData store;
    // A key put in beforehand must be gone afterwards: Save of the whole container replaces the
    // store's contents and does not merge into them.
    store.SetString(L"stale", L"x");
    FilledAprinfo().Save(store);
    EXPECT_FALSE(store.Has(L"stale"));
    struct VKey
    {
        const wchar_t* key;
        std::int32_t type;
    };
    // A key is built from the member name, the record index and the field name, repeated for
    // nested lists. In checkSections.3.second.0.mo, 3 is the position of the pair in the map,
    // second its list, 0 the record in that list and mo the field.
    const VKey keys[] = {
        {L"isLoaded", MULTIDATA_INT},
        {L"error", MULTIDATA_INT},
        {L"mode", MULTIDATA_STRING},
        {L"dirType", MULTIDATA_INT},
        {L"wayName", MULTIDATA_STRING},
        {L"section.start", MULTIDATA_WAY_COORD},
        {L"absCoordEnd", MULTIDATA_DOUBLE},
        {L"dateMakeinfo", MULTIDATA_TIME},
        {L"speedStatus", MULTIDATA_INT},
        {L"speedDescription", MULTIDATA_STRING},
        {L"kmList.isDefault", MULTIDATA_INT},
        {L"kmList.0.pk.0.len", MULTIDATA_DOUBLE},
        {L"speedProjList.0.spd", MULTIDATA_SPEEDS},
        {L"subgradeList.recCount", MULTIDATA_INT},
        {L"vektonCode.0.first", MULTIDATA_STRING},
        {L"checkSectionTypes.11", MULTIDATA_INT},
        {L"checkSections.3.first", MULTIDATA_INT},
        {L"checkSections.3.second.0.mo", MULTIDATA_DOUBLE},
        {L"crvPassport.curvePlanList.0.radius.1.width", MULTIDATA_DOUBLE},
        {L"crvPassport.dataSource", MULTIDATA_STRING},
        {L"crvFact.threadList.recCount", MULTIDATA_INT},
        {L"gnssList.0.latitude", MULTIDATA_DOUBLE},
    };
    for (const VKey& k : keys)
        EXPECT_EQ(store.Find(k.key).type, k.type) << k.key;

    EXPECT_EQ(store.GetInt(L"isLoaded", 0), 1);
    EXPECT_EQ(store.GetInt(L"kmList.recCount", 0), 2);
    EXPECT_EQ(store.GetBool(L"wayCatList.isDefault", false), true);
    // The way codes in ascending key order, their count under a prefix of its own.
    EXPECT_EQ(store.GetInt(L"vektonWayCode.recCount", 0), 3);
    EXPECT_EQ(store.GetString(L"vektonCode.0.first", L""), L"03");
    EXPECT_EQ(store.GetString(L"vektonCode.2.second", L""), L"C");
    EXPECT_EQ(store.GetInt(L"checkSectionTypes.recCount", 0), 12);
    // The index is a position in ascending order, not the type itself: 0 to 10 take the first
    // eleven places, so type 14 lands at 11. The lists in checkSections follow the same order.
    EXPECT_EQ(store.GetInt(L"checkSectionTypes.11", 0), 14);
    EXPECT_EQ(store.GetInt(L"checkSections.recCount", 0), 12);
    EXPECT_EQ(store.GetInt(L"checkSections.11.first", 0), 14);
    // Lists of one record type keep their own keys.
    EXPECT_EQ(store.GetInt(L"bridgeList.0.value", 0), 1);
    EXPECT_EQ(store.GetInt(L"wayCatList.0.value", 0), 4);
    // The fallback of -1 tells a stored count of 0 from a missing key; an empty list still writes
    // its count.
    EXPECT_EQ(store.GetInt(L"tonnelList.recCount", -1), 0);
}

TEST(AprinfoStore, LoadOfPartialAndConflictingKeys)
{
    VMultiData store;
    // The count promises two pairs but only pair 0 has keys. Pair 1 is read with empty strings and
    // still enters the map, which is why the expected map has an empty key.
    store.SetInt(L"vektonWayCode.recCount", 2);
    store.SetString(L"vektonCode.0.first", L"01");
    store.SetString(L"vektonCode.0.second", L"A");
    // Stored types are added to the fixed 0 to 10 and do not replace them. Type 3 is already among
    // them, so the set stays at eleven.
    store.SetInt(L"checkSectionTypes.recCount", 1);
    store.SetInt(L"checkSectionTypes.0", 3);
    // Two lists of kind 5: the first read stays.
    store.SetInt(L"checkSections.recCount", 2);
    store.SetInt(L"checkSections.0.first", 5);
    store.SetInt(L"checkSections.0.second.recCount", 1);
    store.SetInt(L"checkSections.1.first", 5);
    store.SetInt(L"checkSections.1.second.recCount", 2);
    // Text that is no number, under a key read as an integer, yields the default 0 and does not
    // stop the load.
    store.SetString(L"dirType", L"не число");
    store.SetString(L"unknown.key", L"x");

    VAprinfo info;
    info.Load(store);
    EXPECT_EQ(info.vektonWayCode, (std::map<std::wstring, std::wstring>{{L"01", L"A"}, {L"", L""}}));
    EXPECT_EQ(info.checkSectionTypes, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(info.checkSections.at(5).GetCount(), 1u);
    EXPECT_EQ(info.checkSections.size(), 11u);
    EXPECT_EQ(info.dirType, 0);
}

TEST(AprinfoListForm, CountsAndFlags)
{
    struct VCase
    {
        const char* name;
        std::int64_t recCount; // 0: no count key
        bool withFlag;
        std::uint64_t expected;
    };
    // Keys for the records 0 and 1 only.
    const VCase cases[] = {
        {"records past the keys read as defaults", 3, false, 3},
        {"negative count", -1, false, 0},
        {"no count, flag still read", 0, true, 0},
        {"damaged count is cut to the store", std::int64_t(1) << 60, true, 6},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VMultiData store;
        for (std::uint64_t i = 0; i < 2; ++i)
        {
            store.SetDouble(MakeMultiDataKey(L"pchList", i, L"base"), 10.0 * double(i + 1));
            store.SetString(MakeMultiDataKey(L"pchList", i, L"distType"), L"ПЧУ");
        }
        if (c.recCount != 0)
            store.SetInt(L"pchList.recCount", c.recCount);
        if (c.withFlag)
            store.SetBool(L"pchList.isDefault", true);
        VAprinfoParameter<VAprinfoDistRecord> list;
        // Four records are there before the load, a number that no case expects, so a Load that
        // appended or kept old records would fail.
        list.Add(VAprinfoDistRecord());
        list.Add(VAprinfoDistRecord());
        list.Add(VAprinfoDistRecord());
        list.Add(VAprinfoDistRecord());
        ASSERT_TRUE(list.Load(store, L"pchList"));
        EXPECT_EQ(list.GetCount(), c.expected);
        EXPECT_EQ(list.isDefault, c.withFlag);
        if (c.expected >= 3)
        {
            // Record 1 has keys and gives 10 * (1 + 1) = 20. Record 2 has none and must come out
            // as a new record, with base 0 and the default distType, which differs from the stored
            // one.
            EXPECT_DOUBLE_EQ(list.GetItem(1).base, 20);
            EXPECT_EQ(list.GetItem(1).distType, L"ПЧУ");
            EXPECT_DOUBLE_EQ(list.GetItem(2).base, 0);
            EXPECT_EQ(list.GetItem(2).distType, L"ПЧ");
        }
    }
}

TEST(AprinfoListForm, EmptyListAndCurveSetPrefixes)
{
    VMultiData store;
    VAprinfoParameter<VAprinfoIndexRecord> empty;
    empty.isDefault = true;
    empty.Save(store, L"holeList");
    // An empty list takes exactly two keys, its count and its flag, so isDefault survives even
    // without records.
    EXPECT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.GetInt(L"holeList.recCount", -1), 0);

    const VAprinfo info = FilledAprinfo();
    info.crvPassport.Save(store, L"crvPassport");
    VAprinfoCurves curves;
    curves.Load(store, L"crvPassport");
    EXPECT_EQ(curves.dataSource, L"Паспорт");
    ASSERT_EQ(curves.curvePlanList.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(curves.curvePlanList.GetItem(0).radius.at(1).width, 1535);
    // Another prefix holds nothing of this set.
    curves.Load(store, L"crvFact");
    EXPECT_EQ(curves.curvePlanList.GetCount(), 0u);
    EXPECT_EQ(curves.dataSource, L"");
}

} // namespace
