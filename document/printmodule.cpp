// Printing's module: loaded by printPicture() on the first print, with Qt's
// print support and what it loads (CUPS and its dependencies), which a run
// that never prints does not need.
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace pictra {

namespace {

void warn(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Print"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("printError"));
    box.exec();
}

// CUPS's answer to the last request of this thread.
struct CupsAnswer {
    bool refused = false;
    QString reason;
};

CupsAnswer lastCupsAnswer()
{
    const bool refused = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
    return {refused, refused ? QString::fromLocal8Bit(cupsLastErrorString()) : QString()};
}

// The largest rectangle of the picture's proportions inside area, centred.
QRect fitted(QSize picture, const QRect& area)
{
    const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

bool print(QWidget* parent, const QImage& picture)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        warn(parent, QStringLiteral("There is no default printer. Set up a printer as the default and print again."));
        return false;
    }
    const QString name = info.printerName();

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setColorMode(QPrinter::Color);  // whatever the driver prefers
    printer.setDocName(QStringLiteral("Pictra picture"));

    QPainter painter;
    if (!painter.begin(&printer)) {
        warn(parent, QStringLiteral("The printer \"%1\" could not start the job.").arg(name));
        return false;
    }
    // Lossless: the PDF the job carries would otherwise take JPEG for busy pictures.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!picture.isNull())
        painter.drawImage(fitted(picture.size(), painter.viewport()), picture);
    const bool ended = painter.end();

    // The print engine hands the document to CUPS at the end and drops the
    // answer; CUPS keeps it as the thread's last error.
    const CupsAnswer answer = lastCupsAnswer();
    if (!ended || printer.printerState() == QPrinter::Error || answer.refused) {
        const QString reason = answer.refused ? answer.reason : QStringLiteral("the document could not be written.");
        warn(parent, QStringLiteral("The printer \"%1\" did not take the job: %2").arg(name, reason));
        return false;
    }
    return true;
}

} // namespace

} // namespace pictra

extern "C" Q_DECL_EXPORT bool pictra_print_picture(QWidget* parent, const QImage& picture)
{
    return pictra::print(parent, picture);
}
