#include "windows/adv.h"

#include "editor/fonts.h"
#include "editor/numbers.h"
#include "extras/artwork.h"
#include "extras/design.h"
#include "windows/tooltarget.h"

#include <QLabel>
#include <QPushButton>

namespace pictra {

Adv::Adv(QWidget* parent)
    : ColourMixer({240, {600, 1200, 1800}, QRectF(1320, 3960, 1815, 615), QRectF(720, 2400, 1335, 375),
                   QRectF(2400, 2400, 1335, 375), QRectF(360, 3000, 1815, 615), QRectF(2280, 3000, 1815, 615)},
                  parent),
      Command3(makeButton("Command3", QStringLiteral("Ok"), QRectF(1560, 4800, 1335, 375)))
{
    setObjectName(QStringLiteral("Adv"));
    setWindowTitle(QStringLiteral("Advanced Circle Tool"));
    setWindowIcon(applicationIcon());
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    resize(twipsToPixel(4485), twipsToPixel(5685));
    connect(Command3, &QPushButton::clicked, this, &Adv::Command3_Click);
}

DiscColours Adv::colours() const
{
    DiscColours c;
    const QLabel* rim[] = {Label1, Label2, Label3};
    const QLabel* centre[] = {Label4, Label5, Label6};
    for (int k = 0; k < 3; ++k) {
        c.colour1[k] = parseNumber(rim[k]->text());
        c.colour2[k] = parseNumber(centre[k]->text());
    }
    return c;
}

void Adv::Command3_Click()
{
    selectTool(5);
    hide();
}

} // namespace pictra
