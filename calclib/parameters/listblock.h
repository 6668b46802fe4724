#pragma once

#include <cstdint>
#include <string>

class VBaseDataFile;
class VDataBlock;
template <class T>
class VParameterProto;

// Steps that every reader and writer of a parameter's trip-file block shares.

// What a list read against the trip's coordinates needs before it reads its block: the
// coordinates loaded and the file open. Otherwise the status says which is missing.
bool CanReadAgainstCoordinates(const VParameterProto<double>& coordinates, const VBaseDataFile& file,
                               std::wstring& status);

// Whether the block holds exactly its record count of records of the given size.
bool HoldsRecords(const VDataBlock& block, std::uint64_t recordSize);

// Loads the first block of the type, without copying its data unless asked to. A block that the
// file cannot map (damaged since the file was opened) fails like any other unavailable block; the
// reason goes to failure.
bool LoadParameterBlock(VDataBlock& block, VBaseDataFile& file, std::int32_t blockType, std::wstring& failure,
                        bool copy = false);

// Drops the block's data and the file's mapping of the first block of the type.
void ReleaseParameterBlock(VDataBlock& block, VBaseDataFile& file, std::int32_t blockType);

// Removes the first block of the type when the file has one; false when the file refuses.
bool DeleteParameterBlock(VBaseDataFile& file, std::int32_t blockType);
