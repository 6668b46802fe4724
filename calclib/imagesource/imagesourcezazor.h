#pragma once

// The under-car gap cameras' pictures, one per distance-counter value of the trip, from the
// camera service of the side. The service may be found by broadcast discovery
// (ENABLE_SCANLET_SERVER_DISCOVERY); the counter asked for is the frame's DPP (or PPR_DPP with
// USE_DPP_PPR) plus the side's shift. In frame mode the arrows move the frame, in shift mode the
// shift by 5, and the shift found can be written back into the settings.
//
// Request (1024 bytes): the machine id (CP1251, at most 20 bytes, zero-filled), the ride id
// (at most 16 bytes) and the counter (int32 at offset 36), zero to the end. Answer: the picture
// size n and n bytes.

#include "calclib/imagesource/imagesource.h"
#include "calclib/imagesource/udpdiscover.h"

// The settings of a side's gap camera (-1 the left one, anything else the right): the server, the
// shift for the car's orientation (1 the positive one, anything else the negative), the scale and
// whether it is mounted horizontally. A shift or scale that is not a number throws the option's
// error.
struct VCameraSettings
{
    std::string address;
    std::string port;
    std::int32_t shift = 0;
    double scale = 1.0;
    bool horizontal = false;
};
VCameraSettings ReadCameraSettings(int side, int carOrientation);
// The option that keeps the shift of a side's camera for a car orientation.
std::wstring CameraShiftKey(int side, int carOrientation);
// The 1024-byte frame request of the cameras (above) for the counter.
std::string MakeCameraRequest(const std::wstring& machineId, const std::wstring& rideId, std::int32_t counter);

class VImageSourceZazor : public VTripImageSource
{
public:
    static constexpr int FRAME_MODE = 0;
    static constexpr std::int32_t SHIFT_STEP = 5;
    static constexpr std::size_t REQUEST_SIZE = 1024;

    // Side -1 the left camera, anything else the right; the car's orientation against the
    // movement direction chooses the other side's settings, while names and captions keep the
    // side asked for. Mode FRAME_MODE or any other value for the shift mode. Loads SPEED, DPP
    // and PPR_DPP, connects and fetches the start frame; a server that cannot be resolved,
    // reached or read within the bound throws boost::system::system_error, a shift setting that
    // is not a whole number the option's error, a trip without speed values std::out_of_range.
    VImageSourceZazor(const boost::shared_ptr<VDataSet>& dataSet, std::int64_t frame, int side, int mode,
                      std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT, const VDiscoverySettings& discovery = {});

    // "ЛВ" or "ПР", the trip's date and time, the km and metres of the frame, the direction code,
    // the way and the station or stage: ЛВ_2023.05.17_10.42.07_km=00123_m=0456_dir=12345_1_Ст. A.
    // Outside the trip without the coordinate and the place (km=00000_m=0000).
    std::wstring GetImageName() override;
    // Outside the trip "Выход за границы проезда".
    std::wstring GetCoordText() override;
    // The frame's DPP; empty outside the trip.
    std::wstring GetFrameText() override;
    // Way text, coordinate text and "[side]" of the side asked for.
    std::wstring GetTitle() override;
    bool CanShift() const override { return true; }
    double GetScale() const override { return scale; }
    bool GetShift() const override { return horizontal; }
    // Shift mode: the shift by 5; frame mode: the frame by one, out of the trip too (the fetch
    // then logs "Выход за пределы проезда" and leaves no picture). Then fetches.
    void Prev() override;
    void Next() override;
    // With UPDATE_CAMERA_SHIFT "Да": the shift into its setting, saved to the option file.
    void UpdateShift() override;
    std::uint64_t GetFrame() const override { return static_cast<std::uint64_t>(frame); }
    // Frame mode, inside the trip: goes there and fetches; otherwise nothing.
    void SetFrame(std::uint64_t index) override;
    // Goes to a frame of the trip whatever the mode and fetches; OUT_OF_BOUNDS_ERROR beyond it.
    void GoToFrame(std::uint64_t index);

    std::int64_t GetFrameIndex() const { return frame; }
    std::int32_t GetDppShift() const { return shift; }
    // The counter of the frame last read, without the shift.
    std::int32_t GetCurrentDpp() const { return dpp; }
    int GetSide() const { return side; }

private:
    bool IsInside() const;
    void ReadFrame();

    int mode = FRAME_MODE;
    std::int32_t dpp = 0;
    int side = 1;
    int requestedSide = 1;
    double scale = 1.0;
    bool horizontal = false;
    std::int8_t moveDirection = 0;
    int carOrientation = 1;
    std::int32_t shift = 0;
    std::int64_t frame = 0;
};
