#pragma once

#include <QString>

// Text that came from a file (a video's title, a file or folder name, an encoder's message)
// as a tooltip shows it: literally, whatever it holds. Qt takes a tip that looks like markup
// for markup, and a title made of tags could then freeze the window laying out nested tables,
// take gigabytes for a huge picture or read a device named as an image's source.
QString PlainTextTip(const QString& text);
