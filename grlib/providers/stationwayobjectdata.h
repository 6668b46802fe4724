#pragma once

#include "dblib/statements/datahandler.h"
#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// The station objects attached to the marks of a station-way trip, by coordinate, on the trip's
// profile: X the mark's coordinate, Y the profile at X (the mark's height for a trip without
// frames), flags the side in the high half and the object type number in the low half, the label
// "name;picket+metres" in the trip's station picketage (metres to two decimals with
// PRECISE_COORDINATES "Да", else whole), the X label the Y in whole units. Y bounds are those of
// the profile, X bounds those of the trip's frames. The rows are read in the chart's transaction,
// so objects follow the marks it moved.
class VStationWayObjectData : public VXOrderedDataProvider
{
public:
    // allObjects shows every object attached to the trip's marks; otherwise only those between
    // the trip's start and end points of the way, without object types 100, 101 and 102, each with
    // its length as size X. sideList names the enu_side ids to show, separated by commas
    // ("-1,0,1"); any other text is refused. The trip is the stw_trail row of the data set's file
    // name. Loads PROFILE and reads the objects. "Null pointer" for an empty data set.
    VStationWayObjectData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                          boost::shared_ptr<VDataSet> dataSet, bool allObjects, const std::wstring& sideList);

    // Reads the objects again in the transaction; a failure keeps the objects read before.
    void Refresh() override;

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    std::wstring GetLabelX(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    // The objects whose start or end lies in the window.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

    // The objects file of the objects whose X lies in the interval, with their kilometres and
    // metres in the trip's a-priori information (objectscsv.h).
    bool CanSaveCSV() const override;
    void SaveCSV(const std::wstring& path, const VInterval& xInterval) override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::wstring trailReference;
    bool allObjects;
    std::wstring sideList;
    VIBDataHandlerParameter result;
};
