#include "calclib/aprinfo/aprinforecord.h"

#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

std::uint64_t VAprinfoObjectBasis::GetSize() const
{
    return sizeof(std::uint32_t);
}

bool VAprinfoObjectBasis::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return block.WriteValue(GetSignature(), offset);
}

bool VAprinfoObjectBasis::Read(VDataBlock& block, std::uint64_t& offset)
{
    return block.ReadValue(signature, offset) && CheckSignature();
}

bool VAprinfoObjectBasis::Save(VMultiData&, const std::wstring&, std::uint64_t) const
{
    return false;
}

bool VAprinfoObjectBasis::Load(const VMultiData&, const std::wstring&, std::uint64_t)
{
    return false;
}

std::wstring VAprinfoChamJointRecord::GetTypeName() const
{
    switch (value)
    {
    case 1:
        return L"Уравн.стык";
    case 2:
        return L"Уравн.прибор";
    case 3:
        return L"Не указано";
    default:
        return {};
    }
}

std::wstring VAprinfoDistRecord::GetShortName() const
{
    return distType + L"-" + pchCode;
}

std::wstring VAprinfoDivisionRecord::GetShortName() const
{
    return distType + L"-" + pchCode;
}

std::wstring VAprinfoDivisionRecord::GetFullName(const std::wstring& separator) const
{
    std::wstring name;
    const auto add = [&](const std::wstring& prefix, const std::wstring& code) {
        if (code.empty())
            return;
        if (!name.empty())
            name += separator;
        name += prefix + code;
    };
    add(distType + L"-", pchCode);
    add(L"ПЧУ-", pchuCode);
    add(L"ПД-", pdCode);
    add(L"ПДБ-", pdbCode);
    return name;
}

bool VAprinfoDivisionRecord::IsEmpty() const
{
    return pchCode.empty() && pchuCode.empty() && pdCode.empty() && pdbCode.empty();
}

std::wstring VAprinfoTestrunRecord::GetMachineName() const
{
    return GetTestrunMachineName(machine);
}

std::wstring GetTestrunMachineName(std::int32_t machine)
{
    switch (machine)
    {
    case 1:
        return L"ВПО";
    case 2:
        return L"ВПО или ВПР";
    case 3:
        return L"ВПО + ВПР";
    case 4:
        return L"ВПО + ВПР + ДСП";
    default:
        return {};
    }
}

std::wstring GetSpalaTypeName(std::int32_t type)
{
    switch (type)
    {
    case 0:
        return L"ЖБШ";
    case 1:
        return L"ЖБШ до 96";
    case 2:
        return L"Дерево";
    case 3:
        return L"ЖБШ до 2005 (К)";
    default:
        return L"неопр.";
    }
}

std::int32_t GetSpalaDbTypeId(std::int32_t type)
{
    switch (type)
    {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 17;
    default:
        return 2;
    }
}
