// The page around the game: checks what the browser has, downloads the game
// with a progress bar, turns the address's query into the game's command
// line, keeps the data folder on IndexedDB and registers the offline worker.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);

  function showMessage(text, retry) {
    const box = $("message");
    box.textContent = text;
    if (retry) {
      const b = document.createElement("button");
      b.textContent = "Try again";
      b.onclick = () => location.reload();
      box.appendChild(document.createElement("br"));
      box.appendChild(b);
    }
    box.style.display = text ? "block" : "none";
    if (text) console.error("page: " + text);
  }
  function showNotice(text) {
    const n = $("notice");
    n.textContent = text;
    n.style.display = text ? "block" : "none";
    if (text) console.warn("page: " + text);
  }
  function fail(text, retry) {
    $("loading").style.display = "none";
    showMessage(text, retry);
  }

  // ---- the query string as the command line ----
  // Only the options a link may carry: nothing that names a file.
  const VALUED = ["levels", "seed", "bot-skill", "tries", "level", "open", "app-events", "size"];
  const FLAGS = ["log-lifecycle", "startup-times"];
  function commandLine(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (key === "autoplay") {
        args.push("--autoplay");
        if (value && value !== "1" && value !== "true") args.push("--levels", value.includes("-") ? value : value + "-" + value);
      } else if (key === "trace") {
        if (value !== "console") throw new Error("trace can only go to the console (?trace=console)");
        args.push("--trace", "console");
      } else if (FLAGS.includes(key)) {
        if (value !== "0" && value !== "false") args.push("--" + key);
      } else if (VALUED.includes(key)) {
        args.push("--" + key, value);
      } else {
        throw new Error("unknown option '" + key + "'");
      }
    }
    return args;
  }

  // ---- what the browser must have ----
  const probe = document.createElement("canvas").getContext("webgl2");
  if (!probe) {
    fail("This browser cannot show the game: it needs WebGL 2 (any current Chrome, Firefox, Safari 15 or later, " +
         "with hardware acceleration on).");
    return;
  }
  if (typeof SharedArrayBuffer === "undefined" || !self.crossOriginIsolated) {
    fail("This page was served without cross-origin isolation (the Cross-Origin-Opener-Policy and " +
         "Cross-Origin-Embedder-Policy headers), which the game needs. Serve it with scripts/web-serve.");
    return;
  }
  let args;
  try {
    args = commandLine(location.search);
  } catch (e) {
    fail("The address asks for something the game does not know: " + e.message);
    return;
  }

  // ---- the offline worker ----
  if ("serviceWorker" in navigator) {
    const hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register("sw.js").then((reg) => {
      reg.addEventListener("updatefound", () => {
        const w = reg.installing;
        if (w) w.addEventListener("statechange", () => {
          if (w.state === "redundant") showNotice("Offline play could not be set up; the game still plays online.");
        });
      });
    }).catch((e) => {
      showNotice("Offline play is not available here (" + (e && e.message || e) + "); the game still plays online.");
    });
    // A new build took over while this one runs: offer it.
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (hadController) showNotice("A new version is ready: reload the page to play it.");
    });
  }

  // ---- the data folder on IndexedDB ----
  const storage = {
    persistent: false,
    dirty: false,
    busy: false,
    again: false,
    failed: false,
    // Sends the folder's changes to IndexedDB; `now` also when nothing is
    // known to have changed (the page is being hidden or left).
    flush(now) {
      if (!this.persistent || (!this.dirty && !now)) return;
      if (this.busy) { this.again = true; return; }
      this.busy = true;
      this.dirty = false;
      FS.syncfs(false, (err) => {
        this.busy = false;
        if (err && !this.failed) {
          this.failed = true;
          showNotice("Progress could not be saved in this browser's storage (it is full or was refused).");
        } else if (!err && this.failed) {
          this.failed = false;
          showNotice("");
        }
        if (this.again) { this.again = false; this.flush(true); }
      });
    },
  };

  function mountData() {
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    // Any change under /data marks the folder for the next flush.
    const inData = (p) => typeof p === "string" && (p === "/data" || p.startsWith("/data/"));
    const mark = (name, pathOf) => {
      const f = FS[name];
      FS[name] = function () {
        if (inData(pathOf.apply(null, arguments))) storage.dirty = true;
        return f.apply(this, arguments);
      };
    };
    mark("write", (s) => s && s.path);
    mark("ftruncate", (fd) => { const s = FS.getStream(fd); return s && s.path; });
    mark("truncate", (p) => p);
    mark("unlink", (p) => p);
    mark("rename", (p) => p);
    mark("rmdir", (p) => p);
    mark("mkdir", (p) => p);
    Module.addRunDependency("data-folder");
    let answered = false;
    const done = (err) => {
      if (answered) return;
      answered = true;
      if (err) {
        // What IndexedDB holds is left alone: this page keeps its data in memory.
        storage.persistent = false;
        showNotice("This browser does not let the page keep data (" + (err.message || err) +
                   "): progress lasts until the page is closed.");
      } else {
        storage.persistent = true;
      }
      Module.removeRunDependency("data-folder");
    };
    try {
      FS.syncfs(true, done);
    } catch (e) {
      done(e);
    }
    // A browser that never answers (storage blocked) does not hold the game.
    setTimeout(() => done(new Error("IndexedDB did not answer")), 8000);
  }

  // ---- `?trace=console`: one console line per game event ----
  function traceDevice() {
    let line = [];
    FS.createDevice("/dev", "trace", null, (c) => {
      if (c === 10) {
        console.log("trace: " + new TextDecoder().decode(new Uint8Array(line)));
        line = [];
      } else if (c !== null && c !== undefined) {
        line.push(c);
      }
    });
  }

  // ---- the download, with progress ----
  const files = {"shooter.wasm": 0, "shooter.data": 0};
  const totals = {"shooter.wasm": 5e6, "shooter.data": 2e6};
  function progress() {
    let got = 0, all = 0;
    for (const f in files) { got += files[f]; all += totals[f]; }
    $("fill").style.width = Math.min(100, (100 * got) / all).toFixed(1) + "%";
    $("status").textContent = "Loading… " + (got / 1048576).toFixed(1) + " MB";
  }
  async function download(name) {
    const r = await fetch(name);
    if (!r.ok) throw new Error(name + ": HTTP " + r.status);
    const declared = Number(r.headers.get("content-length") || 0);
    // A compressed answer's length is not the body's: keep the guess then.
    if (declared && !r.headers.get("content-encoding")) totals[name] = declared;
    const reader = r.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      files[name] = size;
      if (size > totals[name]) totals[name] = size;
      progress();
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out.buffer;
  }

  const canvas = $("canvas");
  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();
    showMessage("The graphics were reset by the browser: reload the page to go on.", true);
  });

  window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    shooterStorage: storage,
    shooterMessage: (text) => showMessage(text),
    locateFile: (path) => path,
    preRun: [() => {
      ENV.SHOOTER_ASSETS = "/assets";
      mountData();
      traceDevice();
    }],
    onRuntimeInitialized: () => {
      Module.shooterStarted = true;
      Module.shooterStartMs = performance.now();
      $("loading").style.display = "none";
    },
    onAbort: (what) => fail("The game stopped: " + what + ". Reload the page to start again.", true),
  };
  window.addEventListener("error", (e) => {
    if (!Module.shooterStarted) fail("The game could not start: " + e.message, true);
  });

  Promise.all([download("shooter.wasm"), download("shooter.data")]).then(([wasm, data]) => {
    Module.wasmBinary = wasm;
    Module.getPreloadedPackage = () => data;
    const s = document.createElement("script");
    s.src = "shooter.js";
    s.onerror = () => fail("The game's script could not be loaded (the network was lost?).", true);
    document.body.appendChild(s);
  }).catch((e) => {
    fail("The download stopped (" + (e && e.message || e) + "). Check the connection and try again.", true);
  });
})();
