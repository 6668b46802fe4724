#pragma once

// The tables of the scanning package: the ballast shoulder-width oversteps and the tables that
// go to the receiver as their column list alone.

#include <cstdint>
#include <string>
#include <vector>

class VLIRS_CSV;
class VLIRS_Processor;
class VOverstepList;

// Registers the columns of the table registered last: every column before "Lat" without a
// description, then the three coordinate columns.
void RegisterLirsColumns(VLIRS_Processor& processor, const std::vector<std::wstring>& columns);

// Writes the table `fileName` of the header line alone, lists and registers it with an empty
// description; VSimpleException "Не удалось создать файл " + name when it cannot.
void WriteHeaderOnlyTable(VLIRS_Processor& processor, const std::wstring& fileName,
                          const std::vector<std::wstring>& columns);

// The lines of the shoulder-width oversteps of one list (side -1 left, 1 right) in list order,
// the excluded ones left out; side 0 writes nothing and is logged as an error.
void BalastWsbpCSV(VLIRS_Processor& processor, VLIRS_CSV& table, const VOverstepList& list, std::int32_t side);
