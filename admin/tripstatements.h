#pragma once

// The trip statements of the folder and station popups: the statement type of the item built by
// the trip report job into the file chosen in the statement save dialog. GUI thread only.

#include "t6flib/files/filename.h"

#include <memory>
#include <vector>

class VIBDatabase;
class wxWindow;

// The statement of the command identifier over the first of the files (the selection of the
// current view's folder list). An identifier outside the statement table gives "Неизвестный тип
// ведомости" under "Ошибка", no file "Необходимо выделить один файл"; nothing is built then. The
// save dialog (VSaveTableDialog, statement mode) over the parent proposes the type's default name;
// after its OK the statement is built into the chosen path, and a failure is shown under "Ошибка
// при построении отчета" and logged; after Cancel nothing is built.
void SaveTripStatement(wxWindow* parent, int id, const std::vector<VFileName>& files,
                       const std::shared_ptr<VIBDatabase>& database);
