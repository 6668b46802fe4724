#pragma once

#include "calclib/history/operationrecord.h"
#include "calclib/parameters/templateparameter.h"

#include <cstdint>
#include <string>
#include <vector>

class VBaseDataFile;

// The operation history of a trip (parameter HISTORY): what was done to the trip data file and
// when, oldest first, stored as one block of type 132. Records are only ever appended.
//
// The history in memory is always the whole history of its file: a record is added only after
// the stored records have been read (or the file is found to hold none), so that saving never
// replaces the stored history by the new records alone. A block that cannot be read whole is
// refused, and nothing can be added to it: the file keeps it as it is.
class VHistory : public VParameterProto<VOperationRecord>
{
public:
    static constexpr std::int32_t BLOCK_TYPE = 132;

    std::size_t GetCount() const override { return records.size(); }
    // Both throw std::out_of_range for an index not below the count.
    const VOperationRecord& GetItem(std::size_t index) const override { return records.at(index); }
    VOperationRecord& GetItem(std::size_t index) override { return records.at(index); }

    // Append a record of the current local time, the code (a note: OPERATION_NOTE) and the text,
    // without payload, loading the file's history first when it is not loaded. A file without a
    // history block has an empty history. False, with nothing added and the reason in the
    // status, when the file is not open or holds a history block that cannot be read.
    bool AddText(VBaseDataFile& file, const std::wstring& text);
    bool Add(VBaseDataFile& file, std::int32_t code, const std::wstring& text);
    // Makes the history ready to take records: the stored records loaded, or an empty loaded
    // history when the file holds no history block. False, with the reason in the status, when
    // the file is not open or its history block cannot be read; an editor checks this before it
    // changes anything, so that an edit never goes without its record.
    bool LoadOrStart(VBaseDataFile& file);

    // The version (3.x.y, with an optional trailing M) of the program that created the file, as
    // the first record of code OPERATION_FILE_CREATED names it after "live-" or "версии ";
    // empty when that record names none or there is no such record.
    std::wstring GetProgramVersions() const;

    // Reads the file's history block once; true when the records were read now or before.
    // False without a change of the status when the file is not open or holds no history block.
    // A block that cannot be mapped, whose records run past its end (by their lengths or their
    // count) or that holds bytes after the last record is refused: false, the reason in the
    // status, nothing read.
    bool Load(VBaseDataFile& file);
    // Writes every record as the file's history block in place of the earlier one. False when
    // there are no records (nothing is written) or the write fails (the file keeps its block).
    bool Save(VBaseDataFile& file) const;

private:
    std::vector<VOperationRecord> records;
};
