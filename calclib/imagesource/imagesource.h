#pragma once

// The pictures the car's instruments keep on servers of their own (rail profile, line cameras,
// the joint server, the gap cameras), shown next to an opened trip. An image source stands on one
// frame of the trip, fetches that frame's picture over TCP, keeps its bytes and answers the
// caption texts of the frame; a viewer steps it frame by frame. Every kind is held through a
// shared pointer and used from one thread at a time.
//
// A fetch that fails for any reason (a frame outside the trip, a frame the server does not have,
// no connection, an I/O failure) leaves the source without a picture: no caller can pair the
// previous frame's picture with the new frame's captions.

#include "calclib/imagesource/tcplink.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <optional>
#include <sstream>
#include <string>

class VDataSet;

class VImageSource
{
public:
    virtual ~VImageSource() = default;

    // Bytes of the current picture, 0 when there is none.
    virtual std::uint64_t GetImageSize() const = 0;
    // Copies the first n bytes of the current picture (no more than it has) into the buffer.
    virtual void ReadImage(char* buffer, std::uint64_t n) = 0;
    // The stream that holds the current picture, an empty one when there is none.
    virtual std::istream& GetImageStream() = 0;
    // The name the viewers propose when the picture is saved.
    virtual std::wstring GetImageName() = 0;
    virtual std::wstring GetCoordText() = 0;
    virtual std::wstring GetFrameText() = 0;
    virtual std::wstring GetDateText() = 0;
    virtual std::wstring GetWayText() = 0;
    virtual std::wstring GetTitle() = 0;
    // Whether the kind has a camera shift and a millimetre scale (the viewers then show a ruler).
    virtual bool CanShift() const = 0;
    // Pixels per millimetre.
    virtual double GetScale() const = 0;
    // The gap cameras' orientation flag (true: mounted horizontally).
    virtual bool GetShift() const = 0;
    virtual void Prev() = 0;
    virtual void Next() = 0;
    // Stores the camera shift found while viewing.
    virtual void UpdateShift() = 0;
    virtual std::uint64_t GetFrame() const = 0;
    virtual void SetFrame(std::uint64_t index) = 0;
};

// What the kinds over an opened trip share: the connection, the picture, the data set and its
// texts. The live forms, which stand on one point of the ride and have no data set, share the
// connection and the picture.
class VTripImageSource : public VImageSource
{
public:
    // The largest picture a server may announce; anything above is refused before a byte is
    // allocated.
    static constexpr std::uint64_t MAX_PICTURE_SIZE = 64 * 1024 * 1024;

    std::uint64_t GetImageSize() const override { return picture.view().size(); }
    void ReadImage(char* buffer, std::uint64_t n) override;
    // Rewound to the picture's first byte.
    std::istream& GetImageStream() override;
    // The trip date, "dd.mm.yyyy hh:mm:ss".
    std::wstring GetDateText() override;
    // Direction code, "-", way name, " (", direction name, ")".
    std::wstring GetWayText() override;
    bool CanShift() const override { return false; }
    double GetScale() const override { return 1.0; }
    bool GetShift() const override { return false; }
    void UpdateShift() override {}

protected:
    VTripImageSource(const boost::shared_ptr<VDataSet>& dataSet, std::chrono::milliseconds timeout);

    // The frames of the trip.
    std::uint64_t FrameCount() const;
    // The value of a per-frame counter (DPP, the lsf codes) at a frame; none outside the trip or
    // when the counter is not loaded.
    std::optional<std::uint32_t> Counter(std::int32_t code, std::uint64_t frame) const;
    // The way coordinate of a frame; the text given outside the trip.
    std::wstring CoordText(std::uint64_t frame, const wchar_t* outside) const;
    // "PPR_<file name>[<frame code>]"; the text given outside the trip.
    std::wstring LsfName(std::int32_t fileCode, std::int32_t frameCode, std::uint64_t frame, const wchar_t* outside) const;
    // +1 when the speed in the middle of the trip is not negative, else -1; loads SPEED and
    // throws std::out_of_range for a trip without speed values.
    int CarOrientationFromSpeed();
    // Loads a parameter; one that cannot be loaded is logged as missing and its values stay absent.
    void LoadCounter(std::int32_t code);

    // Sends the request and reads the picture that answers it into bytes: false when the server
    // has no such picture (size 0). A closed connection is made anew first. An I/O failure or a
    // size above MAX_PICTURE_SIZE closes the connection and throws (boost::system::system_error,
    // std::runtime_error). The current picture is dropped before anything is sent.
    bool FetchPicture(const std::string& request, std::string& bytes);
    // The same exchange keeping the current picture: the live forms show the previous picture
    // until a new one has arrived whole.
    bool ExchangePicture(const std::string& request, std::string& bytes);
    void SetPicture(std::string bytes);
    void ClearPicture();

    VTcpLink link;
    boost::shared_ptr<VDataSet> dataSet;

private:
    std::istringstream picture;
};

// Reads a picture answer through the reader (which fills the whole buffer or throws): the
// little-endian size n, then n bytes into bytes. False for size 0, the answer for a picture the
// server does not have. A size above VTripImageSource::MAX_PICTURE_SIZE throws std::runtime_error
// "Сервер сообщил недопустимый размер изображения: n байт [file:line]" before anything is
// allocated or read past the size.
bool ReadPictureAnswer(const std::function<void(void*, std::size_t)>& read, std::string& bytes);

// The trimmed text of a calculation option in UTF-8, as the address and port settings are read.
std::string ServerSetting(const wchar_t* key);

// The 8-byte frame request of the rail-profile, line-camera and joint servers: the file code,
// then the frame code (its low 16 bits) and the answer kind.
std::string MakeLsfRequest(std::uint32_t fileCode, std::uint16_t frameCode, std::int16_t kind);
// The same with the frame code in all four bytes, as the joint server takes it.
std::string MakeLsfRequest(std::uint32_t fileCode, std::uint32_t frameCode);
// Logs at level 1 "Запрошенный кадр не обнаружен (<file name>.lsf[<frame>])".
void LogLsfFrameNotFound(std::uint32_t fileCode, std::uint64_t frameCode);
// Logs at level 1 "Ошибка чтения" and then the failed exchange's text, as the live forms report a
// picture that could not be fetched.
void LogPictureReadError(const std::exception& error);
