#pragma once

// What the report commands keep between runs: which templates were ticked, as the text
// "name;group;name;group;", and every template's parameter values in a settings object, one
// group "/<file name>" per template with one entry per parameter. Names and groups are taken as
// they are: one that holds ";" does not come back.

#include <memory>
#include <string>
#include <vector>

class VXMLReportBuilder;
class wxConfigBase;

// The package name of a saved choice that names none.
inline const std::wstring LOAD_SESSION_PACKAGE = L"|LOAD_SESSION|";

struct VCheckedTemplate
{
    std::wstring name;
    std::wstring group;

    bool operator==(const VCheckedTemplate& other) const = default;
};

// A saved choice read back: the package name (used only in warnings) and the templates in order.
struct VCheckedChoice
{
    std::wstring package = LOAD_SESSION_PACKAGE;
    std::vector<VCheckedTemplate> templates;
};

// Name, ";", group, ";" for each template in order.
std::wstring FormatCheckedText(const std::vector<std::shared_ptr<VXMLReportBuilder>>& templates);
// An optional "package|" in front, then the pairs; a field without ";" after it takes the rest
// of the text, so "A;G1" names A in G1.
VCheckedChoice ParseCheckedText(const std::wstring& text);

// The settings group of a template's parameters: "/" and the file's name with its extension.
std::wstring ParameterGroupOf(const VXMLReportBuilder& report);
// Writes each template's parameter values into its group; a template without parameters gets
// none. The current path is "/" afterwards; flushing is the caller's.
void WriteTemplateParameters(const std::vector<std::shared_ptr<VXMLReportBuilder>>& templates, wxConfigBase& config);
// Sets each parameter that the template's group holds an entry for, as written (no "$NAME" is
// expanded); the others keep their values. The current path is "/" afterwards.
void ReadTemplateParameters(const std::vector<std::shared_ptr<VXMLReportBuilder>>& templates, wxConfigBase& config);
