#include "uilib/reports/savedchoice.h"

#include "grlib/reports/xmlreportbuilder.h"

#include <wx/config.h>
#include <wx/filename.h>

namespace {

// The text up to the first ";" (the rest when there is none), cut off the front with its ";".
std::wstring CutField(std::wstring& text)
{
    const std::size_t end = text.find(L';');
    std::wstring field = text.substr(0, end);
    text.erase(0, end == std::wstring::npos ? end : end + 1);
    return field;
}

// Values are read as they were written: a settings object would otherwise put the environment's
// value in place of a "$NAME" that the user typed into a parameter.
class VLiteralValues
{
public:
    explicit VLiteralValues(wxConfigBase& config) : config(config), expanding(config.IsExpandingEnvVars())
    {
        config.SetExpandEnvVars(false);
    }
    ~VLiteralValues() { config.SetExpandEnvVars(expanding); }
    VLiteralValues(const VLiteralValues&) = delete;
    VLiteralValues& operator=(const VLiteralValues&) = delete;

private:
    wxConfigBase& config;
    bool expanding;
};

} // namespace

std::wstring FormatCheckedText(const std::vector<std::shared_ptr<VXMLReportBuilder>>& templates)
{
    std::wstring text;
    for (const auto& report : templates)
        text += report->GetName() + L";" + report->GetGroup() + L";";
    return text;
}

VCheckedChoice ParseCheckedText(const std::wstring& text)
{
    VCheckedChoice choice;
    std::wstring rest = text;
    if (const std::size_t bar = rest.find(L'|'); bar != std::wstring::npos)
    {
        choice.package = rest.substr(0, bar);
        rest.erase(0, bar + 1);
    }
    while (!rest.empty())
    {
        VCheckedTemplate entry;
        entry.name = CutField(rest);
        entry.group = CutField(rest);
        choice.templates.push_back(std::move(entry));
    }
    return choice;
}

std::wstring ParameterGroupOf(const VXMLReportBuilder& report)
{
    return L"/" + wxFileName(report.GetTemplatePath()).GetFullName().ToStdWstring();
}

void WriteTemplateParameters(const std::vector<std::shared_ptr<VXMLReportBuilder>>& templates, wxConfigBase& config)
{
    for (const auto& report : templates)
    {
        if (report->GetParameterCount() == 0)
            continue;
        config.SetPath(ParameterGroupOf(*report));
        for (std::size_t i = 0; i < report->GetParameterCount(); ++i)
            config.Write(report->GetParameterName(i), wxString(report->GetParameterValue(i)));
    }
    config.SetPath(L"/");
}

void ReadTemplateParameters(const std::vector<std::shared_ptr<VXMLReportBuilder>>& templates, wxConfigBase& config)
{
    const VLiteralValues literal(config);
    for (const auto& report : templates)
    {
        config.SetPath(L"/");
        const std::wstring group = ParameterGroupOf(*report);
        if (report->GetParameterCount() == 0 || !config.HasGroup(group))
            continue;
        config.SetPath(group);
        for (std::size_t i = 0; i < report->GetParameterCount(); ++i)
        {
            wxString value;
            if (config.Read(report->GetParameterName(i), &value))
                report->SetParameterValue(i, value.ToStdWstring());
        }
    }
    config.SetPath(L"/");
}
