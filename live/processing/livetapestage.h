#pragma once

// The graph-tape stage of a ride's route section as the live program makes it: the tapes'
// processor with its print switches and its raw pages handed on for printing.

#include "calclib/assembly/recalculator.h"
#include "grlib/drawing/imagebuffer.h"
#include "live/settings/printflags.h"

#include <functional>
#include <memory>

class VLiveGraphProcessor;

// Reads the print switches (the program: VLivePrintFlags::Get of the live settings); called on
// the ride thread once per kilometre, so that a switch the operator changes acts from the next
// kilometre and the tapes are only touched by the ride thread.
using VPrintSwitchReader = std::function<VLivePrintSwitches()>;
// Takes one raw tape page (the print queue); must not wait for a printer.
using VTapePageSink = std::function<void(const VImageBuffer&)>;

// Each kilometre: the print flags of the geometry, extra and 2230 tapes from the switches (the
// experimental tape never prints), the kilometre to the processor, then every page it released to
// the sink. Its destruction hands on the last pages and then releases the processor, which
// writes the section's tape PDFs.
class VLiveTapeStage : public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    VLiveTapeStage(const VTapeStageSettings& settings, VPrintSwitchReader readSwitches, VTapePageSink pageSink);
    ~VLiveTapeStage() override;
    VLiveTapeStage(const VLiveTapeStage&) = delete;
    VLiveTapeStage& operator=(const VLiveTapeStage&) = delete;

    void Put(const boost::shared_ptr<VLiveKmData>& km) override;

private:
    void HandPages(bool all);

    VPrintSwitchReader readSwitches;
    VTapePageSink pageSink;
    std::unique_ptr<VLiveGraphProcessor> graph;
};

// The live program's tape factory: a VLiveTapeStage per route section over the reader and the sink.
VTapeStageFactory MakeLiveTapeFactory(VPrintSwitchReader readSwitches, VTapePageSink pageSink);
