#pragma once

// The parameters a report form may wait for that only a choice of the user gives (the repair of
// the repairs page), and the one log line of a form that is not built for a choice the current
// selection lacks: such a form is skipped, never run with its placeholder in its SQL.

#include <optional>
#include <string>

class VXMLReportBuilder;

// The refusal of a form that needs the selected repair.
inline constexpr wchar_t NO_REPAIR[] = L"Должен быть выделен ремонт";

// The log line of a skipped form: its name, then the choice it lacks.
inline constexpr wchar_t FORM_SKIPPED[] = L"Отчет «%1%» не построен. %2%";

// The text of the choice the form waits for and nothing gives it (REPAIR_ID: NO_REPAIR); none
// when it waits for none. Asked before the caller sets what its selection gives.
std::optional<std::wstring> LackedChoice(const VXMLReportBuilder& report);

// Writes FORM_SKIPPED of the form and the choice to the log as a warning.
void LogSkippedForm(const VXMLReportBuilder& report, const std::wstring& choice);
