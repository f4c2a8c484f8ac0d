#pragma once
// The settings page: appearance, drives, clearing, the tray, auto-clean with its history, the running
// total with its share links, and About. It is drawn afresh from the main view on every frame, keeps
// no state of its own and writes nothing; every control carries an id and runs a handler of
// ui/core/handlers.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/element.h"
#include "ui/core/vornacle.h"
#include "ui/window/palette.h"

namespace vornacle::ui {

// The page in place of the main area while `settings_open` is set: the scroll container "auto-scroll"
// with the centred page column.
[[nodiscard]] gui::AnyElement render_settings(Vornacle& view, const Palette& p);

// The heading that opens every section; the section's rows follow it as siblings.
[[nodiscard]] gui::Div section_heading(const Palette& p, std::string_view title);

// A settings row with the label and the optional description on the left; the caller appends the
// control, which lands on the right.
[[nodiscard]] gui::Div labeled_row(gui::Hsla description_colour, gui::Hsla rule_colour,
                                   std::string_view label, std::optional<std::string> description);

// "Jan 1, 2026 · 12:00 UTC": the date and time of Unix seconds `at`, in UTC whatever the local zone.
[[nodiscard]] std::string run_time_text(std::uint64_t at);
// The date alone: run_time_text up to its first " · ".
[[nodiscard]] std::string run_date_text(std::uint64_t at);

// The text under "Clean automatically": the switching text while the task is being switched, else
// what the on-flag says.
[[nodiscard]] std::string schedule_status_text(const std::optional<std::string>& auto_status, bool on);

// The addresses that share the running total of `bytes` (above 0).
struct ShareLinks {
  std::string total;     // "12 GB"
  std::string page;      // the product's page showing the total: "<site>/freed/12-gb"
  std::string x;         // a post on X with the share text and the page, both percent-encoded
  std::string linkedin;  // a LinkedIn share of the page, percent-encoded
};
[[nodiscard]] ShareLinks share_links(std::uint64_t bytes);

// The addresses the About section opens.
inline constexpr std::string_view SUPPORT_ADDRESS = "mailto:support@vornacle.app";
inline constexpr std::string_view X_ADDRESS = "https://x.com";
inline constexpr std::string_view LINKEDIN_ADDRESS = "https://www.linkedin.com";

}  // namespace vornacle::ui
