#pragma once
// Transparent, borderless panels that float above ordinary windows and never
// take the keyboard: his own, the web strand's and the props'. A panel shows
// a PanelContent, a plain object of the drawing layer that holds what to draw;
// the real implementation paints it with the painter registered for its kind.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace mossbit {

enum class PanelKind {
  creature,
  webStrand,
  candy,
  cart,
  gift,
  receipt,
  changingScreen,
  cobweb,
  fishing,
  marquee,
};

// What a panel shows and how it answers the mouse. Coordinates given to the
// mouse calls are screen points; `local` points are the panel's view
// coordinates (origin bottom left, y up).
class PanelContent {
 public:
  virtual ~PanelContent() = default;
  virtual PanelKind kind() const = 0;
  // Whether a press at `local` belongs to this panel; elsewhere the press
  // passes through to the window beneath.
  virtual bool acceptsMouse(Point /*local*/, bool /*altHeld*/) const { return false; }
  virtual void mouseDown(Point /*screen*/) {}
  virtual void mouseDragged(Point /*screen*/) {}
  virtual void mouseUp(Point /*screen*/) {}
  // A right press: shows the context menu, if the content has one.
  virtual void contextMenu(Point /*screen*/) {}

  // Whether what the painter would draw now differs from what it drew the
  // last time a panel painted this content; the answer takes the present
  // values as the drawn ones. A panel asks before it paints and paints (and
  // sends) nothing when the drawing is the same. A content that cannot tell
  // answers true: the panel then compares the pixels it painted instead.
  virtual bool drawingChanged() { return true; }
  // How many pixels a point of the drawing covers where the panel shows it,
  // told when the panel is placed and whenever it changes: a content that
  // leaves out changes too small to see sizes "too small" by it.
  virtual void setPixelsPerPoint(double /*ratio*/) {}

  // Drawings a panel keeps, to show one again instead of painting it. A
  // drawing comes in drawingParts() parts (1: in one piece), each named by a
  // key: two equal keys of one content name the same pixels, as far as
  // drawingChanged tells drawings apart (the panel keeps drawings of other
  // sizes and pixel ratios apart itself); 0 names none, which is neither
  // kept nor looked for. The parts of a drawing in several are painted one
  // at a time (paintPart); put together they are the whole drawing wherever
  // no two of them draw the same pixel, which the panel checks. Both are
  // read after drawingChanged, and a key is never given to another drawing.
  virtual int drawingParts() const { return 1; }
  virtual std::uint64_t drawingKey(int /*part*/) const { return 0; }
  // Which part the painter paints from now on: -1 the whole drawing.
  virtual void paintPart(int /*part*/) {}
};

class Panel {
 public:
  virtual ~Panel() = default;
  virtual PanelContent& content() = 0;

  virtual Rect frame() const = 0;
  // Moves and sizes the panel; the real implementation rounds to whole
  // pixels and keeps it at least 1 by 1. Never constrained to a screen.
  virtual void setFrame(const Rect& frame) = 0;

  virtual bool isVisible() const = 0;
  // Shows the panel above other applications' windows without activating us.
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  // Shows the panel just above or just below another of our panels.
  virtual void orderAbove(const Panel& other) = 0;
  virtual void orderBelow(const Panel& other) = 0;
  // While set, the shown panel stands above every other window, the window
  // manager's own bars and our own windows too (he is held in the hand);
  // cleared, it goes back to its place among them.
  virtual void setAboveEverything(bool above) = 0;
  virtual bool aboveEverything() const = 0;

  // A panel that ignores the mouse lets every click through.
  virtual void setIgnoresMouse(bool ignores) = 0;
  // Where the panel takes the mouse, in its view coordinates; clicks
  // elsewhere go to the window beneath. An empty list takes no click.
  // Ignored while the panel ignores the mouse.
  virtual void setInputRegion(const std::vector<Rect>& localRects) = 0;

  virtual double alpha() const = 0;
  virtual void setAlpha(double alpha) = 0;
  // Fades to `alpha` over `seconds`, then calls `done` (on the main thread).
  virtual void animateAlpha(double alpha, double seconds, std::function<void()> done) = 0;

  // Desktops: a panel is shown on its one desktop, or on every desktop.
  virtual void setOnAllDesktops(bool all) = 0;
  virtual bool onAllDesktops() const = 0;
  // 1-based desktop number; 0 means none (then it follows the current one).
  virtual void setDesktop(std::uint64_t desktop) = 0;
  virtual std::uint64_t desktop() const = 0;
  // Where the window system draws the panel right now. It differs from
  // frame() only while the system itself moves it, as a desktop switch
  // that slides whole desktops does; none when it cannot tell. Answered
  // without a round trip to the window system.
  virtual std::optional<Rect> drawnFrame() const = 0;

  // Marks the content as changed; the panel displays it at the latest when
  // the program next waits for events.
  virtual void setNeedsDisplay() = 0;
  // Brings the panel's pixels up to date with its content now: paints when
  // the content's drawing changed (or the panel's size, or its window was
  // shown afresh), and sends the window system only the part whose pixels
  // differ; a drawing that did not change costs no painting and no traffic.
  virtual void display() = 0;

  // The window system's id of this panel (0 in the simulation), so that our
  // own panels can be left out of the window list.
  virtual std::uint32_t windowId() const = 0;
};

class Panels {
 public:
  virtual ~Panels() = default;
  // A new, hidden panel with the given frame.
  virtual std::unique_ptr<Panel> create(std::shared_ptr<PanelContent> content, const Rect& frame) = 0;
  // While nobody can see the screen, drawing and moving the panels is work
  // for nothing: held, they keep what they are told (frame() answers the
  // new frame) and bring the window system up to date once released. A set
  // of panels that cannot hold draws as before.
  virtual void holdDrawing(bool /*held*/) {}
};

}  // namespace mossbit
