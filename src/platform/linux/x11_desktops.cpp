#include "platform/linux/x11_desktops.h"

#include <optional>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_properties.h"
#include "platform/linux/x11_reply.h"

namespace mossbit::native {

namespace {
// A root CARDINAL asked for; its reply is collected later. None for an atom
// the server refused (asking for it would only earn an error).
std::optional<xcb_get_property_cookie_t> askCardinal(X11Connection& x, xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return std::nullopt;
  return xcb_get_property(x.connection(), 0, x.root(), atom, XCB_ATOM_CARDINAL, 0, kCardinalLength);
}

// More desktops than anyone uses is a broken property, not a desktop count.
constexpr std::uint32_t kMostDesktops = 1024;

std::optional<std::uint32_t> cardinalReply(X11Connection& x, const std::optional<xcb_get_property_cookie_t>& cookie) {
  if (!cookie) return std::nullopt;
  return cardinalOf(xcbReply(xcb_get_property_reply(x.connection(), *cookie, nullptr)).get());
}
}  // namespace

std::uint64_t desktopFromEwmh(std::uint32_t current, int count) {
  if (count <= 0 || current >= static_cast<std::uint32_t>(count)) return 0;
  return static_cast<std::uint64_t>(current) + 1;
}

X11Desktops::X11Desktops(X11Connection* x11, std::string displayId) : x11_(x11), displayId_(std::move(displayId)) {
  if (!x11_) return;
  x11_->addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE);
  subscription_ = x11_->subscribe(XCB_PROPERTY_NOTIFY, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (ev->window != x11_->root()) return;
    const X11Atoms& a = x11_->atoms();
    if (ev->atom != a.currentDesktop && ev->atom != a.numberOfDesktops && ev->atom != a.desktopNames) return;
    // A desktop switch is rare: reading the values here is no frame's cost.
    const auto before = current_;
    const int countBefore = count_;
    const auto namesBefore = names_;
    read();
    if (before == current_ && countBefore == count_ && namesBefore == names_) return;
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) {
      if (fn) fn();
    }
    if (onChange_) onChange_();
  });
  read();
}

X11Desktops::~X11Desktops() {
  if (x11_ && subscription_) x11_->unsubscribe(subscription_);
}

void X11Desktops::read() {
  // All asked for before any is waited for: one round trip.
  const X11Atoms& a = x11_->atoms();
  const auto countCookie = askCardinal(*x11_, a.numberOfDesktops);
  const auto currentCookie = askCardinal(*x11_, a.currentDesktop);
  std::optional<xcb_get_property_cookie_t> namesCookie;
  if (a.desktopNames != XCB_ATOM_NONE)
    namesCookie = xcb_get_property(x11_->connection(), 0, x11_->root(), a.desktopNames, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                   kListLength);
  const auto count = cardinalReply(*x11_, countCookie);
  const auto current = cardinalReply(*x11_, currentCookie);
  count_ = (count && *count <= kMostDesktops) ? static_cast<int>(*count) : 0;
  current_ = current ? desktopFromEwmh(*current, count_) : 0;
  names_.clear();
  if (namesCookie) {
    const auto reply = xcbReply(xcb_get_property_reply(x11_->connection(), *namesCookie, nullptr));
    names_ = desktopNamesOf(reply.get(), kMostDesktops);
  }
}

X11Desktops::ListenerId X11Desktops::addListener(std::function<void()> fn) {
  const ListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void X11Desktops::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace mossbit::native
