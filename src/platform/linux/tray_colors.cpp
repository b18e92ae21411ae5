#include "platform/linux/tray_colors.h"

#include <xcb/xfixes.h>

#include <QTimer>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_reply.h"
#include "platform/log.h"

namespace mossbit::native {

std::optional<TrayColor> trayForegroundOf(const xcb_get_property_reply_t* r) {
  if (r == nullptr || r->type != XCB_ATOM_CARDINAL || r->format != 32) return std::nullopt;
  if (xcb_get_property_value_length(r) < 3 * 4) return std::nullopt;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
  auto component = [](std::uint32_t x) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(x, 0xFFFF)); };
  return TrayColor{component(v[0]), component(v[1]), component(v[2])};
}

std::string trayColorText(TrayColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r >> 8, c.g >> 8, c.b >> 8);
  return buf;
}

namespace {

// A component under `mask` of `pixel`, widened to 16 bits.
std::uint16_t component(std::uint32_t pixel, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  return static_cast<std::uint16_t>((static_cast<std::uint64_t>((pixel & mask) >> shift) * 0xFFFF) / top);
}

double brightness(const TrayColor& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

bool within(int v, int from, int length) { return v >= from && v < from + length; }

}  // namespace

std::optional<TrayColor> backdropAround(const std::uint8_t* image, std::size_t size, const PixelLayout& layout,
                                        const PixelBox& area, const PixelBox& icon) {
  const int bpp = layout.bitsPerPixel;
  if (!image || area.width <= 0 || area.height <= 0) return std::nullopt;
  if ((bpp != 16 && bpp != 24 && bpp != 32) || !layout.red || !layout.green || !layout.blue) return std::nullopt;
  const int bytes = bpp / 8;
  if (layout.stride < area.width * bytes) return std::nullopt;
  if (size < static_cast<std::size_t>(layout.stride) * (area.height - 1) + static_cast<std::size_t>(area.width * bytes))
    return std::nullopt;

  std::vector<TrayColor> outside, corners;
  for (int row = 0; row < area.height; ++row) {
    const std::uint8_t* line = image + static_cast<std::size_t>(row) * layout.stride;
    const int y = area.y + row;
    for (int col = 0; col < area.width; ++col) {
      const int x = area.x + col;
      const bool inside = within(x, icon.x, icon.width) && within(y, icon.y, icon.height);
      const bool corner = inside && (x - icon.x < 2 || icon.x + icon.width - 1 - x < 2) &&
                          (y - icon.y < 2 || icon.y + icon.height - 1 - y < 2);
      if (inside && !corner) continue;
      const std::uint8_t* p = line + static_cast<std::size_t>(col) * bytes;
      std::uint32_t pixel = 0;
      for (int i = 0; i < bytes; ++i) pixel |= std::uint32_t{p[i]} << (8 * (layout.msbFirst ? bytes - 1 - i : i));
      const TrayColor c{component(pixel, layout.red), component(pixel, layout.green), component(pixel, layout.blue)};
      (inside ? corners : outside).push_back(c);
    }
  }
  std::vector<TrayColor>& pick = outside.size() >= 8 ? outside : corners;
  if (pick.empty()) return std::nullopt;
  const auto middle = pick.begin() + static_cast<std::ptrdiff_t>(pick.size() / 2);
  std::nth_element(pick.begin(), middle, pick.end(),
                   [](const TrayColor& a, const TrayColor& b) { return brightness(a) < brightness(b); });
  return *middle;
}

namespace {

xcb_atom_t intern(xcb_connection_t* c, const std::string& name) {
  const auto r = xcbReply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// How the root window's pixels come back from GetImage; none when the root
// visual is not one of true colour.
std::optional<PixelLayout> rootLayout(xcb_connection_t* c, const xcb_screen_t* screen, int depth, int width) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  PixelLayout layout;
  layout.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  bool found = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth != depth) continue;
    layout.bitsPerPixel = f.data->bits_per_pixel;
    const int pad = std::max<int>(f.data->scanline_pad, 8);
    layout.stride = ((width * layout.bitsPerPixel + pad - 1) / pad) * pad / 8;
    found = true;
  }
  if (!found) return std::nullopt;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id != screen->root_visual) continue;
      if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR && v.data->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
        return std::nullopt;
      layout.red = v.data->red_mask;
      layout.green = v.data->green_mask;
      layout.blue = v.data->blue_mask;
      return layout;
    }
  }
  return std::nullopt;
}

}  // namespace

X11TrayColors::X11TrayColors(X11Connection* x11, Log* log) : x11_(x11), log_(log) {
  if (!x11_) return;
  xcb_connection_t* c = x11_->connection();
  selection_ = intern(c, "_NET_SYSTEM_TRAY_S" + std::to_string(x11_->screenNumber()));
  colorsAtom_ = intern(c, "_NET_SYSTEM_TRAY_COLORS");
  if (selection_ == XCB_ATOM_NONE || colorsAtom_ == XCB_ATOM_NONE) return;

  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (xfixes && xfixes->present) {
    // The version we speak, before any other XFixes request.
    xcbReply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    xcb_xfixes_select_selection_input(c, x11_->root(), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    const auto type = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    selectionSub_ = x11_->subscribe(type, [this](const xcb_generic_event_t* e) {
      const auto* ev = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(e);
      if (ev->selection != selection_) return;
      follow(ev->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? ev->owner : xcb_window_t{XCB_WINDOW_NONE});
    });
  } else if (log_) {
    log_->write("tray: the X server has no XFixes extension; a tray started later is not seen");
  }
  propertySub_ = x11_->subscribe(XCB_PROPERTY_NOTIFY, [this](const xcb_generic_event_t* e) {
    const auto* ev = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (owner_ != XCB_WINDOW_NONE && ev->window == owner_ && ev->atom == colorsAtom_) readColors();
  });

  // Our icon as a tray takes it in and moves it, and the tray's window: the
  // toolkit follows the structure of its own windows, and the root's
  // substructure tells of the tray's top-level window.
  const xcb_setup_t* setup = xcb_get_setup(c);
  ownBase_ = setup->resource_id_base;
  ownMask_ = setup->resource_id_mask;
  x11_->addRootEventMask(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
  lookTimer_ = std::make_unique<QTimer>();
  settleTimer_ = std::make_unique<QTimer>();
  for (auto& [timer, ms] : {std::pair{lookTimer_.get(), kLookDelayMs}, std::pair{settleTimer_.get(), kSettleDelayMs}}) {
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { look(); });
  }
  // Not its exposures: his own panel uncovers the icon whenever he walks
  // past the tray on a desktop without a compositor.
  for (const std::uint8_t type : {XCB_REPARENT_NOTIFY, XCB_CONFIGURE_NOTIFY, XCB_DESTROY_NOTIFY}) {
    const auto id = x11_->subscribe(type, [this, type](const xcb_generic_event_t* e) { iconEvent(e, type); });
    (type == XCB_REPARENT_NOTIFY ? reparentSub_ : type == XCB_CONFIGURE_NOTIFY ? configureSub_ : destroySub_) = id;
  }

  const auto owner = xcbReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
  follow(owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE});
}

X11TrayColors::~X11TrayColors() {
  if (!x11_) return;
  for (const auto id : {selectionSub_, propertySub_, reparentSub_, configureSub_, destroySub_}) {
    if (id) x11_->unsubscribe(id);
  }
}

// A new tray manager (or none): its colours from now on. Happens when a
// panel starts or restarts, not per frame, so the round trips are fine.
void X11TrayColors::follow(std::uint32_t owner) {
  owner_ = owner;
  // Added to what this program already selects there: the manager's window
  // may also be one the window list follows for its structure.
  if (owner_ != XCB_WINDOW_NONE && !x11_->addEventMask(owner_, XCB_EVENT_MASK_PROPERTY_CHANGE)) owner_ = XCB_WINDOW_NONE;
  readColors();
  if (icon_ != XCB_WINDOW_NONE) lookSoon();
}

void X11TrayColors::readColors() {
  if (owner_ == XCB_WINDOW_NONE) {
    setForeground(std::nullopt);
    return;
  }
  xcb_connection_t* c = x11_->connection();
  const auto r = quietReply(c, xcb_get_property_reply,
                            xcb_get_property(c, 0, owner_, colorsAtom_, XCB_ATOM_CARDINAL, 0, 12));
  setForeground(trayForegroundOf(r.get()));
}

void X11TrayColors::setForeground(std::optional<TrayColor> fg) {
  const bool changed = fg != foreground_;
  foreground_ = fg;
  // Colours are a tray's: without one there is nothing to tell of them,
  // only that the one there was has gone.
  if (owner_ == XCB_WINDOW_NONE) {
    if (told_ && log_) log_->write("tray: the tray went away");
    told_ = false;
  } else if (!told_ || changed) {
    told_ = true;
    if (log_) {
      log_->write(fg ? "tray: the tray asks for icons drawn in " + trayColorText(*fg)
                     : std::string("tray: the tray offers no colours; its own colour around the icon, else the "
                                   "desktop's theme, decides the plain icon's colour"));
    }
  }
  if (changed && onChange_) onChange_();
}

void X11TrayColors::iconEvent(const void* event, std::uint8_t type) {
  switch (type) {
    case XCB_REPARENT_NOTIFY: {
      const auto* ev = static_cast<const xcb_reparent_notify_event_t*>(event);
      // Only our own windows, as told to themselves (the root's substructure
      // tells of every window). Of ours, only the tray icon is
      // override-redirect and ever taken into another window: a window
      // manager's frame never takes an override-redirect window.
      const bool ours = ev->event == ev->window && (ev->window & ~ownMask_) == ownBase_;
      if (!ours) return;
      if (ev->parent != x11_->root() && ev->override_redirect) {
        icon_ = ev->window;
        lookSoon();
      } else if (ev->window == icon_) {
        forgetIcon();
      }
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* ev = static_cast<const xcb_configure_notify_event_t*>(event);
      if (icon_ != XCB_WINDOW_NONE && (ev->window == icon_ || ev->window == trayTop_)) lookSoon();
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* ev = static_cast<const xcb_destroy_notify_event_t*>(event);
      if (icon_ != XCB_WINDOW_NONE && ev->window == icon_) forgetIcon();
      return;
    }
    default:
      return;
  }
}

void X11TrayColors::lookSoon() {
  if (!lookTimer_) return;
  // Not restarted by later events: a tray that keeps moving is still read
  // every so often.
  if (!lookTimer_->isActive()) lookTimer_->start();
  // Once more when all is calm: a busy tray may draw what it grew into
  // after the first read.
  settleTimer_->start();
}

void X11TrayColors::forgetIcon() {
  icon_ = trayTop_ = XCB_WINDOW_NONE;
  if (lookTimer_) lookTimer_->stop();
  if (settleTimer_) settleTimer_->stop();
  setBackdrop(std::nullopt, "the icon is in no tray");
}

// Where the icon is, the top-level window it sits in, and the root's pixels
// around it, clipped to that window and to the screen. A handful of round
// trips, only after the icon or the tray changed.
void X11TrayColors::look() {
  if (icon_ == XCB_WINDOW_NONE) return;
  xcb_connection_t* c = x11_->connection();
  const xcb_window_t root = x11_->root();
  const auto geometry = quietReply(c, xcb_get_geometry_reply, xcb_get_geometry(c, icon_));
  const auto at = quietReply(c, xcb_translate_coordinates_reply, xcb_translate_coordinates(c, icon_, root, 0, 0));
  if (!geometry || !at) {
    forgetIcon();
    return;
  }
  const PixelBox icon{at->dst_x, at->dst_y, geometry->width, geometry->height};

  // Up from the icon to the child of the root that holds it.
  xcb_window_t top = icon_;
  for (int depth = 0; depth < 32; ++depth) {
    const auto tree = quietReply(c, xcb_query_tree_reply, xcb_query_tree(c, top));
    if (!tree) return setBackdrop(std::nullopt, "the tray's window went away");
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  trayTop_ = top;
  PixelBox area{icon.x - 3, icon.y - 3, icon.width + 6, icon.height + 6};
  auto clip = [&area](int x, int y, int w, int h) {
    const int left = std::max(area.x, x), topEdge = std::max(area.y, y);
    const int right = std::min(area.x + area.width, x + w), bottom = std::min(area.y + area.height, y + h);
    area = PixelBox{left, topEdge, std::max(0, right - left), std::max(0, bottom - topEdge)};
  };
  if (top != icon_) {
    if (const auto g = quietReply(c, xcb_get_geometry_reply, xcb_get_geometry(c, top)))
      clip(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
  }
  const xcb_screen_t* screen = x11_->screen();
  clip(0, 0, screen->width_in_pixels, screen->height_in_pixels);
  if (area.width <= 0 || area.height <= 0) return setBackdrop(std::nullopt, "the icon is off the screen");

  const auto image = quietReply(
      c, xcb_get_image_reply,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(area.x),
                    static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                    static_cast<std::uint16_t>(area.height), ~0u));
  if (!image) return setBackdrop(std::nullopt, "the screen could not be read there");
  const auto layout = rootLayout(c, screen, image->depth, area.width);
  if (!layout) return setBackdrop(std::nullopt, "the screen's pixels are not in true colour");
  const auto seen = backdropAround(xcb_get_image_data(image.get()),
                                   static_cast<std::size_t>(xcb_get_image_data_length(image.get())), *layout, area,
                                   icon);
  setBackdrop(seen, "nothing of the tray shows around the icon");
}

void X11TrayColors::setBackdrop(std::optional<TrayColor> c, const std::string& why) {
  if (c == backdrop_ && (c || why == backdropWhy_)) return;
  const bool changed = c != backdrop_;
  backdrop_ = c;
  backdropWhy_ = c ? std::string() : why;
  if (log_) {
    log_->write(c ? "tray: the tray shows " + trayColorText(*c) + " around the icon"
                  : "tray: the tray's colour around the icon is unknown (" + why + ")");
  }
  if (changed && onChange_) onChange_();
}

}  // namespace mossbit::native
