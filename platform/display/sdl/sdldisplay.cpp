// The desktop window: shows the framebuffer in an SDL window and feeds the
// person's mouse and keyboard to the window system.
//
// SDL wants one thread for all of its video work, so the window lives on a
// thread of its own. The window system's threads only copy into this
// backend's state under its mutex and wake that thread with an SDL event;
// the window thread never holds the mutex while it hands input on, since the
// input sink takes the window manager's lock, under which Present is called.
#include "display.h"

#include "codepage.h"
#include "keys.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace display {

namespace {

// What the window thread is woken for.
enum Wake : Sint32 { Redraw, Pointer, Title, ClipboardOut, ClipboardIn, Alert, Stop };

// Lines end in CR LF in the window system's texts and in LF on the desktop.
std::string DesktopLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string SystemLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

class SdlDisplay final : public Display {
 public:
  SdlDisplay() : codePage_(dos::SystemCodePage()) {}

  // Starts the window thread; false with the reason when SDL cannot open
  // the desktop's display.
  bool Start(std::string& error) {
    std::promise<std::string> started;
    std::future<std::string> result = started.get_future();
    // The thread runs as long as the process: the window system is never
    // torn down either. It keeps the promise, which it may still be inside
    // when the answer is read here.
    std::thread([this, started = std::move(started)]() mutable { Run(started); }).detach();
    error = result.get();
    if (!error.empty()) return false;
    // SDL must be done with the X connection before the process's exit
    // handlers take the host libraries apart under its thread.
    running = this;
    std::atexit([] { running->StopWindowThread(); });
    return true;
  }

  const char* Name() const override { return "sdl"; }

  void SetInputSink(InputSink sink) override {
    std::lock_guard<std::mutex> guard(mutex_);
    sink_ = std::move(sink);
  }

  void Present(const Framebuffer& screen, const Area& area) override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (frameWidth_ != screen.Width() || frameHeight_ != screen.Height()) {
      frameWidth_ = screen.Width();
      frameHeight_ = screen.Height();
      frame_.assign(size_t(frameWidth_) * frameHeight_, 0);
      dirty_ = {0, 0, frameWidth_, frameHeight_};
      // The window system following the person's resize, or resizing the
      // screen by itself, which the window then follows.
      auto echo = std::find(resizes_.begin(), resizes_.end(), std::pair{frameWidth_, frameHeight_});
      resizeWindow_ = echo == resizes_.end();
      if (!resizeWindow_) resizes_.erase(resizes_.begin(), echo + 1);
    }
    Area a{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, frameWidth_),
           std::min(area.bottom, frameHeight_)};
    if (a.left >= a.right || a.top >= a.bottom) return;
    for (int row = a.top; row < a.bottom; ++row)
      std::copy(screen.Row(row) + a.left, screen.Row(row) + a.right, frame_.data() + size_t(row) * frameWidth_ + a.left);
    dirty_ = Empty(dirty_) ? a
                           : Area{std::min(dirty_.left, a.left), std::min(dirty_.top, a.top),
                                  std::max(dirty_.right, a.right), std::max(dirty_.bottom, a.bottom)};
    WakeLocked(Redraw);
  }

  void SetPointerShape(int width, int height, int xHotspot, int yHotspot, const uint32_t* argb) override {
    std::lock_guard<std::mutex> guard(mutex_);
    pointer_.width = width;
    pointer_.height = height;
    pointer_.xHotspot = xHotspot;
    pointer_.yHotspot = yHotspot;
    pointer_.pixels.assign(argb, argb + (width > 0 && height > 0 ? size_t(width) * height : 0));
    WakeLocked(Pointer);
  }

  void ShowTitle(const std::string& title) override {
    std::string host = codePage_.ToHost(title);
    std::lock_guard<std::mutex> guard(mutex_);
    title_ = std::move(host);
    WakeLocked(Title);
  }

  void Alarm() override {
    std::lock_guard<std::mutex> guard(mutex_);
    WakeLocked(Alert);
  }

  void PublishClipboard(const std::string& text) override {
    std::lock_guard<std::mutex> guard(mutex_);
    published_ = DesktopLines(codePage_.ToHost(text));
    WakeLocked(ClipboardOut);
  }

  bool FetchClipboard(std::string& text) override {
    std::unique_lock<std::mutex> guard(mutex_);
    unsigned asked = ++fetchAsked_;
    WakeLocked(ClipboardIn);
    // The desktop's owner of the text may be slow to answer; a paste that
    // waits longer gets the window system's own clipboard.
    if (!fetched_.wait_for(guard, std::chrono::seconds(2), [&] { return fetchAnswered_ >= asked; })) return false;
    if (!desktopText_ || *desktopText_ == published_) return false;
    text = SystemLines(codePage_.FromHost(*desktopText_));
    return true;
  }

 private:
  struct PointerImage {
    int width = 0, height = 0, xHotspot = 0, yHotspot = 0;
    std::vector<uint32_t> pixels;
  };

  static inline SdlDisplay* running = nullptr;

  static bool Empty(const Area& a) { return a.left >= a.right || a.top >= a.bottom; }

  void StopWindowThread() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      WakeLocked(Stop);
    }
    stopped_.get_future().wait_for(std::chrono::seconds(1));
  }

  // Once per wake until the window thread has handled it; what is asked
  // before SDL runs waits for it.
  void WakeLocked(Wake what) {
    if (pending_ & (1u << what)) return;
    pending_ |= 1u << what;
    if (eventType_) PushLocked(what);
  }

  void PushLocked(Wake what) {
    SDL_Event e{};
    e.type = eventType_;
    e.user.code = what;
    SDL_PushEvent(&e);
  }

  void Run(std::promise<std::string>& started) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      started.set_value(SDL_GetError());
      return;
    }
    {
      std::lock_guard<std::mutex> guard(mutex_);
      eventType_ = SDL_RegisterEvents(1);
      for (Sint32 w = Redraw; w <= Stop; ++w)
        if (pending_ & (1u << w)) PushLocked(static_cast<Wake>(w));
    }
    started.set_value("");
    SDL_StartTextInput();
    SDL_Event e;
    while (SDL_WaitEvent(&e) && !(e.type == eventType_ && e.user.code == Stop)) Handle(e);
    // The window stays until the X connection closes with the process: a
    // window destroyed now could still be the target of another thread's
    // wake-up inside SDL_PushEvent.
    std::lock_guard<std::mutex> guard(mutex_);
    eventType_ = 0;  // nothing more is pushed
    stopped_.set_value();
  }

  void Handle(const SDL_Event& e) {
    if (e.type == eventType_) {
      Woken(static_cast<Wake>(e.user.code));
      return;
    }
    switch (e.type) {
      case SDL_MOUSEMOTION: Deliver(MouseEvent(InputEvent::PointerMove, e.motion.x, e.motion.y)); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        InputEvent::Kind kind;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: kind = down ? InputEvent::Button1Down : InputEvent::Button1Up; break;
          case SDL_BUTTON_RIGHT: kind = down ? InputEvent::Button2Down : InputEvent::Button2Up; break;
          case SDL_BUTTON_MIDDLE: kind = down ? InputEvent::Button3Down : InputEvent::Button3Up; break;
          default: return;
        }
        Deliver(MouseEvent(kind, e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL: {
        int lines = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (!lines) break;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        InputEvent wheel = MouseEvent(InputEvent::Wheel, x, y);
        wheel.wheelLines = lines;
        Deliver(wheel);
        break;
      }
      case SDL_KEYDOWN: {
        InputEvent key{InputEvent::Key};
        if (KeyDownEvent(e.key.keysym.sym, e.key.keysym.mod, key)) Deliver(key);
        break;
      }
      case SDL_TEXTINPUT:
        if (CommandModifiers(SDL_GetModState())) break;
        for (const InputEvent& key : TextEvents(codePage_, e.text.text, SDL_GetModState())) Deliver(key);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The desktop takes the window's size; the window system
          // presents the whole new screen, which brings a fresh surface.
          surface_ = nullptr;
          InputEvent resized{InputEvent::ScreenResized};
          SDL_GetWindowSize(window_, &resized.column, &resized.row);
          {
            std::lock_guard<std::mutex> guard(mutex_);
            if (resized.column != frameWidth_ || resized.row != frameHeight_) {
              resizes_.emplace_back(resized.column, resized.row);
              if (resizes_.size() > kPendingResizes) resizes_.pop_front();
            }
          }
          Deliver(resized);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          std::lock_guard<std::mutex> guard(mutex_);
          dirty_ = {0, 0, frameWidth_, frameHeight_};
          WakeLocked(Redraw);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          Deliver(InputEvent{InputEvent::Close});
        }
        break;
      default: break;
    }
  }

  // Window points to framebuffer columns and rows: they differ only while
  // the window system has not yet followed a change of the window's size.
  InputEvent MouseEvent(InputEvent::Kind kind, int x, int y) {
    InputEvent m{kind};
    int width = 1, height = 1;
    SDL_GetWindowSize(window_, &width, &height);
    std::lock_guard<std::mutex> guard(mutex_);
    m.column = width > 0 ? int(int64_t(x) * frameWidth_ / width) : x;
    m.row = height > 0 ? int(int64_t(y) * frameHeight_ / height) : y;
    return m;
  }

  void Deliver(const InputEvent& e) {
    InputSink sink;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      sink = sink_;
    }
    if (sink) sink(e);
  }

  void Woken(Wake what) {
    std::unique_lock<std::mutex> guard(mutex_);
    pending_ &= ~(1u << what);
    switch (what) {
      case Redraw: RedrawLocked(); break;
      case Pointer: ShowPointerLocked(); break;
      case Title:
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
        break;
      case ClipboardOut: SDL_SetClipboardText(published_.c_str()); break;
      case Alert:
        if (window_) SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
        break;
      case Stop: break;  // handled by the event loop
      case ClipboardIn: {
        unsigned asked = fetchAsked_;
        guard.unlock();
        // The desktop's owner of the text answers while we wait, unlocked.
        std::optional<std::string> text;
        if (SDL_HasClipboardText()) {
          char* t = SDL_GetClipboardText();
          if (t) text = t;
          SDL_free(t);
        }
        guard.lock();
        desktopText_ = std::move(text);
        fetchAnswered_ = asked;
        fetched_.notify_all();
        break;
      }
    }
  }

  void RedrawLocked() {
    if (frameWidth_ <= 0 || Empty(dirty_)) return;
    if (!window_) {
      window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, frameWidth_,
                                 frameHeight_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window_) return;
      ShowPointerLocked();
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width != frameWidth_ || height != frameHeight_) {
      // A person's resize that the window system has yet to follow: it
      // presents the whole screen in the new size when it has.
      if (!resizeWindow_) return;
      // The screen changed size from the window system's side.
      SDL_SetWindowSize(window_, frameWidth_, frameHeight_);
      surface_ = nullptr;
    }
    resizeWindow_ = false;
    if (!surface_) {
      surface_ = SDL_GetWindowSurface(window_);
      if (!surface_) return;
      dirty_ = {0, 0, frameWidth_, frameHeight_};
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), frameWidth_, frameHeight_, 32,
                                                            frameWidth_ * 4, SDL_PIXELFORMAT_RGB888);
    if (!frame) return;
    SDL_Rect from{dirty_.left, dirty_.top, dirty_.right - dirty_.left, dirty_.bottom - dirty_.top};
    // HiDPI: the surface has more pixels than the window has points.
    SDL_Rect to{int(int64_t(from.x) * surface_->w / frameWidth_), int(int64_t(from.y) * surface_->h / frameHeight_),
                0, 0};
    to.w = int(int64_t(from.x + from.w) * surface_->w / frameWidth_) - to.x;
    to.h = int(int64_t(from.y + from.h) * surface_->h / frameHeight_) - to.y;
    if (surface_->w == frameWidth_ && surface_->h == frameHeight_) SDL_BlitSurface(frame, &from, surface_, &to);
    else SDL_BlitScaled(frame, &from, surface_, &to);
    SDL_FreeSurface(frame);
    dirty_ = {};
    SDL_UpdateWindowSurfaceRects(window_, &to, 1);
  }

  void ShowPointerLocked() {
    SDL_Cursor* cursor = nullptr;
    if (!pointer_.pixels.empty()) {
      SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pointer_.pixels.data(), pointer_.width, pointer_.height,
                                                              32, pointer_.width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (image) {
        cursor = SDL_CreateColorCursor(image, pointer_.xHotspot, pointer_.yHotspot);
        SDL_FreeSurface(image);
      }
    }
    SDL_SetCursor(cursor ? cursor : SDL_GetDefaultCursor());
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = cursor;
  }

  const dos::CodePage codePage_;

  std::mutex mutex_;
  InputSink sink_;
  Uint32 eventType_ = 0;  // 0 until SDL runs
  unsigned pending_ = 0;  // Wake bits pushed and not yet handled

  std::vector<uint32_t> frame_;  // the framebuffer as last presented
  int frameWidth_ = 0, frameHeight_ = 0;
  Area dirty_{};  // changed since the window was last updated
  // Sizes the person gave the window that the window system has not
  // followed yet, oldest first; a frame of another size is the window
  // system's own, and the window takes it.
  static constexpr size_t kPendingResizes = 16;
  std::deque<std::pair<int, int>> resizes_;
  bool resizeWindow_ = false;

  PointerImage pointer_;
  std::string title_;  // UTF-8
  std::string published_;  // UTF-8
  std::optional<std::string> desktopText_;
  unsigned fetchAsked_ = 0, fetchAnswered_ = 0;
  std::condition_variable fetched_;
  std::promise<void> stopped_;

  // The window thread's own.
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
};

}  // namespace

std::unique_ptr<Display> CreateSdlDisplay(std::string& error) {
  auto display = std::make_unique<SdlDisplay>();
  if (!display->Start(error)) return nullptr;
  return display;
}

}  // namespace display
