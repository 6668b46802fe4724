#pragma once

// The one way the system turns a libxml2 document into the bytes of a file: in the encoding the
// file declares, text as characters. libxml2 left to itself writes every character beyond ASCII
// of a document without a declared encoding as a character reference, which a reader of the
// file's bytes (a grep, an operator's import) does not see as the text it is.

#include <libxml/tree.h>

#include <string>

// The bytes of the document in `encoding`, which its declaration then names, or, without one, in
// the encoding the document declares (`xmlDoc::encoding`: "utf-8", "windows-1251"). A document
// that declares none is written in UTF-8, XML's default, under a declaration that names none
// (`<?xml version="1.0"?>`). Text and attribute values are written as characters; only a character
// the encoding cannot hold becomes a character reference. `indent` is the step of one nesting
// level ("  "), or null for no added line breaks. Throws on an encoding libxml2 does not know or a
// failure of the library.
std::string SaveXmlDocument(xmlDoc* doc, const char* encoding = nullptr, const char* indent = nullptr);
