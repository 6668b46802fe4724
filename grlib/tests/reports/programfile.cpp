/*
 * Writes a test's text into the program's xsl folder under a name that starts with the process id,
 * and deletes it again on destruction.
 */
#include "grlib/tests/reports/programfile.h"

#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

VProgramFile::VProgramFile(const std::string& name, const std::string& text)
{
    const std::filesystem::path folder(WStringToUtf8(VProgramFolders::Instance().GetXslFolder().GetPath()));
    madeFolder = std::filesystem::create_directories(folder);
    path = folder / ("test" + std::to_string(getpid()) + "_" + name);
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

VProgramFile::~VProgramFile()
{
    // The overloads with an error code do not throw, and a folder that still holds other files is
    // left in place.
    std::error_code error;
    std::filesystem::remove(path, error);
    if (madeFolder)
        std::filesystem::remove(path.parent_path(), error);
}
