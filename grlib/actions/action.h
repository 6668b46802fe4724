#pragma once

#include "grlib/drawing/eventhandler.h"
#include "grlib/drawing/hotkey.h"

#include <set>
#include <string>

class VDrawing;

// A named operation the user starts on a chart: by a hot key, a context-menu entry or a tool-bar
// button. Subclasses define Execute and, where they need to, IsEnabled, NeedsConfirmation and
// GetConfirmationQuestion. Held by shared pointers; one action may sit in several lists of a
// drawing at once.
class VAction : public VEventHandler
{
public:
    using VHotKeySet = std::set<VHotKey, VHotKeyCodeLess>;

    // Nothing when disabled (false). Else a key event (pressed or released) whose key and
    // modifiers all equal one of the hot keys runs the action, without asking its confirmation
    // question; true, whether a hot key matched or not. The event is never marked handled.
    bool ProcessEvent(VEvent& event) override;
    virtual void Execute() = 0;
    // The text of the menu entry and of the tool-bar button; empty when built.
    virtual const std::wstring& GetName() const { return name; }
    virtual void SetName(const std::wstring& value) { name = value; }
    // A hot key whose key code is there already leaves the set as it is, whatever the modifiers.
    virtual void AddHotkey(const VHotKey& key) { hotkeys.insert(key); }
    virtual bool IsEnabled() const { return true; }
    // Whether the menu and the tool bar ask the user first (RunAction, actionroutes.h); a hot key
    // never asks.
    virtual bool NeedsConfirmation() const { return false; }
    virtual std::wstring GetConfirmationQuestion() const { return std::wstring(); }
    // XPM image data of the tool-bar button, held by static data; none when built.
    virtual void SetIcon(const char* const* value) { icon = value; }
    virtual const char* const* GetIcon() const { return icon; }

    const VHotKeySet& GetHotkeys() const { return hotkeys; }
    // The drawing that holds the action; not owned.
    void SetOwner(VDrawing* value) { owner = value; }
    VDrawing* GetOwner() const { return owner; }

private:
    std::wstring name;
    VHotKeySet hotkeys;
    const char* const* icon = nullptr;
    VDrawing* owner = nullptr;
};
