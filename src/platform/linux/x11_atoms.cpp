/*
 * Expands the atom list into a local table pairing each name with the field it fills, then walks
 * it twice, keeping each request's cookie in between.
 */
#include "platform/linux/x11_atoms.h"

#include <cstdint>
#include <string_view>

#include "platform/linux/x11_reply.h"

namespace mossbit::native {

X11Atoms internX11Atoms(xcb_connection_t* c) {
  X11Atoms atoms;
  struct Entry {
    std::string_view name;
    xcb_atom_t* slot;
    xcb_intern_atom_cookie_t cookie{};
  };
  Entry table[] = {
#define MOSSBIT_X11_ATOM_ENTRY(member, name) {name, &atoms.member},
      MOSSBIT_X11_ATOMS(MOSSBIT_X11_ATOM_ENTRY)
#undef MOSSBIT_X11_ATOM_ENTRY
  };
  // The 0 (only_if_exists) makes the server create a name no client has interned yet, instead of
  // answering with no atom.
  for (Entry& e : table) e.cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(e.name.size()), e.name.data());
  for (Entry& e : table) {
    if (const auto reply = xcbReply(xcb_intern_atom_reply(c, e.cookie, nullptr))) *e.slot = reply->atom;
  }
  return atoms;
}

}  // namespace mossbit::native
