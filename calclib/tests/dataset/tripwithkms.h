#pragma once

#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

// Station trips of the synthetic fixture opened into data sets whose a-priori information is a km list
// set in memory: km `firstKm` begins at the trip's start coordinate, every km 1000 m long, so
// that metre m of km firstKm + k lies at start + 1000 k + m.
class VTripWithKmsTest : public VTestFolder
{
protected:
    static constexpr std::int32_t firstKm = 101;
    static constexpr double start = 100000;

    VSyntheticTrip WriteTrip(const std::string& name, double length, VSyntheticTripSpec spec = {})
    {
        spec.startCoordinate = start;
        spec.length = length;
        spec.noiseScale = 0;
        // A station trip opens without a stored a-priori block.
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        return WriteSyntheticTrip(Path(name), spec);
    }

    // Mode 1 reads, 2 writes back.
    static boost::shared_ptr<VDataSet> Open(const VSyntheticTrip& trip, int mode = 1, int kms = 2)
    {
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), mode);
        SetKms(*dataSet, kms);
        return dataSet;
    }

    static void SetKms(VDataSet& dataSet, int kms)
    {
        std::vector<VAprinfoKmRecord> records;
        for (int k = 0; k < kms; ++k)
            records.emplace_back(firstKm + k, start + 1000.0 * k, start + 1000.0 * (k + 1));
        dataSet.GetAprinfo().SetKmList(records);
        dataSet.GetAprinfo().SetLoadMode(VAprinfo::Manual);
        dataSet.SetLoaded(APRINFO);
    }

    static VWaySection Section(std::int32_t fromKm, float fromMetre, std::int32_t toKm, float toMetre)
    {
        VWaySection section;
        section.start = VWayCoord(fromKm, fromMetre);
        section.end = VWayCoord(toKm, toMetre);
        return section;
    }
    // Metres of the first km.
    static VWaySection Section(float fromMetre, float toMetre)
    {
        return Section(firstKm, fromMetre, firstKm, toMetre);
    }

    // Loads a float parameter and gives every frame the value of its index.
    template <class Value>
    static void Fill(VDataSet& dataSet, std::int32_t code, Value value)
    {
        ASSERT_TRUE(dataSet.Load(code)) << dataSet.GetLastError();
        VParameter& parameter = dataSet.GetParameter(code);
        for (std::size_t i = 0; i < parameter.GetCount(); ++i)
            parameter.GetItem(i) = static_cast<float>(value(i));
        parameter.ResetCaches();
    }

    // The written text split at its line ends (the part after the last one included).
    static std::vector<std::wstring> Lines(const VUtf8Stream& out)
    {
        std::vector<std::wstring> lines(1);
        for (wchar_t c : Utf8ToWString(out.GetBuffer()))
        {
            if (c == L'\n')
                lines.emplace_back();
            else
                lines.back() += c;
        }
        return lines;
    }

    // Operator marks at the frames, each marking a bridge and a radar.
    static void SetBridgeMarks(VDataSet& dataSet, const std::vector<std::uint64_t>& frames)
    {
        std::vector<VOpMark> marks;
        for (std::uint64_t frame : frames)
        {
            VOpMark mark;
            mark.frameIndex = frame;
            mark.flags[1] = true;
            mark.flags[2] = true;
            marks.push_back(mark);
        }
        dataSet.GetOpMarks().Assign(marks, dataSet.GetFrameCount());
    }
};
