#include "widgets/CompletionLists.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>

void HideCompletionListsWhenDone(QDialog& dialog) {
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog] {
        for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
            if (QAbstractItemView* list = completer->popup(); list->isVisible())
                list->hide();
        }
    });
}
