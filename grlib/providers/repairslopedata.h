#pragma once

// The designed profile of a repair project on the profile charts, from its marks in the
// database: the element boundaries as height points and the straight grades between them. Each
// provider builds one slope list of its own at construction and is fixed afterwards; Y bounds are
// 0 and nothing is editable.
//
// The first form takes the project's own marks (each at the absolute coordinate of its way
// coordinate on the project's way, with its design height) and joins consecutive marks by
// straights. The second lays them on a trip: a mark outside the trip is dropped, the others take
// the frame of their coordinate and the trip's measured profile there, and the list is built from
// them as the trip's list per element. Database errors are thrown out of the constructors; a
// project id that is not a decimal number throws VSimpleException "Некорректный номер проекта
// ремонта" before anything is queried, an empty database, transaction or data set "Null pointer".

#include "calclib/profile/slope.h"
#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// The slope list of a repair project, built by the constructors of the forms above.
class VRepairSlopeSource
{
protected:
    VRepairSlopeSource(const std::shared_ptr<VIBDatabase>& database,
                       const std::shared_ptr<VIBTransaction>& transaction, const std::wstring& projectId);
    VRepairSlopeSource(const std::shared_ptr<VIBDatabase>& database,
                       const std::shared_ptr<VIBTransaction>& transaction, const boost::shared_ptr<VDataSet>& dataSet,
                       const std::wstring& projectId);
    ~VRepairSlopeSource() = default;

    const VSlopeList& GetSlopes() const { return slopes; }

private:
    VSlopeList slopes;
};

// "REPAIR_PROJECT_HEIGHT" (first form) and "REPAIR_HEIGHT" (second form): n + 1 points over n
// elements (none over none), the start of each element and the end of the last, Y the height
// (cm) labelled in metres "%0.2f". Any index at or beyond n answers the end of the last element.
class VRepairHeightData : public VXOrderedDataProvider, private VRepairSlopeSource
{
public:
    VRepairHeightData(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction,
                      const std::wstring& projectId);
    VRepairHeightData(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction,
                      const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& projectId);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
};

// "REPAIR_PROJECT_SLOPE" (first form) and "REPAIR_SLOPE" (second form): one point per element at
// its start, its extents the element's length and rise, flags and label those of its gradient
// (slopedata.h); at or beyond the count flags 0 and "0.0", while the other answers raise the
// list's out-of-range error.
class VRepairSlopeData : public VXOrderedDataProvider, private VRepairSlopeSource
{
public:
    VRepairSlopeData(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction,
                     const std::wstring& projectId);
    VRepairSlopeData(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction,
                     const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& projectId);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    double GetSizeY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
};
