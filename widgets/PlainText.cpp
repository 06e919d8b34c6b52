#include "widgets/PlainText.h"

#include <QTextDocument>

QString PlainTextTip(const QString& text) {
    // Text Qt would show as it is stays as it is, so ordinary tips keep their own layout.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
