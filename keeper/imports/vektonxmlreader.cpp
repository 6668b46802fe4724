#include "keeper/imports/vektonxmlreader.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/substlist.h"
#include "keeper/imports/packagedocument.h"
#include "keeper/imports/packagefiles.h"

#include <boost/algorithm/string/replace.hpp>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

namespace {

// Never XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: a package must not reach the
// network or local files, nor expand entities.
constexpr int PARSE_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
constexpr int PARSE_PIECE = 64 * 1024;

// The file's bytes up to the package bound: more counts as a read error, so a file that grows
// after its size was checked is still refused.
class VBoundedInput
{
public:
    explicit VBoundedInput(const std::wstring& path) :
        stream(ToFsPath(path), std::ios::binary), left(GetPackageSizeBound())
    {
    }

    bool IsOpen() const { return stream.is_open(); }

    // The count of bytes read into the buffer, 0 at the end, -1 on an error or over the bound.
    int Read(char* buffer, int size)
    {
        stream.read(buffer, size);
        const std::streamsize count = stream.gcount();
        if (stream.bad() || static_cast<std::uint64_t>(count) > left)
            return -1;
        left -= static_cast<std::uint64_t>(count);
        return static_cast<int>(count);
    }

    static int ReadCallback(void* context, char* buffer, int size)
    {
        return static_cast<VBoundedInput*>(context)->Read(buffer, size);
    }

    static int CloseCallback(void* context)
    {
        delete static_cast<VBoundedInput*>(context);
        return 0;
    }

private:
    std::ifstream stream;
    std::uint64_t left;
};

void IgnoreError(void*, xmlErrorPtr)
{
}

// The values of a package are mostly digits and codes: ASCII text is widened within the room the
// target already has, without the new string of a conversion.
void AssignUtf8(std::wstring& target, const char* text)
{
    const std::size_t size = std::strlen(text);
    if (std::any_of(text, text + size, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    {
        target = Utf8ToWString(text);
        return;
    }
    target.resize(size);
    std::copy(text, text + size, target.begin());
}

// The named fields of every row, for VisitRows.
struct VRowVisit
{
    const std::vector<std::string>& names;
    const std::wstring& defaultValue;
    const std::function<void(const std::vector<std::wstring>&)>& visit;
    std::vector<std::wstring> values;
};

struct VCheckState
{
    VRowVisit* rowVisit = nullptr;
    bool declaresType = false;
    // The parser's first error: "строка <line>, столбец <column>: <text>".
    std::wstring error;
    // The depth of the element the parser is in (the root 1), and the elements seen at the
    // depth of the rows.
    int depth = 0;
    std::uint32_t rows = 0;
};

VCheckState& StateOf(void* context)
{
    return *static_cast<VCheckState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// The attributes come as five pointers each: local name, prefix, namespace, value and its end.
void CountRow(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int attributeCount,
              int, const xmlChar** attributes)
{
    VCheckState& state = StateOf(context);
    if (++state.depth != 2)
        return;
    ++state.rows;
    VRowVisit* const rowVisit = state.rowVisit;
    if (rowVisit == nullptr)
        return;
    rowVisit->values.assign(rowVisit->names.size(), rowVisit->defaultValue);
    std::vector<bool> seen(rowVisit->names.size(), false);
    for (int a = 0; a < attributeCount; ++a)
    {
        const xmlChar* const* attribute = attributes + 5 * a;
        std::string name = reinterpret_cast<const char*>(attribute[0]);
        if (attribute[1] != nullptr)
            name = reinterpret_cast<const char*>(attribute[1]) + (":" + name);
        const auto found = std::find(rowVisit->names.begin(), rowVisit->names.end(), name);
        const auto index = static_cast<std::size_t>(found - rowVisit->names.begin());
        // Of a repeated name the first, as GetField.
        if (found == rowVisit->names.end() || seen[index])
            continue;
        seen[index] = true;
        std::string value(reinterpret_cast<const char*>(attribute[3]), reinterpret_cast<const char*>(attribute[4]));
        // Without its entities replaced the parser keeps an ampersand as its reference, the only one
        // left in a file that declares no entity.
        boost::algorithm::replace_all(value, "&#38;", "&");
        AssignUtf8(rowVisit->values[index], value.c_str());
    }
    rowVisit->visit(rowVisit->values);
}

void LeaveElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    --StateOf(context).depth;
}

std::wstring ErrorText(const xmlError* error)
{
    std::wstring text = error->message ? Utf8ToWString(error->message) : std::wstring();
    while (!text.empty() && (text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return L"строка " + std::to_wstring(error->line) + L", столбец " + std::to_wstring(error->int2) + L": " + text;
}

void KeepFirstError(void* context, xmlErrorPtr error)
{
    const auto parser = static_cast<xmlParserCtxtPtr>(context);
    auto* state = static_cast<VCheckState*>(parser->_private);
    if (error != nullptr && state != nullptr && state->error.empty())
        state->error = ErrorText(error);
}

void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    const auto parser = static_cast<xmlParserCtxtPtr>(context);
    static_cast<VCheckState*>(parser->_private)->declaresType = true;
    xmlStopParser(parser);
}

struct VParserFree
{
    void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

const std::wstring UNREADABLE = L"файл не читается";

// Parses the whole file without building anything: empty when it is within the bound,
// well-formed and declares no document type (the packages never do, and the entities it
// declares would be expanded by whoever reads a value); otherwise why not. Counts the root's
// child elements on the way, which are the rows of a valid file.
std::wstring PackageFault(const std::wstring& path, std::uint32_t& rows, VRowVisit* rowVisit = nullptr)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(ToFsPath(path), error);
    if (error)
        return UNREADABLE;
    const std::wstring tooLarge = L"файл больше " + std::to_wstring(GetPackageSizeBound()) + L" байт";
    if (size > GetPackageSizeBound())
        return tooLarge;
    VBoundedInput input(path);
    if (!input.IsOpen())
        return UNREADABLE;
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.internalSubset = RefuseDocumentType;
    handler.startElementNs = CountRow;
    handler.endElementNs = LeaveElement;
    // The handler's context is the parser, whose private part is the state.
    handler.serror = KeepFirstError;
    std::string piece(PARSE_PIECE, '\0');
    int count = input.Read(piece.data(), PARSE_PIECE);
    if (count < 0)
        return tooLarge;
    if (count == 0)
        return L"файл пуст";
    const std::unique_ptr<xmlParserCtxt, VParserFree> parser(
        xmlCreatePushParserCtxt(&handler, nullptr, piece.data(), count, ToNativePath(path).c_str()));
    if (!parser)
        return UNREADABLE;
    VCheckState state;
    state.rowVisit = rowVisit;
    parser->_private = &state;
    xmlCtxtUseOptions(parser.get(), PARSE_OPTIONS);
    while ((count = input.Read(piece.data(), PARSE_PIECE)) > 0 && !state.declaresType && parser->wellFormed)
        xmlParseChunk(parser.get(), piece.data(), count, 0);
    if (count < 0)
        return tooLarge;
    if (!state.declaresType && parser->wellFormed)
        xmlParseChunk(parser.get(), nullptr, 0, 1);
    if (state.declaresType)
        return L"файл объявляет тип документа (DOCTYPE)";
    if (!parser->wellFormed)
        return state.error.empty() ? ErrorText(&parser->lastError) : state.error;
    rows = state.rows;
    return L"";
}

} // namespace

void VVektonXmlReader::VReaderFree::operator()(xmlTextReader* reader) const
{
    xmlFreeTextReader(reader);
}

VVektonXmlReader::VVektonXmlReader(const std::wstring& path, const std::wstring& rootName, const std::wstring& rowName,
                                   VVektonFields fields, VVektonFileCheck check) :
    path(path), rootName(rootName), rowName(rowName), fieldsIn(fields)
{
    const VPackageFile file = FindPackageFile(path);
    if (file.state != VPackageFileState::FOUND)
        return;
    this->path = file.path;
    if (check == VVektonFileCheck::WHOLE_FILE)
        problem = PackageFault(this->path, rowCount);
    wellFormed = problem.empty();
    if (wellFormed)
        ReadHeader();
}

VVektonXmlReader::~VVektonXmlReader() = default;

bool VVektonXmlReader::ReadHeader()
{
    onRow = false;
    valid = false;
    rowless = false;
    versionDate.clear();
    reader.reset();
    if (!wellFormed)
        return false;
    problem = UNREADABLE;
    auto input = std::make_unique<VBoundedInput>(path);
    if (!input->IsOpen())
        return false;
    // The reader owns the input from here on, and closes it even when it is not made.
    reader.reset(xmlReaderForIO(VBoundedInput::ReadCallback, VBoundedInput::CloseCallback, input.release(),
                                ToNativePath(path).c_str(), nullptr, PARSE_OPTIONS));
    if (!reader)
        return false;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), IgnoreError, nullptr);
    int read = 0;
    while ((read = xmlTextReaderRead(reader.get())) == 1 && xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT)
        ;
    if (read != 1)
        return false;
    const auto elementName = [this] {
        return Utf8ToWString(reinterpret_cast<const char*>(xmlTextReaderConstName(reader.get())));
    };
    if (!EqualNoCase(elementName(), rootName))
    {
        problem = L"корневой элемент <" + elementName() + L"> вместо <" + rootName + L">";
        return false;
    }
    versionDate = Attribute(L"VersionDate", L"");
    problem = L"нет ни одной записи <" + rowName + L">";
    if (xmlTextReaderIsEmptyElement(reader.get()) == 1 || !ToNextRow(xmlTextReaderRead(reader.get())))
    {
        rowless = true;
        onRow = false;
        return false;
    }
    if (!EqualNoCase(elementName(), rowName))
    {
        problem = L"первый элемент <" + elementName() + L"> вместо <" + rowName + L">";
        onRow = false;
        return false;
    }
    problem.clear();
    LoadRowFields();
    valid = true;
    return true;
}

bool VVektonXmlReader::VisitRows(const std::vector<std::wstring>& names, const std::wstring& defaultValue,
                                 const std::function<void(const std::vector<std::wstring>&)>& visit) const
{
    if (!valid || fieldsIn != VVektonFields::ATTRIBUTES)
        return false;
    std::vector<std::string> utf8Names;
    for (const std::wstring& name : names)
        utf8Names.push_back(WStringToUtf8(name));
    VRowVisit rowVisit{utf8Names, defaultValue, visit, {}};
    std::uint32_t rows = 0;
    return PackageFault(path, rows, &rowVisit).empty();
}

void VVektonXmlReader::KeepField(const char* name, const char* value)
{
    if (fieldCount == rowFields.size())
        rowFields.emplace_back();
    VRowField& field = rowFields[fieldCount++];
    if (field.utf8Name != name)
    {
        field.utf8Name = name;
        field.name = Utf8ToWString(name);
    }
    AssignUtf8(field.value, value);
}

bool VVektonXmlReader::LoadRowFields()
{
    fieldCount = 0;
    if (!onRow)
        return false;
    if (fieldsIn == VVektonFields::ELEMENTS)
    {
        // The row's subtree only, freed as the reader moves on.
        const xmlNode* row = xmlTextReaderExpand(reader.get());
        if (row == nullptr)
            return false;
        for (const auto& [name, text] : ChildElementTexts(row))
            KeepField(name.c_str(), text.c_str());
        return true;
    }
    for (int more = xmlTextReaderMoveToFirstAttribute(reader.get()); more == 1;
         more = xmlTextReaderMoveToNextAttribute(reader.get()))
    {
        const xmlChar* value = xmlTextReaderConstValue(reader.get());
        KeepField(reinterpret_cast<const char*>(xmlTextReaderConstName(reader.get())),
                  value ? reinterpret_cast<const char*>(value) : "");
    }
    xmlTextReaderMoveToElement(reader.get());
    return true;
}

bool VVektonXmlReader::ToNextRow(int read)
{
    onRow = false;
    for (; read == 1; read = xmlTextReaderRead(reader.get()))
    {
        const int depth = xmlTextReaderDepth(reader.get());
        if (depth == 1 && xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_ELEMENT)
        {
            onRow = true;
            return true;
        }
        // The end of the root; the nodes between rows (text, comments) are passed over.
        if (depth <= 0)
            return false;
    }
    // The file changed since it was checked.
    if (read < 0)
        valid = false;
    return false;
}

bool VVektonXmlReader::Next()
{
    if (!onRow)
        return false;
    const bool moved = ToNextRow(xmlTextReaderNext(reader.get()));
    LoadRowFields();
    return moved;
}

std::wstring VVektonXmlReader::Attribute(const std::wstring& name, const std::wstring& defaultValue) const
{
    xmlChar* const value = xmlTextReaderGetAttribute(reader.get(), reinterpret_cast<const xmlChar*>(WStringToUtf8(name).c_str()));
    if (value == nullptr)
        return defaultValue;
    std::wstring text = Utf8ToWString(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::wstring VVektonXmlReader::GetField(std::wstring_view name, const std::wstring& defaultValue) const
{
    if (!onRow)
        return defaultValue;
    const auto last = rowFields.begin() + static_cast<std::ptrdiff_t>(fieldCount);
    const auto found =
        std::find_if(rowFields.begin(), last, [name](const VRowField& field) { return field.name == name; });
    return found != last ? found->value : defaultValue;
}

std::wstring VVektonXmlReader::GetNumberText(std::wstring_view name, const std::wstring& defaultValue) const
{
    return FirstCommaAsPoint(GetField(name, defaultValue));
}
