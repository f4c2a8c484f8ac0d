#include "gui/gallery/page.h"

#include <memory>
#include <string>

#include "gui/icon.h"
#include "gui/image.h"

namespace vornacle::gui::gallery {

Palette light_palette() {
  return {rgb(0xeff1f5), rgb(0xe6e9ef), rgb(0x4c4f69), rgb(0x5c5f77), rgb(0x7c7f93), rgb(0xdce0e8),
          rgb(0xbcc0cc), rgb(0xe6e9ef), rgb(0xdce3f5), rgb(0x40a02b), rgb(0xdf8e1d), rgb(0xd20f39)};
}

Palette dark_palette() {
  return {rgb(0x1e1e2e), rgb(0x181825), rgb(0xcdd6f4), rgb(0xbac2de), rgb(0x7f849c), rgb(0x313244),
          rgb(0x45475a), rgb(0x262637), rgb(0x2b2d45), rgb(0xa6e3a1), rgb(0xf9e2af), rgb(0xf38ba8)};
}

namespace {

const std::shared_ptr<const Image>& logo() {
  static const std::shared_ptr<const Image> image = Image::from_png(embedded_asset("logo.png"));
  return image;
}

// The window's push button: primary (filled) or secondary (outlined), enabled or not.
Stateful button(ElementId id, std::string label, bool primary, bool enabled, const Palette& p) {
  auto b = div()
               .id(id)
               .h(px(34))
               .padding_x(px(14))
               .flex_row()
               .flex_shrink_0()
               .items_center()
               .justify_center()
               .rounded(8)
               .text_size(13.5f)
               .font_weight(500)
               .child(std::move(label));
  if (primary) {
    b.bg(p.text).text_colour(p.bg);
  } else {
    b.border(1).border_colour(p.border_strong).text_colour(p.text);
  }
  if (!enabled) return std::move(b.opacity(0.4f));
  b.cursor_pointer();
  if (primary) return std::move(b.hover([](HoverStyle s) { return s.opacity(0.85f); }));
  return std::move(b.hover([&p](HoverStyle s) { return s.bg(p.hover); }));
}

Div key_cap(std::string key, const Palette& p) {
  return std::move(div()
                       .flex_shrink_0()
                       .padding_x(px(5))
                       .rounded(4)
                       .border_t(1)
                       .border_l(1)
                       .border_r(1)
                       .border_b(2)
                       .border_colour(p.border_strong)
                       .font_family("Geist Mono")
                       .text_size(11)
                       .text_colour(p.subtext)
                       .child(std::move(key)));
}

Div heading(std::string text, float size, const Palette& p) {
  return std::move(div()
                       .font_family("IBM Plex Serif")
                       .text_size(size)
                       .line_height(1.15f)
                       .text_colour(p.text)
                       .child(std::move(text)));
}

Div leader_line(const Palette& p) {
  return std::move(div()
                       .flex_1()
                       .min_w(px(12))
                       .margin_x(rem(0.5))
                       .margin_bottom(px(4))
                       .border_b(1)
                       .border_dashed()
                       .border_colour(p.border_strong));
}

Div detail_row(std::string label, std::string value, const Palette& p) {
  return std::move(div()
                       .flex_row()
                       .items_end()
                       .padding_y(px(5))
                       .text_size(13.5f)
                       .child(div().flex_shrink_0().text_colour(p.muted).child(std::move(label)))
                       .child(leader_line(p))
                       .child(div().flex_shrink_0().child(std::move(value))));
}

Div toggle(bool on, const Palette& p) {
  auto track = div().w(px(34)).h(px(20)).flex_shrink_0().rounded(9999).padding(px(2)).flex_row();
  if (on) {
    track.bg(p.text).justify_end();
  } else {
    track.bg(p.border_strong);
  }
  return std::move(track.child(div().w(px(16)).h(px(16)).rounded(9999).bg(p.bg)));
}

Div checkbox(int state, const Palette& p) {
  auto box = div().w(px(15)).h(px(15)).flex_shrink_0().rounded(4).flex_row().items_center().justify_center();
  if (state == 0) return std::move(box.border(1).border_colour(p.border_strong));
  return std::move(box.bg(p.text).text_colour(p.bg).child(
      icon(state == 1 ? IconShape::Check : IconShape::Dash).size(px(11))));
}

Stateful chip(std::size_t i, std::string label, std::string kind, const Palette& p) {
  return std::move(
      div()
          .id("chip", i)
          .flex_shrink_0()
          .h(px(32))
          .padding_left(px(9))
          .padding_right(px(4))
          .flex_row()
          .items_center()
          .gap(px(6))
          .rounded(7)
          .bg(p.highlight)
          .border(1)
          .border_colour(p.highlight)
          .cursor_pointer()
          .hover([&p](HoverStyle s) { return s.border_colour(p.border_strong); })
          .child(div().text_size(13.5f).font_weight(500).padding_x(px(1)).rounded(3).child(std::move(label)))
          .child(div().text_size(11.5f).text_colour(p.muted).child(std::move(kind)))
          .child(div()
                     .id("chip-x", i)
                     .w(px(20))
                     .h(px(20))
                     .flex_row()
                     .items_center()
                     .justify_center()
                     .rounded(5)
                     .cursor_pointer()
                     .text_colour(p.muted)
                     .hover([&p](HoverStyle s) { return s.bg(p.hover).text_colour(p.text); })
                     .child(icon(IconShape::Cross).size(px(12)))));
}

Div section(std::string title, const Palette& p) {
  return std::move(
      div().flex_col().gap(px(10)).padding(px(14)).rounded(10).border(1).border_colour(p.border).child(
          div().text_size(11.5f).font_weight(600).text_colour(p.subtext).child(std::move(title))));
}

Div sample(const char* label, AnyElement element, const Palette& p) {
  return std::move(div()
                       .flex_col()
                       .items_start()
                       .gap(px(4))
                       .child(std::move(element))
                       .child(div().text_size(11).text_colour(p.muted).child(label)));
}

// Small boxes, one per style property.
Div style_samples(const Palette& p) {
  auto tile = [&p] { return div().w(px(56)).h(px(40)).bg(p.panel); };
  return std::move(
      div()
          .flex_row()
          .flex_wrap()
          .gap(px(12))
          .child(sample("per-side border",
                        tile().border_t(1).border_r(2).border_b(4).border_l(6).border_colour(p.text), p))
          .child(sample("dashed", tile().border(1).border_dashed().border_colour(p.text), p))
          .child(sample("corners",
                        tile().bg(p.green).rounded_tl(0).rounded_tr(8).rounded_br(20).rounded_bl(4), p))
          .child(sample("rounded + border", tile().rounded(12).border(2).border_colour(p.red), p))
          .child(sample("group opacity",
                        div()
                            .w(px(56))
                            .h(px(40))
                            .relative()
                            .opacity(0.5f)
                            .child(div().absolute().left(px(0)).top(px(0)).w(px(36)).h(px(30)).bg(p.red))
                            .child(div().absolute().left(px(20)).top(px(10)).w(px(36)).h(px(30)).bg(p.text)),
                        p))
          .child(sample("shadow", tile().bg(p.bg).rounded(8).shadow({{black().alpha(0.25f), {0, 6}, 12, -2}}),
                        p))
          .child(sample(
              "negative margin",
              div()
                  .flex_row()
                  .child(div().w(px(30)).h(px(30)).rounded(9999).bg(p.yellow).border(2).border_colour(p.bg))
                  .child(div()
                             .w(px(30))
                             .h(px(30))
                             .margin_left(px(-10))
                             .rounded(9999)
                             .bg(p.green)
                             .border(2)
                             .border_colour(p.bg)),
              p))
          .child(sample(
              "absolute badge",
              tile().relative().rounded(6).child(
                  div().absolute().top(px(-5)).right(px(-5)).w(px(14)).h(px(14)).rounded(9999).bg(p.red)),
              p))
          .child(sample("clipped",
                        div()
                            .w(px(56))
                            .h(px(40))
                            .rounded(12)
                            .overflow_hidden()
                            .bg(p.highlight)
                            .child(div().w(px(80)).h(px(20)).bg(p.yellow)),
                        p))
          .child(sample("image", img(logo()).w(px(40)).h(px(40)), p)));
}

// Flex layout: justification, alignment, wrap with gaps, percentages, min and max sizes.
Div layout_samples(const Palette& p) {
  auto dot = [&p](float w) { return div().w(px(w)).h(px(12)).rounded(3).bg(p.muted); };
  auto lane = [&](const char* label, Div row) {
    return div()
        .flex_row()
        .items_center()
        .gap(px(10))
        .child(div().w(px(92)).flex_shrink_0().text_size(11).text_colour(p.muted).child(label))
        .child(std::move(
            row.flex_1().h(px(20)).items_center().padding_x(px(4)).rounded(4).border(1).border_colour(
                p.border)));
  };
  return std::move(
      div()
          .flex_col()
          .gap(px(6))
          .child(lane("start", div().flex_row().gap(px(4)).child(dot(20)).child(dot(30)).child(dot(16))))
          .child(
              lane("center",
                   div().flex_row().justify_center().gap(px(4)).child(dot(20)).child(dot(30)).child(dot(16))))
          .child(lane("end",
                      div().flex_row().justify_end().gap(px(4)).child(dot(20)).child(dot(30)).child(dot(16))))
          .child(lane("space between",
                      div().flex_row().justify_between().child(dot(20)).child(dot(30)).child(dot(16))))
          .child(lane("grow 1 : 2",
                      div().flex_row().gap(px(4)).child(dot(0).flex_grow(1)).child(dot(0).flex_grow(2))))
          .child(lane(
              "25% / max 120",
              div().flex_row().gap(px(4)).child(dot(0).w(percent(25))).child(dot(0).flex_1().max_w(px(120)))))
          .child(lane("align", div()
                                   .flex_row()
                                   .gap(px(4))
                                   .items_start()
                                   .child(div().w(px(16)).h(px(6)).bg(p.green).self_start())
                                   .child(div().w(px(16)).h(px(6)).bg(p.yellow).self_center())
                                   .child(div().w(px(16)).h(px(6)).bg(p.red).self_end())))
          .child(div().flex_row().flex_wrap().gap_x(px(6)).gap_y(px(6)).w(px(330)).children([&p] {
            std::vector<AnyElement> out;
            for (const char* word : {"wrap", "onto", "new", "lines", "with", "gaps", "between", "items",
                                     "and", "lines", "alike"}) {
              out.emplace_back(div()
                                   .padding_x(px(8))
                                   .h(px(22))
                                   .flex_row()
                                   .items_center()
                                   .rounded(11)
                                   .bg(p.highlight)
                                   .text_size(12)
                                   .child(word));
            }
            return out;
          }())));
}

Div text_samples(const Palette& p) {
  return std::move(
      div()
          .flex_col()
          .gap(px(6))
          .child(heading("Serif heading at 30 px", 30, p))
          .child(div()
                     .flex_row()
                     .flex_wrap()
                     .gap_x(px(12))
                     .gap_y(px(4))
                     .items_end()
                     .child(div().font_weight(400).child("Regular"))
                     .child(div().font_weight(500).child("Medium"))
                     .child(div().font_weight(600).child("SemiBold"))
                     .child(div().font_family("Geist Mono").child("Mono 1,234"))
                     .child(div().underline().child("Underlined"))
                     .child(div().text_colour(p.muted).text_size(12.5f).child("muted 12.5 px")))
          .child(div().w(px(260)).truncate().text_colour(p.subtext).child(
              "A long line that is cut with an ellipsis where it no longer fits"))
          .child(div().w(px(260)).text_size(12.5f).text_colour(p.muted).child(
              "Text without truncation wraps at word boundaries when the line is narrower than the text.")));
}

Div building_blocks(const Palette& p) {
  return std::move(div()
                       .flex_col()
                       .gap(px(12))
                       .child(div()
                                  .flex_row()
                                  .items_center()
                                  .gap(px(10))
                                  .child(button("primary", "Scan", true, true, p))
                                  .child(button("secondary", "Stop", false, true, p))
                                  .child(button("disabled", "Clear", true, false, p))
                                  .child(key_cap("Ctrl F", p))
                                  .child(key_cap("Esc", p))
                                  .child(toggle(true, p))
                                  .child(toggle(false, p))
                                  .child(checkbox(0, p))
                                  .child(checkbox(1, p))
                                  .child(checkbox(2, p)))
                       .child(div()
                                  .flex_row()
                                  .items_center()
                                  .gap(px(8))
                                  .child(chip(0, "Rust", "Language", p))
                                  .child(chip(1, "> 1 GB", "Size", p))
                                  .child(div().w(px(8)))
                                  .children([&p] {
                                    std::vector<AnyElement> out;
                                    for (const IconShape shape : ALL_ICON_SHAPES)
                                      out.emplace_back(icon(shape).size(px(16)).text_colour(p.subtext));
                                    return out;
                                  }()))
                       .child(div()
                                  .w(px(360))
                                  .flex_col()
                                  .child(detail_row("Size", "2.31 GB", p))
                                  .child(detail_row("Last used", "45 days ago", p))));
}

}  // namespace

AnyElement Page::render(Window& window) {
  const Palette p = dark ? dark_palette() : light_palette();
  rows_built = 0;
  auto rows = [this, p](std::size_t first, std::size_t last, Window&) {
    std::vector<AnyElement> out;
    rows_built += last - first;
    for (std::size_t i = first; i < last; ++i) {
      auto row = div()
                     .id("row", i)
                     .h(px(30))
                     .padding_x(px(12))
                     .flex_row()
                     .items_center()
                     .gap(px(10))
                     .rounded(6)
                     .cursor_pointer()
                     .hover([&p](HoverStyle s) { return s.bg(p.hover); });
      if (i == 2500) row.bg(p.highlight);
      out.emplace_back(std::move(row.child(checkbox(static_cast<int>(i % 3), p))
                                     .child(div().flex_1().min_w(px(0)).truncate().child(
                                         "Row " + std::to_string(i) + " · target/debug"))
                                     .child(div()
                                                .font_family("Geist Mono")
                                                .text_size(12)
                                                .text_colour(p.subtext)
                                                .child(std::to_string((i * 7919) % 1000) + " MB"))));
    }
    return out;
  };
  (void)window;
  return div()
      .id("gallery")
      .track_focus(focus)
      .size_full()
      .flex_col()
      .bg(p.bg)
      .text_colour(p.text)
      .font_family("Geist")
      .text_size(14)
      .child(div()
                 .id("header")
                 .h(px(64))
                 .flex_shrink_0()
                 .flex_row()
                 .items_center()
                 .gap(px(10))
                 .padding_x(rem(1.5))
                 .border_b(1)
                 .border_colour(p.border)
                 .child(img(logo()).w(px(22)).h(px(22)).flex_shrink_0())
                 .child(heading("Gallery", 21, p))
                 .child(div().flex_1())
                 .child(div().text_colour(p.muted).text_size(12.5f).child(dark ? "dark palette"
                                                                               : "light palette")))
      .child(
          div()
              .id("body")
              .flex_1()
              .min_h(px(0))
              .flex_row()
              .child(
                  div()
                      .id("samples")
                      .track_scroll(page_scroll)
                      .flex_1()
                      .min_w(px(0))
                      .flex_col()
                      .gap(px(14))
                      .padding(px(20))
                      .child(section("BUILDING BLOCKS", p).child(building_blocks(p)))
                      .child(section("STYLES", p).child(style_samples(p)))
                      .child(
                          div()
                              .flex_row()
                              .gap(px(14))
                              .items_start()
                              .child(section("TEXT", p).flex_1().min_w(px(0)).child(text_samples(p)))
                              .child(
                                  section("LAYOUT", p).w(px(360)).flex_shrink_0().child(layout_samples(p)))))
              .child(div().id("side").w(px(420)).flex_shrink_0().flex_col().padding(px(20)).relative().child(
                  div()
                      .id("panel")
                      .flex_1()
                      .min_h(px(0))
                      .flex_col()
                      .overflow_hidden()
                      .rounded(12)
                      .border(1)
                      .border_colour(p.border_strong)
                      .bg(p.panel)
                      .shadow({{black().alpha(0.1f), {0, 10}, 15, -3}, {black().alpha(0.1f), {0, 4}, 6, -4}})
                      .block_mouse()
                      .child(div()
                                 .h(px(40))
                                 .flex_shrink_0()
                                 .flex_row()
                                 .items_center()
                                 .gap(px(8))
                                 .padding_x(rem(1))
                                 .border_b(1)
                                 .border_colour(p.border)
                                 .text_size(12.5f)
                                 .text_colour(p.muted)
                                 .child(key_cap("\u21b5", p))
                                 .child("open")
                                 .child(div().text_colour(p.border_strong).child("\u00b7"))
                                 .child(key_cap("\u2191\u2193", p))
                                 .child("navigate")
                                 .child(div().flex_1())
                                 .child(std::to_string(kListRows) + " rows"))
                      .child(uniform_list("rows", kListRows, rows)
                                 .track_scroll(list_scroll)
                                 .flex_1()
                                 .padding(px(8))))));
}

}  // namespace vornacle::gui::gallery

namespace vornacle::gui::gallery {

QImage render_gallery(bool dark, float scale) {
  Page page;
  page.dark = dark;
  Window window({1200, 800});
  window.set_render([&page](Window& w) { return page.render(w); });
  page.list_scroll.scroll_to_item(2500);
  window.layout_frame();
  if (const auto b = window.bounds_of("secondary")) window.mouse_move({b->x + 4, b->y + 4});
  return window.render_image(scale);
}

}  // namespace vornacle::gui::gallery
