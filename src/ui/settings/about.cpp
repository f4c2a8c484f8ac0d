// The last sections of the settings page: the running total with its share links, and About with the
// version, its links and the update state with the one action that fits it.
#include <algorithm>
#include <string>
#include <utility>

#include "gui/services.h"
#include "scanner/format.h"
#include "ui/core/dialogs.h"
#include "ui/core/handlers.h"
#include "ui/settings/sections.h"
#include "ui/settings/settings.h"
#include "ui/window/blocks.h"
#include "ui/window/texts.h"
#include "update/install.h"
#include "update/release.h"

namespace vornacle::ui {

using gui::div;
using gui::rem;

// Both network links carry the page address as a query value, so it is percent-encoded there,
// while `page` itself stays plain for copying.
ShareLinks share_links(std::uint64_t bytes) {
  ShareLinks links;
  links.total = format_total(bytes);
  std::string slug = links.total;
  // The total becomes the last part of the page's path: "41 GB" would turn into "41-gb".
  std::replace(slug.begin(), slug.end(), ' ', '-');
  // Only A to Z are changed, whatever the locale; the unsigned char parameter keeps bytes above
  // 127 from being negative.
  std::transform(slug.begin(), slug.end(), slug.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  links.page = std::string(update::SITE_ADDRESS) + "/freed/" + slug;
  const std::string text = "Vornacle has cleared " + links.total + " of build junk off my drives.";
  links.x = std::string(X_ADDRESS) + "/intent/post?text=" + percent_encode(text) +
            "&url=" + percent_encode(links.page);
  links.linkedin =
      std::string(LINKEDIN_ADDRESS) + "/sharing/share-offsite/?url=" + percent_encode(links.page);
  return links;
}

namespace {

// The click listener of a share link: opens the address it was made with, without the view.
gui::ClickListener open_share_link(std::string address) {
  // The address is moved into the listener, since the ShareLinks it came from is gone by the time
  // of the click. The result of opening it isn't used.
  return [address = std::move(address)](const gui::ClickEvent&, gui::Window&) {
    (void)dialogs().open_url(address);
  };
}

// Unlike a share link, this goes through on_about_link, which also gets the event and the window.
gui::Stateful about_link(const Palette& p, std::string_view id, std::string label, std::string address) {
  return std::move(text_button(id, std::move(label), p)
                       .on_click([address = std::move(address)](const gui::ClickEvent& e, gui::Window& w) {
                         on_about_link(address, e, w);
                       }));
}

gui::Div links_row() {
  // The links don't shrink, so in a narrow window the text beside them has to give way.
  return std::move(div().flex_row().flex_shrink_0().items_center().gap(rem(1)));
}

void append_freed(gui::Div& column, Vornacle& view, const Palette& p) {
  column.child(section_heading(p, "Freed so far"));
  const autoclean::Totals& totals = view.totals;
  // The bytes alone decide: with zero there is nothing to share, so the function ends before any
  // link is built.
  if (totals.bytes == 0) {
    column.child(labeled_row(p.muted, p.border, "Nothing cleared yet",
                             std::string("Your running total shows up here after the first clear.")));
    return;
  }
  const ShareLinks links = share_links(totals.bytes);
  // A start time of zero means that none is known, and the phrase is left out: "3 items, by hand
  // and by auto-clean".
  const std::string since = totals.since == 0 ? std::string() : " since " + run_date_text(totals.since);
  column.child(
      setting_row(links.total + " freed",
                  format_count(totals.items) + " items" + since + ", by hand and by auto-clean", p)
          .child(links_row()
                     .child(text_button("share-x", "Share on X", p).on_click(open_share_link(links.x)))
                     .child(text_button("share-li", "LinkedIn", p).on_click(open_share_link(links.linkedin)))
                     .child(text_button("share-copy", "Copy link", p)
                                .on_click(update_view(
                                    view.weak(), [page = links.page](Vornacle& v, const gui::ClickEvent& e,
                                                                     gui::Window& w) {
                                      // Copying goes through the view, unlike the two links beside
                                      // it. The listener holds its own copy of the page address.
                                      on_share_copy(v, page, e, w);
                                    })))));
}

// One id and one handler for three labels: the idle, up-to-date and failed states differ only in
// what the button says.
gui::AnyElement check_button(Vornacle& view, std::string label, const Palette& p) {
  return button("about-check", std::move(label), false, true, p)
      .on_click(update_view(view.weak(), [](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) {
        on_about_check(v, e, w);
      }));
}

void append_about(gui::Div& column, Vornacle& view, const autoclean::Settings& settings, const Palette& p) {
  column.child(section_heading(p, "About"));
  const std::string site(update::SITE_ADDRESS);
  column.child(setting_row("Vornacle " + std::string(update::RUNNING_VERSION), std::nullopt, p)
                   .child(links_row()
                              .child(about_link(p, "about-site", "Website", site))
                              .child(about_link(p, "about-help", "Support", std::string(SUPPORT_ADDRESS)))
                              .child(about_link(p, "about-privacy", "Privacy", site + "/privacy"))));

  std::string description;
  // Stays empty while checking or installing, so the row then has no button and a second check
  // can't be started from it.
  std::optional<gui::AnyElement> control;
  const UpdateState& update = view.update;
  if (update.is<UpdateState::Idle>()) {
    description = "Updates are signed and checked before they're installed.";
    control = check_button(view, "Check for updates", p);
  } else if (update.is<UpdateState::Checking>()) {
    description = "Checking\u2026";
  } else if (update.is<UpdateState::UpToDate>()) {
    description = "You have the latest version.";
    control = check_button(view, "Check again", p);
  } else if (const auto* available = update.get<UpdateState::Available>()) {
    // get() gives a null pointer for the other states, so one condition both tests the state and
    // reads its data.
    description = "Version " + available->release.version + " is available.";
    // current_exe() decides only the label; a click leads to on_update_now either way.
    control = button("about-update", update::current_exe() ? "Update and restart" : "Download", true, true, p)
                  .on_click(update_view(view.weak(), [](Vornacle& v, const gui::ClickEvent& e,
                                                        gui::Window& w) { on_update_now(v, e, w); }));
  } else if (const auto* installing = update.get<UpdateState::Installing>()) {
    description = "Installing " + installing->version + "\u2026";
  } else if (const auto* failed = update.get<UpdateState::Failed>()) {
    // The stored text is shown as it is, so whoever sets it has to write it for the user.
    description = failed->text;
    control = check_button(view, "Try again", p);
  }
  auto updates = setting_row("Updates", std::move(description), p);
  // Moved out of the optional, which isn't read again after this.
  if (control) updates.child(std::move(*control));
  column.child(std::move(updates));

  // The switch shows settings.check_updates as it was at this render; the listener changes nothing
  // itself and passes the click to on_auto_update.
  column.child(
      setting_row("Check automatically", std::string("Look for a new version when Vornacle opens."), p)
          .child(settings_page::switch_control(
              div()
                  .id("auto-update")
                  .on_click(update_view(view.weak(), [](Vornacle& v, const gui::ClickEvent& e,
                                                        gui::Window& w) { on_auto_update(v, e, w); })),
              settings.check_updates, p)));
}

}  // namespace

namespace settings_page {

// About has to stay last: the gallery's "settings-about" screens scroll to the very end of the
// page to show it.
void append_freed_and_about(gui::Div& column, Vornacle& view, const autoclean::Settings& settings,
                            const Palette& p) {
  append_freed(column, view, p);
  append_about(column, view, settings, p);
}

}  // namespace settings_page

}  // namespace vornacle::ui
