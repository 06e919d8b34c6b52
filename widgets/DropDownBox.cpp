#include "widgets/DropDownBox.h"

#include "widgets/PlainText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

DropDownBox::DropDownBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void DropDownBox::setListMinimumWidth(int width) {
    m_listMinimumWidth = width;
}

// The open list is made when it first opens: a window shows sooner without building the list
// of every box it holds.
void DropDownBox::showPopup() {
    if (!m_listReady) {
        m_listReady = true;
        // The combo box's own menu-like delegate ignores the stylesheet's item rules and
        // reserves room for marks the list never shows; the plain item delegate draws what the
        // skin says.
        setItemDelegate(new QStyledItemDelegate(this));
        view()->setMinimumWidth(m_listMinimumWidth);
    }
    QComboBox::showPopup();
}

void DropDownBox::setElideMode(Qt::TextElideMode mode) {
    m_elideMode = mode;
    update();
}

// The label goes into the style's edit field less a pixel on each side, as the common style
// draws it.
int DropDownBox::textRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return std::max(0, field.width() - 2);
}

QString DropDownBox::shownText() const {
    return fontMetrics().elidedText(currentText(), m_elideMode, textRoom());
}

void DropDownBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool DropDownBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (shownText() != currentText())
            QToolTip::showText(help->globalPos(), PlainTextTip(currentText()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QComboBox::event(event);
}
