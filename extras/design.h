#pragma once

#include "editor/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRectF>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace pictra {

// A control's place in twips. It is kept with the control, so moving one edge
// later keeps the fractions the pixels would lose.
inline QRectF twipsRect(const QWidget* w)
{
    return w->property("twips").toRectF();
}

inline void placeTwips(QWidget* w, const QRectF& r)
{
    w->setProperty("twips", r);
    w->setGeometry(twipsToPixel(r.left()), twipsToPixel(r.top()), std::max(0, twipsToPixel(r.width())),
                   std::max(0, twipsToPixel(r.height())));
}

// Places a control at its design position, given in twips.
inline void placeTwips(QWidget* w, double left, double top, double width, double height)
{
    placeTwips(w, QRectF(left, top, width, height));
}

inline void setTwipsLeft(QWidget* w, double left)
{
    QRectF r = twipsRect(w);
    r.moveLeft(left);
    placeTwips(w, r);
}

inline void setTwipsTop(QWidget* w, double top)
{
    QRectF r = twipsRect(w);
    r.moveTop(top);
    placeTwips(w, r);
}

inline void setTwipsWidth(QWidget* w, double width)
{
    QRectF r = twipsRect(w);
    r.setWidth(width);
    placeTwips(w, r);
}

inline void setTwipsHeight(QWidget* w, double height)
{
    QRectF r = twipsRect(w);
    r.setHeight(height);
    placeTwips(w, r);
}

// A hidden text field that holds a value between handlers.
inline QLabel* hiddenField(QWidget* parent, const char* name, const QString& text = QStringLiteral("0"))
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->hide();
    return l;
}

// A window's client area in twips; the window cannot be resized.
inline void setFixedClientTwips(QWidget* window, double width, double height)
{
    window->setFixedSize(twipsToPixel(width), twipsToPixel(height));
}

// The frame of a window with this client size and frame margins, centred on
// the area.
inline QRect centredFrame(QSize client, QMargins margins, const QRect& area)
{
    QRect frame(QPoint(), client.grownBy(margins));
    frame.moveCenter(area.center());
    return frame;
}

// Centres the window's frame on its screen's available area. The window
// manager's frame is known only once the window is first shown: a window
// not shown yet is centred again by its frame then.
void centreOnScreen(QWidget* window);

} // namespace pictra
