// The update banner and the checks behind it, against the real update code and a local HTTP server.
#include <gtest/gtest.h>

#include <string>

#include "auto/settings.h"
#include "support/main_view.h"
#include "support/temp_tree.h"
#include "support/test_server.h"
#include "ui/core/handlers.h"

namespace vornacle::ui::test {
namespace {

class Updates : public MainView {
 protected:
  vornacle::test::NoProxy no_proxy;
  vornacle::test::TestServer server;
  vornacle::test::ScopedEnv address{"VORNACLE_UPDATE_URL", server.url("/downloads/latest.json")};
};

TEST_F(Updates, AFailedCheckAtStartShowsNothing) {
  server.set_body("/downloads/latest.json", "{\"version\": \"9.9.9\"}");
  open();
  ASSERT_TRUE(gui::test_support::spin_until([this] {
    const auto asked = server.requests();
    return asked.size() >= 2 || (!asked.empty() && asked.back() != "/downloads/latest.json");
  }));
  // The check's message arrives with the next tick or two.
  (void)gui::test_support::spin_until([] { return false; }, 400ms);
  EXPECT_TRUE(view->update.is<UpdateState::Idle>());
  EXPECT_FALSE(shown("update-now"));
  EXPECT_FALSE(view->notice);

  // The same failure on request is shown.
  view->check_for_updates(*window);
  EXPECT_TRUE(view->update.is<UpdateState::Checking>());
  view->check_for_updates(*window);  // ignored while one runs
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->update.is<UpdateState::Failed>(); }, 10s));
  EXPECT_TRUE(view->update.get<UpdateState::Failed>()->text.starts_with("Couldn't check for updates ("));
}

TEST_F(Updates, NoCheckAtStartWhenUpdatesAreNotCheckedAutomatically) {
  autoclean::Settings settings;
  settings.check_updates = false;
  autoclean::save_settings(settings);
  open();
  (void)gui::test_support::spin_until([] { return false; }, 400ms);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(view->update.is<UpdateState::Idle>());
}

TEST_F(Updates, AnOfferedUpdateShowsTheBannerAndAFailedInstallSaysWhy) {
  // No check at start, whose failure would come after the offer below and win.
  autoclean::Settings settings;
  settings.check_updates = false;
  autoclean::save_settings(settings);
  open();
  // What the check posts when a newer, signed release is offered.
  view->messages.post(JobMessage{JobMessage::UpdateChecked{
      false, update::Release{"9.9.9", server.url("/missing.exe"), std::string(64, '0')}}});
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->update.is<UpdateState::Available>(); }));
  ASSERT_TRUE(shown("update-now"));
  ASSERT_TRUE(shown("update-later"));

  ASSERT_TRUE(click("update-now"));
  ASSERT_TRUE(view->update.is<UpdateState::Installing>());
  EXPECT_EQ(view->update.get<UpdateState::Installing>()->version, "9.9.9");
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->update.is<UpdateState::Failed>(); }, 20s));
  ASSERT_TRUE(view->notice);
  EXPECT_TRUE(view->notice->error);
  EXPECT_EQ(view->notice->text, view->update.get<UpdateState::Failed>()->text);
  EXPECT_FALSE(view->restart_pending);
  EXPECT_FALSE(shown("update-now")) << "nothing is offered any longer";

  // Offered again, "Later" hides the banner for the life of the window.
  view->messages.post(JobMessage{JobMessage::UpdateChecked{
      true, update::Release{"9.9.9", server.url("/missing.exe"), std::string(64, '0')}}});
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->update.is<UpdateState::Available>(); }));
  ASSERT_TRUE(click("update-later"));
  EXPECT_TRUE(view->update_dismissed);
  EXPECT_FALSE(shown("update-now"));
}

}  // namespace
}  // namespace vornacle::ui::test
