#pragma once

#include "dblib/statements/datahandler.h"
#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// The operator marks of a station-way trip (stw_opmark), by coordinate, on the trip's profile.
// Point i: X the mark's coordinate, Y the profile at X (0 for a trip without frames), flags the
// mark id in the high half and the mark type number in the low half, label the type's short name.
// Marks of the types 14 and 15 are not shown. It adds no Y extent and answers X bounds 0, 0.
//
// The user's own marks (type number 100) can be moved and deleted, and marks of that type
// inserted. Every edit runs at once in the chart's transaction, which is never committed here:
// other connections see the edits once the chart commits. A failed edit throws the database
// layer's error and neither re-reads the marks nor runs the change action.
class VStationOperatorMarkData : public VXOrderedDataProvider
{
public:
    // trailId is the id of the trip's stw_trail row as a decimal number; any other text (the
    // "NULL" of a trip that is not in the database) shows no marks and refuses inserts. Loads
    // PROFILE and reads the marks. "Null pointer" for an empty data set.
    VStationOperatorMarkData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                             boost::shared_ptr<VDataSet> dataSet, const std::wstring& trailId);

    // Reads the marks again in the transaction; a failure keeps the marks read before.
    void Refresh() override;

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // +DBL_MAX and -DBL_MAX: the marks never widen an autoscale.
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;

    // Whether mark i is the user's own (type number 100).
    bool IsEditable(std::size_t i) const override;
    // Moves a user mark to the coordinate x (y is ignored), re-reads the marks and runs the
    // change action when it is set and enabled; any other mark is left alone.
    void UpdateItem(std::size_t i, double x, double y) override;
    // Adds a user mark of the trip at the coordinate x (the other arguments are ignored) and
    // re-reads the marks; the change action is not run. "Запись о файле отсутствует в базе" for a
    // trip without an stw_trail id.
    void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags) override;
    // Deletes a user mark, re-reads the marks and runs the change action as UpdateItem does.
    void DeleteItem(std::size_t i) override;

private:
    std::int64_t GetMarkId(std::size_t i) const;
    void RunChangeAction() const;

    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::optional<std::int64_t> trailId;
    VIBDataHandlerParameter result;
};
