/*
 * Checks that bodyFor turns &, < and > into entities when the server reads markup and otherwise
 * passes the text through unchanged.
 */
#include "platform/linux/dbus_notifications.h"

#include <gtest/gtest.h>

namespace mossbit::native {
namespace {

TEST(DBusNotifications, BodyIsEscapedOnlyForServersThatReadMarkup) {
  const std::string body = "Time's up. Click <b>Bob</b> & \"co\" to stop the racket.";
  EXPECT_EQ(DBusNotifications::bodyFor(body, true).toStdString(),
            "Time's up. Click &lt;b&gt;Bob&lt;/b&gt; &amp; \"co\" to stop the racket.");
  EXPECT_EQ(DBusNotifications::bodyFor(body, false).toStdString(), body);
  // An & is escaped even where it already starts an entity.
  EXPECT_EQ(DBusNotifications::bodyFor("\xc3\xa9&amp;", true).toStdString(), "\xc3\xa9&amp;amp;");
}

}  // namespace
}  // namespace mossbit::native
