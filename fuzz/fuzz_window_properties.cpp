// Other clients' window properties as a GetProperty reply brings them: the
// server checks the reply's shape, the client chooses its type, format and
// bytes. Every reader takes any of them.

#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "platform/linux/root_mapping.h"
#include "platform/linux/x11_properties.h"
#include "platform/linux/x11_window_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mossbit::native;
  if (size < 2) return 0;
  // The first byte picks the format (the server allows 8, 16 and 32) and
  // whether the property is set at all, the second its type.
  static constexpr std::uint8_t kFormats[] = {8, 16, 32};
  const std::uint8_t format = kFormats[data[0] % 3];
  const bool unset = data[0] >= 0xf0;
  static constexpr xcb_atom_t kTypes[] = {XCB_ATOM_CARDINAL, XCB_ATOM_ATOM, XCB_ATOM_WINDOW, XCB_ATOM_STRING, 300};
  const xcb_atom_t type = unset ? xcb_atom_t{XCB_ATOM_NONE} : kTypes[data[1] % 5];
  const std::size_t unit = format / 8;
  const std::size_t valueBytes = unset ? 0 : (size - 2) / unit * unit;

  // The reply as xcb hands it over: its header, then the value, padded to
  // four bytes as the protocol pads it.
  const std::size_t padded = (valueBytes + 3) / 4 * 4;
  std::vector<std::uint8_t> buffer(sizeof(xcb_get_property_reply_t) + padded, 0);
  auto* reply = reinterpret_cast<xcb_get_property_reply_t*>(buffer.data());
  reply->response_type = XCB_GET_PROPERTY;
  reply->format = unset ? 0 : format;
  reply->type = type;
  reply->length = static_cast<std::uint32_t>(padded / 4);
  reply->value_len = static_cast<std::uint32_t>(valueBytes / unit);
  std::memcpy(buffer.data() + sizeof(xcb_get_property_reply_t), data + 2, valueBytes);

  cardinalOf(reply);
  if (const auto pid = pidOf(reply)) FUZZ_CHECK(*pid > 0);
  for (xcb_atom_t a : atomsOf(reply)) (void)a;
  for (xcb_window_t w : windowsOf(reply)) (void)w;
  marginsOf(reply);
  const auto extents = frameExtentsOf(reply);
  if (extents) {
    for (std::uint32_t v : *extents) FUZZ_CHECK(v <= 4096);
  }
  transientForOf(reply);
  wmStateOf(reply, type);
  const std::string_view text = textOf(reply);
  const WmClass wmClass = parseWmClass(text.data(), text.size());
  FUZZ_CHECK(wmClass.instance.size() <= 256 && wmClass.className.size() <= 256);
  plainText(text);

  // Struts and frames from the same values, against one and two monitors.
  const std::uint32_t* cardinals = format == 32 && !unset ? reinterpret_cast<const std::uint32_t*>(
                                                                buffer.data() + sizeof(xcb_get_property_reply_t))
                                                          : nullptr;
  const std::size_t count = cardinals ? valueBytes / 4 : 0;
  const PixelRect client{static_cast<std::int32_t>(count ? cardinals[0] : 0), 40, 800, 600};
  const PixelRect frame = frameRect(client, extents, marginsOf(reply));
  FUZZ_CHECK(frame.width >= 0 && frame.height >= 0);
  if (const auto partial = strutPartialOf(reply)) {
    bottomStrut(partial->data(), partial->size(), 1080, frame);
  }
  if (const auto strut = bottomStrut(cardinals, count, 1080, frame)) {
    FUZZ_CHECK(strut->width > 0 && strut->height > 0);
    onBottomEdge(*strut, {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
  }
  const RootMapping mapping({{0, 0, 1920, 1080, 1.0}, {1920, 0, 2560, 1440, 2.0}});
  topLeftPoints(mapping, frame);
  return 0;
}
