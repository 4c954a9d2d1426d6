#pragma once

#include <string>

namespace Platform {

// The single-byte code page the system gives programs that do not use
// Unicode, from the language of the character locale (LC_ALL, LC_CTYPE or
// LANG, the first one set): 1252 for the western languages, 1250 for the
// central European ones, 1251 for Russian, Bulgarian and Ukrainian, 1253
// Greek, 1254 Turkish, 1255 Hebrew, 1256 Arabic (932, 936 and 949 for
// Japanese, Chinese and Korean); 1252 when none is set or the language is
// not listed. Code page 0 stands for it wherever a code page is asked for.
int SystemCodePage();

// The iconv name of a code page: 0 is SystemCodePage, 65001 UTF-8, 28591 to
// 28599 ISO-8859-1 to -9, 20866 KOI8-R, any other n "CPn".
std::string CodePageName(int codePage);

// The code page typed characters are sent to the window in (0 at start:
// SystemCodePage). The locale sets it with its own code page.
int TextCodePage();
void SetTextCodePage(int codePage);

// The UTF-8 text in the code page's bytes; characters the page lacks are
// left out.
std::string EncodeToCodePage(const std::string& utf8, int codePage);

}  // namespace Platform
