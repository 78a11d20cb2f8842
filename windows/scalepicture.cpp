#include "windows/scalepicture.h"

#include "document/picturefile.h"
#include "editor/errors.h"
#include "extras/errortrap.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

namespace pictra {

namespace {
constexpr qint64 MostSide = MaxPictureSide;

int clampSide(qint64 side)
{
    return int(std::clamp<qint64>(side, 1, MostSide));
}

// side * num / den rounded half up, in whole numbers: the limits below
// must agree exactly with what the fields compute.
qint64 times(qint64 side, qint64 num, qint64 den)
{
    return (2 * side * num + den) / (2 * den);
}

// The largest side whose partner, side * num / den, stays within the limit.
int mostFollowed(qint64 num, qint64 den)
{
    return clampSide(((2 * MostSide + 1) * den - 1) / (2 * num));
}

// Hundredths of a percent, the percent field's steps.
qint64 hundredths(double percent)
{
    return qRound64(percent * 100);
}

// A percentage without the zeros a whole number does not need: "100", "33.5".
class PercentBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QString textFromValue(double value) const override
    {
        QString text = QDoubleSpinBox::textFromValue(value);
        const QString point = locale().decimalPoint();
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(point.size());
        }
        return text;
    }
};

QSpinBox* sideBox(QWidget* parent, const char* name, const QString& accessibleName, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, MaxPictureSide);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" pixels"));
    box->setAccessibleName(accessibleName);
    box->setAccessibleDescription(QStringLiteral("In pixels, from 1 to %1").arg(MaxPictureSide));
    return box;
}
} // namespace

ScalePicture::ScalePicture(QWidget* parent, QSize current)
    : QDialog(parent)
    , percentBox(new PercentBox(this))
    , widthBox(sideBox(this, "width", QStringLiteral("Width"), std::max(1, current.width())))
    , heightBox(sideBox(this, "height", QStringLiteral("Height"), std::max(1, current.height())))
    , keepAspect(new QCheckBox(QStringLiteral("&Keep aspect ratio"), this))
    , smoothEdges(new QRadioButton(QStringLiteral("&Smooth edges"), this))
    , hardEdges(new QRadioButton(QStringLiteral("&Hard edges"), this))
    , m_current(current.expandedTo(QSize(1, 1)))
{
    setObjectName(QStringLiteral("scalePicture"));
    setWindowTitle(QStringLiteral("Scale"));
    setAccessibleName(windowTitle());
    auto* form = new QFormLayout(this);

    percentBox->setObjectName(QStringLiteral("percent"));
    percentBox->setDecimals(2);
    // As far as the longer side may grow.
    const qint64 longer = std::max(m_current.width(), m_current.height());
    percentBox->setRange(0.01, std::max(0.01, double(MostSide * 10000 / longer) / 100));
    percentBox->setValue(100);
    percentBox->setAccessibleName(QStringLiteral("Percent"));
    percentBox->setAccessibleDescription(QStringLiteral("Of the picture's size; sets the width and the height"));
    form->addRow(QStringLiteral("&Percent:"), percentBox);
    form->addRow(QStringLiteral("&Width:"), widthBox);
    form->addRow(QStringLiteral("H&eight:"), heightBox);

    keepAspect->setObjectName(QStringLiteral("keepAspect"));
    keepAspect->setChecked(true);
    keepAspect->setAccessibleName(QStringLiteral("Keep aspect ratio"));
    keepAspect->setAccessibleDescription(QStringLiteral("A new width sets the height, and the other way round"));
    form->addRow(keepAspect);
    smoothEdges->setObjectName(QStringLiteral("smoothEdges"));
    smoothEdges->setChecked(true);
    smoothEdges->setAccessibleName(QStringLiteral("Smooth edges"));
    smoothEdges->setAccessibleDescription(QStringLiteral("Each pixel the mean of the pixels it covers"));
    hardEdges->setObjectName(QStringLiteral("hardEdges"));
    hardEdges->setAccessibleName(QStringLiteral("Hard edges"));
    hardEdges->setAccessibleDescription(QStringLiteral("Each pixel one of the picture's own"));
    form->addRow(smoothEdges);
    form->addRow(hardEdges);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("&Ok"));
    ok->setAccessibleName(QStringLiteral("Ok"));
    ok->setDefault(true);
    cancel->setText(QStringLiteral("&Cancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ScalePicture::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    limitSides();
    connect(percentBox, &QDoubleSpinBox::valueChanged, this, &ScalePicture::percentChanged);
    connect(widthBox, &QSpinBox::valueChanged, this,
            [this](int width) { sideChanged(width, m_current.width(), heightBox, m_current.height()); });
    connect(heightBox, &QSpinBox::valueChanged, this,
            [this](int height) { sideChanged(height, m_current.height(), widthBox, m_current.width()); });
    connect(keepAspect, &QCheckBox::toggled, this, &ScalePicture::aspectToggled);

    percentBox->setFocus();
    percentBox->selectAll();
}

ScaleChoice ScalePicture::choice() const
{
    return {QSize(widthBox->value(), heightBox->value()), smoothEdges->isChecked()};
}

void ScalePicture::accept()
{
    const QSize size = choice().size;
    try {
        checkPictureFits(size, QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
    } catch (const AppError& error) {
        // The question stays with the sizes as typed.
        showErrorTrap(this, error);
        return;
    }
    QDialog::accept();
}

void ScalePicture::percentChanged(double percent)
{
    const qint64 steps = hundredths(percent);
    const QSignalBlocker width(widthBox);
    const QSignalBlocker height(heightBox);
    widthBox->setValue(clampSide(times(m_current.width(), steps, 10000)));
    heightBox->setValue(clampSide(times(m_current.height(), steps, 10000)));
}

void ScalePicture::sideChanged(int side, int was, QSpinBox* other, int otherWas)
{
    if (!keepAspect->isChecked())
        return;
    const QSignalBlocker blockOther(other);
    const QSignalBlocker blockPercent(percentBox);
    other->setValue(clampSide(times(side, otherWas, was)));
    percentBox->setValue(double(side) * 100 / was);
}

void ScalePicture::aspectToggled(bool keep)
{
    limitSides();
    // Kept again: the height follows the width as it stands.
    if (keep)
        sideChanged(widthBox->value(), m_current.width(), heightBox, m_current.height());
}

void ScalePicture::limitSides()
{
    const QSignalBlocker width(widthBox);
    const QSignalBlocker height(heightBox);
    if (keepAspect->isChecked()) {
        widthBox->setMaximum(mostFollowed(m_current.height(), m_current.width()));
        heightBox->setMaximum(mostFollowed(m_current.width(), m_current.height()));
    } else {
        widthBox->setMaximum(MaxPictureSide);
        heightBox->setMaximum(MaxPictureSide);
    }
}

std::optional<ScaleChoice> ScalePicture::ask(QWidget* parent, QSize current)
{
    ScalePicture dialog(parent, current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace pictra
