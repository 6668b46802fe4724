/*
 * Feeds arbitrary bytes to VAprinfo as a key/value block and holds the result to a round trip. Run
 * rebuilds the block from the input, reads it into a fresh container, then saves that container
 * and loads the copy into a second one. The two are compared through Listing, which dumps the
 * store each of them writes. The seeds go the other way: BlockInput turns a store into the byte
 * layout Run takes apart, so the two must change together.
 */
#include "calclib/fuzz/aprinfostorefuzz.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t CountSize = sizeof(std::uint32_t);

// The store the container writes, as a listing that is equal for equal stores.
std::string Listing(const VAprinfo& info)
{
    VMultiData store;
    info.Save(store);
    return store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    // The count and at least one data byte are needed, so inputs under 5 bytes end with neither a
    // failure nor a stage reached.
    if (size < CountSize + 1)
        return;
    std::uint32_t count = 0;
    std::memcpy(&count, data, CountSize);
    VDataBlock block;
    if (!block.Create(10, ELEMENT_USER_DEFINED, size - CountSize, count, 0, 1, true, false))
        return;
    std::memcpy(block.GetData(), data + CountSize, size - CountSize);

    VAprinfo info;
    if (!info.ReadBlock(block, VTime()))
    {
        if (info.message.empty() || info.IsLoaded())
            outcome.failure = "a refused key/value block gives no reason or counts as loaded";
        else
            outcome.reached.insert("refused");
        return;
    }
    if (info.GetLoadMode() != VAprinfo::FromFile)
    {
        outcome.failure = "a key/value block read is not loaded from the file";
        return;
    }
    outcome.reached.insert(info.kmList.GetCount() != 0 ? "lists read" : "store read");

    VMultiData store;
    info.Save(store);
    VAprinfo again;
    again.Load(store);
    // The loaded container is the reference, not the input: a damaged block need not match what
    // Save writes, but whatever was kept must survive Save and Load.
    if (Listing(again) != Listing(info))
        outcome.failure = "the container read from its own store writes another store";
}

std::string BlockInput(const VMultiData& store)
{
    VDataBlock block;
    if (!store.Serialize(block, 10, 1))
        throw std::runtime_error("an a-priori store cannot be serialised");
    // The block keeps its record count apart from its data, so the count has to be put in front by
    // hand.
    const std::uint32_t count = static_cast<std::uint32_t>(block.GetRecordCount());
    std::string bytes(reinterpret_cast<const char*>(&count), CountSize);
    bytes.append(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(block.GetDataSize()));
    return bytes;
}

} // namespace

VFuzzOutcome FuzzAprinfoStore(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "key/value reader", data, size);
}

std::vector<VFuzzSeed> MakeAprinfoStoreSeeds()
{
    VAprinfo info;
    info.SetWay(L"12345", L"1");
    VAprinfoKmRecord km(100, 0, 1000);
    // The first km record gets two nested pk entries and the second none, so both shapes are
    // written.
    km.pk.resize(2);
    info.SetKmList({km, VAprinfoKmRecord(101, 1000, 2000)});
    VAprinfoSpeedRecord speed;
    speed.end = 2000;
    speed.spd = VSpeeds(120, 80);
    info.speedList.Add(speed);
    VAprinfoPlanCurve curve;
    curve.radius.resize(1);
    curve.label.resize(2);
    info.crvPassport.curvePlanList.Add(curve);
    info.vektonWayCode[L"01"] = L"A";
    info.checkSections[3].Add(VAprinfoControlAreaRecord());
    VMultiData store;
    info.Save(store);
    const std::string full = BlockInput(store);

    VMultiData claims;
    // 2^40 records are claimed with none stored, at the top level and in a nested list, and -5
    // tries a negative count.
    claims.SetInt(L"kmList.recCount", 1ll << 40);
    claims.SetInt(L"kmList.0.pk.recCount", 1ll << 40);
    claims.SetInt(L"checkSections.recCount", 1ll << 40);
    claims.SetInt(L"vektonWayCode.recCount", -5);
    VMultiData empty;
    empty.SetInt(L"isLoaded", 1);
    return {{"container.kv", full},
            {"no-lists.kv", BlockInput(empty)},
            {"container-cut.kv", full.substr(0, full.size() / 2)},
            {"counts-past-the-store.kv", BlockInput(claims)}};
}
