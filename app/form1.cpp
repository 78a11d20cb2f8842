#include "app/form1.h"

#include "colour/brushpanel.h"
#include "colour/custom.h"
#include "colour/palette.h"
#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/flatfield.h"
#include "extras/windows.h"
#include "document/clipboard.h"
#include "document/filecommands.h"
#include "document/form3.h"
#include "document/frmoptions.h"
#include "document/old.h"
#include "document/pastecommand.h"
#include "document/printing.h"
#include "document/recentmenu.h"
#include "document/recovery.h"
#include "document/settings.h"
#include "editor/errors.h"
#include "editor/fonts.h"
#include "editor/numbers.h"
#include "editor/picdraw.h"
#include "editor/twips.h"
#include "extras/about.h"
#include "extras/errortrap.h"
#include "extras/artwork.h"
#include "extras/player.h"
#include "history/undoring.h"
#include "tools/tool.h"
#include "windows/adv.h"
#include "windows/eaat.h"
#include "windows/frmoptions1.h"
#include "windows/pre.h"
#include "windows/sintheeta.h"
#include "windows/tooltarget.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <utility>

namespace pictra {

namespace {
const QString NewsGothic = QStringLiteral("News Gothic MT");

FlatField* makeField(QWidget* parent, const char* name, const QString& text, double left)
{
    auto* f = new FlatField(text, parent);
    f->setObjectName(QLatin1String(name));
    f->setFont(designFont(NewsGothic, 9.75));
    f->setBackColor(SystemColour::MenuBar);
    f->setForeColor(SystemColour::Desktop);
    placeTwips(f, left, 120, 735, 375);
    return f;
}

ClickLabel* makeCaption(QWidget* parent, const char* name, const QString& text, double left, double width)
{
    auto* l = new ClickLabel(parent, text);
    l->setObjectName(QLatin1String(name));
    l->setTransparent(true);
    l->setForeColor(SystemColour::Desktop);
    l->setFont(designFont(NewsGothic, 9.75));
    placeTwips(l, left, 120, width, 375);
    return l;
}

const QString ToleranceKey = QStringLiteral("fill/tolerance");

ClickLabel* makeSwatch(QWidget* parent, const QString& name, Colour colour, const QRectF& place)
{
    auto* l = new ClickLabel(parent);
    l->setObjectName(name);
    l->setBackColor(colour);
    placeTwips(l, place);
    return l;
}

// "<<<" and ">>>" at their design places.
const QRectF StretchLeftPlace(18840, 11160, 615, 255);
const QRectF StretchRightPlace(19560, 11160, 615, 255);

ClickLabel* makeStretchLabel(QWidget* parent, const char* name, const QString& text, const QRectF& place,
                             const QString& tip)
{
    auto* l = new ClickLabel(parent, text);
    l->setObjectName(QLatin1String(name));
    l->setTransparent(true);
    l->setForeColor(SystemColour::ButtonFace);
    l->setFont(designFont(NewsGothic, 12, true));
    l->setToolTip(tip);
    placeTwips(l, place);
    return l;
}

QSlider* makeSlider(QWidget* parent, const char* name, Qt::Orientation orientation, const QRectF& place, int max)
{
    auto* s = new QSlider(orientation, parent);
    s->setObjectName(QLatin1String(name));
    s->setTickPosition(QSlider::NoTicks);
    s->setRange(0, max);
    s->setValue(max);
    s->setSingleStep(1);
    s->setPageStep(5);
    placeTwips(s, place);
    return s;
}

// The palette: index, colour, row (1..18) and column (1 or 2), and the
// plain name a screen reader says.
struct PaletteSwatch {
    int index;
    int r, g, b;
    int row, column;
    const char* name;
};

constexpr PaletteSwatch Palette[] = {
    {3, 64, 0, 0, 1, 1, "Very dark red"},         {2, 128, 0, 0, 1, 2, "Dark red"},
    {1, 192, 0, 0, 2, 1, "Medium red"},           {0, 255, 0, 0, 2, 2, "Red"},
    {4, 255, 128, 128, 3, 1, "Light red"},        {5, 255, 192, 128, 3, 2, "Light orange"},
    {7, 192, 64, 0, 4, 1, "Dark orange"},         {6, 255, 128, 0, 4, 2, "Orange"},
    {8, 255, 255, 0, 5, 1, "Yellow"},             {9, 192, 192, 0, 5, 2, "Dark yellow"},
    {10, 255, 255, 128, 6, 1, "Light yellow"},    {11, 128, 128, 0, 6, 2, "Olive"},
    {12, 128, 255, 128, 7, 1, "Light green"},     {13, 0, 192, 0, 7, 2, "Green"},
    {14, 0, 128, 0, 8, 1, "Dark green"},          {15, 0, 64, 0, 8, 2, "Very dark green"},
    {18, 0, 128, 128, 9, 1, "Teal"},              {16, 0, 64, 64, 9, 2, "Dark teal"},
    {19, 0, 255, 255, 10, 1, "Cyan"},             {17, 0, 192, 192, 10, 2, "Dark cyan"},
    {21, 192, 192, 255, 11, 1, "Very light blue"}, {23, 128, 128, 255, 11, 2, "Light blue"},
    {24, 0, 0, 255, 12, 1, "Blue"},               {25, 0, 0, 192, 12, 2, "Medium blue"},
    {26, 0, 0, 64, 13, 1, "Very dark blue"},      {27, 0, 0, 128, 13, 2, "Dark blue"},
    {29, 128, 0, 128, 14, 1, "Purple"},           {28, 64, 0, 64, 14, 2, "Dark purple"},
    {32, 255, 0, 255, 15, 1, "Magenta"},          {30, 255, 128, 255, 15, 2, "Light magenta"},
    {34, 255, 255, 255, 16, 1, "White"},          {33, 255, 192, 255, 16, 2, "Pale pink"},
    {38, 128, 128, 128, 17, 1, "Grey"},           {35, 192, 192, 192, 17, 2, "Light grey"},
    {36, 0, 0, 0, 18, 1, "Black"},                {37, 64, 64, 64, 18, 2, "Dark grey"},
};

// A swatch that acts: a button named for what it holds, its colour in its description.
void makeColourButton(ClickLabel* l, const QString& name)
{
    l->setButton(true);
    l->setDescribesColour(true);
    l->setAccessibleName(name);
}

// One step of the layout rule: a step the platform refuses is skipped.
template <class Step>
void guarded(Step&& step)
{
    try {
        step();
    } catch (const AppError&) {
    }
}
} // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent),
      picDraw(nullptr),
      m_client(new ClickLabel(this)),
      m_files(nullptr),
      m_editor((picDraw = new PicDraw(m_client))->surface(), files()),
      m_pointer(m_editor)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pictra"));
    setWindowIcon(applicationIcon());
    setFont(designFont(NewsGothic, 8.25));
    setCentralWidget(m_client);
    // Clicks that reach the window's own background.
    m_client->setBackColor(SystemColour::MenuBar);
    connect(m_client, &ClickLabel::clicked, this, &Form1::Form_Click);
    connect(m_client, &ClickLabel::doubleClicked, this, &Form1::Form_DblClick);

    // The stretch labels lie under the surface where the two overlap.
    Label5 = makeStretchLabel(m_client, "Label5", QStringLiteral("<<<"), StretchLeftPlace, QStringLiteral("Strech Left"));
    Label6 = makeStretchLabel(m_client, "Label6", QStringLiteral(">>>"), StretchRightPlace, QStringLiteral("Strech Right"));
    connect(Label5, &ClickLabel::clicked, this, &Form1::Label5_Click);
    connect(Label6, &ClickLabel::clicked, this, &Form1::Label6_Click);
    for (ClickLabel* l : {Label5, Label6})
        l->setButton(true);
    Label5->setAccessibleName(QStringLiteral("Narrow the surface"));
    Label6->setAccessibleName(QStringLiteral("Widen the surface"));
    m_client->installEventFilter(this); // places them when the client area changes

    // Its left and top never change; its size is the surface's.
    placeTwips(picDraw, 1440, 600, m_editor.surface.width(), m_editor.surface.height());
    picDraw->setPointerInput(&m_pointer);
    picDraw->setSelection(&m_editor.selection);
    picDraw->setAccessibleName(QStringLiteral("Drawing"));
    // The context-menu key over the surface opens the tool chooser, as the right button does.
    picDraw->installEventFilter(this);
    connect(picDraw, &PicDraw::pointerHandled, this, &Form1::syncFromState);
    // Open, Paste and a restore bring a picture grown to the room and shown whole.
    m_editor.roomSource = [this] { return picDraw->view().room(); };
    m_editor.pictureBrought = [this] { picDraw->view().showWhole(); };

    Slider1 = makeSlider(m_client, "Slider1", Qt::Horizontal, QRectF(1440, 9960, 18615, 255), 18615);
    Slider2 = makeSlider(m_client, "Slider2", Qt::Vertical, QRectF(20040, 600, 255, 9615), 9495);
    // Its value grows downwards: at the maximum the thumb sits at the bottom.
    Slider2->setInvertedAppearance(true);
    Slider2->setInvertedControls(true);
    Slider1->setAccessibleName(QStringLiteral("Surface width"));
    Slider2->setAccessibleName(QStringLiteral("Surface height"));
    connect(Slider1, &QSlider::valueChanged, this, &Form1::Slider1_Change);
    connect(Slider2, &QSlider::valueChanged, this, &Form1::Slider2_Change);

    redo = makeSwatch(m_client, QStringLiteral("redo"), m_editor.state.redo, QRectF(1440, 120, 495, 375));
    const Colour custom = Colour::rgb(0, 0, 192);
    Label1 = makeSwatch(m_client, QStringLiteral("Label1"), custom, QRectF(5160, 120, 1575, 375));
    pallet = makeSwatch(m_client, QStringLiteral("pallet"), custom, QRectF(6720, 120, 1575, 375));
    Label2 = makeSwatch(m_client, QStringLiteral("Label2"), custom, QRectF(8280, 120, 1575, 375));
    for (ClickLabel* l : {Label1, pallet, Label2}) {
        l->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
        l->hide();
    }
    makeColourButton(redo, QStringLiteral("Picked colour"));
    makeColourButton(Label1, QStringLiteral("Darker shade"));
    makeColourButton(pallet, QStringLiteral("Custom colour"));
    makeColourButton(Label2, QStringLiteral("Lighter shade"));

    Label3 = makeCaption(m_client, "Label3", QStringLiteral("Transparency"), 13920, 1335);
    Text1 = makeField(m_client, "Text1", m_editor.state.Text1, 15240);
    Label9 = makeCaption(m_client, "Label9", QStringLiteral("Size"), 16560, 615);
    sizer = makeField(m_client, "sizer", m_editor.state.sizer, 17280);
    Label10 = makeCaption(m_client, "Label10", QStringLiteral("Angle"), 18480, 615);
    oris = makeField(m_client, "oris", m_editor.state.oris, 19320);
    // The captions stay text; their fields carry their names.
    zoomLabel = makeCaption(m_client, "zoomLabel", QStringLiteral("100 %"), 12000, 975);
    zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomLabel->hide();
    Text1->setAccessibleName(Label3->text());
    sizer->setAccessibleName(Label9->text());
    oris->setAccessibleName(Label10->text());
    // The window's shortcuts win over the fields' own editing keys.
    for (FlatField* field : {Text1, sizer, oris})
        field->installEventFilter(this);
    m_brushPanel = new BrushPanel(m_editor.state, Text1, sizer, oris, this);
    // The fill's tolerance shows while the fill is the tool; the user's
    // last one comes back in the next run.
    Label11 = makeCaption(m_client, "Label11", QStringLiteral("Tolerance"), 9960, 1035);
    m_editor.state.tolerance = openSettings()->value(ToleranceKey, m_editor.state.tolerance).toString();
    tolerance = makeField(m_client, "tolerance", m_editor.state.tolerance, 11040);
    tolerance->setAccessibleName(QStringLiteral("Fill tolerance (percent)"));
    tolerance->installEventFilter(this);
    connect(tolerance, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_editor.state.tolerance = t;
        openSettings()->setValue(ToleranceKey, t);
    });
    m_editor.toolChosen = [this] { showToolSettings(); };
    showToolSettings();

    Image2 = new ClickLabel(m_client);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setTransparent(true);
    placeTwips(Image2, 240, 360, 855, 255);
    // Made at the size it shows: no big picture to make and stretch at every paint.
    Image2->setPicture(rainbowStrip(Image2->size()));
    connect(Image2, &ClickLabel::clicked, this, &Form1::Image2_Click);
    Image2->setButton(true);
    Image2->setAccessibleName(QStringLiteral("Custom Colours"));

    for (const PaletteSwatch& s : Palette) {
        const QRectF place(s.column == 1 ? 240 : 720, 720 + 480 * (s.row - 1), 375, 375);
        ClickLabel* l = makeSwatch(m_client, QStringLiteral("lblColor(%1)").arg(s.index), Colour::rgb(s.r, s.g, s.b),
                                   place);
        l->setBordered(s.index == 36);
        makeColourButton(l, QLatin1String(s.name));
        l->setKeyGroup(1, true);
        m_lblColor[std::size_t(s.index)] = l;
    }

    // selet stands in front of back; back shows above and to the right.
    back = makeSwatch(m_client, QStringLiteral("back"), m_editor.state.back, QRectF(480, 9480, 615, 615));
    selet = makeSwatch(m_client, QStringLiteral("selet"), m_editor.state.selet, QRectF(240, 9600, 615, 615));
    for (ClickLabel* l : {back, selet})
        l->setBordered(true);
    makeColourButton(back, QStringLiteral("Background colour"));
    // Shows the drawing colour; it does nothing when clicked.
    selet->setDescribesColour(true);
    selet->setAccessibleName(QStringLiteral("Drawing colour"));
    m_palette = new ColourPalette(m_editor, {selet, back, redo, pallet, Label1, Label2, m_lblColor}, this);
    connect(m_palette, &ColourPalette::stateChanged, this, &Form1::syncFromState);
    // An open Custom Colours outlives the window that opened it: its Apply
    // goes to this one now.
    if (Custom* c = windows::loaded<Custom>())
        c->setTarget(m_palette);

    picDraw->raise();
    // The surface, the top bar, the size controls, then the colour column;
    // the palette is one stop whose swatches the arrow keys walk.
    QList<QWidget*> order{picDraw, tolerance, Text1, sizer, oris, Slider1, Slider2, Label5, Label6, redo, Label1, pallet, Label2, Image2};
    for (const PaletteSwatch& s : Palette)
        order.append(m_lblColor[std::size_t(s.index)]);
    order.append(back);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    picDraw->setFocus();

    m_editor.toolChooser = [this] { showToolChooser(); };
    // The tool windows outlive this window; the tools read them while they are loaded.
    setToolTarget(&m_editor);
    m_editor.discSource = [] {
        if (const Adv* w = windows::loaded<Adv>())
            return w->colours();
        return DiscColours{};
    };
    m_editor.signatureSource = [] {
        if (const sintheeta* w = windows::loaded<sintheeta>())
            return w->signature();
        return Signature::design();
    };
    buildMenus();
    wireDocumentCommands();

    m_settle.setSingleShot(true);
    m_settle.setInterval(50);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (std::exchange(m_restorePending, false) && windowState() == Qt::WindowNoState)
            placeAtDesignSize();
        if (outerSize() != m_laidOut)
            Form_Resize();
    });

    // The design size, centred; the start shows it maximised.
    placeAtDesignSize();
    Form_Load();
}

Form1::~Form1()
{
    if (Recovery* r = Recovery::current())
        r->unwatch(&m_editor);
    releaseToolTarget(&m_editor);
}

QAction* Form1::addEntry(QMenu* m, const char* name, const QString& caption, const QKeySequence& key)
{
    QAction* a = m->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    return a;
}

void Form1::buildMenus()
{
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    const auto entry = [](QMenu* m, const char* name, const QString& caption, const QKeySequence& key = {}) {
        return addEntry(m, name, caption, key);
    };
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };

    // The marked letters are the keyboard's way in (Alt+F, then N); the
    // texts shown stay the same.
    fil = menu("fil", QStringLiteral("&File"));
    ne = entry(fil, "ne", QStringLiteral("&New"), ctrl(Qt::Key_N));
    opn = entry(fil, "opn", QStringLiteral("&Open"), ctrl(Qt::Key_O));
    rcnt = fil->addMenu(QStringLiteral("Open &Recent"));
    rcnt->setObjectName(QStringLiteral("rcnt"));
    rcnt->menuAction()->setObjectName(QStringLiteral("rcnt"));
    sav = entry(fil, "sav", QStringLiteral("&Save"), ctrl(Qt::Key_S));
    ssss = entry(fil, "ssss", QStringLiteral("Save &as..."));
    xpt = entry(fil, "xpt", QStringLiteral("&Export..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    prt = entry(fil, "prt", QStringLiteral("&Print"), ctrl(Qt::Key_P));
    ext = entry(fil, "ext", QStringLiteral("E&xit"), ctrl(Qt::Key_E));

    edt = menu("edt", QStringLiteral("&Edit"));
    und = entry(edt, "und", QStringLiteral("&Undo"), ctrl(Qt::Key_Z));
    red = entry(edt, "red", QStringLiteral("&Redo"), ctrl(Qt::Key_Y));
    cut = entry(edt, "cut", QStringLiteral("Cu&t"), ctrl(Qt::Key_X));
    cpy = entry(edt, "cpy", QStringLiteral("&Copy"), ctrl(Qt::Key_C));
    pst = entry(edt, "pst", QStringLiteral("&Paste"), ctrl(Qt::Key_V));
    buildEditingMenus();

    tls = menu("tls", QStringLiteral("&Tools"));
    ads = entry(tls, "ads", QStringLiteral("Advanced &Background"), ctrl(Qt::Key_B));
    tbl = entry(tls, "tbl", QStringLiteral("&ToolBox"));
    adscir = entry(tls, "adscir", QStringLiteral("Advanced &Circle Tool"), ctrl(Qt::Key_U));
    tts = entry(tls, "tts", QStringLiteral("&Signature"), ctrl(Qt::Key_T));
    sizey = entry(tls, "sizey", QStringLiteral("Brush Si&ze"));
    oorig = entry(tls, "oorig", QStringLiteral("Brush &Orientation"));
    etm = entry(tls, "etm", QStringLiteral("&Entertainment"), ctrl(Qt::Key_M));
    // Windows the mouse alone reached: the rainbow strip, and a double click
    // on the stretch labels, which may lie outside the window.
    customColours = entry(tls, "customColours", QStringLiteral("C&ustom Colours"));
    dimensions = entry(tls, "dimensions", QStringLiteral("Change &Dimensions"));
    fillEntry = entry(tls, "fillEntry", QStringLiteral("&Fill"));
    selectEntry = entry(tls, "selectEntry", QStringLiteral("Se&lect"));
    toleranceEntry = entry(tls, "toleranceEntry", QStringLiteral("Fill Tole&rance"));

    vw = menu("vw", QStringLiteral("&View"));
    pw = entry(vw, "pw", QStringLiteral("&Preview"), QKeySequence(Qt::Key_F5));
    tlbx = entry(vw, "tlbx", QStringLiteral("&ToolBox"), QKeySequence(Qt::Key_F1));
    zoomIn = entry(vw, "zoomIn", QStringLiteral("Zoom &In"), ctrl(Qt::Key_Plus));
    zoomIn->setShortcuts({ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal)});
    zoomOut = entry(vw, "zoomOut", QStringLiteral("Zoom O&ut"), ctrl(Qt::Key_Minus));
    actualSize = entry(vw, "actualSize", QStringLiteral("&Actual Size"), ctrl(Qt::Key_0));
    actualSize->setCheckable(true);
    actualSize->setChecked(true);
    fitInWindow = entry(vw, "fitInWindow", QStringLiteral("&Fit in Window"), ctrl(Qt::Key_F));

    hlp = menu("hlp", QStringLiteral("&Help"));
    abbot = entry(hlp, "abbot", QStringLiteral("&About"));

    // F10 opens the first menu, as on the desktops around.
    menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] { menuBar()->setActiveAction(fil->menuAction()); });

    connect(und, &QAction::triggered, this, &Form1::und_Click);
    connect(red, &QAction::triggered, this, &Form1::red_Click);
    connect(tbl, &QAction::triggered, this, &Form1::tbl_Click);
    connect(tlbx, &QAction::triggered, this, &Form1::tlbx_Click);
    connect(adscir, &QAction::triggered, this, &Form1::adscir_Click);
    connect(tts, &QAction::triggered, this, &Form1::tts_Click);
    connect(ads, &QAction::triggered, this, &Form1::ads_Click);
    connect(pw, &QAction::triggered, this, &Form1::pw_Click);
    connect(sizey, &QAction::triggered, this, &Form1::sizey_Click);
    connect(oorig, &QAction::triggered, this, &Form1::oorig_Click);
    connect(abbot, &QAction::triggered, this, &Form1::abbot_Click);
    connect(etm, &QAction::triggered, this, &Form1::etm_Click);
    connect(customColours, &QAction::triggered, this, &Form1::Image2_Click);
    View& view = picDraw->view();
    connect(zoomIn, &QAction::triggered, this, [&view] { view.setZoom(View::nextZoomIn(view.zoom())); });
    connect(zoomOut, &QAction::triggered, this, [&view] { view.setZoom(View::nextZoomOut(view.zoom())); });
    connect(actualSize, &QAction::triggered, this, [&view] { view.setZoom(1); });
    connect(fitInWindow, &QAction::triggered, this, [&view] { view.fit(); });
    connect(picDraw, &PicDraw::viewChanged, this, &Form1::showZoom);
    // The selection's handles keep their size on the screen at every zoom.
    connect(picDraw, &PicDraw::viewChanged, this, [this] {
        m_editor.state.handleReach = pixelsToTwips(PicDraw::HandleReach / picDraw->view().zoom());
    });
    connect(fillEntry, &QAction::triggered, this, [this] { m_editor.chooseTool(FillTool); });
    connect(selectEntry, &QAction::triggered, this, [this] { m_editor.chooseTool(SelectTool); });
    connect(toleranceEntry, &QAction::triggered, this, [this] {
        m_editor.chooseTool(FillTool);
        tolerance->setFocus(Qt::ShortcutFocusReason);
    });
}

void Form1::showToolSettings()
{
    const bool fill = m_editor.state.tool == FillTool;
    Label11->setVisible(fill);
    tolerance->setVisible(fill);
}

void Form1::showZoom()
{
    const double zoom = picDraw->view().zoom();
    const QString percent = QStringLiteral("%1 %").arg(QLocale::c().toString(zoom * 100, 'f', zoom < 0.1 ? 1 : 0));
    zoomLabel->setText(percent);
    zoomLabel->setAccessibleName(QStringLiteral("Zoom %1").arg(percent));
    zoomLabel->setVisible(zoom != 1);
    actualSize->setChecked(zoom == 1);
    zoomOut->setEnabled(zoom > View::MinZoom);
    zoomIn->setEnabled(zoom < View::MaxZoom);
}

void Form1::placeAtDesignSize()
{
    const QSize client(twipsToPixel(20250), twipsToPixel(10350) + menuBar()->sizeHint().height());
    const QScreen* s = screen();
    if (!s) {
        resize(client);
        return;
    }
    const QWindow* handle = windowHandle();
    const QMargins m = handle ? handle->frameMargins() : QMargins();
    const QRect available = s->availableGeometry();
    QRect frame = centredFrame(client, m, available);
    // The title bar stays reachable on a screen smaller than the design.
    frame.moveTopLeft(QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), client));
}

QSize Form1::outerSize() const
{
    // The frame margins asked afresh: a cached frame lags behind the window
    // manager after a maximise or restore.
    const QWindow* handle = windowHandle();
    return handle ? size().grownBy(handle->frameMargins()) : frameGeometry().size();
}

void Form1::wireDocumentCommands()
{
    m_files = new FileCommands(this, m_editor);
    connect(opn, &QAction::triggered, m_files, &FileCommands::opn_Click);
    connect(sav, &QAction::triggered, m_files, &FileCommands::sav_Click);
    connect(picDraw, &PicDraw::fileDropped, m_files, &FileCommands::openPath);
    connect(ssss, &QAction::triggered, m_files, &FileCommands::ssss_Click);
    connect(xpt, &QAction::triggered, m_files, &FileCommands::exp_Click);
    setUpRecentMenu(rcnt, m_files);
    if (Recovery* r = Recovery::current()) {
        r->watch(&m_editor);
        connect(m_files, &FileCommands::pictureSafe, r, &Recovery::markSaved);
        connect(m_files, &FileCommands::replacing, r, [this, r] { r->keepNow(m_editor.surface); });
        connect(m_files, &FileCommands::pictureOpened, r, &Recovery::markOpened);
    }
    connect(ne, &QAction::triggered, this, [] { windows::open<old>(); });
    connect(Label3, &ClickLabel::clicked, this, [] { windows::open<old>(); });
    connect(ext, &QAction::triggered, this, [] { confirmExit(); });
    connect(prt, &QAction::triggered, this, [this] { printPicture(this, m_editor.surface.image()); });
    const auto openDimensions = [this] {
        setToolTarget(&m_editor);
        windows::open<frmOptions>();
    };
    connect(Label5, &ClickLabel::doubleClicked, this, openDimensions);
    connect(Label6, &ClickLabel::doubleClicked, this, openDimensions);
    connect(dimensions, &QAction::triggered, this, openDimensions);
}

void Form1::Form_QueryUnload()
{
    keepClosingDrawing(m_editor.surface);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Never refused: the exit confirmation takes the drawing over.
    Form_QueryUnload();
    QMainWindow::closeEvent(event);
}

void Form1::showMaximizedAtStart()
{
    // Already maximised, the window keeps its place and only comes forward.
    if (const QScreen* s = screen(); s && !isMaximized())
        setGeometry(s->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
}

ClickLabel* Form1::lblColor(int index) const
{
    if (index < 0 || index >= int(m_lblColor.size()))
        return nullptr;
    return m_lblColor[std::size_t(index)];
}

void Form1::Form_Load()
{
    Form_Resize();
    m_palette->disarm();
}

void Form1::Form_Resize()
{
    m_laidOut = outerSize();
    layoutRule(pixelsToTwips(m_laidOut.width()), pixelsToTwips(m_laidOut.height()));
}

void Form1::layoutRule(double W, double H)
{
    Surface& surface = m_editor.surface;
    const double left = twipsRect(picDraw).left();
    const double top = twipsRect(picDraw).top();

    // The room takes the window's size where the platform allows it; the
    // picture grows to fill it, never shrinks with it: what the window does
    // not show, the view scrolls to.
    const auto roomSide = [](double twips, double& side) {
        if (!(twips >= 0) || !std::isfinite(twips))
            throw AppError(AppError::InvalidPropertyValue);
        side = twips;
    };
    guarded([&] { roomSide(W - left - 435, m_roomWidth); });
    guarded([&] { roomSide(H - top - 1000, m_roomHeight); });
    // One new raster for both sides where it can. Nothing drawn yet, the
    // picture is the room's size, as the window's first sizes pass.
    guarded([&] {
        if (surface.blankColour()) {
            surface.setSize(m_roomWidth, m_roomHeight);
            return;
        }
        // What the rule itself added, still untouched, is given back as the
        // room shrinks (a frame that came and went on the way): nothing drawn
        // is ever cut.
        if (m_grownAt == surface.changeCount() && (surface.width() > m_roomWidth || surface.height() > m_roomHeight)) {
            surface.setSize(std::max(m_grownFrom.width(), std::min(surface.width(), m_roomWidth)),
                            std::max(m_grownFrom.height(), std::min(surface.height(), m_roomHeight)));
            return;
        }
        if (surface.width() < m_roomWidth || surface.height() < m_roomHeight) {
            if (m_grownAt != surface.changeCount())
                m_grownFrom = QSizeF(surface.width(), surface.height());
            surface.setSize(std::max(surface.width(), m_roomWidth), std::max(surface.height(), m_roomHeight));
            m_grownAt = surface.changeCount();
        }
    });
    guarded([&] { setTwipsLeft(Slider2, left + m_roomWidth); });
    guarded([&] { setTwipsWidth(Slider1, m_roomWidth); });
    // The range reaches the picture where it is wider than the room, so
    // that setting it never crops the picture.
    guarded([&] { Slider1->setMaximum(roundWholeInt(std::max(m_roomWidth, surface.width()))); });
    guarded([&] { Slider1->setValue(roundWholeInt(surface.width())); });
    guarded([&] { setTwipsTop(Slider1, top + m_roomHeight); });
    guarded([&] { setTwipsHeight(Slider2, m_roomHeight); });
    guarded([&] { Slider2->setMaximum(roundWholeInt(std::max(m_roomHeight, surface.height()))); });
    guarded([&] { Slider2->setValue(roundWholeInt(surface.height())); });
    picDraw->setRoom(QRect(twipsToPixel(left), twipsToPixel(top), twipsToPixel(m_roomWidth), twipsToPixel(m_roomHeight)));
    guarded([&] { setTwipsLeft(oris, twipsRect(Slider2).left() - twipsRect(oris).width()); });
    guarded([&] { setTwipsLeft(Label10, twipsRect(oris).left() - twipsRect(Label10).width() - 500); });
    guarded([&] { setTwipsLeft(sizer, twipsRect(Label10).left() - twipsRect(sizer).width() - 500); });
    guarded([&] { setTwipsLeft(Label9, twipsRect(sizer).left() - twipsRect(Label9).width() - 500); });
    guarded([&] { setTwipsLeft(Text1, twipsRect(Label9).left() - twipsRect(Text1).width() - 500); });
    guarded([&] { setTwipsLeft(Label3, twipsRect(Text1).left() - twipsRect(Label3).width() - 500); });
    guarded([&] { setTwipsLeft(zoomLabel, twipsRect(Label3).left() - twipsRect(zoomLabel).width() - 500); });
    guarded([&] { setTwipsLeft(tolerance, twipsRect(zoomLabel).left() - twipsRect(tolerance).width() - 500); });
    guarded([&] { setTwipsLeft(Label11, twipsRect(tolerance).left() - twipsRect(Label11).width() - 500); });
}

std::pair<QRectF, QRectF> Form1::stretchLabelPlaces(const QRectF& shown)
{
    // Their design place lies below the client area of most screens'
    // windows. There they move to the corner under the colour column, where
    // neither the surface nor the sliders ever lie, or in a window too short
    // for that, to the top bar beside the picked colour.
    if (shown.contains(StretchLeftPlace.united(StretchRightPlace)))
        return {StretchLeftPlace, StretchRightPlace};
    const double columnEnd = 10215; // the bottom of the colour indicators
    const double top = shown.bottom() - 255 - 60;
    if (top >= columnEnd + 60)
        return {QRectF(60, top, 615, 255), QRectF(780, top, 615, 255)};
    return {QRectF(2040, 180, 615, 255), QRectF(2760, 180, 615, 255)};
}

void Form1::placeStretchLabels()
{
    QRect shown = m_client->rect();
    if (const QScreen* s = screen(); s && m_client->isVisible()) {
        const QRect available = s->availableGeometry();
        shown &= QRect(m_client->mapFromGlobal(available.topLeft()), available.size());
    }
    const auto [place5, place6] = stretchLabelPlaces(QRectF(pixelsToTwips(shown.left()), pixelsToTwips(shown.top()),
                                                            pixelsToTwips(shown.width()), pixelsToTwips(shown.height())));
    placeTwips(Label5, place5);
    placeTwips(Label6, place6);
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
    m_settle.start();
}

void Form1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const Qt::WindowStates now = windowState();
    // Restored from maximised: the design size, not the screen-sized
    // geometry the window had before it was maximised at start.
    if ((change->oldState() & Qt::WindowMaximized) &&
        !(now & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        placeAtDesignSize();
        m_restorePending = true;
    }
    m_settle.start();
}

void Form1::Slider1_Change()
{
    m_editor.surface.setWidth(Slider1->value());
}

void Form1::Slider2_Change()
{
    m_editor.surface.setHeight(Slider2->value());
}

void Form1::Label5_Click()
{
    Surface& s = m_editor.surface;
    if (s.width() > 250)
        s.setWidth(roundDown(s.width() - 250));
}

void Form1::Label6_Click()
{
    Surface& s = m_editor.surface;
    if (s.width() < 18735)
        s.setWidth(roundDown(s.width() + 250));
}

void Form1::Form_Click()
{
    showToolChooser();
}

void Form1::Form_DblClick()
{
    showToolChooser();
}

void Form1::und_Click()
{
    m_editor.undo();
}

void Form1::red_Click()
{
    m_editor.redo();
}

void Form1::tbl_Click()
{
    showToolChooser();
}

void Form1::tlbx_Click()
{
    showToolChooser();
}

template <class W>
void Form1::openToolWindow()
{
    setToolTarget(&m_editor);
    windows::open<W>();
}

void Form1::adscir_Click()
{
    openToolWindow<Adv>();
}

void Form1::tts_Click()
{
    openToolWindow<sintheeta>();
}

void Form1::abbot_Click()
{
    windows::open<about>();
}

void Form1::etm_Click()
{
    openPlayer(this);
}

void Form1::ads_Click()
{
    openToolWindow<eaat>();
}

void Form1::pw_Click()
{
    openToolWindow<Pre>();
}

void Form1::sizey_Click()
{
    m_brushPanel->sizey_Click();
}

void Form1::oorig_Click()
{
    m_brushPanel->oorig_Click();
}

void Form1::Image2_Click()
{
    windows::open<Custom>().setTarget(m_palette);
}

bool Form1::backgroundPickMode() const
{
    return m_palette->backgroundPickMode();
}

void Form1::showToolChooser()
{
    openToolWindow<frmOptions1>();
}

void Form1::syncFromState()
{
    const EditorState& s = m_editor.state;
    if (sizer->text() != s.sizer) {
        sizer->setText(s.sizer);
        // A message is longer than the field: show where it starts.
        sizer->setCursorPosition(0);
    }
    sizer->setForeColor(s.sizerColour);
    oris->setForeColor(s.orisColour);
    selet->setBackColor(s.selet);
    back->setBackColor(s.back);
    redo->setBackColor(s.redo);
    picDraw->showCaret(s.caret);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        placeStretchLabels();
    if (watched == picDraw) {
        if (event->type() == QEvent::KeyPress && selectionKey(*static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::KeyPress && isContextMenuKey(*static_cast<QKeyEvent*>(event))) {
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                showToolChooser();
            return true;
        }
        // The context-menu key's own event: the key press above answers it.
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse)
            return true;
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A focused field owns its clipboard keys, with or without a
        // selection, as any text field does; elsewhere they are the picture's.
        if (qobject_cast<const FlatField*>(watched) &&
            (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
             key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
             key->matches(QKeySequence::Delete)))
            return QMainWindow::eventFilter(watched, event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : findChildren<QAction*>())
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pictra
