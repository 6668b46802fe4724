/*
 * Feeds arbitrary bytes to the legacy block reader and checks what comes out, and also builds the
 * seed blocks to start from. Run reads the input into a fresh container, checks that status and
 * load mode agree with the returned result, then reads the same bytes into a second container and
 * compares the two through Summary. The first broken rule goes into outcome.failure, while
 * outcome.reached notes which end the read came to. The seeds cover whole, cut and damaged blocks
 * of both layouts.
 */
#include "calclib/fuzz/aprinfoblockfuzz.h"

#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/tests/fixtures/legacyaprinfo.h"
#include "t6flib/datafile/datablock.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// What a read leaves in the container, as far as it does not depend on the values read: the
// status, the load mode and the size of every list the layouts fill.
std::string Summary(const VAprinfo& info)
{
    // The message and load mode come first, then each count after a space, so three empty speed
    // lists add " 0 0 0". The order is fixed, which lets two summaries be compared as plain
    // strings.
    std::string summary = WStringToUtf8(info.message) + "|" + std::to_string(info.GetLoadMode());
    const auto add = [&summary](std::uint64_t count) { summary += " " + std::to_string(count); };
    for (const std::uint64_t count : {info.speedList.GetCount(), info.speedTmpList.GetCount(),
                                      info.speedProjList.GetCount()})
        add(count);
    for (const auto* list : {&info.nwidthStraightList, &info.nlevelStraightList, &info.bridgeList,
                             &info.tonnelList, &info.wayCatList, &info.holeList})
        add(list->GetCount());
    for (const VAprinfoCurves* curves : {&info.crvPassport, &info.crvFact})
        for (const std::uint64_t count : {curves->curvePlanList.GetCount(), curves->curveLevelList.GetCount(),
                                          curves->zlPlanList.GetCount(), curves->zlLevelList.GetCount()})
            add(count);
    add(info.kmList.GetCount());
    // The size is added per kilometre, not as a total: sizes 2 and 0 give " 2 0" and differ from 1
    // and 1.
    for (const VAprinfoKmRecord& km : info.kmList.GetItems())
        add(km.pk.size());
    for (const std::uint64_t count : {info.pchList.GetCount(), info.pntList.GetCount(), info.switchList.GetCount(),
                                      info.profList.GetCount(), info.routeList.GetCount(),
                                      info.wobLeftList.GetCount(), info.wobRightList.GetCount(),
                                      info.testrunList.GetCount(), info.gnssList.GetCount()})
        add(count);
    // Only the size of each section is written, in the order of the container; its kind is left
    // out.
    for (const auto& [kind, list] : info.checkSections)
        add(list.GetCount());
    return summary;
}

// Shared by ReadBlock, which passes it in, and Run, which expects it back in dateRide.
constexpr std::uint16_t RideYear = 2012;

// Both reads of an input go through here with the same ride date, so a difference between the two
// containers can't come from the arguments.
bool ReadBlock(const std::string& bytes, VAprinfo& info)
{
    VDataBlock block;
    FillLegacyBlock(block, bytes);
    VTime ride;
    ride.year = RideYear;
    ride.month = 6;
    ride.day = 1;
    return info.ReadLegacyBlock(block, ride);
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    // A block holds at least one byte.
    if (size == 0)
        return;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    VAprinfo info;
    const bool read = ReadBlock(bytes, info);
    if (!read)
    {
        // A refusal has to leave a message and a container that doesn't count as loaded; missing
        // either one is a failure.
        if (info.message.empty() || info.IsLoaded())
        {
            outcome.failure = "a refused legacy block gives no reason or counts as loaded";
            return;
        }
        outcome.reached.insert("refused");
    }
    else
    {
        // The mirror of the refused case: an accepted block must leave the message empty and carry
        // the ride date handed in by ReadBlock.
        if (!info.message.empty() || info.GetLoadMode() != VAprinfo::FromFile || info.speedStatus != 3 ||
            info.dateRide.year != RideYear)
        {
            outcome.failure = "a legacy block read is not loaded from the file with the ride date and no status";
            return;
        }
        // The ninth byte tells the layouts apart here: 1 is noted as layout 1, any other value as
        // layout 2.
        outcome.reached.insert(bytes[8] == 1 ? "layout 1 read" : "layout 2 read");
    }
    VAprinfo again;
    // The left side has to run first, since it fills the second container before Summary looks at
    // it. Refused blocks are compared too, including their message.
    if (ReadBlock(bytes, again) != read || Summary(again) != Summary(info))
        outcome.failure = "the same legacy block reads differently the second time";
}

} // namespace

VFuzzOutcome FuzzAprinfoBlock(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "legacy reader", data, size);
}

namespace {

// Layout 2 blocks whose km section is stored wrong in front of a sound section.
std::vector<VFuzzSeed> KmSectionFaultSeeds()
{
    std::vector<VFuzzSeed> seeds;
    for (const auto& [fault, name] : {std::pair{VKmSectionFault::ShortSize, "layout2-km-size-short.apr"},
                                      std::pair{VKmSectionFault::SizeOneOver, "layout2-km-size-one-over.apr"},
                                      std::pair{VKmSectionFault::RefusedRecord, "layout2-km-refused-record.apr"}})
        seeds.push_back({name, MakeLayout2KmSectionFault(fault)});
    return seeds;
}

} // namespace

std::vector<VFuzzSeed> MakeAprinfoBlockSeeds()
{
    const std::string layout1 = MakeLayout1Sample();
    const std::string layout2 = MakeLayout2Sample();
    // A layout 1 start, 244 zero bytes and then one chunk of kind 145 with an empty body.
    VLegacyBytes unknown = LegacyStart(1);
    unknown.Zeros(244);
    AddChunk(unknown, 145, 0, VLegacyBytes());
    // The cuts differ on purpose in depth: layout 1 keeps its first half, layout 2 loses just its
    // last byte. A block of 1001 bytes would keep 500 in the first case and 1000 in the second.
    std::vector<VFuzzSeed> seeds = {{"layout1.apr", layout1},
                                    {"layout2.apr", layout2},
                                    {"layout1-cut.apr", layout1.substr(0, layout1.size() / 2)},
                                    {"layout2-cut.apr", layout2.substr(0, layout2.size() - 1)},
                                    {"layout1-unknown-chunk.apr", unknown.Bytes()}};
    // The returned vector lives until the loop ends, so its seeds can be moved out instead of
    // copied.
    for (VFuzzSeed& seed : KmSectionFaultSeeds())
        seeds.push_back(std::move(seed));
    return seeds;
}
