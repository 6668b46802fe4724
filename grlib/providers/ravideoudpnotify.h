#pragma once

#include "grlib/drawing/eventhandler.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>
#include <string>

class VAxes;
class VDataSet;

// Tells a survey-video viewer on the same computer which place of the trip the pointer is at in
// a trip chart. Registered with the drawing for pointer motion, it sends every motion as one UDP
// datagram to 127.0.0.1 at the port of the option RA_VIDEO_PORT: a compact JSON object of UTF-8
// string values, without a line break after it,
//   {"GUID":"<ride id>","SysCoordRA":"<RA_SYSCOORD of the frame>","KM":"<km>","M":"<m>",
//    "Orientation":"<car orientation>","Thread":"0","ChartName":"<chart name>"}
// where the frame is the one at the pointer's coordinate (the first or the last beyond the trip),
// KM and M the way coordinate of the pointer's coordinate itself (M in single precision, six
// significant digits at most), and "SysCoordRA" is left out for a trip without that parameter.
// Nothing is ever received.
//
// RA_VIDEO_NOTIFICATIONS "Да" switches the datagrams on and is read at every motion; the port is
// read once, at construction. A port that cannot be used or a socket that cannot be opened writes
// one error line to the program log, and the notifier then sends nothing; a failed send writes an
// error line for its motion. None of it reaches the chart. Used by the GUI thread only; a send
// never waits for the viewer.
class VRAVideoUDPNotify : public VEventHandler
{
public:
    // Makes the data set load RA_SYSCOORD and opens the socket. Null data set or axes raise the
    // null-pointer error.
    VRAVideoUDPNotify(boost::shared_ptr<VDataSet> dataSet, std::shared_ptr<VAxes> axes, std::wstring chartName);
    ~VRAVideoUDPNotify() override;
    VRAVideoUDPNotify(const VRAVideoUDPNotify&) = delete;
    VRAVideoUDPNotify& operator=(const VRAVideoUDPNotify&) = delete;

    // False for every event but a pointer motion; true for every pointer motion, sent or not.
    bool ProcessEvent(VEvent& event) override;

private:
    // The message of the pointer at coordinate x over the frame.
    std::string FormatMessage(double x, std::size_t frame) const;

    // The socket and the viewer's address, kept out of this header.
    struct VConnection;

    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VAxes> axes;
    std::wstring chartName;
    std::unique_ptr<VConnection> connection;
};
