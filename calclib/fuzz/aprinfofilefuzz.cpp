/*
 * Loads arbitrary bytes as an a-priori file and, when they are accepted, saves the result to a
 * second file, loads that and requires both containers to give the same listing. A refused input
 * ends the run without a failure. The seeds are made with the same save function the target
 * exercises.
 */
#include "calclib/fuzz/aprinfofilefuzz.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/aprinfofile.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <string>

namespace {

// Turns a container into text through its own Save, so the comparison covers just what Save
// writes.
std::string Listing(const VAprinfo& info)
{
    VMultiData store;
    info.Save(store);
    return store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const VScratchFile input("apr", data, size);
    VAprinfo info;
    info.SetWay(L"777", L"3");
    if (!LoadAprinfoFile(info, VFileName(input.GetPath())))
    {
        outcome.reached.insert("refused");
        return;
    }
    outcome.reached.insert(info.kmList.GetCount() != 0 ? "lists read" : "store read");
    const VScratchFile again("apr");
    VAprinfo read;
    // The order matters: the file must be saved before it is loaded, and loaded before the
    // listings are compared. A failed save or load also counts as a failure.
    if (!SaveAprinfoFile(info, VFileName(again.GetPath())) || !LoadAprinfoFile(read, VFileName(again.GetPath())) ||
        Listing(read) != Listing(info))
        outcome.failure = "an information read from a file does not come back equal through its own file";
}

std::string SavedFile(const VAprinfo& info)
{
    const VScratchFile file("apr");
    SaveAprinfoFile(info, VFileName(file.GetPath()));
    return file.ReadBytes();
}

} // namespace

VFuzzOutcome FuzzAprinfoFile(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "a-priori file reader", data, size);
}

std::vector<VFuzzSeed> MakeAprinfoFileSeeds()
{
    VAprinfo info;
    info.SetWay(L"12345", L"1");
    // The two kilometres join at 1000, and the speed record below ends at 2000, where the second
    // one ends.
    info.SetKmList({VAprinfoKmRecord(100, 0, 1000), VAprinfoKmRecord(101, 1000, 2000)});
    VAprinfoSpeedRecord speed;
    speed.end = 2000;
    speed.spd = VSpeeds(120, 80);
    info.speedList.Add(speed);
    const std::string full = SavedFile(info);
    // With no kilometres set, this seed aims at the "store read" outcome, and the full one at
    // "lists read".
    VAprinfo bare;
    bare.SetWay(L"1", L"2");
    return {{"full.apr", full}, {"no-lists.apr", SavedFile(bare)}, {"cut.apr", full.substr(0, full.size() / 2)}};
}
