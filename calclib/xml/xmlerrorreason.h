#pragma once

// The reason of a failed XML parse in the system's own words, for every reader of XML from
// outside (the safe parser and the streamed readers of import files).

#include <string>

struct _xmlError;
typedef struct _xmlError xmlError;

// What the parser's error code says in Russian, then the parser's own words in brackets for the
// details and the log: "не закончен начальный тег: нет знака «>», текст оборван или в атрибутах
// ошибка (libxml2: Couldn't find end of Start Tag t)". A code of no Russian text of its own reads "ошибка в разметке XML (libxml2: …)".
std::wstring XmlErrorReason(const xmlError& error);
