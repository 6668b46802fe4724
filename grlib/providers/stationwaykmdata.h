#pragma once

#include "dblib/statements/datahandler.h"
#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// The kilometre posts (object type number 101) attached to the marks of a station-way trip, by
// coordinate, on the trip's profile: X the mark's coordinate, Y the profile at X (0 for a trip
// without frames), flags the side in the high half and the type number in the low half, the
// label the object's name. Y bounds are those of the profile; X bounds 0, 0.
class VStationWayKmData : public VXOrderedDataProvider
{
public:
    // The trip is the stw_trail row of the data set's file name. Loads PROFILE and reads the
    // posts in the transaction. "Null pointer" for an empty data set.
    VStationWayKmData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                      boost::shared_ptr<VDataSet> dataSet);

    // Reads the posts again in the transaction; a failure keeps the posts read before.
    void Refresh() override;

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::wstring trailReference;
    VIBDataHandlerParameter result;
};
