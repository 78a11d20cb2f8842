#pragma once

#include "editor/editor.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pictra {

// "Signature": the stamp's text and font live in Text1, which previews them.
// "Ok" only hides the window, so the stamp keeps reading Text1; closing it by
// its frame unloads it and the stamp falls back to the design text and font.
class sintheeta : public QWidget {
    Q_OBJECT
public:
    explicit sintheeta(QWidget* parent = nullptr);


    // Text1's text and font, as the stamp prints them.
    Signature signature() const;

    void Form_Load();
    void Combo1_Change();
    void Combo1_Click();
    void Combo2_Change();
    void Combo2_Click();
    void Check1_Click();
    void Check2_Click();
    void Text1_Click();
    void Command1_Click();

    QLabel* Label1;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QLabel* Label2;
    QCheckBox* Check1;
    QLabel* Label3;
    QCheckBox* Check2;
    QPlainTextEdit* Text1;
    QPushButton* Command1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyles();
    // Largest point size of which one line of Text1's font fits its inside.
    bool fitsOneLine(double pointSize) const;
};

} // namespace pictra
