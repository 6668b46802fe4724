#pragma once

// The roads a ВЕКТОН import may create when its package's road is missing from the database: the
// project's list "vekton_roads.txt" beside the program, one road a line as "code;name" in UTF-8.

#include <cstdint>
#include <map>
#include <string>

// The file's roads by number. A missing or unreadable file, or a line that is not a whole road
// number of 0 to 65535 followed by ";" and a name, is an error line of the log and an empty list.
std::map<std::uint16_t, std::wstring> ReadVektonRoadNames(const std::wstring& path);

// "vekton_roads.txt" in the program folder.
std::wstring VektonRoadNamesPath();
