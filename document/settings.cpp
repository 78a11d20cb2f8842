#include "document/settings.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pictra {

QString settingsFile()
{
    if (qEnvironmentVariableIsEmpty("HOME") && !QDir::isAbsolutePath(qEnvironmentVariable("XDG_CONFIG_HOME")))
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}

std::unique_ptr<QSettings> openSettings()
{
    QString file = settingsFile();
    if (file.isEmpty()) {
        // A folder of the process's own, gone when it ends.
        static const QTemporaryDir own;
        file = own.filePath(QStringLiteral("settings.ini"));
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace pictra
