/*
 * Turns the live settings into a ride thread and the parts it works with. TakeSettings stores
 * copies in locked members, MakeLinks reads them back, and MakeProgramRide builds the processing
 * context over them. MakeRideThread calls MakeLinks only when the thread body runs, so
 * TakeSettings has to come before the start of the ride it is meant for.
 */
#include "live/frame/rideassembly.h"

#include "live/processing/parametersourceppr.h"
#include "live/processing/printqueue.h"
#include "live/processing/ridecontext.h"
#include "live/processing/livetapestage.h"
#include "live/processing/zazorextractor.h"
#include "live/settings/liveconfig.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

namespace {

// The processing of one ride. The print queue belongs to the ride: the context's links keep it,
// so that it outlives the tape stages that hand it their last pages.
std::unique_ptr<VLiveRide> MakeProgramRide(const std::wstring& spoolerFolder, const std::wstring& inmFileName,
                                           const std::shared_ptr<const VLivePrintFlags>& flags,
                                           const std::wstring& printFolder)
{
    auto queue = std::make_shared<VPrintQueue>(LIVE_TAPE_JOB_NAME, printFolder);
    VLiveRideLinks links;
    // The flags pointer is empty until TakeSettings has stored one, hence the null test; default
    // switches stand in then.
    links.makeTapeStage = MakeLiveTapeFactory([flags] { return flags ? flags->Get() : VLivePrintSwitches(); },
                                              [queue](const VImageBuffer& page) { queue->Put(page); });
    links.makeRailProfileSource = [] { return boost::make_shared<VParameterSourcePPR>(); };
    // Both halves of the link share one extractor, so the gaps taken are those of the extractor
    // handed out with them. Each call makes a new one.
    links.makeGapExtractor = [] {
        auto extractor = std::make_shared<VLiveZazorExtractor>();
        return VGapExtractorLink{extractor, [extractor] { return extractor->TakeGaps(); }};
    };
    return std::make_unique<VLiveRideContext>(spoolerFolder, inmFileName, std::move(links));
}

} // namespace

VLiveRideAssembly::VLiveRideAssembly(VLiveCoordServer* coordServer) : coordServer(coordServer)
{
}

void VLiveRideAssembly::TakeSettings(const VLiveConfig& config)
{
    VLiveReceiverSettings settings = config.MakeReceiverSettings();
    // The dump level comes from the debug option, not from the configuration, and has to be filled
    // in before the settings are moved away.
    settings.dumpLevel = DebugOptionValue<debugtags::DUMP_INM>();
    receiver.Set(std::move(settings));
    printFlags.Set(config.GetPrintFlags());
    printFolder.Set(config.PrintFolder.value);
}

VLiveRideThreadLinks VLiveRideAssembly::MakeLinks() const
{
    VLiveRideThreadLinks links;
    // Flags pointer and folder are captured by value, so a later TakeSettings replaces the members
    // and leaves this factory as it was.
    links.makeRide = [flags = printFlags.Get(), folder = printFolder.Get()](const std::wstring& spoolerFolder,
                                                                           const std::wstring& inmFileName) {
        return MakeProgramRide(spoolerFolder, inmFileName, flags, folder);
    };
    links.coordServer = coordServer;
    links.receiver = receiver.Get();
    return links;
}

VLiveRideControl::VRideThread VLiveRideAssembly::MakeRideThread() const
{
    return [this](VLiveRideControl& control) {
        const VLiveRideThread thread(MakeLinks());
        thread(control);
    };
}
