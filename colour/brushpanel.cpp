#include "colour/brushpanel.h"

#include "editor/editorstate.h"
#include "extras/flatfield.h"

namespace pictra {

BrushPanel::BrushPanel(EditorState& state, FlatField* Text1, FlatField* sizer, FlatField* oris, QObject* parent)
    : QObject(parent), m_sizer(sizer), m_oris(oris)
{
    connect(Text1, &QLineEdit::textChanged, this, [&state](const QString& t) { state.Text1 = t; });
    connect(sizer, &QLineEdit::textChanged, this, [&state](const QString& t) { state.sizer = t; });
    connect(oris, &QLineEdit::textChanged, this, [&state](const QString& t) { state.oris = t; });
}

void BrushPanel::sizey_Click()
{
    m_sizer->setFocus();
}

void BrushPanel::oorig_Click()
{
    m_oris->setFocus();
}

} // namespace pictra
