#pragma once

#include "document/exportfile.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QSpinBox;

namespace pictra {

// Export's question for JPEG and WebP: the quality (0 to 100, 90 at
// first) and, for WebP, whether it is lossless (then no quality counts).
// From the keyboard: the quality field has the focus, Enter exports,
// Escape cancels; every control is named for screen readers.
class ExportQuality : public QDialog {
    Q_OBJECT
public:
    ExportQuality(QWidget* parent, const ExportFormat& format);

    // Asks modally; nothing when the user cancelled.
    static std::optional<ExportOptions> ask(QWidget* parent, const ExportFormat& format);
    ExportOptions options() const;

    QSpinBox* quality;
    QCheckBox* lossless; // nullptr unless the format offers it
};

} // namespace pictra
