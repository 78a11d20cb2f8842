#pragma once

#include "editor/errors.h"

#include "editor/twips.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A temporary folder of the run's own becomes the current folder (and, for a
// run that clicks about in file dialogs, the home folder too), and another
// one holds the settings; both are removed at the end: nothing a test or a
// dialog makes lands where the run was started or in the user's settings.
class OwnWorkFolder {
public:
    explicit OwnWorkFolder(bool asHome = false)
    {
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            qFatal("no temporary work folder");
        if (asHome)
            qputenv("HOME", QFile::encodeName(m_dir.path()));
        // Settings (the recent list, Export's folder, Qt's own) go to a
        // folder of the run's own beside it, so that tests see what lands in it.
        if (!m_config.isValid())
            qFatal("no temporary settings folder");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
};

// A file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The picture as a file of the format would hold it.
inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Writes the bytes as the whole file; false when it cannot.
inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A named pipe. Its writer comes once a reader opens it, so a reader that
// waits for one reads nothing instead of hanging the test.
class Fifo {
public:
    explicit Fifo(const QString& path) : m_path(QFile::encodeName(path))
    {
        EXPECT_EQ(::mkfifo(m_path.constData(), 0600), 0);
        m_writer = std::thread([this] {
            const int fd = ::open(m_path.constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~Fifo()
    {
        // Releases the writer if nobody opened the pipe.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
    }

private:
    QByteArray m_path;
    std::thread m_writer;
};

// The error number a call fails with, 0 when it does not fail.
template <class F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const pictra::AppError& e) {
        return e.number();
    }
    return 0;
}

// Pixels that are not white.
inline int paintedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// Text as a plain painter renders it on white, unsmoothed at 96 dpi, with its
// top-left corner at topLeft: what a stamp in that font must look like.
inline QImage renderedText(QSize size, const QString& text, QFont font, QRgb colour, QPoint topLeft)
{
    QImage img(size, QImage::Format_RGB32);
    img.setDotsPerMeterX(pictra::DotsPerMetre);
    img.setDotsPerMeterY(pictra::DotsPerMetre);
    img.fill(Qt::white);
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(QColor::fromRgb(colour));
    p.drawText(topLeft + QPoint(0, QFontMetrics(font, &img).ascent()), text);
    return img;
}
