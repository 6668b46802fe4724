#pragma once

#include "dblib/values/field.h"
#include "grlib/providers/dataprovider.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
struct VIBTransaction;

// The rows of one SQL SELECT as points, read by column name: "x", "y", "size_x", "size_y",
// "label", "short_label", "label_x", "label_y" and "flags" (without regard to case, the first
// of two equal names counting); a missing column or a NULL cell gives 0 or an empty text. The
// rows stay in the order the query gives them; only the visible ranges take them as ascending
// by X. A negative size reaches from x + size back to x.
//
// The text is user SQL (graph descriptions, report templates), so every run is checked to be a
// query, with the values bound to its "?" markers, and by default runs in a read-only
// read-committed transaction of its own on the connection: it can change nothing, and a refresh
// sees what was committed since, but not the uncommitted edits of the chart's transaction, which
// the provider only keeps alive.
class VQueryData : public VDataProvider
{
public:
    enum class VRun
    {
        OwnReadCommitted,
        // In the given transaction, which the caller started read-only (a report build's snapshot).
        InTransaction,
    };

    // Runs the query at once; its failures leave the constructor. A null database or
    // transaction raises "Null pointer".
    VQueryData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
               const std::wstring& query, std::vector<VIBField> parameters = {}, VRun run = VRun::OwnReadCommitted);

    // Runs the query again and replaces every row and the extent. The database layer's failure
    // (among them a statement that is not a query), and "Ошибка в запросе: <text>" for a result
    // of fewer than two columns, leave the rows and the extent as they were.
    void Refresh() override;

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    double GetSizeY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    std::wstring GetShortLabel(std::size_t i) const override;
    std::wstring GetLabelX(std::size_t i) const override;
    std::wstring GetLabelY(std::size_t i) const override;
    // The extent of every row with its sizes; minimum +DBL_MAX and maximum -DBL_MAX without rows.
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    // {n, m}: the last row before x_min (else the first) to the first row at or after x_max
    // (else the last), by bisection; nothing without rows. The Y bounds are not used.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

private:
    struct VRow
    {
        double x = 0;
        double y = 0;
        double sizeX = 0;
        double sizeY = 0;
        std::wstring label;
        std::wstring shortLabel;
        std::wstring labelX;
        std::wstring labelY;
        std::uint64_t flags = 0;
    };

    void Load();

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::wstring query;
    std::vector<VIBField> parameters;
    VRun run;
    std::vector<VRow> rows;
    double minX = DBL_MAX;
    double maxX = -DBL_MAX;
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
};
