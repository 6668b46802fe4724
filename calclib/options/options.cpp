#include "calclib/options/options.h"

#include "baselib/core/exception.h"
#include "baselib/core/strhash.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/files/programfolders.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

bool SameRegistrations(const std::vector<VOption>& a, const std::vector<VOption>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].GetKeyHash() != b[i].GetKeyHash())
            return false;
    return true;
}

// One line of a stream without its line end (LF or CR LF); false at the end of the stream.
bool ReadLine(std::istream& stream, std::string& line)
{
    if (!std::getline(stream, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

VOptions& VOptions::operator=(const VOptions& other)
{
    if (this == &other)
        return *this;
    if (SameRegistrations(entries, other.entries))
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].SetValue(other.entries[i].GetValue());
        fileName = other.fileName;
        status = other.status;
        return *this;
    }
    fileName = other.fileName;
    entries = other.entries;
    index = other.index;
    groups = other.groups;
    status = other.status;
    return *this;
}

void VOptions::AddOption(const VOption& option)
{
    index[option.GetKeyHash()] = entries.size();
    entries.push_back(option);
}

void VOptions::Reserve(std::size_t count)
{
    entries.reserve(count);
    index.reserve(count);
}

void VOptions::AddGroup(const std::wstring& group)
{
    groups.push_back(group);
}

const VOption& VOptions::GetOption(const std::wstring& key) const
{
    const auto found = index.find(HashWString(key));
    if (found == index.end())
        throw RUNTIME_ERROR((boost::format("Переменная %1% отсутствует в списке.") % WStringToUtf8(key)).str());
    return entries[found->second];
}

VOption& VOptions::GetOption(const std::wstring& key)
{
    return const_cast<VOption&>(static_cast<const VOptions&>(*this).GetOption(key));
}

const VOption& VOptions::GetOptionByHash(uint64_t hash) const
{
    const auto found = index.find(hash);
    if (found == index.end())
        throw RUNTIME_ERROR("Переменная отсутствует в списке.");
    return entries[found->second];
}

VOption& VOptions::GetOptionByHash(uint64_t hash)
{
    return const_cast<VOption&>(static_cast<const VOptions&>(*this).GetOptionByHash(hash));
}

bool VOptions::HasOption(const std::wstring& key) const
{
    return index.count(HashWString(key)) != 0;
}

void VOptions::ResetToDefaults()
{
    for (auto& entry : entries)
        entry.ResetToDefault();
}

void VOptions::ExpandMacros(std::wstring& text) const
{
    ExpandMacros(text, [](const std::wstring& value) { return value; });
}

void VOptions::ExpandMacros(std::wstring& text,
                            const std::function<std::wstring(const std::wstring&)>& valueForm) const
{
    for (const auto& entry : entries)
    {
        if (text.find(L'%') == std::wstring::npos)
            return;
        boost::algorithm::ireplace_all(text, L"%" + entry.GetKey() + L"%", valueForm(entry.GetValue()));
    }
}

void VOptions::Apply(const std::string& keyText, const std::string& valueText)
{
    const auto found = index.find(HashWString(DecodeToWString(keyText)));
    if (found != index.end())
        entries[found->second].SetValue(DecodeToWString(valueText));
}

void VOptions::Load(const std::wstring& path)
{
    std::ifstream file(ToNativePath(path), std::ios::binary);
    if (!file.is_open())
    {
        VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Не удалось открыть файл конфигурации %1%.") % path).str();
        return;
    }
    ReadOptions(file, *this);
}

void VOptions::LoadFrom(const std::wstring& path)
{
    fileName = path;
    Load(path);
}

void VOptions::Save(const std::wstring& path) const
{
    std::ostringstream text;
    WriteOptions(text, *this);
    // A file that holds passwords is readable by its owner only.
    const bool secret =
        std::any_of(entries.begin(), entries.end(), [](const VOption& entry) { return entry.IsSecret(); });
    if (!WriteFileAtomically(ToNativePath(path), ToCrLf(text.str()), secret ? 0600 : 0644))
        throw RUNTIME_ERROR((boost::format("Не удалось записать файл конфигурации %1%") % WStringToUtf8(path)).str());
}

void VOptions::SaveToFile() const
{
    if (!fileName.empty())
        Save(fileName);
}

std::wstring VOptions::GetSaveFolder() const
{
    const VOption& mode = GetOption(L"SAVE_MODE");
    const std::wstring folder = GetOption(L"SAVE_FOLDER").GetValue();
    if (mode.IsValue(L"В пользовательскую папку"))
        return VProgramFolders::Instance().GetReportFolder().GetPath();
    return folder;
}

bool VOptions::LoadBlock(VBaseDataFile& file, int32_t blockType)
{
    VDataBlock block;
    if (!block.Load(file, blockType, false))
    {
        status = block.GetStatus();
        return false;
    }
    std::istringstream text(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()));
    ReadOptions(text, *this);
    VDataBlock::Release(file, blockType);
    block.Clear();
    status.clear();
    return true;
}

void VOptions::ResetStatus()
{
    status = L"Загрузка не производилась";
}

std::istream& ReadOptions(std::istream& stream, VOptions& options)
{
    // Each pair goes into the registry as it is read: a file of any length costs two lines.
    std::string comment;
    std::string line;
    while (ReadLine(stream, comment) && ReadLine(stream, line))
    {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            options.Apply(line.substr(0, equals), line.substr(equals + 1));
    }
    return stream;
}

std::ostream& WriteOption(std::ostream& stream, const VOption& option)
{
    stream << "// " << WStringToUtf8(option.GetGroup()) << " : " << WStringToUtf8(option.GetDescription());
    if (option.GetAllowedValueCount() > 0)
    {
        stream << " [";
        for (std::size_t i = 0; i < option.GetAllowedValueCount(); ++i)
            stream << (i ? ";" : "") << WStringToUtf8(option.GetAllowedValue(i));
        stream << "]";
    }
    stream << "\n" << WStringToUtf8(option.GetKey()) << "=" << WStringToUtf8(option.GetValue()) << "\n";
    return stream;
}

std::ostream& WriteOptions(std::ostream& stream, const VOptions& options)
{
    for (std::size_t i = 0; i < options.GetCount(); ++i)
        WriteOption(stream, options.GetAt(i));
    return stream;
}

std::istream& operator>>(std::istream& stream, VOptions& options)
{
    return ReadOptions(stream, options);
}

std::ostream& operator<<(std::ostream& stream, const VOption& option)
{
    return WriteOption(stream, option);
}

std::ostream& operator<<(std::ostream& stream, const VOptions& options)
{
    return WriteOptions(stream, options);
}
