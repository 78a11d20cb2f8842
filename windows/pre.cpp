#include "windows/pre.h"

#include "editor/editor.h"
#include "editor/fonts.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "extras/artwork.h"
#include "extras/clicklabel.h"
#include "extras/design.h"
#include "windows/tooltarget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

namespace pictra {

Pre::Pre(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      Image1(new ClickLabel(this)),
      Slider1(new QSlider(Qt::Horizontal, this)),
      Command1(new QPushButton(QStringLiteral("Back"), this)),
      x1(hiddenField(this, "x1")),
      y1(hiddenField(this, "y1"))
{
    setObjectName(QStringLiteral("Pre"));
    setWindowIcon(applicationIcon());
    resize(twipsToPixel(20490), twipsToPixel(11520));
    setWindowState(Qt::WindowMaximized);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setTransparent(true);
    placeTwips(Image1, 0, 0, 20535, 11535);
    Image1->installEventFilter(this);

    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(0, 100);
    Slider1->setValue(50);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(5);
    Slider1->setTickPosition(QSlider::NoTicks);
    placeTwips(Slider1, 120, 10920, 3735, 375);

    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(designFont(QStringLiteral("News Gothic MT"), 8.25));
    placeTwips(Command1, 3960, 10920, 1095, 375);
    // The controls stay in front of the picture wherever it goes.
    Slider1->raise();
    Command1->raise();

    setAccessibleName(QStringLiteral("Preview"));
    Image1->setAccessibleName(QStringLiteral("Picture"));
    Slider1->setAccessibleName(QStringLiteral("Zoom"));
    connect(Slider1, &QSlider::valueChanged, this, &Pre::Slider1_Change);
    connect(Command1, &QPushButton::clicked, this, &Pre::Command1_Click);

    // The copy is taken once, at loading.
    if (Editor* e = toolTarget())
        Image1->setPicture(e->surface.image());
}

void Pre::Slider1_Change()
{
    const double v = Slider1->value();
    const double fw = pixelsToTwips(width());
    const double fh = pixelsToTwips(height());
    setTwipsWidth(Image1, fw * 2 * v / 100);
    setTwipsLeft(Image1, (fw - twipsRect(Image1).width()) / 2);
    setTwipsHeight(Image1, fh * 2 * v / 100);
    setTwipsTop(Image1, (fh - twipsRect(Image1).height()) / 2);
}

void Pre::Image1_MouseDown(double x, double y)
{
    m_dragging = true;
    x1->setText(QString::number(x));
    y1->setText(QString::number(y));
}

void Pre::Image1_MouseMove(double x, double y)
{
    if (!m_dragging)
        return;
    QRectF r = twipsRect(Image1);
    r.moveTo(r.left() + x - roundDown(parseNumber(x1->text())), r.top() + y - roundDown(parseNumber(y1->text())));
    placeTwips(Image1, r);
}

void Pre::Image1_MouseUp(double x, double y)
{
    setTwipsTop(Image1, twipsRect(Image1).top() + y - roundDown(parseNumber(y1->text())));
    setTwipsLeft(Image1, twipsRect(Image1).left() + x - roundDown(parseNumber(x1->text())));
    m_dragging = false;
}

void Pre::Command1_Click()
{
    close();
}

bool Pre::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1) {
        const auto at = [event](auto handler) {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            handler(pixelsToTwips(std::floor(p.x())), pixelsToTwips(std::floor(p.y())));
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            at([this](double x, double y) { Image1_MouseDown(x, y); });
            return true;
        case QEvent::MouseMove:
            at([this](double x, double y) { Image1_MouseMove(x, y); });
            return true;
        case QEvent::MouseButtonRelease:
            at([this](double x, double y) { Image1_MouseUp(x, y); });
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pictra
