#include "ed/drawingview.h"
#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "db/core/database.h"
#include "db/core/units.h"
#include "db/entities/entity.h"
#include "ed/commandline.h"
#include "ed/display.h"
#include "ed/docman.h"
#include "ed/dragsample.h"
#include "ed/pick.h"
#include "gi/recorder.h"
#include "gi/renderer.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {
AcEdDrawingView*& theView() {
    static AcEdDrawingView* v = nullptr;
    return v;
}

constexpr double kZoomStep = 1.25;     // a wheel notch
constexpr int kGripHalf = 4;           // half a grip's side, pixels
constexpr int kDragThreshold = 3;      // pixels a press moves before it is a drag
constexpr int kPickBoxHalf = 3;
constexpr int kMaxHighlighted = 20000;  // a larger selection highlights its first ones

AcDbDatabase* currentDatabase() {
    AcApDocument* doc = acDocManager->curDocument();
    return doc ? doc->database() : nullptr;
}
}  // namespace

struct AcEdDrawingView::Signature {
    const AcDbDatabase* db = nullptr;
    AcGePoint2d center;
    double height = 0;
    int width = 0, pixels = 0;
    int regens = -1, updates = -1;
    bool operator==(const Signature& o) const {
        return db == o.db && center == o.center && height == o.height && width == o.width && pixels == o.pixels &&
               regens == o.regens && updates == o.updates;
    }
};

AcEdDrawingView* AcEdDrawingView::create(HWND frame, const RECT& rect) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &AcEdDrawingView::proc;
    wc.lpszClassName = kAcEdDrawingViewClass;
    RegisterClass(&wc);  // kept from an earlier frame
    HWND hwnd = CreateWindowEx(0, kAcEdDrawingViewClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, frame, nullptr, nullptr, nullptr);
    if (!hwnd) return nullptr;
    delete theView();
    theView() = new AcEdDrawingView(hwnd);
    return theView();
}

AcEdDrawingView* AcEdDrawingView::current() { return theView(); }

AcEdDrawingView::AcEdDrawingView(HWND hwnd) : m_hwnd(hwnd), m_drawn(std::make_unique<Signature>()) {}

AcEdDrawingView::~AcEdDrawingView() {
    if (m_picture) cairo_surface_destroy(m_picture);
}

LRESULT CALLBACK AcEdDrawingView::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    AcEdDrawingView* view = theView();
    if (!view || view->m_hwnd != hwnd) return DefWindowProc(hwnd, message, wParam, lParam);
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        view->refresh();
        if (auto* cr = static_cast<cairo_t*>(cadhostCairoOfDC(dc))) {
            cairo_save(cr);
            view->paint(cr);
            cairo_restore(cr);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: view->mouseMove(x, y, static_cast<unsigned>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: view->buttonDown(0, x, y); return 0;
    case WM_RBUTTONDOWN: view->buttonDown(1, x, y); return 0;
    case WM_MBUTTONDOWN: view->buttonDown(2, x, y); return 0;
    case WM_LBUTTONUP: view->buttonUp(0, x, y); return 0;
    case WM_RBUTTONUP: view->buttonUp(1, x, y); return 0;
    case WM_MBUTTONUP: view->buttonUp(2, x, y); return 0;
    case WM_MOUSEWHEEL: {
        POINT p{x, y};
        ScreenToClient(hwnd, &p);
        view->wheel(p.x, p.y, static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA);
        return 0;
    }
    case WM_MOUSELEAVE:
        view->m_inside = false;
        view->invalidate();
        return 0;
    case WM_SIZE: view->invalidate(); return 0;
    case WM_NCDESTROY: {
        const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        delete view;
        theView() = nullptr;
        return r;
    }
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int AcEdDrawingView::width() const {
    RECT r{};
    GetClientRect(m_hwnd, &r);
    return r.right;
}

int AcEdDrawingView::height() const {
    RECT r{};
    GetClientRect(m_hwnd, &r);
    return r.bottom;
}

AcEdDrawingView::Signature AcEdDrawingView::signature() const {
    Signature s;
    s.db = currentDatabase();
    acedHostGetView(s.center, s.height);
    s.width = width();
    s.pixels = height();
    if (AcEdDisplayList* display = s.db ? acedHostDisplay() : nullptr) {
        s.regens = display->regenCount();
        s.updates = display->updateCount();
    }
    return s;
}

bool AcEdDrawingView::refresh() {
    // While a grip is dragged the picture stays as it was: the samples of the drag change the
    // drawing and take the change back, which is no news for it.
    if (m_dragGrip >= 0) return false;
    if (acedHostSelectionSerial() != m_selectionSerial) {
        m_selectionSerial = acedHostSelectionSerial();
        invalidate();
    }
    // Entities changed since the last look are drawn into the display first: that is what tells
    // the picture it is out of date.
    if (AcEdDisplayList* display = currentDatabase() ? acedHostDisplay() : nullptr)
        if (display->pendingCount() > 0) display->update();
    const Signature now = signature();
    if (m_picture && now == *m_drawn) return false;
    render();
    return true;
}

void AcEdDrawingView::redraw() { render(); }

size_t AcEdDrawingView::dragPrimitiveCount() const { return m_clone.size(); }

void AcEdDrawingView::render() {
    *m_drawn = signature();
    const int w = std::max(1, m_drawn->width), h = std::max(1, m_drawn->pixels);
    if (m_picture) cairo_surface_destroy(m_picture);
    m_picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    m_panShift = POINT{0, 0};
    AcDbDatabase* db = currentDatabase();
    std::vector<uint32_t> pixels;
    if (db) {
        AcGiRenderOptions options;
        options.blackBackground = true;
        options.viewCenter = m_drawn->center;
        options.viewHeight = m_drawn->height;
        AcGiRenderer renderer(options);
        if (renderer.renderToImage(db, db->currentSpaceId(), w, h, pixels) != Acad::eOk) pixels.clear();
    }
    cairo_surface_flush(m_picture);
    unsigned char* data = cairo_image_surface_get_data(m_picture);
    const int stride = cairo_image_surface_get_stride(m_picture);
    for (int row = 0; row < h; ++row) {
        auto* target = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        if (pixels.size() == static_cast<size_t>(w) * h) std::memcpy(target, &pixels[static_cast<size_t>(row) * w], w * 4u);
        else std::fill(target, target + w, 0xFF000000u);
    }
    cairo_surface_mark_dirty(m_picture);
    // Grips follow the entity as it is now (an erased one has none).
    if (!m_gripEntity.isNull() && m_dragGrip < 0) showGrips(m_gripEntity, m_pickedAt);
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void AcEdDrawingView::invalidate() { InvalidateRect(m_hwnd, nullptr, FALSE); }

AcGePoint3d AcEdDrawingView::toWorld(double x, double y) const {
    AcGePoint2d center;
    double viewHeight = 1.0;
    acedHostGetView(center, viewHeight);
    const double scale = std::max(1, height()) / viewHeight;
    return AcGePoint3d(center.x + (x - width() / 2.0) / scale, center.y - (y - height() / 2.0) / scale, 0.0);
}

void AcEdDrawingView::toPixel(const AcGePoint3d& p, double& x, double& y) const {
    AcGePoint2d center;
    double viewHeight = 1.0;
    acedHostGetView(center, viewHeight);
    const double scale = std::max(1, height()) / viewHeight;
    x = width() / 2.0 + (p.x - center.x) * scale;
    y = height() / 2.0 - (p.y - center.y) * scale;
}

std::string AcEdDrawingView::pointText(const AcGePoint3d& p) const {
    char x[64] = {}, y[64] = {};
    if (acdbRToS(p.x, -1, -1, x, sizeof x) != RTNORM || acdbRToS(p.y, -1, -1, y, sizeof y) != RTNORM) return "";
    return std::string(x) + "," + y;
}

std::string AcEdDrawingView::statusText() const {
    if (!m_inside) return "";
    return pointText(toWorld(m_cursor.x, m_cursor.y));
}

void AcEdDrawingView::setStatus() {
    if (IsWindow(m_status)) SetWindowText(m_status, statusText().c_str());
}

void AcEdDrawingView::paint(cairo_t* cr) {
    const int w = width(), h = height();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    if (m_picture) {
        cairo_set_source_surface(cr, m_picture, m_panShift.x, m_panShift.y);
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawOverlays(cr);
}

// The primitives an entity shows with: the display's, else drawn now.
void AcEdDrawingView::highlight(cairo_t* cr, AcDbObjectId id) {
    if (AcEdDisplayList* display = acedHostDisplay())
        if (const std::vector<AcGiPrimitive>* shown = display->primitivesOf(id)) {
            strokePrimitives(cr, *shown);
            return;
        }
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return;
    AcGiRecordingDraw recorder;
    recorder.setDatabase(currentDatabase());
    recorder.draw(entity);
    entity->close();
    strokePrimitives(cr, recorder.primitives());
}

void AcEdDrawingView::drawOverlays(cairo_t* cr) {
    const int w = width(), h = height();
    // Chosen entities dashed, the one whose grips show among them.
    const double dashes[] = {4.0, 3.0};
    cairo_set_line_width(cr, 2.0);
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_source_rgb(cr, 1.0, 0.85, 0.2);
    if (const AcDbObjectIdArray* chosen = acedHostSelectionInProgress())
        for (int i = 0; i < chosen->length() && i < kMaxHighlighted; ++i) highlight(cr, (*chosen)[i]);
    if (!m_gripEntity.isNull()) highlight(cr, m_gripEntity);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (!m_clone.empty()) {
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgb(cr, 0.3, 0.9, 1.0);
        strokePrimitives(cr, m_clone);
    }
    drawGrips(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (m_boxing && m_inside) {
        // A window is blue and solid, a crossing green and dashed.
        const bool window = m_cursor.x >= m_boxFrom.x;
        const double x0 = std::min(m_boxFrom.x, m_cursor.x) + 0.5, y0 = std::min(m_boxFrom.y, m_cursor.y) + 0.5;
        const double bw = std::abs(m_cursor.x - m_boxFrom.x), bh = std::abs(m_cursor.y - m_boxFrom.y);
        cairo_rectangle(cr, x0, y0, bw, bh);
        cairo_set_source_rgba(cr, window ? 0.2 : 0.2, window ? 0.3 : 0.7, window ? 0.9 : 0.3, 0.25);
        cairo_fill_preserve(cr);
        if (!window) cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_source_rgb(cr, window ? 0.4 : 0.4, window ? 0.6 : 1.0, window ? 1.0 : 0.4);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    if (m_inside && !m_panning) {
        const double cx = m_cursor.x + 0.5, cy = m_cursor.y + 0.5;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, 0, cy);
        cairo_line_to(cr, w, cy);
        cairo_move_to(cr, cx, 0);
        cairo_line_to(cr, cx, h);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - kPickBoxHalf, cy - kPickBoxHalf, 2 * kPickBoxHalf, 2 * kPickBoxHalf);
        cairo_stroke(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

void AcEdDrawingView::strokePrimitives(cairo_t* cr, const std::vector<AcGiPrimitive>& primitives) {
    AcGePoint2d center;
    double viewHeight = 1.0;
    acedHostGetView(center, viewHeight);
    const double scale = std::max(1, height()) / viewHeight;
    const double deviation = 0.5 / scale;
    std::vector<AcGePoint3d> path;
    for (const AcGiPrimitive& p : primitives) {
        if (!p.isFinite()) continue;
        path.clear();
        p.appendFlattened(deviation, path);
        const double halfW = width() / 2.0, halfH = height() / 2.0;
        for (size_t i = 0; i < path.size(); ++i) {
            const double x = std::clamp(halfW + (path[i].x - center.x) * scale, -kAcgiCairoReach, kAcgiCairoReach);
            const double y = std::clamp(halfH - (path[i].y - center.y) * scale, -kAcgiCairoReach, kAcgiCairoReach);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
    }
    cairo_stroke(cr);
}

void AcEdDrawingView::drawGrips(cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (size_t i = 0; i < m_grips.size(); ++i) {
        double x = 0, y = 0;
        toPixel(m_grips[i], x, y);
        x = std::floor(x) + 0.5;
        y = std::floor(y) + 0.5;
        cairo_rectangle(cr, x - kGripHalf, y - kGripHalf, 2 * kGripHalf, 2 * kGripHalf);
        if (static_cast<int>(i) == m_dragGrip) cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        else cairo_set_source_rgb(cr, 0.1, 0.3, 0.95);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

void AcEdDrawingView::mouseMove(int x, int y, unsigned buttons) {
    if (!m_inside) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hwnd, 0};
        TrackMouseEvent(&track);
    }
    m_cursor = POINT{x, y};
    m_inside = true;
    if (m_dragGrip >= 0) dragClone(x, y);
    if (m_panning) {
        if (!(buttons & MK_MBUTTON)) {
            buttonUp(2, x, y);
            return;
        }
        m_panShift = POINT{x - m_panFrom.x, y - m_panFrom.y};
    }
    setStatus();
    invalidate();
}

void AcEdDrawingView::buttonDown(int button, int x, int y) {
    m_cursor = POINT{x, y};
    if (button == 2) {
        m_panning = true;
        m_panFrom = POINT{x, y};
        m_panShift = POINT{0, 0};
        SetCapture(m_hwnd);
        return;
    }
    if (button == 0) leftDown(x, y);
}

void AcEdDrawingView::buttonUp(int button, int x, int y) {
    if (button == 2 && m_panning) {
        m_panning = false;
        if (GetCapture() == m_hwnd) ReleaseCapture();
        AcGePoint2d center;
        double viewHeight = 1.0;
        acedHostGetView(center, viewHeight);
        const double scale = std::max(1, height()) / viewHeight;
        const int dx = x - m_panFrom.x, dy = y - m_panFrom.y;
        if (dx || dy) acedHostSetView(currentDatabase(), AcGePoint2d(center.x - dx / scale, center.y + dy / scale), viewHeight);
        refresh();
        invalidate();
        return;
    }
    if (button == 0) leftUp(x, y);
}

void AcEdDrawingView::wheel(int x, int y, int notches) {
    if (!notches || !currentDatabase()) return;
    AcGePoint2d center;
    double viewHeight = 1.0;
    acedHostGetView(center, viewHeight);
    const AcGePoint3d at = toWorld(x, y);
    const double factor = std::pow(kZoomStep, -notches);
    const double newHeight = viewHeight * factor;
    // The point under the cursor stays under it.
    const AcGePoint2d newCenter(at.x - (at.x - center.x) * factor, at.y - (at.y - center.y) * factor);
    acedHostSetView(currentDatabase(), newCenter, newHeight);
    refresh();
    setStatus();
}

void AcEdDrawingView::leftDown(int x, int y) {
    AcEdCommandLine& line = AcEdCommandLine::instance();
    if (!currentDatabase() || !line.readingInput()) return;
    const AcGePoint3d at = toWorld(x, y);
    switch (line.promptKind()) {
    case AcEdCommandLine::PromptKind::kPoint: line.typeLine(pointText(at)); return;
    case AcEdCommandLine::PromptKind::kSelect:
        if (m_boxing) {
            finishBox(x, y);
        } else if (!acedHostPickEntity(at).isNull()) {
            line.typeLine(pointText(at));
        } else {
            m_boxing = true;
            m_boxFrom = POINT{x, y};
        }
        invalidate();
        return;
    case AcEdCommandLine::PromptKind::kCommand: {
        if (!startGripDrag(gripAt(x, y))) showGrips(acedHostPickEntity(at), at);
        invalidate();
        return;
    }
    case AcEdCommandLine::PromptKind::kOther: return;
    }
}

void AcEdDrawingView::leftUp(int x, int y) {
    if (m_dragGrip >= 0) {
        finishGripDrag(x, y);
        return;
    }
    // A box dragged open ends where the button is released.
    if (m_boxing && (std::abs(x - m_boxFrom.x) > kDragThreshold || std::abs(y - m_boxFrom.y) > kDragThreshold)) {
        finishBox(x, y);
        invalidate();
    }
}

// Left to right a window (what lies inside), right to left a crossing (what it touches).
void AcEdDrawingView::finishBox(int x, int y) {
    m_boxing = false;
    AcEdCommandLine& line = AcEdCommandLine::instance();
    line.typeLine(x >= m_boxFrom.x ? "W" : "C");
    line.typeLine(pointText(toWorld(m_boxFrom.x, m_boxFrom.y)));
    line.typeLine(pointText(toWorld(x, y)));
}

bool AcEdDrawingView::startGripDrag(int grip) {
    if (grip < 0 || grip >= static_cast<int>(m_grips.size())) return false;
    m_dragGrip = grip;
    m_clone.clear();
    SetCapture(m_hwnd);
    invalidate();
    return true;
}

int AcEdDrawingView::gripAt(int x, int y) const {
    for (size_t i = 0; i < m_grips.size(); ++i) {
        double gx = 0, gy = 0;
        toPixel(m_grips[i], gx, gy);
        if (std::fabs(gx - x) <= kGripHalf + 1 && std::fabs(gy - y) <= kGripHalf + 1) return static_cast<int>(i);
    }
    return -1;
}

void AcEdDrawingView::showGrips(AcDbObjectId id, const AcGePoint3d& pickedAt) {
    m_grips.clear();
    m_gripEntity = AcDbObjectId::kNull;
    m_dragGrip = -1;
    m_clone.clear();
    AcDbEntity* entity = nullptr;
    if (!id.isNull() && acdbOpenObject(entity, id, AcDb::kForRead) == Acad::eOk) {
        AcGePoint3dArray grips;
        AcDbIntArray osnapModes, geomIds;
        if (entity->getGripPoints(grips, osnapModes, geomIds) == Acad::eOk) {
            m_gripEntity = id;
            m_pickedAt = pickedAt;
            for (int i = 0; i < grips.length(); ++i) m_grips.push_back(grips[i]);
        }
        entity->close();
    }
    invalidate();
}

// The entity's clone with the grip moved to the point, drawn as the mouse goes; the drawing
// itself is left as it was.
void AcEdDrawingView::dragClone(int x, int y) {
    m_clone.clear();
    if (m_dragGrip < 0 || m_dragGrip >= static_cast<int>(m_grips.size())) return;
    AcDbDatabase* db = currentDatabase();
    AcDbEntity* entity = nullptr;
    if (!db || acdbOpenObject(entity, m_gripEntity, AcDb::kForRead) != Acad::eOk) return;
    std::unique_ptr<AcDbEntity> clone(entity->cloneMeForDragging() ? AcDbEntity::cast(entity->clone()) : nullptr);
    entity->close();
    if (!clone) return;
    AcEdDragSample sample(db);
    AcGePoint3dArray grips;
    AcDbIntArray osnapModes, geomIds, indices;
    clone->getGripPoints(grips, osnapModes, geomIds);
    indices.append(m_dragGrip);
    const AcGeVector3d offset = toWorld(x, y) - m_grips[static_cast<size_t>(m_dragGrip)];
    if (!offset.isZeroLength() && clone->moveGripPointsAt(indices, offset) != Acad::eOk) return;
    AcGiRecordingDraw recorder;
    recorder.setDatabase(db);
    AcGePoint2d center;
    double viewHeight = 1.0;
    acedHostGetView(center, viewHeight);
    recorder.setViewport(AcGePoint2d(0, 0), AcGePoint2d(width(), height()), center, viewHeight);
    recorder.setDragging(true);
    recorder.draw(clone.get());
    // An intelligent block drags by changing its definition for the sample, so the entity
    // itself shows the drag as well as (or instead of) its clone.
    if (acdbOpenObject(entity, m_gripEntity, AcDb::kForRead) == Acad::eOk) {
        recorder.draw(entity);
        entity->close();
    }
    recorder.takePrimitives(m_clone);
}

// The grip edit itself is GRIPEDIT's, typed as a person would: the entity picked where it was,
// the grip by its number, the point it goes to.
void AcEdDrawingView::finishGripDrag(int x, int y) {
    const int grip = m_dragGrip;
    m_dragGrip = -1;
    m_clone.clear();
    if (GetCapture() == m_hwnd) ReleaseCapture();
    invalidate();
    if (grip < 0 || grip >= static_cast<int>(m_grips.size())) return;
    double gx = 0, gy = 0;
    toPixel(m_grips[static_cast<size_t>(grip)], gx, gy);
    if (std::fabs(gx - x) <= kDragThreshold && std::fabs(gy - y) <= kDragThreshold) return;
    AcEdCommandLine& line = AcEdCommandLine::instance();
    line.typeLine("GRIPEDIT");
    line.typeLine(pointText(m_pickedAt));
    line.typeLine(std::to_string(grip + 1));
    line.typeLine(pointText(toWorld(x, y)));
}
