#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// The side wear of the stock rail at the switches the trip passed (RAIL_SWITCHES): mode 2 the
// list's HTML page, any other mode its text table, written by the list itself. In developer mode
// (the debug option DEVELOPER_MODE) also a 600 x 300 PNG card of each switch with measurements,
// "<index>.png" in the folder "<output path without extension>_images". The data set is held by
// a shared pointer, which the cards share. Empty on success, else why it stopped: a step that
// does not load writes nothing; a card that cannot be drawn or saved ends the section with the
// card's file named, after the report was written.
std::wstring ExportSwitchStockRailWear(int mode, VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database);
