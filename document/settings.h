#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace pictra {

// The user's settings file, in the configuration folder the desktop names
// (XDG_CONFIG_HOME, or .config in the home folder); empty without either,
// where the toolkit would name a folder under the root folder. Read again
// at each call: every run and every window share what is in it.
QString settingsFile();

// The settings in that file, or, without one, settings this process keeps
// for itself while it runs.
std::unique_ptr<QSettings> openSettings();

} // namespace pictra
