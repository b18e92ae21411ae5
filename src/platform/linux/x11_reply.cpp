/*
 * Collects the answer to a request already sent, by polling or by waiting, and hands reply and
 * error over as owned pointers.
 */
#include "platform/linux/x11_reply.h"

#include <xcb/xcbext.h>

namespace mossbit::native {

std::optional<XcbAnswer> pollAnswer(xcb_connection_t* c, unsigned sequence) {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  // A nonzero return with both pointers null still counts as an answer.
  if (!xcb_poll_for_reply(c, sequence, &reply, &error)) return std::nullopt;
  return XcbAnswer{XcbReply<void>(reply), XcbReply<xcb_generic_error_t>(error)};
}

XcbAnswer waitAnswer(xcb_connection_t* c, unsigned sequence) {
  xcb_generic_error_t* error = nullptr;
  void* reply = xcb_wait_for_reply(c, sequence, &error);
  return XcbAnswer{XcbReply<void>(reply), XcbReply<xcb_generic_error_t>(error)};
}

}  // namespace mossbit::native
