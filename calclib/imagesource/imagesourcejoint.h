#pragma once

// The joint server's picture at a rail joint and the step measured there. The source asks for
// the frame whose distance counter is the current frame's DPP plus the side's DPP shift; its
// name and captions stay those of the current frame.
//
// Request (8 bytes): PPR_FILE_CODE and PPR_KADR_CODE (all four bytes) of the matched frame.
// Answer: the picture size n and n bytes, then (n > 0) the answered DPP (int32) and the vertical
// and horizontal steps (uint32, micrometres). Settings LEFT_/RIGHT_JOINT_SERVER_ADDRESS, _PORT,
// _SHIFT_POSITIVE (movement direction 1) and _SHIFT_NEGATIVE. The caller loads DPP,
// PPR_FILE_CODE and PPR_KADR_CODE.

#include "calclib/imagesource/imagesource.h"

class VImageSourceJoint : public VTripImageSource
{
public:
    // Side -1 asks for the left rail, anything else for the right, before the car's orientation
    // turns it. Connects and fetches the start frame; a server that cannot be resolved, reached
    // or read within the bound throws boost::system::system_error ("resolve", "connect",
    // "write", "read"), a shift setting that is not a whole number the option's error.
    VImageSourceJoint(const boost::shared_ptr<VDataSet>& dataSet, std::uint64_t frame, int side,
                      std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // "PPR_<file>[<frame code>]" of the current frame; outside the trip "Выход за пределы проезда".
    std::wstring GetImageName() override;
    std::wstring GetCoordText() override;
    // The DPP of the current frame; empty outside the trip.
    std::wstring GetFrameText() override;
    // Way text, coordinate text, date text and "[frame text]".
    std::wstring GetTitle() override;
    void Prev() override;
    void Next() override;
    std::uint64_t GetFrame() const override { return frame; }
    // Inside the trip: goes there and fetches; beyond it: nothing.
    void SetFrame(std::uint64_t index) override;

    int GetSide() const { return side; }
    std::int32_t GetDppShift() const { return dppShift; }
    // The step answer of the last fetch.
    std::int32_t GetAnsweredDpp() const { return answeredDpp; }
    std::uint32_t GetVerticalStep() const { return verticalStep; }
    std::uint32_t GetHorizontalStep() const { return horizontalStep; }

private:
    void ReadFrame();

    std::int8_t moveDirection = 0;
    int carOrientation = 1;
    std::int32_t dppShift = 0;
    int side = 1;
    std::int32_t answeredDpp = 0;
    std::uint32_t verticalStep = 0;
    std::uint32_t horizontalStep = 0;
    std::uint64_t frame = 0;
};
