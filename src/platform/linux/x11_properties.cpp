#include "platform/linux/x11_properties.h"

#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <cstdint>

#include "platform/linux/x11_window_parse.h"

namespace mossbit::native {

namespace {
// The parsers take a mutable reply for the sake of their *_reply_wipe
// companions; the ones used here only read it (and the reply stays ours).
xcb_get_property_reply_t* parserArg(const xcb_get_property_reply_t* r) {
  return const_cast<xcb_get_property_reply_t*>(r);
}
}  // namespace

std::optional<std::uint32_t> cardinalOf(const xcb_get_property_reply_t* r) {
  std::uint32_t v = 0;
  if (!xcb_ewmh_get_cardinal_from_reply(&v, parserArg(r))) return std::nullopt;
  return v;
}

std::optional<std::int32_t> pidOf(const xcb_get_property_reply_t* r) {
  std::uint32_t pid = 0;
  if (!xcb_ewmh_get_wm_pid_from_reply(&pid, parserArg(r)) || pid == 0 || pid > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(pid);
}

std::span<const xcb_atom_t> atomsOf(const xcb_get_property_reply_t* r) {
  xcb_ewmh_get_atoms_reply_t atoms{};
  if (!xcb_ewmh_get_atoms_from_reply(&atoms, parserArg(r))) return {};
  return {atoms.atoms, atoms.atoms_len};
}

std::span<const xcb_window_t> windowsOf(const xcb_get_property_reply_t* r) {
  xcb_ewmh_get_windows_reply_t windows{};
  if (!xcb_ewmh_get_windows_from_reply(&windows, parserArg(r))) return {};
  return {windows.windows, windows.windows_len};
}

std::optional<std::array<std::uint32_t, 4>> marginsOf(const xcb_get_property_reply_t* r) {
  // The same four CARDINALs whichever property holds them.
  xcb_ewmh_get_extents_reply_t e{};
  if (!xcb_ewmh_get_frame_extents_from_reply(&e, parserArg(r))) return std::nullopt;
  return std::array<std::uint32_t, 4>{e.left, e.right, e.top, e.bottom};
}

std::optional<std::array<std::uint32_t, 4>> frameExtentsOf(const xcb_get_property_reply_t* r) {
  const auto m = marginsOf(r);
  return m ? parseFrameExtents(m->data(), m->size()) : std::nullopt;
}

std::optional<std::array<std::uint32_t, 12>> strutPartialOf(const xcb_get_property_reply_t* r) {
  xcb_ewmh_wm_strut_partial_t s{};
  if (!xcb_ewmh_get_wm_strut_partial_from_reply(&s, parserArg(r))) return std::nullopt;
  return std::array<std::uint32_t, 12>{s.left,          s.right,          s.top,           s.bottom,
                                       s.left_start_y,  s.left_end_y,     s.right_start_y, s.right_end_y,
                                       s.top_start_x,   s.top_end_x,      s.bottom_start_x, s.bottom_end_x};
}

std::optional<std::uint32_t> wmStateOf(const xcb_get_property_reply_t* r, xcb_atom_t wmStateType) {
  if (r == nullptr || wmStateType == XCB_ATOM_NONE || r->type != wmStateType || r->format != 32 ||
      xcb_get_property_value_length(r) < 4) {
    return std::nullopt;
  }
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
}

std::optional<xcb_window_t> transientForOf(const xcb_get_property_reply_t* r) {
  xcb_window_t w = XCB_WINDOW_NONE;
  if (!xcb_icccm_get_wm_transient_for_from_reply(&w, parserArg(r))) return std::nullopt;
  return w;
}

// Our own: the names are read leniently (any 8-bit type, UTF8_STRING too),
// and WM_CLASS is split by parseWmClass rather than by xcb-icccm, whose
// parser writes a terminator into the reply, drops the last byte of a value
// that lacks its final NUL, and reads outside an empty value.
std::string_view textOf(const xcb_get_property_reply_t* r) {
  if (!r || r->type == XCB_ATOM_NONE || r->format != 8) return {};
  const int bytes = xcb_get_property_value_length(r);
  if (bytes <= 0) return {};
  return {static_cast<const char*>(xcb_get_property_value(r)), static_cast<std::size_t>(bytes)};
}

std::vector<std::string> desktopNamesOf(const xcb_get_property_reply_t* r, std::size_t limit) {
  std::vector<std::string> names;
  std::string_view text = textOf(r);
  // The list ends with a NUL after the last name; a last name without one
  // still counts.
  while (!text.empty() && names.size() < limit) {
    const auto end = text.find('\0');
    names.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return names;
}

}  // namespace mossbit::native
