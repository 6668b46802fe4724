/*
 * Adds norm lines to a tape's Frames layer; the overload without a label formats the value and
 * passes everything on to the other.
 */
#include "grlib/tapes/tapepage.h"

#include "grlib/drawing/layer.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tapes/livegraph.h"

void AddTapeNormLine(VLiveGraph& tape, const std::shared_ptr<VAxes>& axes, double value, std::uint32_t colour,
                     const VDash& dash, int clipFlags, int labelMode)
{
    AddTapeNormLine(tape, axes, value, VLiveGraph::FormatNormLabel(value), colour, dash, clipFlags, labelMode);
}

void AddTapeNormLine(VLiveGraph& tape, const std::shared_ptr<VAxes>& axes, double value, const std::wstring& label,
                     std::uint32_t colour, const VDash& dash, int clipFlags, int labelMode)
{
    // The provider and the element get the same axes. The Frames layer must already exist, as it
    // does when BuildSkeleton calls the addNormLines hook.
    auto line = std::make_shared<VYConstantData>(axes, value, label);
    tape.GetLayer(TAPE_LAYER_FRAMES)
        ->AddElement(std::make_shared<VConstantLineYElement>(line, axes, dash.on, dash.off, colour, TAPE_WHITE, 0,
                                                             clipFlags, labelMode));
}
