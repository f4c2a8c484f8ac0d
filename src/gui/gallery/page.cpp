/*
 * Builds the gallery page as one element tree and renders it to an image. Page::render picks a
 * colour set, passes it by reference through the sample builders, and joins their cards with a
 * header and a long list whose rows come from a callback. The tree is built anew on each call;
 * what lasts between frames, such as scroll handles, focus and the row count, lives in the Page,
 * which must therefore outlive the frames that use it. render_gallery drives a Page through a
 * Window of its own: set the scroll positions, lay out, place the mouse, then take the image.
 */
#include "gui/gallery/page.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/icon.h"
#include "gui/image.h"

namespace vornacle::gui::gallery {

// Both lists fill Colours by position, eleven colours and then the shadow strength, so a member
// added or moved in the struct means changing both lists in the same way. The strength is used as
// the alpha of black: 0.9 on the dark page, 0.16 on the light one.
Colours colours(bool dark) {
  if (dark) {
    return {rgb(0x18181b), rgb(0x202024), rgb(0x303036), rgb(0xededf0), rgb(0xc4c4cc), rgb(0x9a9aa4),
            rgb(0x34343b), rgb(0x5a5a64), rgb(0x2a2a30), rgb(0x273449), rgb(0x7ea6f0), 0.9f};
  }
  return {rgb(0xf4f4f5), rgb(0xfafafa), rgb(0xffffff), rgb(0x18181b), rgb(0x4a4a52), rgb(0x6e6e78),
          rgb(0xdedee3), rgb(0xa1a1aa), rgb(0xececef), rgb(0xdde6f7), rgb(0x3b6fd4), 0.16f};
}

namespace {

// Folder names for the list rows: most fit their column, the long ones are cut with an ellipsis.
constexpr std::string_view FOLDERS[] = {
    "target/debug",
    "node_modules",
    "build/intermediates/merged_native_libs/debug",
    ".venv",
    "dist",
    "__pycache__",
    "obj/Release/net8.0/refint",
};

// The function-local static decodes the PNG on the first call and keeps it until the program ends.
// Later frames, and later render_gallery calls, share that one Image instead of decoding again,
// and the returned reference stays valid.
const std::shared_ptr<const Image>& logo() {
  static const std::shared_ptr<const Image> image = Image::from_png(embedded_asset("logo.png"));
  return image;
}

// Kept in the same way as logo(): decoded once on first use, then shared.
const std::shared_ptr<const Image>& tray_image() {
  static const std::shared_ptr<const Image> image = Image::from_png(embedded_asset("tray.png"));
  return image;
}

// The list panel's shadow: a wide soft layer and a tight one under it.
std::vector<BoxShadow> panel_shadow(const Colours& c) {
  // Two layers lie over each other, so each gets 0.7 of the strength. On the light page that is
  // 0.16 * 0.7 = 0.112 a layer, about 0.21 where both are at full strength; on the dark page 0.63
  // a layer, about 0.86 together.
  const Hsla shade = black().alpha(c.shadow * 0.7f);
  return {{shade, {0, 10}, 15, -3}, {shade, {0, 4}, 6, -4}};
}

// The title is the first child of a column, so whatever a caller adds with child() lands below it.
// The card sets no width of its own: render() chooses for each card between a fixed width and a
// share of the row.
Div card(std::string title, const Colours& c) {
  return std::move(
      div().flex_col().gap(px(10)).padding(px(14)).rounded(10).border(1).border_colour(c.line).child(
          div().text_size(11.5f).font_weight(600).text_colour(c.faint).child(std::move(title))));
}

// An element above its label, both against the left edge.
Div sample(std::string label, AnyElement element, const Colours& c) {
  // For elements that paint nothing below their own box, since the label follows 5 px underneath.
  // shadow_samples has its own helper with the label on top for that reason.
  return std::move(div()
                       .flex_col()
                       .items_start()
                       .gap(px(5))
                       .child(std::move(element))
                       .child(div().text_size(11).text_colour(c.faint).child(std::move(label))));
}

// Flex layout: justification, growth, percentages and clamps, cross-axis alignment, columns, wrapping.
Div layout_samples(const Colours& c) {
  // flex_shrink_0 keeps a bar at the width asked for even in a narrow track. Callers can still
  // change the result: bar(0) with flex_grow gets its width only from the free space.
  auto bar = [&c](float w) { return div().w(px(w)).h(px(10)).flex_shrink_0().rounded(3).bg(c.faint); };
  // Three unequal widths, 20 + 30 + 16 = 66 px, so the order of the bars and the space around them
  // can be told apart. With 166 px of room and no gap, 100 px are free: "between" puts 50 px in
  // each of two spaces, "evenly" 25 px in each of four.
  auto three = [&bar](Div row) {
    return std::move(row.flex_row().child(bar(20)).child(bar(30)).child(bar(16)));
  };
  // The caller's Div arrives with its inner layout already set, and the lane adds the frame around
  // it. The label column is fixed at 88 px so that the tracks start at the same x. min_w(0) lets a
  // track become narrower than its content, which would otherwise push it past the card's edge.
  auto lane = [&c](const char* label, Div track) {
    return div()
        .flex_row()
        .items_start()
        .gap(px(10))
        .child(div().w(px(88)).flex_shrink_0().padding_top(px(2)).text_size(11).text_colour(c.faint).child(
            label))
        .child(std::move(
            track.flex_1().min_w(px(0)).min_h(px(20)).padding(px(4)).rounded(4).border(1).border_colour(
                c.line)));
  };
  // Collected in a vector first because children() takes the whole set at once. Each pill is 20 px
  // high with a radius of 10, half the height, which makes its ends fully round.
  std::vector<AnyElement> words;
  for (const char* word : {"items", "wrap", "onto", "new", "lines", "with", "gaps", "between", "them"}) {
    words.emplace_back(div()
                           .h(px(20))
                           .padding_x(px(8))
                           .flex_row()
                           .items_center()
                           .rounded(10)
                           .bg(c.selected)
                           .text_size(12)
                           .child(word));
  }
  // The caller's Div carries only the cross-axis alignment. The bars differ in width so that it
  // shows: against the 34 px bar, the 20 px one is indented by 0 px at the start, 7 px when
  // centred and 14 px at the end.
  auto column = [&bar](Div col) {
    return std::move(col.flex_1().flex_col().gap(px(3)).child(bar(34)).child(bar(20)).child(bar(27)));
  };
  // In "grow 1 : 2" both bars start at zero width, so the whole room is split by the factors: 304
  // px less the 4 px gap gives 100 and 200. In "25% / max 120" the second bar takes what is left
  // but stops at 120 px. The last box of "align" has no height, leaving it to self_stretch to fill
  // the track.
  return std::move(
      div()
          .flex_col()
          .gap(px(5))
          .child(lane("start", three(div().gap(px(4)))))
          .child(lane("center", three(div().justify_center().gap(px(4)))))
          .child(lane("end", three(div().justify_end().gap(px(4)))))
          .child(lane("between", three(div().justify_between())))
          .child(lane("around", three(div().justify_around())))
          .child(lane("evenly", three(div().justify_evenly())))
          .child(lane("grow 1 : 2",
                      div().flex_row().gap(px(4)).child(bar(0).flex_grow(1)).child(bar(0).flex_grow(2))))
          .child(lane(
              "25% / max 120",
              div().flex_row().gap(px(4)).child(bar(0).w(percent(25))).child(bar(0).flex_1().max_w(px(120)))))
          .child(lane("align", div()
                                   .flex_row()
                                   .h(px(28))
                                   .gap(px(4))
                                   .child(div().w(px(16)).h(px(6)).rounded(2).bg(c.accent).self_start())
                                   .child(div().w(px(16)).h(px(6)).rounded(2).bg(c.accent).self_center())
                                   .child(div().w(px(16)).h(px(6)).rounded(2).bg(c.accent).self_end())
                                   .child(div().w(px(16)).rounded(2).bg(c.faint).self_stretch())))
          .child(lane("columns", div()
                                     .flex_row()
                                     .gap(px(8))
                                     .child(column(div().items_start()))
                                     .child(column(div().items_center()))
                                     .child(column(div().items_end()))))
          .child(lane("wrap, gaps",
                      div().flex_row().flex_wrap().gap_x(px(6)).gap_y(px(6)).children(std::move(words)))));
}

// Text runs: faces and weights, sizes, underline, the ellipsis, wrapping, and line alignment.
Div text_samples(const Colours& c) {
  // Kept as a named Div because the loop adds to it; child() changes it in place, so its result
  // can be ignored there.
  auto sizes = div().flex_row().items_end().gap(px(12));
  for (const float size : {11.0f, 12.5f, 14.0f, 16.0f, 21.0f}) {
    std::string label = std::to_string(size);
    // to_string writes six decimals, so trailing zeros are cut: "12.500000" becomes "12.5" and
    // "11.000000" becomes "11.".
    label.erase(label.find_last_not_of('0') + 1);
    // Drops the point left over from a whole number, turning "11." into "11". It has to follow the
    // zero cut: before it, the last character is still a digit.
    if (label.back() == '.') label.pop_back();
    sizes.child(div().text_size(size).child(label + " px"));
  }
  // The Div passed in brings the alignment and the lambda adds the same size to each, so the three
  // lines differ only in alignment and text.
  auto aligned = [](Div line, const char* text) {
    return std::move(line.flex_col().text_size(12.5f).child(text));
  };
  // The narrow box at the end is fixed at 150 px so that its sentence has to wrap, which is what
  // shows each line being centred by itself. The box beside it takes the remaining width.
  return std::move(
      div()
          .flex_col()
          .gap(px(7))
          .child(div().font_family("IBM Plex Serif").text_size(28).line_height(1.15f).child("Serif at 28 px"))
          .child(div()
                     .flex_row()
                     .gap(px(12))
                     .child(div().font_weight(400).child("Regular"))
                     .child(div().font_weight(500).child("Medium"))
                     .child(div().font_weight(600).child("SemiBold"))
                     .child(div().underline().child("Underlined")))
          .child(div()
                     .flex_row()
                     .gap(px(12))
                     .child(div().font_family("Geist Mono").child("Mono 1,234.5 MB"))
                     .child(div().font_family("IBM Plex Serif").font_weight(500).child("Serif medium")))
          .child(std::move(sizes.text_colour(c.soft)))
          .child(div().flex_col().truncate().text_colour(c.soft).child(
              "One line cut with an ellipsis where it no longer fits the width it is given"))
          .child(div().flex_col().text_size(12.5f).text_colour(c.faint).child(
              "Text that is not cut wraps at word boundaries when the line is narrower than the text."))
          .child(div()
                     .flex_row()
                     .gap(px(8))
                     .child(div()
                                .flex_1()
                                .flex_col()
                                .padding(px(6))
                                .rounded(6)
                                .border(1)
                                .border_colour(c.line)
                                .child(aligned(div().text_left(), "left"))
                                .child(aligned(div().text_center(), "centred"))
                                .child(aligned(div().text_right(), "right")))
                     .child(div()
                                .w(px(150))
                                .flex_shrink_0()
                                .flex_col()
                                .justify_center()
                                .padding(px(6))
                                .rounded(6)
                                .border(1)
                                .border_colour(c.line)
                                .text_size(12.5f)
                                .text_center()
                                .child("Every line of a wrapped text centred on its own"))));
}

// Each tile starts from the same 44 x 34 px box and then overrides what its sample is about.
// "sides" gives each edge its own width, and "radii" each corner its own radius, up to 17, half
// the height. "pill" asks for 9999, far beyond that half, to get fully round ends.
Div border_samples(const Colours& c) {
  auto tile = [&c] { return div().w(px(44)).h(px(34)).bg(c.surface); };
  return std::move(
      div()
          .flex_row()
          .gap(px(12))
          .child(sample("sides", tile().border_t(1).border_r(2).border_b(4).border_l(6).border_colour(c.soft),
                        c))
          .child(sample("dashed", tile().border(1).border_dashed().border_colour(c.soft), c))
          .child(sample("radii", tile().bg(c.accent).rounded_tl(0).rounded_tr(8).rounded_br(17).rounded_bl(4),
                        c))
          .child(sample("ring", tile().rounded(12).border(2).border_colour(c.accent), c))
          .child(sample("pill", tile().rounded(9999).border(1).border_colour(c.strong_line), c)));
}

// Shadows of growing blur (the label above, so the shadow has the room below), then the list panel's
// two layers.
Div shadow_samples(const Colours& c) {
  // The single-layer tiles use the full strength, unlike panel_shadow, which scales it down for
  // its two layers.
  const Hsla shade = black().alpha(c.shadow);
  // The third number of each layer is the blur, and it is the one the label names; keep the two in
  // step when changing a sample.
  auto tile = [&c](std::vector<BoxShadow> layers) {
    return div().w(px(40)).h(px(32)).rounded(8).bg(c.raised).shadow(std::move(layers));
  };
  auto labelled = [&c](const char* label, Div element) {
    return div()
        .flex_col()
        .items_start()
        .gap(px(6))
        .child(div().text_size(11).text_colour(c.faint).child(label))
        .child(std::move(element));
  };
  // The offsets move the shadows down by 1 to 10 px, hence the extra 16 px of padding under the
  // row.
  return std::move(div()
                       .flex_row()
                       .gap(px(14))
                       .padding_bottom(px(16))
                       .child(labelled("2 px", tile({{shade, {0, 1}, 2, 0}})))
                       .child(labelled("6 px", tile({{shade, {0, 3}, 6, 0}})))
                       .child(labelled("12 px", tile({{shade, {0, 5}, 12, -1}})))
                       .child(labelled("24 px", tile({{shade, {0, 8}, 24, -4}})))
                       .child(labelled("layers", tile(panel_shadow(c)))));
}

// A box whose lines are taller than it, scrolled part way.
Div scroll_sample(ScrollHandle& scroll, const Colours& c) {
  // Twelve lines of 20 px make 240 px in a box 84 px high. flex_shrink_0 is what keeps them at 20
  // px: without it the column could squeeze them to fit, and there would be nothing to scroll. The
  // handle belongs to the Page, so the offset outlasts the elements.
  std::vector<AnyElement> lines;
  for (int i = 1; i <= 12; ++i) {
    lines.emplace_back(div().h(px(20)).flex_shrink_0().padding_x(px(8)).flex_row().items_center().child(
        "Line " + std::to_string(i)));
  }
  return std::move(div().flex_col().gap(px(5)).child(div()
                                                         .id("scroll-box")
                                                         .track_scroll(scroll)
                                                         .h(px(84))
                                                         .flex_col()
                                                         .padding_y(px(2))
                                                         .rounded(6)
                                                         .border(1)
                                                         .border_colour(c.line)
                                                         .bg(c.surface)
                                                         .text_size(12.5f)
                                                         .children(std::move(lines))));
}

// The cell is 20 x 24 px whatever the icon size, so a shape stands in the same column in both
// rows. The shapes come from ALL_ICON_SHAPES, so one added there appears here and makes both rows
// 20 px wider. The second row swaps text and background colours to show the icons on the opposite
// ground.
Div icon_samples(const Colours& c) {
  auto cells = [](float size) {
    std::vector<AnyElement> out;
    for (const IconShape shape : ALL_ICON_SHAPES) {
      out.emplace_back(div().w(px(20)).h(px(24)).flex_row().items_center().justify_center().child(
          icon(shape).size(px(size))));
    }
    return out;
  };
  return std::move(div()
                       .flex_col()
                       .items_start()
                       .gap(px(6))
                       .child(div().flex_row().text_colour(c.soft).children(cells(16)))
                       .child(div().flex_row().rounded(6).bg(c.text).text_colour(c.bg).children(cells(12))));
}

// Two overlapping squares under one opacity: where they overlap is no darker than where one lies.
Div opacity_samples(const Colours& c) {
  // relative() makes the 44 x 34 px box the origin for its absolute children. The squares fill it
  // exactly, as 16 + 28 = 44 and 10 + 24 = 34, and overlap in an area of 12 x 14 px. The opacity
  // is set on the box and not on the squares, so it applies to the pair as a whole.
  auto pair = [&c](float opacity) {
    return div()
        .w(px(44))
        .h(px(34))
        .relative()
        .opacity(opacity)
        .child(div().absolute().left(px(0)).top(px(0)).w(px(28)).h(px(24)).rounded(3).bg(c.text))
        .child(div().absolute().left(px(16)).top(px(10)).w(px(28)).h(px(24)).rounded(3).bg(c.accent));
  };
  // In "clip" the strip is 60 px wide in a 44 px box, and flex_shrink_0 keeps it so; the 16 px
  // that stick out, and the corners outside the 12 px radius, are for overflow_hidden to cut.
  return std::move(div()
                       .flex_row()
                       .gap(px(10))
                       .child(sample("1", pair(1), c))
                       .child(sample("0.6", pair(0.6f), c))
                       .child(sample("0.3", pair(0.3f), c))
                       .child(sample("clip",
                                     div()
                                         .w(px(44))
                                         .h(px(34))
                                         .rounded(12)
                                         .overflow_hidden()
                                         .bg(c.selected)
                                         .child(div().w(px(60)).h(px(16)).flex_shrink_0().bg(c.accent)),
                                     c)));
}

// One decoded logo is drawn at three sizes, which shows the scaling. items_end lines up the
// bottoms of the samples, so the labels share a line although the images differ in height.
Div image_samples(const Colours& c) {
  auto at = [](const std::shared_ptr<const Image>& image, float size) {
    return img(image).w(px(size)).h(px(size));
  };
  return std::move(div()
                       .flex_row()
                       .items_end()
                       .gap(px(10))
                       .child(sample("16", at(logo(), 16), c))
                       .child(sample("24", at(logo(), 24), c))
                       .child(sample("40", at(logo(), 40), c))
                       .child(sample("tray", at(tray_image(), 24), c)));
}

}  // namespace

AnyElement Page::render(Window& window) {
  const Colours c = colours(dark);
  // Reset for each frame, since the row callback only adds to it. The number is complete once the
  // list has asked for its rows, so read it after the frame, as the benchmark does.
  rows_built = 0;
  // The callback is handed to the list and may run after render() has returned, so it takes its
  // own copy of the colours; a reference to the local would dangle. It also holds the Page through
  // this.
  auto rows = [this, c](std::size_t first, std::size_t last, Window&) {
    std::vector<AnyElement> out;
    // The range is half-open: 2496 to 2520 counts 24 rows, and row 2520 is not among them.
    rows_built += last - first;
    for (std::size_t i = first; i < last; ++i) {
      // The id is made from the row's index, not its place on the screen, so a row keeps its
      // identity while the list scrolls, and render_gallery can look one up by number. The height
      // is 30 px for each row, whatever its text.
      auto row = div()
                     .id("row", i)
                     .h(px(30))
                     .padding_x(px(10))
                     .flex_row()
                     .items_center()
                     .gap(px(8))
                     .rounded(6)
                     .cursor_pointer()
                     .hover([&c](HoverStyle s) { return s.bg(c.hover); });
      // Row 2500 is also the one that render_gallery and the benchmark scroll to, so change the
      // number in all of these places together.
      if (i == 2500) row.bg(c.selected);
      // Number, icon and size have fixed room; the name takes the rest, and min_w(0) lets it get
      // narrower than its text so that truncate() has something to cut. Name and size follow from
      // the index alone, so the pictures repeat from run to run: row 2500 gets FOLDERS[2500 % 7],
      // which is entry 1, "node_modules", and 19,797,500 % 1000 = 500 MB.
      out.emplace_back(
          std::move(row.child(div()
                                  .w(px(36))
                                  .flex_shrink_0()
                                  .flex_col()
                                  .text_right()
                                  .font_family("Geist Mono")
                                  .text_size(11.5f)
                                  .text_colour(c.faint)
                                  .child(std::to_string(i)))
                        .child(icon(IconShape::Folder).size(px(14)).flex_shrink_0().text_colour(c.soft))
                        .child(div().flex_1().min_w(px(0)).truncate().child(
                            std::string(FOLDERS[i % std::size(FOLDERS)])))
                        .child(div()
                                   .w(px(58))
                                   .flex_shrink_0()
                                   .flex_col()
                                   .text_right()
                                   .font_family("Geist Mono")
                                   .text_size(12)
                                   .text_colour(c.soft)
                                   .child(std::to_string((i * 7919) % 1000) + " MB"))));
    }
    return out;
  };
  (void)window;
  // Font, size and colour set on the root hold for the text below unless an element sets its own.
  // The side column keeps 360 px and the samples get the rest, 840 of 1200. The samples have no
  // right padding because the side column's own 20 px make the gap. min_h(0) on the body and the
  // panel lets them stay within the window, so the long content scrolls inside them instead of
  // stretching the page. The empty flex_1 elements push what follows them to the right edge.
  return div()
      .id("gallery")
      .track_focus(focus)
      .size_full()
      .flex_col()
      .bg(c.bg)
      .text_colour(c.text)
      .font_family("Geist")
      .text_size(14)
      .child(div()
                 .id("header")
                 .h(px(52))
                 .flex_shrink_0()
                 .flex_row()
                 .items_center()
                 .gap(px(10))
                 .padding_x(px(20))
                 .border_b(1)
                 .border_colour(c.line)
                 .child(img(logo()).w(px(20)).h(px(20)).flex_shrink_0())
                 .child(div().font_family("IBM Plex Serif").text_size(19).child("Framework gallery"))
                 .child(div().flex_1())
                 .child(div().text_colour(c.faint).text_size(12.5f).child(dark ? "dark colours"
                                                                               : "light colours")))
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
                      .padding_right(px(0))
                      .child(div()
                                 .flex_row()
                                 .gap(px(14))
                                 .child(card("LAYOUT", c).w(px(400)).flex_shrink_0().child(layout_samples(c)))
                                 .child(card("TEXT", c).flex_1().min_w(px(0)).child(text_samples(c))))
                      .child(div()
                                 .flex_row()
                                 .gap(px(14))
                                 .child(card("BORDERS", c).flex_1().child(border_samples(c)))
                                 .child(card("SHADOWS", c).flex_1().child(shadow_samples(c)))
                                 .child(card("SCROLL", c)
                                            .w(px(168))
                                            .flex_shrink_0()
                                            .child(scroll_sample(box_scroll, c))))
                      .child(div()
                                 .flex_row()
                                 .gap(px(14))
                                 .child(card("ICONS", c).flex_shrink_0().child(icon_samples(c)))
                                 .child(card("OPACITY", c).flex_1().child(opacity_samples(c)))
                                 .child(card("IMAGES", c).flex_1().child(image_samples(c)))))
              .child(div().id("side").w(px(360)).flex_shrink_0().flex_col().padding(px(20)).relative().child(
                  div()
                      .id("panel")
                      .flex_1()
                      .min_h(px(0))
                      .flex_col()
                      .overflow_hidden()
                      .rounded(12)
                      .border(1)
                      .border_colour(c.strong_line.alpha(0.6f))
                      .bg(c.raised)
                      .shadow(panel_shadow(c))
                      .block_mouse()
                      .child(div()
                                 .h(px(40))
                                 .flex_shrink_0()
                                 .flex_row()
                                 .items_center()
                                 .gap(px(8))
                                 .padding_x(px(14))
                                 .border_b(1)
                                 .border_colour(c.line)
                                 .text_size(12.5f)
                                 .text_colour(c.faint)
                                 .child(icon(IconShape::ArrowUp).size(px(12)))
                                 .child(icon(IconShape::ArrowDown).size(px(12)))
                                 .child("uniform list")
                                 .child(div().flex_1())
                                 .child(std::to_string(kListRows) + " rows"))
                      .child(uniform_list("rows", kListRows, rows)
                                 .track_scroll(list_scroll)
                                 .flex_1()
                                 .padding(px(6))))));
}

}  // namespace vornacle::gui::gallery

namespace vornacle::gui::gallery {

QImage render_gallery(bool dark, float scale) {
  // Declared before the window, whose render callback refers to it, so it is destroyed after the
  // window.
  Page page;
  page.dark = dark;
  Window window({1200, 800});
  window.set_render([&page](Window& w) { return page.render(w); });
  // Both scroll positions are set before the layout, so that the one frame laid out here already
  // has them. The list goes to the selected row.
  page.list_scroll.scroll_to_item(2500);
  // 62 px is three 20 px lines plus the 2 px of padding at the top of the scroll box.
  page.box_scroll.set_offset(62);
  window.layout_frame();
  // Bounds exist only after the layout, and only for a row that the list has built, hence the
  // check; without them the picture simply has no hovered row. Row 2496 is near the selected row
  // but not the same, so both backgrounds can be seen. The point lies 40 px across and 10 px down,
  // inside the 30 px row.
  if (const auto b = window.bounds_of(ElementId("row", 2496))) window.mouse_move({b->x + 40, b->y + 10});
  return window.render_image(scale);
}

}  // namespace vornacle::gui::gallery
