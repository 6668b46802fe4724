#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The package files of one fuzz input, in a scratch folder of the process that holds nothing
// else, so that finding a file without regard to case meets no other file.
class VPackageInput
{
public:
    // The folder of the named target, emptied.
    explicit VPackageInput(const std::string& target);

    // Writes the file into the folder and gives its path.
    std::wstring Write(const std::string& name, const std::string& bytes) const;
    const std::wstring& GetFolder() const { return folder; }

private:
    std::wstring folder;
};

// The input's bytes split at each line "--part--" (the line and its break left out).
std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size);

// The most rows a text can hold: each row is an element, so a '<' of its own.
std::size_t MostRows(const std::string& text);
