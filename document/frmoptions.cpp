/*
 * Builds the Options tool window: a heading, Width and Height captions beside two fields, and an
 * Apply label that acts as a button. Form_Load fills the fields from the surface of the editor
 * that toolTarget returns. Apply parses both texts and rounds them down, checks them against fixed
 * bounds, then sets the surface's width and height and unloads the window.
 */
#include "document/frmoptions.h"

#include "extras/errortrap.h"
#include "extras/windows.h"
#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/fonts.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "extras/artwork.h"
#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/flatfield.h"
#include "windows/tooltarget.h"

#include <QApplication>

namespace pictra {

namespace {
const QString NewsGothic = QStringLiteral("News Gothic MT");

// One caption style for Width, Height and Apply: a transparent label in the dialog's font and
// colour, placed in twips.
ClickLabel* caption(QWidget* parent, const char* name, const QString& text, const QRectF& place)
{
    auto* l = new ClickLabel(parent, text);
    l->setObjectName(QLatin1String(name));
    l->setTransparent(true);
    l->setForeColor(SystemColour::ButtonFace);
    l->setFont(designFont(NewsGothic, 12));
    placeTwips(l, place);
    return l;
}

// Both fields share left edge, width, height, colours and font; only their top differs.
FlatField* field(QWidget* parent, const char* name, double top)
{
    auto* f = new FlatField(QString(), parent);
    f->setObjectName(QLatin1String(name));
    f->setBackColor(SystemColour::MenuText);
    f->setForeColor(SystemColour::ButtonFace);
    f->setFont(designFont(NewsGothic, 9.75));
    placeTwips(f, 3000, top, 2655, 375);
    return f;
}

// Inclusive bounds, in the fields' own units, for the values after rounding down.
constexpr double MinSide = 250;
constexpr double MaxWidth = 18735;
constexpr double MaxHeight = 10215;
} // namespace

frmOptions::frmOptions(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowIcon(applicationIcon());
    QPalette p = palette();
    p.setColor(QPalette::Window, SystemColour::ButtonText.toQColor());
    setPalette(p);
    setAutoFillBackground(true);
    setFixedClientTwips(this, 6150, 2820);

    Label1 = new ClickLabel(this, QStringLiteral("Change Dimensions"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBackColor(SystemColour::ButtonText);
    Label1->setForeColor(SystemColour::ButtonFace);
    Label1->setFont(designFont(NewsGothic, 21.75));
    placeTwips(Label1, 240, 240, 5535, 735);
    Label2 = caption(this, "Label2", QStringLiteral("Width"), QRectF(480, 1200, 3375, 495));
    Label3 = caption(this, "Label3", QStringLiteral("Height"), QRectF(480, 1680, 3375, 495));
    Text1 = field(this, "Text1", 1200);
    Text2 = field(this, "Text2", 1800);
    Label4 = caption(this, "Label4", QStringLiteral("Apply"), QRectF(3960, 2400, 1455, 375));
    connect(Label4, &ClickLabel::clicked, this, &frmOptions::Label4_Click);
    // Each field is named for screen readers by the caption beside it.
    Text1->setAccessibleName(Label2->text());
    Text2->setAccessibleName(Label3->text());
    Label4->setButton(true);
    windows::enterClicks(Label4, {Text1, Text2});

    // The fields are filled before the window is centred and shown.
    Form_Load();
    centreOnScreen(this);
}

void frmOptions::Form_Load()
{
    const Editor* editor = toolTarget();
    // With no editor to act on, the fields stay empty.
    if (!editor)
        return;
    // Fixed notation with no decimals, so the field never shows an exponent or a fraction.
    Text1->setText(QString::number(roundDown(editor->surface.width()), 'f', 0));
    Text2->setText(QString::number(roundDown(editor->surface.height()), 'f', 0));
}

void frmOptions::Label4_Click()
{
    double width = 0;
    double height = 0;
    try {
        width = roundDown(parseNumber(Text1->text()));
        height = roundDown(parseNumber(Text2->text()));
    } catch (const AppError& error) {
        // Nothing unchecked reaches the surface: the box once, then the
        // window stays with the texts as typed.
        showErrorTrap(this, error);
        return;
    }
    // Written as a negation so that a NaN also fails, because every comparison with NaN is false;
    // the window stays open with the texts as typed.
    if (!(width >= MinSide && width <= MaxWidth && height >= MinSide && height <= MaxHeight)) {
        QApplication::beep();
        return;
    }
    if (Editor* editor = toolTarget()) {
        // Width and height are set separately: a width that fails still lets the height be tried,
        // and each failure shows its own box.
        try {
            editor->surface.setWidth(width);
        } catch (const AppError& error) {
            showErrorTrap(this, error);
        }
        try {
            editor->surface.setHeight(height);
        } catch (const AppError& error) {
            showErrorTrap(this, error);
        }
    }
    // Reached after any attempt to set the size, even a failed one, and also when there is no
    // editor.
    windows::unload<frmOptions>();
}

} // namespace pictra
