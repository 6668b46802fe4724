#pragma once

// The data the rail-profile car measured, brought into a trip file from the car's data server
// (PPR_SERVER_ADDRESS:PPR_SERVER_PORT): the rail irregularities and steps, the lsf names and
// indices, the ballast and sleeper box, the gaps of both rails, the equivalent conicity and the
// rail temperatures, bound to the trip's frames by their lsf codes.

#include "calclib/imagesource/tcplink.h"
#include "calclib/trips/tripprogress.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <string>

class VDataSet;

// Fills the trip file from the server and saves it; true when it ran to the end. The data set
// is opened on the file when it has none open (false for one open on another file). Throws what
// the data client throws before its first request (settings, connection, "Не загружены коды
// lsf."), and std::runtime_error with the error's text when the server's stream fails or goes out
// of step: nothing is written then. A failed save is false with the data set's text in the log.
// The links' waits end after the timeout.
bool ImportPprCarData(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& fileName,
                      const VTripProgressFactory& newProgress,
                      std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);
