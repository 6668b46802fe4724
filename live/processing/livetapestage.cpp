/*
 * Feeds each kilometre to the graph processor and passes its finished pages to the sink. Put sets
 * the print switches first, so they already hold for the kilometre that follows. The destructor
 * hands on the remaining pages in its body, while the graph and the sink still exist.
 */
#include "live/processing/livetapestage.h"

#include "grlib/tapes/livegraphprocessor.h"

#include <utility>

VLiveTapeStage::VLiveTapeStage(const VTapeStageSettings& settings, VPrintSwitchReader readSwitches,
                               VTapePageSink pageSink)
    : readSwitches(std::move(readSwitches)),
      pageSink(std::move(pageSink)),
      graph(std::make_unique<VLiveGraphProcessor>(settings.outputFolder, settings.tempFolder, settings.stem,
                                                  settings.tripTime, settings.title, settings.aprinfoDateText,
                                                  settings.rideKindText, settings.carNumber, settings.vehicleVendor,
                                                  settings.vehicleModel))
{
}

VLiveTapeStage::~VLiveTapeStage()
{
    // A page that cannot be handed on must not stop the release of the tapes.
    RunTapeStep([this] { HandPages(true); });
}

void VLiveTapeStage::Put(const boost::shared_ptr<VLiveKmData>& km)
{
    const VLivePrintSwitches switches = readSwitches ? readSwitches() : VLivePrintSwitches{};
    graph->SetGeometryPrint(switches.geometry);
    graph->SetExtraPrint(switches.extra);
    graph->SetExtra2230Print(switches.extra2330);
    graph->Put(km);
    HandPages(false);
}

void VLiveTapeStage::HandPages(bool all)
{
    // Flushing comes first so that pages the processor still holds back are reached by the loop,
    // which then runs until Empty.
    if (all)
        graph->Flush();
    while (all ? !graph->Empty() : graph->Ready())
    {
        // Without a sink the pages are still popped; otherwise the loop would not end.
        if (pageSink)
            pageSink(graph->Front());
        graph->Pop();
    }
}

VTapeStageFactory MakeLiveTapeFactory(VPrintSwitchReader readSwitches, VTapePageSink pageSink)
{
    // Each stage gets copies of the reader and the sink, so the factory can be called again for
    // the next section.
    return [readSwitches = std::move(readSwitches), pageSink = std::move(pageSink)](const VTapeStageSettings& settings) {
        return std::make_unique<VLiveTapeStage>(settings, readSwitches, pageSink);
    };
}
