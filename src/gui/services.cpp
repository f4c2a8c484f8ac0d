#include "gui/services.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <memory>

#include "gui/app.h"

namespace vornacle::gui {

namespace {
QString qt(const std::string& s) {
  return QString::fromStdString(s);
}
}  // namespace

void prompt(Window* window, PromptLevel level, const std::string& message, const std::string& detail,
            const std::vector<std::string>& buttons, std::function<void(std::optional<std::size_t>)> answer) {
  QWidget* parent =
      window != nullptr && App::current() != nullptr ? App::current()->widget_of(*window) : nullptr;
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(level == PromptLevel::Info      ? QMessageBox::Information
               : level == PromptLevel::Warning ? QMessageBox::Warning
                                               : QMessageBox::Critical);
  box->setText(qt(message));
  box->setInformativeText(qt(detail));
  box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  std::vector<QAbstractButton*> made;
  for (const auto& label : buttons) {
    // One role for all: the platform's button order by role would otherwise reorder them.
    made.push_back(box->addButton(qt(label), QMessageBox::ActionRole));
  }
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
  QObject::connect(box, &QDialog::finished, box, [answered, callback](int) {
    if (!*answered) {
      *answered = true;
      (*callback)(std::nullopt);
    }
  });
  box->open();
}

void write_clipboard(const std::string& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(qt(text));
}

std::string read_clipboard() {
  QClipboard* c = QGuiApplication::clipboard();
  return c != nullptr ? c->text().toStdString() : std::string();
}

bool open_url(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(qt(url)));
}

}  // namespace vornacle::gui
