/*
 * Serves coordinate answers over TCP from one worker thread. Start spawns the thread, whose
 * function builds the exchanger (bind, listen, first accept) and then runs the I/O loop until Stop
 * ends it. A connection goes round a cycle of signature, body, answer and signature again, one
 * request at a time. For a whole request the answerer first refreshes its copies of the ride state
 * and then picks one of the static builders or the latest bound place. Connections, client
 * addresses and those copies belong to the worker, so they need no lock while it runs.
 */
#include "live/coordserver/coordserver.h"

#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "live/text/fixedstream.h"
#include "t6flib/coords/waysection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <unistd.h>

#include <array>
#include <list>
#include <memory>

using boost::asio::ip::tcp;

namespace {

const std::wstring PREFIX = L"Сообщение Сервера Координат: ";

std::wstring ErrorText(const boost::system::error_code& error)
{
    return Utf8ToWString(error.message());
}

// Expects at least one of the two to be missing: with both flags true it would still return "NO
// APRINFO".
const char* FailureText(bool pairPresent, bool aprinfoLoaded)
{
    if (!pairPresent && !aprinfoLoaded)
        return "NO DPP|NO APRINFO";
    return pairPresent ? "NO APRINFO" : "NO DPP";
}

// The first octet in the low byte.
std::uint32_t AddressKey(const boost::asio::ip::address_v4& address)
{
    const auto octets = address.to_bytes();
    return octets[0] | (octets[1] << 8) | (octets[2] << 16) | (static_cast<std::uint32_t>(octets[3]) << 24);
}

std::wstring DottedKey(std::uint32_t key)
{
    return std::to_wstring(key & 0xff) + L"." + std::to_wstring((key >> 8) & 0xff) + L"." +
           std::to_wstring((key >> 16) & 0xff) + L"." + std::to_wstring(key >> 24);
}

// The texts both computed answers carry, kept alive while the answer is written.
struct VPlaceTexts
{
    std::string dirCode, wayName, dirName, pointName, pchName, pchShortName;

    // Converts to CP1251 up front. The point and PCH names depend on the coordinate, so an object
    // serves one coordinate only.
    VPlaceTexts(const VAprinfo& aprinfo, double coord)
        : dirCode(WStringToCp1251(aprinfo.GetDirCode())), wayName(WStringToCp1251(aprinfo.GetWayName())),
          dirName(WStringToCp1251(aprinfo.dirName)), pointName(WStringToCp1251(aprinfo.GetPntName(coord, 1, false))),
          pchName(WStringToCp1251(aprinfo.GetPchName(coord))),
          pchShortName(WStringToCp1251(aprinfo.GetPchShortName(coord)))
    {
    }

    void Fill(VCoordAnswerValues& values) const
    {
        values.dirCode = dirCode;
        values.wayName = wayName;
        values.dirName = dirName;
        values.pointName = pointName;
        values.pchName = pchName;
        values.pchShortName = pchShortName;
    }
};

// The program's version does not change while it runs.
const std::string& VersionText()
{
    // Built on the first call; the returned reference then stays valid, so answers can take the
    // text from it without a copy of their own.
    static const std::string version = GetVersionWithBuildNarrow();
    return version;
}

// The numeric part common to both computed forms. Status 1 marks an answer that has a place; the
// texts are added by the caller through VPlaceTexts::Fill.
VCoordAnswerValues PlaceValues(std::uint32_t dpp, double coord, std::int64_t rideTime, std::int32_t rideDirection,
                               const VAprinfo& aprinfo)
{
    VCoordAnswerValues values;
    values.dpp = dpp;
    values.status = 1;
    values.absCoord = coord;
    // The kilometre and metre come from the way's own marking through aprinfo, while absCoord
    // keeps the computed coordinate as it was passed in.
    const VWayCoord way = aprinfo.GetRealCoord(coord);
    values.km = way.km;
    values.metres = way.m;
    values.rideTime = rideTime;
    values.rideDirection = rideDirection;
    return values;
}

// Leaves the status at its default, and the failure text travels in the direction name field, so a
// client finds the reason where a place answer has the name.
VCoordAnswerValues NoDataValues(std::uint32_t dpp, bool pairPresent, bool aprinfoLoaded)
{
    VCoordAnswerValues values;
    values.dpp = dpp;
    values.dirName = FailureText(pairPresent, aprinfoLoaded);
    values.dirCode = "0";
    return values;
}

} // namespace

CoordAnswer VLiveCoordServer::BuildAnswer(std::uint32_t dpp, double coord, std::int64_t rideTime,
                                          std::int32_t rideDirection, const VAprinfo& aprinfo)
{
    VCoordAnswerValues values = PlaceValues(dpp, coord, rideTime, rideDirection, aprinfo);
    const VPlaceTexts texts(aprinfo, coord);
    texts.Fill(values);
    // The two code numbers are filled for the short form; BuildAnswerX leaves them at their
    // defaults.
    values.dirCodeNumber = ReadCodeNumber(aprinfo.GetDirCode());
    values.pchNumber = ReadCodeNumber(aprinfo.GetPchCode(coord));
    return WriteCoordAnswer(values);
}

CoordAnswerX VLiveCoordServer::BuildAnswerX(std::uint32_t dpp, double coord, std::int64_t rideTime,
                                            std::int32_t rideDirection, const VAprinfo& aprinfo,
                                            const std::wstring& vps, const std::wstring& vpsVekton,
                                            const std::wstring& hostId, const std::wstring& fragmentId)
{
    VCoordAnswerValues values = PlaceValues(dpp, coord, rideTime, rideDirection, aprinfo);
    const VPlaceTexts texts(aprinfo, coord);
    texts.Fill(values);
    values.picket = aprinfo.GetPk(coord).pk;
    values.dirType = aprinfo.dirType;
    const std::wstring roadCode = aprinfo.GetRoadCode(coord);
    // The converted texts are named locals so that they live until WriteCoordAnswerX has run, as
    // the members of texts do. Assigning a conversion's temporary result straight to values would
    // not guarantee that.
    const std::string roadCodeBytes = WStringToCp1251(roadCode);
    const std::string roadName = WStringToCp1251(aprinfo.GetRoadName(coord));
    const std::string vektonRoad = WStringToCp1251(aprinfo.GetVektonWayCode(roadCode));
    const std::string vpsBytes = WStringToCp1251(vps);
    const std::string vpsVektonBytes = WStringToCp1251(vpsVekton);
    const std::string host = WStringToCp1251(hostId);
    const std::string fragment = WStringToCp1251(fragmentId);
    values.roadCode = roadCodeBytes;
    values.roadName = roadName;
    values.vektonRoadCode = vektonRoad;
    values.vps = vpsBytes;
    values.vpsVekton = vpsVektonBytes;
    values.hostId = host;
    values.rideId = fragment;
    values.version = VersionText();
    return WriteCoordAnswerX(values);
}

CoordAnswer VLiveCoordServer::BuildNoDataAnswer(std::uint32_t dpp, bool pairPresent, bool aprinfoLoaded)
{
    VCoordAnswerValues values = NoDataValues(dpp, pairPresent, aprinfoLoaded);
    // The short form reports "0" here as well as in the direction code; the long no-data form
    // leaves this field alone and carries the version instead.
    values.pchShortName = "0";
    return WriteCoordAnswer(values);
}

CoordAnswerX VLiveCoordServer::BuildNoDataAnswerX(std::uint32_t dpp, bool pairPresent, bool aprinfoLoaded)
{
    VCoordAnswerValues values = NoDataValues(dpp, pairPresent, aprinfoLoaded);
    values.version = VersionText();
    return WriteCoordAnswerX(values);
}

VLiveCoordServer::VAnswerer::VAnswerer(VLiveCoordServer& server) : server(server) {}

// Called at the start of Answer, so one request works from the same copies throughout even if the
// ride thread writes new values meanwhile.
void VLiveCoordServer::VAnswerer::Refresh()
{
    const bool logged = server.settings.verbose >= 1;
    // TakeChanged has to stay left of the && here and below: it does the copying, and with the
    // operands swapped a server with verbose 0 would never pick up new state.
    if (server.aprinfo.TakeChanged(aprinfo) && logged)
        VLogStream(LOG_LEVEL_INFO) << PREFIX << L"априорная информация " << aprinfo.GetDirWayString() << L" "
                                   << FormatWaySection(aprinfo.section);
    if (server.referencePair.TakeChanged(pair) && logged)
    {
        std::wostringstream text = MakeFixedStream(0);
        text << PREFIX << L"пара точек " << L" dpp1=" << pair.dpp1 << L" abs1=" << pair.abs1 << L" dpp2=" << pair.dpp2
             << L" abs2=" << pair.abs2;
        VLogStream(LOG_LEVEL_INFO) << text.str();
    }
    if (server.rideTime.TakeChanged(rideTime) && logged)
        VLogStream(LOG_LEVEL_INFO) << PREFIX << L"время поездки " << VTime(static_cast<std::int64_t>(rideTime)).ToWString(2);
    if (server.rideDirection.TakeChanged(rideDirection) && logged)
        VLogStream(LOG_LEVEL_INFO) << PREFIX << L"направление поездки " << rideDirection;
    // Taken into a local because just two of its texts are kept, as the host and fragment IDs.
    VHostInfo ids;
    if (server.rideIds.TakeChanged(ids))
    {
        hostId = ids.adapterId;
        fragmentId = ids.thirdText;
        if (logged)
            VLogStream(LOG_LEVEL_INFO) << PREFIX << L"ID " << hostId << L":" << fragmentId;
    }
    VVpsTexts texts;
    if (server.vpsTexts.TakeChanged(texts))
    {
        vps = texts.number;
        vpsVekton = texts.vekton;
        // Kept in both forms: BuildAnswerX takes the wide texts and converts them itself, while
        // AnswerNow writes these bytes directly.
        vpsBytes = WStringToCp1251(vps);
        vpsVektonBytes = WStringToCp1251(vpsVekton);
        if (logged)
            VLogStream(LOG_LEVEL_INFO) << PREFIX << L"ВПС " << vps << L" (ВЕКТОН " << vpsVekton << L")";
    }
}

// A DPP of 0 with offset 0 means "now" and is answered from the latest bound place, without the
// reference pair. Anything else needs both the pair and the loaded aprinfo, and gets a no-data
// answer if either is missing. A "CXQUESTI" request carries no offset, so its DPP of 0 is always
// "now".
VCoordAnswerRecord VLiveCoordServer::VAnswerer::Answer(const VCoordRequest& request, const std::wstring& client)
{
    Refresh();
    const bool longForm = request.WantsLongAnswer();
    const bool verbose = server.settings.verbose >= 2;
    if (verbose)
        VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"входящий запрос: DPP=" << request.dpp << L"; IP=" << client
                                    << L"; смещение " << request.offset
                                    << (longForm ? L"; новый формат ответа" : L"; старый формат ответа");
    // A NaN offset is no "now".
    if (request.dpp == 0 && request.offset == 0.0f)
        return AnswerNow(longForm);
    const bool pairPresent = !pair.IsMissing();
    const bool loaded = aprinfo.IsLoaded();
    if (verbose && !pairPresent)
        VLogStream(LOG_LEVEL_INFO) << PREFIX << L"нулевой DPP";
    if (verbose && !loaded)
        VLogStream(LOG_LEVEL_INFO) << PREFIX << L"отсутствует Априорная информаци";
    if (!pairPresent || !loaded)
    {
        if (longForm)
            return BuildNoDataAnswerX(request.dpp, pairPresent, loaded);
        return BuildNoDataAnswer(request.dpp, pairPresent, loaded);
    }
    // DPP 0 with a non-zero offset means "that far from the latest place". If the latest frame has
    // DPP 7000 and the offset is 25, the coordinate is that of 7000 plus 25. Without a bound place
    // x stays 0.
    std::uint32_t x = request.dpp;
    // The pointer refers into the local copy, which lives no longer than this if statement.
    if (x == 0)
        if (const VLatestPlace latest = server.latestPlace.Get(); const auto* place = std::get_if<VCoordAnswerPlace>(&latest))
            x = place->numbers.dpp;
    // The offset is in metres and is added after the DPP has been turned into a coordinate, never
    // to the DPP itself.
    const double coord = pair.CoordinateAt(x) + static_cast<double>(request.offset);
    // The answer echoes the DPP as asked, not x, so a request relative to the latest place gets 0
    // back.
    if (longForm)
        return BuildAnswerX(request.dpp, coord, rideTime, rideDirection, aprinfo, vps, vpsVekton, hostId, fragmentId);
    return BuildAnswer(request.dpp, coord, rideTime, rideDirection, aprinfo);
}

VCoordAnswerRecord VLiveCoordServer::VAnswerer::AnswerNow(bool longForm) const
{
    // Read once, so the choice between the three states and the data used for it come from the
    // same moment.
    const VLatestPlace latest = server.latestPlace.Get();
    if (const auto* place = std::get_if<VCoordAnswerPlace>(&latest))
    {
        VCoordAnswerValues values = place->GetValues();
        if (!longForm)
            return WriteCoordAnswer(values);
        // The stored place knows nothing of these three; they come from the server and exist in
        // the long form alone.
        values.vps = vpsBytes;
        values.vpsVekton = vpsVektonBytes;
        values.version = VersionText();
        return WriteCoordAnswerX(values);
    }
    // Null here means that no ride is on, and the answer is then a default-constructed record.
    // With a ride but no bound frame the pair counts as missing, so the text is "NO DPP", or "NO
    // DPP|NO APRINFO" while the aprinfo is not loaded.
    const auto* noPlace = std::get_if<VNoPlaceYet>(&latest);
    if (!longForm)
        return noPlace ? BuildNoDataAnswer(0, false, noPlace->aprinfoLoaded) : CoordAnswer();
    CoordAnswerX answer = noPlace ? BuildNoDataAnswerX(0, false, noPlace->aprinfoLoaded) : CoordAnswerX();
    // Neither the no-data builder nor the empty record takes the VPS texts, so they are written
    // into the finished record. The long form thus carries them outside a ride too.
    WriteAnswerText(answer, VAnswerField::VPS, vpsBytes);
    WriteAnswerText(answer, VAnswerField::VPS_VEKTON, vpsVektonBytes);
    return answer;
}

// The acceptor and the connections, on the server thread only. Every handler holds its
// connection; a dropped one is closed and unlinked at once, and the handlers still due for it
// return without a word.
class VLiveCoordServer::VExchanger
{
public:
    // Throws boost::system::system_error when the acceptor cannot be opened or bound.
    explicit VExchanger(VLiveCoordServer& server) : server(server), acceptor(*server.io), answerer(server)
    {
        // A malformed address throws system_error as a failed bind does, so both end in the same
        // handler in ThreadFunctionASIO.
        const tcp::endpoint endpoint(boost::asio::ip::make_address_v4(WStringToUtf8(server.settings.address)),
                                     server.settings.port);
        acceptor.open(endpoint.protocol());
        // Has to come before bind to take effect; it lets a restarted server bind the port while
        // old connections still linger in the system.
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        // Asked of the socket rather than copied from the settings, because a configured port of 0
        // is replaced by a free one at bind.
        server.boundPort = acceptor.local_endpoint().port();
        StartAccept();
    }

private:
    struct VConnection
    {
        explicit VConnection(boost::asio::io_context& io) : socket(io), deadline(io) {}

        tcp::socket socket;
        boost::asio::steady_timer deadline;
        // Holds the request from its signature on, since the field table counts offsets from
        // there. A 12-byte request after a 64-byte one leaves old bytes behind it, which the
        // decoder does not read because it stops at the kind's size.
        std::array<std::uint8_t, COORD_REQUEST_MAX_SIZE> request{};
        VCoordRequestKind kind = VCoordRequestKind::SHORT;
        // The answer being sent, owned until its write completes.
        VCoordAnswerRecord answer;
        std::wstring client;
        // This connection's own place in the list. List iterators survive other insertions and
        // erasures, so Drop can unlink it without a search.
        std::list<std::shared_ptr<VConnection>>::iterator position;
        // Cleared once, by Drop. It is how late handlers learn that the connection is gone.
        bool open = true;
    };
    using VConnectionPtr = std::shared_ptr<VConnection>;

    // Makes the connection before its client exists, because async_accept needs a socket to fill.
    // The waiting one is therefore already in the list and in the logged count.
    void StartAccept()
    {
        const VConnectionPtr connection = std::make_shared<VConnection>(*server.io);
        connection->position = connections.insert(connections.end(), connection);
        VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"Добавлен обработчик входящего соединения, всего "
                                    << connections.size();
        acceptor.async_accept(connection->socket, [this, connection](const boost::system::error_code& error) {
            Guarded(connection, [&] { OnAccept(connection, error); });
            // Outside Guarded, so the server goes on accepting after an accept that failed, was
            // refused or threw. It must also follow OnAccept, whose limit check counts on the next
            // connection not being listed yet.
            StartAccept();
        });
    }

    // Runs a handler of a connection still open; an exception it throws drops that connection only.
    template <class F>
    void Guarded(const VConnectionPtr& connection, F&& handler)
    {
        // Closing a socket completes its pending operations with an error. Those completions end
        // here and neither log nor drop a second time.
        if (!connection->open)
            return;
        try
        {
            handler();
        }
        catch (const std::exception& error)
        {
            VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"сбой обработчика соединения: " << Utf8ToWString(error.what());
            Drop(connection);
        }
    }

    void OnAccept(const VConnectionPtr& connection, const boost::system::error_code& error)
    {
        if (error)
        {
            LogSocketError(PREFIX + L"Ошибка входящего соединения", error);
            Drop(connection);
            return;
        }
        boost::system::error_code failure;
        // The client may already have gone between the accept and this call, so the error form is
        // used and the failure drops the connection.
        const tcp::endpoint peer = connection->socket.remote_endpoint(failure);
        if (failure)
        {
            LogSocketError(PREFIX + L"Ошибка входящего соединения", failure);
            Drop(connection);
            return;
        }
        // The conversion holds because the acceptor was opened for the protocol of an IPv4
        // endpoint.
        const std::uint32_t key = AddressKey(peer.address().to_v4());
        connection->client = DottedKey(key);
        // The next accept is not yet in the list: this connection is the last.
        if (connections.size() > server.settings.maxConnections)
        {
            VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"входящее соединение " << connection->client
                                        << L" отклонено: обслуживается предельное число соединений ("
                                        << server.settings.maxConnections << L")";
            Drop(connection);
            return;
        }
        VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"входящее соединение " << connection->client;
        // Reached after the limit check, so a refused client is not in the totals; a client that
        // connects again is counted once.
        server.clientAddresses.insert(key);
        ReadSignature(connection);
    }

    // The first byte of a request may be long in coming; from then on the request has its time.
    void ReadSignature(const VConnectionPtr& connection)
    {
        // Completes as soon as at least one byte is there, which marks the start of a request. If
        // 3 bytes come, the read below asks for the other 5 and puts them behind the first 3; if
        // all 8 come, it has nothing left to read and completes without waiting.
        connection->socket.async_read_some(
            boost::asio::buffer(connection->request.data(), COORD_SIGNATURE_SIZE),
            [this, connection](const boost::system::error_code& error, std::size_t count) {
                Guarded(connection, [&] {
                    if (error)
                    {
                        FailRead(connection, PREFIX + L"Ошибка чтения сигнатуры", error);
                        return;
                    }
                    // Started after the first byte and not before it, so an idle client may keep
                    // its connection open between requests.
                    StartDeadline(connection);
                    boost::asio::async_read(
                        connection->socket,
                        boost::asio::buffer(connection->request.data() + count, COORD_SIGNATURE_SIZE - count),
                        [this, connection](const boost::system::error_code& failure, std::size_t) {
                            Guarded(connection, [&] { OnSignature(connection, failure); });
                        });
                });
            });
    }

    void StartDeadline(const VConnectionPtr& connection)
    {
        // Setting a new expiry reuses the connection's one timer for each of its requests.
        connection->deadline.expires_after(server.settings.requestTime);
        connection->deadline.async_wait([this, connection](const boost::system::error_code& error) {
            // A cancelled wait is delivered too, with an error, and must not close a connection
            // whose request has arrived.
            if (error || !connection->open)
                return;
            VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"запрос от " << connection->client << L" не получен целиком за "
                                        << server.settings.requestTime.count() << L" мс, соединение закрыто";
            Drop(connection);
        });
    }

    // Runs with 8 whole bytes or an error, since async_read reports a shorter read as an error.
    void OnSignature(const VConnectionPtr& connection, const boost::system::error_code& error)
    {
        if (error)
        {
            FailRead(connection, PREFIX + L"Ошибка чтения сигнатуры", error);
            return;
        }
        const std::optional<VCoordRequestKind> kind = CoordRequestKindOf(connection->request.data());
        // The signature fixes the body's length. Without a known kind there is no telling where
        // the next request would begin, so the connection cannot be kept.
        if (!kind)
        {
            LogSocketError(L"Некорректная сигнатура", error);
            Drop(connection);
            return;
        }
        connection->kind = *kind;
        // Reads exactly the rest of this request: 12 - 8 = 4 bytes for "CXQUESTI", 64 - 8 = 56 for
        // "CXQUEST2", which just fills the buffer. Bytes of a following request stay in the socket
        // until the answer has been sent.
        boost::asio::async_read(
            connection->socket,
            boost::asio::buffer(connection->request.data() + COORD_SIGNATURE_SIZE,
                                CoordRequestSize(*kind) - COORD_SIGNATURE_SIZE),
            [this, connection](const boost::system::error_code& failure, std::size_t) {
                Guarded(connection, [&] { OnRequestBody(connection, failure); });
            });
    }

    void OnRequestBody(const VConnectionPtr& connection, const boost::system::error_code& error)
    {
        if (error)
        {
            FailRead(connection, PREFIX + L"Ошибка чтения запроса", error);
            return;
        }
        // The time limit covers receiving the request; computing and sending the answer are not
        // timed.
        connection->deadline.cancel();
        const VCoordRequest request = DecodeCoordRequest(connection->kind, connection->request.data());
        connection->answer = answerer.Answer(request, connection->client);
        if (server.settings.verbose >= 2)
            LogAnswer(request.dpp, connection->answer);
        // The buffer points into connection->answer and copies nothing. The visitor must take the
        // record by reference, as a copy would be gone before the write begins.
        const boost::asio::const_buffer bytes =
            std::visit([](const auto& answer) { return boost::asio::buffer(answer.bytes); }, connection->answer);
        // No new read is started until this write completes, so the answer cannot be overwritten
        // while it is being sent.
        boost::asio::async_write(connection->socket, bytes,
                                 [this, connection](const boost::system::error_code& failure, std::size_t) {
                                     Guarded(connection, [&] { OnAnswerSent(connection, failure); });
                                 });
    }

    void OnAnswerSent(const VConnectionPtr& connection, const boost::system::error_code& error)
    {
        if (error)
        {
            LogSocketError(PREFIX + L"Ошибка отправки ответа", error);
            Drop(connection);
            return;
        }
        // Counted after the whole answer has been written, so a failed send does not add to the
        // total.
        ++server.answeredCount;
        ReadSignature(connection);
    }

    static void LogAnswer(std::uint32_t dpp, const VCoordAnswerRecord& answer)
    {
        // Reads the position back from the finished record, so the log shows what the client is
        // sent, in either form.
        const VAnswerPosition position = std::visit([](const auto& each) { return ReadAnswerPosition(each); }, answer);
        std::wostringstream text = MakeFixedStream(2);
        text << PREFIX << L"DPP=" << dpp << L"; координата " << position.km << L"km" << position.metres << L"m ("
             << position.absCoord << (std::holds_alternative<CoordAnswerX>(answer) ? L"); новый формат ответа" : L")");
        VLogStream(LOG_LEVEL_DEBUG) << text.str();
    }

    void FailRead(const VConnectionPtr& connection, const std::wstring& prefix, const boost::system::error_code& error)
    {
        LogSocketError(prefix, error);
        Drop(connection);
    }

    static void LogSocketError(const std::wstring& prefix, const boost::system::error_code& error)
    {
        // A client that hangs up is the usual end of a connection, so these three go to the debug
        // level and other errors to the error level.
        if (error == boost::asio::error::connection_reset || error == boost::asio::error::connection_aborted ||
            error == boost::asio::error::eof)
            VLogStream(LOG_LEVEL_DEBUG) << prefix << L": соединение закрыто";
        else
            VLogStream(LOG_LEVEL_ERROR) << prefix << L": " << ErrorText(error);
    }

    // May be called again for the same connection: the flag makes the second call a no-op, without
    // which the erase would use an iterator no longer valid.
    void Drop(const VConnectionPtr& connection)
    {
        if (!connection->open)
            return;
        connection->open = false;
        boost::system::error_code ignored;
        connection->deadline.cancel();
        // The form with an error code does not throw, which matters because Drop also runs inside
        // the catch block of Guarded.
        connection->socket.close(ignored);
        // Gives up the list's reference; the object lives on while a handler holds it. The
        // argument must be a handler's own pointer and not the list element, which this line
        // destroys.
        connections.erase(connection->position);
    }

    VLiveCoordServer& server;
    tcp::acceptor acceptor;
    VAnswerer answerer;
    // Includes the connection that is still waiting for its client.
    std::list<VConnectionPtr> connections;
};

VLiveCoordServer::VLiveCoordServer(VLiveCoordServerSettings settings) : settings(std::move(settings)) {}

VLiveCoordServer::~VLiveCoordServer()
{
    // The worker uses this object's members, so it must be joined here, before they are destroyed.
    Stop();
}

bool VLiveCoordServer::Start()
{
    // A fresh loop for every run: handlers left in a stopped one belong to the exchanger gone.
    Stop();
    io = std::make_unique<boost::asio::io_context>();
    // Cleared before the worker exists, so a reason it writes cannot be wiped out by this line.
    startFailure.Set({});
    listening = basic_thread::Start([this](basic_thread*) { ThreadFunctionASIO(*this); });
    if (listening)
        VLogStream(LOG_LEVEL_INFO) << L"Успешно запущен Сервер Координат ID=" << workerTid.load();
    else
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка при запуске сервера координат";
    return listening;
}

void VLiveCoordServer::ThreadFunctionASIO(VLiveCoordServer& server)
{
    // Set first, so that the worker's ID is there for the success message of Start.
    server.workerTid = static_cast<long>(gettid());
    VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"запущен с TID=" << server.workerTid.load();
    VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"COORDSRV_VERBOSE=" << server.settings.verbose;
    // Declared outside the try block because it must live through run(): the handlers keep a plain
    // pointer to it.
    std::unique_ptr<VExchanger> exchanger;
    try
    {
        exchanger = std::make_unique<VExchanger>(server);
    }
    catch (const boost::system::system_error& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"сервер не открыт на " << server.settings.address << L":"
                                    << server.settings.port << L": " << ErrorText(error.code());
        // The reason is stored before finished is signalled, so whoever is woken by the signal
        // finds it in place.
        server.startFailure.Set(Utf8ToWString(error.what()));
        server.finished.Set();
        return;
    }
    server.started.Set();
    // Blocks until Stop. An accept is pending again after each accepted connection, so the loop
    // does not run out of work by itself.
    server.io->run();
    VLogStream(LOG_LEVEL_INFO) << L"Сервер координат завершил цикл";
}

// The order matters: stopping the loop lets run() return, then the worker is joined, and only then
// is the loop destroyed. Harmless before the first Start, when io is null.
void VLiveCoordServer::Stop()
{
    // Takes effect even if the worker has not reached run() yet, since run() returns at once on a
    // stopped loop.
    if (io)
        io->stop();
    basic_thread::Stop();
    // Destroys the handlers that never ran, and with them the last references to their
    // connections.
    io.reset();
    // A start that failed has nothing to report.
    if (!listening)
        return;
    // Makes a repeated Stop silent: after an explicit one, the destructor's call does not log the
    // totals again.
    listening = false;
    boundPort = 0;
    VLogStream(LOG_LEVEL_INFO) << L"Успешно остановлен Сервер Координат 0x0000000000000000";
    // Must follow the join, since the address set is a plain one that the worker writes without a
    // lock. Neither total is cleared here, so after a restart they include the earlier runs.
    LogTotals();
}

void VLiveCoordServer::LogTotals()
{
    VLogStream(LOG_LEVEL_INFO) << L"Сервер Координат: обработано " << answeredCount.load() << L" запросов от "
                               << clientAddresses.size() << L" клиентов";
    for (const std::uint32_t key : clientAddresses)
        VLogStream(LOG_LEVEL_INFO) << L"Сервер Координат: IP клиента: " << DottedKey(key);
}

// Changes the shared values and not the answerer's copies, which follow at the next request.
// Connections, the loop and the totals are left as they are.
void VLiveCoordServer::Reset()
{
    aprinfo.Set(VAprinfo(1));
    referencePair.Set(VDppPointPair());
    rideTime.Set(0);
    rideDirection.Set(0);
    vpsTexts.Set(VVpsTexts());
    rideIds.Set(VHostInfo());
    // From here on a "now" request finds no ride and gets the default-constructed record of
    // AnswerNow.
    latestPlace.Set(std::monostate());
}
