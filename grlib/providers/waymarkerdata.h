#pragma once

// The binding of a trip's coordinate to the way markers on a chart: the markers the trip passes,
// the deviation of every bound marker, the correction line and the filtered correction. Each
// throws "Null pointer" for an empty data set. The first three read the data set at every call,
// so they follow a correction bound again; the filtered correction keeps what it took at
// construction.

#include "grlib/providers/dataprovider.h"
#include "grlib/providers/dequedata.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>

class VDataSet;

// The markers of the data set (WAY_MARKERS), in their order. X is the coordinate of the frame the
// marker was seen at, 0 when that frame is not in the trip; Y is 0; the label is the short kind
// code ("КМ", "RFID" ...), empty for a switch or an unknown kind. An index at or beyond the count
// raises the list's out-of-range error.
class VWayMarkerData : public VXOrderedDataProvider
{
public:
    // Loads WAY_MARKERS.
    explicit VWayMarkerData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
};

// The deviations of the bound markers (WAY_MARKERS_DEVIATION): X the measured coordinate, Y the
// deviation (m), labelled "kind (source)" of the reference. The Y bounds take in 0; the X bounds
// are the trip's, the smaller first. All points are drawn. An index at or beyond the count raises
// the correction's out-of-range error.
class VWayMarkerDeviationData : public VDataProvider
{
public:
    // Loads WAY_MARKERS_DEVIATION.
    explicit VWayMarkerDeviationData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // The smallest deviation when below 0, else 0; the largest when above 0, else 0.
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
};

// The correction line over the trip: point 0 at the first frame, point 1 at the last, each with
// the line's value there; no points without a valid correction (or without frames). The Y bounds
// are the smaller and larger of the two values, 0 without points; the X bounds the trip's.
class VWayMarkerCorrectionLineData : public VDataProvider
{
public:
    // Loads ABS_COORD and WAY_MARKERS_DEVIATION.
    explicit VWayMarkerCorrectionLineData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
};

// The vertices of the correction's piecewise function, two per section with the section line's
// value there, flags 0, cut to the trip's coordinate range: the open outer sections of the
// function reach to ±DBL_MAX, which would stretch an autoscaled chart beyond any use. A section
// outside the trip, or touching it only at its end, gives no vertices.
class VWayMarkerCorrectionFilteredData : public VDequeData
{
public:
    // Loads ABS_COORD and WAY_MARKERS_DEVIATION and takes the vertices.
    explicit VWayMarkerCorrectionFilteredData(const boost::shared_ptr<VDataSet>& dataSet);
};
