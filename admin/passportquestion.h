#pragma once

// The question asked before a trip is rated over a-priori information that holds errors or
// warnings: go on with the file, leave it out, or stop the run. GUI thread only.

#include <string>

class wxWindow;

enum class VPassportAnswer
{
    CONTINUE,
    SKIP,
    STOP,
};

// What the user answered, and whether "Больше не спрашивать." stayed checked.
struct VPassportReply
{
    VPassportAnswer answer = VPassportAnswer::STOP;
    bool remember = false;
};

// "Паспортные данные содержат ошибки.\nОценка участка может быть некорректной." under "Внимание!"
// with "Продолжить", "Пропустить" and "Прервать" and the text as details, over ShowRichMessageBox;
// with offerRemember the check box "Больше не спрашивать." comes checked. Closing the box stops.
VPassportReply AskPassportQuestion(const std::wstring& details, bool offerRemember, wxWindow* parent);
