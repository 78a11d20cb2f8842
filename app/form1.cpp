#include "app/form1.h"

#include "app/design.h"
#include "editor/fonts.h"
#include "editor/picdraw.h"
#include "history/undoring.h"

#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenuBar>

namespace pictra {

namespace {
QLineEdit* makeField(QWidget* parent, const char* name, const QString& text, double left)
{
    auto* f = new QLineEdit(text, parent);
    f->setObjectName(QLatin1String(name));
    f->setFont(designFont(QStringLiteral("News Gothic MT"), 9.75));
    placeTwips(f, left, 120, 735, 375);
    return f;
}

QLabel* makeCaption(QWidget* parent, const char* name, const QString& text, double left, double width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(designFont(QStringLiteral("News Gothic MT"), 9.75));
    placeTwips(l, left, 120, width, 375);
    return l;
}

void setTextColour(QWidget* w, Colour c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c.toQColor());
    w->setPalette(p);
}
} // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent),
      picDraw(nullptr),
      m_client(new QWidget(this)),
      m_editor((picDraw = new PicDraw(m_client))->surface(), files()),
      m_pointer(m_editor)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pictra"));
    setFont(designFont(QStringLiteral("News Gothic MT"), 8.25));
    setCentralWidget(m_client);

    placeTwips(picDraw, 1440, 600, 18495, 9375);
    picDraw->setPointerInput(&m_pointer);
    connect(picDraw, &PicDraw::pointerHandled, this, &Form1::syncFromState);

    Label3 = makeCaption(m_client, "Label3", QStringLiteral("Transparency"), 13920, 1335);
    Text1 = makeField(m_client, "Text1", m_editor.state.Text1, 15240);
    Label9 = makeCaption(m_client, "Label9", QStringLiteral("Size"), 16560, 615);
    sizer = makeField(m_client, "sizer", m_editor.state.sizer, 17280);
    Label10 = makeCaption(m_client, "Label10", QStringLiteral("Angle"), 18480, 615);
    oris = makeField(m_client, "oris", m_editor.state.oris, 19320);
    // The window's shortcuts win over the fields' own editing keys.
    for (QLineEdit* field : {Text1, sizer, oris})
        field->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { m_editor.state.Text1 = t; });
    connect(sizer, &QLineEdit::textChanged, this, [this](const QString& t) { m_editor.state.sizer = t; });
    connect(oris, &QLineEdit::textChanged, this, [this](const QString& t) { m_editor.state.oris = t; });

    m_editor.toolChooser = [this] { showToolChooser(); };

    QMenu* edt = menuBar()->addMenu(QStringLiteral("Edit"));
    edt->setObjectName(QStringLiteral("edt"));
    QAction* und = edt->addAction(QStringLiteral("Undo"), this, &Form1::und_Click);
    und->setObjectName(QStringLiteral("und"));
    und->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* red = edt->addAction(QStringLiteral("Redo"), this, &Form1::red_Click);
    red->setObjectName(QStringLiteral("red"));
    red->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));

    resize(twipsToPixel(20250), twipsToPixel(10350) + menuBar()->sizeHint().height());
    syncFromState();
}

Form1::~Form1() = default;

void Form1::und_Click()
{
    m_editor.undo();
}

void Form1::red_Click()
{
    m_editor.redo();
}

void Form1::showToolChooser()
{
}

void Form1::syncFromState()
{
    const EditorState& s = m_editor.state;
    if (sizer->text() != s.sizer)
        sizer->setText(s.sizer);
    setTextColour(sizer, s.sizerColour);
    setTextColour(oris, s.orisColour);
    picDraw->showCaret(s.caret);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : findChildren<QAction*>())
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Surface& s = picDraw->surface();
    const QSize client = m_client->size();
    s.setWidth(std::max(0.0, pixelsToTwips(client.width()) - 1440));
    s.setHeight(std::max(0.0, pixelsToTwips(client.height()) - 600));
}

} // namespace pictra
