#pragma once

#include "dblib/statements/datahandler.h"
#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// The distance of every object attached to the marks of a station-way trip from the station axis
// mark (point kind 6), by coordinate: X the object's mark, Y 0, the label and the X label the
// signed distance in whole metres with PRECISE_DISTANCES "Нет", else with two decimals; empty
// texts when the trip has no axis point. X bounds are those of the trip's frames, Y bounds 0, 0.
class VStationAxisDistancesData : public VXOrderedDataProvider
{
public:
    // The trip is the stw_trail row of the data set's file name. Reads the distances in the
    // transaction. "Null pointer" for an empty data set.
    VStationAxisDistancesData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                              boost::shared_ptr<VDataSet> dataSet);

    // Reads the distances again in the transaction, with the precision the option has then; a
    // failure keeps the distances read before.
    void Refresh() override;

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    std::wstring GetLabelX(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    // The objects whose X lies in the window.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::wstring trailReference;
    VIBDataHandlerParameter result;
};
