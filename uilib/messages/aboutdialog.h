#pragma once

// The about box of the four programs: what the package and the libraries it was built with are.

#include <string>

// The compiler's date ("Jan  1 2027", __DATE__) in the Russian form "01.01.2027"; a text of
// another form is given back as it is.
std::wstring RussianCompileDate(const std::string& compilerDate);
// The about text of the program of the title: its version with build, the compile date (in the
// Russian form) and time, the wxWidgets, cairo and Boost versions in use and those of the local Firebird server
// and the client library, one per line.
std::wstring GetAboutText(const std::wstring& title);
// Shows the about text in a modal box without parent, captioned "О программе", with an OK button
// and the information icon, through ShowMessageBox.
void ShowAboutDialog(const std::wstring& title);
