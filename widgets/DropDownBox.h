#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list (no typing) for windows laid out in pixels. Its open list draws its items
// with the skin's item rules, so the current item shows in the skin's selection colours (the
// list opens as wide as its widest item, as every combo box does). A closed box narrower
// than its text ends the text with "…" (or shortens it in the middle, for paths) instead of
// cutting a letter, and its tooltip then shows the whole text.
class DropDownBox : public QComboBox {
    Q_OBJECT

public:
    explicit DropDownBox(QWidget* parent = nullptr);

    Qt::TextElideMode elideMode() const { return m_elideMode; }
    void setElideMode(Qt::TextElideMode mode);

    // The text the closed box shows: the current item, shortened to the room it has.
    QString shownText() const;

    // The open list is at least this wide, however narrow the box.
    void setListMinimumWidth(int width);
    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int textRoom() const;

    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    int m_listMinimumWidth = 0;
    bool m_listReady = false;
};
