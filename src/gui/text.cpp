#include "gui/text.h"

#include <QFontDatabase>
#include <QImage>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>

#include "gui/image.h"

namespace vornacle::gui {

namespace {

// In the order the window registers them.
constexpr const char* kFontFiles[] = {
    "fonts/IBMPlexSerif-Regular.ttf", "fonts/IBMPlexSerif-Medium.ttf", "fonts/Geist-Regular.ttf",
    "fonts/Geist-Medium.ttf",         "fonts/Geist-SemiBold.ttf",      "fonts/GeistMono-Regular.ttf",
    "fonts/GeistMono-Medium.ttf",
};

// A string_view need not end in a zero byte, so the length is passed along.
QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A paint device at 96 dots per inch, so that a point is 4/3 of a logical pixel everywhere.
const QImage& reference_device() {
  // 3780 dots per metre times 0.0254 metres per inch comes to 96 dots per inch, whatever the real
  // screen has.
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
  }();
  return device;
}

}  // namespace

std::string load_embedded_fonts() {
  std::string failed;
  for (const char* file : kFontFiles) {
    const auto bytes = embedded_asset(file);
    // fromRawData wraps the bytes without copying, so they must outlive the font. Missing data
    // gets the same -1 that Qt returns for a font it can't load, and the loop goes on to the next
    // file.
    const int id =
        bytes.empty()
            ? -1
            : QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                  reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (id < 0) {
      if (!failed.empty()) failed += ", ";
      failed += file;
    }
  }
  return failed.empty() ? std::string() : "couldn't register " + failed;
}

const FontFace& font_face(const ResolvedText& style) {
  using Key = std::tuple<std::string, float, int, float>;
  // Never destroyed: fonts must not outlive Qt's font database, which goes with the application before
  // static objects are destroyed at exit (on Windows that order ends in a crash).
  static auto& faces = *new std::map<Key, FontFace>;
  const Key key{style.family, style.size, style.weight, style.line_height.value_or(-1)};
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  QFont font(qt_text(style.family));
  // Points at 96 dpi: fractional pixel sizes (13.5 px) survive, which setPixelSize would round.
  font.setPointSizeF(style.size * 0.75);
  font.setWeight(static_cast<QFont::Weight>(std::clamp(style.weight, 100, 900)));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  QFontMetricsF metrics(font, &reference_device());
  FontFace face{font, metrics, static_cast<float>(metrics.ascent()), static_cast<float>(metrics.descent()),
                0,    {}};
  face.line_height = style.line_height ? *style.line_height * style.size : face.ascent + face.descent;
  return faces.emplace(key, std::move(face)).first->second;
}

float text_width(const FontFace& face, std::string_view text) {
  std::string key(text);
  if (auto it = face.widths.find(key); it != face.widths.end()) return it->second;
  // The whole cache is dropped once it passes 50000 entries, which bounds it without tracking use.
  // Widths are returned by value, so no caller is left with a dangling reference.
  if (face.widths.size() > 50000) face.widths.clear();
  const auto width = static_cast<float>(face.metrics.horizontalAdvance(qt_text(text)));
  face.widths.emplace(std::move(key), width);
  return width;
}

namespace {

// Lines by face and text, most recently used first. Faces live as long as the program, so their
// addresses tell them apart.
struct ShapedLines {
  struct Entry {
    std::string key;
    ShapedLine line;
  };
  std::list<Entry> entries;
  // The views point into the keys held by the list nodes. Nodes keep their address when reordered,
  // but an index entry has to be erased before its node.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
  std::size_t shaped = 0;
};

ShapedLines& shaped_lines() {
  // Never destroyed, like the faces: glyph runs hold fonts of Qt's font database.
  static auto& lines = *new ShapedLines;
  return lines;
}

ShapedLine shape(const FontFace& face, std::string_view text) {
  QTextLayout layout(qt_text(text), face.font, &reference_device());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    // The UTF-8 byte count is never less than the UTF-16 length Qt counts in, so the single line
    // takes in the whole text.
    line.setNumColumns(static_cast<int>(text.size()) + 1);
    line.setPosition({0, 0});
  }
  layout.endLayout();
  ShapedLine out;
  out.runs = layout.glyphRuns();
  out.ascent = line.isValid() ? static_cast<float>(line.ascent()) : face.ascent;
  return out;
}

}  // namespace

// The reference lasts until the line is evicted, so use it before asking for many others.
const ShapedLine& shaped_line(const FontFace& face, std::string_view text) {
  ShapedLines& cache = shaped_lines();
  // The face's address fills a fixed number of bytes at the front, so the same text in two faces
  // gets two keys.
  std::string key(sizeof(const FontFace*), '\0');
  const FontFace* address = &face;
  std::memcpy(key.data(), &address, sizeof address);
  key.append(text);
  if (auto it = cache.index.find(key); it != cache.index.end()) {
    // splice relinks the node without copying it, so the iterator stored in the index stays valid.
    cache.entries.splice(cache.entries.begin(), cache.entries, it->second);
    return it->second->line;
  }
  ++cache.shaped;
  cache.entries.push_front({std::move(key), shape(face, text)});
  // The view must be taken from the stored key, as the local one has been moved from.
  cache.index.emplace(cache.entries.front().key, cache.entries.begin());
  // Evicts from the least recently used end; the line just added is at the front and survives.
  while (cache.entries.size() > kShapedLineCapacity) {
    cache.index.erase(cache.entries.back().key);
    cache.entries.pop_back();
  }
  return cache.entries.front().line;
}

ShapedLineStats shaped_line_stats() {
  return {shaped_lines().shaped, shaped_lines().entries.size()};
}

TextSize measure_text(const ResolvedText& style, std::string_view text) {
  const FontFace& face = font_face(style);
  TextSize size;
  size.max_content = text_width(face, text);
  if (style.truncate) return size;
  std::size_t start = 0;
  // Splits at plain spaces only. Doubled spaces produce empty words, which are skipped: "to  sea"
  // measures "to" and "sea".
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start)
      size.min_content = std::max(size.min_content, text_width(face, text.substr(start, end - start)));
    start = end + 1;
  }
  return size;
}

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// `path` cut to `width` in its middle: the first component with its separator, "…", and the longest
// run of last components that fits ("~/…/acme/shop"); without the first component when even that is
// too wide, and the end of the last component alone ("…ject-name") when nothing else fits.
std::string elide_path(const FontFace& face, std::string_view path, float width) {
  constexpr std::string_view ELLIPSIS = "\u2026";
  const auto fits = [&](const std::string& s) { return text_width(face, s) <= width + 0.01f; };
  std::size_t head_end = 1;
  while (head_end < path.size() && !is_separator(path[head_end])) ++head_end;
  const std::string head(path.substr(0, std::min(head_end + 1, path.size())));
  for (const bool with_head : {true, false}) {
    // Each separator after the head starts a shorter tail; the first one that fits is the longest.
    for (std::size_t at = head_end + 1; at < path.size(); ++at) {
      if (!is_separator(path[at]) || at + 1 >= path.size()) continue;
      std::string cut =
          (with_head ? head : std::string()) + std::string(ELLIPSIS) + std::string(path.substr(at));
      if (fits(cut)) return cut;
    }
  }
  return face.metrics.elidedText(qt_text(path), Qt::ElideLeft, std::max(0.0f, width)).toStdString();
}

}  // namespace

std::vector<TextLine> break_text(const ResolvedText& style, std::string_view text, float width) {
  const FontFace& face = font_face(style);
  std::vector<TextLine> lines;
  const float whole = text_width(face, text);
  // A hair of slack: the width a text was measured at must hold it on one line again.
  if (whole <= width + 0.01f || text.empty()) {
    lines.push_back({std::string(text), 0, 0, whole});
    return lines;
  }
  if (style.truncate) {
    const std::string s =
        style.truncate_path
            ? elide_path(face, text, width)
            : face.metrics.elidedText(qt_text(text), Qt::ElideRight, std::max(0.0f, width)).toStdString();
    lines.push_back({s, 0, 0, text_width(face, s)});
    return lines;
  }
  std::string line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (!line.empty() && text_width(face, candidate) > width + 0.01f) {
      lines.push_back({line, 0, 0, text_width(face, line)});
      line = std::string(word);
    } else {
      line = std::move(candidate);
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back({line, 0, 0, text_width(face, line)});
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].y = static_cast<float>(i) * face.line_height;
  return lines;
}

}  // namespace vornacle::gui
