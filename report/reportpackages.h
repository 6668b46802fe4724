#pragma once

// The report packages: named sets of report forms kept in the program's settings file under the
// keys "Package1", "Package2", ... without gaps (reading stops at the first missing number), each
// "name|form;group;form;group;". The package list's entry 0 is the free choice; entry i shows the
// package of number i. Names compare exactly, case included, in every step, and hold neither "|"
// nor ";", so that what is saved reads back the same. Every change is written to the file at
// once, whole or not at all: a failed write is shown and the list comes back as the file holds it.
// GUI thread only (boxes through ShowMessageBox).

#include <string>
#include <vector>

class VReportTemplateTree;
class VSettingsFile;
class wxConfigBase;
class wxWindow;

inline constexpr wchar_t FREE_CHOICE_PACKAGE[] = L"Произвольные ведомости";
inline constexpr wchar_t PACKAGE_SAVE_CAPTION[] = L"Сохранение";
inline constexpr wchar_t EMPTY_PACKAGE_NAME_MESSAGE[] = L"Пакет не может иметь пустое имя";
inline constexpr wchar_t PACKAGE_NAME_CHARACTERS_MESSAGE[] =
    L"Имя пакета не может содержать символы \"|\" и \";\"";
inline constexpr wchar_t FREE_CHOICE_NAME_MESSAGE[] = L"Пакет не может называться \"Произвольные ведомости\"";
inline constexpr wchar_t REPLACE_PACKAGE_QUESTION[] = L"Пакет с заданным именем уже существует. Заменить?";

// "Package" followed by the number in decimal.
std::wstring PackageKey(int number);

// The name's refusal text, or empty when the name may be stored. The free choice's text is no
// package name: the list would show it twice, and it names no number to replace.
std::wstring PackageNameError(const std::wstring& name);

// The OK step of the name dialog over the package list's entries as it was opened: a refused
// name is shown and false returned; the name the dialog was opened with is taken without a
// question; the name of another entry is taken only when the user answers Yes to replacing it.
bool AcceptPackageName(const std::wstring& entered, const std::wstring& current,
                       const std::vector<std::wstring>& entries, wxWindow* parent);

// The package list of the settings file and its selection, as the frame's controls show them.
class VReportPackages
{
public:
    // Reads the list; the free choice is selected. The settings file outlives the object.
    explicit VReportPackages(VSettingsFile& settings);

    // Entry 0 the free choice, then the package names in number order.
    const std::vector<std::wstring>& GetEntries() const { return entries; }
    int GetSelection() const { return selection; }
    // Whether "Удалить пакет" is enabled: a package, never the free choice, is selected.
    bool CanDelete() const { return selection > 0; }
    // The name the save dialog proposes: the selected package's, empty for the free choice.
    std::wstring GetProposedName() const;
    // The stored value of the package of the entry; empty for the free choice or a missing key.
    std::wstring GetValue(int entry) const;

    // Selects the entry; one out of the list selects the free choice.
    void Select(int entry);
    // Ticks the selected package's forms in the tree and nothing else: the free choice, a missing
    // key or a package none of whose forms is found leaves nothing ticked; a form not found is
    // logged by the tree.
    void TickSelected(VReportTemplateTree& tree) const;
    // Stores the ticked forms' text under the name (accepted by AcceptPackageName): over the
    // package of exactly that name, or as a new last one; selects it. False when the name is
    // refused (shown, nothing changes) or the write failed: shown over the parent, the list read
    // again and the free choice selected.
    bool Save(const std::wstring& name, const std::wstring& checkedText, wxWindow* parent);
    // Asks "Удалить пакет "<name>"?" over the parent and on Yes removes the selected package,
    // moving each later one down by one, and selects the free choice; the ticks stay. False when
    // nothing was removed (no package selected, the answer, or a failed write, which is shown and
    // after which the list is read again).
    bool DeleteSelected(wxWindow* parent);

private:
    // Writes the package values as the whole list, numbers from 1; on a failed write puts the old
    // values back, reads the list again and shows the failure.
    bool WriteAll(const std::vector<std::wstring>& values, wxWindow* parent);
    std::vector<std::wstring> ReadValues() const;
    void ReadEntries();

    VSettingsFile& settings;
    std::vector<std::wstring> entries;
    int selection = 0;
};
