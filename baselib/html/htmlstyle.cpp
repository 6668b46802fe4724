/*
 * Supplies the default look of pages as one constant string. The plain element rules set the base,
 * and the class rules, being more specific, override it: a td is right-aligned unless its class is
 * left or center.
 */
#include "baselib/html/htmlstyle.h"

const std::wstring& HtmlBuiltInStyle()
{
    // Built on the first call, with initialisation that is thread-safe by the language, and shared
    // afterwards. The returned reference stays valid until static objects are destroyed at exit.
    static const std::wstring style =
        L"<style>\n"
        L"body { font-family: tahoma, sans-serif; font-size: 10pt; color: black; background: white }\n"
        L"table { font-family: tahoma, sans-serif; font-size: 10pt; border-top: solid thin; border-left: solid thin; "
        L"border-collapse: collapse; min-width: 60% }\n"
        L"thead { border-bottom: solid thin }\n"
        L"th, td { font-family: tahoma, sans-serif; font-size: 10pt }\n"
        L"th { border-right: solid thin; border-bottom: solid thin }\n"
        L"td { border-right: solid thin; text-align: right }\n"
        L"tbody { border-bottom: solid thin }\n"
        L"tr { border-bottom: solid thin }\n"
        L"tr.dashed { border-bottom: dashed thin }\n"
        L"tr.clean { border-top: none; border-bottom: none }\n"
        L"tr.selected td, td.selected { background: silver }\n"
        L"tr.bad td, tr.bad th { background: pink }\n"
        L"td.left, th.left { text-align: left }\n"
        L"td.center { text-align: center }\n"
        L"ul { list-style-type: circle; list-style-position: outside }\n"
        L"</style>\n";
    return style;
}
