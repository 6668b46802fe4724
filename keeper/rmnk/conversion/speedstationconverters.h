#pragma once

// The converters of the set speeds ("kv_vus.xml" into APR_SPEED, every column compared) and of
// the station sections (TPL_STATION_SECTION). A station's section is worked out from three
// exports: "kv_stankm.xml" gives the station on the main way and its axis, "kv_stan.xml" the name
// by which the station is found in ADM_STATION, and "kv_str.xml" its switches: the section runs
// from the first to the last switch of the station, over every way.

#include "keeper/rmnk/conversion/tableconversion.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class VRmnkTableReader;

const VRmnkTableConverter& RmnkSpeedConverter();
// Reads "kv_stan.xml" and "kv_str.xml" beside its own file: a missing directory leaves the
// sections as they are, a missing switch file too, with "Не найден файл <path>" in the log.
const VRmnkTableConverter& RmnkStationConverter();

// What a station row is worked out from besides itself.
struct VRmnkStationSources
{
    // The NAME of each ST_KOD and STAN_ID of the directory, the first row of a key winning.
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> names;
    // The KM and M texts of the switches of each STAN_ID, in the order of the file.
    std::map<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>> switches;
    // The ids of the stations of ADM_STATION with the name.
    std::function<std::vector<std::wstring>(const std::wstring& name)> stationIds;
    // The direction key, for the lines of the log.
    std::wstring wayKey;
};

// The directory and the switches from their readers (each on its first row).
VRmnkStationSources ReadRmnkStationSources(VRmnkTableReader& directory, VRmnkTableReader& switches);

// The station row rule: the station's id when exactly one station has its name; its section
// from the smallest to the largest of its switches (a KM or M that is no whole number leaves that
// switch out with a line); its axis the row's KM and M, which must be whole numbers. A station
// not in the directory, not found once by name, without a switch or with a broken axis is
// skipped with its line.
VRmnkConverterRule RmnkStationRule(VRmnkStationSources sources);
