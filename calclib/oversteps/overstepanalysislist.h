#pragma once

// The trip's list of stored oversteps (block 210 of the trip data file): what the recalculation
// detected and what the operator corrected. A correction never destroys what was detected: the
// original stays in the list, hidden behind a corrected copy of the same identity hash, so that
// the correction can be removed again.

#include "calclib/oversteps/overstepanalysis.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/datafile/statustexts.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VBaseDataFile;
class VDataBlock;
class VMultiData;

class VOverstepAnalysisList
{
public:
    using VEntry = boost::shared_ptr<VOverstepAnalysis>;

    bool IsLoaded() const { return loaded; }
    // "Загрузка не производилась" before the first load, empty after success, else the reason.
    const std::wstring& GetStatus() const { return status; }
    // Back to the state of a new list.
    void Unload();

    // Every stored overstep in list order, originals behind corrections included.
    const std::vector<VEntry>& GetEntries() const { return entries; }
    // The oversteps in force (number in row 0), which users see, in list order.
    const std::vector<VEntry>& GetVisible() const { return visible; }

    // Replaces the entries by the stored forms of the detected oversteps, sorted; a recalculation
    // never doubles the list.
    bool Assign(const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps);
    // Replaces the entries by those of the other list whose way coordinate lies in the section,
    // both ends included; the objects are shared.
    bool CopyFrom(const VOverstepAnalysisList& other, const VWaySection& section);
    // Appends an entry and counts the list as loaded.
    void Add(const VEntry& entry);
    // Puts the replacement at the place of the entry, which leaves the list; false, nothing
    // changed, when the entry is not in the list.
    bool Replace(const VEntry& entry, const VEntry& replacement);

    // Reads the first block of the type, a key/value block or the older fixed records, and
    // normalises the entries of equal hash. A loaded list stays as it is. False with the reason
    // in the status, the list unchanged, for a missing or damaged block.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frameCount);
    // The same for a block in memory, whether or not the list is loaded.
    bool ReadBlock(VDataBlock& block, std::uint64_t frameCount);
    // Writes the entries as a key/value block in place of the first block of the type; a list
    // without entries removes that block. False for a list that was never loaded or a failed write.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
    // Replaces the entries by those of the store. False, nothing changed, when the stored count
    // claims more entries than the store can hold.
    bool LoadFromStore(const VMultiData& store);
    // Clears the store and writes the count and every entry under its index; returns true.
    bool SaveToStore(VMultiData& store) const;

    // By rounded centre, then number in row (an original before its copy), then hash.
    void Sort();
    void RebuildVisible();
    std::size_t CountOfHash(std::uint64_t hash) const;
    std::vector<VEntry> FindByHash(std::uint64_t hash) const;

    // Corrects the overstep of the hash: the first correction hides the original behind an
    // excluded copy that carries the correction, a later one changes that copy. Kind 0 removes the
    // correction. Returns the error text, empty on success; the processing log line goes to log.
    std::wstring ApplyCorrection(std::uint64_t hash, std::wstring& log, int kind, int reason, int point);
    // Hides the detected overstep in force, an entry of the list, behind an excluded copy that
    // carries the correction, and returns the copy.
    VEntry HideBehindCorrection(const VEntry& detected, int kind, int reason, int point);
    // Drops the corrected copies of the hash and brings back the originals, uncorrected and shown.
    void RemoveCorrection(std::uint64_t hash, std::wstring& log);
    // The norm document of the first entry that names one; else, with a warning in the log, that
    // of the option INSTRUCTION.
    int GetInstruction() const;

private:
    // Keeps what a correction left of each hash: see the source.
    void NormaliseByHash();
    // Puts the entries in place of those held, sorted, and counts the list as loaded.
    void ReplaceEntries(std::vector<VEntry> newEntries);

    bool loaded = false;
    std::wstring status = statustext::NOT_LOADED;
    std::uint64_t frameCount = 0;
    std::vector<VEntry> entries;
    std::vector<VEntry> visible;
};
