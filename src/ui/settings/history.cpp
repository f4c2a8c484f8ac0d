// The History subsection: the latest auto-clean runs with their UTC dates, and the one date text of
// the window.
#include <cstdio>
#include <string>
#include <utility>

#include "scanner/format.h"
#include "ui/settings/sections.h"
#include "ui/settings/settings.h"
#include "ui/window/blocks.h"
#include "ui/window/texts.h"

namespace vornacle::ui {

using gui::div;
using gui::px;
using gui::rem;

namespace {

constexpr const char* MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// However long the history is, only this many runs are listed.
constexpr std::size_t HISTORY_ROWS = 8;
// A note is shown on one line; a longer one is cut off with an ellipsis well before this width.
constexpr float NOTE_WIDTH = 400;

gui::Div history_row(const autoclean::Run& run, const Palette& p) {
  const std::string label = run_time_text(run.at) + " \u00b7 " + (run.scheduled ? "scheduled" : "manual");
  if (run.note) {
    return detail_row(label,
                      div()
                          .max_w(px(NOTE_WIDTH))
                          .min_w(px(0))
                          .truncate()
                          .text_colour(p.yellow)
                          .child(display_text(*run.note)),
                      p);
  }
  std::string value = std::to_string(run.items) + " items \u00b7 " + format_size(run.bytes);
  if (run.failed > 0) value += " \u00b7 " + std::to_string(run.failed) + " failed";
  return detail_row(label, div().text_colour(p.text).child(std::move(value)), p);
}

}  // namespace

std::string run_time_text(std::uint64_t at) {
  // Days to the civil date on 400-year eras, in unsigned arithmetic: `at` is never before 1970.
  const std::uint64_t days = at / 86400;
  const std::uint64_t secs = at - days * 86400;
  const std::uint64_t hour = secs / 3600;
  const std::uint64_t minute = (secs / 60) % 60;
  const std::uint64_t z = days + 719468;
  const std::uint64_t era = z / 146097;
  const std::uint64_t doe = z - era * 146097;
  const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint64_t mp = (5 * doy + 2) / 153;
  const std::uint64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::uint64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::uint64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02u:%02u", static_cast<unsigned>(hour), static_cast<unsigned>(minute));
  return std::string(MONTH_NAMES[month - 1]) + " " + std::to_string(day) + ", " + std::to_string(year) +
         " \u00b7 " + clock + " UTC";
}

std::string run_date_text(std::uint64_t at) {
  const std::string text = run_time_text(at);
  return text.substr(0, text.find(" \u00b7 "));
}

namespace settings_page {

void append_history(gui::Div& column, const Vornacle& view, const Palette& p) {
  column.child(subsection_heading("History", p));
  if (view.history.empty()) {
    column.child(div().padding_y(rem(0.75)).text_size(13).text_colour(p.muted).child("No runs yet."));
    return;
  }
  for (std::size_t i = 0; i < view.history.size() && i < HISTORY_ROWS; ++i)
    column.child(history_row(view.history[i], p));
}

}  // namespace settings_page

}  // namespace vornacle::ui
