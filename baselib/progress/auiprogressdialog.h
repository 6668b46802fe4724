#pragma once

// The progress dialog that long data-set operations drive: bars numbered from 0, each with a range,
// a position and a message, and a stop flag the operation polls between units of work. Calculation
// code holds it by an optional shared pointer (empty: no progress and no way to stop); the window
// that shows it belongs to the user interface, tests pass recorders of their own.

#include <string>

class VAUIProgressDialog
{
public:
    virtual ~VAUIProgressDialog() = default;

    // Shows the dialog with the number of bars and the title; Finish closes it. An operation that
    // starts the dialog finishes it on every way out.
    virtual void Start(int bars, const std::wstring& title) = 0;
    virtual void Finish() = 0;
    virtual void SetRange(int bar, int maximum) = 0;
    virtual void SetPosition(int bar, int value) = 0;
    virtual void SetMessage(int bar, const std::wstring& text) = 0;
    // True once the user asked to stop.
    virtual bool GetStopFlag() = 0;
};
