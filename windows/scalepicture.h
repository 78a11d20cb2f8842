#pragma once

#include <QDialog>
#include <QSize>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

namespace pictra {

// The size a picture is scaled to, and whether its edges are smoothed or
// kept hard (every pixel one of the picture's own).
struct ScaleChoice {
    QSize size;
    bool smooth;
};

// Picture ▸ Scale's question: a percentage (100 at first) or a width and
// height in pixels (the current size at first, 1 to MaxPictureSide a
// side), the aspect ratio kept unless unchecked, smooth or hard edges.
// Changing the percent sets both sizes; changing a size with the aspect
// kept sets the other and the percent. A size the memory could not hold
// is refused with the error box, and the question stays. From the
// keyboard: the percent has the focus, Enter is Ok, Escape cancels, and
// every control has a marked letter and a name for screen readers.
class ScalePicture : public QDialog {
    Q_OBJECT
public:
    ScalePicture(QWidget* parent, QSize current);

    // Asks modally; nothing when the user cancelled.
    static std::optional<ScaleChoice> ask(QWidget* parent, QSize current);
    ScaleChoice choice() const;

    void accept() override;

    QDoubleSpinBox* percentBox;
    QSpinBox* widthBox;
    QSpinBox* heightBox;
    QCheckBox* keepAspect;
    QRadioButton* smoothEdges;
    QRadioButton* hardEdges;

private:
    void percentChanged(double percent);
    // A side typed (`was` in the picture) with the aspect kept: the other
    // side and the percent follow.
    void sideChanged(int side, int was, QSpinBox* other, int otherWas);
    void aspectToggled(bool keep);
    // With the aspect kept, a side may go only as far as the other can follow.
    void limitSides();

    QSize m_current;
};

} // namespace pictra
