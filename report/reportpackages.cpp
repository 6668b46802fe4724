/*
 * Keeps the numbered package values in the settings and the list of names shown for them in step.
 * Save and DeleteSelected read all values, change that copy and pass it whole to WriteAll, which
 * writes it, flushes, and puts the old list back on failure. Entry 0 is the free choice, so
 * package n is entries[n] but values[n - 1], and the index arithmetic here rests on that.
 */
#include "report/reportpackages.h"

#include "baselib/core/exception.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/reports/reporttemplatetree.h"

#include <wx/defs.h>
#include <wx/fileconf.h>

#include <algorithm>

namespace {

// The key at the root, whatever group the object was left in.
wxString RootKey(int number)
{
    return L"/" + PackageKey(number);
}

// The name is everything before the first "|".
std::wstring NameOf(const std::wstring& value)
{
    // Without a "|" find gives npos, and the whole value is taken as the name.
    return value.substr(0, value.find(L'|'));
}

// Shows the refusal of a name that may not be stored; true when it may.
bool CheckPackageName(const std::wstring& name, wxWindow* parent)
{
    const std::wstring error = PackageNameError(name);
    if (error.empty())
        return true;
    ShowMessageBox(error, PACKAGE_SAVE_CAPTION, wxOK | wxICON_WARNING | wxCENTRE, parent);
    return false;
}

} // namespace

std::wstring PackageKey(int number)
{
    return L"Package" + std::to_wstring(number);
}

std::wstring PackageNameError(const std::wstring& name)
{
    if (name.empty())
        return EMPTY_PACKAGE_NAME_MESSAGE;
    // "A|B" would come back from NameOf as "A", and the package could not be found again under its
    // own name.
    if (name.find_first_of(L"|;") != std::wstring::npos)
        return PACKAGE_NAME_CHARACTERS_MESSAGE;
    if (name == FREE_CHOICE_PACKAGE)
        return FREE_CHOICE_NAME_MESSAGE;
    return {};
}

bool AcceptPackageName(const std::wstring& entered, const std::wstring& current,
                       const std::vector<std::wstring>& entries, wxWindow* parent)
{
    // Comes before the comparison with the current name: with the free choice selected the
    // proposed name is empty, and an empty entry would otherwise pass as unchanged.
    if (!CheckPackageName(entered, parent))
        return false;
    if (entered == current)
        return true;
    if (std::find(entries.begin(), entries.end(), entered) == entries.end())
        return true;
    return ShowMessageBox(REPLACE_PACKAGE_QUESTION, PACKAGE_SAVE_CAPTION, wxYES_NO | wxICON_QUESTION, parent) ==
           wxYES;
}

VReportPackages::VReportPackages(VSettingsFile& settings) : settings(settings)
{
    ReadEntries();
}

std::wstring VReportPackages::GetProposedName() const
{
    return selection > 0 ? entries[std::size_t(selection)] : std::wstring();
}

std::wstring VReportPackages::GetValue(int entry) const
{
    if (entry <= 0)
        return {};
    wxString value;
    // A missing key leaves the string as constructed, so the result is empty.
    settings.GetConfig().Read(RootKey(entry), &value);
    return value.ToStdWstring();
}

void VReportPackages::Select(int entry)
{
    // With two packages the list has three entries: 1 and 2 are kept, while -1, 0 and 3 all give
    // 0.
    selection = entry > 0 && std::size_t(entry) < entries.size() ? entry : 0;
}

void VReportPackages::TickSelected(VReportTemplateTree& tree) const
{
    // The free choice skips the first call; a false from it leads to the same second call, which
    // restores an empty text and so clears the ticks.
    if (selection == 0 || !tree.RestoreChecked(GetValue(selection)))
        tree.RestoreChecked(wxString());
}

bool VReportPackages::Save(const std::wstring& name, const std::wstring& checkedText, wxWindow* parent)
{
    if (!CheckPackageName(name, parent))
        return false;
    std::vector<std::wstring> values = ReadValues();
    // The search skips entry 0, and the offset found is the package's number. For a new name it is
    // the size of the list: with two packages 3, the number that push_back gives the value.
    const auto found = std::find(entries.begin() + 1, entries.end(), name);
    const std::size_t number = std::size_t(found - entries.begin());
    const std::wstring value = name + L"|" + checkedText;
    if (found == entries.end())
        values.push_back(value);
    else
        values[number - 1] = value;
    if (!WriteAll(values, parent))
        return false;
    // Set only after the write, since a failed WriteAll has already put the selection back to 0.
    selection = int(number);
    return true;
}

bool VReportPackages::DeleteSelected(wxWindow* parent)
{
    if (selection <= 0)
        return false;
    const std::wstring question = L"Удалить пакет \"" + entries[std::size_t(selection)] + L"\"?";
    if (ShowMessageBox(question, L"Удаление", wxYES_NO | wxICON_QUESTION, parent) != wxYES)
        return false;
    std::vector<std::wstring> values = ReadValues();
    // Removing the second of three values makes the third one number 2, so the keys stay without a
    // gap once the list is written.
    values.erase(values.begin() + (selection - 1));
    if (!WriteAll(values, parent))
        return false;
    selection = 0;
    return true;
}

bool VReportPackages::WriteAll(const std::vector<std::wstring>& values, wxWindow* parent)
{
    wxConfigBase& config = settings.GetConfig();
    // Read before anything changes: it is both the copy to go back to and the count of keys that
    // may be left over.
    const std::vector<std::wstring> old = ReadValues();
    const auto put = [&config, &old](const std::vector<std::wstring>& list)
    {
        // Going from three packages to two, this removes "Package3", which reading would otherwise
        // still find. The false keeps the group even if it becomes empty.
        for (std::size_t i = list.size(); i < old.size(); ++i)
            config.DeleteEntry(RootKey(int(i + 1)), false);
        for (std::size_t i = 0; i < list.size(); ++i)
            config.Write(RootKey(int(i + 1)), wxString(list[i]));
    };
    put(values);
    try
    {
        settings.Flush();
    }
    catch (const VException& error)
    {
        // The file holds the old list: the object goes back to it, so that a later write of the
        // file puts nothing half-done there either.
        for (std::size_t i = old.size(); i < values.size(); ++i)
            config.DeleteEntry(RootKey(int(i + 1)), false);
        // With the old list itself put has no surplus to delete, which is why the keys added past
        // its end are removed just before.
        put(old);
        ReadEntries();
        selection = 0;
        ShowVExceptionMessage(error, parent);
        return false;
    }
    ReadEntries();
    return true;
}

std::vector<std::wstring> VReportPackages::ReadValues() const
{
    std::vector<std::wstring> values;
    wxString value;
    // With "Package1", "Package2" and "Package4" stored, two values come back.
    for (int number = 1; settings.GetConfig().Read(RootKey(number), &value); ++number)
        values.push_back(value.ToStdWstring());
    return values;
}

void VReportPackages::ReadEntries()
{
    entries = {FREE_CHOICE_PACKAGE};
    for (const std::wstring& value : ReadValues())
        entries.push_back(NameOf(value));
}
