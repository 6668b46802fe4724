#include "calclib/xml/xmlerrorreason.h"

#include "baselib/text/strlib.h"

#include <libxml/xmlerror.h>

#include <string>

namespace {

// The errors a damaged or cut file gives most often.
const wchar_t* RussianReason(int code)
{
    switch (code)
    {
    case XML_ERR_GT_REQUIRED:
        return L"не закончен начальный тег: нет знака «>», текст оборван или в атрибутах ошибка";
    case XML_ERR_TAG_NOT_FINISHED:
        return L"документ оборван: тег не закрыт";
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_TAG_NAME_MISMATCH:
        return L"закрывающий тег не совпадает с открытым элементом";
    case XML_ERR_NAME_REQUIRED:
        return L"неверное имя элемента или атрибута";
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
        return L"значение атрибута не взято в кавычки";
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        return L"значение атрибута не закрыто кавычкой";
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return L"у атрибута нет значения";
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return L"атрибут задан дважды";
    case XML_ERR_LT_IN_ATTRIBUTE:
        return L"знак «<» в значении атрибута";
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return L"ссылка на неизвестную сущность";
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return L"ссылка на сущность не закрыта знаком «;»";
    case XML_ERR_INVALID_CHAR:
        return L"недопустимый символ";
    case XML_ERR_INVALID_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
        return L"текст не в заявленной кодировке";
    case XML_ERR_DOCUMENT_END:
        return L"лишний текст после конца документа";
    case XML_ERR_DOCUMENT_EMPTY:
        return L"текст не является документом XML: нет начального тега";
    default:
        return L"ошибка в разметке XML";
    }
}

} // namespace

std::wstring XmlErrorReason(const xmlError& error)
{
    std::string own = error.message ? error.message : "";
    while (!own.empty() && (own.back() == '\n' || own.back() == ' '))
        own.pop_back();
    std::wstring text = RussianReason(error.code);
    if (!own.empty())
        text += L" (libxml2: " + Utf8ToWString(own) + L")";
    return text;
}
