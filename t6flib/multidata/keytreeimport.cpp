// The key-tree readers of VMultiData: INI and JSON through Boost.PropertyTree, XML through libxml2
// into the same kind of tree, then one flattening for all three.

#include "t6flib/multidata/multidata.h"

#include "baselib/text/strlib.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>

namespace {

using boost::property_tree::ptree;

const std::wstring FORMAT_KEY = L"<formatImported>";
const std::wstring ERROR_KEY = L"<errorMessage>";
const char ATTRIBUTES_NAME[] = "<xmlattr>";
const char COMMENT_NAME[] = "<xmlcomment>";
const char BLANKS[] = " \t\n\v\f\r";
const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// A text of the mark alone is an empty text too: a settings file written from an empty store.
void DropByteOrderMark(std::string& bytes)
{
    if (bytes.compare(0, 3, BYTE_ORDER_MARK) == 0)
        bytes.erase(0, 3);
}

struct VContextFree
{
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

struct VDocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

const char* Text(const xmlChar* text)
{
    return text ? reinterpret_cast<const char*>(text) : "";
}

// A document type declaration stops the parse where it stands, before its subset or anything it
// names is read.
void RefuseDocumentType(void* data, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* context = static_cast<xmlParserCtxt*>(data);
    context->_private = context;
    xmlStopParser(context);
}

// The tree Boost.PropertyTree's XML reader would give: the element's text pieces joined as its
// value, its attributes under "<xmlattr>", comments as "<xmlcomment>" children.
void AddElement(ptree& parent, const xmlNode* element)
{
    ptree& node = parent.push_back(ptree::value_type(Text(element->name), ptree()))->second;
    if (element->properties)
    {
        ptree& attributes = node.push_back(ptree::value_type(ATTRIBUTES_NAME, ptree()))->second;
        for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
        {
            xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
            attributes.push_back(ptree::value_type(Text(attribute->name), ptree(Text(value))));
            xmlFree(value);
        }
    }
    std::string text;
    for (const xmlNode* child = element->children; child; child = child->next)
        switch (child->type)
        {
        case XML_ELEMENT_NODE:
            AddElement(node, child);
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            text += Text(child->content);
            break;
        case XML_COMMENT_NODE:
            node.push_back(ptree::value_type(COMMENT_NAME, ptree(Text(child->content))));
            break;
        default:
            break;
        }
    node.data() = text;
}

std::wstring LastXmlError(xmlParserCtxt* context)
{
    const xmlError* error = xmlCtxtGetLastError(context);
    if (!error || !error->message)
        return L"XML не разобран";
    std::string message = Trimmed(error->message);
    return Utf8ToWString("line " + std::to_string(error->line) + ": " + message);
}

enum VPropertyTreeReader
{
    INI_READER,
    JSON_READER
};

// Parses the bytes by a reader of Boost.PropertyTree; false with the reader's own error text.
template <VPropertyTreeReader reader>
bool ParsePropertyTree(const std::string& bytes, ptree& tree, std::wstring& error)
{
    using namespace boost::property_tree;
    using VError = std::conditional_t<reader == INI_READER, ini_parser_error, json_parser_error>;
    try
    {
        std::istringstream stream(bytes);
        // The INI reader trims names and values by the stream's locale: the classic one keeps that
        // to the ASCII blanks, the trailing CR of a CR LF line among them, whatever locale the
        // program runs under.
        stream.imbue(std::locale::classic());
        if constexpr (reader == INI_READER)
            read_ini(stream, tree);
        else
            read_json(stream, tree);
        return true;
    }
    catch (const VError& e)
    {
        error = CharToWString(e.what());
        return false;
    }
}

template <class T>
bool ReadText(const VMultiData& store, const std::wstring& key, T* value, const T& defaultValue, T (*convert)(const std::wstring&))
{
    const VMultiDataValue& entry = store.Find(key);
    if (entry.type != MULTIDATA_STRING)
    {
        if (value)
            *value = defaultValue;
        return false;
    }
    if (value)
        *value = convert(entry.text);
    return true;
}

template <class T>
T Extract(const std::wstring& text)
{
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    T value{};
    stream >> value;
    return value;
}

bool ExtractBool(const std::wstring& text)
{
    return Extract<int>(text) == 1;
}

std::wstring Same(const std::wstring& text)
{
    return text;
}

} // namespace

bool VMultiData::BeginKeyTree(const std::string& bytes, const wchar_t* format, std::size_t limit)
{
    Clear();
    SetString(FORMAT_KEY, format);
    if (bytes.size() <= limit)
        return true;
    SetString(ERROR_KEY, L"Текст больше " + std::to_wstring(limit) + L" байт");
    return false;
}

bool VMultiData::ImportIni(const std::wstring& text)
{
    return ImportPropertyTree(text, L"ini", SETTINGS_FILE_LIMIT, ParsePropertyTree<INI_READER>);
}

bool VMultiData::ImportJson(const std::wstring& text)
{
    return ImportPropertyTree(text, L"json", KEY_TREE_LIMIT, ParsePropertyTree<JSON_READER>);
}

bool VMultiData::ImportPropertyTree(const std::wstring& text, const wchar_t* format, std::size_t limit,
                                    VTreeParser parse)
{
    std::string bytes = WStringToUtf8(text);
    DropByteOrderMark(bytes);
    if (!BeginKeyTree(bytes, format, limit))
        return false;
    ptree tree;
    std::wstring error;
    if (!parse(bytes, tree, error))
    {
        SetString(ERROR_KEY, error);
        return false;
    }
    AddKeyTree(std::string(), false, tree);
    return true;
}

bool VMultiData::ImportXml(const std::wstring& text)
{
    return ImportXmlText(WStringToUtf8(text), "UTF-8");
}

bool VMultiData::ImportXmlBytes(const std::string& bytes)
{
    return ImportXmlText(bytes, nullptr);
}

bool VMultiData::ImportXmlText(std::string bytes, const char* forcedEncoding)
{
    DropByteOrderMark(bytes);
    if (!BeginKeyTree(bytes, L"xml", KEY_TREE_LIMIT))
        return false;
    // No XML_PARSE_DTDLOAD, XML_PARSE_NOENT or XML_PARSE_HUGE: nothing outside the bytes is read
    // and libxml2's limits stay on; white space is kept as the text has it.
    const std::unique_ptr<xmlParserCtxt, VContextFree> context(xmlNewParserCtxt());
    if (!context)
        throw std::bad_alloc();
    context->sax->internalSubset = RefuseDocumentType;
    const std::unique_ptr<xmlDoc, VDocFree> doc(
        xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, forcedEncoding,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              (forcedEncoding ? XML_PARSE_IGNORE_ENC : 0)));
    if (context->_private)
    {
        SetString(ERROR_KEY, L"Объявление типа документа (DTD) не допускается");
        return false;
    }
    if (!doc || !context->wellFormed)
    {
        SetString(ERROR_KEY, LastXmlError(context.get()));
        return false;
    }
    ptree tree;
    for (const xmlNode* child = doc->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            AddElement(tree, child);
        else if (child->type == XML_COMMENT_NODE)
            tree.push_back(ptree::value_type(COMMENT_NAME, ptree(Text(child->content))));
    AddKeyTree(std::string(), false, tree);
    return true;
}

void VMultiData::AddKeyTree(const std::string& prefix, bool attributes, const ptree& node)
{
    std::map<std::string, std::size_t> counts;
    for (const auto& [name, child] : node)
        ++counts[name];
    std::map<std::string, std::size_t> indices;
    for (const auto& [name, child] : node)
    {
        const bool container = name == ATTRIBUTES_NAME;
        std::string path = prefix;
        if (attributes)
            path += '.';
        // Array elements have empty names: they take the array's own path.
        if (!container && !name.empty())
        {
            if (!attributes && !prefix.empty())
                path += '/';
            path += name;
        }
        if (!container && !attributes && counts[name] >= 2)
            path += '#' + std::to_string(indices[name]++);
        const std::string value = Trimmed(child.data());
        if (!value.empty())
        {
            const std::wstring key = Utf8ToWString(path);
            // A name of the text that spells a control entry would make a parsed text look
            // refused, or of another format: such a value is left out.
            if (key != FORMAT_KEY && key != ERROR_KEY)
                SetString(key, Utf8ToWString(value));
        }
        if (!child.empty())
            AddKeyTree(path, container, child);
    }
    if (attributes)
        return;
    for (const auto& [name, count] : counts)
        if (count >= 2 && name != ATTRIBUTES_NAME)
            SetInt(Utf8ToWString((prefix.empty() ? std::string() : prefix + "/") + name + "<recCount>"),
                   static_cast<std::int64_t>(count));
}

bool VMultiData::Read(const std::wstring& key, int* value, int defaultValue) const
{
    return ReadText(*this, key, value, defaultValue, Extract<int>);
}

bool VMultiData::Read(const std::wstring& key, bool* value, bool defaultValue) const
{
    return ReadText(*this, key, value, defaultValue, ExtractBool);
}

bool VMultiData::Read(const std::wstring& key, std::wstring* value, const std::wstring& defaultValue) const
{
    return ReadText(*this, key, value, defaultValue, Same);
}
