#pragma once
// A muted, looping video player whose picture is a texture the UI draws.
//
// Threads: every call is made on the main thread. Opening, demuxing and
// decoding run on the player's own worker; the worker hands over at most one
// finished RGBA frame at a time and the main thread only copies that frame
// into texture() in Update(), so a frame costs the frame loop a copy and the
// renderer's upload, never a decode.
//
// Life of a player: Prepare(url) opens the source and decodes its first
// frame; once Update() has taken that frame IsPrepared() is true (the
// preparation-complete moment). Play() then advances frames in real time and
// starts again at the end. Stop() drops the source. A source that cannot be
// opened or decoded leaves the player unprepared with Error() set.
//
// Sources: "file:///absolute/path", "http://..." or "https://..." (streamed);
// anything else is refused. Only MP4-family containers are opened.
#include <memory>
#include <string>

namespace eng::gfx {
class Image;
}

namespace platform {

class IVideoPlayer {
 public:
  virtual ~IVideoPlayer() = default;
  // Starts preparing `url`, replacing whatever was prepared or playing.
  virtual void Prepare(const std::string& url) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // Once per frame: takes a finished frame into texture(). True when the
  // texture changed.
  virtual bool Update() = 0;
  virtual bool IsPrepared() const = 0;
  virtual bool IsPlaying() const = 0;
  // Why the last preparation failed; empty while it has not.
  virtual std::string Error() const = 0;
  // The picture; empty until prepared. The same image object for the
  // player's whole life (its pixels and version change).
  virtual std::shared_ptr<const eng::gfx::Image> Texture() const = 0;
};

class IVideoPlayerFactory {
 public:
  virtual ~IVideoPlayerFactory() = default;
  virtual std::unique_ptr<IVideoPlayer> Create() = 0;
};

}  // namespace platform
