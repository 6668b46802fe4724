#include "calclib/oversteps/overstepanalysislist.h"

#include "baselib/log/log.h"
#include "calclib/oversteps/normdocuments.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"
#include "t6flib/multidata/multidata.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <locale>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr const wchar_t* CORRECTED_REASON = L"Произведена коррекция";
const std::wstring REC_COUNT_KEY = L"recCount";

// Reads the stored entries; false when the count claims more entries than the store holds
// beside the count itself, so that a damaged count allocates nothing.
bool ReadEntries(const VMultiData& store, std::vector<VOverstepAnalysisList::VEntry>& read)
{
    const std::int64_t count = store.GetRecCount();
    if (count > 0 && static_cast<std::uint64_t>(count) >= store.GetCount())
        return false;
    read.clear();
    read.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i)
    {
        read.push_back(boost::make_shared<VOverstepAnalysis>());
        read.back()->Load(store, static_cast<std::uint64_t>(i), std::wstring());
    }
    return true;
}

// Reads the older block of fixed records; false when its record size or data size is not theirs.
bool ReadRecords(const VDataBlock& block, std::vector<VOverstepAnalysisList::VEntry>& read)
{
    constexpr std::uint64_t size = VOverstepAnalysis::RECORD_SIZE;
    if (block.GetRecordSize() != size || block.GetDataSize() % size != 0 ||
        block.GetDataSize() / size != block.GetRecordCount())
        return false;
    read.clear();
    read.reserve(static_cast<std::size_t>(block.GetRecordCount()));
    for (std::uint64_t i = 0; i < block.GetRecordCount(); ++i)
    {
        read.push_back(boost::make_shared<VOverstepAnalysis>());
        read.back()->LoadRecord(block.GetData() + i * size);
    }
    return true;
}

// Reads a key/value block straight into the entries, without a store between: a first walk
// over the block finds the count, a second one puts every field into its entry, a repeated key
// keeping its first value as a store would. The count is checked as ReadEntries checks it, the
// number of entries in the block standing for those of the store.
const wchar_t* ReadStoredBlock(VDataBlock& block, std::vector<VOverstepAnalysisList::VEntry>& read)
{
    std::int64_t count = 0;
    bool counted = false;
    std::uint64_t stored = 0;
    const bool whole = VMultiData::VisitEntries(block, [&](std::wstring& key, VMultiDataValue& value) {
        ++stored;
        if (!counted && key == REC_COUNT_KEY)
        {
            count = value.intValue;
            counted = true;
        }
    });
    if (!whole)
        return statustext::UNEXPECTED_END;
    if (count > 0 && static_cast<std::uint64_t>(count) >= stored)
        return statustext::BAD_RECORD;
    const std::size_t size = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
    read.clear();
    read.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        read.push_back(boost::make_shared<VOverstepAnalysis>());
    // Bit f of an entry's mask: field f has its value.
    static_assert(VOverstepAnalysis::STORED_FIELD_COUNT <= 64);
    std::vector<std::uint64_t> taken(size, 0);
    VMultiData::VisitEntries(block, [&](std::wstring& key, VMultiDataValue& value) {
        std::uint64_t index = 0;
        std::size_t fieldAt = 0;
        if (!ParseMultiDataKey(key, 0, index, fieldAt) || index >= size)
            return;
        const std::size_t field = VOverstepAnalysis::FindStoredField(std::wstring_view(key).substr(fieldAt));
        if (field == VOverstepAnalysis::STORED_FIELD_COUNT || (taken[index] >> field & 1) != 0)
            return;
        taken[index] |= std::uint64_t(1) << field;
        read[index]->ReadStoredField(field, value);
    });
    const VMultiDataValue absent;
    for (std::size_t i = 0; i < size; ++i)
    {
        for (std::size_t field = 0; field < VOverstepAnalysis::STORED_FIELD_COUNT; ++field)
        {
            if ((taken[i] >> field & 1) == 0)
                read[i]->ReadStoredField(field, absent);
        }
        read[i]->FinishStoredRead();
    }
    return nullptr;
}

// Rounded centres in a total order: a centre that is not a number (a damaged file) sorts last.
int CompareCentres(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) - std::isnan(b);
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

void VOverstepAnalysisList::Unload()
{
    loaded = false;
    status = statustext::NOT_LOADED;
    frameCount = 0;
    entries.clear();
    visible.clear();
}

void VOverstepAnalysisList::ReplaceEntries(std::vector<VEntry> newEntries)
{
    entries = std::move(newEntries);
    Sort();
    loaded = true;
    status = statustext::SUCCESS;
}

bool VOverstepAnalysisList::Assign(const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps)
{
    std::vector<VEntry> stored;
    stored.reserve(oversteps.size());
    for (const boost::shared_ptr<VBasicOverstep>& overstep : oversteps)
        stored.push_back(boost::make_shared<VOverstepAnalysis>(overstep));
    ReplaceEntries(std::move(stored));
    return true;
}

bool VOverstepAnalysisList::CopyFrom(const VOverstepAnalysisList& other, const VWaySection& section)
{
    std::vector<VEntry> inside;
    for (const VEntry& entry : other.entries)
    {
        const VWayCoord& at = entry->GetWayCoord();
        if (!(section.start > at) && !(at > section.end))
            inside.push_back(entry);
    }
    ReplaceEntries(std::move(inside));
    return true;
}

void VOverstepAnalysisList::Add(const VEntry& entry)
{
    entries.push_back(entry);
    RebuildVisible();
    loaded = true;
}

bool VOverstepAnalysisList::Replace(const VEntry& entry, const VEntry& replacement)
{
    const auto at = std::find(entries.begin(), entries.end(), entry);
    if (at == entries.end())
        return false;
    *at = replacement;
    RebuildVisible();
    return true;
}

bool VOverstepAnalysisList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    if (loaded)
        return true;
    status = statustext::NOT_LOADED;
    VDataBlock block;
    if (!block.Load(file, blockType, false))
    {
        status = block.GetStatus();
        return false;
    }
    const bool read = ReadBlock(block, frames);
    block.Clear();
    VDataBlock::Release(file, blockType);
    return read;
}

bool VOverstepAnalysisList::ReadBlock(VDataBlock& block, std::uint64_t frames)
{
    std::vector<VEntry> read;
    const wchar_t* failure = nullptr;
    if (block.HasExtraValue())
        failure = ReadStoredBlock(block, read);
    else if (!ReadRecords(block, read))
        failure = statustext::BAD_VERSION_OR_RECORD_SIZE;
    if (failure != nullptr)
    {
        status = failure;
        return false;
    }
    entries = std::move(read);
    NormaliseByHash();
    Sort();
    frameCount = frames;
    status = statustext::SUCCESS;
    loaded = true;
    return true;
}

bool VOverstepAnalysisList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    if (!loaded)
    {
        status = statustext::NOT_LOADED;
        return false;
    }
    // The entries SaveToStore would put into a store, in its order: the count, then the fields of
    // each overstep (its index above the low byte, the field in it); written without the store.
    std::vector<std::uint64_t> fields;
    if (!entries.empty())
    {
        fields.reserve(entries.size() * VOverstepAnalysis::STORED_FIELD_COUNT);
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            for (std::size_t field = 0; field < VOverstepAnalysis::STORED_FIELD_COUNT; ++field)
            {
                if (entries[i]->HasStoredField(field))
                    fields.push_back(static_cast<std::uint64_t>(i) << 8 | field);
            }
        }
    }
    static const std::wstring NO_PREFIX;
    const auto source = [this, &fields](std::uint64_t n, std::wstring& key, VMultiDataValue& value) {
        if (n == 0)
        {
            key = REC_COUNT_KEY;
            value.type = MULTIDATA_INT;
            value.intValue = static_cast<std::int64_t>(entries.size());
            return;
        }
        const std::uint64_t index = fields[n - 1] >> 8;
        const std::size_t field = static_cast<std::size_t>(fields[n - 1] & 0xff);
        MakeMultiDataKey(key, NO_PREFIX, index, VOverstepAnalysis::StoredFieldName(field));
        entries[static_cast<std::size_t>(index)]->GetStoredValue(field, value);
    };
    // An empty list removes the block.
    if (!VMultiData::SaveEntries(file, blockType, entries.empty() ? 0 : fields.size() + 1, source))
    {
        status = statustext::CANNOT_WRITE_BLOCK;
        return false;
    }
    status = statustext::SUCCESS;
    return true;
}

bool VOverstepAnalysisList::LoadFromStore(const VMultiData& store)
{
    std::vector<VEntry> read;
    if (!ReadEntries(store, read))
    {
        status = statustext::BAD_RECORD;
        return false;
    }
    entries = std::move(read);
    RebuildVisible();
    loaded = true;
    return true;
}

bool VOverstepAnalysisList::SaveToStore(VMultiData& store) const
{
    store.Clear();
    store.SetRecCount(static_cast<std::int64_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i]->Save(store, i, std::wstring());
    return true;
}

void VOverstepAnalysisList::Sort()
{
    const auto before = [](const VEntry& a, const VEntry& b) {
        if (const int order = CompareCentres(a->GetAbsCoord(), b->GetAbsCoord()); order != 0)
            return order < 0;
        if (a->GetNumberInRow() != b->GetNumberInRow())
            return a->GetNumberInRow() < b->GetNumberInRow();
        return a->GetHash() < b->GetHash();
    };
    // A list read back from its block is in order already.
    if (!std::is_sorted(entries.begin(), entries.end(), before))
        std::sort(entries.begin(), entries.end(), before);
    RebuildVisible();
}

void VOverstepAnalysisList::RebuildVisible()
{
    visible.clear();
    for (const VEntry& entry : entries)
    {
        if (entry->GetNumberInRow() == 0)
            visible.push_back(entry);
    }
}

std::size_t VOverstepAnalysisList::CountOfHash(std::uint64_t hash) const
{
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [hash](const VEntry& entry) { return entry->GetHash() == hash; }));
}

std::vector<VOverstepAnalysisList::VEntry> VOverstepAnalysisList::FindByHash(std::uint64_t hash) const
{
    std::vector<VEntry> found;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(found),
                 [hash](const VEntry& entry) { return entry->GetHash() == hash; });
    return found;
}

// Each hash keeps the overstep in force (0) and the original behind it (-1). Two entries are
// taken as such a pair; of a longer chain of corrections 0, -1, ..., 1 - n the first and the last
// (the detected original) stay. Without such a chain the entries belong to distinct oversteps of
// one description: every original stays, so that no detected overstep is lost, with a warning.
void VOverstepAnalysisList::NormaliseByHash()
{
    std::unordered_map<std::uint64_t, int> counts;
    for (const VEntry& entry : entries)
        ++counts[entry->GetHash()];
    std::unordered_set<std::uint64_t> chains;
    for (const VEntry& entry : entries)
    {
        const int n = counts[entry->GetHash()];
        if (n >= 3 && entry->GetNumberInRow() == 1 - n)
            chains.insert(entry->GetHash());
    }
    std::unordered_set<std::uint64_t> warned;
    std::vector<VEntry> kept;
    kept.reserve(entries.size());
    for (const VEntry& entry : entries)
    {
        const std::uint64_t hash = entry->GetHash();
        const int n = counts[hash];
        const int number = entry->GetNumberInRow();
        if (n == 1 || (n == 2 && number >= 0))
            entry->SetNumberInRow(0);
        else if (n == 2 || (chains.count(hash) != 0 ? number == 1 - n : number < 0))
            entry->SetNumberInRow(-1);
        else if (number != 0)
            continue;
        if (n >= 3 && chains.count(hash) == 0 && warned.insert(hash).second)
        {
            VLogStream(LOG_LEVEL_WARN)
                << (boost::wformat(L"Несколько отступлений с одинаковым описанием (хэш %1$#018x): сохранены все "
                                   L"исходные отступления",
                                   std::locale::classic()) %
                    hash)
                       .str();
        }
        kept.push_back(entry);
    }
    entries = std::move(kept);
}

std::wstring VOverstepAnalysisList::ApplyCorrection(std::uint64_t hash, std::wstring& log, int kind, int reason,
                                                    int point)
{
    if (kind == CORRECTION_INSERT || kind == CORRECTION_CHANGE)
        return L"Корректировка с коррекцией параметров отступления не поддерживается";
    const std::vector<VEntry> matches = FindByHash(hash);
    if (matches.empty())
        return L"Отступление не найдено";
    if (kind == CORRECTION_NONE)
    {
        RemoveCorrection(hash, log);
        return std::wstring();
    }
    // An overstep in force that is not corrected yet gets hidden behind a corrected copy; else the
    // copy in force carries the new correction. Never the original hidden behind a copy.
    const auto inForce = [](bool corrected) {
        return [corrected](const VEntry& entry) {
            return entry->GetNumberInRow() == 0 && entry->IsCorrected() == corrected;
        };
    };
    const auto detected = std::find_if(matches.begin(), matches.end(), inForce(false));
    VEntry target;
    if (detected != matches.end())
        target = HideBehindCorrection(*detected, kind, reason, point);
    else
    {
        // An overstep corrected by hand already (inserted, or changed) takes the new correction
        // in place, and leaves the rating as a detected one does: a deletion must never leave it
        // counted.
        const auto copy = std::find_if(matches.begin(), matches.end(), inForce(true));
        target = copy != matches.end() ? *copy : matches.front();
        if (target->GetNumberInRow() == 0)
            target->Exclude(CORRECTED_REASON);
        target->SetCorrection(kind, reason, point);
    }
    log = L"Произведена коррекция: " + target->GetCorrectionText();
    return std::wstring();
}

VOverstepAnalysisList::VEntry VOverstepAnalysisList::HideBehindCorrection(const VEntry& detected, int kind,
                                                                           int reason, int point)
{
    detected->SetNumberInRow(-1);
    const VEntry copy = boost::make_shared<VOverstepAnalysis>(*detected);
    copy->SetNumberInRow(0);
    copy->Exclude(CORRECTED_REASON);
    copy->SetCorrection(kind, reason, point);
    Add(copy);
    Sort();
    return copy;
}

void VOverstepAnalysisList::RemoveCorrection(std::uint64_t hash, std::wstring& log)
{
    const std::size_t n = CountOfHash(hash);
    std::vector<VEntry> kept;
    kept.reserve(entries.size());
    for (const VEntry& entry : entries)
    {
        if (entry->GetHash() == hash)
        {
            if (n != 1 && entry->GetNumberInRow() >= 0)
                continue;
            entry->ResetCorrection();
            log = L"Удалена коррекция: " + entry->GetDescription();
        }
        kept.push_back(entry);
    }
    entries = std::move(kept);
    RebuildVisible();
}

int VOverstepAnalysisList::GetInstruction() const
{
    for (const VEntry& entry : entries)
    {
        if (CheckInstructionCode(entry->GetInstruction()) != INSTRUCTION_UNKNOWN)
            return entry->GetInstruction();
    }
    VLogStream(LOG_LEVEL_WARN) << L"Отсутствует информация об инструкции по расшифровке - используется информация "
                                  L"из настроек программы";
    return GetInstructionCode(L"INSTRUCTION");
}
