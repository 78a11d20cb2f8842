#pragma once

#include <QProxyStyle>

namespace pictra {

// The platform's style, but for the menu bar's overflow arrows: the style
// reads those from image files when a menu bar is made, and the first image
// read loads every image format plugin on the system. This draws them
// instead, so the start reads no image file; the plugins load when a picture
// is first opened.
class Style : public QProxyStyle {
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes Style the application's style; before the first widget.
void useProgramStyle();

} // namespace pictra
