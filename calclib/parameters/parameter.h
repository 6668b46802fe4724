#pragma once

#include "calclib/parameters/templateparameter.h"

#include <string>

// The per-frame float parameter of a trip, base of the derived parameters.
class VParameter : public VTemplateParameter<float>
{
public:
    // A text about the parameter; derived parameters describe themselves.
    virtual std::wstring GetInfo() const { return std::wstring(); }
};
