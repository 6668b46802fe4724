/*
 * Reads report files and parses report XML under one size limit, MAX_REPORT_XML_SIZE, which
 * applies both to a file's bytes and to a text handed in directly.
 */
#include "grlib/reports/reportxml.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {
const wchar_t LOAD_FAILED[] = L"Ошибка загрузки XML:";
} // namespace

VXmlDocPtr ParseReportXml(const std::string& bytes, const std::wstring& name, const VSafeXmlOptions& options)
{
    VSafeXmlOptions bounded = options;
    // A caller can lower the limit but not raise it.
    bounded.maxSize = std::min(options.maxSize, MAX_REPORT_XML_SIZE);
    return ParseSafeXml(bytes, name, bounded);
}

std::string ReadReportFile(const std::wstring& path)
{
    std::ifstream file(WStringToUtf8(path), std::ios::binary);
    if (!file)
        throw VSimpleException(LOAD_FAILED, path + L": файл не открывается", V_SOURCE);
    file.seekg(0, std::ios::end);
    // tellg gives -1 when the seek or the query fails, hence the signed type.
    const std::streamoff size = file.tellg();
    if (size < 0)
        throw VSimpleException(LOAD_FAILED, path + L": файл не читается", V_SOURCE);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(size) > MAX_REPORT_XML_SIZE)
        throw VSimpleException(LOAD_FAILED, path + L": файл больше " + std::to_wstring(MAX_REPORT_XML_SIZE) + L" байт",
                               V_SOURCE);
    file.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.read(bytes.data(), size);
    // A file that shrank after it was measured ends up here.
    if (file.gcount() != size)
        throw VSimpleException(LOAD_FAILED, path + L": файл не читается", V_SOURCE);
    return bytes;
}
