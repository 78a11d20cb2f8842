#pragma once

#include "editor/editor.h"
#include "tools/pointer.h"

#include <QEvent>
#include <QMainWindow>
#include <QRectF>
#include <QSizeF>
#include <QImage>
#include <QTimer>
#include <array>
#include <functional>
#include <utility>

class QAction;
class QKeySequence;
class QKeyEvent;
class QMenu;
class QSlider;

namespace pictra {

class BrushPanel;
class ClickLabel;
class FileCommands;
class FlatField;
class ColourPalette;
class PicDraw;

// The main window: the drawing surface with its size controls, the palette
// column, the top bar of swatches and brush settings, and the menu bar.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Escape does not close it.
    static constexpr bool isMainWindow = true;

    Editor& editor() { return m_editor; }
    PointerInput& pointer() { return m_pointer; }

    // Shows the window maximised; without a window manager to maximise it,
    // it still covers the screen's available area.
    void showMaximizedAtStart();

    PicDraw* picDraw;
    QSlider* Slider1; // width of the surface, under it
    QSlider* Slider2; // height of the surface, right of it
    ClickLabel* zoomLabel; // the zoom, shown while it is not 100 %
    ClickLabel* Label5; // "<<<"
    ClickLabel* Label6; // ">>>"

    // Top bar.
    ClickLabel* redo; // the picked colour
    ClickLabel* Label1; // darker shade of the custom colour
    ClickLabel* pallet; // the custom colour
    ClickLabel* Label2; // lighter shade
    ClickLabel* Label3; // "Transparency"
    FlatField* Text1;
    ClickLabel* Label9; // "Size"
    FlatField* sizer;
    ClickLabel* Label10; // "Angle"
    FlatField* oris;
    ClickLabel* Label11; // "Tolerance", shown with the fill tool
    FlatField* tolerance; // the fill's, in percent; kept for the next run

    // Colour column.
    ClickLabel* Image2; // the rainbow strip
    ClickLabel* selet;
    ClickLabel* back;
    // A palette swatch by index; nullptr for 20, 22, 31 and outside 0..38.
    ClickLabel* lblColor(int index) const;

    QMenu* fil;
    QAction* ne;
    QAction* opn;
    QMenu* rcnt; // "Open Recent": the pictures last opened, saved or exported
    QAction* sav;
    QAction* ssss;
    QAction* xpt; // "Export...": PNG, JPEG, WebP or BMP
    QAction* prt;
    QAction* ext;
    QMenu* edt;
    QAction* und;
    QAction* red;
    QAction* cut; // "Cut": the selection to the clipboard, its place cleared
    QAction* cpy; // "Copy": the selection, or the picture, to the clipboard
    QAction* pst; // "Paste": the clipboard's picture, floating as a selection
    QAction* del; // "Delete": the selection in the background colour
    QAction* selAll;
    QAction* deselectAll;
    QAction* crop; // "Crop to Selection"
    QMenu* pic; // "Picture": flips, turns and scaling, of the selection or the picture
    QAction* flipH;
    QAction* flipV;
    QAction* rotR;
    QAction* rotL;
    QAction* rot180;
    QAction* scale;
    QMenu* tls;
    QAction* ads;
    QAction* tbl;
    QAction* adscir;
    QAction* tts;
    QAction* sizey;
    QAction* oorig;
    QAction* etm;
    QAction* fillEntry; // the fill tool
    QAction* selectEntry; // the selection tool
    QAction* toleranceEntry; // the focus to the fill's tolerance
    QAction* customColours;
    QAction* dimensions;
    QMenu* vw;
    QAction* pw;
    QAction* tlbx;
    QAction* zoomIn;
    QAction* zoomOut;
    QAction* actualSize;
    QAction* fitInWindow;
    QMenu* hlp;
    QAction* abbot;
    QAction* menuKey; // F10: the first menu

    // The layout rule for an outer window size W x H in twips.
    void layoutRule(double W, double H);
    void Form_Resize();
    void Form_Click();
    void Form_DblClick();
    void Slider1_Change();
    void Slider2_Change();
    void Label5_Click();
    void Label6_Click();

    void und_Click();
    void red_Click();
    void cut_Click();
    void cpy_Click();
    void pst_Click();
    void del_Click();
    void scale_Click();
    void tbl_Click();
    void tlbx_Click();
    void adscir_Click();
    void tts_Click();
    void ads_Click();
    void pw_Click();
    void sizey_Click();
    void oorig_Click();
    void abbot_Click();
    void etm_Click();
    void Image2_Click();

    ColourPalette& palette() { return *m_palette; }
    // Armed by a click on back; the next palette swatch sets the background.
    bool backgroundPickMode() const;

    // The file dialog `cdl` and the timers of Open, Save and Save as.
    FileCommands& fileCommands() { return *m_files; }
    // The closing step, whatever closes the window.
    void Form_QueryUnload();

    // Loads the tool chooser if needed and shows it.
    void showToolChooser();
    // A transform of the selection or the picture, made on a worker: past
    // half a second a progress window shows, whose Cancel drops it.
    void transformOnWorker(const std::function<QImage(const QImage&)>& transform);
    // Shows in the widgets what the handlers changed in the editor state.
    void syncFromState();

    // Where "<<<" and ">>>" stand when `shown` (twips) is the part of the
    // client area the screen shows.
    static std::pair<QRectF, QRectF> stretchLabelPlaces(const QRectF& shown);

    // The outer size in pixels: the window with its frame as it is now.
    QSize outerSize() const;

signals:
    // A transform from the Picture menu was put in place.
    void transformed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void buildMenus();
    // "<<<" and ">>>" where the window shows them.
    void placeStretchLabels();
    void wireDocumentCommands();
    // The design size, centred on the screen's available area.
    void placeAtDesignSize();
    // Tool windows write to the main window that opened them last.
    template <class W>
    void openToolWindow();

    // Shows the view's zoom on the top bar and in the View menu.
    void showZoom();
    // Shows the active tool's own settings: the fill's tolerance.
    void showToolSettings();
    // The Edit entries of the selection and the Picture menu, after Edit.
    void buildEditingMenus();
    static QAction* addEntry(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {});
    // Keys on the surface for a selection: the arrows move it (Shift: by
    // 10), Enter puts it down, Escape removes it.
    bool selectionKey(const QKeyEvent& key);
    // Runs an editing command, its failure in the error box.
    void edit(const std::function<void()>& command);

    ClickLabel* m_client; // the window's own background
    // The room the layout rule gives the surface (twips); a side the
    // platform refused keeps its last value.
    double m_roomWidth = 18495;
    double m_roomHeight = 9375;
    // The drawn picture's size before the rule last grew it, and the
    // surface's change count just after: equal while nothing was drawn since.
    QSizeF m_grownFrom;
    quint64 m_grownAt = ~quint64(0);
    FileCommands* m_files; // a child: recreated with the window
    Editor m_editor;
    PointerInput m_pointer;
    std::array<ClickLabel*, 39> m_lblColor{};
    // The frame can settle after the resize that changed it: the rule runs
    // again once it has.
    QTimer m_settle;
    QSize m_laidOut;
    bool m_restorePending = false; // placed again with the settled frame
    ColourPalette* m_palette = nullptr;
    BrushPanel* m_brushPanel = nullptr;
};

} // namespace pictra
