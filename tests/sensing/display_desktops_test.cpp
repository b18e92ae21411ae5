// The desktops as one display: their names for logs and menus, and his
// panel's desktop as the panel host keeps it.

#include "sensing/display_desktops.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"

namespace mossbit {
namespace {

struct NoContent : PanelContent {
  PanelKind kind() const override { return PanelKind::creature; }
};

TEST(DisplayDesktops, NamesComeFromTheWindowManagerElseTheirNumber) {
  DisplayDesktops d;
  d.spaces = {11, 12, 13, 14};
  d.fullScreen = {12};
  d.names = {"", "Video", "Mail\n\tbox", "  "};
  struct Case {
    std::uint64_t space;
    std::string name;
  };
  const Case cases[] = {
      {11, "Desktop 1"},          // no name given
      {12, "a full-screen app"},  // whatever its name
      {13, "Mail  box"},          // control characters are not shown
      {14, "Desktop 3"},          // blank is no name; full-screen ones are not counted
      {99, "a desktop"},          // not listed
  };
  for (const Case& c : cases) EXPECT_EQ(d.name(c.space), c.name) << c.space;
}

TEST(DisplayDesktops, ALongNameIsCutOnACharacter) {
  std::string name;
  for (int i = 0; i < 45; ++i) name += "\xc3\xa9";  // "é", two bytes each
  const std::string shown = plainDesktopName(name);
  EXPECT_EQ(shown.size(), 40 * 2 + 3) << "40 characters and the ellipsis";
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  EXPECT_EQ(plainDesktopName("Work"), "Work");
}

TEST(DisplayDesktops, ReadOnceAsOneDisplayWithTheWindowManagersNames) {
  sim::SimDesktop desk;
  auto& desktops = desk.extras->desktops;
  desktops.setNames({"one", "two", "three", "four", "a fifth the manager still lists"});
  desktops.switchTo(3);
  const auto all = DisplayDesktops::all(desktops);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].spaces, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(all[0].current, 3u);
  EXPECT_EQ(all[0].names.size(), 4u) << "no name beyond the last desktop";
  EXPECT_EQ(all[0].name(2), "two");
}

TEST(DisplayDesktops, WhetherThereAreAnyIsKeptOnceFound) {
  // Found at the first ask: a manager that names no current desktop for a
  // moment while it switches does not take them away.
  sim::SimDesktop found;
  auto& kept = found.extras->desktops;
  ASSERT_TRUE(DisplayDesktops::available(kept));
  kept.nameNoCurrent();
  EXPECT_TRUE(DisplayDesktops::available(kept));
  const auto between = DisplayDesktops::all(kept);
  ASSERT_EQ(between.size(), 1u);
  EXPECT_EQ(between[0].current, 0u) << "no current desktop named";
  EXPECT_EQ(between[0].spaces.size(), 4u);

  EXPECT_FALSE(DisplayDesktops::appeared(kept)) << "they were there all along";

  // Missing at the first ask: desktops that become readable later are used
  // from the change that brings them on, and kept.
  sim::SimDesktop missing;
  auto& late = missing.extras->desktops;
  late.setAvailable(false);
  ASSERT_FALSE(DisplayDesktops::available(late));
  EXPECT_FALSE(DisplayDesktops::appeared(late)) << "still missing";
  EXPECT_TRUE(DisplayDesktops::all(late).empty());
  auto panel = missing.panels.create(std::make_shared<NoContent>(), Rect(0, 0, 10, 10));
  EXPECT_FALSE(DisplayDesktops::move(late, *panel, 2));
  EXPECT_EQ(panel->desktop(), 0u) << "a failed move changes nothing";
  late.setAvailable(true);
  EXPECT_FALSE(DisplayDesktops::available(late)) << "not before a change is judged";
  late.nameNoCurrent();
  EXPECT_FALSE(DisplayDesktops::appeared(late)) << "no current desktop yet";
  late.switchTo(2);
  EXPECT_TRUE(DisplayDesktops::appeared(late));
  EXPECT_FALSE(DisplayDesktops::appeared(late)) << "once";
  EXPECT_TRUE(DisplayDesktops::available(late));
  EXPECT_EQ(DisplayDesktops::all(late).size(), 1u);
  EXPECT_TRUE(DisplayDesktops::move(late, *panel, 2));
  late.nameNoCurrent();
  EXPECT_TRUE(DisplayDesktops::available(late)) << "kept";
}

TEST(DisplayDesktops, HisPanelIsMovedByItsTagAndAnswersIt) {
  sim::SimDesktop desk;
  auto panel = desk.panels.create(std::make_shared<NoContent>(), Rect(0, 0, 10, 10));
  EXPECT_FALSE(DisplayDesktops::desktopOf(*panel)) << "no desktop yet";
  EXPECT_FALSE(DisplayDesktops::move(desk.extras->desktops, *panel, 0));

  panel->setDesktop(3);
  panel->setOnAllDesktops(true);
  EXPECT_FALSE(DisplayDesktops::desktopOf(*panel)) << "on every desktop, not on one";
  ASSERT_TRUE(DisplayDesktops::move(desk.extras->desktops, *panel, 2));
  EXPECT_FALSE(panel->onAllDesktops()) << "on that one desktop alone";
  EXPECT_EQ(DisplayDesktops::desktopOf(*panel), 2u);
}

}  // namespace
}  // namespace mossbit
