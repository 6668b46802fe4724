#pragma once

// The statement menus of the file information dialog: each of its five statement buttons (ids 14
// to 18) pops up a menu of what can be written from the trip file. An item's id is the statement
// type of VTripReport (1001 to 1051), or one of the three tables of measured values below; a
// chosen item asks for the output file through VSaveTableDialog and writes it there.

#include "t6flib/files/filename.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class VDataSet;
class VIBDatabase;
class wxMenu;
class wxWindow;

enum
{
    // The statement buttons of the file information dialog.
    ID_STATEMENT_BUTTON_FIRST = 14,
    ID_STATEMENT_BUTTON_LAST = 18,
    // The items that are no statement type of their own.
    ID_MEASUREMENTS_TABLE = 10000,
    ID_MEAN_SD_TABLE = 10001,
    ID_FILE_APRINFO = 10002,
};

// The menu of the statement button, its items and separators in menu order with empty help
// texts; null for an id that is no statement button.
std::unique_ptr<wxMenu> BuildStatementMenu(int buttonId);

// Runs the item of a statement menu for the trip file and its open data set: the save dialog
// over the parent, then the statement written to the chosen path and opened when the user asked
// for it; a failure is shown under "Ошибка при построении отчета". Cancel writes nothing. False,
// doing nothing, for an id that is no item of these menus.
bool ExecuteStatementCommand(int id, wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                             const VFileName& trip, const std::shared_ptr<VIBDatabase>& database);
