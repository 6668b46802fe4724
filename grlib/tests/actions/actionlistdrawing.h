#pragma once

#include "grlib/drawing/drawing.h"

#include <memory>
#include <vector>

class VAction;

// A drawing whose menu and tool lists the test fills, as a chart builder would.
class VActionListDrawing : public VDrawing
{
public:
    void SetMenu(const std::vector<std::shared_ptr<VAction>>& actions) { CurrentActions() = actions; }
    void SetTools(const std::vector<std::shared_ptr<VAction>>& actions) { ToolActions() = actions; }
};
