#pragma once

// A small chart for the window tests: a strip of data x from GetMinX to GetMaxX, shown one page
// wide, with a tick every 100 units and a mark that an action can set; it keeps what the window
// told it and every event it got. The context menu offers every action added with AddAction.

#include "baselib/core/exception.h"
#include "grlib/actions/action.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct VSeenEvent
{
    int type = 0;
    double x = 0;
    double y = 0;
    std::optional<VHotKey> key;
};

class VTestChart : public VDrawing
{
public:
    VTestChart(double minX, double maxX, double pageWidth) : minX(minX), maxX(maxX), pageWidth(pageWidth)
    {
        currentX = minX;
    }

    void Paint(cairo_t* cr) override
    {
        ++paints;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const double scale = GetWidth() / pageWidth;
        cairo_set_source_rgb(cr, 0, 0, 0.8);
        for (double x = minX; x <= maxX; x += 100)
        {
            cairo_rectangle(cr, (x - currentX) * scale, 0, 3, GetHeight());
            cairo_fill(cr);
        }
        if (marked)
        {
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_rectangle(cr, (markX - currentX) * scale, GetHeight() / 4, 40, GetHeight() / 2);
            cairo_fill(cr);
        }
    }

    void ResetScales() override { ++scaleResets; }
    void SetResolution(double dpiX, double dpiY) override
    {
        resolution = {dpiX, dpiY};
        VDrawing::SetResolution(dpiX, dpiY);
    }
    double GetPageWidth() const override { return pageWidth; }
    double GetCurrentX() const override { return currentX; }
    double GetMinX() const override { return minX; }
    double GetMaxX() const override { return maxX; }
    void SetCurrentX(double x) override { currentX = x; }

    void UpdateActions(double x, double y) override
    {
        seen.push_back({UPDATE_ACTIONS, x, y, std::nullopt});
        CurrentActions() = GetAllActions();
    }
    bool ProcessEvent(VEvent& event) override
    {
        VSeenEvent record{event.GetType(), 0, 0, std::nullopt};
        if (const auto* mouse = dynamic_cast<const VMouseEvent*>(&event))
        {
            record.x = mouse->GetX();
            record.y = mouse->GetY();
        }
        if (const auto* key = dynamic_cast<const VKeyEvent*>(&event))
            record.key = key->GetHotKey();
        seen.push_back(record);
        return VDrawing::ProcessEvent(event);
    }

    // Every save and output asked for (path, format); the saves write their files.
    void Save(const std::string& path, int format) override
    {
        saves.emplace_back(path, format);
        VDrawing::Save(path, format);
    }
    void Output(const std::string& path, int format) override { outputs.emplace_back(path, format); }

    bool IsChanged() const override { return changed; }
    // Keeps the edits, or fails as a trip file that cannot be written does.
    void SaveChanges() override
    {
        ++saveChangesCalls;
        if (saveChangesFails)
            throw VSimpleException(L"Не удалось записать файл поездки", L"/data/trip.t6f", V_SOURCE);
        changed = false;
    }

    // An action of the context menu and of the key map (key down and up).
    void AddMenuAction(const std::shared_ptr<VAction>& action)
    {
        action->SetOwner(this);
        AddAction(action);
        AddEventHandler(EVENT_KEY_DOWN, action);
    }
    // Null stands for a broken tool list.
    void AddToolAction(const std::shared_ptr<VAction>& action)
    {
        if (action)
            action->SetOwner(this);
        ToolActions().push_back(action);
    }

    // Marks as seen by UpdateActions, before the right-button release it prepares.
    static constexpr int UPDATE_ACTIONS = -1;

    double minX;
    double maxX;
    double pageWidth;
    double currentX = 0;
    bool marked = false;
    double markX = 0;
    int scaleResets = 0;
    int paints = 0;
    std::optional<std::pair<double, double>> resolution;
    std::vector<VSeenEvent> seen;
    std::vector<std::pair<std::string, int>> saves;
    std::vector<std::pair<std::string, int>> outputs;
    bool changed = false;
    bool saveChangesFails = false;
    int saveChangesCalls = 0;
};

enum class VTestFailure
{
    NONE,
    EXCEPTION_IN_EXECUTE,
    STD_EXCEPTION_IN_EXECUTE,
    EXCEPTION_IN_IS_ENABLED,
};

// An action that counts its runs, answers IsEnabled and the question as the test sets them, can
// fail, and may run a step of its own (mark the chart, move its current x).
class VTestAction : public VAction
{
public:
    explicit VTestAction(const std::wstring& name, const char* const* icon = nullptr)
    {
        SetName(name);
        SetIcon(icon);
    }

    void Execute() override
    {
        ++runs;
        if (step)
            step();
        if (failure == VTestFailure::EXCEPTION_IN_EXECUTE)
            throw VSimpleException(L"Невозможно подобрать оптимальное возвышение.", L"Кривая 3", V_SOURCE);
        if (failure == VTestFailure::STD_EXCEPTION_IN_EXECUTE)
            throw std::runtime_error("Null pointer [curveactions.cpp:88]");
    }
    bool IsEnabled() const override
    {
        if (failure == VTestFailure::EXCEPTION_IN_IS_ENABLED)
            throw VSimpleException(L"Некорректный код параметра", L"(24)", V_SOURCE);
        return enabled;
    }
    bool NeedsConfirmation() const override { return !question.empty(); }
    std::wstring GetConfirmationQuestion() const override { return question; }

    int runs = 0;
    bool enabled = true;
    std::wstring question;
    VTestFailure failure = VTestFailure::NONE;
    std::function<void()> step;
};
