#pragma once

// The counts of bound operator marks that the station-way lists show for each file with a stored
// trip: the marks bound to track points with a height, and the marks bound to track points at
// all, each mark counted once.

#include "t6flib/files/filename.h"

#include <vector>

class VIBDatabase;
class VListStations;
class VListTrails;

// Reads the counts of the files' trips in one statement and stores them in the files' entries
// of the folder collection and, where the trip is there, in the station-way trip list (list 77);
// names are compared with their extension, the first entry of a name wins, and of two trips of
// one name the first stored. A file without a stored trip keeps its counts, and so does every file
// without a connection. A database failure is shown, its transaction rolled back, and nothing is
// stored.
void UpdateStationMarkCounts(VIBDatabase& database, const std::vector<VFileName>& files, VListStations& stations,
                             VListTrails& stationTrails);
