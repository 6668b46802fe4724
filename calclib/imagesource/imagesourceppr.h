#pragma once

// The rail-profile system's cross-section pictures, one per frame of the trip, from the server
// at PPR_SERVER_ADDRESS:PPR_SERVER_PORT. A fetch never throws: every failure is logged at level 1.
//
// Request (8 bytes): PPR_FILE_CODE, the low 16 bits of PPR_KADR_CODE and the answer kind (0 for
// the picture). Answer: the picture size n and n bytes. The caller loads PPR_FILE_CODE,
// PPR_KADR_CODE, PPR_DPP and DPP.
//
// The live form stands on one overstep record of the live program instead of a trip: it fetches
// the record's picture and does not move.

#include "calclib/imagesource/imagesource.h"

#include <limits>

class VBasicOverstep;

class VImageSourcePPR : public VTripImageSource
{
public:
    // The start frame of a source that fetches nothing until it is set to a frame: a caller that
    // fetches chosen frames only does not fetch, nor log, a start frame it never wanted.
    static constexpr std::uint64_t NO_FRAME = std::numeric_limits<std::uint64_t>::max();

    // An empty address or port setting is logged ("Необходимо указать в настройках адрес сервера
    // изображений ППР", "... порт сервера изображений ППР") and leaves the source without a
    // connection, still usable; a server that cannot be resolved or reached within the bound
    // throws boost::system::system_error ("resolve", "connect").
    VImageSourcePPR(const boost::shared_ptr<VDataSet>& dataSet, std::int16_t kind, std::uint64_t frame,
                    std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);
    // The live form, on the record's lsf file and frame codes. A frame the server does not have
    // logs "Запрошенный код кадра не обнаружен (<file name>.lsf[<frame code>])", a failed exchange
    // "Ошибка чтения" and its text.
    VImageSourcePPR(const boost::shared_ptr<VBasicOverstep>& record, std::int16_t kind,
                    std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // "PPR_<file>[<frame code>]"; outside the trip "Выход за пределы проезда".
    std::wstring GetImageName() override;
    std::wstring GetCoordText() override;
    // "DPP/PPR_DPP" of the current frame (the live form: the record's DPP); empty outside.
    std::wstring GetFrameText() override;
    // The live form: the time now.
    std::wstring GetDateText() override;
    // The live form: the record's direction code, "-", its way name.
    std::wstring GetWayText() override;
    // Way text, coordinate text, date text and "[frame text]"; the live form: way text, the
    // record's description and "[frame text]".
    std::wstring GetTitle() override;
    // Within the trip; the live form does not move.
    void Prev() override;
    void Next() override;
    std::uint64_t GetFrame() const override { return frame; }
    // Inside the trip goes there; fetches the frame it then stands on in either case.
    void SetFrame(std::uint64_t index) override;

    bool IsConnected() const { return link.IsOpen(); }

private:
    bool ReadSettings(std::string& address, std::string& port);
    void ReadFrame();
    void ReadRecord();

    std::int16_t kind = 0;
    boost::shared_ptr<VBasicOverstep> record;
    // Whether the settings name a server: a lost connection is then made anew.
    bool configured = false;
    std::uint64_t frame = 0;
};
