#include "uilib/tripfiles/triprename.h"

#include "baselib/text/strlib.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

bool RenameCorrectedTrip(wxWindow* parent, const std::wstring& from, const std::wstring& to)
{
    if (from == to)
        return false;
    // RENAME_NOREPLACE refuses an existing target in the same step as the move, so that no
    // file appearing in between is lost either.
    if (renameat2(AT_FDCWD, WStringToUtf8(from).c_str(), AT_FDCWD, WStringToUtf8(to).c_str(), RENAME_NOREPLACE) == 0)
        return true;
    const int error = errno;
    const std::wstring reason = error == EEXIST ? std::wstring(L"файл с таким именем уже существует")
                                                : Utf8ToWString(std::strerror(error));
    ShowMessageBox((boost::wformat(L"Файл %1% не переименован в %2%: %3%. Исправленная информация о проезде "
                                   L"сохранена в файле %1%.") %
                    from % to % reason)
                       .str(),
                   L"Ошибка", wxOK | wxICON_ERROR, parent);
    return false;
}
