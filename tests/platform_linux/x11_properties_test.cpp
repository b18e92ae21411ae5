// Other clients' properties as they reach us: replies built here the way the
// server sends them, cut to the length we ask for, with odd types, formats
// and sizes.

#include "platform/linux/x11_properties.h"
#include "platform/linux/tray_colors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace mossbit::native {
namespace {

constexpr xcb_atom_t kUtf8String = 300;  // any atom the server made up

// A GetProperty reply for a property of `type` and `format` holding `items`
// (each `format` bits wide), asked for with `longLength` 32-bit units: the
// server sends no more than that, padded to whole units.
class Reply {
 public:
  Reply(xcb_atom_t type, std::uint8_t format, const void* items, std::uint32_t count, std::uint32_t longLength)
      : words_(8) {
    const std::uint32_t itemBytes = format / 8u;
    const std::uint32_t sent = std::min(count, longLength * 4 / (itemBytes ? itemBytes : 1));
    const std::uint32_t bytes = sent * itemBytes;
    words_.resize(8 + (bytes + 3) / 4, 0);
    if (bytes) std::memcpy(words_.data() + 8, items, bytes);
    auto* r = reinterpret_cast<xcb_get_property_reply_t*>(words_.data());
    r->response_type = XCB_GET_PROPERTY;
    r->format = format;
    r->length = (bytes + 3) / 4;
    r->type = type;
    r->bytes_after = (count - sent) * itemBytes;
    r->value_len = sent;
  }
  static Reply cardinals(std::vector<std::uint32_t> v, std::uint32_t longLength, xcb_atom_t type = XCB_ATOM_CARDINAL) {
    return Reply(type, 32, v.data(), static_cast<std::uint32_t>(v.size()), longLength);
  }
  static Reply text(std::string_view t, xcb_atom_t type = XCB_ATOM_STRING) {
    return Reply(type, 8, t.data(), static_cast<std::uint32_t>(t.size()), kListLength);
  }
  const xcb_get_property_reply_t* get() const { return reinterpret_cast<const xcb_get_property_reply_t*>(words_.data()); }

 private:
  std::vector<std::uint32_t> words_;
};

TEST(X11Properties, SingleValuesAreReadAtTheLengthTheyAreAskedFor) {
  struct Case {
    const char* what;
    Reply reply;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"one value", Reply::cardinals({3}, kCardinalLength), 3},
      {"more values than one: the first", Reply::cardinals({3, 9, 9}, kCardinalLength), 3},
      {"no value", Reply::cardinals({}, kCardinalLength), std::nullopt},
      {"not a CARDINAL", Reply::cardinals({3}, kCardinalLength, XCB_ATOM_ATOM), std::nullopt},
      {"not 32-bit", Reply::text("abcd", XCB_ATOM_CARDINAL), std::nullopt},
      {"no such property", Reply::cardinals({}, kCardinalLength, XCB_ATOM_NONE), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cardinalOf(c.reply.get()), c.expected) << c.what;
  EXPECT_EQ(cardinalOf(nullptr), std::nullopt);  // deleted
}

TEST(X11Properties, APidIsAPositiveProcessId) {
  EXPECT_EQ(pidOf(Reply::cardinals({4242}, kCardinalLength).get()), 4242);
  EXPECT_EQ(pidOf(Reply::cardinals({0}, kCardinalLength).get()), std::nullopt);
  EXPECT_EQ(pidOf(Reply::cardinals({0x80000000u}, kCardinalLength).get()), std::nullopt);
  EXPECT_EQ(pidOf(Reply::cardinals({4242}, kCardinalLength, XCB_ATOM_STRING).get()), std::nullopt);
}

TEST(X11Properties, ListsOfAtomsAndWindowsAreTheirOwnTypeOnly) {
  const std::vector<std::uint32_t> three{101, 102, 103};
  const Reply atoms = Reply::cardinals(three, kListLength, XCB_ATOM_ATOM);
  EXPECT_EQ(std::vector<xcb_atom_t>(atomsOf(atoms.get()).begin(), atomsOf(atoms.get()).end()), three);
  EXPECT_TRUE(windowsOf(atoms.get()).empty());
  const Reply windows = Reply::cardinals(three, kStackingLength, XCB_ATOM_WINDOW);
  EXPECT_EQ(windowsOf(windows.get()).size(), 3u);
  EXPECT_TRUE(atomsOf(windows.get()).empty());
  EXPECT_TRUE(atomsOf(Reply::text("abcdefgh", XCB_ATOM_ATOM).get()).empty());
  EXPECT_TRUE(atomsOf(nullptr).empty());
}

TEST(X11Properties, MarginsAndStrutsNeedAllTheirValues) {
  EXPECT_EQ(marginsOf(Reply::cardinals({1, 2, 3, 4}, kMarginsLength).get()),
            (std::array<std::uint32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(marginsOf(Reply::cardinals({1, 2, 3, 4, 5, 6}, kMarginsLength).get()),
            (std::array<std::uint32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(marginsOf(Reply::cardinals({1, 2, 3}, kMarginsLength).get()), std::nullopt);
  // Frame extents no window manager could mean are none at all.
  EXPECT_EQ(frameExtentsOf(Reply::cardinals({2, 3, 25, 4}, kMarginsLength).get()),
            (std::array<std::uint32_t, 4>{2, 3, 25, 4}));
  EXPECT_EQ(frameExtentsOf(Reply::cardinals({2, 3, 0xFFFFFFFFu, 4}, kMarginsLength).get()), std::nullopt);

  std::vector<std::uint32_t> partial{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 480, 1439};
  const auto strut = strutPartialOf(Reply::cardinals(partial, kStrutPartialLength).get());
  ASSERT_TRUE(strut);
  EXPECT_EQ((*strut)[3], 40u);
  EXPECT_EQ((*strut)[11], 1439u);
  partial.pop_back();
  EXPECT_EQ(strutPartialOf(Reply::cardinals(partial, kStrutPartialLength).get()), std::nullopt);
}

TEST(X11Properties, TransientForNamesAWindowEvenNone) {
  EXPECT_EQ(transientForOf(Reply::cardinals({77}, kCardinalLength, XCB_ATOM_WINDOW).get()), 77u);
  EXPECT_EQ(transientForOf(Reply::cardinals({0}, kCardinalLength, XCB_ATOM_WINDOW).get()), 0u);
  EXPECT_EQ(transientForOf(Reply::cardinals({}, kCardinalLength, XCB_ATOM_WINDOW).get()), std::nullopt);
  EXPECT_EQ(transientForOf(Reply::cardinals({77}, kCardinalLength).get()), std::nullopt);
}

TEST(X11Properties, WmStateIsReadOnlyFromAPropertyOfItsOwnType) {
  constexpr xcb_atom_t kWmState = 301;
  EXPECT_EQ(wmStateOf(Reply::cardinals({3, 0}, kCardinalLength, kWmState).get(), kWmState), 3u);  // iconic
  EXPECT_EQ(wmStateOf(Reply::cardinals({3}, kCardinalLength).get(), kWmState), std::nullopt);    // a CARDINAL
  EXPECT_EQ(wmStateOf(Reply::cardinals({}, kCardinalLength, kWmState).get(), kWmState), std::nullopt);
  EXPECT_EQ(wmStateOf(Reply::text("abcd", kWmState).get(), kWmState), std::nullopt);  // 8-bit
  EXPECT_EQ(wmStateOf(Reply::cardinals({1}, kCardinalLength, kWmState).get(), XCB_ATOM_NONE), std::nullopt);
  EXPECT_EQ(wmStateOf(nullptr, kWmState), std::nullopt);  // deleted: withdrawn
}

TEST(X11Properties, TextIsAnyEightBitValue) {
  EXPECT_EQ(textOf(Reply::text(std::string_view("xterm\0XTerm", 11)).get()), std::string_view("xterm\0XTerm", 11));
  EXPECT_EQ(textOf(Reply::text("org.gnome.Terminal", kUtf8String).get()), "org.gnome.Terminal");
  EXPECT_EQ(textOf(Reply::text("").get()), "");
  EXPECT_EQ(textOf(Reply::cardinals({0x41414141}, kCardinalLength, XCB_ATOM_STRING).get()), "");
  EXPECT_EQ(textOf(nullptr), "");
}

TEST(X11Properties, DesktopNamesAreTheNulSeparatedList) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(desktopNamesOf(Reply::text(std::string_view("Mail\0Web\0\0Chat\0", 15), kUtf8String).get(), 10),
            (Names{"Mail", "Web", "", "Chat"}));
  EXPECT_EQ(desktopNamesOf(Reply::text("Solo", kUtf8String).get(), 10), Names{"Solo"}) << "no final NUL";
  EXPECT_EQ(desktopNamesOf(Reply::text(std::string_view("a\0b\0c\0", 6)).get(), 2), (Names{"a", "b"}));
  EXPECT_TRUE(desktopNamesOf(Reply::cardinals({1, 2}, kCardinalLength).get(), 10).empty());
  EXPECT_TRUE(desktopNamesOf(nullptr, 10).empty());
}

// _NET_SYSTEM_TRAY_COLORS: the foreground is its first three values.
TEST(X11Properties, TrayForegroundIsTheFirstOfTheTraysColours) {
  const std::vector<std::uint32_t> colours = {0xeeee, 0xeeee, 0xecec, 0xcccc, 0, 0, 0xf5f5, 0xa6a6, 0x2323, 0x4e4e, 0x9a9a, 0x0606};
  EXPECT_EQ(trayForegroundOf(Reply::cardinals(colours, 12).get()), (TrayColor{0xeeee, 0xeeee, 0xecec}));
  EXPECT_EQ(trayColorText(TrayColor{0xeeee, 0xeeee, 0xecec}), "#eeeeec");
  // A tray that names only its foreground; a value past 16 bits counts as full.
  EXPECT_EQ(trayForegroundOf(Reply::cardinals({0x1ffff, 0, 0x8000}, 12).get()), (TrayColor{0xffff, 0, 0x8000}));
  // Too short, of another type or format, or not there at all: no colour.
  EXPECT_FALSE(trayForegroundOf(Reply::cardinals({0xffff, 0xffff}, 12).get()));
  EXPECT_FALSE(trayForegroundOf(Reply::cardinals(colours, 12, XCB_ATOM_INTEGER).get()));
  const std::uint16_t shorts[] = {1, 2, 3};
  EXPECT_FALSE(trayForegroundOf(Reply(XCB_ATOM_CARDINAL, 16, shorts, 3, 12).get()));
  EXPECT_FALSE(trayForegroundOf(nullptr));
}

// The tray's colour around the icon, from an image of the root: the
// median of the ring outside the icon (a neighbour's pixels do not decide),
// else of the icon's clear corners; in the server's byte order and the
// visual's masks.
TEST(X11Properties, TheTraysColourAroundTheIconIsTheMedianOfTheRing) {
  // An area of 10 x 10 root pixels at (100, 50) with the icon's 6 x 6 in its middle.
  const PixelBox area{100, 50, 10, 10}, icon{102, 52, 6, 6};
  auto image = [&](std::uint32_t ring, std::uint32_t figure, std::uint32_t neighbour, int bytes, bool msb) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(area.width * area.height * bytes));
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x) {
        const bool inIcon = x >= 2 && x < 8 && y >= 2 && y < 8;
        const std::uint32_t px = inIcon ? figure : (x == 0 ? neighbour : ring);
        for (int i = 0; i < bytes; ++i)
          out[static_cast<std::size_t>((y * area.width + x) * bytes + i)] =
              static_cast<std::uint8_t>(px >> (8 * (msb ? bytes - 1 - i : i)));
      }
    return out;
  };
  const PixelLayout rgb32{.bitsPerPixel = 32, .stride = 40};
  // A dark tray with a white figure in the icon and a bright neighbour along one side.
  auto dark = image(0x202124, 0xffffff, 0xf0f0f0, 4, false);
  EXPECT_EQ(backdropAround(dark.data(), dark.size(), rgb32, area, icon), (TrayColor{0x2020, 0x2121, 0x2424}));
  // The same in the other byte order, and at 16 bits per pixel (5-6-5).
  auto msb = image(0x202124, 0xffffff, 0xf0f0f0, 4, true);
  PixelLayout msb32 = rgb32;
  msb32.msbFirst = true;
  EXPECT_EQ(backdropAround(msb.data(), msb.size(), msb32, area, icon), (TrayColor{0x2020, 0x2121, 0x2424}));
  auto light16 = image(0xffff, 0x0000, 0x0000, 2, false);
  const PixelLayout rgb16{.bitsPerPixel = 16, .stride = 20, .red = 0xf800, .green = 0x07e0, .blue = 0x001f};
  EXPECT_EQ(backdropAround(light16.data(), light16.size(), rgb16, area, icon), (TrayColor{0xffff, 0xffff, 0xffff}));

  // A tray exactly as large as its icon: the icon's corners, where the figure is clear.
  const PixelBox tight{102, 52, 6, 6};
  std::vector<std::uint8_t> only(6 * 6 * 4, 0xff);  // the white figure...
  for (const int at : {0, 1, 4, 5, 6, 7, 10, 11, 24, 25, 28, 29, 30, 31, 34, 35})  // ...its 2 x 2 corners dark
    for (int i = 0; i < 3; ++i) only[static_cast<std::size_t>(at * 4 + i)] = 0x10;
  EXPECT_EQ(backdropAround(only.data(), only.size(), PixelLayout{.stride = 24}, tight, icon),
            (TrayColor{0x1010, 0x1010, 0x1010}));

  // Nothing to read: an empty area, a short image, a layout of another kind.
  EXPECT_FALSE(backdropAround(dark.data(), dark.size(), rgb32, PixelBox{100, 50, 0, 10}, icon));
  EXPECT_FALSE(backdropAround(dark.data(), 39 * 10, rgb32, area, icon));
  EXPECT_FALSE(backdropAround(dark.data(), dark.size(), PixelLayout{.bitsPerPixel = 8, .stride = 10}, area, icon));
  EXPECT_FALSE(backdropAround(nullptr, 0, rgb32, area, icon));
}

}  // namespace
}  // namespace mossbit::native
