#pragma once

#include "editor/colour.h"

#include <QImage>
#include <QWidget>

class QKeyEvent;

namespace pictra {

// The keys that stand for a right click on the desktops: the context-menu
// key and Shift+F10.
bool isContextMenuKey(const QKeyEvent& event);

// A label as the designs use it: text or a stretched picture, an opaque or
// transparent background, an optional single-line border, colours that may
// name system colours (resolved whenever it is drawn), and click and double
// click. A double click reports one click, then the double click.
//
// A label that acts is made a button: Tab reaches it (a click does not take
// the focus, so the mouse works as before), it shows a focus mark, Space and
// Enter click it, and assistive technology sees a push button with a press
// action. Other labels are static text.
class ClickLabel : public QWidget {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr, const QString& text = {});

    bool isButton() const { return m_button; }
    void setButton(bool button);
    // Buttons of one group (non-zero) move the focus among themselves with
    // the arrow keys. With oneTabStop, Tab reaches only the group's member
    // that had the focus last, as in a grid of swatches.
    void setKeyGroup(int group, bool oneTabStop);
    int keyGroup() const { return m_group; }
    // Its description for assistive technology is its colour's components.
    void setDescribesColour(bool describes) { m_describesColour = describes; }
    bool describesColour() const { return m_describesColour; }
    // What a click does, for the keyboard and assistive technology.
    void click() { emit clicked(); }

    QString text() const { return m_text; }
    void setText(const QString& text);
    Colour backColor() const { return m_back; }
    void setBackColor(Colour colour);
    Colour foreColor() const { return m_fore; }
    void setForeColor(Colour colour);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // Drawn stretched to the label's size.
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);

signals:
    void clicked();
    void doubleClicked();
    // Shift+Enter, Shift+F10 or the context-menu key on a button.
    void alternateClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<ClickLabel*> groupMembers() const;
    // The nearest member of the group in the arrow's direction, if any.
    ClickLabel* neighbour(int key) const;

    // Repaints only when the value changes: the window resyncs after every event.
    template <class T>
    void assign(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }

    QString m_text;
    Colour m_back = SystemColour::ButtonFace;
    Colour m_fore = SystemColour::ButtonText;
    bool m_transparent = false;
    bool m_bordered = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    QImage m_picture;
    bool m_button = false;
    int m_group = 0;
    bool m_oneTabStop = false;
    bool m_describesColour = false;
    bool m_pressed = false;
    bool m_releaseEndsDoubleClick = false;
};

} // namespace pictra
