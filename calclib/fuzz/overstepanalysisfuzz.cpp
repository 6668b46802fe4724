/*
 * Fills a data block from the fuzz input, reads it into an overstep list and checks that the list
 * survives a trip through a store and a correction that is applied and removed again. The lowest
 * bit of the input's first field chooses between the key/value form and fixed records. Lists are
 * compared by the text of the stores they write, not entry by entry. CheckCorrection comes last
 * because it changes the list that the comparison needs as read.
 */
#include "calclib/fuzz/overstepanalysisfuzz.h"

#include "baselib/text/strlib.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::int32_t BLOCK_TYPE = 210;

// The store the list writes, as a listing that is equal for equal stores.
std::string Listing(const VOverstepAnalysisList& list)
{
    VMultiData store;
    list.SaveToStore(store);
    return store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
}

void CheckCorrection(VOverstepAnalysisList& list, VFuzzOutcome& outcome)
{
    // With no overstep in force there is nothing to correct, and front() needs an entry.
    if (list.GetVisible().empty())
        return;
    const std::uint64_t hash = list.GetVisible().front()->GetHash();
    // Several entries can share a hash, so their number is compared: a correction may add entries
    // but must not lower it. An empty text from ApplyCorrection counts as success.
    const std::size_t count = list.CountOfHash(hash);
    std::wstring log;
    if (!list.ApplyCorrection(hash, log, 1, 1, 1).empty() || list.CountOfHash(hash) < count)
    {
        outcome.failure = "a correction of an overstep in force fails or loses an entry";
        return;
    }
    list.RemoveCorrection(hash, log);
    // At least one entry must remain after the removal; the number need not be back at count.
    if (list.CountOfHash(hash) == 0)
        outcome.failure = "removing a correction loses the overstep";
    outcome.reached.insert("corrected");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VBlockInputHead head;
    if (!ReadBlockInputHead(data, size, head))
        return;
    const bool keyValue = (head.first & 1) != 0;
    VDataBlock block;
    // The record size of the input matters for fixed records alone; a key/value block is filled
    // with 0 in its place.
    if (!FillInputBlock(block, BLOCK_TYPE, head.count, keyValue ? 0 : head.recordSize, 0, keyValue, data, size))
        return;

    VOverstepAnalysisList list;
    if (!list.ReadBlock(block, 0))
    {
        if (list.GetStatus().empty() || list.IsLoaded() || !list.GetEntries().empty())
            outcome.failure = "a refused block gives no reason, counts as loaded or holds entries";
        else
            outcome.reached.insert("refused");
        return;
    }
    outcome.reached.insert(keyValue ? "key/value read" : "records read");

    VMultiData store;
    list.SaveToStore(store);
    VOverstepAnalysisList again;
    if (!again.LoadFromStore(store) || Listing(again) != Listing(list))
    {
        outcome.failure = "the list read from its own store writes another store";
        return;
    }
    CheckCorrection(list, outcome);
}

// A stored overstep of the type at the centre, with a comment.
boost::shared_ptr<VBasicOverstep> Stored(std::uint32_t type, double centre)
{
    const auto overstep = boost::make_shared<VOverstepAnalysis>();
    overstep->SetType(type);
    // The cast drops the fraction: a centre of 12450 gives km 12 and, as the remainder, 450 m.
    overstep->SetCoordinates(VWayCoord(static_cast<std::int32_t>(centre / 1000), static_cast<float>(std::fmod(centre, 1000))),
                             centre);
    overstep->SetExtent(centre - 2, centre + 2);
    overstep->SetValue(12.5);
    overstep->SetComment(L"стр.");
    return overstep;
}

// One fixed record: centre, description and type.
std::string Record(double centre, const std::wstring& description, std::int32_t type)
{
    std::string record(VOverstepAnalysis::RECORD_SIZE, '\0');
    std::memcpy(record.data(), &centre, sizeof(centre));
    const std::string text = WStringToUtf16Le(description);
    // At most 510 bytes are copied, which is 255 whole UTF-16 units, so a long text is not cut
    // inside a unit. The copy ends by byte 574, well before the type at 1864, and the bytes
    // between stay zero.
    std::memcpy(record.data() + 64, text.data(), std::min<std::size_t>(text.size(), 510));
    std::memcpy(record.data() + 1864, &type, sizeof(type));
    return record;
}

} // namespace

VFuzzOutcome FuzzOverstepAnalysis(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "overstep list", data, size);
}

std::vector<VFuzzSeed> MakeOverstepAnalysisSeeds()
{
    VOverstepAnalysisList list;
    list.Assign({Stored(1, 12300), Stored(5, 12450), Stored(6, 13020)});
    std::wstring log;
    // Corrected before the list is saved, so that the seed's store carries the correction.
    list.ApplyCorrection(list.GetVisible()[1]->GetHash(), log, 1, 2, 3);
    VMultiData store;
    list.SaveToStore(store);
    const std::string full = StoreBlockInput(store, BLOCK_TYPE);

    VMultiData claims;
    // The ll suffix is needed, as an int cannot be shifted by 40. The store claims 2^40 records
    // and holds one key.
    claims.SetRecCount(1ll << 40);
    claims.SetInt(L"0.hash", 7);
    // Both record seeds use these bytes: as 2 records of 2048 and as 4 of 1024, each 4096 bytes in
    // all.
    const std::string records = Record(12345, L"12 км 345 м", 1) + Record(12300, L"12 км 300 м", 0);
    return {{"corrected-list.kv", full},
            {"list-cut.kv", full.substr(0, full.size() / 2)},
            {"count-past-the-store.kv", StoreBlockInput(claims, BLOCK_TYPE)},
            {"two-records.rec", BlockInput(0, 2, 2048, records)},
            {"records-of-1024.rec", BlockInput(0, 4, 1024, records)}};
}
