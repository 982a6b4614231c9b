#pragma once
// The drawing area of the main window. It draws the current space of the current document with
// the renderer, in the document's view (VIEWCTR, VIEWSIZE: the height shown), and keeps the
// picture, so that a repaint is a copy of it with what follows the mouse drawn over: the
// crosshair, highlighted entities, grips, the selection box and the clone a grip drags.
//
// The mouse works as on the host's platform: the wheel zooms at the cursor, the middle button
// pans; at a point prompt a click answers the point, in an object selection it picks or opens a
// box (left to right a window, right to left a crossing); at the Command prompt a click selects
// an entity and shows its grips, and a grip dragged is edited as GRIPEDIT would. Answers reach
// the command line as lines typed by the person (ed/commandline.h), echoed as typed ones are.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "db/core/objectid.h"
#include "ge/vector.h"
#include "rx/export.h"
#include "win/windef.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class AcDbEntity;
struct AcGiPrimitive;

class CADHOST_API AcEdDrawingView {
public:
    // Makes the view as a child window of the frame (the frame places it); the one view of the
    // process from then on, until its window is destroyed.
    static AcEdDrawingView* create(HWND frame, const RECT& rect);
    static AcEdDrawingView* current();
    ~AcEdDrawingView();
    AcEdDrawingView(const AcEdDrawingView&) = delete;
    AcEdDrawingView& operator=(const AcEdDrawingView&) = delete;

    HWND hwnd() const { return m_hwnd; }
    // Draws the picture again when the drawing, the view or the size changed since it was
    // drawn (and repaints the window); answers whether it did.
    bool refresh();
    // Draws the picture again whatever changed (a drag goes on over it).
    void redraw();
    int width() const;
    int height() const;

    // Pixels of the view and drawing coordinates.
    AcGePoint3d toWorld(double x, double y) const;
    void toPixel(const AcGePoint3d& p, double& x, double& y) const;

    // Paints the view (the kept picture and what is drawn over it) with Cairo, at the view's
    // origin: the window's paint and the benchmark.
    void paint(cairo_t* cr);

    // The mouse over the view, in its client pixels (what the window's messages do).
    void mouseMove(int x, int y, unsigned buttons);
    void buttonDown(int button, int x, int y);  // 0 left, 1 right, 2 middle
    void buttonUp(int button, int x, int y);
    void wheel(int x, int y, int notches);

    // The entity whose grips show, its grips and the one dragged (-1 when none).
    AcDbObjectId gripEntity() const { return m_gripEntity; }
    const std::vector<AcGePoint3d>& grips() const { return m_grips; }
    int draggedGrip() const { return m_dragGrip; }
    // The primitives the drag sample drew last (none outside a drag).
    size_t dragPrimitiveCount() const;
    // Shows the entity's grips as if it was picked at the point (null id: none).
    void showGrips(AcDbObjectId id, const AcGePoint3d& pickedAt);
    // Takes a grip of those shown, as the left button does on it; false for no such grip.
    bool startGripDrag(int grip);
    // The status line's text: the cursor's coordinates; the window that shows it.
    std::string statusText() const;
    void setStatusWindow(HWND status) { m_status = status; }

private:
    explicit AcEdDrawingView(HWND hwnd);
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    struct Signature;
    Signature signature() const;
    void render();
    void invalidate();
    void setStatus();
    void drawOverlays(cairo_t* cr);
    void strokePrimitives(cairo_t* cr, const std::vector<AcGiPrimitive>& primitives);
    void drawGrips(cairo_t* cr);
    void leftDown(int x, int y);
    void leftUp(int x, int y);
    void finishBox(int x, int y);
    void highlight(cairo_t* cr, AcDbObjectId id);
    int gripAt(int x, int y) const;
    void dragClone(int x, int y);
    void finishGripDrag(int x, int y);
    std::string pointText(const AcGePoint3d& p) const;

    HWND m_hwnd = nullptr;
    HWND m_status = nullptr;
    cairo_surface_t* m_picture = nullptr;
    std::unique_ptr<Signature> m_drawn;
    POINT m_cursor{-1, -1};
    bool m_inside = false;
    // Panning with the middle button: the picture moves with the mouse until it is released.
    bool m_panning = false;
    POINT m_panFrom{0, 0};
    POINT m_panShift{0, 0};
    // A selection box being opened: its first corner.
    bool m_boxing = false;
    POINT m_boxFrom{0, 0};
    // Grips of the entity selected at the Command prompt.
    AcDbObjectId m_gripEntity;
    AcGePoint3d m_pickedAt;
    std::vector<AcGePoint3d> m_grips;
    int m_dragGrip = -1;
    std::vector<AcGiPrimitive> m_clone;  // the dragged clone as drawn
    unsigned m_selectionSerial = 0;
};

// The view's window class name.
constexpr const char* kAcEdDrawingViewClass = "CadhostDrawingView";
