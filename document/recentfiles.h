#pragma once

#include <QString>
#include <QStringList>

namespace pictra {

// The pictures last opened, saved or exported, newest first and at most
// MaxRecent of them, in the user's settings (settings.h): every run sees
// the list the others left.
namespace recent {

inline constexpr int MaxRecent = 10;

QStringList files();
// Puts the file first (by its absolute path), once, dropping the oldest past MaxRecent.
void add(const QString& path);
void remove(const QString& path);
void clear();

} // namespace recent
} // namespace pictra
