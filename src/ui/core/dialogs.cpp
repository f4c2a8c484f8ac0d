/*
 * Builds the one shared table of dialogs on first use.
 */
#include "ui/core/dialogs.h"

namespace vornacle::ui {

Dialogs& dialogs() {
  static Dialogs instance;
  return instance;
}

}  // namespace vornacle::ui
