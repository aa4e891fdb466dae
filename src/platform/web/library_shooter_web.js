// The page-side halves of the web backend (linked with --js-library): each
// function is declared extern "C" in the C++ file that calls it.
mergeInto(LibraryManager.library, {
  js_fetch_start: function (id, url, connectMs, totalMs, maxBytes, follow) {
    const address = UTF8ToString(url);
    const web = Module.shooterFetches || (Module.shooterFetches = new Map());
    const abort = new AbortController();
    let why = 0;  // 0 network, 1 time-out, 2 too large
    const stop = (w) => { why = w; abort.abort(); };
    const total = setTimeout(() => stop(1), totalMs);
    const connect = setTimeout(() => stop(1), connectMs);
    web.set(id, () => stop(0));
    const finish = (status, code, bytes, text) => {
      clearTimeout(total);
      clearTimeout(connect);
      web.delete(id);
      let ptr = 0;
      if (bytes && bytes.length) {
        ptr = _malloc(bytes.length);
        new Uint8Array(wasmMemory.buffer, ptr, bytes.length).set(bytes);
      }
      const len = lengthBytesUTF8(text) + 1;
      const err = _malloc(len);
      stringToUTF8(text, err, len);
      _shooter_web_fetch_done(id, status, code, ptr, bytes ? bytes.length : 0, err);
    };
    (async () => {
      try {
        const r = await fetch(address, {signal: abort.signal, redirect: follow ? "follow" : "error", cache: "no-store"});
        clearTimeout(connect);
        const declared = Number(r.headers.get("content-length") || "0");
        if (declared > maxBytes) { stop(2); throw new Error("too large"); }
        const parts = [];
        let size = 0;
        if (r.body) {
          const reader = r.body.getReader();
          for (;;) {
            const {done, value} = await reader.read();
            if (done) break;
            size += value.length;
            if (size > maxBytes) { stop(2); throw new Error("too large"); }
            parts.push(value);
          }
        }
        const bytes = new Uint8Array(size);
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
        finish(r.ok ? 0 : 4, r.status, bytes, r.ok ? "" : "HTTP " + r.status);
      } catch (e) {
        const status = why === 1 ? 2 : why === 2 ? 3 : 1;
        finish(status, 0, null, why === 1 ? "timed out" : why === 2 ? "body larger than the limit" : String(e && e.message || e));
      }
    })();
  },

  js_fetch_abort: function (id) {
    const web = Module.shooterFetches;
    const stop = web && web.get(id);
    if (stop) stop();
  },

  js_open_url: function (url) {
    const w = window.open(UTF8ToString(url), "_blank", "noopener");
    // With noopener the browser returns null even when it opened the tab.
    return 1;
  },

  js_vibrate: function (ms) {
    if (navigator.vibrate) navigator.vibrate(ms);
  },

  js_data_persistent: function () {
   return Module.shooterStorage && Module.shooterStorage.persistent ? 1 : 0; 
  },

  js_data_flush: function () {
    const s = Module.shooterStorage;
    if (s && s.flush) s.flush(false);
  },

  js_listen: function () {
    const q = Module.shooterPageEvents = [];
    const push = (k) => q.push(k);
    // Hidden: 0, shown: 1, blurred: 2, focused: 3.
    document.addEventListener("visibilitychange", () => {
      push(document.visibilityState === "hidden" ? 0 : 1);
      if (document.visibilityState === "hidden" && Module.shooterStorage) Module.shooterStorage.flush(true);
      // A hidden tab gets no frames: the game hears of it now.
      if (Module._shooter_web_page_events) Module._shooter_web_page_events();
    });
    window.addEventListener("pagehide", () => {
      push(0);
      if (Module.shooterStorage) Module.shooterStorage.flush(true);
      if (Module._shooter_web_page_events) Module._shooter_web_page_events();
    });
    window.addEventListener("pageshow", (e) => { if (e.persisted) push(1); });
    window.addEventListener("blur", () => push(2));
    window.addEventListener("focus", () => push(3));
    const first = () => {
      // Browsers start audio suspended until a gesture.
      const ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (ctx && ctx.state !== "running") ctx.resume().catch(() => {});
      // Portrait where the browser allows it (installed or fullscreen pages).
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("portrait").catch(() => {});
    };
    for (const t of ["touchend", "pointerup", "keydown"]) window.addEventListener(t, first, {capture: true});
  },

  js_take_event: function () {
    const q = Module.shooterPageEvents;
    return q && q.length ? q.shift() : -1;
  },

  js_viewport_size: function (out) {
    const r = Module.canvas.getBoundingClientRect();
    HEAP32[out >> 2] = Math.max(1, Math.round(r.width));
    HEAP32[(out >> 2) + 1] = Math.max(1, Math.round(r.height));
  },

  js_safe_area: function (out) {
    let probe = document.getElementById("safe-area-probe");
    if (!probe) {
      probe = document.createElement("div");
      probe.id = "safe-area-probe";
      probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
        "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
      document.body.appendChild(probe);
    }
    const s = getComputedStyle(probe);
    const dpr = window.devicePixelRatio || 1;
    const v = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft];
    for (let i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = Math.round((parseFloat(v[i]) || 0) * dpr);
  },

  js_hidden: function () {
   return document.visibilityState === "hidden" ? 1 : 0; 
  },

  js_message: function (text) {
    if (Module.shooterMessage) Module.shooterMessage(UTF8ToString(text));
  },

  js_video_create: function () {
    const all = Module.shooterVideos || (Module.shooterVideos = new Map());
    Module.shooterNextVideo = (Module.shooterNextVideo || 0) + 1;
    all.set(Module.shooterNextVideo, {state: 0, error: "", video: null, canvas: null, last: -1, url: null});
    return Module.shooterNextVideo;
  },

  js_video_prepare: function (id, url, maxWidth) {
    const p = Module.shooterVideos.get(id);
    if (!p) return;
    if (p.video) { p.video.pause(); p.video.removeAttribute("src"); p.video.load(); }
    if (p.url) { URL.revokeObjectURL(p.url); p.url = null; }
    let address = UTF8ToString(url);
    p.state = 0; p.error = ""; p.last = -1;
    if (address.startsWith("file://")) {
      // A cached creative lives in the wasm file system: hand its bytes over.
      try {
        const bytes = FS.readFile(address.substring(7));
        p.url = URL.createObjectURL(new Blob([bytes], {type: "video/mp4"}));
        address = p.url;
      } catch (e) { p.state = 2; p.error = "cannot read " + address; return; }
    }
    const v = document.createElement("video");
    v.muted = true; v.loop = true; v.playsInline = true; v.crossOrigin = "anonymous"; v.preload = "auto";
    p.video = v;
    v.addEventListener("error", () => { p.state = 2; p.error = "the browser cannot play this video"; });
    v.addEventListener("loadeddata", () => {
      const w = Math.min(v.videoWidth, maxWidth);
      const h = Math.max(1, Math.round(v.videoHeight * w / Math.max(1, v.videoWidth)));
      if (!w) { p.state = 2; p.error = "the video has no picture"; return; }
      p.canvas = new OffscreenCanvas(w, h);
      p.state = 1;
    });
    v.src = address;
  },

  js_video_play: function (id, play) {
    const p = Module.shooterVideos.get(id);
    if (!p || !p.video) return;
    if (play) p.video.play().catch(() => {}); else p.video.pause();
  },

  js_video_frame: function (id, dst, w, h) {
    const p = Module.shooterVideos.get(id);
    if (!p || p.state !== 1 || !p.canvas) return 0;
    const t = p.video.currentTime;
    if (t === p.last) return 0;
    try {
      const g = p.canvas.getContext("2d", {willReadFrequently: true});
      g.drawImage(p.video, 0, 0, w, h);
      const pixels = g.getImageData(0, 0, w, h).data;
      new Uint8Array(wasmMemory.buffer, dst, w * h * 4).set(pixels);
    } catch (e) {
      p.state = 2;
      p.error = "the video's server does not let the page read its frames";
      return -1;
    }
    p.last = t;
    return 1;
  },

  js_video_size: function (id, which) {
    const p = Module.shooterVideos.get(id);
    if (!p || !p.canvas) return 0;
    return which ? p.canvas.height : p.canvas.width;
  },

  js_video_state: function (id) {
    const p = Module.shooterVideos.get(id);
    return p ? p.state : 2;
  },

  js_video_error: function (id) {
    const p = Module.shooterVideos.get(id);
    const text = p ? p.error : "no player";
    const len = lengthBytesUTF8(text) + 1;
    const out = _malloc(len);
    stringToUTF8(text, out, len);
    return out;
  },

  js_video_destroy: function (id) {
    const p = Module.shooterVideos.get(id);
    if (!p) return;
    if (p.video) { p.video.pause(); p.video.removeAttribute("src"); p.video.load(); }
    if (p.url) URL.revokeObjectURL(p.url);
    Module.shooterVideos.delete(id);
  },

  js_report_exit: function (code) {
    Module.shooterExitCode = code;
  },

  js_report_lobby: function () {
    const ms = performance.now();
    Module.shooterLobbyMs = ms;
    console.log("lobby: interactive at " + ms.toFixed(0) + " ms");
  },
});
