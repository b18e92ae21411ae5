/*
 * Puts the consent question on screen, clicks its buttons by their text, and checks what reaches
 * the simulated defaults and when the question appears again.
 */
#include "app/consent_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/accessibility.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

void answer(QMessageBox& box, const QString& button) {
  for (QAbstractButton* b : box.buttons()) {
    if (b->text() == button) b->click();
  }
  // No event loop runs here, so a deleteLater would stay queued without this. The box may be gone
  // afterwards.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ConsentDialog, OnlyAllowStoresTheConsentAndOnceGivenItIsNotAskedAgain) {
  testing::ensureApplication();
  sim::SimDesktop desk;
  ConsentDialog consent(*desk.defaults);

  consent.request();
  QMessageBox* asked = consent.question();
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->isVisible());
  consent.request();  // asked again while on screen: the same question
  EXPECT_EQ(consent.question(), asked);
  answer(*asked, "Don't Allow");
  EXPECT_EQ(consent.question(), nullptr);
  // Refusing stores nothing, not even false, so the next request asks again.
  EXPECT_FALSE(desk.defaults->hasPersisted(kAllowMovingWindowsKey));

  consent.request();
  ASSERT_NE(consent.question(), nullptr);
  answer(*consent.question(), "Allow");
  EXPECT_TRUE(desk.defaults->boolValue(kAllowMovingWindowsKey));

  consent.request();
  EXPECT_EQ(consent.question(), nullptr);
}

}  // namespace
}  // namespace mossbit
