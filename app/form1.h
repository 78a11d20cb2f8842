#pragma once

#include "editor/editor.h"
#include "tools/pointer.h"

#include <QMainWindow>

class QLabel;
class QLineEdit;

namespace pictra {

class PicDraw;

// The main window: the drawing surface and the brush settings it reads.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    Editor& editor() { return m_editor; }
    PointerInput& pointer() { return m_pointer; }

    PicDraw* picDraw;
    QLineEdit* sizer;
    QLineEdit* oris;
    QLineEdit* Text1;
    QLabel* Label3;
    QLabel* Label9;
    QLabel* Label10;

    void und_Click();
    void red_Click();
    // A right press on the surface shows the tool chooser.
    void showToolChooser();
    // Shows in the widgets what the handlers changed in the editor state.
    void syncFromState();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_client;
    Editor m_editor;
    PointerInput m_pointer;
};

} // namespace pictra
