#include "colour/palette.h"

#include "editor/editor.h"
#include "editor/surface.h"
#include "extras/clicklabel.h"

namespace pictra {

ColourPalette::ColourPalette(Editor& editor, const Swatches& swatches, QObject* parent)
    : QObject(parent), m_editor(editor), m_swatches(swatches)
{
    for (std::size_t i = 0; i < m_swatches.lblColor.size(); ++i)
        if (ClickLabel* l = m_swatches.lblColor[i]) {
            connect(l, &ClickLabel::clicked, this, [this, i] { lblColor_Click(int(i)); });
            connect(l, &ClickLabel::alternateClicked, this, [this, i] { pickBackground(int(i)); });
        }
    connect(m_swatches.back, &ClickLabel::clicked, this, &ColourPalette::back_Click);
    connect(m_swatches.redo, &ClickLabel::clicked, this, &ColourPalette::redo_Click);
    connect(m_swatches.pallet, &ClickLabel::clicked, this, &ColourPalette::pallet_Click);
    connect(m_swatches.Label1, &ClickLabel::clicked, this, &ColourPalette::Label1_Click);
    connect(m_swatches.Label2, &ClickLabel::clicked, this, &ColourPalette::Label2_Click);
}

void ColourPalette::pickDrawingColour(Colour colour)
{
    m_editor.surface.setForeColor(colour);
    m_editor.state.selet = colour;
    emit stateChanged();
}

void ColourPalette::lblColor_Click(int index)
{
    if (index < 0 || index >= int(m_swatches.lblColor.size()))
        return;
    const ClickLabel* swatch = m_swatches.lblColor[std::size_t(index)];
    if (!swatch)
        return;
    const Colour c = swatch->backColor();
    if (!m_backPick) {
        pickDrawingColour(c);
        return;
    }
    // The new background clears the drawing: keep it for undo first.
    m_editor.takeUndoSnapshot();
    m_editor.state.back = c;
    m_editor.surface.setBackColor(c);
    m_backPick = false;
    emit stateChanged();
}

void ColourPalette::back_Click()
{
    m_backPick = true;
}

void ColourPalette::pickBackground(int index)
{
    back_Click();
    lblColor_Click(index);
}

void ColourPalette::pallet_Click()
{
    pickDrawingColour(m_swatches.pallet->backColor());
}

void ColourPalette::Label1_Click()
{
    pickDrawingColour(m_swatches.Label1->backColor());
}

void ColourPalette::Label2_Click()
{
    pickDrawingColour(m_swatches.Label2->backColor());
}

void ColourPalette::redo_Click()
{
    pickDrawingColour(m_editor.state.redo);
}

void ColourPalette::applyCustom(Colour colour, const Colour* lighter, const Colour* darker)
{
    m_editor.state.selet = colour;
    m_editor.surface.setForeColor(colour);
    m_swatches.pallet->setBackColor(colour);
    m_swatches.pallet->show();
    const auto shade = [](ClickLabel* l, const Colour* c) {
        if (c)
            l->setBackColor(*c);
        l->setVisible(c != nullptr);
    };
    shade(m_swatches.Label2, lighter);
    shade(m_swatches.Label1, darker);
    emit stateChanged();
}

} // namespace pictra
