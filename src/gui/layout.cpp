/*
 * Computes where each element of a node tree goes, with a flexbox layout, virtualised lists and
 * absolutely positioned children. layout_tree first prepares the styles and id paths, then
 * measures the tree from the root, then places it from the root down. Measuring and placing both
 * go through run_flex: the first reads only the content size, the second the item positions. Sizes
 * are cached on the nodes, so the styles must not change between prepare and the end of a layout.
 * Placing writes the bounds and text lines, updates the scroll state and builds the visible list
 * rows, which become children of their list.
 */
#include "gui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "gui/image.h"
#include "gui/text.h"

// GCC 12 reports std::optional<float> values as maybe uninitialised after copies through ?:, wrongly.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vornacle::gui {

namespace {

using Opt = std::optional<float>;
constexpr float kInf = std::numeric_limits<float>::infinity();

float resolve_or(const Length& l, Opt parent, float fallback) {
  return l.resolve(parent).value_or(fallback);
}

// Copies the styles into the frame fields: box defaults, inherited text, border and padding widths.
void prepare(Node& n, const ResolvedText& inherited, Node* parent) {
  // The cached sizes depend on the style and the inherited text, so they are dropped whenever
  // these are set again. Text style is passed down already merged: a child starts from its
  // parent's result and applies only its own changes.
  n.parent = parent;
  n.measured.clear();
  n.box = BoxStyle::from(n.style);
  n.text_style = inherited;
  n.text_style.apply(n.style.text);
  n.border_px = n.box.border_widths;
  for (auto& c : n.children) prepare(*c, n.text_style, &n);
}

// All four sides resolve against the parent's width, top and bottom too, as in CSS. place repeats
// this because a node can be measured against several parent widths, and the last one measured
// need not be the final one.
void resolve_padding(Node& n, Opt parent_w) {
  const auto& p = n.box.padding;
  n.padding_px = {resolve_or(p.top, parent_w, 0), resolve_or(p.right, parent_w, 0),
                  resolve_or(p.bottom, parent_w, 0), resolve_or(p.left, parent_w, 0)};
}

// Width taken by padding and border together. It reads padding_px, so resolve_padding must have
// run on the node before.
float frame_w(const Node& n) {
  return n.padding_px.left + n.padding_px.right + n.border_px.left + n.border_px.right;
}
float frame_h(const Node& n) {
  return n.padding_px.top + n.padding_px.bottom + n.border_px.top + n.border_px.bottom;
}

// The minimum is applied last and so wins over a smaller maximum: 50 with a minimum of 80 and a
// maximum of 60 gives 80.
float clamp_size(float v, Opt mn, Opt mx) {
  if (mx) v = std::min(v, *mx);
  if (mn) v = std::max(v, *mn);
  return v;
}

// Such an element can show less than its whole content, so run_flex gives it an automatic minimum
// of 0 along the main axis.
bool is_scroll_container(const Node& n) {
  return n.box.overflow_x != Overflow::Visible || n.box.overflow_y != Overflow::Visible ||
         n.kind == NodeKind::List;
}

struct Geometry {
  Node* node = nullptr;
  float x = 0, y = 0, w = 0, h = 0;  // border box, relative to the content box
};

struct FlexOutput {
  Size content;  // size of the content (in-flow items and gaps)
  std::vector<Geometry> items;
};

Size measure(Node& n, Opt known_w, Opt known_h, Opt parent_w, Opt parent_h, bool min_content,
             const LayoutHooks& hooks, bool content_only = false);
void run_flex(Node& n, Opt inner_w, Opt inner_h, bool min_content, const LayoutHooks& hooks, FlexOutput* out);

// Builds row 0 and measures it at the given width with its height left free. The row is discarded
// unless the caller passes `keep`, which lets place_children show the same row without building it
// twice. A result of 0 means there is no height to work with: an empty list, no row builder, no
// window or no row returned.
float row_height_of(Node& list, float width, const LayoutHooks& hooks, std::unique_ptr<Node>* keep) {
  if (list.list_count == 0 || !list.list_rows || hooks.window == nullptr) return 0;
  auto rows = list.list_rows(0, 1, *hooks.window);
  if (rows.empty()) return 0;
  auto row = std::move(rows.front()).into_node();
  if (!row) return 0;
  prepare(*row, list.text_style, &list);
  const Size s = measure(*row, width, std::nullopt, width, std::nullopt, false, hooks);
  if (keep) *keep = std::move(row);
  return s.height;
}

// `content_only` ignores the element's own width and height: the size its content asks for.
Size measure_uncached(Node& n, Opt known_w, Opt known_h, Opt parent_w, Opt parent_h, bool min_content,
                      const LayoutHooks& hooks, bool content_only) {
  // This comes first because frame_w and frame_h below read the resolved padding.
  resolve_padding(n, parent_w);
  const BoxStyle& b = n.box;
  const float fw = frame_w(n);
  const float fh = frame_h(n);
  const Opt min_w = b.min_width.resolve(parent_w), max_w = b.max_width.resolve(parent_w);
  const Opt min_h = b.min_height.resolve(parent_h), max_h = b.max_height.resolve(parent_h);
  Opt w = known_w ? known_w : (content_only ? std::nullopt : b.width.resolve(parent_w));
  Opt h = known_h ? known_h : (content_only ? std::nullopt : b.height.resolve(parent_h));
  // A known width is the space the content is laid out in, whatever the sizing mode asked for.
  if (w) min_content = false;
  // Only sizes taken from the style are clamped here; a size handed in by the caller is used as it
  // is. The style's size covers padding and border, so it cannot fall below them: a width of 10
  // with 8 px of padding on both sides becomes 16.
  if (w && !known_w) w = std::max(clamp_size(*w, min_w, max_w), fw);
  if (h && !known_h) h = std::max(clamp_size(*h, min_h, max_h), fh);
  // With both sides settled the content cannot change the answer, so the subtree is not visited.
  if (w && h) return {*w, *h};

  Size content;
  switch (n.kind) {
    // The height follows from the width: the text is broken at the known width, or at its
    // min-content or max-content width, and the lines are counted. Three lines of 20 px give 60.
    case NodeKind::Text: {
      const TextSize ts = measure_text(n.text_style, n.text);
      const float width = w ? *w : (min_content ? ts.min_content : ts.max_content);
      const auto lines = break_text(n.text_style, n.text, width);
      const float lh = font_face(n.text_style).line_height;
      return {w ? *w : width, h ? *h : lh * static_cast<float>(lines.size())};
    }
    case NodeKind::Image: {
      const float iw = n.image ? static_cast<float>(n.image->width()) : 0;
      const float ih = n.image ? static_cast<float>(n.image->height()) : 0;
      // One known side gives the other by the picture's aspect ratio: a 200x100 image set to a
      // width of 50 is 25 high. The tests for positive sizes also keep the divisions from dividing
      // by zero. Without a known side the image has its pixel size, and a missing image counts as
      // 0x0.
      if (w && ih > 0 && iw > 0) return {*w, h ? *h : *w * ih / iw};
      if (h && ih > 0 && iw > 0) return {*h * iw / ih, *h};
      return {w.value_or(iw), h.value_or(ih)};
    }
    case NodeKind::Icon: {
      // A square as large as the text around it, unless the style says otherwise.
      const float side = n.text_style.size;
      // One given side is used for both: with 14 px text and a height of 20 the icon is 20x20, and
      // with neither side given it is 14x14.
      return {w.value_or(h.value_or(side)), h.value_or(w.value_or(side))};
    }
    case NodeKind::List: {
      // A list without a known width asks for no width of its own. Its height comes from a single
      // row, so the cost does not grow with the count: 1000 rows of 24 px ask for 24000 while one
      // row is built.
      const float inner_w = w ? std::max(0.0f, *w - fw) : 0;
      const float row_h = row_height_of(n, inner_w, hooks, nullptr);
      content = {inner_w, row_h * static_cast<float>(n.list_count)};
      break;
    }
    case NodeKind::Div: {
      FlexOutput out;
      Opt inner_w, inner_h;
      // The known sizes are border box sizes and run_flex works in the content box, so the frame
      // is taken off. An unknown size stays empty, which tells run_flex to size that axis by its
      // content.
      if (w) inner_w = std::max(0.0f, *w - fw);
      if (h) inner_h = std::max(0.0f, *h - fh);
      run_flex(n, inner_w, inner_h, min_content, hooks, &out);
      content = out.content;
      break;
    }
  }
  // Padding and border are added before clamping, because the minimum and maximum apply to the
  // border box.
  const float rw = w ? *w : std::max(clamp_size(content.width + fw, min_w, max_w), fw);
  const float rh = h ? *h : std::max(clamp_size(content.height + fh, min_h, max_h), fh);
  return {rw, rh};
}

// Answers from the node's cache when the same question was asked before. Flex layout asks for an
// item's base size, minimum size and cross size, and asks again while placing, so without the
// cache the work would multiply with each level of nesting. The key holds each argument except the
// hooks, which stay the same through a layout; a new argument that affects the size must be added
// to it.
Size measure(Node& n, Opt known_w, Opt known_h, Opt parent_w, Opt parent_h, bool min_content,
             const LayoutHooks& hooks, bool content_only) {
  for (const auto& m : n.measured) {
    if (m.known_w == known_w && m.known_h == known_h && m.parent_w == parent_w && m.parent_h == parent_h &&
        m.min_content == min_content && m.content_only == content_only) {
      return m.size;
    }
  }
  const Size s = measure_uncached(n, known_w, known_h, parent_w, parent_h, min_content, hooks, content_only);
  n.measured.push_back({known_w, known_h, parent_w, parent_h, min_content, content_only, s});
  return s;
}

// One in-flow child during run_flex. Main is the axis of the flex direction and cross the other
// one. `base` is the size before flexing, `hypo` is that size held within the minimum and maximum,
// and `target` is the final main size. These are border box sizes; margins are kept apart and
// added where outer sizes are needed.
struct Item {
  Node* node = nullptr;
  Edges<float> margin;
  float base = 0, min_main = 0, max_main = kInf, hypo = 0, target = 0;
  float cross = 0;
  float min_cross = 0, max_cross = kInf;
  bool frozen = false;
  bool stretch = false;
  Align align = Align::Stretch;
  float main_margins = 0, cross_margins = 0;
};

// A half-open range of indices into the items, `last` not included, with the cross size of the
// line.
struct Line {
  std::size_t first = 0, last = 0;
  float cross = 0;
};

// Resolves the lengths of one line's items (CSS flexbox "resolve the flexible lengths").
void resolve_flexible(std::vector<Item>& items, const Line& line, float main_size, float gap) {
  // One gap fewer than items; the inner test keeps an empty line from wrapping below zero in
  // unsigned arithmetic.
  float used = gap * static_cast<float>(line.last - line.first - (line.last > line.first ? 1 : 0));
  for (std::size_t i = line.first; i < line.last; ++i) used += items[i].hypo + items[i].main_margins;
  // Growing or shrinking is decided once for the whole line, from the clamped sizes. Three items
  // of 100 with gaps of 10 use 320, so a line of 400 grows and one of 300 shrinks.
  const bool grow = main_size - used > 0;
  for (std::size_t i = line.first; i < line.last; ++i) {
    Item& it = items[i];
    it.target = it.hypo;
    const float factor = grow ? it.node->box.grow : it.node->box.shrink;
    // Items that cannot flex are settled at once: those with a factor of 0, and those whose limit
    // already stands in the way. While growing, a base above `hypo` means the maximum has cut the
    // item down; while shrinking, a base below it means the minimum has raised it.
    it.frozen = factor == 0 || (grow && it.base > it.hypo) || (!grow && it.base < it.hypo);
  }
  const float gaps = gap * static_cast<float>(line.last - line.first - (line.last > line.first ? 1 : 0));
  // Settled items count with their final size and the others with their base size, so each round
  // shares out only what the settled ones leave.
  auto free_space = [&] {
    float s = main_size - gaps;
    for (std::size_t i = line.first; i < line.last; ++i) {
      const Item& it = items[i];
      s -= (it.frozen ? it.target : it.base) + it.main_margins;
    }
    return s;
  };
  const float initial_free = free_space();
  // Each round shares the free space, clamps the results, settles items that hit a limit and tries
  // again with the rest. Take two items with a base of 0 and a grow factor of 1 in 300 px, one
  // limited to 100. Both get 150 at first, the limited one is settled at 100, and the next round
  // gives the other 200.
  for (int round = 0; round < 32; ++round) {
    bool any = false;
    float sum_factors = 0, sum_scaled = 0;
    for (std::size_t i = line.first; i < line.last; ++i) {
      const Item& it = items[i];
      if (it.frozen) continue;
      any = true;
      sum_factors += grow ? it.node->box.grow : it.node->box.shrink;
      sum_scaled += it.node->box.shrink * it.base;
    }
    if (!any) break;
    float free = free_space();
    // Factors that add up to less than 1 claim only that share of the space: a single item with a
    // grow factor of 0.5 and 100 px free gains 50.
    if (sum_factors < 1) {
      const float scaled = initial_free * sum_factors;
      if (std::fabs(scaled) < std::fabs(free)) free = scaled;
    }
    float violation = 0;
    for (std::size_t i = line.first; i < line.last; ++i) {
      Item& it = items[i];
      if (it.frozen) continue;
      float t = it.base;
      if (grow && sum_factors > 0) {
        t = it.base + free * it.node->box.grow / sum_factors;
      } else if (!grow && sum_scaled > 0) {
        // Shrinking is weighted by base size, so large items give up more. Bases of 300 and 100
        // with equal factors in a 300 px line lose 75 and 25.
        t = it.base + free * (it.node->box.shrink * it.base) / sum_scaled;
      }
      const float clamped = std::max(std::min(t, it.max_main), it.min_main);
      // The sign of the sum tells which limits to settle first. Above zero the minimums added more
      // than the maximums removed, so items at their minimum are settled; below zero those at
      // their maximum are. Zero means the space was shared out exactly.
      violation += clamped - t;
      it.target = clamped;
    }
    for (std::size_t i = line.first; i < line.last; ++i) {
      Item& it = items[i];
      if (it.frozen) continue;
      const float unclamped_sign = it.target;  // compared below against the clamp bounds
      if (violation == 0) {
        it.frozen = true;
      } else if (violation > 0 && unclamped_sign <= it.min_main) {
        it.frozen = true;
      } else if (violation < 0 && unclamped_sign >= it.max_main) {
        it.frozen = true;
      }
    }
    if (violation == 0) break;
  }
}

// Lays out the in-flow children inside the content box of `n`. The steps depend on each other in
// this order: base and minimum sizes, lines, main sizes, cross sizes, content size, positions. An
// empty `inner_w` or `inner_h` means that axis is sized by its content. Positions are relative to
// the content box and do not include scrolling.
void run_flex(Node& n, Opt inner_w, Opt inner_h, bool min_content, const LayoutHooks& hooks,
              FlexOutput* out) {
  const BoxStyle& b = n.box;
  const bool row = b.direction == FlexDirection::Row;
  const Opt main_size = row ? inner_w : inner_h;
  const Opt cross_size = row ? inner_h : inner_w;
  const float gap_main = resolve_or(row ? b.column_gap : b.row_gap, main_size, 0);
  const float gap_cross = resolve_or(row ? b.row_gap : b.column_gap, cross_size, 0);
  const bool scroll_main = !row && b.overflow_y == Overflow::Scroll;

  std::vector<Item> items;
  items.reserve(n.children.size());
  for (auto& child : n.children) {
    Node& c = *child;
    // Absolute children take no space and no gap; place_children handles them after the others.
    if (c.box.position == Position::Absolute) continue;
    Item it;
    it.node = &c;
    const auto& m = c.box.margin;
    it.margin = {resolve_or(m.top, inner_w, 0), resolve_or(m.right, inner_w, 0),
                 resolve_or(m.bottom, inner_w, 0), resolve_or(m.left, inner_w, 0)};
    it.main_margins = row ? it.margin.left + it.margin.right : it.margin.top + it.margin.bottom;
    it.cross_margins = row ? it.margin.top + it.margin.bottom : it.margin.left + it.margin.right;
    it.align = c.box.align_self.value_or(b.align_items);
    const Length& cross_style = row ? c.box.height : c.box.width;
    // A cross size of the item's own turns stretching off, and the item is then placed at the
    // start of the line.
    it.stretch = it.align == Align::Stretch && cross_style.resolve(cross_size) == std::nullopt;
    // An item stretched across a definite line knows its cross size before its main size is measured.
    const Opt known_cross = (it.stretch && cross_size && !b.wrap)
                                ? Opt(std::max(0.0f, *cross_size - it.cross_margins))
                                : std::nullopt;
    // The limits are applied here as in the cross size pass below, so that the main size is
    // measured at the cross size the item will have. In a 500 px wide column, text with a maximum
    // width of 300 must be measured as wrapped at 300, or its height would come out too small.
    const Opt known_cross_clamped =
        known_cross
            ? Opt(clamp_size(*known_cross, (row ? c.box.min_height : c.box.min_width).resolve(cross_size),
                             (row ? c.box.max_height : c.box.max_width).resolve(cross_size)))
            : std::nullopt;
    auto measure_main = [&](bool min, bool content_only = false) {
      const Size s =
          row ? measure(c, std::nullopt, known_cross_clamped, inner_w, inner_h, min, hooks, content_only)
              : measure(c, known_cross_clamped, std::nullopt, inner_w, inner_h, min, hooks, content_only);
      return row ? s.width : s.height;
    };
    const Length& main_style = row ? c.box.width : c.box.height;
    const Opt main_fixed = main_style.resolve(main_size);
    // The basis goes before the width or height along the main axis, and the content is measured
    // only when neither gives a size.
    if (const Opt basis = c.box.basis.resolve(main_size)) {
      it.base = *basis;
    } else if (main_fixed) {
      it.base = *main_fixed;
    } else {
      it.base = measure_main(min_content);
    }
    const Length& min_style = row ? c.box.min_width : c.box.min_height;
    if (const Opt mn = min_style.resolve(main_size)) {
      it.min_main = *mn;
    } else if (is_scroll_container(c) || c.text_style.truncate) {
      it.min_main = 0;
    } else {
      // The automatic minimum size: the item's min-content size, but no more than its specified size.
      // Along a column the minimum is the content's height at the item's width.
      float content_min = measure_main(row ? true : min_content, true);
      if (main_fixed) content_min = std::min(content_min, *main_fixed);
      it.min_main = content_min;
    }
    if (const Opt mx = (row ? c.box.max_width : c.box.max_height).resolve(main_size)) it.max_main = *mx;
    // The minimum wins here as in clamp_size. The next line can raise it again, to the padding and
    // border, so the clamp for `hypo` takes the larger bound once more: std::clamp is undefined
    // when its lower bound is above the upper one.
    if (it.max_main < it.min_main) it.max_main = it.min_main;
    it.min_main = std::max(it.min_main, row ? frame_w(c) : frame_h(c));
    it.hypo = std::clamp(it.base, it.min_main, std::max(it.min_main, it.max_main));
    it.target = it.hypo;
    it.min_cross = (row ? c.box.min_height : c.box.min_width).resolve(cross_size).value_or(0);
    it.max_cross = (row ? c.box.max_height : c.box.max_width).resolve(cross_size).value_or(kInf);
    items.push_back(it);
  }

  // Lines.
  std::vector<Line> lines;
  // Wrapping needs a known main size to break at; without one all items share a single line.
  if (b.wrap && main_size) {
    Line line;
    float used = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const float outer = items[i].hypo + items[i].main_margins;
      // An item too wide for any line still gets one, because the first item of a line is not
      // tested. The 0.01 keeps rounding errors from wrapping items that just fit. With 300 px,
      // gaps of 10 and items of 140, two items use 290 and the third, which would reach 440,
      // starts a new line.
      if (i > line.first && used + gap_main + outer > *main_size + 0.01f) {
        line.last = i;
        lines.push_back(line);
        line = Line{i, i, 0};
        used = outer;
      } else {
        used += (i > line.first ? gap_main : 0) + outer;
      }
    }
    // Closes the last line. With no items this still leaves one empty line, so the later steps
    // always have a line to work on.
    line.last = items.size();
    lines.push_back(line);
  } else {
    lines.push_back({0, items.size(), 0});
  }

  // Main sizes. A scroll container's column keeps each item at its own size: the content scrolls.
  for (const Line& line : lines) {
    if (main_size && !scroll_main) resolve_flexible(items, line, *main_size, gap_main);
  }

  // Cross sizes.
  for (Line& line : lines) {
    for (std::size_t i = line.first; i < line.last; ++i) {
      Item& it = items[i];
      Node& c = *it.node;
      const Opt cross_known =
          (it.stretch && cross_size && !b.wrap)
              ? Opt(clamp_size(std::max(0.0f, *cross_size - it.cross_margins), it.min_cross, it.max_cross))
              : std::nullopt;
      // Runs after the main sizes are final, because the cross size can depend on them: text in a
      // row gets its height from the width it was given.
      const Size s = row ? measure(c, it.target, cross_known, inner_w, inner_h, min_content, hooks)
                         : measure(c, cross_known, it.target, inner_w, inner_h, min_content, hooks);
      it.cross = row ? s.height : s.width;
      line.cross = std::max(line.cross, it.cross + it.cross_margins);
    }
    // A single line takes the container's whole cross size, so that items align within the
    // container and not within the tallest item. In a row 100 high, a centred item of 40 then sits
    // at 30.
    if (lines.size() == 1 && cross_size) line.cross = *cross_size;
  }
  // A separate pass, since the cross size of a line is known only after all its items are
  // measured. This is where stretched items in wrapping containers get their final cross size.
  for (const Line& line : lines) {
    for (std::size_t i = line.first; i < line.last; ++i) {
      Item& it = items[i];
      if (it.stretch)
        it.cross = clamp_size(std::max(0.0f, line.cross - it.cross_margins), it.min_cross, it.max_cross);
    }
  }

  // Content size.
  float content_main = 0, content_cross = 0;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float used = 0;
    for (std::size_t i = line.first; i < line.last; ++i) {
      used += items[i].target + items[i].main_margins + (i > line.first ? gap_main : 0);
    }
    content_main = std::max(content_main, used);
    content_cross += line.cross + (li > 0 ? gap_cross : 0);
  }
  if (out == nullptr) return;
  out->content = row ? Size{content_main, content_cross} : Size{content_cross, content_main};

  // Positions.
  const float main_avail = (main_size && !scroll_main) ? *main_size : content_main;
  float cross_cursor = 0;
  for (const Line& line : lines) {
    const std::size_t count = line.last - line.first;
    float used = 0;
    for (std::size_t i = line.first; i < line.last; ++i) used += items[i].target + items[i].main_margins;
    used += gap_main * static_cast<float>(count > 0 ? count - 1 : 0);
    const float free = main_avail - used;
    float start = 0, between = 0;
    // Free space is negative when items overflow. End and Center then move items past the start
    // edge, while the spacing modes never pull items together. With 60 px free and three items,
    // SpaceBetween puts 30 between them, SpaceAround 20 between and 10 at the ends, and
    // SpaceEvenly 15 everywhere, each on top of the normal gap.
    switch (b.justify) {
      case Justify::Start:
        break;
      case Justify::End:
        start = free;
        break;
      case Justify::Center:
        start = free / 2;
        break;
      case Justify::SpaceBetween:
        if (free > 0 && count > 1) between = free / static_cast<float>(count - 1);
        break;
      case Justify::SpaceAround:
        if (free > 0 && count > 0) {
          between = free / static_cast<float>(count);
          start = between / 2;
        } else {
          start = free / 2;
        }
        break;
      case Justify::SpaceEvenly:
        if (free > 0 && count > 0) {
          between = free / static_cast<float>(count + 1);
          start = between;
        } else {
          start = free / 2;
        }
        break;
    }
    float cursor = start;
    for (std::size_t i = line.first; i < line.last; ++i) {
      const Item& it = items[i];
      const float m_start = row ? it.margin.left : it.margin.top;
      const float m_end = row ? it.margin.right : it.margin.bottom;
      const float c_start = row ? it.margin.top : it.margin.left;
      float cross_pos = 0;
      // Alignment moves the margin box within the line; the item's leading margin is added
      // afterwards to reach its border box.
      const float outer_cross = it.cross + it.cross_margins;
      switch (it.align) {
        case Align::Start:
        case Align::Stretch:
          cross_pos = 0;
          break;
        case Align::End:
          cross_pos = line.cross - outer_cross;
          break;
        case Align::Center:
          cross_pos = (line.cross - outer_cross) / 2;
          break;
      }
      const float main_pos = cursor + m_start;
      const float cp = cross_cursor + cross_pos + c_start;
      Geometry g{it.node, 0, 0, 0, 0};
      if (row) {
        g = {it.node, main_pos, cp, it.target, it.cross};
      } else {
        g = {it.node, cp, main_pos, it.cross, it.target};
      }
      out->items.push_back(g);
      cursor = main_pos + it.target + m_end + gap_main + between;
    }
    cross_cursor += line.cross + gap_cross;
  }
}

struct Block {
  Rect padding_box;  // of the nearest positioned ancestor, window coordinates
};

void place(Node& n, Rect box, const Block& cb, Opt parent_w, const LayoutHooks& hooks);

// `box` is the element's unrounded border box: children are placed from it, so that rounding does not
// add up from parent to child.
void place_children(Node& n, const Rect& box, const Block& cb, const LayoutHooks& hooks) {
  // In-flow children are placed in the content box, absolute ones against a padding box, so both
  // are worked out here.
  const Rect padding_box{box.x + n.border_px.left, box.y + n.border_px.top,
                         box.width - n.border_px.left - n.border_px.right,
                         box.height - n.border_px.top - n.border_px.bottom};
  const Rect inner{padding_box.x + n.padding_px.left, padding_box.y + n.padding_px.top,
                   padding_box.width - n.padding_px.left - n.padding_px.right,
                   padding_box.height - n.padding_px.top - n.padding_px.bottom};
  // A positioned element, or the root, becomes the reference for absolute descendants. Any other
  // element passes on the one it was given.
  const Block own = n.box.positioned || n.parent == nullptr ? Block{padding_box} : cb;

  if (n.kind == NodeKind::Div) {
    FlexOutput out;
    // The flex layout runs again with the final sizes, which can differ from those it was measured
    // with. Measurements with the same arguments come from the cache.
    run_flex(n, inner.width, inner.height, false, hooks, &out);
    float scroll = 0;
    if (n.box.overflow_y == Overflow::Scroll) {
      std::shared_ptr<ScrollState> state = n.scroll;
      // The stored state is looked up only for elements with an id. One without an id carries its
      // parent's path and would end up sharing the parent's state.
      if (!state && hooks.scroll_state && n.id) state = hooks.scroll_state(n.id_path);
      if (state) {
        float content = 0;
        for (const auto& g : out.items) {
          const float m = g.node->box.margin.bottom.resolve(inner.width).value_or(0);
          content = std::max(content, g.y + g.h + m);
        }
        // The viewport is the padding box, so the padding counts as content too. With 500 of
        // items, 20 of padding and a viewport of 200, the offset can reach 320. It is clamped in
        // each layout, which pulls the view back when the content gets shorter.
        content += n.padding_px.top + n.padding_px.bottom;
        state->content = content;
        state->viewport = padding_box.height;
        state->offset = std::clamp(state->offset, 0.0f, std::max(0.0f, content - state->viewport));
        scroll = state->offset;
        n.scroll = state;
      }
    }
    for (const auto& g : out.items) {
      Rect r{inner.x + g.x, inner.y + g.y - scroll, g.w, g.h};
      Node& c = *g.node;
      // Relative insets shift the finished box only, so siblings keep their places. Left goes
      // before right and top before bottom when both are set.
      if (c.box.positioned && c.box.position == Position::Relative) {
        const auto& in = c.box.inset;
        if (const Opt l = in.left.resolve(inner.width)) {
          r.x += *l;
        } else if (const Opt rr = in.right.resolve(inner.width)) {
          r.x -= *rr;
        }
        if (const Opt t = in.top.resolve(inner.height)) {
          r.y += *t;
        } else if (const Opt bb = in.bottom.resolve(inner.height)) {
          r.y -= *bb;
        }
      }
      place(c, r, own, inner.width, hooks);
    }
  } else if (n.kind == NodeKind::List) {
    std::shared_ptr<ScrollState> state = n.scroll;
    if (!state && hooks.scroll_state) state = hooks.scroll_state(n.id_path);
    // A list needs a state to work with even when none is stored for it, so it gets a new one
    // starting at the top.
    if (!state) state = std::make_shared<ScrollState>();
    n.scroll = state;
    // The children of a list are only the rows in view and are built anew in each layout.
    n.children.clear();
    state->viewport = inner.height;
    if (n.list_count == 0 || !n.list_rows || hooks.window == nullptr) {
      state->content = 0;
      state->offset = 0;
      state->pending_item.reset();
    } else {
      // Rows are uniform: last frame's height holds while the width is the same; otherwise row 0 is
      // measured. The first row built checks it, and a changed height lays the rows out again.
      std::unique_ptr<Node> first_row;
      float row_h = state->row_height > 0 && state->measured_width == inner.width ? state->row_height : 0;
      if (row_h <= 0) row_h = row_height_of(n, inner.width, hooks, &first_row);
      state->content = row_h * static_cast<float>(n.list_count);
      // With no room to show a row, nothing is built beyond the row that was measured.
      for (int attempt = 0; attempt < 2 && row_h > 0 && inner.height > 0; ++attempt) {
        const float content = row_h * static_cast<float>(n.list_count);
        float offset = state->offset;
        // Scrolls just far enough to show the requested row, and not at all if it is already in
        // view. With rows of 20, a viewport of 100 and an offset of 0, row 9 ends at 200, so the
        // offset becomes 100. An index past the end means the last row. The request is cleared
        // only once a pass is accepted, so a second pass applies it with the corrected height.
        if (state->pending_item) {
          const float top = static_cast<float>(std::min(*state->pending_item, n.list_count - 1)) * row_h;
          if (top < offset) {
            offset = top;
          } else if (top + row_h > offset + inner.height) {
            offset = top + row_h - inner.height;
          }
        }
        offset = std::clamp(offset, 0.0f, std::max(0.0f, content - inner.height));
        // Covers each row that is at least partly visible: rows of 20 at an offset of 50 in a
        // viewport of 100 give rows 2 to 7, with `last` at 8. Since `first` stops at the last row,
        // `first + 1` never exceeds the count and the clamp bounds stay in order.
        const auto first = std::min(n.list_count - 1, static_cast<std::size_t>(std::floor(offset / row_h)));
        const auto last = std::clamp(static_cast<std::size_t>(std::ceil((offset + inner.height) / row_h)),
                                     first + 1, n.list_count);
        std::vector<std::unique_ptr<Node>> rows;
        std::size_t next = first;
        // The row built for measuring is used again when the view starts at the top; otherwise it
        // is not shown.
        if (first == 0 && first_row) {
          rows.push_back(std::move(first_row));
          next = 1;
        }
        if (next < last) {
          for (auto& r : n.list_rows(next, last, *hooks.window)) {
            if (auto node = std::move(r).into_node()) rows.push_back(std::move(node));
          }
        }
        for (auto& r : rows) {
          // The reused row already has its parent from row_height_of. Preparing it again would
          // only throw away its cached sizes.
          if (r->parent == nullptr) prepare(*r, n.text_style, &n);
        }
        const float measured = rows.empty() ? row_h
                                            : measure(*rows.front(), inner.width, std::nullopt, inner.width,
                                                      std::nullopt, false, hooks)
                                                  .height;
        // Only the first pass may be repeated. The second is accepted whatever it measures, so
        // rows whose heights differ from each other cannot keep the loop going.
        if (std::fabs(measured - row_h) > 0.01f && attempt == 0 && measured > 0) {
          row_h = measured;
          continue;
        }
        state->offset = offset;
        state->content = content;
        state->pending_item.reset();
        n.list_first = first;
        for (std::size_t i = 0; i < rows.size(); ++i) {
          Node& c = *rows[i];
          // `c` stays valid after the move, because moving the unique_ptr leaves the node where it
          // is in memory.
          n.children.push_back(std::move(rows[i]));
          const Rect r{inner.x, inner.y + static_cast<float>(first + i) * row_h - offset, inner.width, row_h};
          place(c, r, own, inner.width, hooks);
        }
        break;
      }
      // The height is stored together with the width it was measured at, since a different width
      // can wrap the row's text differently.
      state->row_height = row_h;
      state->measured_width = inner.width;
    }
  }

  // Absolute children, against the nearest positioned ancestor (this element when it is positioned).
  for (auto& child : n.children) {
    Node& c = *child;
    if (c.box.position != Position::Absolute) continue;
    const Rect& block = own.padding_box;
    const auto& in = c.box.inset;
    const Opt l = in.left.resolve(block.width), r = in.right.resolve(block.width);
    const Opt t = in.top.resolve(block.height), bt = in.bottom.resolve(block.height);
    const auto& mg = c.box.margin;
    const float ml = resolve_or(mg.left, block.width, 0), mr = resolve_or(mg.right, block.width, 0);
    const float mt = resolve_or(mg.top, block.width, 0), mb = resolve_or(mg.bottom, block.width, 0);
    Opt w = c.box.width.resolve(block.width);
    Opt h = c.box.height.resolve(block.height);
    // Two opposite insets set the size only if the style does not: in a 400 px block, left 20 and
    // right 30 without margins give 350. If the size is still open, measure takes it from the
    // content.
    if (!w && l && r) w = std::max(0.0f, block.width - *l - *r - ml - mr);
    if (!h && t && bt) h = std::max(0.0f, block.height - *t - *bt - mt - mb);
    const Size s = measure(c, w, h, block.width, block.height, false, hooks);
    // Left goes before right and top before bottom. With neither inset on an axis, the child sits
    // at the start of this element's content box.
    const float x = l ? block.x + *l + ml : (r ? block.right() - *r - mr - s.width : inner.x + ml);
    const float y = t ? block.y + *t + mt : (bt ? block.bottom() - *bt - mb - s.height : inner.y + mt);
    place(c, {x, y, s.width, s.height}, own, block.width, hooks);
  }
}

float snap(float v) {
  return std::round(v);
}

void place(Node& n, Rect box, const Block& cb, Opt parent_w, const LayoutHooks& hooks) {
  resolve_padding(n, parent_w);
  // Edges land on whole pixels so that 1 px borders stay sharp; sizes follow from the snapped edges.
  const float x0 = snap(box.x), y0 = snap(box.y);
  // Width and height are differences of snapped edges and are not rounded themselves. A box from
  // 10.4 to 30.7 covers 10 to 31, and a neighbour starting at 30.7 also snaps to 31, so touching
  // boxes leave no gap.
  n.bounds = {x0, y0, snap(box.x + box.width) - x0, snap(box.y + box.height) - y0};
  if (n.kind == NodeKind::Text) {
    // Breaks at the unrounded width, the one the text was measured with. The small extra keeps a
    // line that fits exactly from wrapping through float error, which would need more height than
    // was reserved.
    n.lines = break_text(n.text_style, n.text, std::max(0.0f, box.width) + 0.01f);
    if (n.text_style.align != TextAlign::Left) {
      // The share of the leftover width that goes to the left of the line: a line of 100 in a
      // width of 160 starts at 30 when centred and at 60 when aligned right. Lines wider than the
      // box start at 0.
      const float share = n.text_style.align == TextAlign::Center ? 0.5f : 1.0f;
      for (TextLine& line : n.lines)
        line.x = std::max(0.0f, std::round((n.bounds.width - line.width) * share));
    }
    return;
  }
  place_children(n, box, cb, hooks);
}

// Prints one line for each element that has an id, with its path, position and size, such as
// `panel/title 8,8 120x20`. Elements without an id print nothing, and their children continue the
// path from the nearest named ancestor.
void dump(const Node& n, const std::string& path, std::string& out) {
  std::string here = path;
  if (n.id) {
    here = path.empty() ? n.id->text() : path + "/" + n.id->text();
    char buf[128];
    std::snprintf(buf, sizeof buf, " %g,%g %gx%g\n", static_cast<double>(n.bounds.x),
                  static_cast<double>(n.bounds.y), static_cast<double>(n.bounds.width),
                  static_cast<double>(n.bounds.height));
    out += here + buf;
  }
  for (const auto& c : n.children) dump(*c, here, out);
}

// Elements without an id take over their parent's path, so adding an unnamed wrapper does not
// change the paths below it.
void assign_id_paths(Node& n, std::uint64_t parent) {
  n.id_path = n.id ? child_id_path(parent, *n.id) : parent;
  for (auto& c : n.children) assign_id_paths(*c, n.id_path);
}

}  // namespace

std::uint64_t child_id_path(std::uint64_t parent, const ElementId& id) {
  // FNV-1a over the parent's path, the name and the index.
  std::uint64_t h = parent ^ 0xcbf29ce484222325ULL;
  // The cast makes the hash the same whether plain char is signed or unsigned, which matters for
  // names outside ASCII.
  for (char ch : id.name) h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
  // Shifted by one so that a name with index 0 gets a different path from the same name without an
  // index.
  const std::uint64_t index = id.index ? *id.index + 1 : 0;
  for (int i = 0; i < 8; ++i) h = (h ^ ((index >> (8 * i)) & 0xff)) * 0x100000001b3ULL;
  // 0 is kept free, because layout_tree passes it as the parent path of the root.
  return h == 0 ? 1 : h;
}

void layout_tree(Node& root, Size viewport, const LayoutHooks& hooks) {
  prepare(root, ResolvedText{}, nullptr);
  // Scroll state is keyed by id path, so paths must be known before the layout reads the state.
  assign_id_paths(root, 0);
  resolve_padding(root, viewport.width);
  const Opt w = root.box.width.resolve(viewport.width);
  const Opt h = root.box.height.resolve(viewport.height);
  // Without a width of its own the root fills the viewport's width, while its height follows from
  // its content.
  const Size s = measure(root, w.value_or(viewport.width), h, viewport.width, viewport.height, false, hooks);
  const Block block{{0, 0, viewport.width, viewport.height}};
  place(root, {0, 0, s.width, s.height}, block, viewport.width, hooks);
  // Rows built during the layout get their paths now.
  assign_id_paths(root, 0);
}

std::string dump_layout(const Node& root) {
  std::string out;
  dump(root, "", out);
  return out;
}

}  // namespace vornacle::gui
