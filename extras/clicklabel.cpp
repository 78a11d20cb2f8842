/*
 * Implements the clickable label widget and what assistive technology sees of it. The first label
 * constructed installs an accessibility factory, and from then on each ClickLabel is described by
 * AccessibleClickLabel, which reads role, name, description and a press action from the label's
 * current state. The mouse handlers turn a left press and release inside the label into clicked,
 * and use two flags so the release that ends a double click adds no second click. On buttons,
 * Space or Enter clicks, Shift+Enter and the context-menu keys emit alternateClicked, and the
 * arrows move the focus to a neighbour in the key group. A key group is the direct siblings under
 * one parent that share a non-zero group number; with oneTabStop, focusInEvent keeps the focused
 * member as the group's only tab stop.
 */
#include "extras/clicklabel.h"

#include <algorithm>
#include <cstdlib>

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace pictra {

namespace {
// What assistive technology sees of a label: a push button with a press
// action, a picture, a pane holding other controls, or static text.
class AccessibleClickLabel : public QAccessibleWidget {
public:
    explicit AccessibleClickLabel(ClickLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // The checks run in order, so a button is a Button even when it has children, and a pane of
    // child widgets wins over a picture with no text.
    QAccessible::Role role() const override
    {
        const ClickLabel* l = label();
        if (l->isButton())
            return QAccessible::Button;
        if (!l->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            return QAccessible::Client;
        if (l->text().isEmpty() && !l->picture().isNull())
            return QAccessible::Graphic;
        return QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        // The fallback applies only when the base gave no name, and runs of whitespace and line
        // breaks in the text collapse to single spaces.
        if (t == QAccessible::Name && s.isEmpty())
            s = label()->text().simplified();
        if (t == QAccessible::Description && s.isEmpty() && label()->describesColour()) {
            const QColor c = label()->backColor().toQColor();
            // For pure red this reads "Red 255, green 0, blue 0"; the colour is resolved at the
            // time of the query, so system colours follow the theme.
            s = QStringLiteral("Red %1, green %2, blue %3").arg(c.red()).arg(c.green()).arg(c.blue());
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The press action is prepended so it comes first in the list.
        if (label()->isButton())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        // A press on a label that is not a button is passed to the base class, like any other
        // action.
        if (action == pressAction() && label()->isButton())
            label()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() && label()->isButton())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    ClickLabel* label() const { return static_cast<ClickLabel*>(widget()); }
};

QAccessibleInterface* accessibleClickLabel(const QString& className, QObject* object)
{
    // The object must be exactly of the ClickLabel class as named by its meta-object, and a
    // widget, before the static_cast is made.
    if (className == QLatin1String(ClickLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleClickLabel(static_cast<ClickLabel*>(object));
    return nullptr;
}
} // namespace

bool isContextMenuKey(const QKeyEvent& event)
{
    // The keypad flag is dropped so keys on the keypad count the same as the main keys.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

ClickLabel::ClickLabel(QWidget* parent, const QString& text)
    : QWidget(parent), m_text(text)
{
    // The function-local static is initialised once per process, so the factory is installed by
    // the first label only.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleClickLabel);
        return true;
    }();
    Q_UNUSED(installed);
}

void ClickLabel::setButton(bool button)
{
    m_button = button;
    // In a one-tab-stop group, setKeyGroup and focusInEvent decide the focus policy. A label made
    // a button after it joins such a group therefore keeps NoFocus until it gets the focus another
    // way.
    if (m_group == 0 || !m_oneTabStop)
        setFocusPolicy(button ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void ClickLabel::setKeyGroup(int group, bool oneTabStop)
{
    m_group = group;
    m_oneTabStop = oneTabStop;
    if (!oneTabStop)
        return;
    // The first member is the group's tab stop until another gets the focus.
    const QList<ClickLabel*> members = groupMembers();
    const bool taken = std::any_of(members.begin(), members.end(), [this](const ClickLabel* m) {
        return m != this && m->focusPolicy() != Qt::NoFocus;
    });
    // With three buttons added in turn, the first sees no tab stop and takes TabFocus, and the
    // next two see it taken and get NoFocus; a label that is not a button always gets NoFocus.
    setFocusPolicy(taken || !m_button ? Qt::NoFocus : Qt::TabFocus);
}

QList<ClickLabel*> ClickLabel::groupMembers() const
{
    QList<ClickLabel*> members;
    // With group 0 or no parent the list is empty, so neighbour finds nothing and the arrows are
    // not handled.
    if (m_group == 0 || !parentWidget())
        return members;
    for (ClickLabel* l : parentWidget()->findChildren<ClickLabel*>(Qt::FindDirectChildrenOnly))
        if (l->m_group == m_group)
            members.append(l);
    return members;
}

ClickLabel* ClickLabel::neighbour(int key) const
{
    const QPoint here = geometry().center();
    ClickLabel* best = nullptr;
    long bestScore = 0;
    for (ClickLabel* l : groupMembers()) {
        // Hidden, disabled and non-button members cannot take the focus, so they are skipped.
        if (l == this || !l->isVisibleTo(parentWidget()) || !l->isEnabled() || !l->m_button)
            continue;
        const QPoint d = l->geometry().center() - here;
        int along = 0;
        int across = 0;
        switch (key) {
        case Qt::Key_Left: along = -d.x(); across = d.y(); break;
        case Qt::Key_Right: along = d.x(); across = d.y(); break;
        case Qt::Key_Up: along = -d.y(); across = d.x(); break;
        case Qt::Key_Down: along = d.y(); across = d.x(); break;
        // A key that is not an arrow returns null as soon as one eligible member is found.
        default: return nullptr;
        }
        // Members level with this one or behind it in the arrow's direction are never chosen.
        if (along <= 0)
            continue;
        // Straight on first: a member off the line costs more than one further along it.
        const long score = long(along) + 4L * std::abs(across);
        // The comparison is strict, so on a tied score the earlier member in child order is kept.
        if (!best || score < bestScore) {
            best = l;
            bestScore = score;
        }
    }
    return best;
}

void ClickLabel::setText(const QString& text)
{
    assign(m_text, text);
}

void ClickLabel::setBackColor(Colour colour)
{
    assign(m_back, colour);
}

void ClickLabel::setForeColor(Colour colour)
{
    assign(m_fore, colour);
}

void ClickLabel::setTransparent(bool transparent)
{
    assign(m_transparent, transparent);
}

void ClickLabel::setBordered(bool bordered)
{
    assign(m_bordered, bordered);
}

void ClickLabel::setAlignment(Qt::Alignment alignment)
{
    assign(m_alignment, alignment);
}

void ClickLabel::setPicture(const QImage& picture)
{
    m_picture = picture;
    // The picture is always repainted, with no check for change.
    update();
}

void ClickLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_back.toQColor());
    if (!m_picture.isNull())
        p.drawImage(rect(), m_picture);
    // When bordered, the text is inset one pixel so it does not run over the border line.
    const QRect inner = m_bordered ? rect().adjusted(1, 1, -1, -1) : rect();
    if (!m_text.isEmpty()) {
        p.setPen(m_fore.toQColor());
        p.setFont(font());
        p.drawText(inner, int(m_alignment) | Qt::TextWordWrap, m_text);
    }
    if (m_bordered) {
        p.setPen(QPen(SystemColour::WindowFrame.toQColor(), 0));
        p.setBrush(Qt::NoBrush);
        // A cosmetic pen draws a rectangle's right and bottom edges one pixel outside it, so
        // shrinking by one keeps the outline inside: on a 100 x 20 label it covers x 0 to 99.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_button && hasFocus()) {
        // Black dashes over white: seen on any colour.
        const QRect mark = rect().adjusted(1, 1, -2, -2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 0));
        p.drawRect(mark);
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.drawRect(mark);
    }
}

// Every press is taken, so a click on a label never reaches the window below.
void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // A click needs a left press in this label, must not be the release that ends a double click,
    // and must be released inside the label; a press dragged outside is dropped.
    const bool click = m_pressed && !m_releaseEndsDoubleClick && rect().contains(event->position().toPoint());
    m_pressed = false;
    m_releaseEndsDoubleClick = false;
    if (click)
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Setting the pressed flag here and marking this release lets the release be taken without a
    // second clicked.
    m_pressed = true;
    m_releaseEndsDoubleClick = true;
    emit doubleClicked();
}

void ClickLabel::keyPressEvent(QKeyEvent* event)
{
    if (!m_button) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (mods == Qt::NoModifier && (enter || key == Qt::Key_Space)) {
        // Auto-repeat is ignored, so holding Space gives exactly one click.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    if ((mods == Qt::ShiftModifier && enter) || isContextMenuKey(*event)) {
        if (!event->isAutoRepeat())
            emit alternateClicked();
        return;
    }
    if (mods == Qt::NoModifier && m_group != 0) {
        if (ClickLabel* next = neighbour(key)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Arrows at the edge of the group are consumed so the parent does not move the focus out
        // of the group.
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
            return; // the edge of the group: the focus stays
    }
    QWidget::keyPressEvent(event);
}

// The context-menu key arrives as a key press too; a mouse's right button
// keeps going to the window below as before.
void ClickLabel::contextMenuEvent(QContextMenuEvent* event)
{
    // The keyboard's context-menu event is accepted and stops here, because keyPressEvent has
    // already emitted alternateClicked for that key.
    if (m_button && event->reason() != QContextMenuEvent::Mouse)
        event->accept();
    else
        QWidget::contextMenuEvent(event);
}

void ClickLabel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Whatever gave the focus (Tab, the arrows or code), this member becomes the group's only tab
    // stop.
    if (m_oneTabStop)
        for (ClickLabel* l : groupMembers())
            l->setFocusPolicy(l == this ? Qt::TabFocus : Qt::NoFocus);
    // Repaints so the focus mark appears; focusOutEvent repaints to clear it.
    update();
}

void ClickLabel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace pictra
