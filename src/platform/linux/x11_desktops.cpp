#include "platform/linux/x11_desktops.h"

#include <cstdlib>
#include <optional>

#include "platform/linux/x11_connection.h"

namespace mossbit::native {

namespace {
std::optional<std::uint32_t> readCardinal(X11Connection& x, xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return std::nullopt;
  xcb_connection_t* c = x.connection();
  auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, x.root(), atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  if (!reply) return std::nullopt;
  std::optional<std::uint32_t> v;
  if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
    v = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  }
  std::free(reply);
  return v;
}
}  // namespace

std::uint64_t desktopFromEwmh(std::uint32_t current, int count) {
  if (count <= 0 || current >= static_cast<std::uint32_t>(count)) return 0;
  return static_cast<std::uint64_t>(current) + 1;
}

X11Desktops::X11Desktops(X11Connection* x11, std::string displayId) : x11_(x11), displayId_(std::move(displayId)) {
  if (!x11_) return;
  x11_->internAtoms({"_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP"});
  countAtom_ = x11_->atom("_NET_NUMBER_OF_DESKTOPS");
  currentAtom_ = x11_->atom("_NET_CURRENT_DESKTOP");
  x11_->addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE);
  subscription_ = x11_->subscribe(XCB_PROPERTY_NOTIFY, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (ev->window != x11_->root()) return;
    if (ev->atom != currentAtom_ && ev->atom != countAtom_) return;
    // A desktop switch is rare: reading the two values here is no frame's cost.
    const auto before = current_;
    const int countBefore = count_;
    read();
    if (before == current_ && countBefore == count_) return;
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
  const auto count = readCardinal(*x11_, countAtom_);
  const auto current = readCardinal(*x11_, currentAtom_);
  // More desktops than anyone uses is a broken property, not a desktop count.
  count_ = (count && *count <= 1024) ? static_cast<int>(*count) : 0;
  current_ = current ? desktopFromEwmh(*current, count_) : 0;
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
