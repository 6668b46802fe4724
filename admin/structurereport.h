#pragma once

// The structure of a trip data file as text for the developer: the trip description of the header
// and, block by block, what the block header says, with the repair of a stored size that
// disagrees with the block's record count and record size. Reads only; no windows.

#include <string>

class VBaseDataFile;

// The report of an open file, one line per item, a blank line after every block.
std::wstring FileStructureReport(VBaseDataFile& file);

// Opens the file for reading only, builds its report and closes it. A file that cannot be opened,
// or whose header or block list cannot be read, throws VSimpleException.
std::wstring FileStructureReport(const std::wstring& path);
