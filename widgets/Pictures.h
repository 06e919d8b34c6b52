#pragma once

#include <QImage>
#include <QString>

// One of the program's own pictures (PNG files among its resources). Read with its format
// named and no guessing, so that the first picture of the start-up does not load every image
// plugin Qt has to ask each whether it knows the file.
QImage ReadPicture(const QString& path);
