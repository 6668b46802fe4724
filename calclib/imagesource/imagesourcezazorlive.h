#pragma once

// The gap camera's picture of one rail at a point of the running ride, for the overstep and gap
// lists of the live program: the frame whose DPP the point carries, from the camera server of the
// side, with the request and the settings of the trip's gap cameras (imagesourcezazor.h). The
// arrows move the camera shift by 5 and fetch again; the point itself does not move.
//
// Unlike the trip's kinds, a failed fetch keeps the picture shown before: the captions do not
// change with the shift, and the view keeps showing what it had. Fetches never throw; their
// failures are logged at level 1.

#include "calclib/imagesource/imagesource.h"

#include <limits>

class VImageSourceZazorLive : public VTripImageSource
{
public:
    static constexpr std::uint64_t NO_FRAME = std::numeric_limits<std::uint64_t>::max();

    // Direction of motion and car orientation 1, -1 or 0 when not known; side -1 the left rail,
    // anything else the right. When the car runs against its orientation the other side's camera
    // looks at the rail asked for: its settings and server are used, while the name keeps the side
    // asked for. Connects and fetches the frame dpp + shift. A shift or scale setting that is not a
    // number throws the option's error, a server that cannot be resolved or reached within the
    // bound boost::system::system_error ("resolve", "connect").
    VImageSourceZazorLive(int direction, int orientation, int side, std::int32_t dpp,
                          std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // "zazor_<dpp>_left" or "zazor_<dpp>_right" by the side asked for.
    std::wstring GetImageName() override;
    // "Недоступно": the point's coordinate, way, title and date are not the camera's to tell.
    std::wstring GetCoordText() override;
    // The DPP of the point, without the shift.
    std::wstring GetFrameText() override;
    std::wstring GetDateText() override;
    std::wstring GetWayText() override;
    std::wstring GetTitle() override;
    bool CanShift() const override { return true; }
    double GetScale() const override { return scale; }
    bool GetShift() const override { return horizontal; }
    // The shift by 5 down or up, then a fetch.
    void Prev() override;
    void Next() override;
    std::uint64_t GetFrame() const override { return NO_FRAME; }
    void SetFrame(std::uint64_t) override {}

    // The side whose camera serves the rail asked for.
    int GetCameraSide() const { return cameraSide; }
    std::int32_t GetDppShift() const { return shift; }

private:
    // Asks for dpp + shift. "Запрошенный кадр не обнаружен (<frame>)" when the server has no such
    // frame, "Ошибка чтения" and the cause when the exchange fails.
    void Load();

    // Sent in every request; the live program knows neither.
    std::wstring machineId;
    std::wstring rideId;
    std::int32_t dpp = 0;
    int cameraSide = 1;
    int side = 1;
    double scale = 1.0;
    bool horizontal = false;
    std::int32_t shift = 0;
};
