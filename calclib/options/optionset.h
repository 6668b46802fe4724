#pragma once

#include "calclib/options/optionrow.h"
#include "calclib/options/options.h"

#include <mutex>
#include <string>

// What the four option sets share: the registry filled from a registration table, the loaded
// flag of the process-wide instance, and saving to the option file when the set is destroyed.
class VOptionSet : public VOptions
{
public:
    bool IsLoaded() const { return loaded; }
    void SetLoaded(bool value = true) { loaded = value; }
    // Whether destruction writes the set to its file (on unless switched off). A program that
    // shares the option files with others switches it off for its process-wide sets, so that it
    // never overwrites their edits with what it held in memory; a copy takes the switch along.
    bool GetSaveOnDestroy() const { return saveOnDestroy; }
    void SetSaveOnDestroy(bool value) { saveOnDestroy = value; }

protected:
    explicit VOptionSet(const std::vector<VOptionRow>& rows);
    VOptionSet(const std::vector<VOptionRow>& rows, const std::wstring& path);
    VOptionSet(const VOptionSet&) = default;
    VOptionSet& operator=(const VOptionSet&) = default;
    // Saves to the file name when there is one and saving on destruction is on; a failure is
    // logged, never thrown.
    ~VOptionSet();

private:
    void RegisterOptions(const std::vector<VOptionRow>& rows);

    bool loaded = false;
    bool saveOnDestroy = true;
};

// The lock of the process-wide option sets as a whole: a reload holds it while it replaces their
// values and a run while it copies them, so that a run's copies are of one load, never half of
// one and half of the next.
std::mutex& ProcessOptionSetsMutex();
