// The folder of the data files, found the same way by the panel and its plug-ins.
#pragma once
#include <string>

namespace qb {

// With its trailing backslash. Beside the program while the program's folder can be
// written; otherwise the user's "%APPDATA%\Quillbank 2 beta\", made on first use with
// the files found beside the program copied into it. Decided once per module.
const std::wstring& DataDir();

}  // namespace qb
