#pragma once

// "MAIN_WAY_OBJECTS": the a-priori objects of a main way over a trip (switches, bridges, tunnels,
// crossings, station axes, insulated joints and point objects), each at its coordinate on the
// trip's profile line and labelled "name;пк N+M".

#include "dblib/statements/datahandler.h"
#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// The objects of the catalogue's "PROFILE_OBJECTS" for the trip's way (found by the trip's
// direction and way codes, bound as parameters; no way matches, no objects), on the trip's date,
// strictly between the coordinates of its first and last frame, ordered by coordinate. The
// query is built once and run at construction and by Refresh in the given transaction, whose
// uncommitted changes it therefore sees; a database error is thrown out of either, and a
// failed Refresh keeps the rows of the last one. A trip without frames has no objects.
//
// Point i is result row i: X the coordinate, Y the trip's profile at the frame of X (0 where
// the profile does not reach), size X column 7, flags the side in the high and the object type
// number in the low 32 bits, the label column 4. Y bounds are the profile's extent; X bounds the
// first and last X. An index at or beyond the count raises the result's out-of-range error.
class VMainWayObjectData : public VXOrderedDataProvider
{
public:
    // Throws "Null pointer" for an empty data set, database or transaction, before anything is
    // queried; loads PROFILE.
    VMainWayObjectData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                       boost::shared_ptr<VDataSet> dataSet);

    // Runs the query again.
    void Refresh() override;
    // The finished text the provider runs.
    const std::wstring& GetQuery() const { return query; }

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    // {first, last} of the points whose X lies in [x_min, x_max] (Y ignored); nothing when none.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

    // The objects file of the points whose X lies in the interval (objectscsv.h). CanSaveCSV stays
    // false: the main-way export action calls this itself.
    void SaveCSV(const std::wstring& path, const VInterval& xInterval) override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::wstring query;
    VIBDataHandlerParameter result;
};
