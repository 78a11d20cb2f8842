#include "windows/frmoptions1.h"

#include "windows/tooltarget.h"

#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/windows.h"
#include "editor/fonts.h"
#include "extras/artwork.h"

namespace pictra {

namespace {
ClickLabel* entry(QWidget* parent, const char* name, const QString& text, double top, double width, double height)
{
    auto* l = new ClickLabel(parent, text);
    l->setObjectName(QLatin1String(name));
    l->setTransparent(true);
    l->setForeColor(SystemColour::MenuText);
    l->setFont(designFont(QStringLiteral("News Gothic MT"), 11.25));
    placeTwips(l, 120, top, width, height);
    // Tab or the arrow keys walk the list; Enter or Space chooses.
    l->setButton(true);
    l->setKeyGroup(1, false);
    return l;
}
} // namespace

frmOptions1::frmOptions1(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOptions1"));
    setWindowTitle(QStringLiteral("Tools"));
    setWindowIcon(applicationIcon());
    setFont(designFont(QStringLiteral("News Gothic MT"), 14.25));
    QPalette p = palette();
    p.setColor(QPalette::Window, SystemColour::MenuBar.toQColor());
    setPalette(p);
    setAutoFillBackground(true);

    // Top to bottom as they stand; not in the order of the tool numbers.
    Label6 = entry(this, "Label6", QStringLiteral("Water Color"), 120, 1815, 495);
    Label6->setForeColor(Colour::rgb(0, 0, 0));
    Label2 = entry(this, "Label2", QStringLiteral("Brush"), 480, 1215, 495);
    Label3 = entry(this, "Label3", QStringLiteral("Line"), 840, 1215, 495);
    Label4 = entry(this, "Label4", QStringLiteral("Ray lines"), 1200, 1215, 495);
    Label5 = entry(this, "Label5", QStringLiteral("Circles"), 1560, 1215, 255);
    Label1 = entry(this, "Label1", QStringLiteral("Color Picker"), 1920, 1815, 495);
    Label7 = entry(this, "Label7", QStringLiteral("Marker"), 2280, 1815, 495);
    Label8 = entry(this, "Label8", QStringLiteral("Eraser"), 2640, 1815, 495);
    Label9 = entry(this, "Label9", QStringLiteral("Sketch Pen"), 3000, 1695, 495);
    // Added below the nine, one step apart as they are; the window grows down.
    Label10 = entry(this, "Label10", QStringLiteral("Fill"), 3360, 1215, 495);
    Label11 = entry(this, "Label11", QStringLiteral("Select"), 3720, 1215, 495);

    connect(Label1, &ClickLabel::clicked, this, &frmOptions1::Label1_Click);
    connect(Label2, &ClickLabel::clicked, this, &frmOptions1::Label2_Click);
    connect(Label3, &ClickLabel::clicked, this, &frmOptions1::Label3_Click);
    connect(Label4, &ClickLabel::clicked, this, &frmOptions1::Label4_Click);
    connect(Label5, &ClickLabel::clicked, this, &frmOptions1::Label5_Click);
    connect(Label6, &ClickLabel::clicked, this, &frmOptions1::Label6_Click);
    connect(Label7, &ClickLabel::clicked, this, &frmOptions1::Label7_Click);
    connect(Label8, &ClickLabel::clicked, this, &frmOptions1::Label8_Click);
    connect(Label9, &ClickLabel::clicked, this, &frmOptions1::Label9_Click);
    connect(Label10, &ClickLabel::clicked, this, &frmOptions1::Label10_Click);
    connect(Label11, &ClickLabel::clicked, this, &frmOptions1::Label11_Click);

    // A fixed dialog whose client area opens at a fixed place on the screen,
    // with the same margin below the last entry as the nine had.
    const QRect client(twipsToPixel(17910), twipsToPixel(1155), twipsToPixel(2520), twipsToPixel(4140));
    setGeometry(client);
    setFixedSize(client.size());
    windows::keepOffTaskbar(this);
}

void frmOptions1::choose(int tool)
{
    selectTool(tool);
    hide();
}

} // namespace pictra
