#pragma once
// Desktop services of the window: button prompts, the folder picker, the clipboard, opening a URL,
// revealing a path in the file manager, and desktop notifications.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vornacle::gui {

class Window;

// The look of the prompts and the folder picker from now on: the window's light or dark palette and
// its font (at 13 px), so a dialog does not come up in the desktop's own colours over a dark window.
// Until it is called the dialogs keep the desktop's look. The Windows folder picker is the system's own
// dialog and follows the system.
void set_dialog_look(bool dark, const std::string& font_family);
// Gives a built dialog and the widgets in it the look set by `set_dialog_look`.
void apply_dialog_look(QWidget& dialog);
// The widget that shows `window`, for a dialog to open over; nullptr for no window or no running App.
[[nodiscard]] QWidget* dialog_parent(Window* window);

enum class PromptLevel : std::uint8_t { Info, Warning, Critical };

// The buttons of a prompt: their labels in order, the one that Escape and the prompt's close button
// stand for, and the one that Return presses (the action, unless it cannot be undone).
struct PromptButtons {
  std::vector<std::string> labels;
  std::size_t cancel = 0;
  std::size_t default_button = 0;
};

// Shows a modal prompt over `window` (or over no window when it is nullptr) and returns at once. The
// answer comes later through `answer`: the index of the chosen button in the order given; Escape, the
// close button and any other way of closing it answer `buttons.cancel`. Nothing comes only when the
// prompt goes away unanswered (the application ends).
void prompt(Window* window, PromptLevel level, const std::string& message, const std::string& detail,
            const PromptButtons& buttons, std::function<void(std::optional<std::size_t>)> answer);

// Asks for one or more folders (confirm button "Choose") and returns at once; `chosen` gets the folders,
// or an empty list when the user cancelled. `start` is the folder shown first (optional).
void pick_folders(Window* window, const std::filesystem::path& start,
                  std::function<void(std::vector<std::filesystem::path>)> chosen);

// Puts `text` on the clipboard.
void write_clipboard(const std::string& text);
[[nodiscard]] std::string read_clipboard();

// Opens `url` with the system's handler; false when nothing took it.
bool open_url(const std::string& url);

// Shows `path` selected in the file manager (Explorer on Windows); where the file manager cannot select
// items, opens the folder that holds it.
void reveal_path(const std::filesystem::path& path);

// Whether the machine has a display adapter that OpenGL could draw on in hardware. Without one every
// OpenGL renderer is a software one, and choosing the surface needs no OpenGL at all. Linux: a DRM
// device (/dev/dri/card*, /dev/dri/renderD*) or an NVIDIA device (/dev/nvidia0). Windows: a DXGI
// adapter other than the Microsoft Basic Render Driver. True when the system cannot tell.
[[nodiscard]] bool has_graphics_adapter();

// Sends a desktop notification; safe to call from any thread; false when no notification service took
// it. On Windows it is the tray icon's balloon.
bool notify(const std::string& title, const std::string& body, const std::string& app_name);

}  // namespace vornacle::gui
