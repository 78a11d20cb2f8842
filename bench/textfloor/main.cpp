// The text floor: the side-by-side benchmark's minimal scribble canvas plus
// what any paint program with a menu bar and a typed brush size shows before
// its first frame: a menu bar and one text field, in the faces Pictra's
// designs resolve to. Started the same way as Pictra, it separates what
// showing text costs (the font configuration, the font database, the faces)
// from what Pictra itself adds.
#include "editor/fonts.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class Canvas : public QWidget {
public:
    Canvas() { setAttribute(Qt::WA_StaticContents); }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) {
            m_last = e->position().toPoint();
            m_drawing = true;
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if ((e->buttons() & Qt::LeftButton) && m_drawing)
            lineTo(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_drawing) {
            lineTo(e->position().toPoint());
            m_drawing = false;
        }
    }
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.drawImage(e->rect(), m_image, e->rect());
    }
    void resizeEvent(QResizeEvent* e) override
    {
        if (width() > m_image.width() || height() > m_image.height()) {
            QImage grown(qMax(width(), m_image.width()), qMax(height(), m_image.height()), QImage::Format_RGB32);
            grown.fill(Qt::white);
            QPainter p(&grown);
            p.drawImage(QPoint(0, 0), m_image);
            p.end();
            m_image = grown;
            update();
        }
        QWidget::resizeEvent(e);
    }

private:
    void lineTo(const QPoint& to)
    {
        QPainter p(&m_image);
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(m_last, to);
        update(QRect(m_last, to).normalized().adjusted(-2, -2, 2, 2));
        m_last = to;
    }

    QImage m_image;
    QPoint m_last;
    bool m_drawing = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Text floor"));
    window.setFont(pictra::designFont(QStringLiteral("News Gothic MT"), 8.25));
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.menuBar()->addMenu(QStringLiteral("Edit"));
    QWidget central;
    QVBoxLayout layout(&central);
    layout.setContentsMargins(0, 0, 0, 0);
    layout.setSpacing(0);
    QLineEdit size(QStringLiteral("100"));
    size.setFont(pictra::designFont(QStringLiteral("News Gothic MT"), 9.75));
    Canvas canvas;
    layout.addWidget(&size);
    layout.addWidget(&canvas, 1);
    window.setCentralWidget(&central);
    window.showMaximized();
    return app.exec();
}
