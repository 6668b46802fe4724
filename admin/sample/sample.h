#pragma once

// The sample that a new user tries the evaluation program on: a database of the track of
// sampleway.h and six trips over it, decoded and entered in the database, and an entry for them
// in the database list.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The trip files of a sample, in its folder "trips":
// - "2026_10_13_way1.t6f" and "2026_10_13_way2.t6f": both main ways on 13 October 2026, way 1
//   along the kilometres, way 2 against them, each with a few small faults;
// - "2026_11_17_way1.t6f" and "2026_11_17_way2.t6f": the same on 17 November 2026;
// - "2026_11_17_way1_wear.t6f": way 1 on 17 November 2026 again, over km 13 to 16, with worn
//   rails in the curve of km 14 (22 mm on the left rail) and battered joints every 25 m on km 15;
// - "2026_11_17_station.r6f": station way "3" of "Парк 1" of station "Сосновка", with one curve
//   to the right of radius 600 m and elevation 40 mm (its body of 200 m from metre 340).
const std::vector<std::string>& SampleTripNames();

// Where the sample is made and listed.
struct VSamplePlace
{
    // The user's data folder (~/Sledix3): the sample goes into its first free folder of "sample",
    // "sample2", "sample3", ...
    std::filesystem::path root;
    // The database list file.
    std::filesystem::path databaseList;
    // The schema scripts create.sql and insert.sql.
    std::filesystem::path schemaFolder;
    // A new sample also gets the repair project of SAMPLE_REPAIR_PROJECT, rated from its trips.
    bool repairProject = false;
};

// The repair project that the option adds: a scheduled preventive repair (type 5) of way "1"
// over km 4 m 1 to km 12 m 1, from 20 October to 5 November 2026, category 3 before and 2
// after; its estimate of today names "2026_10_13_way1.t6f" as the trip before the repair and
// "2026_11_17_way1.t6f" as the one after.
struct VSampleRepairProject
{
    std::int32_t type = 5;
    const char* start = "2026-10-20";
    const char* end = "2026-11-05";
    std::int32_t startKm = 4, startM = 1, endKm = 12, endM = 1;
    std::int32_t categoryBefore = 3, categoryAfter = 2;
    const char* tripBefore = "2026_10_13_way1.t6f";
    const char* tripAfter = "2026_11_17_way1.t6f";
};
inline constexpr VSampleRepairProject SAMPLE_REPAIR_PROJECT;

// What one run made.
struct VSampleReport
{
    // Nothing made: an entry of the list names the database of a sample that is there.
    bool existed = false;
    std::filesystem::path folder;
    // The entry's name: "Пример", or "Пример 2", ... when that name is taken.
    std::wstring name;
    int trips = 0;

    // One line for the user: what was made, or that nothing was.
    std::wstring Summary() const;
};

// Makes the sample, unless an entry of the list names "sample.fdb" of a folder "sample<n>" of the
// root that exists. The folder appears whole or not at all: it is made under a hidden name and
// renamed when everything is in it, so no file or folder of the user's is ever replaced. It holds
// "sample.fdb" (the schema scripts and the rows of the track, the product account allowed in it,
// made today, so no backup is due in its first week) and "trips/" with the trips of
// SampleTripNames(): written by the synthetic trip writer with the database's a-priori information
// stored in them, the curves of each trip marked (the marked and the model curves) by the
// automatic curve marking, decoded by DecodeSampleTrips with the detection options of the
// process, then entered into the database with every data kind that the car measures (all but
// the joints' complex rating and the sleepers and ballast), the n-th trip of each way decoded
// after the earlier ones were entered, so that no entered trip reads as decoded before the
// database's last computation for its way. The station trip is entered as a station-way trip
// before it is decoded: its operator marks at either end are bound to the start and end points
// of its way, which get the heights of its profile, and it stores the information of its station
// way, as a re-decoding from the database loads it; decoded, it gets its marked curves entered as
// the database's station-way curves. The list gets the entry "<name>;;<sample.fdb>;<trips>" under
// the next free number, and as the active entry when there is none. The recalculation's output folders
// are left in no folder of the user's. With repairProject the database gets the repair project
// after its trips. Needs the detection and calculation options loaded.
// Failures throw, leaving no folder behind.
VSampleReport MakeSample(const VSamplePlace& place);

// Decodes the trip files again at once, each with the a-priori information it stores, and saves
// their oversteps, curves and ratings into them as the re-decoding saves them (the graph tapes
// are not drawn); the recalculation's output folders go below work. Failures throw.
void DecodeSampleTrips(const std::vector<std::filesystem::path>& files, const std::filesystem::path& work);

// The measurement frames of the sample's first trip ("2026_10_13_way1.t6f") as an INM file beside
// the database, "2026_10_13_way1.inm", for the on-board program to replay a ride from; its path.
// An INM file of that name already there is kept as it is (none is made, empty path). Failures
// throw, leaving no file behind.
std::filesystem::path WriteSampleInm(const std::filesystem::path& folder);

// The sample database file of a folder made by MakeSample.
std::filesystem::path SampleDatabase(const std::filesystem::path& folder);
