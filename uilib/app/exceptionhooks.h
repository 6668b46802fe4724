#pragma once

#include <exception>

// The text of the box that ends the program after an exception nobody knows.
inline constexpr const wchar_t* FATAL_EXCEPTION_TEXT = L"Неизвестное исключение. Приложение будет закрыто";

// An exception that a command let escape into the event loop: an interrupted operation
// (VUserException) is only logged at the information level; a VException, a standard exception
// or a thrown wide text is shown in a box "Ошибка". True when the loop may go on; false for any
// other exception, which the caller throws on.
bool HandleLoopException(std::exception_ptr error);

// An exception that left the start-up: logged and shown as its kind says (the box
// FATAL_EXCEPTION_TEXT for one of no known kind); the text of a VException or a standard
// exception also goes to the standard error. The program ends after it.
void ReportStartupException(std::exception_ptr error);

// The box FATAL_EXCEPTION_TEXT.
void ShowUnknownException();
