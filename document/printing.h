#pragma once

class QImage;
class QWidget;

namespace pictra {

// Prints the picture on the default printer as one job, without a dialog:
// scaled to fit the printable area keeping its proportions, centred, pixels
// kept exact (no smoothing, no lossy compression). When there is no default
// printer or the job fails, a warning box (object name "printError") says so
// and the program runs on. Returns whether the job reached the printer.
bool printPicture(QWidget* parent, const QImage& picture);

} // namespace pictra
