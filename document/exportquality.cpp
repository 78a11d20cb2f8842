#include "document/exportquality.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace pictra {

ExportQuality::ExportQuality(QWidget* parent, const ExportFormat& format)
    : QDialog(parent), quality(new QSpinBox(this)), lossless(nullptr)
{
    setObjectName(QStringLiteral("exportQuality"));
    setWindowTitle(QStringLiteral("Export %1").arg(format.name));
    setAccessibleName(windowTitle());
    auto* form = new QFormLayout(this);
    quality->setObjectName(QStringLiteral("quality"));
    quality->setRange(0, 100);
    quality->setValue(ExportOptions{}.quality);
    quality->setAccessibleName(QStringLiteral("Quality"));
    quality->setAccessibleDescription(QStringLiteral("From 0, the smallest file, to 100, the closest to the picture"));
    form->addRow(QStringLiteral("&Quality:"), quality);
    if (format.offersLossless) {
        lossless = new QCheckBox(QStringLiteral("&Lossless"), this);
        lossless->setObjectName(QStringLiteral("lossless"));
        lossless->setAccessibleName(QStringLiteral("Lossless"));
        lossless->setAccessibleDescription(QStringLiteral("Every pixel exactly as drawn; the quality does not count"));
        form->addRow(lossless);
        connect(lossless, &QCheckBox::toggled, quality, &QWidget::setDisabled);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("Export"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    quality->setFocus();
    quality->selectAll();
}

ExportOptions ExportQuality::options() const
{
    return {quality->value(), lossless && lossless->isChecked()};
}

std::optional<ExportOptions> ExportQuality::ask(QWidget* parent, const ExportFormat& format)
{
    ExportQuality dialog(parent, format);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

} // namespace pictra
