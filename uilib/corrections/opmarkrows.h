#pragma once

// The operator marks correction without its windows: the rows of the marks list, each tied to
// its own mark of the trip, and the writing of the rows' boxes back into the marks. A box stands
// for a mark that is on (its off flag, flag 0, clear).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class VDataSet;
class VOpMarkList;

struct VOpMarkRow
{
    // The position of the row's mark in the data set's marks list.
    std::size_t mark = 0;
    // "km км m м", the absolute coordinate "%.2f", the names of the marked objects.
    std::array<std::wstring, 3> texts;
    // The box: the mark is on.
    bool checked = true;
};

// A row for every mark of the data set that lies on the trip's coordinates and marks one of the
// bridge, radar, separation point, switch, picket or km post, in list order.
std::vector<VOpMarkRow> BuildOpMarkRows(VDataSet& dataSet);

// Sets the off flag of each row's mark to match its box; the marks of no row stay as they are.
// The number of marks changed.
std::size_t ApplyOpMarkRows(VOpMarkList& marks, const std::vector<VOpMarkRow>& rows);

// Writes the boxes into the data set's marks and saves its file when some mark changed; true
// when nothing changed or the save succeeded. On a failed save the marks and the changed mark of
// the data set are as they were and the data set's last error tells why.
bool SaveOpMarkRows(VDataSet& dataSet, const std::vector<VOpMarkRow>& rows);
