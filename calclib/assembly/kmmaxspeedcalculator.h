#pragma once

// The last stage of the maximum-speed chain: for every kilometre number it keeps the set speeds
// of the last kilometre record that earned the best grade.

#include "baselib/dataflow/dataflow.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>

class VLiveKmData;

class VKmMaxSpeedCalculator : public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    using VResult = std::map<std::int32_t, VSpeeds>;

    // Logs the record at debug level: km number, its highest set speed (-1 without one), main
    // grade, main category score and text. With main grade 5 its set speeds replace what the
    // map held for its kilometre number.
    void Put(const boost::shared_ptr<VLiveKmData>& record) override;

    // Kilometre number to the set speeds of the last record rated 5; empty at construction.
    const VResult& GetResult() const { return result; }

private:
    VResult result;
};
