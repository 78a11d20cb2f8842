#include "extras/filedialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>
#include <vector>

namespace pictra {

namespace {
// Detaches the dialog's completers from their fields while it is hidden. A
// completer still attached shows its list when a late folder listing
// matches, over whatever window is under it, and the list then takes the
// next click or key.
class CompletionWithDialog : public QObject {
public:
    explicit CompletionWithDialog(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show)
            attach();
        else if (watched == m_dialog && event->type() == QEvent::Hide)
            detach();
        return false;
    }

private:
    struct Attached {
        QPointer<QCompleter> completer;
        QPointer<QWidget> field;
    };

    void detach()
    {
        for (QCompleter* c : m_dialog->findChildren<QCompleter*>()) {
            if (c->widget()) {
                m_detached.push_back({c, c->widget()});
                c->setWidget(nullptr);
            }
            if (c->popup())
                c->popup()->hide();
        }
    }

    void attach()
    {
        for (const Attached& a : m_detached)
            if (a.completer && a.field && !a.completer->widget())
                a.completer->setWidget(a.field);
        m_detached.clear();
    }

    QFileDialog* m_dialog;
    std::vector<Attached> m_detached;
};
} // namespace

QFileDialog* makeFileDialog(QWidget* parent, const QString& title)
{
    auto* dialog = new QFileDialog(parent, title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    new CompletionWithDialog(dialog); // owned by the dialog
    return dialog;
}

} // namespace pictra
