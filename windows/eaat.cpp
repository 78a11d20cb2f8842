#include "windows/eaat.h"

#include "editor/colour.h"
#include "editor/editor.h"
#include "editor/fonts.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "extras/artwork.h"
#include "extras/design.h"
#include "tools/effects.h"
#include "windows/tooltarget.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace pictra {

namespace {
effects::Channels stored(const QLabel* r, const QLabel* g, const QLabel* b)
{
    return {roundWhole(parseNumber(r->text())), roundWhole(parseNumber(g->text())),
            roundWhole(parseNumber(b->text()))};
}
} // namespace

eaat::eaat(QWidget* parent)
    : ColourMixer({120, {360, 960, 1560}, QRectF(4560, 480, 2175, 615), QRectF(600, 2640, 1335, 375),
                   QRectF(2280, 2640, 1335, 375), QRectF(240, 3240, 1815, 615), QRectF(2160, 3240, 1815, 615)},
                  parent),
      Command5(makeButton("Command5", QStringLiteral("Mimic Oil paper"), QRectF(4440, 1320, 2415, 375))),
      Command3(makeButton("Command3", QStringLiteral("Apply Vertical Gradient"), QRectF(4440, 2880, 2415, 375))),
      Command4(makeButton("Command4", QStringLiteral("Apply Stripes"), QRectF(4440, 3480, 2415, 375))),
      // A one-pixel vertical line from 480 to 4440 twips.
      Line1(makeShape("Line1", QRectF(4200, 480, 15, 3960), SystemColour::ScrollBar))
{
    setObjectName(QStringLiteral("eaat"));
    setWindowTitle(QStringLiteral("Advanced Background"));
    setWindowIcon(applicationIcon());
    setFont(designFont(QStringLiteral("News Gothic MT"), 8.25));
    resize(twipsToPixel(7170), twipsToPixel(4515));
    // The start value of each effect's row counter.
    Command3->setProperty("tag", QStringLiteral("1"));
    Command4->setProperty("tag", QStringLiteral("0"));
    Command5->setProperty("tag", QStringLiteral("0"));

    connect(Command3, &QPushButton::clicked, this, &eaat::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &eaat::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &eaat::Command5_Click);
}

template <class Effect>
void eaat::apply(Effect&& effect)
{
    if (Editor* e = toolTarget()) {
        // The effect replaces the whole picture: keep it for undo first.
        e->takeUndoSnapshot();
        effect(e->surface);
    }
    close();
}

void eaat::Command3_Click()
{
    const auto c1 = stored(Label1, Label2, Label3);
    const auto c2 = stored(Label4, Label5, Label6);
    apply([&](Surface& s) { effects::verticalGradient(s, c1, c2); });
}

void eaat::Command4_Click()
{
    const auto c1 = stored(Label1, Label2, Label3);
    const auto c2 = stored(Label4, Label5, Label6);
    apply([&](Surface& s) { effects::stripes(s, c1, c2); });
}

void eaat::Command5_Click()
{
    apply([](Surface& s) { effects::oilPaper(s); });
}

} // namespace pictra
