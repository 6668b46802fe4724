#pragma once

// Report templates written by the tests into scratch folders, as the template tree finds them.

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"

#include <filesystem>
#include <string>

// A template file "<report attributes>body</report>" at the place under the folder, its folders
// made as needed; returns its path.
inline std::wstring WriteReportTemplate(const std::filesystem::path& folder, const std::string& place,
                                        const std::string& attributes, const std::string& body = "")
{
    const std::filesystem::path path = folder / place;
    std::filesystem::create_directories(path.parent_path());
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report " + attributes + ">" + body + "</report>\n");
    return Utf8ToWString(path.string());
}
