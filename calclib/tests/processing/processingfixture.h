#pragma once

// A synthetic trip opened as a data set for the tests of the processing functions, with helpers
// that give a loaded parameter chosen values and make results of the trip's frame count.

#include "calclib/dataset/dataset.h"
#include "calclib/plan/planelement.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VProcessingTest : public VTestFolder
{
protected:
    // A way trip of 300 m (1200 frames) with level, gauge, alignment and speed, and the stored
    // a-priori information (1000 m kms, no set speeds).
    static VSyntheticTripSpec DefaultSpec();
    // Writes the trip and opens it as the data set, its a-priori information loaded when stored.
    void OpenTrip(const VSyntheticTripSpec& spec);
    // The default trip of the given length from 100 m on the hand-made way of the situation
    // tests, inside its direction, with the situation made from that way; further codes are
    // written beside the default ones.
    void OpenTripOnTestWay(double length = 300, const std::vector<std::int32_t>& moreCodes = {});

    VParameter& Loaded(std::int32_t code);
    const VCoordinateParameter& Coordinate();
    // The loaded parameter with value(frame) in every frame and every flag cleared.
    VParameter& Fill(std::int32_t code, const std::function<double(std::size_t)>& value);
    // A computed parameter entered by hand as loaded: the trip's frame count, value(frame) in
    // every frame, flags clear, without computing or reading it.
    VParameter& Enter(std::int32_t code, const std::function<double(std::size_t)>& value);
    // A result as the caller creates it: the trip's frame count, zeros, flags clear.
    VParameter MakeResult() const;
    // A plan element of the kind over the trip's frames [first, last].
    VPlanElement Element(std::int32_t kind, std::size_t first, std::size_t last) const;

    VSyntheticTrip trip;
    boost::shared_ptr<VDataSet> dataSet;
};

// What the located error says before its " [file:line]".
std::string ErrorText(const std::function<void()>& call);
