#pragma once

// The client that fetches the measured cross-section points of the rails, one frame at a time,
// from the rail-profile server at PPR_SERVER_ADDRESS:PPR_SERVER_PORT, and turns each frame into
// one text line: "km, metres" of the frame's way coordinate, then ", x, y" for every point.
//
// Request (8 bytes, little-endian): the frame's PPR_FILE_CODE (uint32), the low 16 bits of its
// PPR_KADR_CODE and the answer kind (int16). Answer: the size of what follows (uint32), the point
// rows, columns and bytes per point (uint32 each), then the points (pprprofileanswer.h).
//
// Every connect and every read ends within the client's time bound. Synchronous, on the
// caller's thread.

#include "calclib/imagesource/tcplink.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <sstream>

class VDataSet;

class VPprProfileClient
{
public:
    // The answer kind of the profile points (0 asks for the picture).
    static constexpr std::int16_t POINTS_KIND = 2;
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT = VTcpLink::DEFAULT_TIMEOUT;

    // Connects and reads the start frame. An empty address or port setting is logged
    // ("Необходимо указать в настройках адрес сервера ППР", "... порт сервера ППР") and leaves the
    // client unconnected; a server that cannot be resolved or reached (or not within the time
    // bound) throws boost::system::system_error ("resolve", "connect"). The data set needs
    // PPR_FILE_CODE and PPR_KADR_CODE loaded for the reads to succeed.
    VPprProfileClient(const boost::shared_ptr<VDataSet>& dataSet, std::int16_t kind, std::uint64_t frame,
                      std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    ~VPprProfileClient();
    VPprProfileClient(const VPprProfileClient&) = delete;
    VPprProfileClient& operator=(const VPprProfileClient&) = delete;

    // The exchange for the current frame; never throws. True when the line holds the frame's
    // points. On any failure the text with its source location is logged at level "error" and the
    // line holds the frame's coordinate only (nothing for a frame past the trip): a failed frame
    // never shows another frame's points. After a failed exchange the connection may be out of
    // step with the server, so it is closed and made anew by the next read; when that fails, no
    // later read tries again.
    bool ReadProfile();
    // Moves to the next frame, never past the last one, and reads it.
    bool Next();

    // The current frame's line is the stream's whole text.
    const std::ostringstream& GetStream() const { return stream; }
    // Whether the last read brought the current frame's points.
    bool IsProfileRead() const { return profileRead; }
    std::uint64_t GetFrame() const { return frame; }
    bool IsConnected() const { return link.IsOpen(); }

private:
    void Exchange();

    VTcpLink link;
    std::int16_t kind;
    std::ostringstream stream;
    boost::shared_ptr<VDataSet> dataSet;
    std::uint64_t frame;
    // Whether a lost connection is made anew: the settings name a server and the last attempt
    // succeeded.
    bool configured = false;
    bool profileRead = false;
};
