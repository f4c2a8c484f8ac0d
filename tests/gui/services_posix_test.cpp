// The Linux desktop services: Qt's folder dialog with several folders chosen, and notifications, which
// need the session bus that the test main leaves out.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "gui/services.h"
#include "support/event_loop.h"
#include "support/temp_tree.h"

namespace vornacle::gui {
namespace {

using test_support::find_top_level;
using test_support::spin_until;

using namespace std::chrono_literals;

// Both picker tests follow one path: start the picker, run the event loop until its dialog exists,
// work the dialog from code, and run the loop again until the callback has stored its result. The
// optional around the result tells "not answered yet" from "answered with no folders". The
// callbacks write to locals of the test, so the answer has to arrive before the test returns. The
// last test checks only the value notify returns.
TEST(FolderPicker, ChoosesSeveralFolders) {
  test::TempTree tree;
  tree.folder("alpha");
  tree.folder("beta");
  tree.folder("gamma");
  std::optional<std::vector<std::filesystem::path>> chosen;
  pick_folders(nullptr, tree.root(), [&](std::vector<std::filesystem::path> f) { chosen = std::move(f); });
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(spin_until([&] { return (dialog = find_top_level<QFileDialog>()) != nullptr; }));
  EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QString("Choose"));
  auto* list = dialog->findChild<QAbstractItemView*>("listView");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  // The folder model fills in the background.
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const QString root = QString::fromStdString(tree.root().string());
  // Both counts must reach 3: the file system model learns of the folders first, and the view has
  // its own model on top, which is the one searched below.
  ASSERT_TRUE(spin_until([&] {
    const QModelIndex parent = model->index(root);
    if (parent.isValid() && model->canFetchMore(parent)) model->fetchMore(parent);
    return parent.isValid() && model->rowCount(parent) == 3 &&
           list->model()->rowCount(list->rootIndex()) == 3;
  }));
  // Anything the dialog had selected by itself would otherwise be added to the result.
  list->selectionModel()->clearSelection();
  for (const char* name : {"alpha", "gamma"}) {
    // This index only proves that the model knows the folder. It belongs to the source model, so
    // it can't be given to the view's selection.
    const QModelIndex i = model->index(QString::fromStdString(tree.path(name).string()));
    ASSERT_TRUE(i.isValid());
    // The view shows the model through a sorting proxy; select through the view's own model.
    const auto proxy_rows = list->model()->rowCount(list->rootIndex());
    for (int r = 0; r < proxy_rows; ++r) {
      const QModelIndex v = list->model()->index(r, 0, list->rootIndex());
      if (v.data().toString() == QString::fromLatin1(name)) {
        // Select adds to the selection, so choosing "gamma" keeps "alpha"; Rows extends it over
        // the row's other columns.
        list->selectionModel()->select(v, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
    }
  }
  QMetaObject::invokeMethod(dialog, "accept");
  ASSERT_TRUE(spin_until([&] { return chosen.has_value(); }));
  std::vector<std::filesystem::path> got = *chosen;
  // The order in which the dialog returns the folders is not part of the test.
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], tree.path("alpha"));
  EXPECT_EQ(got[1], tree.path("gamma"));
}

TEST(FolderPicker, CancellingGivesNoFolders) {
  std::optional<std::vector<std::filesystem::path>> chosen;
  pick_folders(nullptr, {}, [&](std::vector<std::filesystem::path> f) { chosen = std::move(f); });
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(spin_until([&] { return (dialog = find_top_level<QFileDialog>()) != nullptr; }));
  dialog->reject();
  ASSERT_TRUE(spin_until([&] { return chosen.has_value(); }));
  // Cancelling still runs the callback, with an empty list.
  EXPECT_TRUE(chosen->empty());
}

TEST(Notifications, AreRefusedWithoutANotificationService) {
  // The test main runs without a session bus.
  EXPECT_FALSE(notify("C: is almost full", "Only 4.20 GB free (3%).", "Vornacle"));
}

}  // namespace
}  // namespace vornacle::gui
