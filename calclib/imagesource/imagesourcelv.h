#pragma once

// The line cameras' pictures, one per frame of the trip, from the line-camera server of the
// side (LEFT_/RIGHT_LV_SERVER_ADDRESS, _PORT).
//
// Request (8 bytes): LSF_NAME_LEFT or LSF_NAME_RIGHT of the side, the low 16 bits of
// LSF_INDEX_LEFT or LSF_INDEX_RIGHT, 0. Answer: the picture size n and n bytes.

#include "calclib/imagesource/imagesource.h"

class VImageSourceLV : public VTripImageSource
{
public:
    // Side -1 the left camera, anything else the right, before the car's orientation turns it.
    // Loads DPP, PPR_DPP and the side's lsf codes, connects and fetches the start frame; a server
    // that cannot be resolved, reached or read within the bound throws
    // boost::system::system_error ("resolve", "connect", "write", "read").
    VImageSourceLV(const boost::shared_ptr<VDataSet>& dataSet, std::uint64_t frame, int side,
                   std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // "PPR_<file>[<index>]" of the side's lsf codes; outside the trip "Выход за пределы проезда".
    std::wstring GetImageName() override;
    std::wstring GetCoordText() override;
    // The DPP of the current frame; empty outside the trip.
    std::wstring GetFrameText() override;
    // Way text, coordinate text, date text and "[frame text]".
    std::wstring GetTitle() override;
    void Prev() override;
    void Next() override;
    std::uint64_t GetFrame() const override { return frame; }
    // Inside the trip goes there; fetches the frame it then stands on in either case.
    void SetFrame(std::uint64_t index) override;

    int GetSide() const { return side; }

private:
    void ReadFrame();

    std::int8_t moveDirection = 0;
    int carOrientation = 1;
    int side = 1;
    std::int32_t nameCode = 0;
    std::int32_t indexCode = 0;
    std::uint64_t frame = 0;
};
