#pragma once

#include <QObject>

namespace pictra {

struct EditorState;
class FlatField;

// The brush settings of the top bar: the fields hold the texts the tools
// parse at every use, and two menu entries move the focus into them.
class BrushPanel : public QObject {
    Q_OBJECT
public:
    BrushPanel(EditorState& state, FlatField* Text1, FlatField* sizer, FlatField* oris, QObject* parent);

    void sizey_Click();
    void oorig_Click();

private:
    FlatField* m_sizer;
    FlatField* m_oris;
};

} // namespace pictra
