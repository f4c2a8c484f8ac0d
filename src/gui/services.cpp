#include "gui/services.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <memory>

#include "gui/app.h"

namespace vornacle::gui {

namespace {
QString qt(const std::string& s) {
  return QString::fromStdString(s);
}

struct DialogLook {
  bool set = false;
  bool dark = false;
  std::string family;
};

// Hands out the live record, so an assignment through the reference is what later calls read.
DialogLook& dialog_look() {
  static DialogLook look;
  return look;
}

QPalette dialog_palette(bool dark) {
  struct Colours {
    QRgb window, text, base, alternate, button, mid, highlight, highlighted_text, placeholder;
  };
  const Colours c =
      dark
          ? Colours{0x1e1e2e, 0xcdd6f4, 0x181825, 0x262637, 0x313244, 0x45475a, 0x89b4fa, 0x1e1e2e, 0x7f849c}
          : Colours{0xeff1f5, 0x4c4f69, 0xffffff, 0xe6e9ef, 0xe6e9ef, 0xbcc0cc, 0x1e66f5, 0xffffff, 0x7c7f93};
  // The values carry no alpha byte, but QColor ignores alpha when built from a QRgb, so these
  // colours are opaque.
  QPalette p;
  p.setColor(QPalette::Window, c.window);
  p.setColor(QPalette::WindowText, c.text);
  p.setColor(QPalette::Base, c.base);
  p.setColor(QPalette::AlternateBase, c.alternate);
  p.setColor(QPalette::ToolTipBase, c.base);
  p.setColor(QPalette::ToolTipText, c.text);
  p.setColor(QPalette::Text, c.text);
  p.setColor(QPalette::Button, c.button);
  p.setColor(QPalette::ButtonText, c.text);
  p.setColor(QPalette::Mid, c.mid);
  p.setColor(QPalette::Highlight, c.highlight);
  p.setColor(QPalette::HighlightedText, c.highlighted_text);
  p.setColor(QPalette::PlaceholderText, c.placeholder);
  // The calls above set a role for every colour group, so the disabled colours must come after
  // them or they would be overwritten.
  p.setColor(QPalette::Disabled, QPalette::Text, c.placeholder);
  p.setColor(QPalette::Disabled, QPalette::WindowText, c.placeholder);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, c.placeholder);
  return p;
}
}  // namespace

void set_dialog_look(bool dark, const std::string& font_family) {
  dialog_look() = {true, dark, font_family};
}

void apply_dialog_look(QWidget& dialog) {
  const DialogLook& look = dialog_look();
  if (!look.set) return;
  // The platform styles of some desktops (and Windows) draw with their own colours whatever the
  // palette says; Fusion follows the palette everywhere. One style object serves every dialog.
  static QStyle* const fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  if (fusion != nullptr) {
    // A style reaches no child of a widget by itself, unlike the palette and the font.
    dialog.setStyle(fusion);
    // Covers only the widgets that exist now, at any depth; one added later keeps its own style.
    for (QWidget* child : dialog.findChildren<QWidget*>()) child->setStyle(fusion);
  }
  dialog.setPalette(dialog_palette(look.dark));
  QFont font(qt(look.family));
  font.setPixelSize(13);
  dialog.setFont(font);
}

QWidget* dialog_parent(Window* window) {
  return window != nullptr && App::current() != nullptr ? App::current()->widget_of(*window) : nullptr;
}

void prompt(Window* window, PromptLevel level, const std::string& message, const std::string& detail,
            const PromptButtons& buttons, std::function<void(std::optional<std::size_t>)> answer) {
  QWidget* parent = dialog_parent(window);
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(level == PromptLevel::Info      ? QMessageBox::Information
               : level == PromptLevel::Warning ? QMessageBox::Warning
                                               : QMessageBox::Critical);
  box->setText(qt(message));
  box->setInformativeText(qt(detail));
  box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  std::vector<QPushButton*> made;
  for (const auto& label : buttons.labels) {
    // One role for all: the platform's button order by role would otherwise reorder them. The escape
    // and default buttons are named below instead, as a role would have named them.
    made.push_back(box->addButton(qt(label), QMessageBox::ActionRole));
  }
  // Without an escape button a message box ignores Escape and its close button.
  if (buttons.cancel < made.size()) box->setEscapeButton(made[buttons.cancel]);
  if (buttons.default_button < made.size()) box->setDefaultButton(made[buttons.default_button]);
  const std::size_t cancel = buttons.cancel;
  auto answered = std::make_shared<bool>(false);
  auto callback = std::make_shared<std::function<void(std::optional<std::size_t>)>>(std::move(answer));
  QObject::connect(box, &QMessageBox::buttonClicked, box, [made, answered, callback](QAbstractButton* b) {
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (made[i] == b && !*answered) {
        *answered = true;
        (*callback)(i);
      }
    }
  });
  // The close button ends the dialog before the box notes its escape button as clicked.
  QObject::connect(box, &QDialog::finished, box, [answered, callback, cancel](int) {
    if (!*answered) {
      *answered = true;
      (*callback)(cancel);
    }
  });
  QObject::connect(box, &QObject::destroyed, [answered, callback] {
    if (!*answered) {
      *answered = true;
      (*callback)(std::nullopt);
    }
  });
  apply_dialog_look(*box);
  // The detail wraps to the width of the message above it, which is a narrow column for a short
  // question over a long sentence; a spacer under the detail keeps its column as wide as the detail's
  // one line, up to about sixty characters.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    for (int i = 0; i < grid->count(); ++i) {
      const auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
      if (label == nullptr || label->text() != box->informativeText()) continue;
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      const QFontMetrics metrics(box->font());
      const int width =
          std::min(metrics.horizontalAdvance(box->informativeText()), metrics.averageCharWidth() * 60);
      grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                    column);
      break;
    }
  }
  box->open();
}

void write_clipboard(const std::string& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(qt(text));
}

std::string read_clipboard() {
  QClipboard* c = QGuiApplication::clipboard();
  // An empty result can mean no clipboard as well as no text on it.
  return c != nullptr ? c->text().toStdString() : std::string();
}

}  // namespace vornacle::gui
