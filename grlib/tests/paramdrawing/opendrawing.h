#pragma once

#include "grlib/paramdrawing/parameterdrawing.h"

// A parameter chart whose members a test fills directly, as the build would.
class VOpenParameterDrawing : public VParameterDrawing
{
public:
    using VParameterDrawing::aprinfo;
    using VParameterDrawing::areaPlacements;
    using VParameterDrawing::axes;
    using VParameterDrawing::database;
    using VParameterDrawing::dataSets;
    using VParameterDrawing::footerArea;
    using VParameterDrawing::headerArea;
    using VParameterDrawing::layout;
    using VParameterDrawing::transaction;
    using VParameterDrawing::waySection;
};
