/*
 * Loads one table export as a parsed tree and walks its rows as sibling elements. Open replaces
 * the document and calls Rewind, which finds the container and checks the first row; Next and
 * GetValue then work on that row pointer. The pointer lives inside the document, so a reload
 * invalidates the rows a caller has kept.
 */
#include "keeper/imports/rmnktablereader.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/imports/packagedocument.h"

#include <libxml/tree.h>

namespace {

const wchar_t RECORDSET_CONTAINER[] = L"rs:data";
const wchar_t RECORDSET_ROW[] = L"z:row";
const wchar_t OBJECTS_ROOT[] = L"objects";

} // namespace

// The initializers read the parameter rowName, not the member of the same name. The member becomes
// "z:row" in the recordset layout, so objectsLayout would come out true if it tested the member.
VRmnkTableReader::VRmnkTableReader(const std::wstring& path, const std::wstring& rowName) :
    containerName(rowName.empty() ? RECORDSET_CONTAINER : OBJECTS_ROOT),
    rowName(rowName.empty() ? RECORDSET_ROW : rowName),
    objectsLayout(!rowName.empty())
{
    if (!Open(path))
        throw VSimpleException(L"Ошибка разбора XML", L"Ошибка разбора файла " + path, V_SOURCE);
}

bool VRmnkTableReader::Open(const std::wstring& path)
{
    row = nullptr;
    valid = false;
    document = LoadPackageDocument(path);
    if (!document)
        return false;
    valid = Rewind();
    return true;
}

bool VRmnkTableReader::Rewind()
{
    row = nullptr;
    valid = false;
    if (!document)
        return false;
    xmlNode* root = xmlDocGetRootElement(document.get());
    xmlNode* container = nullptr;
    if (objectsLayout)
    {
        if (!HasName(root, containerName))
            return false;
        dor = Utf8ToWString(AttributeText(root, "dor").value_or(""));
        container = root;
    }
    else
    {
        container = ElementFrom(root->children);
        while (container != nullptr && !HasName(container, containerName))
            container = ElementFrom(container->next);
        if (container == nullptr)
            return false;
    }
    xmlNode* first = ElementFrom(container->children);
    if (!HasName(first, rowName))
        return false;
    row = first;
    valid = true;
    return true;
}

bool VRmnkTableReader::Next()
{
    if (row == nullptr)
        return false;
    // Rewind checks the name of the first row only; later sibling elements count as rows whatever
    // their names.
    row = ElementFrom(row->next);
    return row != nullptr;
}

std::wstring VRmnkTableReader::GetValue(const std::wstring& name) const
{
    if (row == nullptr)
        return L"NULL";
    const std::optional<std::string> text = AttributeText(row, WStringToUtf8(name));
    return text ? Utf8ToWString(*text) : L"NULL";
}
