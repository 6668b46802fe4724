#pragma once

#include "calclib/options/option.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

class VBaseDataFile;

// A registry of named options in registration order, found by the hash of their key, kept in
// an option file of two lines per option.
class VOptions
{
public:
    VOptions() = default;
    VOptions(const VOptions& other) = default;
    // Between registries of the same registrations only the values and the file name change,
    // entry by entry, so that threads reading the process-wide set stay safe.
    VOptions& operator=(const VOptions& other);

    void AddOption(const VOption& option);
    // Room for this many options in all, so that a registration of a whole table copies none of
    // the options already in place.
    void Reserve(std::size_t count);
    // Appends a group name; the registrations call it before the first option of each group.
    void AddGroup(const std::wstring& group);

    // std::runtime_error "Переменная %1% отсутствует в списке." for an unregistered key.
    const VOption& GetOption(const std::wstring& key) const;
    VOption& GetOption(const std::wstring& key);
    const VOption& GetOptionByHash(uint64_t hash) const;
    VOption& GetOptionByHash(uint64_t hash);
    bool HasOption(const std::wstring& key) const;

    std::size_t GetCount() const { return entries.size(); }
    const VOption& GetAt(std::size_t index) const { return entries.at(index); }
    VOption& GetAt(std::size_t index) { return entries.at(index); }
    const std::vector<std::wstring>& GetGroups() const { return groups; }

    void ResetToDefaults();
    // Replaces every "%KEY%" (letter case ignored) by the option's value, keys in registration order.
    void ExpandMacros(std::wstring& text) const;
    // The same with each value put in the given form first (quoted for SQL, say).
    void ExpandMacros(std::wstring& text, const std::function<std::wstring(const std::wstring&)>& valueForm) const;

    // Option files. Load keeps the file name; LoadFrom sets it first. A missing file changes
    // nothing (one debug line in the log).
    void Load(const std::wstring& path);
    void LoadFrom(const std::wstring& path);
    // Writes the whole registry, whole or not at all; std::runtime_error when it cannot.
    void Save(const std::wstring& path) const;
    void SaveToFile() const;
    // Option lines kept in the first data block of the type in an open trip data file; false,
    // with the block's reason in the status text, when it cannot be read.
    bool LoadBlock(VBaseDataFile& file, int32_t blockType);
    void ResetStatus();
    const std::wstring& GetStatus() const { return status; }

    // The folder produced files are saved into: the report folder of the user's folder set when
    // SAVE_MODE says so, else SAVE_FOLDER as it stands (the caller reports a folder that fails).
    std::wstring GetSaveFolder() const;

    const std::wstring& GetFileName() const { return fileName; }
    void SetFileName(const std::wstring& name) { fileName = name; }

    // Applies a key/value pair read from an option text; an unregistered key is skipped.
    void Apply(const std::string& keyText, const std::string& valueText);

private:
    std::wstring fileName;
    std::vector<VOption> entries;
    std::unordered_map<uint64_t, std::size_t> index;
    std::vector<std::wstring> groups;
    std::wstring status;
};

// The option text format: for each option a comment line "// group : description [a;b]" and a
// value line "KEY=value". Reading skips the comment line of each pair and splits the value line
// at its first "="; key and value are decoded each as UTF-8 or CP1251.
std::istream& ReadOptions(std::istream& stream, VOptions& options);
std::ostream& WriteOption(std::ostream& stream, const VOption& option);
std::ostream& WriteOptions(std::ostream& stream, const VOptions& options);
std::istream& operator>>(std::istream& stream, VOptions& options);
std::ostream& operator<<(std::ostream& stream, const VOption& option);
std::ostream& operator<<(std::ostream& stream, const VOptions& options);
