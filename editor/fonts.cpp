#include "editor/fonts.h"

#include <QStringList>
#include <mutex>

namespace pictra {

void installFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Condensed sans-serif faces from the packages the setup script installs.
        QFont::insertSubstitutions(QStringLiteral("News Gothic MT"),
                                   QStringList() << QStringLiteral("Liberation Sans Narrow")
                                                 << QStringLiteral("DejaVu Sans Condensed")
                                                 << QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans"));
        // Only the stop glyph is needed; DejaVu Sans has U+25A0.
        QFont::insertSubstitution(QStringLiteral("Wingdings"), QStringLiteral("DejaVu Sans"));
    });
}

QFont designFont(const QString& family, double pointSize, bool bold, bool italic)
{
    installFontSubstitutions();
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace pictra
