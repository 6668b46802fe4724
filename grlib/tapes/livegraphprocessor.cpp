/*
 * Sends each finished kilometre to four graph tapes and gathers their printed pages into one
 * output queue. Put looks up the current situation, lets the tapes draw in turn, then moves their
 * pages to the queue, from which Pop removes them. RunTapeStep wraps each drawing and the closing
 * FinishTrip, so one tape's failure ends in the log and the next tape still runs. VLiveGraphStage
 * puts a discarding sink behind the processor for callers that want only the files.
 */
#include "grlib/tapes/livegraphprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/dataflow/null.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"
#include "grlib/tapes/liveheaderprovider.h"

#include <exception>
#include <utility>

namespace {

// The process-wide situation, or null with the error in the log while no trip's is installed.
const VSituation* FindSituation()
{
    try
    {
        return &CheckedCurrentSituation();
    }
    catch (const std::exception& failure)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(failure.what());
        return nullptr;
    }
}

// The processor with its printed pages dropped after every kilometre.
class VLiveGraphStage : public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    template <class... Args>
    explicit VLiveGraphStage(Args&&... args) : processor(std::forward<Args>(args)...)
    {
    }

    void Put(const boost::shared_ptr<VLiveKmData>& km) override
    {
        processor.Put(km);
        // Nothing else in this class takes pages from the processor, so without this transfer they
        // would pile up in its queue for the whole trip.
        TransferReady(processor, sink);
    }

private:
    VLiveGraphProcessor processor;
    VNull<VImageBuffer> sink;
};

} // namespace

bool RunTapeStep(const std::function<void()>& step)
{
    try
    {
        step();
        return true;
    }
    catch (const VException& failure)
    {
        // Handlers are tried in order, so this one stands first to log the full description.
        VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
    }
    catch (const std::exception& failure)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(failure.what());
    }
    // Reached only after a logged failure. An exception of any other type passes through to the
    // caller.
    return false;
}

VLiveGraphProcessor::VLiveGraphProcessor(const std::wstring& outputFolder, const std::wstring& tempFolder,
                                         const std::wstring& baseName, const VTime& tripTime,
                                         const std::wstring& title, const std::wstring& aprinfoDateText,
                                         const std::wstring& rideKindText, const std::wstring& carNumber,
                                         const std::wstring& vehicleVendor, const std::wstring& vehicleModel)
    : geometryTape(outputFolder, tempFolder, baseName), extraTape(outputFolder, tempFolder, baseName),
      extra2230Tape(outputFolder, tempFolder, baseName), experimentTape(outputFolder, tempFolder, baseName)
{
    // Said once here; every kilometre before the installation says it again and is skipped.
    FindSituation();
    // Read once for the whole trip. Unlike the drawing steps, this and the loop below do not go
    // through RunTapeStep, so a failure leaves the constructor.
    const std::wstring chief = DetectOptions().GetOption(L"CHIEF").GetValue();
    for (VLiveGraph* tape : Tapes())
    {
        VLiveHeaderProvider& header = *tape->GetHeaderProvider();
        header.carNumber = carNumber;
        header.vehicleVendor = vehicleVendor;
        header.vehicleModel = vehicleModel;
        header.chief = chief;
        header.tripTime = tripTime;
        tape->SetTitle(title);
        header.aprinfoDateText = aprinfoDateText;
        header.rideKindText = rideKindText;
    }
}

// Each tape writes its trip PDF whatever the others do; nothing may leave a destructor.
VLiveGraphProcessor::~VLiveGraphProcessor()
{
    for (VLiveGraph* tape : Tapes())
    {
        // RunTapeStep lets foreign exception types through and its logging may itself throw, hence
        // the second net.
        try
        {
            RunTapeStep([tape] { tape->FinishTrip(); });
        }
        catch (...)
        {
            VLogStream(LOG_LEVEL_ERROR) << tape->GetPdfFileName() << L": неизвестная ошибка";
        }
    }
}

void VLiveGraphProcessor::Put(const boost::shared_ptr<VLiveKmData>& km)
{
    const VSituation* situation = FindSituation();
    if (situation == nullptr)
        return;
    if (km->GetFrameCount() > 0)
    {
        for (VLiveGraph* tape : Tapes())
            RunTapeStep([&] { tape->OutputKm(*km, *situation); });
    }
    // Pages are grouped by tape: if the geometry tape holds two and the next tape one, the queue
    // gains both geometry pages, then the other. A tape whose drawing just failed is emptied too.
    for (VLiveGraph* tape : Tapes())
    {
        while (tape->GetPageCount() > 0)
            outputQueue.push_back(tape->TakePrintPage());
    }
}

void VLiveGraphProcessor::Pop()
{
    outputQueue.pop_front();
    // An emptied container may keep its memory; the swap hands the old storage to a temporary that
    // dies with the statement.
    if (outputQueue.empty())
        VStageQueue<VImageBuffer>().swap(outputQueue);
}

std::array<VLiveGraph*, 4> VLiveGraphProcessor::Tapes()
{
    // The pointers lead into this object, so they are good only as long as it lives.
    return {&geometryTape, &extraTape, &extra2230Tape, &experimentTape};
}

std::unique_ptr<VDataIn<boost::shared_ptr<VLiveKmData>>>
CreateLiveGraphStage(const std::wstring& outputFolder, const std::wstring& tempFolder, const std::wstring& baseName,
                     const VTime& tripTime, const std::wstring& title, const std::wstring& aprinfoDateText,
                     const std::wstring& rideKindText, const std::wstring& carNumber,
                     const std::wstring& vehicleVendor, const std::wstring& vehicleModel)
{
    // Nearly all the arguments are strings, so two in the wrong order would still compile.
    return std::make_unique<VLiveGraphStage>(outputFolder, tempFolder, baseName, tripTime, title, aprinfoDateText,
                                             rideKindText, carNumber, vehicleVendor, vehicleModel);
}
