#pragma once

#include <QFont>
#include <QString>

namespace pictra {

// The designs ask for fonts by their design names; this registers, once, which
// installed families stand in for them.
void installFontSubstitutions();

// A font by design name and point size (applies the substitutions first).
QFont designFont(const QString& family, double pointSize, bool bold = false, bool italic = false);

} // namespace pictra
