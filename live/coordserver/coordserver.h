#pragma once

// The coordinate server: answers the coordinate requests of the car's on-board programs over TCP
// from program start to program end, rides or not. Its own worker thread runs an asynchronous
// I/O loop; the ride thread feeds it the state of the current ride through guarded values, which
// the server copies into working copies at the start of a request when they changed.
//
// The server is open to the car's network, so it guards itself: it binds the configured address,
// serves at most a set number of connections (one beyond is refused and logged), reads into
// fixed buffers (the signature, then a body of at most 56 bytes), drops a connection whose begun
// request is not whole within the request time, and an exception in a handler drops that
// connection only.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/pipeline/coordanswer.h"
#include "calclib/pipeline/hostinfo.h"
#include "live/coordserver/coordrequest.h"
#include "live/coordserver/dppreferencepoints.h"
#include "live/threads/basicthread.h"

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <variant>

struct VLiveCoordServerSettings
{
    // A numeric IPv4 address.
    std::wstring address = L"0.0.0.0";
    // 0 takes a free port (GetPort tells which).
    unsigned short port = 12500;
    // Connections served at once.
    std::size_t maxConnections = 16;
    // How long a request may take from its first byte to its last.
    std::chrono::milliseconds requestTime{5000};
    // COORDSRV_VERBOSE as the caller read it: 1 logs the state changes a request picks up, 2 and
    // more every request as well.
    std::int32_t verbose = 0;
};

// The car's two VPS texts: its number and its code in the ВЕКТОН system.
struct VVpsTexts
{
    std::wstring number;
    std::wstring vekton;
};

// One answer of either form, as it goes on the wire.
using VCoordAnswerRecord = std::variant<CoordAnswer, CoordAnswerX>;

// A ride that has not bound a frame yet: "now" is answered with status 0 and what is missing.
struct VNoPlaceYet
{
    bool aprinfoLoaded = false;
};
// What a "now" request is answered from: zeros outside a ride, status 0 from a ride's start to
// its first bound frame, then the place of the latest bound frame, written into an answer only
// when a request comes.
using VLatestPlace = std::variant<std::monostate, VNoPlaceYet, VCoordAnswerPlace>;

class VLiveCoordServer : public threads::basic_thread
{
public:
    explicit VLiveCoordServer(VLiveCoordServerSettings settings = {});
    ~VLiveCoordServer() override;

    // Starts the worker; true once it listens. A taken port or a bad address gives false with
    // "Ошибка при запуске сервера координат"; the program goes on without the server.
    bool Start();
    // Why the last Start gave false, in the system's words ("bind: ..."); empty after a start
    // that listens.
    std::wstring GetStartFailure() const { return startFailure.Get(); }
    // Stops the loop, closes every connection, joins the worker and logs the totals.
    void Stop();
    // The end of a ride: every shared value back to its empty state (the VPS texts too).
    void Reset();

    // The port listened on while started.
    unsigned short GetPort() const { return boundPort; }
    std::uint64_t GetAnsweredCount() const { return answeredCount; }

    // The answers for a DPP the coordinate has been computed for.
    static CoordAnswer BuildAnswer(std::uint32_t dpp, double coord, std::int64_t rideTime, std::int32_t rideDirection,
                                   const VAprinfo& aprinfo);
    static CoordAnswerX BuildAnswerX(std::uint32_t dpp, double coord, std::int64_t rideTime,
                                     std::int32_t rideDirection, const VAprinfo& aprinfo, const std::wstring& vps,
                                     const std::wstring& vpsVekton, const std::wstring& hostId,
                                     const std::wstring& fragmentId);
    // The answers of status 0 with the failure text of what is missing.
    static CoordAnswer BuildNoDataAnswer(std::uint32_t dpp, bool pairPresent, bool aprinfoLoaded);
    static CoordAnswerX BuildNoDataAnswerX(std::uint32_t dpp, bool pairPresent, bool aprinfoLoaded);

    // The shared state, written by the ride thread (VPS texts: by the main frame, once).
    VGuardedValue<VAprinfo> aprinfo{VAprinfo(1)};
    VGuardedValue<VDppPointPair> referencePair;
    VGuardedValue<std::int64_t> rideTime;
    VGuardedValue<std::int32_t> rideDirection;
    VGuardedValue<VVpsTexts> vpsTexts;
    VGuardedValue<VHostInfo> rideIds;
    VLockedValue<VLatestPlace> latestPlace;

    // The answering half of a connection handler, without sockets: the working copies of the
    // shared state and the choice of the answer. The server thread owns one; the fuzz target
    // and the tests drive one directly.
    class VAnswerer
    {
    public:
        explicit VAnswerer(VLiveCoordServer& server);
        // The answer for a decoded request from the client's dotted address (for the log).
        VCoordAnswerRecord Answer(const VCoordRequest& request, const std::wstring& client);

    private:
        void Refresh();
        // The answer of the form to "now".
        VCoordAnswerRecord AnswerNow(bool longForm) const;

        VLiveCoordServer& server;
        VDppPointPair pair;
        VAprinfo aprinfo{1};
        std::int64_t rideTime = 0;
        std::int32_t rideDirection = 0;
        std::wstring vps;
        std::wstring vpsVekton;
        std::string vpsBytes;
        std::string vpsVektonBytes;
        std::wstring hostId;
        std::wstring fragmentId;
    };

private:
    // The base's start takes a thread function; this class has its own.
    using basic_thread::Start;
    class VExchanger;

    static void ThreadFunctionASIO(VLiveCoordServer& server);
    void LogTotals();

    VLiveCoordServerSettings settings;
    std::atomic<std::uint64_t> answeredCount{0};
    // IPv4 addresses with the first octet in the low byte, so that they sort as the log lists them.
    std::set<std::uint32_t> clientAddresses;
    std::atomic<unsigned short> boundPort{0};
    // Set by a start that reported listening, cleared by the stop that logs its totals.
    bool listening = false;
    std::atomic<long> workerTid{0};
    VLockedValue<std::wstring> startFailure;
    // Made anew by every Start.
    std::unique_ptr<boost::asio::io_context> io;
};
