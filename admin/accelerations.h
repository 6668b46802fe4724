#pragma once

// "Загрузка ускорений (Аксиома)": the rows of an acceleration table placed on the frames of a
// trip file through its a-priori information and absolute coordinates, interpolated between rows
// onto every frame, and saved as the seven Аксиома parameters of the trip.

#include "admin/accelerationtable.h"
#include "t6flib/files/filename.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VDataSet;
class VIBDatabase;
class wxWindow;

// The target codes in the order of AX, AY, AZ, SDAX, SDAY, SDAZ, speed.
extern const std::array<std::int32_t, 7> ACCELERATION_CODES;

// Places the rows on the data set, whose a-priori information, ABS_COORD and seven targets (one
// value per frame) are loaded: each row's absolute coordinate from its km and metre (clamped to
// its km), rows outside the trip's coordinates dropped, the others on the frame of their
// coordinate in the order of the frames. Every frame after a row's frame up to the next row's
// frame gets the straight line through the two rows' values, as floats; the frames up to the
// first row and after the last keep their values. The number of rows placed.
std::size_t PlaceAccelerations(VDataSet& dataSet, const std::deque<VAccelerationRow>& rows);

// How an import into one trip ended.
struct VAccelerationResult
{
    // The trip file was saved with the rows.
    bool saved = false;
    // Nothing was saved because of a failure (the a-priori information, a parameter, the history,
    // the save); false for a success and for a table that placed no row.
    bool failed = false;
    std::size_t placed = 0;
    std::size_t dropped = 0;
    // The text for the user: the counts of the rows, or why the trip is unchanged.
    std::wstring text;
};

// The table (named tableName in the history record) into the trip file: the trip opened for
// reading, the a-priori information of the database at the trip's date, ABS_COORD and the targets
// loaded (targets the file lacks made with 0 in every frame), the rows placed, the targets marked
// changed, the record "Загрузка ускорений [Аксиома][<tableName>]" added after the stored history
// and the trip saved. A trip that does not open, information that does not load, a stored target or a
// history that cannot be read, no row placed and a failed save leave the file as it was.
VAccelerationResult ImportAccelerations(const VAccelerationTable& table, const std::wstring& tableName,
                                        const VFileName& trip, const std::shared_ptr<VIBDatabase>& database);

// The command after its file dialog: reads the table at the path, takes the one selected file
// ("Необходимо выделить один файл" otherwise) and imports; the result's text in a box, "Ошибка"
// for a failure, "Предупреждение" when no row was placed, else "Информация". The saved trip.
std::optional<VFileName> LoadAccelerations(wxWindow* parent, const std::wstring& tablePath,
                                           const std::vector<VFileName>& selected,
                                           const std::shared_ptr<VIBDatabase>& database);
