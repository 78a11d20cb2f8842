#include "document/x11clipboard.h"

#include "extras/x11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <utility>
#include <vector>

namespace pictra {

namespace {

// More than any picture file Open takes: an owner that sends more is cut off.
constexpr qsizetype MostBytes = qsizetype(1) << 30;

} // namespace

bool X11ClipboardRead::applies()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && x11::connection()
           && !QGuiApplication::clipboard()->ownsClipboard();
}

X11ClipboardRead::X11ClipboardRead(QObject* parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { finish(false); });
}

X11ClipboardRead::~X11ClipboardRead()
{
    if (m_stage != Stage::Idle) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (auto* c = static_cast<xcb_connection_t*>(m_connection)) {
            xcb_destroy_window(c, m_window);
            xcb_flush(c);
        }
    }
}

void X11ClipboardRead::start(std::function<QString(const QStringList&)> choose, int limitMs)
{
    auto* c = x11::connection();
    if (!c || m_stage != Stage::Idle) {
        QTimer::singleShot(0, this, [this] { emit failed(); });
        return;
    }
    m_connection = c;
    m_choose = std::move(choose);
    m_clipboard = x11::atom(c, "CLIPBOARD");
    m_targets = x11::atom(c, "TARGETS");
    m_incr = x11::atom(c, "INCR");
    m_property = x11::atom(c, "PICTRA_PASTE");
    // A window of the reader's own receives the answers: Qt's clipboard
    // takes no notice of them.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    m_window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_stage = Stage::Targets;
    m_limit.start(limitMs);
    ask(m_targets);
}

void X11ClipboardRead::ask(quint32 target)
{
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    xcb_delete_property(c, m_window, m_property);
    xcb_convert_selection(c, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool X11ClipboardRead::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_stage == Stage::Idle || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_SELECTION_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor != m_window)
            return false;
        selectionNotified(notify->property);
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != m_window)
            return false;
        if (m_stage == Stage::Incremental && notify->atom == m_property && notify->state == XCB_PROPERTY_NEW_VALUE)
            chunk();
        return true;
    }
    default:
        return false;
    }
}

QByteArray X11ClipboardRead::takeProperty(quint32& type)
{
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    QByteArray data;
    type = XCB_ATOM_NONE;
    for (uint32_t offset = 0;;) {
        // At most 4 MB an answer; the rest in the next.
        const auto reply = x11::owned(xcb_get_property_reply(
            c, xcb_get_property(c, 0, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, offset, 1 << 20), nullptr));
        if (!reply)
            break;
        type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        data.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        offset += uint32_t(length) / 4;
        if (reply->bytes_after == 0 || length == 0 || data.size() > MostBytes)
            break;
    }
    xcb_delete_property(c, m_window, m_property);
    xcb_flush(c);
    return data;
}

void X11ClipboardRead::selectionNotified(quint32 property)
{
    if (property == XCB_ATOM_NONE) {
        finish(false); // the owner has no such data
        return;
    }
    quint32 type = 0;
    const QByteArray data = takeProperty(type);
    if (m_stage == Stage::Targets) {
        auto* c = static_cast<xcb_connection_t*>(m_connection);
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(data.constData());
        const qsizetype count = type != m_incr ? data.size() / qsizetype(sizeof(xcb_atom_t)) : 0;
        // Their names from the server, which answers at once, unlike the owner.
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        for (qsizetype i = 0; i < count; ++i)
            cookies.push_back(xcb_get_atom_name(c, atoms[i]));
        QStringList offered;
        for (const xcb_get_atom_name_cookie_t& cookie : cookies)
            if (const auto name = x11::owned(xcb_get_atom_name_reply(c, cookie, nullptr)))
                offered << QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                               xcb_get_atom_name_name_length(name.get()));
        m_format = m_choose(offered);
        if (m_format.isEmpty()) {
            finish(false);
            return;
        }
        m_stage = Stage::Data;
        ask(x11::atom(c, m_format.toLatin1()));
    } else if (m_stage == Stage::Data) {
        if (type == m_incr) {
            // Too large for one property: it comes in parts, each announced
            // by a new value of the property, until an empty one.
            m_stage = Stage::Incremental;
            return;
        }
        m_data = data;
        finish(true);
    }
}

void X11ClipboardRead::chunk()
{
    quint32 type = 0;
    const QByteArray part = takeProperty(type);
    if (part.isEmpty()) {
        finish(true);
        return;
    }
    m_data += part;
    if (m_data.size() > MostBytes)
        finish(false);
}

void X11ClipboardRead::finish(bool ok)
{
    if (m_stage == Stage::Idle)
        return;
    m_stage = Stage::Idle;
    m_limit.stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    // Late answers go to a window that is gone.
    xcb_destroy_window(c, m_window);
    xcb_flush(c);
    if (ok)
        emit arrived(m_format, std::exchange(m_data, {}));
    else
        emit failed();
}

} // namespace pictra
