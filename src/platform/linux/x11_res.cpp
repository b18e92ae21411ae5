/*
 * Finds the process id behind a window through the X-Resource extension, or derives a negative
 * number when there is none. The ask functions only send and return a sequence number; the readers
 * take the reply later. Presence and version have to be confirmed before client ids are asked for.
 */
#include "platform/linux/x11_res.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>

namespace mossbit::native {

namespace {

// Copied rather than cast, so alignment and aliasing do not matter at any offset.
std::uint32_t wordAt(const unsigned char* bytes, std::size_t offset) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes + offset, sizeof v);
  return v;
}

}  // namespace

void prefetchClientIds(xcb_connection_t* c) { xcb_prefetch_extension_data(c, &xcb_res_id); }

bool clientIdsOffered(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_res_id);
  return ext && ext->present;
}

unsigned askClientIdsVersion(xcb_connection_t* c) {
  return xcb_res_query_version(c, XCB_RES_MAJOR_VERSION, XCB_RES_MINOR_VERSION).sequence;
}

bool versionHasClientIds(const xcb_res_query_version_reply_t* r) {
  return r && (r->server_major > 1 || (r->server_major == 1 && r->server_minor >= 2));
}

unsigned askClientPid(xcb_connection_t* c, xcb_window_t window) {
  const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  return xcb_res_query_client_ids(c, 1, &spec).sequence;
}

std::optional<std::int32_t> localClientPid(const xcb_res_query_client_ids_reply_t* r) {
  if (!r) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(r);
  // The reply's 32 bytes and `length` words after them; each id is its
  // spec (client, mask), its value's length in bytes, then the value.
  const std::size_t size = sizeof(xcb_res_query_client_ids_reply_t) + std::size_t{r->length} * 4;
  std::size_t at = sizeof(xcb_res_query_client_ids_reply_t);
  // `at` never passes `size`, so the unsigned difference cannot wrap.
  for (std::uint32_t i = 0; i < r->num_ids && size - at >= 12; ++i) {
    const std::uint32_t mask = wordAt(bytes, at + 4);
    const std::uint32_t length = wordAt(bytes, at + 8);
    at += 12;
    if (length > size - at) break;
    if ((mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && length == 4) {
      const std::uint32_t pid = wordAt(bytes, at);
      if (pid > 0 && pid <= INT32_MAX) return static_cast<std::int32_t>(pid);
    }
    at += length;
  }
  return std::nullopt;
}

std::int32_t unknownOwnerPid(std::uint32_t window, std::uint32_t idMask) {
  // With idMask 0x1fffff the shift is 21, so window 0x2400007 gives client 18 and the result -19.
  // A full mask would shift by 32, which is undefined, hence the guard.
  const int shift = std::countr_one(idMask);
  const std::uint32_t client = shift >= 32 ? 0 : (window & ~idMask) >> shift;
  // The remainder stays below INT32_MAX, so the subtraction cannot overflow.
  return -1 - static_cast<std::int32_t>(client % std::uint32_t{INT32_MAX});
}

}  // namespace mossbit::native
