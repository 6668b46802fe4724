#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/time/timelib.h"
#include "grlib/drawing/imagebuffer.h"
#include "grlib/tapes/liveextragraph.h"
#include "grlib/tapes/liveextragraph2230.h"
#include "grlib/tapes/liveextragraphexperiment.h"
#include "grlib/tapes/livegeometrygraph.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>

class VLiveKmData;

// The stage of a processing chain that turns finished kilometres into the four graph tapes: each
// kilometre goes to the geometry tape, the tapes 436 and 2230 and the experimental tape in that
// order, and the pages they queued for printing leave as raw pages (3 bytes a pixel), oldest
// first. Its destruction writes the trip PDFs. A tape that fails is logged and leaves the others
// at work, and a kilometre that comes before the trip's situation is installed is logged and
// skipped, so that the chain never stops on a tape.
class VLiveGraphProcessor : public VDataProcessor<boost::shared_ptr<VLiveKmData>, VImageBuffer>
{
public:
    // The tapes write their trip PDFs and the folder "Графики" of kilometre PDFs into the output
    // folder and the folder "graph" of temporary page images into the temporary folder (empty for
    // none), every PDF name starting with the base name. The title is every tape's, the subject of
    // its PDFs; the rest goes into every tape's header line with the value of CHIEF.
    VLiveGraphProcessor(const std::wstring& outputFolder, const std::wstring& tempFolder,
                        const std::wstring& baseName, const VTime& tripTime, const std::wstring& title,
                        const std::wstring& aprinfoDateText, const std::wstring& rideKindText,
                        const std::wstring& carNumber, const std::wstring& vehicleVendor,
                        const std::wstring& vehicleModel);
    ~VLiveGraphProcessor() override;
    VLiveGraphProcessor(const VLiveGraphProcessor&) = delete;
    VLiveGraphProcessor& operator=(const VLiveGraphProcessor&) = delete;

    // A kilometre without frames changes nothing.
    void Put(const boost::shared_ptr<VLiveKmData>& km) override;
    // The storage of the output goes with its last page.
    void Pop() override;

    // The print flags; they act from the next kilometre on. The experimental tape never prints.
    void SetGeometryPrint(bool value) { geometryTape.SetPrint(value); }
    void SetExtraPrint(bool value) { extraTape.SetPrint(value); }
    void SetExtra2230Print(bool value) { extra2230Tape.SetPrint(value); }

    const VLiveGeometryGraph& GetGeometryTape() const { return geometryTape; }
    const VLiveExtraGraph& GetExtraTape() const { return extraTape; }
    const VLiveExtraGraph2230& GetExtra2230Tape() const { return extra2230Tape; }
    const VLiveExtraGraphExperiment& GetExperimentTape() const { return experimentTape; }

private:
    // The tapes in the order they are given each kilometre and finish the trip.
    std::array<VLiveGraph*, 4> Tapes();

    VLiveGeometryGraph geometryTape;
    VLiveExtraGraph extraTape;
    VLiveExtraGraph2230 extra2230Tape;
    VLiveExtraGraphExperiment experimentTape;
};

// Runs one tape's step: a failure of ours (VException) or of the library (a standard exception)
// goes to the log at error level with its full text and gives false, so that the other tapes
// and the chain go on.
bool RunTapeStep(const std::function<void()>& step);

// The tape stage of a recalculated trip: a processor whose printed pages go nowhere.
// Its arguments are the processor's.
std::unique_ptr<VDataIn<boost::shared_ptr<VLiveKmData>>>
CreateLiveGraphStage(const std::wstring& outputFolder, const std::wstring& tempFolder, const std::wstring& baseName,
                     const VTime& tripTime, const std::wstring& title, const std::wstring& aprinfoDateText,
                     const std::wstring& rideKindText, const std::wstring& carNumber,
                     const std::wstring& vehicleVendor, const std::wstring& vehicleModel);
