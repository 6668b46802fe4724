#pragma once

// The last stage of the maximum-speed chain: for every kilometre number it keeps the set speeds
// of the last kilometre record that earned the best grade.

#include "baselib/dataflow/dataflow.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

class VLiveKmData;

class VKmMaxSpeedCalculator : public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    using VResult = std::map<std::int32_t, VSpeeds>;

    // What the calculator takes of a kilometre record, so that a pass can let the record and its
    // frames go as soon as it is rated and hand this on later.
    struct VRating
    {
        std::int32_t km = 0;
        VSpeeds setSpeeds;
        int grade = 0;
        int score = 0;
        std::wstring text;
    };
    // The rating of a record: its km number, set speeds, main grade, main category score and text.
    static VRating Rate(const VLiveKmData& record);

    // Put(Rate(*record)).
    void Put(const boost::shared_ptr<VLiveKmData>& record) override;
    // Logs the rating at debug level: km number, its highest set speed (-1 without one), main
    // grade, main category score and text. With main grade 5 its set speeds replace what the
    // map held for its kilometre number.
    void Put(const VRating& rating);

    // Kilometre number to the set speeds of the last record rated 5; empty at construction.
    const VResult& GetResult() const { return result; }

private:
    VResult result;
};
