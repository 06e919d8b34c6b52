#pragma once

#include <QString>

#include <string>

// The bytes of the file that a path from Qt names. Qt reads file names as UTF-8, and a name
// in another encoding (Latin-1 from an old camera or a Windows disk) comes back from its file
// dialog with U+FFFD where its bytes were: encoded again, it names no file. Each part of such
// a path is matched back to the one entry of its folder that Qt reads the same. A path that
// names an entry as it is, or with a part that matches no entry or several, is encoded as it
// is (the add then says the file is missing).
std::string FileNameBytes(const QString& path);
