/*
 * Reads one PNG resource with no format detection.
 */
#include "widgets/Pictures.h"

#include <QImageReader>

QImage ReadPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
