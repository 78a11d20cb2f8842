#include "extras/style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

namespace pictra {

namespace {

// Two arrows side by side (or one above the other), as the overflow button shows.
QIcon overflowArrows(const QStyle* style, QStyle::PrimitiveElement arrow, bool horizontal)
{
    const int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.palette = style->standardPalette();
    option.state = QStyle::State_Enabled;
    for (int i = 0; i < 2; ++i) {
        option.rect = horizontal ? QRect(i * size / 2, 0, size / 2, size) : QRect(0, i * size / 2, size, size / 2);
        style->drawPrimitive(arrow, &option, &painter);
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon Style::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    const bool rightToLeft = (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return overflowArrows(this, rightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, true);
    case SP_ToolBarVerticalExtensionButton:
        return overflowArrows(this, PE_IndicatorArrowDown, false);
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

void useProgramStyle()
{
    QApplication::setStyle(new Style);  // the application owns it
}

} // namespace pictra
