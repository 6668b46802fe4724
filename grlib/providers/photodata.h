#pragma once

#include "grlib/providers/dataprovider.h"
#include "t6flib/datafile/picture.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <sstream>

class VDataSet;

// The photographs of one undercarriage camera along a trip, copied when the provider is built:
// point k at the coordinate of picture k's frame, Y 0, no flags or labels. X bounds are those of
// the first and last picture (0 when there is none), Y bounds 0.
class VPhotoData : public VXOrderedDataProvider
{
public:
    static constexpr std::int32_t LEFT_CAMERA = 1;
    static constexpr std::int32_t RIGHT_CAMERA = 2;

    // Copies, in list order, the pictures of the camera kind from the picture list the detection
    // option PICTURE_SOURCE chooses (none when it chooses no list). A picture whose frame does not
    // lie on the trip is left out: it has no coordinate to be shown at. "Null pointer" for an
    // empty data set.
    VPhotoData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t kind);

    std::int32_t GetKind() const { return kind; }

    std::size_t GetCount() const override;
    double GetX(std::size_t k) const override;
    double GetY(std::size_t k) const override;

    // A stream over a copy of picture k's image bytes (a PNG file as the camera stored it).
    // std::out_of_range for k at or beyond the count.
    std::istringstream GetImageStream(std::size_t k) const;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t kind;
    std::deque<VPicture> pictures;
};
